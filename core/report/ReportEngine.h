#pragma once
// Runs a report template over datasets into pages, and puts the pages on a
// device: PDF file, printer or image. Layout is in millimetres; painting turns
// millimetres into device units from the device's resolution, fonts by pixel size.

#include "core/report/ReportTemplate.h"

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
    QPageSize pageSize;
    bool landscape = false;
    QSizeF paperMm;
    QVector<ReportPage> pages;
};

class ReportEngine {
public:
    ReportEngine();

    bool loadTemplate(const QString &path); // false: errorText() names the file
    void setTemplate(const ReportTemplate &t)
    {
        m_template = t;
        m_hasTemplate = true;
    }
    const ReportTemplate &reportTemplate() const { return m_template; }

    void setResolver(Resolver r) { m_resolver = std::move(r); }
    // [#name] in a template; "jxmc" (school name) and "date" are preset.
    void setVariable(const QString &name, const QString &value) { m_vars.insert(name.toLower(), value); }

    // Reads the datasets (opening those that are closed) and lays out the pages.
    bool prepare();
    const PreparedReport &prepared() const { return m_prepared; }
    QString errorText() const { return m_error; }

    // Template + prepare + output in one go; false with errorText() on any failure.
    bool exportPdf(const QString &fileName);
    bool printTo(QPrinter &printer);
    bool printToDefaultPrinter();

private:
    ReportTemplate m_template;
    Resolver m_resolver;
    QHash<QString, QString> m_vars;
    PreparedReport m_prepared;
    QString m_error;
    bool m_hasTemplate = false;
};

// Device output of prepared pages.
void paintObject(QPainter &p, const ReportObject &o, double dotsPerMm, const QString &defaultFamily,
                 const QPointF &originMm = QPointF());
void paintPage(QPainter &p, const ReportPage &page, double dotsPerMm);
QImage renderPage(const PreparedReport &r, int index, double dpi);
bool writePdf(const PreparedReport &r, const QString &fileName, QString *error);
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
bool designReport(const QString &templateFile, const QHash<QString, QString> &vars, QWidget *parent,
                  QString *error = nullptr, Resolver resolver = {});

} // namespace report
