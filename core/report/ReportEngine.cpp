/*
 * Turns a template and its datasets into finished pages and paints those on an image, a PDF or a
 * printer. prepare() reads the datasets into memory and lets Layout run the bands down the pages,
 * which gives a PreparedReport: objects in millimetres from the paper's corner, with their texts
 * filled in. The output functions need only that result and no database; they share paintPage(),
 * which goes through paintObject() to fitText(). Millimetres become device pixels only while
 * painting, so the page breaks do not depend on the device, while the font size that fits is found
 * for each one.
 */
#include "core/report/ReportEngine.h"

#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/FileDialog.h"

#include <QDate>
#include <QDir>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

namespace report {

namespace {

const double kTextPadMm = 0.8; // between a text and the sides of its box

// Stands for the page count until the last page is laid out.
const QString kPagesToken = QStringLiteral("\uE000pages\uE000");

// A dataset read into memory once per run, so a detail band can filter it per master row.
struct DataSet {
    QStringList fields; // lower-case
    QVector<QVector<QVariant>> rows;
    // -1 for an unknown field, which text() turns into an empty string. The names were stored in
    // lower case, so only the one asked for is converted.
    int index(const QString &field) const { return fields.indexOf(field.toLower()); }
    QString text(int row, int col) const
    {
        // Blank fill rows count on this: their row is -1 and their fields print empty.
        if (row < 0 || row >= rows.size() || col < 0)
            return QString();
        return db::Query::displayText(rows[row][col]);
    }
};

// Lays out one report. y is the top of the next band; the put methods look for room and break the
// column or page, and emitBand() then places the band at y without asking. An object is good for
// one run(), as nothing resets its state, and it keeps references, so template, data and variables
// must outlive it.
class Layout {
public:
    Layout(const ReportTemplate &t, const QHash<QString, DataSet> &data, const QHash<QString, QString> &vars)
        : t(t), data(data), vars(vars)
    {
        paper = t.paperSizeMm();
        // Only the first page header and the first page footer of a template are used. The
        // pointers lead into t.bands.
        for (const ReportBand &b : t.bands) {
            if (b.kind == BandKind::PageFooter && !footer)
                footer = &b;
            if (b.kind == BandKind::PageHeader && !header)
                header = &b;
        }
        // The footer's room is kept free from the start. The header needs no such allowance,
        // because startPage() prints it and so moves y down.
        bottom = paper.height() - t.margins.bottom() - (footer ? footer->height : 0);
        fullWidth = paper.width() - t.margins.left() - t.margins.right();
        // A width of 190 with two columns and a gap of 10 gives (190 - 10) / 2 = 90. There must be
        // at least one column.
        colWidth = (fullWidth - (t.columns - 1) * t.columnGap) / t.columns;
    }

    // Prints titles, then the data bands in template order, then summaries. Headers and footers
    // come with the pages.
    QVector<ReportPage> run()
    {
        startPage();
        for (const ReportBand &b : t.bands)
            if (b.kind == BandKind::Title)
                putFull(b);
        for (int i = 0; i < t.bands.size(); ++i) {
            const ReportBand &b = t.bands[i];
            // A linked detail band is left out here, because its master prints it for each row
            // through runChildren(). With no master above it, it runs by itself over all its rows.
            if (b.kind == BandKind::Master || (b.kind == BandKind::Detail && masterOf(i) < 0))
                runDataBand(i, QString(), QString());
        }
        // The last column may end higher than an earlier one: with columns ending at 200 and 80 mm
        // the summary starts at 200.
        y = qMax(y, maxY);
        for (const ReportBand &b : t.bands)
            if (b.kind == BandKind::Summary)
                putFull(b);
        // startPage() closes the page before it, so only the last page is still without its
        // footer.
        finishPage();
        if (pages.size() == 1) // what the one page needs from its top margin down, its footer too
            onePageHeight = lowest - t.margins.top() + (footer ? extent(*footer) : 0);
        // The total is known only now, so the token is replaced in the finished texts. Their font
        // size is worked out later, while painting, and so sees the real number.
        const QString count = QString::number(pages.size());
        for (ReportPage &p : pages)
            for (ReportObject &o : p.items)
                o.text.replace(kPagesToken, count);
        return pages;
    }

    // After run(): the height the form's one page needs, 0 when it took more pages.
    double onePageHeight = 0;

private:
    // How far a band reaches down: its height, or an object hanging below it.
    static double extent(const ReportBand &b)
    {
        double bottom = b.height;
        for (const ReportObject &o : b.objects)
            bottom = qMax(bottom, o.rect.normalized().bottom());
        return bottom;
    }

    // With a left margin of 10, columns of 90 and a gap of 10, the second column starts at 10 + 1
    // * 100 = 110.
    double columnLeft() const { return t.margins.left() + column * (colWidth + t.columnGap); }
    double columnWidth() const { return t.columns > 1 ? colWidth : fullWidth; }
    // a form larger than its room by a hair fits it, as in fitScale
    bool overflows(double height) const { return y + height > bottom + kFitTolerance; }

    // On to the next column, or the next page after the last one.
    void nextColumn(bool repeatHeads)
    {
        if (column + 1 < t.columns) {
            maxY = qMax(maxY, y);
            ++column;
            y = colTop;
        } else {
            startPage();
        }
        // a group that goes on in the next column or page says again whose it is
        if (repeatHeads)
            for (const ReportBand *h : openHeads)
                if (h->repeat)
                    emitBand(*h, columnLeft(), columnWidth());
    }

    // The keys are lower-case; callers must convert the name first.
    const DataSet *find(const QString &name) const
    {
        auto it = data.constFind(name);
        return it == data.constEnd() ? nullptr : &it.value();
    }

    // A linked detail band belongs to the nearest master band above it.
    int masterOf(int detail) const
    {
        if (t.bands[detail].link.isEmpty())
            return -1;
        for (int i = detail - 1; i >= 0; --i)
            if (t.bands[i].kind == BandKind::Master)
                return i;
        return -1;
    }

    // Closes the page before with its footer, then opens a new one. The order matters for [#page],
    // which is the number of pages so far: the footer must be printed before the append, the
    // header after it.
    void startPage()
    {
        if (!pages.isEmpty())
            finishPage();
        pages.append(ReportPage());
        y = t.margins.top();
        if (header)
            emitBand(*header, t.margins.left(), fullWidth);
        colTop = maxY = y;
        column = 0;
        // While this is false no band asks for a new page. A band taller than the paper is thus
        // printed where it is instead of starting pages without end.
        pageHasData = false;
    }

    void finishPage()
    {
        if (footer) {
            // The footer stands at a fixed place however full the page is. This overwrites y, so
            // what the caller still needs from it must be read before.
            y = paper.height() - t.margins.bottom() - footer->height;
            emitBand(*footer, t.margins.left(), fullWidth);
        }
    }

    // Full-width bands: title and summary.
    void putFull(const ReportBand &b)
    {
        if (overflows(b.height) && pageHasData)
            startPage();
        emitBand(b, t.margins.left(), fullWidth);
        maxY = qMax(maxY, y);
        pageHasData = true;
    }

    // Data bands flow down the columns, then on to the next page.
    void putData(const ReportBand &b)
    {
        // A group header that does not fit moves on without the headers above it. Other bands
        // first get the open headers that are marked to repeat.
        if (overflows(b.height) && pageHasData)
            nextColumn(b.kind != BandKind::GroupHeader);
        emitBand(b, columnLeft(), columnWidth());
        maxY = qMax(maxY, y);
        pageHasData = true;
    }

    // Places copies of the band's objects at y and moves y on. It does not look for room; the
    // callers do that.
    void emitBand(const ReportBand &b, double left, double width)
    {
        Q_UNUSED(width);
        // Tells fieldValue() and sumOf() which dataset an unqualified field means, so it must be
        // set before resolve() is called.
        bandDataset = b.dataset.toLower();
        for (const ReportObject &o : b.objects) {
            ReportObject placed = o;
            placed.rect.translate(left, y);
            // The family is filled in here, so later painting of finished pages needs no default
            // font.
            if (placed.fontFamily.isEmpty())
                placed.fontFamily = t.fontFamily;
            if (o.kind == ObjectKind::Text)
                placed.text = resolve(o.text, o.format);
            pages.last().items.append(placed);
        }
        // The footer is known by its address. Counting it would make each page look full to its
        // end, as it stands at the bottom however little is above it.
        if (&b != footer)
            lowest = qMax(lowest, y + extent(b));
        // Moves by the height and not by extent(), so an object hanging below its band overlaps
        // the next one.
        y += b.height;
    }

    // Prints one data band over its rows, with group headers and footers around them and the
    // linked detail bands below each row. An empty linkField takes all rows; otherwise only those
    // whose field shows the same text as linkValue.
    void runDataBand(int index, const QString &linkField, const QString &linkValue)
    {
        const ReportBand &b = t.bands[index];
        const QString dsName = b.dataset.toLower();
        const DataSet *ds = find(dsName);
        if (!ds) { // a data band without a dataset prints once
            putData(b);
            runChildren(index, -1);
            return;
        }
        // Row numbers in the dataset, in its own order. k counts in this list, while current and
        // runChildren() need the dataset's number.
        QVector<int> rows;
        const int linkCol = ds->index(linkField);
        for (int r = 0; r < ds->rows.size(); ++r)
            if (linkField.isEmpty() || ds->text(r, linkCol) == linkValue)
                rows.append(r);

        // Headers keep the template's order, and the first one is the outermost group. Groups are
        // known by their headers alone: a footer prints only when a header with the same group
        // field exists.
        QVector<const ReportBand *> heads, foots;
        for (const ReportBand &g : t.bands) {
            if (g.dataset.toLower() != dsName || g.group.isEmpty())
                continue;
            if (g.kind == BandKind::GroupHeader)
                heads.append(&g);
        }
        auto footerFor = [&](const QString &field) -> const ReportBand * {
            for (const ReportBand &g : t.bands)
                if (g.kind == BandKind::GroupFooter && g.dataset.toLower() == dsName
                    && g.group.compare(field, Qt::CaseInsensitive) == 0)
                    return &g;
            return nullptr;
        };
        QVector<int> groupStart(heads.size(), 0);
        // a footer's [SUM(...)] adds up the rows of its own group
        auto printFooters = [&](int from, int end) {
            // Innermost group first. The rows run from the group's start up to but not including
            // end, which is the first row of the next group.
            for (int j = heads.size() - 1; j >= from; --j)
                if (const ReportBand *f = footerFor(heads[j]->group)) {
                    const QVector<int> groupRows = rows.mid(groupStart[j], end - groupStart[j]);
                    aggRows = &groupRows;
                    aggDataset = dsName;
                    putData(*f);
                    // aggRows points at a local list that ends with this block, and a sum in other
                    // bands must again take the whole dataset.
                    aggRows = nullptr;
                }
        };

        // the outermost group that starts at row k; heads.size() when none does
        auto startsAt = [&](int k) {
            // Compares with the row before only, so the rows must come sorted by their groups.
            // With customer and order as groups, the rows (A,1), (A,2), (B,2) give 0, 1, 0: the
            // third has the same order number, but a new customer starts all groups inside it too.
            for (int j = 0; j < heads.size(); ++j) {
                const int col = ds->index(heads[j]->group);
                if (k == 0 || ds->text(rows[k], col) != ds->text(rows[k - 1], col))
                    return j;
            }
            return int(heads.size());
        };
        for (int k = 0; k < rows.size(); ++k) {
            const int row = rows[k];
            const int level = startsAt(k);
            if (k > 0 && level < heads.size())
                printFooters(level, k); // current still on the previous row
            // Only after the footers above, which still need the old starts.
            for (int j = level; j < heads.size(); ++j)
                groupStart[j] = k;
            current[dsName] = row;
            rowNumber = k + 1;
            // Comes after the closing footers, so they stay on the page of their group. It starts
            // a whole new page even when columns are left.
            if (k > 0 && b.newPage)
                startPage();
            // Only the outer groups that go on are open now. If a column ends before the new
            // headers are printed, those are not repeated and then printed again.
            openHeads = heads.mid(0, level);
            // a group's header never stands alone at the foot of a column, nor its
            // footer alone atop the next: the first and the last row go with them
            const int closing = k + 1 < rows.size() ? startsAt(k + 1) : 0;
            double together = b.height;
            for (int j = level; j < heads.size(); ++j)
                together += heads[j]->height;
            for (int j = closing; j < heads.size(); ++j)
                if (const ReportBand *f = footerFor(heads[j]->group))
                    together += f->height;
            // Example: a row of 6, a header of 8 and a footer of 6 need 20; with 15 left all three
            // move on. They stay when already at the top of a column, or when they would not fit
            // an empty one, since moving then gains nothing.
            if (together > b.height && overflows(together) && pageHasData && y > colTop + kFitTolerance
                && together <= bottom - colTop)
                nextColumn(true);
            for (int j = level; j < heads.size(); ++j) {
                putData(*heads[j]);
                // From here on a column or page break repeats this header as well, if it is marked
                // so.
                openHeads.append(heads[j]);
            }
            putData(b);
            runChildren(index, row);
        }
        if (!rows.isEmpty())
            printFooters(0, rows.size());
        // The groups are closed, so a break among the blank rows below must not repeat their
        // headers.
        openHeads.clear();
        // Fills up to a total: 3 rows with fillRows 5 give 2 blank ones, and 5 or more rows give
        // none. Detail bands are not run for them, and [#row] prints empty because rowNumber is 0.
        for (int n = rows.size(); n < b.fillRows; ++n) {
            current[dsName] = -1; // blank row: the band's own fields print empty
            rowNumber = 0;
            putData(b);
        }
    }

    void runChildren(int masterIndex, int masterRow)
    {
        const ReportBand &m = t.bands[masterIndex];
        const DataSet *mds = find(m.dataset.toLower());
        for (int i = masterIndex + 1; i < t.bands.size(); ++i) {
            // masterOf() returns master bands only, so a detail band has no children of its own
            // and the nesting ends after one level.
            if (t.bands[i].kind != BandKind::Detail || masterOf(i) != masterIndex)
                continue;
            const QString field = t.bands[i].link;
            // The link is one field name that stands for the column in both datasets. A master
            // without a dataset gives an empty value.
            const QString value = mds ? mds->text(masterRow, mds->index(field)) : QString();
            runDataBand(i, field, value);
        }
    }

    QString fieldValue(const QString &ref) const
    {
        // A dot after the first character splits dataset and field, as in orders.total. A dataset
        // that is not being printed reads its first row, and an unknown dataset or field gives an
        // empty text.
        const int dot = ref.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString dsName = ref.left(dot).toLower();
            auto it = data.constFind(dsName);
            if (it == data.constEnd())
                return QString();
            return it->text(current.value(dsName, 0), it->index(ref.mid(dot + 1)));
        }
        // the band's own dataset first (a blank fill row reads empty), then the
        // rows being printed, then the first row of any dataset with that field
        auto own = data.constFind(bandDataset);
        if (own != data.constEnd() && own->index(ref) >= 0)
            return own->text(current.value(bandDataset, 0), own->index(ref));
        // A QHash has no fixed order, so when several running datasets share a field name the
        // template should name the dataset. Rows of -1 are passed over.
        for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
            const DataSet *ds = find(it.key());
            if (ds && ds->index(ref) >= 0 && it.value() >= 0)
                return ds->text(it.value(), ds->index(ref));
        }
        for (const ReportBand &b : t.bands) {
            auto it = data.constFind(b.dataset.toLower());
            if (it != data.constEnd() && it->index(ref) >= 0)
                return it->text(0, it->index(ref));
        }
        return QString();
    }

    // [SUM(field)] or [SUM(dataset.field)]: the rows of the group in a group
    // footer, every row of the dataset elsewhere.
    QString sumOf(const QString &ref) const
    {
        // Without a dataset in the name the group being summed comes first, then the band's own
        // dataset, then one that has the field.
        QString dsName, field = ref;
        const int dot = ref.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            dsName = ref.left(dot).toLower();
            field = ref.mid(dot + 1);
        } else if (aggRows && find(aggDataset) && find(aggDataset)->index(field) >= 0) {
            dsName = aggDataset;
        } else if (find(bandDataset) && find(bandDataset)->index(field) >= 0) {
            dsName = bandDataset;
        } else {
            for (auto it = data.constBegin(); it != data.constEnd(); ++it)
                if (it->index(field) >= 0) {
                    dsName = it.key();
                    break;
                }
        }
        const DataSet *ds = find(dsName);
        if (!ds || ds->index(field) < 0)
            return QString();
        const int col = ds->index(field);
        double total = 0;
        // A value that is not a number counts as 0.
        auto add = [&](int row) { total += ds->rows[row][col].toDouble(); };
        if (aggRows && dsName == aggDataset) {
            for (int r : *aggRows)
                add(r);
        } else {
            for (int r = 0; r < ds->rows.size(); ++r)
                add(r);
        }
        // Fifteen digits hide the rounding noise of binary sums: 0.1 + 0.2 gives 0.3 and not
        // 0.30000000000000004.
        return QString::number(total, 'g', 15);
    }

    // Replaces each bracketed part and keeps the text between: on the third page 第[#page]页 becomes
    // 第3页. A leading # means a variable, then SUM(...) is tried, and what is left is a field. The
    // format applies to sums and fields, not to variables.
    QString resolve(const QString &text, const QString &format) const
    {
        static const QRegularExpression sumRef(QStringLiteral("^sum\\((.+)\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression ref(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        QString out;
        int last = 0;
        auto it = ref.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            const QString name = m.captured(1).trimmed();
            if (name.startsWith(QLatin1Char('#'))) {
                const QString var = name.mid(1).toLower();
                if (var == QLatin1String("page"))
                    out += QString::number(pages.size());
                else if (var == QLatin1String("pages"))
                    out += kPagesToken;
                else if (var == QLatin1String("row"))
                    out += rowNumber > 0 ? QString::number(rowNumber) : QString();
                else
                    out += vars.value(var);
            } else if (const auto sum = sumRef.match(name); sum.hasMatch()) {
                out += formatValue(sumOf(sum.captured(1).trimmed()), format);
            } else {
                out += formatValue(fieldValue(name), format);
            }
            last = m.capturedEnd();
        }
        return out + text.mid(last);
    }

    const ReportTemplate &t;
    const QHash<QString, DataSet> &data;
    const QHash<QString, QString> &vars;
    const ReportBand *header = nullptr;
    const ReportBand *footer = nullptr;
    QSizeF paper;
    double bottom = 0, fullWidth = 0, colWidth = 0;
    // The top of the next band, the top of the columns below the page header, and the lowest point
    // reached on this page over all columns.
    double y = 0, colTop = 0, maxY = 0;
    double lowest = 0; // the lowest any band but the page footer reaches
    int column = 0;
    bool pageHasData = false;
    QVector<const ReportBand *> openHeads; // group headers of the rows being printed
    QVector<ReportPage> pages;
    // The row each dataset stands on, by lower-case name; -1 for a blank fill row.
    QHash<QString, int> current;
    QString bandDataset;
    int rowNumber = 0;
    // Set only while a group footer is being printed.
    const QVector<int> *aggRows = nullptr;
    QString aggDataset;
};

} // namespace

Resolver dbhouseResolver()
{
    // dbhouse is read at each call and not when the resolver is made, so a resolver made before it
    // exists works later.
    return [](const QString &name) -> db::Query * { return dbhouse ? dbhouse->component(name) : nullptr; };
}

// Formats by a pattern such as #,##0.00. A value the pattern does not suit comes back unchanged,
// so a text field with a number format still prints.
QString formatValue(const QString &value, const QString &format)
{
    if (format.isEmpty() || value.isEmpty())
        return value;
    if (format.contains(QLatin1String("yy")) || format.contains(QLatin1String("dd"))) {
        // Only the first ten characters are read, so a time after the date is dropped.
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(format) : value;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value;
    // The characters after the dot are the decimals: in 0.00 the dot is at 1 of 4 characters, so 4
    // - 1 - 1 = 2, and 1234.5 becomes 1234.50. With a comma in the pattern it becomes 1,234.50.
    const int dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    if (format.contains(QLatin1Char(','))) {
        QLocale c(QLocale::C);
        c.setNumberOptions(QLocale::NumberOptions()); // the C locale leaves out separators unless told
        return c.toString(v, 'f', decimals);
    }
    return QString::number(v, 'f', decimals);
}

// A name without an extension gets .rmf: bill leads to report/bill.rmf, while a name that has one
// is kept.
QString templatePath(const QString &name)
{
    QString rel = QStringLiteral("report/") + name;
    if (QFileInfo(name).suffix().isEmpty())
        rel += QStringLiteral(".rmf");
    return AppPaths::programFile(rel);
}

// Sets variables a template can count on. The names are lower-case because resolve() looks them up
// that way, and the date is that of the engine's making, not of the printing.
ReportEngine::ReportEngine()
{
    m_resolver = dbhouseResolver();
    if (GlobalSettings)
        m_vars.insert(QStringLiteral("jxmc"), GlobalSettings->str_jxmc);
    m_vars.insert(QStringLiteral("date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

bool ReportEngine::loadTemplate(const QString &path)
{
    ReportTemplate t;
    // After a failed load the former template is still in m_template, but this flag keeps
    // prepare() from printing it.
    m_hasTemplate = t.load(path, &m_error);
    if (m_hasTemplate)
        setTemplate(t);
    return m_hasTemplate;
}

void ReportEngine::setTemplate(const ReportTemplate &t)
{
    m_template = t;
    m_hasTemplate = true;
    // a form newly given is its own size on its own paper until a page setup says otherwise
    m_ownPaper = PageSetup{t.paper, t.landscape, t.margins, 1};
    m_scale = 1;
}

// Reads the datasets, lays out the pages and fills m_prepared. It does all of this again on each
// call, so later changes to data or variables show only after another call. On failure m_error
// says why, and m_prepared holds no pages.
bool ReportEngine::prepare()
{
    if (!m_hasTemplate) { // the load failure's text stays
        if (m_error.isEmpty())
            m_error = QStringLiteral("没有载入报表模板。");
        return false;
    }
    m_error.clear();
    m_prepared = PreparedReport();
    QHash<QString, DataSet> data;
    for (const ReportBand &b : m_template.bands) {
        const QString name = b.dataset.toLower();
        // Bands often share a dataset; it is read once, under its lower-case name.
        if (name.isEmpty() || data.contains(name))
            continue;
        db::Query *q = m_resolver ? m_resolver(b.dataset) : nullptr;
        if (!q) {
            m_error = QStringLiteral("报表数据集不存在：") + b.dataset;
            return false;
        }
        DataSet ds;
        try {
            if (!q->isOpen())
                q->open();
            const int n = q->recordCount();
            for (int c = 0; c < q->fieldCount(); ++c)
                ds.fields << q->fieldName(c).toLower();
            ds.rows.reserve(n);
            for (int r = 0; r < n; ++r) {
                QVector<QVariant> row;
                for (int c = 0; c < ds.fields.size(); ++c)
                    row.append(q->valueAt(r, c));
                ds.rows.append(row);
            }
        } catch (const db::DbError &e) {
            m_error = QStringLiteral("报表数据集 %1 无法打开：%2").arg(b.dataset, e.message());
            return false;
        }
        data.insert(name, ds);
    }
    // a form fitted to a smaller paper is laid out at its smaller size
    ReportTemplate scaled = m_template;
    // Heights, objects and the gap shrink, but paper and margins belong to the sheet and stay.
    // Scaling a copy keeps m_template at full size, so a second relayout() does not shrink what
    // was shrunk before.
    if (m_scale != 1) {
        for (ReportBand &b : scaled.bands) {
            b.height *= m_scale;
            for (ReportObject &o : b.objects)
                scaleObject(o, m_scale);
        }
        scaled.columnGap *= m_scale;
    }
    Layout layout(scaled, data, m_vars);
    m_prepared.scale = m_scale;
    m_prepared.formMm = formSize(m_template);
    m_prepared.paper = m_template.paper;
    m_prepared.margins = m_template.margins;
    m_prepared.pageSize = m_template.pageSize();
    m_prepared.landscape = m_template.landscape;
    m_prepared.paperMm = m_template.paperSizeMm();
    m_prepared.pages = layout.run();
    // a form that is one page on its own paper keeps to one page on any other: all of it must fit
    double onePage = layout.onePageHeight;
    // The same form is laid out once more, unscaled and on its own paper, only to measure it;
    // these pages are thrown away. A result of 0 means it took several pages there, and formMm
    // then stays as it is.
    if (pageSetupOf(m_prepared) != m_ownPaper) {
        ReportTemplate own = m_template;
        applyPageSetup(own, m_ownPaper);
        Layout ownLayout(own, data, m_vars);
        ownLayout.run();
        onePage = ownLayout.onePageHeight;
    }
    if (onePage > 0)
        m_prepared.formMm.setHeight(qMax(m_prepared.formMm.height(), onePage));
    return true;
}

// Puts the new paper into m_template directly and not through setTemplate(), which would take it
// for the form's own paper and reset the scale.
bool ReportEngine::relayout(const PageSetup &s)
{
    applyPageSetup(m_template, s);
    m_scale = s.scale;
    return prepare();
}

bool ReportEngine::exportPdf(const QString &fileName)
{
    // Prepares afresh, then writes. The first step that fails ends the line, so m_error is that
    // step's text.
    return prepare() && writePdf(m_prepared, fileName, &m_error);
}

bool ReportEngine::printTo(QPrinter &printer)
{
    return prepare() && printPages(m_prepared, printer, &m_error);
}

bool ReportEngine::printToDefaultPrinter()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the first one the system lists is taken; only with none at all
    // does printing fail here.
    if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        info = QPrinterInfo::availablePrinters().first();
    if (info.isNull()) {
        m_error = QStringLiteral("没有找到可用的打印机，无法打印！请先安装打印机。");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return printTo(printer);
}

int textFlags(const ReportObject &o)
{
    return int(o.align) | (o.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QRectF textBox(const ReportObject &o, double dpmm, const QPointF &originMm, double formScale)
{
    // Only left and right are padded, and the padding shrinks with the form. At 10 dots per mm a
    // 30 mm box is 300 wide, less 8 on each side: 284.
    const double pad = kTextPadMm * formScale * dpmm;
    return QRectF((o.rect.x() + originMm.x()) * dpmm + pad, (o.rect.y() + originMm.y()) * dpmm,
                  o.rect.width() * dpmm - 2 * pad, o.rect.height() * dpmm);
}

static int pixelsOf(double pt, double dpmm)
{
    // 12 pt at 600 dpi is 12 / 72 * 600 = 100 pixels. At least 1, because a font cannot have a
    // pixel size of 0.
    return qMax(1, int(std::lround(pt / 72.0 * 25.4 * dpmm)));
}

// Finds font, flags and text for a box. When shrink is set it tries in turn: full size, a smaller
// single line unless the text may wrap, full size on several lines, smaller on several lines, and
// last a text cut short at the smallest size.
FittedText fitText(const ReportObject &o, double dpmm, const QString &defaultFamily, double formScale)
{
    FittedText out;
    out.font = QFont(o.fontFamily.isEmpty() ? defaultFamily : o.fontFamily);
    // a pixel size from the device's own resolution: nothing scales it a second time
    const int full = pixelsOf(o.fontSize, dpmm);
    out.font.setPixelSize(full);
    out.font.setBold(o.bold);
    out.text = o.text;
    out.flags = textFlags(o);
    if (!o.shrink || o.text.isEmpty())
        return out;
    // measured on the device's own pixels, so what fits here fits on the paper
    const QRectF box = textBox(o, dpmm, QPointF(), formScale);
    auto fits = [&](int px, int flags, const QString &text) {
        // Leaves the tried size in out.font. A return right after fits(full, ...) is therefore
        // correct as it is, while the other ways out must set the size again.
        out.font.setPixelSize(px);
        const QRectF need = QFontMetricsF(out.font).boundingRect(box, flags, text);
        return need.width() <= box.width() + 1e-6 && need.height() <= box.height() + 1e-6;
    };
    if (fits(full, out.flags, o.text))
        return out;
    // The limit shrinks with the form and never lies above the text's own size, so small print is
    // not enlarged. Then smallest equals full, and largest() has nothing to try.
    const int smallest = qMin(full, pixelsOf(qMin(o.fontSize, kReadablePt * formScale), dpmm));
    // the largest size from the readable one up that fits; 0 when none does
    auto largest = [&](int flags) {
        // Starts below full, which has already failed, and halves the range on the rule that a
        // smaller size fits where a larger one does. Rounding mid up is needed: with lo 79 and hi
        // 80, rounding down would try 79 for ever. From 50 to 99 with 80 as the answer it tries
        // 75, 87, 81, 78, 79, 80.
        int lo = smallest, hi = full - 1;
        if (lo > hi || !fits(lo, flags, o.text))
            return 0;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fits(mid, flags, o.text))
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    // a field not set to wrap keeps to one line while it can be read: an amount
    // in capitals never leaves its last character alone on a second line
    if (!o.wrap) {
        if (const int px = largest(out.flags)) {
            out.font.setPixelSize(px);
            return out;
        }
    }
    // more lines before a smaller size, and never smaller than can be read
    out.flags = int(o.align) | Qt::TextWordWrap;
    if (fits(full, out.flags, o.text))
        return out;
    if (const int px = largest(out.flags)) {
        out.font.setPixelSize(px);
        return out;
    }
    // still too long: as much as the box holds, and "…" to say the rest is missing
    const QString more = QStringLiteral("…");
    // The same halving over the number of characters kept; the whole text has failed already, so
    // the search ends one short of it. When not even one character fits beside the mark, only the
    // mark is printed.
    int keep = 0, top = int(o.text.size()) - 1;
    while (keep < top) {
        const int mid = (keep + top + 1) / 2;
        if (fits(smallest, out.flags, o.text.left(mid) + more))
            keep = mid;
        else
            top = mid - 1;
    }
    out.font.setPixelSize(smallest);
    out.text = o.text.left(keep) + more;
    return out;
}

SmallTexts smallTexts(const PreparedReport &r)
{
    // Pixel sizes depend on the resolution, so this must stay the same as in writePdf() for the
    // count to match the PDF.
    const double dpmm = 600 / 25.4; // as the PDF is written
    const int readable = pixelsOf(kReadablePt, dpmm);
    SmallTexts out;
    for (const ReportPage &page : r.pages)
        for (const ReportObject &o : page.items) {
            if (o.kind != ObjectKind::Text || o.text.isEmpty())
                continue;
            // Fitted with the same form scale as in painting. Laid out objects carry their own
            // font family, hence the empty default.
            const int px = fitText(o, dpmm, QString(), r.scale).font.pixelSize();
            if (px >= readable)
                continue;
            // The way back from pixelsOf(): 50 pixels at 600 dpi are 50 / 600 * 72 = 6 pt.
            const double pt = px / dpmm / 25.4 * 72;
            out.smallestPt = out.count ? qMin(out.smallestPt, pt) : pt;
            ++out.count;
        }
    return out;
}

void paintObject(QPainter &p, const ReportObject &o, double dpmm, const QString &defaultFamily, const QPointF &originMm,
                 double formScale)
{
    const QRectF r((o.rect.x() + originMm.x()) * dpmm, (o.rect.y() + originMm.y()) * dpmm, o.rect.width() * dpmm,
                   o.rect.height() * dpmm);
    QPen pen(o.color);
    // At least one device pixel, so a thin line does not vanish on a coarse screen: 0.1 mm at 96
    // dpi would be only 0.38.
    pen.setWidthF(qMax(1.0, o.lineWidth * dpmm));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (o.kind) {
    case ObjectKind::Line:
        // Runs along the rect's diagonal, so a height of 0 gives a level line and a width of 0 an
        // upright one.
        p.drawLine(r.topLeft(), r.bottomRight());
        return;
    case ObjectKind::Rect:
        p.drawRect(r);
        return;
    case ObjectKind::Text:
        break;
    }
    if (o.frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (o.frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (o.frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    // The frame is drawn before this test, so empty fields and blank fill rows keep their grid.
    if (o.text.isEmpty())
        return;
    const FittedText fit = fitText(o, dpmm, defaultFamily, formScale);
    p.setFont(fit.font);
    p.drawText(textBox(o, dpmm, originMm, formScale), fit.flags, fit.text);
}

void paintPage(QPainter &p, const ReportPage &page, double dpmm, double formScale)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ReportObject &o : page.items)
        paintObject(p, o, dpmm, QString(), QPointF(), formScale);
    p.restore();
}

// An index outside the report gives an empty white page and not a null image. Parts of a pixel are
// cut off: 210 mm at 96 dpi is 793.7, so 793 wide.
QImage renderPage(const PreparedReport &r, int index, double dpi)
{
    const double dpmm = dpi / 25.4;
    QImage img(QSize(int(r.paperMm.width() * dpmm), int(r.paperMm.height() * dpmm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    // Stores the resolution in the image, so programs that honour it can show the page at its real
    // size.
    img.setDotsPerMeterX(int(dpmm * 1000));
    img.setDotsPerMeterY(int(dpmm * 1000));
    if (index >= 0 && index < r.pages.size()) {
        QPainter p(&img);
        paintPage(p, r.pages[index], dpmm, r.scale);
    }
    return img;
}

static QPageLayout layoutOf(const PreparedReport &r)
{
    // No margins here: the objects' positions already count from the paper's edge and include
    // them.
    return QPageLayout(r.pageSize, r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

bool writePdf(const PreparedReport &r, const QString &fileName, QString *error)
{
    QPdfWriter w(fileName);
    w.setResolution(600);
    w.setCreator(QStringLiteral("devadurudu"));
    w.setPageLayout(layoutOf(r));
    QPainter p;
    if (!p.begin(&w)) {
        if (error)
            *error = QStringLiteral("无法写入PDF文件“%1”：%2")
                         .arg(QDir::toNativeSeparators(fileName), whyNotWritable(fileName));
        return false;
    }
    const double dpmm = w.resolution() / 25.4;
    // The writer starts on its first page, so a new one is asked for only between pages; doing it
    // after each would leave a blank page at the end.
    for (int i = 0; i < r.pages.size(); ++i) {
        if (i > 0)
            w.newPage();
        paintPage(p, r.pages[i], dpmm, r.scale);
    }
    return p.end();
}

// One page keeps the plain name, more get numbers from 1: bill.png with two pages becomes
// bill-1.png and bill-2.png. Names without the extension get it.
QStringList pngPageFiles(const PreparedReport &r, const QString &fileName)
{
    QString base = fileName;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    QStringList out;
    for (int i = 0; i < r.pages.size(); ++i)
        out << (r.pages.size() == 1 ? base + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(base).arg(i + 1));
    return out;
}

bool writePngPages(const PreparedReport &r, const QString &fileName, double dpi, QStringList *written, QString *error)
{
    const QStringList files = pngPageFiles(r, fileName);
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files[i];
        // Stops at the first file that cannot be written. The pages before it stay on disk, and
        // written names them, so the caller can tell which ones exist.
        if (!renderPage(r, i, dpi).save(file, "PNG")) {
            if (error)
                *error = QStringLiteral("无法写入图片文件：") + file;
            return false;
        }
        if (written)
            written->append(file);
    }
    return true;
}

// Why printing could not start, naming the file or the printer.
static QString printProblem(const QPrinter &printer)
{
    // A set file name means the output goes to a file, so the file is looked at before any
    // printer.
    const QString file = printer.outputFileName();
    if (!file.isEmpty())
        return QStringLiteral("无法打印到文件“%1”：%2").arg(QDir::toNativeSeparators(file), whyNotWritable(file));
    const QString name = printer.printerName();
    if (name.isEmpty())
        return QStringLiteral("无法开始打印：没有选择打印机。");
    // Tells a printer the system no longer knows from one it lists but that did not start.
    const QString cause = QPrinterInfo::printerInfo(name).isNull()
                            ? QStringLiteral("系统中没有这台打印机，它可能已被删除。")
                            : QStringLiteral("打印机没有就绪（可能没有连接、没有开机、已暂停或缺纸）。");
    return QStringLiteral("打印机“%1”无法开始打印：%2").arg(name, cause);
}

bool printPages(const PreparedReport &r, QPrinter &printer, QString *error)
{
    printer.setFullPage(true); // our margins count from the paper's edge
    printer.setPageLayout(layoutOf(r));
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = printProblem(printer);
        return false;
    }
    // The resolution is the printer's own, so fitText() measures on the dots that are really
    // printed and may choose a slightly different size than in the PDF.
    const double dpmm = printer.resolution() / 25.4;
    for (int i = 0; i < r.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(p, r.pages[i], dpmm, r.scale);
    }
    return p.end();
}

} // namespace report
