/*
 * Copies the records behind a list grid into an .xls file by one of two routes: cell records
 * streamed straight to an open file, or a Spreadsheet object that is filled and then saved. Both
 * routes go through the same steps: stop if there are no records, ask about too many, ask for a
 * name and about overwriting, write under a wait cursor, then report. The shown columns are worked
 * out first as ExportColumn entries, which tie a query field to a sheet column. Values come from
 * the grid's own query, so its current record moves during the work and is reset or restored at
 * the end.
 */
#include "core/helpers/GridExport.h"

#include "core/Msg.h"

#include "core/QueryModel.h"
#include "core/helpers/FileDialog.h"
#include "core/helpers/Spreadsheet.h"
#include "core/helpers/XlsWriter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableView>
#include <QUrl>
#include <cmath>
#include <memory>

using db::FieldKind;

namespace {

// Null both for a missing grid and for a grid over some other kind of model; the callers take
// either as nothing to export.
QueryModel *queryModelOf(const QTableView *grid)
{
    return grid ? qobject_cast<QueryModel *>(grid->model()) : nullptr;
}

// With closeUp the kept columns are numbered without gaps, otherwise each keeps its grid index.
// For four columns with the second hidden, closeUp gives sheet columns 0, 1, 2 and the other way
// gives 0, 2, 3. With skipFirst and no closeUp, sheet column 0 stays empty.
QVector<ExportColumn> shownColumns(const QTableView *grid, bool skipFirst, bool closeUp)
{
    QVector<ExportColumn> out;
    QueryModel *model = queryModelOf(grid);
    if (!model)
        return out;
    int next = 0;
    for (int c = skipFirst ? 1 : 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || !model->isColumnVisible(c))
            continue;
        ExportColumn col;
        // next advances only here, after the hidden columns were passed over, so they use up no
        // number.
        col.sheetColumn = closeUp ? next++ : c;
        col.field = model->fieldOfColumn(c);
        col.title = model->headerData(c, Qt::Horizontal).toString();
        out.append(col);
    }
    return out;
}

// Only these two types go to the integer writer directly; a number of another type is first tested
// as a double in writeXlsCell.
bool isIntegral(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}

// A LABEL's *changed says whether the cell holds less than the text.
void writeXlsCell(QIODevice *h, int row, int col, FieldKind kind, const QVariant &v, bool *changed)
{
    // A null in an Integer or Number column is written as 0, while in the other kinds it goes out
    // as its display text.
    const bool null = !v.isValid() || v.isNull();
    switch (kind) {
    case FieldKind::Integer:
        if (null) {
            XlsWriteInteger(h, row, col, 0);
        } else if (isIntegral(v)) {
            XlsWriteInteger(h, row, col, v.toLongLong());
        } else {
            // a fraction or a text kept in an integer column is written as it is, not cut
            bool ok = false;
            double d = v.toDouble(&ok);
            // 3.0 is written as the integer 3, 2.5 as a number, and a text that does not parse as
            // a label. Below 9e15 a double still holds every whole number exactly and fits a
            // qint64, so the cast loses nothing; larger values stay doubles.
            if (ok && d == std::floor(d) && std::fabs(d) < 9e15)
                XlsWriteInteger(h, row, col, qint64(d));
            else if (ok)
                XlsWriteNumber(h, row, col, d);
            else
                XlsWriteLabel(h, row, col, db::Query::displayText(v), changed);
        }
        break;
    case FieldKind::Number:
        if (null) {
            XlsWriteNumber(h, row, col, 0);
        } else {
            bool ok = false;
            double d = v.toDouble(&ok);
            if (ok)
                XlsWriteNumber(h, row, col, d);
            else
                XlsWriteLabel(h, row, col, db::Query::displayText(v), changed);
        }
        break;
    case FieldKind::Unknown:
        // an expression has no declared type: go by the value itself
        if (!null && isIntegral(v))
            XlsWriteInteger(h, row, col, v.toLongLong());
        else if (!null && v.typeId() == QMetaType::Double)
            XlsWriteNumber(h, row, col, v.toDouble());
        else
            XlsWriteLabel(h, row, col, db::Query::displayText(v), changed);
        break;
    default: // text, dates, blobs
        XlsWriteLabel(h, row, col, db::Query::displayText(v), changed);
        break;
    }
}

// Qt stacks override cursors, so every set needs its restore; the destructor gives it back even
// when the export throws.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Keeps the grid from repainting while the export moves the query under it. The widget must
// outlive this object.
struct NoRepaint {
    explicit NoRepaint(QWidget *w) : w(w) { w->setUpdatesEnabled(false); }
    ~NoRepaint() { w->setUpdatesEnabled(true); }
    QWidget *w;
};

// Searches by sheet column and not by list position, since hidden columns make the two differ in
// the .xls export.
QString titleOf(const QVector<ExportColumn> &columns, int sheetColumn)
{
    for (const ExportColumn &c : columns)
        if (c.sheetColumn == sheetColumn)
            return c.title;
    return QString();
}

// Accepts a null query, so callers can pass the result of a failed model lookup.
bool hasRecords(db::Query *q)
{
    return q && q->isOpen() && !q->isEmpty();
}

// Without moving the current record.
bool hasMoreThan(db::Query *q, int n)
{
    // Stops as soon as the answer is known instead of fetching the whole result. For n = 65535 and
    // nothing fetched yet, sixteen full batches of 4096 give 65536 records, which is enough.
    while (q->fetchedCount() <= n && q->fetchMore(4096) > 0) {
    }
    return q->fetchedCount() > n;
}

} // namespace

QVector<ExportColumn> XlsExportColumns(const QTableView *grid, bool skipFirst)
{
    return shownColumns(grid, skipFirst, false);
}

QVector<ExportColumn> ExcelExportColumns(const QTableView *grid, bool skipFirst)
{
    return shownColumns(grid, skipFirst, true);
}

XlsExportResult WriteQueryToXls(const QString &path, db::Query &query, const QVector<ExportColumn> &columns,
                                const std::function<void()> &pump)
{
    XlsExportResult result;
    QString error;
    // closed (and the partial file left behind) even when reading the query throws
    std::unique_ptr<QFile, void (*)(QFile *)> h(XlsBegin(path, &error), [](QFile *f) {
        if (f)
            XlsEnd(f);
    });
    if (!h) {
        result.error = error;
        return result;
    }
    XlsWriteFormat(h.get(), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    XlsWriteCodepage(h.get());
    query.first();
    bool changed = false;
    for (const ExportColumn &c : columns) {
        XlsWriteLabel(h.get(), 0, c.sheetColumn, c.title, &changed);
        result.changed.note(changed, 0, c.sheetColumn);
    }

    QVector<FieldKind> kinds;
    // A column without a field counts as text, so fieldKind is never asked about index -1. kinds
    // runs parallel to columns.
    for (const ExportColumn &c : columns)
        kinds.append(c.field >= 0 ? query.fieldKind(c.field) : FieldKind::Text);
    int n = 0;
    while (!query.eof()) {
        // Tested before a record is written, so truncated means that a record was really left
        // over: a query of exactly 65535 records ends through eof with truncated still false.
        if (n == XlsMaxRecords) {
            result.truncated = true;
            break;
        }
        const int rec = query.recNo();
        for (int i = 0; i < columns.size(); ++i) {
            // Cleared for every cell because writeXlsCell leaves it alone when it writes a number,
            // and an earlier label's result would otherwise be noted again here.
            changed = false;
            writeXlsCell(h.get(), n + 1, columns[i].sheetColumn, kinds[i], query.valueAt(rec, columns[i].field),
                         &changed);
            result.changed.note(changed, n + 1, columns[i].sheetColumn);
        }
        ++n;
        if (pump)
            pump();
        query.next();
    }
    query.first();
    result.records = n;
    // release takes the file away from the guard, so it is closed once, here, where a failure on
    // closing can still be reported.
    result.ok = XlsEnd(h.release(), &result.error);
    return result;
}

// Reads through the query's current record and then goes back to the saved one. The sheet's cells
// count from 1, hence the + 1 on every sheetColumn.
int FillSpreadsheet(Spreadsheet &sheet, db::Query &query, const QVector<ExportColumn> &columns, bool asText)
{
    const int saved = query.recNo();
    for (const ExportColumn &c : columns)
        sheet.setCellText(1, c.sheetColumn + 1, c.title);
    int row = 2;
    int written = 0;
    query.first();
    while (!query.eof()) {
        const int rec = query.recNo();
        for (const ExportColumn &c : columns) {
            if (asText)
                sheet.setCellTextFormat(row, c.sheetColumn + 1);
            const QVariant v = query.valueAt(rec, c.field);
            // A null leaves the cell unset, whereas WriteQueryToXls puts 0 into number columns.
            if (v.isValid() && !v.isNull())
                sheet.setCellText(row, c.sheetColumn + 1, db::Query::displayText(v));
        }
        ++written;
        // Tested after the row was filled, so the sheet's last row is still used. Row 2 holds the
        // first record, so row r holds record r - 1.
        if (row == Spreadsheet::MaxRows)
            break;
        ++row;
        query.next();
    }
    // If the saved record number is no longer accepted, the query goes to its first record rather
    // than staying at the end.
    if (!query.setRecNo(saved))
        query.first();
    return written;
}

QString ExcelExportFileName(const QString &chosen)
{
    return chosen.endsWith(QStringLiteral(".xls"), Qt::CaseSensitive) ? chosen : chosen + QStringLiteral(".xls");
}

// Only a question can give false; the other boxes return true once shown.
bool GridExport::message(QWidget *parent, Box kind, const QString &text)
{
    switch (kind) {
    case Box::Question:
        return Msg::ask(parent, text);
    case Box::Warning:
        Msg::warning(parent, text);
        return true;
    default:
        Msg::info(parent, text);
        return true;
    }
}

// Returns without a message when there are no records or when the operator declines a question or
// cancels the dialog.
static void exportToXls(QTableView *grid, bool skipFirst)
{
    QueryModel *model = queryModelOf(grid);
    db::Query *q = model ? model->query() : nullptr;
    if (!hasRecords(q))
        return;
    QWidget *parent = grid->window();
    // the format has no row for a record past 65535: say so rather than drop them unseen
    if (hasMoreThan(q, XlsMaxRecords)
        && !GridExport::message(parent, GridExport::Box::Question,
                                QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
        return;
    const QString path = askSaveFileName(parent, QString(), QStringLiteral("Excel files (*.xls)"), QStringLiteral("xls"));
    if (path.isEmpty() || !confirmOverwrite(parent, {path}, QStringLiteral("该文件已经存在，要覆盖吗？")))
        return;
    // Declared outside the block because the messages below read it, while the cursor and the
    // repaint lock must be gone before a box appears.
    XlsExportResult result;
    {
        WaitCursor wait;
        NoRepaint frozen(grid);
        int n = 0;
        result = WriteQueryToXls(path, *q, XlsExportColumns(grid, skipFirst), [&n] {
            // Events are handled once in 256 records, so a full sheet of 65535 does it 255 times.
            // User input is held back, so a click or key cannot act on the grid or query in the
            // middle of the export.
            if (++n % 256 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // WriteQueryToXls leaves the query on its first record, so the grid's current cell moves
        // to the top row, keeping its column, or column 0 when none was current.
        QModelIndex cur = grid->currentIndex();
        grid->setCurrentIndex(model->index(0, cur.isValid() ? cur.column() : 0));
    }
    if (!result.ok) {
        GridExport::message(parent, GridExport::Box::Warning,
                            QStringLiteral("无法创建文件“%1”：%2").arg(QDir::toNativeSeparators(path), result.error));
        return;
    }
    // a text the format could not hold as it is must not go unnoticed
    const QString changed = Xls::changedCellsText(result.changed, titleOf(XlsExportColumns(grid, skipFirst),
                                                                          result.changed.column));
    GridExport::message(parent, changed.isEmpty() ? GridExport::Box::Info : GridExport::Box::Warning,
                        changed.isEmpty() ? QStringLiteral("数据导出完毕！")
                                          : QStringLiteral("数据导出完毕！\n\n") + changed);
    // Opens the folder that holds the file, not the file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// A failed read of the list or a file too big for the memory left is told,
// whichever window asked for the export.
static void guarded(QTableView *grid, const std::function<void()> &exportBody)
{
    Msg::guard(grid ? grid->window() : nullptr, exportBody);
}

void ExportGridToXls(QTableView *grid)
{
    guarded(grid, [grid] { exportToXls(grid, false); });
}

void ExportGridToXlsSkipFirst(QTableView *grid)
{
    guarded(grid, [grid] { exportToXls(grid, true); });
}

// asText does two things: it marks the data cells as text and, passed on as skipFirst, leaves out
// the grid's first column.
static void exportToExcel(QTableView *grid, bool asText)
{
    QueryModel *model = queryModelOf(grid);
    db::Query *q = model ? model->query() : nullptr;
    if (!hasRecords(q))
        return;
    QWidget *parent = grid->window();
    // row 1 holds the titles: a record past the sheet's 65535th is asked about, never dropped unseen
    if (hasMoreThan(q, Spreadsheet::MaxRows - 1)
        && !GridExport::message(parent, GridExport::Box::Question,
                                QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
        return;
    // No default suffix is given here; ExcelExportFileName adds it below, before the overwrite
    // question.
    const QString chosen = askSaveFileName(parent, QString(), QStringLiteral("Excel文件(*.xls)"));
    if (chosen.isEmpty())
        return;
    // the question is about the file that will be written over, not a name it will not use
    const QString path = ExcelExportFileName(chosen);
    if (!confirmOverwrite(parent, {path}, QStringLiteral("该文件已经存在，要覆盖吗？")))
        return;
    QFile::remove(path);
    bool saved = false;
    // Outlives the block because its error text and changed cells are read after the cursor is
    // restored.
    Spreadsheet sheet;
    {
        WaitCursor wait;
        NoRepaint frozen(grid);
        FillSpreadsheet(sheet, *q, ExcelExportColumns(grid, asText), asText);
        saved = sheet.saveAs(path);
    }
    if (!saved) {
        GridExport::message(parent, GridExport::Box::Warning,
                            QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), sheet.errorString()));
        return;
    }
    // The columns are worked out again with the same asText, since another value would shift the
    // numbering and name the wrong title.
    const QString changed = Xls::changedCellsText(
        sheet.changedCells(), titleOf(ExcelExportColumns(grid, asText), sheet.changedCells().column));
    // Unlike the record route, this one shows no box when every text was kept whole.
    if (!changed.isEmpty())
        GridExport::message(parent, GridExport::Box::Warning, changed);
    Spreadsheet::showInDesktop(path);
}

void ExportGridToExcel(QTableView *grid)
{
    guarded(grid, [grid] { exportToExcel(grid, false); });
}

void ExportGridToExcelAsText(QTableView *grid)
{
    guarded(grid, [grid] { exportToExcel(grid, true); });
}
