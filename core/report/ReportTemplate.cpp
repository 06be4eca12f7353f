/*
 * Turns report templates into a line-based text of [section] headers and key=value lines and back,
 * and reads, saves and restores their files. toText() and writeObject() write; fromText() gives
 * the text to readSections(), which splits and unescapes the lines and passes them to callbacks
 * that fill a local template. The two directions share the name tables and must stay in step: a
 * key added to a writer needs a branch in the matching reader. Many values are left out while they
 * are empty or off, and the reader then keeps what a fresh object holds. Templates built into the
 * program are found by file name among the resources and can be copied back to disk.
 */
#include "core/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <functional>

// the templates built into the program live in the core library's resources
static void initResources()
{
    // The macro does not work inside a namespace, which is why this function stands outside
    // report.
    Q_INIT_RESOURCE(resources);
}

namespace report {

namespace {

// Ties a band kind to the word stored in template files and to the caption for people. Changing a
// name makes saved templates with the old word fail to load; a caption can change freely.
struct KindName {
    BandKind kind;
    const char *name;
    const char *caption;
};
const KindName kKinds[] = {
    {BandKind::Title, "title", "标题"},
    {BandKind::PageHeader, "pageheader", "页眉"},
    {BandKind::Master, "master", "主数据"},
    {BandKind::Detail, "detail", "明细数据"},
    {BandKind::GroupHeader, "groupheader", "分组头"},
    {BandKind::GroupFooter, "groupfooter", "分组尾"},
    {BandKind::Summary, "summary", "汇总"},
    {BandKind::PageFooter, "pagefooter", "页脚"},
};

struct PaperName {
    const char *name;
    QPageSize::PageSizeId id;
};
// paperNames() offers the sheets in this order, and pageSizeOf() looks them up by the same names.
const PaperName kPapers[] = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
    {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter},
};

// A blank the reader would trim: \s for the ASCII one, \uXXXX for the others
// (the ideographic space and the no-break space of Chinese forms).
QString blankEscape(QChar c)
{
    if (c == QLatin1Char(' '))
        return QStringLiteral("\\s");
    return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

QString escapeValue(const QString &v)
{
    QString out = v;
    // Backslashes are doubled first; done later, this would also double the ones that the next two
    // lines put in.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    // the reader trims a value: a blank at either end is written as an escape so it stays
    if (!out.isEmpty() && out.front().isSpace())
        out.replace(0, 1, blankEscape(out.front()));
    // Looks at the text as already changed: a value of one space is now \s and ends in a letter,
    // so it is not escaped twice.
    if (!out.isEmpty() && out.back().isSpace()) {
        const QChar last = out.back();
        out.chop(1);
        out += blankEscape(last);
    }
    return out;
}

// Reverses escapeValue() in one pass from left to right. A pair of backslashes is used up
// together, so an n after it stays a letter and does not become a line break. A single backslash
// at the very end is kept.
QString unescapeValue(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[++i];
            const QString code = v.mid(i + 1, 4);
            // The limit of 128 comes first because isxdigit() is undefined for values that do not
            // fit an unsigned char.
            auto hex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
            // Here i stands on the u, so the digits start at i + 1. With fewer than four
            // hexadecimal digits this is no code, and the u is taken as a plain letter below.
            if (n == QLatin1Char('u') && code.size() == 4 && std::all_of(code.begin(), code.end(), hex)) {
                out += QChar(code.toUShort(nullptr, 16));
                i += 4;
                continue;
            }
            // A character with no meaning of its own stands for itself, which is also how a
            // doubled backslash becomes one.
            out += n == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                 : n == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                 : n == QLatin1Char('s') ? QChar(QLatin1Char(' '))
                                         : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

} // namespace

// the shortest text that reads back as the very same number
QString numberText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Accepts exactly count numbers with blanks allowed around them: "10, 12.5,10,15" passes for 4,
// while "10,,10,15" fails on the empty part. After a failure *out may hold the numbers read so
// far, so callers use it on success alone.
bool parseNumbers(const QString &v, int count, QVector<double> *out)
{
    const QStringList parts = v.split(QLatin1Char(','));
    if (parts.size() != count)
        return false;
    out->clear();
    for (const QString &p : parts) {
        bool ok = false;
        double d = p.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        out->append(d);
    }
    return true;
}

namespace {

QString num(double v)
{
    return numberText(v);
}

// Words other than these three count as false, without an error.
bool parseBool(const QString &v)
{
    const QString s = v.trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("yes") || s == QLatin1String("true");
}

// Vertical centring is not written, because parseAlign() starts from it: centred both ways gives
// "center", centred at the top gives "center,top".
QString alignText(Qt::Alignment a)
{
    QString h = (a & Qt::AlignHCenter) ? QStringLiteral("center")
              : (a & Qt::AlignRight)   ? QStringLiteral("right")
                                       : QStringLiteral("left");
    if (a & Qt::AlignTop)
        return h + QStringLiteral(",top");
    if (a & Qt::AlignBottom)
        return h + QStringLiteral(",bottom");
    return h;
}

// "center" refers to the horizontal direction. Unknown words are skipped, and of two words for the
// same direction the later one wins.
Qt::Alignment parseAlign(const QString &v)
{
    Qt::Alignment h = Qt::AlignLeft, vert = Qt::AlignVCenter;
    for (const QString &p : v.split(QLatin1Char(','))) {
        const QString s = p.trimmed().toLower();
        if (s == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (s == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (s == QLatin1String("top"))
            vert = Qt::AlignTop;
        else if (s == QLatin1String("bottom"))
            vert = Qt::AlignBottom;
    }
    return h | vert;
}

// The position in this list is the bit number in the frame mask, for writing and reading alike:
// "left,bottom" is 1 + 8 = 9. Reordering it would change the meaning of saved frames.
const char *const kSides[] = {"left", "top", "right", "bottom"};

QString frameText(int f)
{
    if (f == FrameAll)
        return QStringLiteral("all");
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        if (f & (1 << i))
            parts << QLatin1String(kSides[i]);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(','));
}

// "none" matches no side and leaves 0, and so does a word that is not known.
int parseFrame(const QString &v)
{
    int f = 0;
    for (const QString &p : v.split(QLatin1Char(','))) {
        const QString s = p.trimmed().toLower();
        if (s == QLatin1String("all"))
            f = FrameAll;
        for (int i = 0; i < 4; ++i)
            if (s == QLatin1String(kSides[i]))
                f |= 1 << i;
    }
    return f;
}

const char *objectSection(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Line: return "line";
    case ObjectKind::Rect: return "rect";
    default: return "text";
    }
}

} // namespace

// Appends one object section after an empty line. Flags that are off and empty strings are left
// out, so newObject() has to supply the values that loading is meant to give them.
void writeObject(QStringList &out, const ReportObject &o)
{
    out << QString() << QStringLiteral("[%1]").arg(QLatin1String(objectSection(o.kind)));
    if (!o.name.isEmpty())
        out << QStringLiteral("name=") + escapeValue(o.name);
    out << QStringLiteral("rect=%1,%2,%3,%4").arg(num(o.rect.x()), num(o.rect.y()), num(o.rect.width()), num(o.rect.height()));
    if (o.kind == ObjectKind::Text) {
        out << QStringLiteral("text=") + escapeValue(o.text);
        if (!o.format.isEmpty())
            out << QStringLiteral("format=") + escapeValue(o.format);
        if (!o.fontFamily.isEmpty())
            out << QStringLiteral("font=") + o.fontFamily;
        out << QStringLiteral("size=") + num(o.fontSize);
        if (o.bold)
            out << QStringLiteral("bold=1");
        out << QStringLiteral("align=") + alignText(o.align);
        if (o.wrap)
            out << QStringLiteral("wrap=1");
        if (o.shrink)
            out << QStringLiteral("shrink=1");
        if (o.frame)
            out << QStringLiteral("frame=") + frameText(o.frame);
    }
    // Also written for a text that has a frame, so that the width of its border is kept.
    if (o.kind != ObjectKind::Text || o.frame)
        out << QStringLiteral("linewidth=") + num(o.lineWidth);
    if (o.color != QColor(Qt::black))
        out << QStringLiteral("color=") + o.color.name();
}

// *kind is set on success alone; fromText() relies on the false result to report an unknown
// section.
bool isObjectSection(const QString &name, ObjectKind *kind)
{
    if (name == QLatin1String("text"))
        *kind = ObjectKind::Text;
    else if (name == QLatin1String("line"))
        *kind = ObjectKind::Line;
    else if (name == QLatin1String("rect"))
        *kind = ObjectKind::Rect;
    else
        return false;
    return true;
}

// The starting point for a section being read. Lines and rectangles begin at a width of 0.3, which
// a linewidth key then replaces.
ReportObject newObject(ObjectKind kind)
{
    ReportObject o;
    o.kind = kind;
    if (kind != ObjectKind::Text)
        o.lineWidth = 0.3;
    return o;
}

// One key of an object section; false with *why when the value is malformed.
bool readObjectKey(ReportObject &o, const QString &key, const QString &value, QString *why)
{
    QVector<double> n;
    if (key == QLatin1String("name"))
        o.name = value;
    else if (key == QLatin1String("rect")) {
        // On success n holds exactly four values, so the indices below are in range.
        if (!parseNumbers(value, 4, &n)) {
            *why = QStringLiteral("rect 应为四个数");
            return false;
        }
        o.rect = QRectF(n[0], n[1], n[2], n[3]);
    } else if (key == QLatin1String("text"))
        o.text = value;
    else if (key == QLatin1String("format"))
        o.format = value;
    else if (key == QLatin1String("font"))
        o.fontFamily = value;
    else if (key == QLatin1String("size"))
        o.fontSize = value.toDouble();
    else if (key == QLatin1String("bold"))
        o.bold = parseBool(value);
    else if (key == QLatin1String("align"))
        o.align = parseAlign(value);
    else if (key == QLatin1String("wrap"))
        o.wrap = parseBool(value);
    else if (key == QLatin1String("shrink"))
        o.shrink = parseBool(value);
    else if (key == QLatin1String("frame"))
        o.frame = parseFrame(value);
    else if (key == QLatin1String("linewidth"))
        o.lineWidth = value.toDouble();
    else if (key == QLatin1String("color"))
        o.color = QColor(value);
    // An unknown key ends up here as well and is passed over, so a template with extra keys still
    // loads.
    return true;
}

QString bandKindName(BandKind k)
{
    for (const KindName &n : kKinds)
        if (n.kind == k)
            return QLatin1String(n.name);
    return QString();
}

QString bandKindCaption(BandKind k)
{
    for (const KindName &n : kKinds)
        if (n.kind == k)
            return QString::fromUtf8(n.caption);
    return QString();
}

// Ignores case and leaves *k unchanged when no name matches.
bool bandKindFromName(const QString &name, BandKind *k)
{
    for (const KindName &n : kKinds)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *k = n.kind;
            return true;
        }
    return false;
}

QString missingTemplateMessage(const QString &path)
{
    return QStringLiteral("报表模板文件不存在或无法读取：") + path;
}

// Tries the named sheets, then a size in millimetres written as two numbers with an x between
// them, and falls back to A4. "297x210" becomes a sheet 210 wide and 297 high.
QPageSize pageSizeOf(const QString &paper)
{
    for (const PaperName &p : kPapers)
        if (paper.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return QPageSize(p.id);
    // The text is lowered first, so a capital X separates the numbers too. A part that is not a
    // number turns into 0 and fails the test below.
    const QStringList wh = paper.toLower().split(QLatin1Char('x'));
    if (wh.size() == 2) {
        double w = wh[0].trimmed().toDouble(), h = wh[1].trimmed().toDouble();
        // kept upright like the named sizes; the orientation turns it
        if (w > 0 && h > 0)
            return QPageSize(QSizeF(qMin(w, h), qMax(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    return QPageSize(QPageSize::A4);
}

QStringList paperNames()
{
    QStringList out;
    for (const PaperName &p : kPapers)
        out << QLatin1String(p.name);
    return out;
}

QPageSize ReportTemplate::pageSize() const
{
    return pageSizeOf(paper);
}

QSizeF ReportTemplate::paperSizeMm() const
{
    QSizeF s = pageSize().size(QPageSize::Millimeter);
    // pageSize() is upright, so landscape swaps the sides here: A4 becomes 297 x 210.
    return landscape ? s.transposed() : s;
}

// Writes the report section first and then the bands, with the objects of a band right after it.
// This order carries meaning: on reading, an object belongs to the last band before it.
QString ReportTemplate::toText() const
{
    QStringList out;
    out << QStringLiteral("; devadurudu report template (UTF-8); sizes in mm, font sizes in points");
    out << QStringLiteral("[report]");
    if (!title.isEmpty())
        out << QStringLiteral("title=") + escapeValue(title);
    out << QStringLiteral("paper=") + paper;
    out << QStringLiteral("orientation=") + (landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    out << QStringLiteral("margins=%1,%2,%3,%4")
               .arg(num(margins.left()), num(margins.top()), num(margins.right()), num(margins.bottom()));
    // A report with one column leaves out the gap as well, which therefore is not stored for it.
    if (columns > 1) {
        out << QStringLiteral("columns=") + QString::number(columns);
        out << QStringLiteral("columngap=") + num(columnGap);
    }
    out << QStringLiteral("font=") + fontFamily;
    for (const ReportBand &b : bands) {
        out << QString() << QStringLiteral("[band]");
        out << QStringLiteral("kind=") + bandKindName(b.kind);
        if (!b.name.isEmpty())
            out << QStringLiteral("name=") + escapeValue(b.name);
        out << QStringLiteral("height=") + num(b.height);
        if (!b.dataset.isEmpty())
            out << QStringLiteral("dataset=") + b.dataset;
        if (!b.link.isEmpty())
            out << QStringLiteral("link=") + b.link;
        if (!b.group.isEmpty())
            out << QStringLiteral("group=") + b.group;
        if (b.fillRows > 0)
            out << QStringLiteral("fillrows=") + QString::number(b.fillRows);
        if (b.newPage)
            out << QStringLiteral("newpage=1");
        if (b.repeat)
            out << QStringLiteral("repeat=1");
        for (const ReportObject &o : b.objects)
            writeObject(out, o);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Walks through the text and calls onSection for a header and onKey for a key=value line, with
// section names and keys in lower case. It stops at the first line that fails. Earlier lines have
// been delivered by then, so the callbacks should fill something the caller can throw away. error
// may be null.
bool readSections(const QString &text, const std::function<bool(const QString &, QString *)> &onSection,
                  const std::function<bool(const QString &, const QString &, QString *)> &onKey, const QString &what,
                  QString *error)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of files with Windows line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        QString why;
        bool ok;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            ok = onSection(line.mid(1, line.size() - 2).trimmed().toLower(), &why);
            // A callback may refuse a section without giving a reason, and the message is then
            // supplied here.
            if (!ok && why.isEmpty())
                why = QStringLiteral("未知的节 ") + line;
        } else if (const int eq = line.indexOf(QLatin1Char('=')); eq <= 0) {
            // Covers a line with no equals sign (-1) and one with nothing before it (0). The first
            // sign splits the line, so "text=a=b" has the value "a=b".
            ok = false;
            why = QStringLiteral("应为 键=值");
        } else {
            ok = onKey(line.left(eq).trimmed().toLower(), unescapeValue(line.mid(eq + 1).trimmed()), &why);
        }
        if (!ok) {
            // Lines are counted from 1 in the message, blank and comment lines included, to match
            // a text editor.
            if (error)
                *error = QStringLiteral("%1第%2行有误：%3").arg(what).arg(i + 1).arg(why);
            return false;
        }
    }
    return true;
}

// Reads into the local template t and copies it over this one at the end, so a faulty text leaves
// the object as it was.
bool ReportTemplate::fromText(const QString &text, QString *error)
{
    ReportTemplate t;
    // Both callbacks share this: onSection sets it and onKey uses it to decide what a key belongs
    // to. Once an object has begun, keys go to that object, so "height=5" after [text] no longer
    // reaches the band.
    enum { None, Report, Band, Object } section = None;
    auto onSection = [&](const QString &name, QString *why) {
        if (name == QLatin1String("report")) {
            section = Report;
        } else if (name == QLatin1String("band")) {
            section = Band;
            t.bands.append(ReportBand());
        } else if (ObjectKind kind; isObjectSection(name, &kind)) {
            // Without this test last() below would be called on an empty list.
            if (t.bands.isEmpty()) {
                *why = QStringLiteral("对象之前没有带区 [band]");
                return false;
            }
            t.bands.last().objects.append(newObject(kind));
            section = Object;
        } else {
            return false;
        }
        return true;
    };
    auto onKey = [&](const QString &key, const QString &value, QString *why) {
        auto fail = [why](const QString &text) {
            *why = text;
            return false;
        };
        QVector<double> n;
        // Margins must be four valid numbers or loading fails. A column count below 1 or not
        // readable as a number becomes 1, and an orientation other than "landscape" means
        // portrait.
        if (section == Report) {
            if (key == QLatin1String("title"))
                t.title = value;
            else if (key == QLatin1String("paper"))
                t.paper = value;
            else if (key == QLatin1String("orientation"))
                t.landscape = value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
            else if (key == QLatin1String("margins")) {
                if (!parseNumbers(value, 4, &n))
                    return fail(QStringLiteral("margins 应为四个数"));
                t.margins = QMarginsF(n[0], n[1], n[2], n[3]);
            } else if (key == QLatin1String("columns"))
                t.columns = qMax(1, value.toInt());
            else if (key == QLatin1String("columngap"))
                t.columnGap = value.toDouble();
            else if (key == QLatin1String("font"))
                t.fontFamily = value;
        } else if (section == Band) {
            // The section is Band only after onSection has appended one, so last() exists. The
            // same holds for the object further down.
            ReportBand &b = t.bands.last();
            if (key == QLatin1String("kind")) {
                // An unknown band kind stops the loading, unlike an unknown key, which is skipped.
                if (!bandKindFromName(value, &b.kind))
                    return fail(QStringLiteral("未知的带区类型 ") + value);
            } else if (key == QLatin1String("name"))
                b.name = value;
            else if (key == QLatin1String("height"))
                b.height = value.toDouble();
            else if (key == QLatin1String("dataset"))
                b.dataset = value;
            else if (key == QLatin1String("link"))
                b.link = value;
            else if (key == QLatin1String("group"))
                b.group = value;
            else if (key == QLatin1String("fillrows"))
                b.fillRows = value.toInt();
            else if (key == QLatin1String("newpage"))
                b.newPage = parseBool(value);
            else if (key == QLatin1String("repeat"))
                b.repeat = parseBool(value);
        } else if (section == Object) {
            return readObjectKey(t.bands.last().objects.last(), key, value, why);
        } else {
            // Reached by a key that stands before the first section header.
            return fail(QStringLiteral("键值不在任何节中"));
        }
        return true;
    };
    if (!readSections(text, onSection, onKey, QStringLiteral("报表模板"), error))
        return false;
    *this = t;
    return true;
}

// False for an empty path or a file that cannot be opened, with *text untouched. The bytes are
// taken as UTF-8.
bool readTextFile(const QString &path, QString *text)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

// A file that cannot be read and a text that cannot be parsed give different messages, and both
// contain the path. This template changes on success alone.
bool ReportTemplate::load(const QString &path, QString *error)
{
    QString text;
    if (!readTextFile(path, &text)) {
        if (error)
            *error = missingTemplateMessage(path);
        return false;
    }
    QString parseError;
    if (!fromText(text, &parseError)) {
        if (error)
            *error = parseError + QStringLiteral("（") + path + QStringLiteral("）");
        return false;
    }
    return true;
}

bool writeTextFile(const QString &path, const QString &text, const QString &failText, QString *error)
{
    // QSaveFile: a failed write never leaves a half-written file behind
    QSaveFile f(path);
    // The order matters: commit() is what puts the new file in place of the old one, and it is
    // reached only after opening and writing have succeeded. Otherwise the old file stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = failText + path;
        return false;
    }
    return true;
}

bool ReportTemplate::save(const QString &path, QString *error) const
{
    return writeTextFile(path, toText(), QStringLiteral("报表模板文件无法保存："), error);
}

// Looks at the file name alone and ignores the folder: "forms/a.txt" is searched as
// ":/report/a.txt". Returns the resource path, or an empty string when there is no such template.
QString builtinTemplate(const QString &path)
{
    // Has to run before the lookup, because resources inside a static library are not registered
    // until something asks for them.
    initResources();
    const QString res = QStringLiteral(":/report/") + QFileInfo(path).fileName();
    // An empty name would leave the path of the resource folder itself, which could pass the test
    // for existence.
    return QFileInfo(path).fileName().isEmpty() || !QFile::exists(res) ? QString() : res;
}

// Writes the built-in template of the same file name to path, replacing what is there.
bool restoreBuiltinTemplate(const QString &path, QString *error)
{
    const QString res = builtinTemplate(path);
    QFile in(res);
    if (res.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("程序没有自带这个报表模板：") + path;
        return false;
    }
    // QSaveFile does not create folders, so a missing one is made first. If that fails,
    // writeTextFile() reports it when it cannot open the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeTextFile(path, QString::fromUtf8(in.readAll()), QStringLiteral("报表模板文件无法保存："), error);
}

} // namespace report
