/*
 * Turns a password into the text stored for it and checks an entered password against that text.
 * make draws a fresh random salt and writes it and the iteration count beside the hash, so check
 * can repeat the derivation from the stored text alone, even after the configured cost has
 * changed.
 */
#include "core/PasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

static const QString Method = QStringLiteral("pbkdf2-sha256");

int PasswordHash::iterations()
{
    // An unset, non-numeric, zero or negative setting falls back to DefaultIterations.
    bool ok = false;
    int n = qEnvironmentVariableIntValue("DEVADURUDU_PBKDF2_ITERATIONS", &ok);
    return ok && n > 0 ? n : DefaultIterations;
}

static QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    QByteArray pw = password.toUtf8();
    QByteArray out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), pw.size(), reinterpret_cast<const unsigned char *>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), out.size(),
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return QByteArray();
    return out;
}

QString PasswordHash::make(const QString &password, int iterations)
{
    if (iterations <= 0)
        iterations = PasswordHash::iterations();
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        return QString();
    QByteArray hash = derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Method)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// An empty value does not count as a clear password: check then splits it into one part instead of
// four and refuses it, so an empty entry does not match it.
bool PasswordHash::isLegacyClear(const QString &stored)
{
    if (stored.isEmpty())
        return false;
    for (QChar c : stored)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool PasswordHash::check(const QString &password, const QString &stored)
{
    if (isLegacyClear(stored))
        return password == stored;
    QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Method)
        return false;
    bool ok = false;
    int n = parts[1].toInt(&ok);
    if (!ok || n <= 0)
        return false;
    QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    QByteArray got = derive(password, salt, n);
    // An empty expected hash is refused first: a failed derivation is empty too, and the two would
    // compare as equal. CRYPTO_memcmp takes the same time wherever the bytes differ.
    return !expected.isEmpty() && got.size() == expected.size()
        && CRYPTO_memcmp(got.constData(), expected.constData(), got.size()) == 0;
}
