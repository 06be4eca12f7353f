#include "core/helpers/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray Gbk::encode(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

namespace {

// The text in GBK, one character at a time, with replacement for each one GBK
// lacks (the encoder's own substitute is a control byte). *lacked when there was one.
QByteArray encodeEach(const QString &text, const QByteArray &replacement, bool *lacked)
{
    if (lacked)
        *lacked = false;
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    QByteArray all = enc.encode(text);
    if (!enc.hasError())
        return all;
    if (lacked)
        *lacked = true;
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder one("GBK");
        const QByteArray b = one.encode(QStringView(text).mid(i, n));
        out += one.hasError() ? replacement : b;
        i += n;
    }
    return out;
}

} // namespace

QByteArray Gbk::encodeKnown(const QString &text)
{
    return encodeEach(text, QByteArray(), nullptr);
}

QByteArray Gbk::encodeReplacing(const QString &text, bool *replaced)
{
    return encodeEach(text, QByteArrayLiteral("?"), replaced);
}

QString Gbk::decode(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

int Gbk::byteLength(const QString &text)
{
    return encode(text).size();
}
