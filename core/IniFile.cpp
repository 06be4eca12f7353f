#include "core/IniFile.h"

#include "core/helpers/DurableFile.h"
#include "core/helpers/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// A header is "[name]" at the start of a line; what follows the bracket (a
// comment, as in "[Judge] ; 说明") is ignored, as the Windows profile
// functions ignore it.
static bool isSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (!t.startsWith(QLatin1Char('[')) || close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::load(const QString &path)
{
    m_lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = Gbk::decodeFile(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

bool IniFile::save(const QString &path) const
{
    QString text;
    for (const QString &l : m_lines)
        text += l + QStringLiteral("\r\n");
    // every write is checked: a full disk must not leave a short file in the settings' place
    const QFileInfo old(path);
    return DurableFile::write(path, Gbk::encode(text),
                              old.exists() ? old.permissions()
                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void IniFile::removeLeftovers(const QString &path)
{
    QFile::remove(DurableFile::tempOf(path));
    // the temporary names of earlier releases: the file's own name and six random characters
    const QFileInfo info(path);
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QDir dir = info.absoluteDir();
    const QString stem = info.fileName() + QLatin1Char('.');
    for (const QString &name : dir.entryList({stem + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
        if (random.match(name.mid(stem.size())).hasMatch())
            QFile::remove(dir.filePath(name));
}

int IniFile::sectionLine(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionHeader(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int headerLine) const
{
    int i = headerLine + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines[i]))
        ++i;
    return i;
}

static bool keyOfLine(const QString &line, QString *key, QString *value)
{
    int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1);
    return true;
}

// Values are read the way the Windows profile functions read them: blanks
// around the value dropped, then one pair of matching quotes around it.
static QString unquoted(const QString &raw)
{
    QString v = raw.trimmed();
    if (v.size() >= 2 && v.front() == v.back()
        && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    int h = sectionLine(section);
    if (h < 0)
        return def;
    int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        QString k, v;
        if (keyOfLine(m_lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(v);
    }
    return def;
}

QString IniFile::oneLine(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

void IniFile::setValue(const QString &section, const QString &rawKey, const QString &rawValue)
{
    const QString key = oneLine(rawKey);
    QString value = oneLine(rawValue);
    // a value the read would trim or unquote is quoted, so it reads back as written
    if (value != unquoted(value))
        value = QLatin1Char('"') + value + QLatin1Char('"');
    int h = sectionLine(section);
    if (h < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + value);
        return;
    }
    int end = sectionEnd(h);
    int lastKey = h;
    for (int i = h + 1; i < end; ++i) {
        QString k, v;
        if (keyOfLine(m_lines[i], &k, &v)) {
            lastKey = i;
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                m_lines[i] = k + QLatin1Char('=') + value;
                return;
            }
        }
    }
    m_lines.insert(lastKey + 1, key + QLatin1Char('=') + value);
}
