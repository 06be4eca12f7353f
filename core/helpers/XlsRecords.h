#pragma once
// Reading .xls records: one record after another from a plain BIFF2 stream on
// disk or from a stream in memory, the workbook stream of a compound document
// (BIFF5/BIFF8), and the result a FORMULA record keeps. Whatever a file
// claims is checked against the bytes it has: a damaged or crafted file gives
// no answer, never a read past its end.

#include <QByteArray>
#include <cstdio>
#include <optional>

namespace Xls {

class RecordReader {
public:
    explicit RecordReader(std::FILE *in);
    explicit RecordReader(const QByteArray &stream, qsizetype from = 0);

    // The next record into id, size and data; false at the end of the bytes.
    bool next();

    quint16 id = 0;
    quint16 size = 0;
    const uchar *data = nullptr;

private:
    std::FILE *m_in = nullptr;
    QByteArray m_bytes; // the stream, or the buffer of the record read from the file
    qsizetype m_pos = 0;
};

// The workbook stream of a compound document: "Workbook" (BIFF8) or "Book"
// (BIFF5); nullopt when the container is damaged or holds neither.
std::optional<QByteArray> workbookStream(const QByteArray &file);

// What a FORMULA record keeps of the formula's last calculation (its eight
// result bytes): a number (TRUE and FALSE as 1 and 0, as a boolean cell
// reads), a text that the STRING record after it holds, or nothing to show
// for it: an error, or a result the program that wrote the file left to the
// next calculation.
struct FormulaResult {
    enum Kind { Number, Text, None };
    Kind kind = None;
    double number = 0;
};
FormulaResult formulaResult(const uchar *result);

} // namespace Xls
