#pragma once
// An INI file edited in place: sections and keys match without regard to
// case, and every line we do not write (other sections, unknown keys,
// comments) is kept as it was. Read in whatever encoding an editor saved it
// (Gbk::decodeFile), written as GBK.

#include <QString>
#include <QStringList>

class IniFile {
public:
    // Reads the file; a missing or unreadable file gives an empty one.
    bool load(const QString &path);
    // Written beside the file and renamed into place; false, and the file as
    // it was, when any write fails.
    bool save(const QString &path) const;
    // The copies a save cut off by a kill left beside the file.
    static void removeLeftovers(const QString &path);

    QString value(const QString &section, const QString &key, const QString &def) const;
    // Adds the section (under the given spelling) and the key when missing.
    // Line breaks in the key or the value are left out: one would start a
    // line of its own, a section header even, on the next read. A value the
    // read would trim or unquote is written in quotes, so it reads back whole.
    void setValue(const QString &section, const QString &key, const QString &value);

    // The text without its line breaks (CR, LF).
    static QString oneLine(const QString &text);

    QStringList lines() const { return m_lines; }

private:
    int sectionLine(const QString &section) const; // -1 when absent
    int sectionEnd(int headerLine) const;          // first line after the section
    QStringList m_lines;
};
