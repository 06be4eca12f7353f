#include "core/helpers/Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace {

// Opening the converter costs more than encoding a short text: one per thread
// serves every call. Its error flag stays raised once set (Qt 6.4), so it is
// never asked; see lackedByQuestionMarks.
QStringEncoder &sharedEncoder()
{
    thread_local QStringEncoder enc("GBK");
    enc.resetState();
    return enc;
}

bool isAscii(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

// The converter writes "?" for a character GBK lacks, and no two-byte GBK
// character has a "?" byte (trail bytes start at 0x40): the "?" bytes beyond
// the text's own count what GBK lacked. Checked once against the converter.
bool lackedByQuestionMarks()
{
    static const bool yes = [] {
        QStringEncoder enc("GBK");
        return enc.isValid() && enc.encode(QString::fromUtf8("a\xF0\xA0\xAE\xB7\xED\x95\x9C\xE5\xAD\xA6"))
                                    == QByteArray("a??\xD1\xA7");
    }();
    return yes;
}

} // namespace

QByteArray Gbk::encode(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder &enc = sharedEncoder();
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

namespace {

// Calls f(character, its GBK bytes or nullopt) for each character of text.
template <class F>
void eachCharacter(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, n);
        QStringEncoder one("GBK");
        const QByteArray b = one.encode(ch);
        if (!f(ch, one.hasError() ? std::nullopt : std::optional<QByteArray>(b)))
            return;
        i += n;
    }
}

// What a settings file of a Chinese school holds beyond ASCII: CJK
// ideographs, CJK and full-width punctuation, general punctuation. GBK bytes
// that happen to be valid UTF-8 decode to Latin, Greek, Cyrillic, Arabic and
// the like ("路通" to "·ͨ"), so a UTF-8 reading that stays inside these
// ranges throughout is safe to take.
bool chineseTextCharacter(char32_t c)
{
    return c < 0x80 || (c >= 0x2010 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3134F);
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        return std::nullopt;
    return text;
}

bool looksLikeUtf8(const QByteArray &bytes, QString *text)
{
    bool multiByte = false;
    for (char b : bytes)
        if (uchar(b) >= 0x80) {
            multiByte = true;
            break;
        }
    if (!multiByte)
        return false; // ASCII reads the same either way
    const auto utf8 = strictUtf8(bytes);
    if (!utf8)
        return false;
    for (const uint c : utf8->toUcs4())
        if (!chineseTextCharacter(c))
            return false;
    *text = *utf8;
    return true;
}

// The text in GBK with replacement for every character GBK lacks; *lacked
// when there was one.
QByteArray encodeWith(const QString &text, const QByteArray &replacement, bool *lacked)
{
    if (lacked)
        *lacked = false;
    if (isAscii(text))
        return text.toLatin1();
    QByteArray all = Gbk::encode(text);
    if (lackedByQuestionMarks()) {
        if (all.count('?') == text.count(QLatin1Char('?')))
            return all;
        if (lacked)
            *lacked = true;
        if (replacement == "?")
            return all;
    } else {
        QStringEncoder enc("GBK"); // a fresh one: its error flag is this text's
        if (!enc.isValid())
            return text.toLocal8Bit();
        all = enc.encode(text);
        if (!enc.hasError())
            return all;
        if (lacked)
            *lacked = true;
    }
    QByteArray out;
    eachCharacter(text, [&](QStringView, const std::optional<QByteArray> &b) {
        out += b ? *b : replacement;
        return true;
    });
    return out;
}

} // namespace

QByteArray Gbk::encodeKnown(const QString &text)
{
    return encodeWith(text, QByteArray(), nullptr);
}

QByteArray Gbk::encodeReplacing(const QString &text, bool *replaced)
{
    return encodeWith(text, QByteArrayLiteral("?"), replaced);
}

QString Gbk::firstMissing(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return QString();
    const QByteArray all = enc.encode(text);
    if (!enc.hasError())
        return QString();
    QString missing;
    eachCharacter(text, [&missing](QStringView ch, const std::optional<QByteArray> &b) {
        if (!b)
            missing = ch.toString();
        return bool(b);
    });
    return missing;
}

QString Gbk::decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        if (const auto utf8 = strictUtf8(rest))
            return *utf8;
        return decode(rest); // a GBK file behind the mark an editor added
    }
    QString text;
    if (looksLikeUtf8(bytes, &text))
        return text;
    return decode(bytes);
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
