#pragma once
// The program's own spreadsheet: one worksheet in memory that is opened from
// an .xls file (compound-document BIFF5/BIFF8 through libfreexl, which passes
// over formula cells: their results are read from the records here; or the
// plain BIFF2 record stream our own writer makes; both read by a child process),
// read and written cell by cell, saved as .xls and printed. Rows and columns
// count from 1, as the callers address cells. Only the cells that hold
// something take memory.

#include "core/helpers/XlsWriter.h"

#include <QString>
#include <QVector>

class QPrinter;

class Spreadsheet {
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // What open() takes from one worksheet; a larger one is refused as too
    // big before it can exhaust the memory (a few bytes of a file can name a
    // long text for a hundred thousand cells).
    static constexpr int MaxReadCells = 1 << 20;
    static constexpr qint64 MaxReadTextBytes = qint64(32) << 20; // UTF-8

    Spreadsheet() = default;

    // Loads the first worksheet of the file in place of what was there.
    bool open(const QString &path);
    // Forgets every cell (a new, empty workbook).
    void close();
    QString errorString() const { return m_error; }

    // The last row (last column) holding a value, 0 when the sheet is empty.
    int usedRows() const;
    int usedColumns() const;

    QString cellText(int row, int column) const; // "" for an empty cell
    // A formula cell whose result the workbook does not hold (an error, or a
    // formula its program left to be calculated when the file is next
    // opened): it reads as "", though it is not empty. A formula with a
    // result reads as that result.
    bool isFormulaWithoutResult(int row, int column) const;
    bool isNumber(int row, int column) const;
    double cellNumber(int row, int column) const;

    // Like typing into the cell: a text that reads back unchanged as a number
    // becomes a number, unless the cell is marked as text. Anything else (a
    // leading zero, an 18-digit ID number) stays text, so nothing is lost.
    bool setCellText(int row, int column, const QString &text);
    bool setCellNumber(int row, int column, double value);
    // The cell keeps what is written as text.
    bool setCellTextFormat(int row, int column);
    bool isTextFormat(int row, int column) const;

    // Writes the sheet as .xls (the BIFF2 stream of XlsWriter).
    bool saveAs(const QString &path);
    // The cells the last saveAs wrote with less than their text.
    const Xls::ChangedCells &changedCells() const { return m_changed; }
    // Prints the used range as a ruled table, across as many pages as it needs.
    bool print(QPrinter *printer) const;

    // Hands a saved workbook to the desktop's spreadsheet application; a
    // desktop without one is no error.
    static void showInDesktop(const QString &path);

    // Workbooks are read by the program itself started as a child with a
    // hidden argument: the library that reads them crashes on some malformed
    // files, and that, like a file that asks for more memory than there is,
    // must end only the child. Every program that opens workbooks calls this
    // first thing in main(); it returns the exit code when the process was
    // started as that reader, otherwise -1.
    static int serveReader(int argc, char **argv);
    // How long a reader may take before it is killed as hung.
    static constexpr int ReaderTimeoutMs = 60000;

private:
    struct Cell {
        QString text;
        double number = 0;
        quint16 column = 0; // from 1
        quint8 kind = 0;    // 0 empty, 1 text, 2 number, 3 a formula without a result
        bool textFormat = false;
    };
    Cell *cellFor(int row, int column);
    const Cell *cellAt(int row, int column) const;
    bool openInReader(const QString &path);
    bool readCells(const QByteArray &stream, bool build);

    QVector<QVector<Cell>> m_rows; // m_rows[row-1]: the row's cells by column
    QString m_error;
    Xls::ChangedCells m_changed;
};
