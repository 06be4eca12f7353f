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
