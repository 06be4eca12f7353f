#pragma once
// Pinyin initials: the search key stored in every pyzjh column.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Built-in tables (PinyinTable.cpp, made by tools/gen-pinyin.py).
// Syllable 0 is the empty reading; 1..PinyinSyllableCount are real ones.
extern const int PinyinSyllableCount;
extern const char PinyinSyllables[][7];
// One entry per double-byte GBK code: (lead - 0x81) * 191 + (trail - 0x40).
extern const quint16 PinyinIndex[126 * 191];

bool IsGbkLeadByte(quint8 b);

// Reading of one character given as 1 or 2 GBK bytes (pinyin, or the kept
// ASCII character, or a number text for the numbered symbols).
QString GetCharPinyin(const char *bytes, int count);
// First character of GetCharPinyin, empty when it is empty.
QString GetCharInitial(const char *bytes, int count);

QString GetPinyinInitials(const QByteArray &gbk);
// The program holds QStrings: encoded to GBK first; characters GBK lacks give nothing.
QString GetPinyinInitials(const QString &text);

// Order of texts as a Chinese office sorts names: Latin letters, digits and
// other signs first (letters without regard to case), then Chinese characters
// by their pinyin in dictionary order (lu lü luan lüe lun luo), characters of
// one reading in GBK order. <0, 0 or >0.
// Statements may order by it at run time (collation PINYIN); nothing kept in a
// database file uses the collation, so the file stays readable by any tool.
int ComparePinyin(QStringView a, QStringView b);
// The same order over UTF-8 texts (the database's own), without converting them.
int ComparePinyinUtf8(const char *a, int sizeA, const char *b, int sizeB);

// A key whose byte order is the order of ComparePinyin: the characters' order
// keys, a zero, then the characters themselves (ties). Kept beside a name so
// that an index in the engine's own binary order lists names in pinyin order.
QByteArray PinyinSortKey(QStringView text);
// Changes whenever PinyinSortKey may give another key for some text (the
// reading tables, the rule or the character tables it rests on); never 0.
qint32 PinyinSortKeyVersion();
