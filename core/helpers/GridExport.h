#pragma once
// Exports of a list grid (a QTableView over a QueryModel) to an .xls file:
// straight through the record writer (ExportGridToXls...) or through the
// spreadsheet component (ExportGridToExcel...). The Write/Fill functions do
// the work without a window; the Export functions add the dialogs and messages.

#include "core/Database.h"
#include "core/helpers/XlsWriter.h"

#include <QString>
#include <QVector>
#include <functional>

class QTableView;
class QWidget;
class Spreadsheet;

struct ExportColumn {
    int sheetColumn = 0; // from 0
    int field = -1;      // index into the query's fields; -1 leaves the cells empty
    QString title;
};

// The grid's shown columns in order (hidden in the view or in the model both
// count as hidden), from the second column on with skipFirst.
// For the .xls export a column keeps its grid index, so a hidden one leaves a gap.
QVector<ExportColumn> XlsExportColumns(const QTableView *grid, bool skipFirst);
// For the spreadsheet export the shown columns close up from the first.
QVector<ExportColumn> ExcelExportColumns(const QTableView *grid, bool skipFirst);

struct XlsExportResult {
    bool ok = false;
    QString error;         // why the file could not be written
    int records = 0;       // records written
    bool truncated = false; // records beyond the last sheet row were left out
    Xls::ChangedCells changed; // texts the format could not hold as they are
};

// Data rows an .xls sheet holds under its title row.
constexpr int XlsMaxRecords = 65535;

// Titles in row 0, then every record of the query (at most XlsMaxRecords),
// each cell by its field's kind. Leaves the query on its first record.
// pump is called after each record (the window repaints during a long export).
XlsExportResult WriteQueryToXls(const QString &path, db::Query &query, const QVector<ExportColumn> &columns,
                                const std::function<void()> &pump = {});

// Titles in row 1, records from row 2 to the sheet's last row (so at most
// 65535 records), every value as its text; asText marks the data cells as
// text first. The query returns to the record it stood on. Returns records written.
int FillSpreadsheet(Spreadsheet &sheet, db::Query &query, const QVector<ExportColumn> &columns, bool asText);

// The name the spreadsheet export saves under: ".xls" appended unless the
// name already ends in it (case-sensitive, so 名单.XLS gives 名单.XLS.xls).
QString ExcelExportFileName(const QString &chosen);

void ExportGridToXls(QTableView *grid);
void ExportGridToXlsSkipFirst(QTableView *grid);
void ExportGridToExcel(QTableView *grid);
void ExportGridToExcelAsText(QTableView *grid);

namespace GridExport {
enum class Box { Info, Warning, Question };
// Every box the exports show; true when a question is answered Yes.
bool message(QWidget *parent, Box kind, const QString &text);
} // namespace GridExport
