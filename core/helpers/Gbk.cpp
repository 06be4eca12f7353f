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

QByteArray Gbk::encodeKnown(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    QByteArray all = enc.encode(text);
    if (!enc.hasError())
        return all;
    QByteArray known;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder one("GBK");
        const QByteArray b = one.encode(QStringView(text).mid(i, n));
        if (!one.hasError())
            known += b;
        i += n;
    }
    return known;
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
