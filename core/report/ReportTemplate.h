#pragma once
// A report template: paper, bands and the objects on them, all in millimetres.
// Stored as our own UTF-8 INI-like text (.rmf); docs/report-format.md has the format.

#include <QColor>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVector>
#include <functional>

namespace report {

enum class BandKind { Title, PageHeader, Master, Detail, GroupHeader, GroupFooter, Summary, PageFooter };
enum class ObjectKind { Text, Line, Rect };

// Frame sides of a text object.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;            // mm, relative to the band's top-left; a line runs from topLeft to bottomRight
    QString text;           // static text with [field], [dataset.field] and [#variable] references
    QString format;         // applied to every reference: "0.00", "#,##0.00", "yyyy-MM-dd"
    QString fontFamily;     // empty: the report's font
    double fontSize = 10.5; // points
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;      // a text wider than its box goes on in more lines
    bool shrink = false;    // a text that does not fit its box is printed smaller until it does
    int frame = 0;          // FrameSide bits
    double lineWidth = 0.2; // mm
    QColor color = Qt::black;
};

struct ReportBand {
    BandKind kind = BandKind::Master;
    QString name;
    double height = 10;     // mm
    QString dataset;        // report dataset name, e.g. "qdddb_s"
    QString link;           // detail: the field that must equal the master row's field of that name
    QString group;          // group header/footer: the field whose change starts a new group
    int fillRows = 0;       // data band: blank rows printed up to this many (a ruled form keeps its lines)
    bool newPage = false;   // data band: each row after the first starts a new page
    bool repeat = false;    // group header: printed again atop a column or page its group continues into
    QVector<ReportObject> objects;
};

struct ReportTemplate {
    QString title;
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter or "WIDTHxHEIGHT" in mm
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};    // mm
    int columns = 1;                      // data bands flow through this many columns
    double columnGap = 5;
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    QVector<ReportBand> bands;

    QPageSize pageSize() const;  // unrotated
    QSizeF paperSizeMm() const;  // rotated by the orientation

    QString toText() const;
    // Parses text; on failure returns false and sets *error (line number and reason).
    bool fromText(const QString &text, QString *error);

    bool load(const QString &path, QString *error);
    bool save(const QString &path, QString *error) const;
};

QString bandKindName(BandKind k);          // "title", "pageheader", ...
QString bandKindCaption(BandKind k);       // "标题", "页眉", ...
bool bandKindFromName(const QString &name, BandKind *k);

// "报表模板文件不存在或无法读取：" + path
QString missingTemplateMessage(const QString &path);

// A paper name ("A4", "Letter", "WIDTHxHEIGHT" in mm) as an upright page size; A4 when unknown.
QPageSize pageSizeOf(const QString &paper);
QStringList paperNames(); // the named sizes

// The shipped templates are built into the program: ":/report/<file name>" of
// a template path, or empty when the program carries no copy of that file.
QString builtinTemplate(const QString &path);
// Writes the built-in copy over the file at path (creating its folder).
bool restoreBuiltinTemplate(const QString &path, QString *error);

// The section text that templates and prepared reports share.
QString numberText(double v); // shortest text that reads back as the same number
bool parseNumbers(const QString &v, int count, QVector<double> *out);
void writeObject(QStringList &out, const ReportObject &o);
bool isObjectSection(const QString &name, ObjectKind *kind); // "text", "line", "rect"
ReportObject newObject(ObjectKind kind);
bool readObjectKey(ReportObject &o, const QString &key, const QString &value, QString *why);
// Calls onSection for "[name]" lines (lower-case name) and onKey for key=value
// lines; a callback's false stops with "<what>第N行有误：" and its reason.
bool readSections(const QString &text, const std::function<bool(const QString &, QString *)> &onSection,
                  const std::function<bool(const QString &, const QString &, QString *)> &onKey, const QString &what,
                  QString *error);
bool readTextFile(const QString &path, QString *text); // UTF-8
bool writeTextFile(const QString &path, const QString &text, const QString &failText, QString *error);

} // namespace report
