#pragma once
// Runs a report template over datasets into pages, and puts the pages on a
// device: PDF file, printer or image. Layout is in millimetres; painting turns
// millimetres into device units from the device's resolution, fonts by pixel size.

#include "core/report/ReportTemplate.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace db {
class Query;
}

namespace report {

// Gives the dataset a template names ("qkhdb_s"); nullptr when there is none.
using Resolver = std::function<db::Query *(const QString &name)>;
// The data module's datasets (dbhouse->component).
Resolver dbhouseResolver();

struct ReportPage {
    QVector<ReportObject> items; // rects absolute on the page (mm), texts resolved
};

struct PreparedReport {
    QString paper = QStringLiteral("A4"); // as in a template
    QPageSize pageSize;
    bool landscape = false;
    QSizeF paperMm;
    QMarginsF margins{10, 10, 10, 10};
    QVector<ReportPage> pages;
    double scale = 1; // of the form on this paper: below 1 when fitted to a smaller sheet
    // What the form needs as designed: its width, and the height of all of it
    // when it is one page on its own paper, else of its tallest part a page cannot split.
    QSizeF formMm;
};

// Paper, orientation and margins chosen in the preview's page setup, and the
// scale the form is printed at.
struct PageSetup {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    double scale = 1;
    bool operator==(const PageSetup &) const = default;
};
PageSetup pageSetupOf(const PreparedReport &r);
void applyPageSetup(ReportTemplate &t, const PageSetup &s);
// A report without its template (reopened from a file): the new paper, and the
// pages' objects moved by the change of the left and top margins and scaled
// to the new scale.
void applyPageSetup(PreparedReport &r, const PageSetup &s);

QSizeF formSize(const ReportTemplate &t);
QSizeF formSize(const PreparedReport &r); // from the laid-out objects, as designed
QSizeF printableSize(const PageSetup &s); // the paper inside its margins, mm
// The largest scale, at most 1, at which a form of formMm fits the paper
// inside its margins; a form larger by less than kFitTolerance mm fits.
// 0 when the margins leave no room on the paper.
constexpr double kFitTolerance = 0.05;
double fitScale(const QSizeF &formMm, const PageSetup &s);
// A form fitted smaller than this is too small to read: such a page setup is refused.
constexpr double kSmallestFit = 0.25;
// Sizes, positions, fonts and lines times factor; positions taken from one
// origin to another (the top-left corners of the printable areas).
void scaleObject(ReportObject &o, double factor, const QPointF &from = QPointF(), const QPointF &to = QPointF());

// The prepared pages in a file of our own, so a printed report can be reopened
// later exactly as it was: the template's text form, one [page] before the
// objects of each page, rects absolute on the page and texts resolved.
QString preparedToText(const PreparedReport &r);
bool preparedFromText(const QString &text, PreparedReport *r, QString *error);
bool savePrepared(const PreparedReport &r, const QString &fileName, QString *error);
bool loadPrepared(const QString &fileName, PreparedReport *r, QString *error);

// Every text object holding needle (case-insensitive), in page order.
struct TextHit {
    int page = -1;
    int item = -1;
};
QVector<TextHit> findText(const PreparedReport &r, const QString &needle);

class ReportEngine {
public:
    ReportEngine();

    bool loadTemplate(const QString &path); // false: errorText() names the file
    void setTemplate(const ReportTemplate &t);
    const ReportTemplate &reportTemplate() const { return m_template; }

    void setResolver(Resolver r) { m_resolver = std::move(r); }
    // [#name] in a template; "jxmc" (school name) and "date" are preset.
    void setVariable(const QString &name, const QString &value) { m_vars.insert(name.toLower(), value); }

    // Reads the datasets (opening those that are closed) and lays out the pages.
    bool prepare();
    const PreparedReport &prepared() const { return m_prepared; }
    QString errorText() const { return m_error; }

    // The template's paper, orientation and margins changed, the pages laid out anew.
    bool relayout(const PageSetup &s);

    // Template + prepare + output in one go; false with errorText() on any failure.
    bool exportPdf(const QString &fileName);
    bool printTo(QPrinter &printer);
    bool printToDefaultPrinter();

private:
    ReportTemplate m_template;
    Resolver m_resolver;
    QHash<QString, QString> m_vars;
    PreparedReport m_prepared;
    PageSetup m_ownPaper; // the template's own, before any page setup
    double m_scale = 1;
    QString m_error;
    bool m_hasTemplate = false;
};

// The smallest size a shrinking text is printed at, in points (times the
// form's scale when it was fitted to a smaller paper).
constexpr double kReadablePt = 6.0;

// How a text object is put on a device of dpmm dots per millimetre. A text
// that shrinks and does not fit its box is printed smaller on its one line
// (more lines first when it is set to wrap), down to the readable size; then
// in more lines; what still does not fit ends in "…".
struct FittedText {
    QFont font;
    QString text;
    int flags = 0; // for drawText
};
FittedText fitText(const ReportObject &o, double dotsPerMm, const QString &defaultFamily, double formScale = 1);
// The texts that print under the readable size on paper, and the smallest of them in points.
struct SmallTexts {
    int count = 0;
    double smallestPt = 0;
};
SmallTexts smallTexts(const PreparedReport &r);
int textFlags(const ReportObject &o); // as the object is set, before any fitting
// The box inside its frame the text must keep to; its padding shrinks with the form.
QRectF textBox(const ReportObject &o, double dotsPerMm, const QPointF &originMm = QPointF(), double formScale = 1);

// Device output of prepared pages.
void paintObject(QPainter &p, const ReportObject &o, double dotsPerMm, const QString &defaultFamily,
                 const QPointF &originMm = QPointF(), double formScale = 1);
void paintPage(QPainter &p, const ReportPage &page, double dotsPerMm, double formScale = 1);
QImage renderPage(const PreparedReport &r, int index, double dpi);
bool writePdf(const PreparedReport &r, const QString &fileName, QString *error);
// One PNG per page: the name itself for a single page, else name-1.png, name-2.png, ...
QStringList pngPageFiles(const PreparedReport &r, const QString &fileName);
bool writePngPages(const PreparedReport &r, const QString &fileName, double dpi, QStringList *written,
                   QString *error);
bool printPages(const PreparedReport &r, QPrinter &printer, QString *error);

// Formats one field value with an object's format ("0.00", "#,##0", "yyyy-MM-dd").
QString formatValue(const QString &value, const QString &format);

// The file of a template beside the program: report/<name>, ".rmf" added when missing.
QString templatePath(const QString &name);

// The windows' entry points. With error == nullptr a failure is shown in a
// message box on parent; otherwise the text goes to *error and nothing is shown.
bool previewReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent,
                   QString *error = nullptr, Resolver resolver = {});
bool printReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent,
                 QString *error = nullptr, Resolver resolver = {});
// The preview of an engine's prepared pages; its page setup lays the report out anew.
void showPreview(ReportEngine &e, QWidget *parent);
bool designReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent,
                  QString *error = nullptr, Resolver resolver = {});

} // namespace report
