// Prepared pages: page setup, our own file of them, and finding a text on them.
#include "core/report/ReportEngine.h"

#include <QDir>
#include <QStringList>
#include <cmath>

namespace report {

// The counterpart of applyPageSetup: applying the result to the same report gives a factor of 1
// and no shift.
PageSetup pageSetupOf(const PreparedReport &r)
{
    return PageSetup{r.paper, r.landscape, r.margins, r.scale};
}

// The scale is not taken over and no object moves; only the paper, its orientation and the margins
// change.
void applyPageSetup(ReportTemplate &t, const PageSetup &s)
{
    t.paper = s.paper;
    t.landscape = s.landscape;
    t.margins = s.margins;
}

// The distance from the old margin corner is scaled and laid off from the new one. With factor
// 0.5, from (10, 10) and to (20, 10), an object at (30, 50) lands at (20 + 10, 10 + 20) = (30,
// 30). The size may be negative, as for a line running up or left, and keeps its sign.
void scaleObject(ReportObject &o, double factor, const QPointF &from, const QPointF &to)
{
    o.rect = QRectF(to + (o.rect.topLeft() - from) * factor, o.rect.size() * factor);
    o.fontSize *= factor;
    o.lineWidth *= factor;
}

void applyPageSetup(PreparedReport &r, const PageSetup &s)
{
    // The factor is relative to the scale the objects already have: going from 0.8 to 0.6
    // multiplies by 0.75, so repeated changes do not pile up. It and both corners must be taken
    // before r gets the new values below. r.scale must not be 0.
    const double factor = s.scale / r.scale;
    const QPointF from(r.margins.left(), r.margins.top()), to(s.margins.left(), s.margins.top());
    for (ReportPage &p : r.pages)
        for (ReportObject &o : p.items)
            scaleObject(o, factor, from, to);
    r.paper = s.paper;
    r.landscape = s.landscape;
    r.margins = s.margins;
    r.scale = s.scale;
    r.pageSize = pageSizeOf(s.paper);
    const QSizeF mm = r.pageSize.size(QPageSize::Millimeter);
    // Only paperMm is turned for landscape; pageSize stays as the paper defines it.
    r.paperMm = s.landscape ? mm.transposed() : mm;
}

// Needed because right() is x plus width: a line at x 50 with width -30 would report 20, while the
// normalized rectangle reports 50.
static QRectF extentOf(const ReportObject &o)
{
    return o.rect.normalized(); // a line may run up or left
}

// The room a template needs on one page. The width is that of the widest band, with the data bands
// repeated once per column; the height is that of the page header and footer plus the tallest
// other band, since at least that one has to fit between them.
QSizeF formSize(const ReportTemplate &t)
{
    double fullWidth = 0, dataWidth = 0, tallest = 0, frame = 0;
    for (const ReportBand &b : t.bands) {
        // Starting from the band's height makes an empty band count too, while an object hanging
        // out below the band enlarges it.
        double right = 0, bottom = b.height;
        for (const ReportObject &o : b.objects) {
            right = qMax(right, extentOf(o).right());
            bottom = qMax(bottom, extentOf(o).bottom());
        }
        const bool data = b.kind == BandKind::Master || b.kind == BandKind::Detail
                       || b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
        if (data)
            dataWidth = qMax(dataWidth, right);
        else
            fullWidth = qMax(fullWidth, right);
        // the page header and footer are on every page, beside the band that goes there
        if (b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter)
            frame += bottom;
        else
            tallest = qMax(tallest, bottom);
    }
    // Only the data bands run in columns: 3 columns of 60 mm with a gap of 5 need 3 * 60 + 2 * 5 =
    // 190 mm.
    if (t.columns > 1)
        dataWidth = t.columns * dataWidth + (t.columns - 1) * t.columnGap;
    return QSizeF(qMax(fullWidth, dataWidth), frame + tallest);
}

// Measures what was laid out and gives it back at scale 1, so fitScale can compare it with the
// paper. An object ending at 110 mm with a left margin of 10 and a scale of 0.5 gives (110 - 10) /
// 0.5 = 200 mm. A report without objects gives 0 by 0.
QSizeF formSize(const PreparedReport &r)
{
    double right = 0, bottom = 0;
    for (const ReportPage &p : r.pages)
        for (const ReportObject &o : p.items) {
            right = qMax(right, extentOf(o).right() - r.margins.left());
            bottom = qMax(bottom, extentOf(o).bottom() - r.margins.top());
        }
    return QSizeF(right, bottom) / r.scale;
}

// Margins wider than the paper make a side zero or negative; fitScale looks out for that.
QSizeF printableSize(const PageSetup &s)
{
    QSizeF paper = pageSizeOf(s.paper).size(QPageSize::Millimeter);
    if (s.landscape)
        paper.transpose();
    return QSizeF(paper.width() - s.margins.left() - s.margins.right(),
                  paper.height() - s.margins.top() - s.margins.bottom());
}

// Returns 0 when the margins leave no room, otherwise a scale of at most 1: a small form is never
// enlarged. A form 300 mm wide in 190 mm gives 0.6333, rounded down to 0.633. If both sides are
// too large, the smaller scale wins.
double fitScale(const QSizeF &formMm, const PageSetup &s)
{
    const QSizeF room = printableSize(s);
    if (room.width() <= 0 || room.height() <= 0)
        return 0;
    double scale = 1;
    // Within kFitTolerance a form counts as fitting, so a tiny excess does not shrink it.
    if (formMm.width() > room.width() + kFitTolerance)
        scale = qMin(scale, room.width() / formMm.width());
    if (formMm.height() > room.height() + kFitTolerance)
        scale = qMin(scale, room.height() / formMm.height());
    // rounded down, so the fitted form is never a hair too large
    return scale < 1 ? std::floor(scale * 1000) / 1000 : 1.0;
}

namespace {

const QString kNotPrepared = QStringLiteral("这个文件不是保存的报表文件（*.rmp），无法打开。");

// Our file opens with its [prepared] section; anything else (a template, a
// picture, an empty file) is some other file.
bool isPreparedText(const QString &text)
{
    // The first line that is neither blank nor a comment decides. Comments have to be skipped
    // because preparedToText itself starts with one.
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        return line.compare(QLatin1String("[prepared]"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace

QString preparedToText(const PreparedReport &r)
{
    QStringList out;
    out << QStringLiteral("; devadurudu prepared report (UTF-8); sizes in mm, font sizes in points");
    out << QStringLiteral("[prepared]");
    out << QStringLiteral("paper=") + r.paper;
    out << QStringLiteral("orientation=") + (r.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    // Left, top, right, bottom: preparedFromText hands the four numbers to QMarginsF in this same
    // order.
    out << QStringLiteral("margins=%1,%2,%3,%4")
               .arg(numberText(r.margins.left()), numberText(r.margins.top()), numberText(r.margins.right()),
                    numberText(r.margins.bottom()));
    if (r.scale != 1)
        out << QStringLiteral("scale=") + numberText(r.scale);
    // Objects carry no page number; they belong to the [page] they stand under, so the order of
    // the sections matters.
    for (const ReportPage &p : r.pages) {
        out << QString() << QStringLiteral("[page]");
        for (const ReportObject &o : p.items)
            writeObject(out, o);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Everything is read into a local report and copied to *result only at the end, so a failed read
// leaves the caller's report as it was.
bool preparedFromText(const QString &text, PreparedReport *result, QString *error)
{
    PreparedReport r;
    PageSetup setup;
    enum { None, Head, Page, Object } section = None;
    if (!isPreparedText(text)) {
        if (error)
            *error = kNotPrepared;
        return false;
    }
    auto onSection = [&](const QString &name, QString *why) {
        if (name == QLatin1String("prepared")) {
            section = Head;
        } else if (name == QLatin1String("page")) {
            section = Page;
            r.pages.append(ReportPage());
        } else if (ObjectKind kind; isObjectSection(name, &kind)) {
            if (r.pages.isEmpty()) {
                *why = QStringLiteral("对象之前没有页 [page]");
                return false;
            }
            // An object joins the last page, and the keys that follow go to the object added last.
            r.pages.last().items.append(newObject(kind));
            section = Object;
        } else {
            return false;
        }
        return true;
    };
    auto onKey = [&](const QString &key, const QString &value, QString *why) {
        if (section == Object)
            return readObjectKey(r.pages.last().items.last(), key, value, why);
        // A [page] section takes no keys of its own, so a key straight after it is refused as
        // well.
        if (section != Head) {
            *why = QStringLiteral("键值不在任何节中");
            return false;
        }
        // The head values are collected in setup and applied once after reading, so their order in
        // the file does not matter. An unknown key is passed over.
        if (key == QLatin1String("paper")) {
            setup.paper = value;
        } else if (key == QLatin1String("orientation")) {
            setup.landscape = value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        } else if (key == QLatin1String("margins")) {
            QVector<double> n;
            if (!parseNumbers(value, 4, &n)) {
                *why = QStringLiteral("margins 应为四个数");
                return false;
            }
            setup.margins = QMarginsF(n[0], n[1], n[2], n[3]);
        } else if (key == QLatin1String("scale")) {
            bool ok = false;
            setup.scale = value.toDouble(&ok);
            // Zero has to be refused, because applyPageSetup and formSize divide by the scale.
            if (!ok || setup.scale <= 0) {
                *why = QStringLiteral("scale 应为正数");
                return false;
            }
        }
        return true;
    };
    if (!readSections(text, onSection, onKey, QStringLiteral("报表文件"), error))
        return false;
    // With margins and scale already equal to setup, applyPageSetup works out a factor of 1 and no
    // shift, and just fills in the paper fields.
    r.margins = setup.margins; // the objects stay where they were laid out
    r.scale = setup.scale;
    applyPageSetup(r, setup);
    // The form size is not stored in the file, so it is measured again from the objects.
    r.formMm = formSize(r);
    *result = r;
    return true;
}

bool savePrepared(const PreparedReport &r, const QString &fileName, QString *error)
{
    return writeTextFile(fileName, preparedToText(r), QStringLiteral("报表文件无法保存："), error);
}

bool loadPrepared(const QString &fileName, PreparedReport *r, QString *error)
{
    QString text;
    if (!readTextFile(fileName, &text)) {
        if (error)
            *error = QStringLiteral("报表文件不存在或无法读取：") + fileName;
        return false;
    }
    if (!preparedFromText(text, r, error)) {
        if (error)
            *error += QStringLiteral("\n") + QDir::toNativeSeparators(fileName);
        return false;
    }
    return true;
}

// Hits come in page order, then in item order, as pairs of indexes into r; they no longer fit once
// pages or items change. An object gives one hit however often it holds the text, and a phrase
// split over two objects is not found.
QVector<TextHit> findText(const PreparedReport &r, const QString &needle)
{
    QVector<TextHit> hits;
    if (needle.isEmpty())
        return hits;
    for (int p = 0; p < r.pages.size(); ++p)
        for (int i = 0; i < r.pages[p].items.size(); ++i) {
            const ReportObject &o = r.pages[p].items[i];
            if (o.kind == ObjectKind::Text && o.text.contains(needle, Qt::CaseInsensitive))
                hits.append({p, i});
        }
    return hits;
}

} // namespace report
