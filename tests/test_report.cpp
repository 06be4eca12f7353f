/*
 * Checks reports from template text to finished output: templates are parsed and written back, an
 * engine lays their bands out into pages of positioned objects, and those pages go to PDF, PNG, a
 * printer, a preview window or a designer. A typical test builds or loads a ReportTemplate, gives
 * a ReportEngine a resolver that turns dataset names into queries, calls prepare() and then
 * inspects prepared() or what pdftotext and pdfinfo read back. Window tests find widgets by object
 * name, so those names are part of the contract. Answering replies to message boxes and whenModal
 * to modal windows; both have to be set before the call that opens one.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/Msg.h"
#include "core/report/ReportDesigner.h"
#include "core/report/ReportEngine.h"
#include "core/report/ReportPreview.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace report;

namespace {

QString sourceFile(const QString &relative)
{
    return RepoFile(relative);
}

// Runs pdftotext with "-" as its output file, so the text arrives on standard output. With layout
// on, what stands side by side on paper stays on one line, which the checks of a row's digits
// need; with it off the text comes without that column spacing. If the tool cannot be started the
// result is an empty string, and the caller's contains() checks fail.
QString pdfText(const QString &pdf, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the count from the "Pages:" line of pdfinfo. Without such a line, because the tool or the
// PDF could not be read, it gives -1, which no comparison in these tests can mistake for a real
// page count.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every resolved text of a page, in the order it was laid out.
QStringList pageTexts(const ReportPage &page)
{
    QStringList out;
    // Lines, rectangles and empty texts are dropped, so an index into the result is not an index
    // into page.items.
    for (const ReportObject &o : page.items)
        if (o.kind == ObjectKind::Text && !o.text.isEmpty())
            out << o.text;
    return out;
}

// The rect is in millimetres from the top left corner of the band. Layout adds the margins and the
// band's place on the page: an object at (5, 2) in a title band under margins of 20 left and 15
// top ends up at (25, 17). Font, alignment, frame and the rest stay at ReportObject's defaults.
ReportObject textObject(const QRectF &r, const QString &text)
{
    ReportObject o;
    o.rect = r;
    o.text = text;
    return o;
}

// Leave dataset empty for a band that is not repeated over rows, such as a title or a page footer;
// a name given here is what the engine later passes to its resolver.
ReportBand band(BandKind kind, double height, const QString &dataset = QString())
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.dataset = dataset;
    return b;
}

// Both tables are made with "if not exists", so calling this where a table of that name is already
// present leaves that table, with its columns and rows, as it is.
void createReceiptBuffers(TempProgram &p)
{
    // the full schema lands elsewhere; these are the columns the receipt reads
    p.exec(QStringLiteral("create table if not exists tb_khb (djh text collate nocase, jkdw text collate nocase, "
                          "drq text collate nocase, skfs text collate nocase, kj text collate nocase, zdr text collate nocase, "
                          "zje text collate nocase, zjedx text collate nocase, bt text collate nocase, welc text collate nocase, "
                          "cx text collate nocase, lxdh text collate nocase)"));
    // The last eight columns hold an amount one digit per column. Their order here, f1 to sw1,
    // runs from the smallest place to the largest, the reverse of the digits list that insertLine
    // takes.
    p.exec(QStringLiteral("create table if not exists tb_mxb (djh text collate nocase, dwmc text collate nocase, "
                          "gg text collate nocase, dw text collate nocase, sl text collate nocase, dj text collate nocase, "
                          "je text collate nocase, bzsm text collate nocase, f1 text, j1 text, y1 text, s1 text, b1 text, "
                          "q1 text, w1 text, sw1 text)"));
}

// digits needs at least eight entries, since it is indexed from 0 to 7 without a check. Entry 0
// goes to sw1, the highest place, and entry 7 to f1, the lowest. je is stored as the unit price
// too, which agrees with the fixed quantity of 1.00.
void insertLine(TempProgram &p, const QString &djh, const QString &gg, const QString &je, const QStringList &digits)
{
    // digits from sw1 down to f1
    p.exec(QStringLiteral("insert into tb_mxb(djh,dwmc,gg,dw,sl,dj,je,bzsm,f1,j1,y1,s1,b1,q1,w1,sw1) "
                          "values(:djh,:dwmc,:gg,:dw,:sl,:dj,:je,:bzsm,:f1,:j1,:y1,:s1,:b1,:q1,:w1,:sw1)"),
           {{QStringLiteral("djh"), djh}, {QStringLiteral("dwmc"), QStringLiteral("张三")},
            {QStringLiteral("gg"), gg}, {QStringLiteral("dw"), QStringLiteral("次")},
            {QStringLiteral("sl"), QStringLiteral("1.00")}, {QStringLiteral("dj"), je},
            {QStringLiteral("je"), je}, {QStringLiteral("bzsm"), QString()},
            {QStringLiteral("sw1"), digits[0]}, {QStringLiteral("w1"), digits[1]}, {QStringLiteral("q1"), digits[2]},
            {QStringLiteral("b1"), digits[3]}, {QStringLiteral("s1"), digits[4]}, {QStringLiteral("y1"), digits[5]},
            {QStringLiteral("j1"), digits[6]}, {QStringLiteral("f1"), digits[7]}});
}

// Writes one receipt head and two lines that share its djh, the field the template's detail band
// is linked by. The amounts agree with each other: 1234.50 + 100.00 = 1334.50, the total in
// figures and in capitals, so the tests can look for any of them.
void fillReceipt(TempProgram &p)
{
    createReceiptBuffers(p);
    p.exec(QStringLiteral("insert into tb_khb(djh,jkdw,drq,skfs,kj,zdr,zje,zjedx,bt,welc,cx,lxdh) "
                          "values('CW20240305001','张三','2024年03月05日','','','admin','1334.50',"
                          "'壹仟叁佰叁拾肆元伍角','','','C1','13800138000')"));
    // 1234.50 set against the right of eight places: sw1 and w1 hold a blank, then q1=1, b1=2,
    // s1=3, y1=4, j1=5, f1=0. Unused leading places are a single space, not a zero.
    insertLine(p, QStringLiteral("CW20240305001"), QStringLiteral("培训费"), QStringLiteral("1234.50"),
               {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("0")});
    // 100.00 needs five places, so three blanks come first and b1=1 is followed by four zeros.
    insertLine(p, QStringLiteral("CW20240305001"), QStringLiteral("资料费"), QStringLiteral("100.00"),
               {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("0"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

// One title band per page (each fills the page), its text given.
PreparedReport pagesOf(const QStringList &texts)
{
    // Left at its defaults the template is A4 portrait with 10 mm margins, which leaves 277 mm for
    // bands. A 270 mm band fills a page, so the next one has to start a new page.
    ReportTemplate t;
    for (int i = 0; i < texts.size(); ++i) {
        // A report opens with the title band, and the summary bands follow in the order they were
        // added, so texts[i] lands on page i.
        ReportBand b = band(i == 0 ? BandKind::Title : BandKind::Summary, 270);
        // The given text is added before the page number line, so it is item 0 of its page; tests
        // that read items[0] or the first of pageTexts() rely on this. Its height differs from
        // page to page, by 10 mm a step.
        b.objects << textObject(QRectF(10, 20 + 10 * i, 80, 10), texts[i]);
        b.objects << textObject(QRectF(10, 200, 80, 10), QStringLiteral("第[#page]页 共[#pages]页"));
        t.bands << b;
    }
    ReportEngine e;
    e.setTemplate(t);
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(e.prepare()) << e.errorText().toStdString();
    return e.prepared();
}

// The template items of a prepared page of a given kind.
QVector<ReportObject> itemsOfKind(const ReportPage &page, ObjectKind kind)
{
    QVector<ReportObject> out;
    for (const ReportObject &o : page.items)
        if (o.kind == kind)
            out << o;
    return out;
}

// Answers every message box with answer, and forgets the answerer when done.
struct Answering {
    // Tests create one of these in a block of its own, act, and then count Msg::log() from zero.
    // The log therefore has to be empty again by the time the next one is in place, and must be
    // read before the next one is created.
    explicit Answering(bool answer)
    {
        Msg::setAnswerer([answer](const Msg::Shown &) { return answer; });
    }
    // Resets to no answerer instead of restoring an earlier one, so two of these must not be
    // nested: the end of the inner one would leave the outer block without an answer.
    ~Answering() { Msg::setAnswerer(nullptr); }
};

// A program folder whose report/ holds the shipped receipt template.
void installReceiptTemplate()
{
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made first and
    // this can be called once per program folder. The ASSERT below returns from this helper alone;
    // the calling test still goes on.
    QDir().mkpath(AppPaths::programFile(QStringLiteral("report")));
    ASSERT_TRUE(QFile::copy(sourceFile(QStringLiteral("report/bzdja4.rmf")), templatePath(QStringLiteral("bzdja4"))));
}

} // namespace

TEST(ReportTemplate, EveryPropertySurvivesSaveAndLoad)
{
    // The values set here are mostly unusual ones, such as four different margins, a fraction in
    // the line width and two frame sides out of four, so that a property lost on the way shows up
    // and is not hidden by a default or a neighbour with the same value.
    ReportTemplate t;
    t.title = QStringLiteral("交费汇总明细表");
    t.paper = QStringLiteral("241x140");
    t.landscape = true;
    t.margins = QMarginsF(12.5, 8, 9, 7.5);
    t.columns = 2;
    t.columnGap = 4;
    ReportBand b = band(BandKind::Detail, 7.5, QStringLiteral("qdddb_s"));
    b.name = QStringLiteral("明细");
    b.link = QStringLiteral("djh");
    b.group = QStringLiteral("sfzh");
    b.fillRows = 6;
    b.newPage = true;
    // A line break, square brackets and a backslash in one text: the file format keeps one
    // property to a line, so the first and the last have to be escaped when written and turned
    // back when read.
    ReportObject o = textObject(QRectF(1.5, 2, 30, 7), QStringLiteral("第一行\n[zje] 元 \\ 完"));
    o.name = QStringLiteral("je");
    o.format = QStringLiteral("0.00");
    o.fontFamily = QStringLiteral("SimSun");
    o.fontSize = 9;
    o.bold = true;
    o.align = Qt::AlignRight | Qt::AlignTop;
    o.wrap = true;
    o.frame = FrameLeft | FrameBottom;
    o.lineWidth = 0.35;
    o.color = QColor(QStringLiteral("#c00000"));
    b.objects << o;
    ReportObject line;
    line.kind = ObjectKind::Line;
    // A line is stored as a rect with one side of zero; here it runs 190 mm across at 7 mm down.
    line.rect = QRectF(0, 7, 190, 0);
    line.lineWidth = 0.5;
    b.objects << line;
    t.bands << band(BandKind::Title, 20) << b << band(BandKind::PageFooter, 6);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.rmf"));
    QString error;
    ASSERT_TRUE(t.save(file, &error)) << error.toStdString();
    ReportTemplate back;
    ASSERT_TRUE(back.load(file, &error)) << error.toStdString();
    // Comparing the two texts covers what toText() writes. A property that is neither written nor
    // read would be missing from both sides and go unnoticed, so the fields are also compared one
    // by one below.
    EXPECT_EQ(back.toText(), t.toText());
    ASSERT_EQ(back.bands.size(), 3);
    const ReportBand &rb = back.bands[1];
    EXPECT_EQ(rb.kind, BandKind::Detail);
    EXPECT_EQ(rb.link, QStringLiteral("djh"));
    EXPECT_EQ(rb.group, QStringLiteral("sfzh"));
    EXPECT_EQ(rb.fillRows, 6);
    EXPECT_TRUE(rb.newPage);
    ASSERT_EQ(rb.objects.size(), 2);
    const ReportObject &ro = rb.objects[0];
    EXPECT_EQ(ro.text, o.text);
    EXPECT_EQ(ro.rect, o.rect);
    EXPECT_EQ(ro.align, o.align);
    EXPECT_EQ(ro.frame, o.frame);
    EXPECT_EQ(ro.color, o.color);
    EXPECT_TRUE(ro.bold && ro.wrap);
    EXPECT_EQ(rb.objects[1].kind, ObjectKind::Line);
    // Landscape puts the longer side across. 241x140 already lies that way and is not turned,
    // whereas 60x100 set to landscape becomes 100 wide and 60 high.
    EXPECT_DOUBLE_EQ(back.paperSizeMm().width(), 241);
    EXPECT_DOUBLE_EQ(back.paperSizeMm().height(), 140);
    EXPECT_EQ(back.columns, 2);
}

TEST(ReportTemplate, ShippedReceiptTemplateLoadsAndRoundTrips)
{
    ReportTemplate t;
    QString error;
    ASSERT_TRUE(t.load(sourceFile(QStringLiteral("report/bzdja4.rmf")), &error)) << error.toStdString();
    ReportTemplate again;
    // What is compared is the text after one and after two passes, not the shipped file itself, so
    // comments or spacing in the file may differ from what toText() writes.
    ASSERT_TRUE(again.fromText(t.toText(), &error));
    EXPECT_EQ(again.toText(), t.toText());
    // The receipt's lines come from this band: it has to read qdddb_s and be linked by djh, or a
    // receipt would lose its lines or show those of another one.
    bool hasDetail = false;
    for (const ReportBand &b : t.bands)
        if (b.kind == BandKind::Detail && b.dataset == QStringLiteral("qdddb_s") && b.link == QStringLiteral("djh"))
            hasDetail = true;
    EXPECT_TRUE(hasDetail);
}

TEST(ReportTemplate, MalformedTextIsRefusedWithItsLine)
{
    const struct {
        const char *text;
        const char *expect;
    } cases[] = {
        {"[report]\npaper=A4\n[text]\ntext=x\n", "第3行"},
        {"[band]\nkind=sideways\n", "第2行"},
        {"[band]\nkind=title\n[text]\nrect=1,2,3\n", "第4行"},
        {"[report]\nmargins=1,2\n", "第2行"},
        {"[report]\nno equals here\n", "第2行"},
        {"[chart]\n", "第1行"},
    };
    for (const auto &c : cases) {
        ReportTemplate t;
        // Set before parsing so that the check at the end means something: fromText() has to parse
        // to one side and take the result over when the whole text was good.
        t.title = QStringLiteral("untouched");
        QString error;
        EXPECT_FALSE(t.fromText(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expect))) << error.toStdString();
        EXPECT_EQ(t.title, QStringLiteral("untouched")); // a failed parse leaves the template as it was
    }
}

// A number pattern applies when the value is a number and a date pattern when it is a date; other
// text comes back unchanged, and an empty value stays empty and does not become 0.00. The value
// 2.5 with "0" gives 3: halves go up, where printf-style rounding to even would print 2. Without a
// format the value is passed through.
TEST(ReportFormat, FieldValues)
{
    const struct {
        const char *value, *format, *expect;
    } cases[] = {
        {"1234.5", "0.00", "1234.50"},
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"2.5", "0", "3"},
        {"abc", "0.00", "abc"},
        {"", "0.00", ""},
        {"2024-03-05", "yyyy年MM月dd日", "2024年03月05日"},
        {"not a date", "yyyy-MM-dd", "not a date"},
        {"12.345", "", "12.345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatValue(QString::fromUtf8(c.value), QString::fromUtf8(c.format)), QString::fromUtf8(c.expect))
            << c.value << " " << c.format;
}

TEST(ReportOutput, ReceiptTemplateRendersBufferRowsToPdf)
{
    TempProgram p;
    // The school's name is expected in the PDF and this setting is the one place where the test
    // supplies it, so it has to be set before the engine runs.
    GlobalSettings->str_jxmc = QStringLiteral("平安驾校");
    fillReceipt(p);
    installReceiptTemplate();

    ReportEngine e; // the data module's datasets, as the receipt window runs it
    ASSERT_TRUE(e.loadTemplate(templatePath(QStringLiteral("bzdja4")))) << e.errorText().toStdString();
    const QString pdf = p.file(QStringLiteral("receipt.pdf"));
    // exportPdf() is called without prepare() and lays the report out itself; prepared() then
    // holds the pages that were written, which the checks below look at.
    ASSERT_TRUE(e.exportPdf(pdf)) << e.errorText().toStdString();
    ASSERT_EQ(e.prepared().pages.size(), 1);
    EXPECT_EQ(pdfPages(pdf), 1);

    const QString text = pdfText(pdf);
    for (const char *s : {"平安驾校", "CW20240305001", "壹仟叁佰叁拾肆元伍角", "1334.50", "张三", "C1", "13800138000",
                          "2024年03月05日", "培训费", "资料费", "admin", "拾万"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // the digit boxes of 1234.50 and of 100.00, each on its line
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("培训费.*1\\s+2\\s+3\\s+4\\s+5\\s+0"))));
    // A dot in the pattern does not match a line break, so the digits have to stand on the same
    // line as the name of their fee. This works because pdfText() keeps the layout by default.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("资料费.*1\\s+0\\s+0\\s+0\\s+0"))));

    // the ruled form keeps six line rows: two filled, four blank
    int rowCells = 0;
    // One column of the form is picked out by its width of 44 mm and its frame. If that width is
    // changed in the template, this number has to change with it; qFuzzyCompare allows for
    // rounding in the layout's arithmetic.
    for (const ReportObject &o : e.prepared().pages[0].items)
        if (o.kind == ObjectKind::Text && o.frame && qFuzzyCompare(o.rect.width(), 44.0))
            ++rowCells;
    EXPECT_EQ(rowCells, 1 + 6); // heading + rows
}

// The detail query selects the lines of both receipts with no condition of its own. Putting each
// under its head is left to the band's link: for each head row the lines with the same djh are
// printed.
TEST(ReportOutput, DetailRowsFollowTheirMasterRow)
{
    TempProgram p;
    createReceiptBuffers(p);
    for (const char *djh : {"CW1", "CW2"})
        p.exec(QStringLiteral("insert into tb_khb(djh, jkdw) values(:d, :j)"),
               {{QStringLiteral("d"), QString::fromUtf8(djh)}, {QStringLiteral("j"), QString::fromUtf8(djh) + "-payer"}});
    const QStringList blank(8, QStringLiteral(" "));
    // The lines are stored in mixed order, CW2, CW1, CW2, so a layout that just ran through the
    // table would print b-line under CW1 and fail.
    insertLine(p, QStringLiteral("CW2"), QStringLiteral("b-line"), QStringLiteral("2"), blank);
    insertLine(p, QStringLiteral("CW1"), QStringLiteral("a-line"), QStringLiteral("1"), blank);
    insertLine(p, QStringLiteral("CW2"), QStringLiteral("c-line"), QStringLiteral("3"), blank);

    db::Query master(&p.conn()), detail(&p.conn());
    master.setSql(QStringLiteral("select * from tb_khb order by djh"));
    detail.setSql(QStringLiteral("select * from tb_mxb"));
    ReportTemplate t;
    ReportBand m = band(BandKind::Master, 8, QStringLiteral("head"));
    m.objects << textObject(QRectF(0, 0, 50, 8), QStringLiteral("[jkdw]"));
    ReportBand d = band(BandKind::Detail, 8, QStringLiteral("lines"));
    d.link = QStringLiteral("djh");
    // [#row] counts within one master row, so it starts at 1 again under CW2: "1:b-line", then
    // "2:c-line".
    d.objects << textObject(QRectF(0, 0, 50, 8), QStringLiteral("[#row]:[gg]:[je]"));
    // The format belongs to the object and is applied to the field values in it: je "1" becomes
    // "1.00", gg is no number and stays "a-line", and the row number is printed as a plain 1.
    d.objects[0].format = QStringLiteral("0.00");
    ReportBand s = band(BandKind::Summary, 8);
    // A field in the summary band is read after the last master row, so [head.djh] gives CW2.
    s.objects << textObject(QRectF(0, 0, 50, 8), QStringLiteral("end [head.djh]"));
    t.bands << m << d << s;

    ReportEngine e;
    e.setTemplate(t);
    // The resolver hands out plain pointers and the queries stay the test's own. They are declared
    // before the engine and so outlive it; a name it does not know gives nullptr, which the engine
    // reports as a missing dataset.
    e.setResolver([&](const QString &name) -> db::Query * {
        return name == QStringLiteral("head") ? &master : name == QStringLiteral("lines") ? &detail : nullptr;
    });
    ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
    ASSERT_EQ(e.prepared().pages.size(), 1);
    EXPECT_EQ(pageTexts(e.prepared().pages[0]),
              (QStringList{QStringLiteral("CW1-payer"), QStringLiteral("1:a-line:1.00"), QStringLiteral("CW2-payer"),
                           QStringLiteral("1:b-line:2.00"), QStringLiteral("2:c-line:3.00"), QStringLiteral("end CW2")}));
}

TEST(ReportOutput, ListLayoutBreaksIntoPagesWithHeadersAndPageNumbers)
{
    TempProgram p;
    p.exec(QStringLiteral("create table if not exists xjx_dyb (xh integer, xyxm text collate nocase)"));
    {
        // The 120 inserts share one transaction, which spares the database a commit per row; they
        // count once commit() is called.
        db::Transaction tx(p.conn());
        for (int i = 1; i <= 120; ++i)
            p.exec(QStringLiteral("insert into xjx_dyb(xh, xyxm) values(:xh, :xm)"),
                   {{QStringLiteral("xh"), i}, {QStringLiteral("xm"), QStringLiteral("学员%1").arg(i)}});
        tx.commit();
    }
    db::Query q(&p.conn());
    q.setSql(QStringLiteral("select * from xjx_dyb order by xh"));

    ReportTemplate t; // A4 portrait, 10 mm margins: 277 mm for bands
    ReportBand title = band(BandKind::Title, 15);
    title.objects << textObject(QRectF(0, 0, 190, 15), QStringLiteral("[#jxmc]驾驶员申请登记表"));
    ReportBand head = band(BandKind::PageHeader, 8);
    head.objects << textObject(QRectF(0, 0, 190, 8), QStringLiteral("序号 姓名"));
    ReportBand row = band(BandKind::Detail, 6, QStringLiteral("qxdy"));
    row.objects << textObject(QRectF(0, 0, 190, 6), QStringLiteral("[xh] [xyxm]"));
    ReportBand foot = band(BandKind::PageFooter, 6);
    foot.objects << textObject(QRectF(0, 0, 190, 6), QStringLiteral("第[#page]页 共[#pages]页"));
    t.bands << title << head << row << foot;

    ReportEngine e;
    e.setTemplate(t);
    e.setVariable(QStringLiteral("jxmc"), QStringLiteral("平安驾校"));
    // The name is ignored, as the template has a single dataset.
    e.setResolver([&](const QString &) { return &q; });
    ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
    const auto &pages = e.prepared().pages;
    // page 1: 277 - 15 - 8 - 6 = 248 mm -> 41 rows; later pages 263 mm -> 43 rows
    ASSERT_EQ(pages.size(), 3);
    QStringList rows;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList texts = pageTexts(pages[i]);
        EXPECT_EQ(texts.count(QStringLiteral("序号 姓名")), 1) << "page " << i;
        // The footer is the last thing laid out on a page. Its total can be filled in once the
        // last page exists, so "共3页" on page 1 shows that the page count is put in afterwards.
        EXPECT_EQ(texts.last(), QStringLiteral("第%1页 共3页").arg(i + 1));
        EXPECT_EQ(texts.contains(QStringLiteral("平安驾校驾驶员申请登记表")), i == 0);
        for (const QString &s : texts)
            if (s.contains(QStringLiteral("学员")))
                rows << s;
        // 287 mm is the lower edge of the printable area, 297 mm of paper less the 10 mm margin.
        // The small allowance is for rounding in the sums of band heights.
        for (const ReportObject &o : pages[i].items) // nothing runs into the footer or off the paper
            EXPECT_LE(o.rect.bottom(), 287.0 + 1e-6);
    }
    ASSERT_EQ(rows.size(), 120);
    EXPECT_EQ(rows.first(), QStringLiteral("1 学员1"));
    EXPECT_EQ(rows.last(), QStringLiteral("120 学员120"));
    EXPECT_EQ(pageTexts(pages[0]).filter(QStringLiteral("学员")).size(), 41);

    const QString pdf = p.file(QStringLiteral("list.pdf"));
    ASSERT_TRUE(writePdf(e.prepared(), pdf, nullptr));
    EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_TRUE(pdfText(pdf, false).contains(QStringLiteral("120 学员120")));
}

// A group header prints when sfzh takes a new value and a group footer after the last row of the
// old one. The query is sorted by sfzh so that a group's rows come together. The footer has to
// show the group that has ended: "end A" is printed although the next row already belongs to B.
TEST(ReportOutput, GroupsAndColumns)
{
    TempProgram p;
    p.exec(QStringLiteral("create table if not exists pay (sfzh text, sqr text, je double)"));
    const struct {
        const char *sfzh, *sqr;
        double je;
    } rows[] = {{"A", "甲", 1}, {"A", "甲", 2}, {"B", "乙", 3}, {"C", "丙", 4}, {"C", "丙", 5}};
    for (const auto &r : rows)
        p.exec(QStringLiteral("insert into pay values(:s, :q, :j)"),
               {{QStringLiteral("s"), QString::fromUtf8(r.sfzh)}, {QStringLiteral("q"), QString::fromUtf8(r.sqr)},
                {QStringLiteral("j"), r.je}});
    db::Query q(&p.conn());
    q.setSql(QStringLiteral("select * from pay order by sfzh, je"));

    ReportTemplate t;
    t.paper = QStringLiteral("60x100"); // turned: 40 mm of band space, four 10 mm bands per column
    t.landscape = true;
    t.columns = 2;
    t.columnGap = 4;
    ReportBand gh = band(BandKind::GroupHeader, 10, QStringLiteral("q"));
    gh.group = QStringLiteral("sfzh");
    gh.objects << textObject(QRectF(0, 0, 30, 10), QStringLiteral("姓名:[sqr]"));
    ReportBand d = band(BandKind::Detail, 10, QStringLiteral("q"));
    d.objects << textObject(QRectF(0, 0, 30, 10), QStringLiteral("[je]"));
    d.objects[0].format = QStringLiteral("0.00");
    ReportBand gf = band(BandKind::GroupFooter, 10, QStringLiteral("q"));
    gf.group = QStringLiteral("sfzh");
    gf.objects << textObject(QRectF(0, 0, 30, 10), QStringLiteral("end [sfzh]"));
    t.bands << gh << d << gf;

    ReportEngine e;
    e.setTemplate(t);
    e.setResolver([&](const QString &) { return &q; });
    ASSERT_TRUE(e.prepare());
    QStringList all;
    // Collected side by side with the texts, so at[i] tells where all[i] was put.
    QVector<QPair<int, double>> at; // page and left edge of each text
    for (int pg = 0; pg < e.prepared().pages.size(); ++pg)
        for (const ReportObject &o : e.prepared().pages[pg].items) {
            all << o.text;
            at.append({pg, o.rect.x()});
        }
    EXPECT_EQ(all, (QStringList{"姓名:甲", "1.00", "2.00", "end A", "姓名:乙", "3.00", "end B", "姓名:丙", "4.00",
                                "5.00", "end C"}));
    // 11 bands: column 1 and 2 of page 1 take seven; 丙's header would be the last band
    // of column 2 without its first row, so it goes with that row to page 2
    ASSERT_EQ(e.prepared().pages.size(), 2);
    // The paper is 100 mm wide, so 80 mm remain between the margins. Less the 4 mm gap that makes
    // two columns of 38 mm, and the second starts at 10 + 38 + 4 = 52 mm.
    const double col2 = 10 + (80 - 4) / 2.0 + 4;
    using At = QPair<int, double>;
    // Index 3 is "end A", the fourth band and the last that fits into column 1. Indexes 4 to 6 are
    // the whole of group B in column 2, which leaves room for one more band there; index 7 is the
    // header of C, which moves on to page 2.
    EXPECT_EQ(at[3], At(0, 10));
    EXPECT_EQ(at[4], At(0, col2));
    EXPECT_EQ(at[6], At(0, col2));
    EXPECT_EQ(at[7], At(1, 10));
    EXPECT_EQ(at[8], At(1, 10));
}

// Each way into the report code has to refuse a missing template with the same message and path,
// before any window opens or any file is made. The designer gives it too, without offering a copy,
// because the program has no built-in template of this name.
TEST(ReportOutput, MissingTemplateGivesTheMessageAndNoOutput)
{
    TempProgram p;
    fillReceipt(p);
    const QString missing = templatePath(QStringLiteral("nosuch"));
    EXPECT_TRUE(missing.endsWith(QStringLiteral("report/nosuch.rmf")));
    const QString expected = QStringLiteral("报表模板文件不存在或无法读取：") + missing;

    ReportEngine e;
    EXPECT_FALSE(e.loadTemplate(missing));
    const QString pdf = p.file(QStringLiteral("out.pdf"));
    // The engine is used on after the failed load. Exporting has to fail as well, keep the first
    // message and leave no empty PDF behind.
    EXPECT_FALSE(e.exportPdf(pdf));
    EXPECT_EQ(e.errorText(), expected);
    EXPECT_FALSE(QFile::exists(pdf));

    QString error;
    EXPECT_FALSE(previewReport(missing, {}, nullptr, &error));
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_FALSE(printReport(missing, {}, nullptr, &error));
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_FALSE(designReport(missing, {}, nullptr, &error));
    EXPECT_EQ(error, expected);

    // a template naming a dataset nobody has is refused the same way
    ReportTemplate t;
    t.bands << band(BandKind::Master, 5, QStringLiteral("qnosuch_s"));
    // The same engine takes a new template after the failure, and the next message has to be about
    // the dataset and no longer about the missing file.
    e.setTemplate(t);
    EXPECT_FALSE(e.exportPdf(pdf));
    EXPECT_EQ(e.errorText(), QStringLiteral("报表数据集不存在：qnosuch_s"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportOutput, DirectPrintWithoutPrinterSaysSo)
{
    // The message can be seen just where no printer is installed, so elsewhere the test is
    // skipped; printing there would put paper through a real printer.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    TempProgram p;
    // Data and template are in place, so the print gets as far as looking for a printer and does
    // not stop at a missing template.
    fillReceipt(p);
    installReceiptTemplate();
    QString error;
    EXPECT_FALSE(printReport(templatePath(QStringLiteral("bzdja4")), {}, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("没有找到可用的打印机，无法打印！请先安装打印机。"));
}

TEST(ReportWindows, PreviewPagesAndSavesPdf)
{
    ReportTemplate t;
    // 140 + 140 = 280 mm, 3 mm more than the 277 mm an A4 page has for bands, so the second band
    // starts page 2.
    ReportBand title = band(BandKind::Title, 140); // two bands of 140 mm: two A4 pages
    title.objects << textObject(QRectF(0, 0, 100, 10), QStringLiteral("第[#page]页"));
    ReportBand sum = band(BandKind::Summary, 140);
    sum.objects << textObject(QRectF(0, 0, 100, 10), QStringLiteral("第[#page]页"));
    t.bands << title << sum;
    ReportEngine e;
    e.setTemplate(t);
    ASSERT_TRUE(e.prepare());

    ReportPreview w(e.prepared());
    w.show();
    auto *label = w.findChild<QLabel *>(QStringLiteral("lblPage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("第 1 / 2 页"));
    w.findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("第 2 / 2 页"));
    // A second click on the last page has to stay there: currentPage() counts from 0, so page 1 is
    // the last of two.
    w.findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(w.currentPage(), 1);
    w.findChild<QPushButton *>(QStringLiteral("btnFirst"))->click();
    EXPECT_EQ(w.currentPage(), 0);
    auto *view = w.findChild<QLabel *>(QStringLiteral("pageView"));
    w.setZoom(1.0); // it opens at the page's width
    const int width100 = view->width();
    w.setZoom(2.0);
    EXPECT_NEAR(view->width(), 2 * width100, 2);
    // At zoom 1 a page is drawn at 96 dots per inch: 210 mm / 25.4 * 96 = 793.7 pixels. The
    // allowance of 2 covers rounding to whole pixels and the edge of the view.
    EXPECT_NEAR(width100, 210 / 25.4 * 96, 2); // real size at 100 %

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QString error;
    ASSERT_TRUE(w.saveAsPdf(pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(pdf), 2);
}

TEST(ReportWindows, DesignerMovesEditsAndSavesObjects)
{
    TempProgram p;
    installReceiptTemplate();
    const QString file = templatePath(QStringLiteral("bzdja4"));
    ReportDesigner d;
    ASSERT_TRUE(d.openFile(file)) << d.errorText().toStdString();
    d.show();

    // the receipt number sits on the title band
    int band = -1, object = -1;
    // Looks for the object by its text because band and object numbers depend on the shipped
    // template. If several objects held [djh], the last one would be taken. The local variable
    // band hides the helper function of that name for the rest of this test.
    for (int i = 0; i < d.reportTemplate().bands.size(); ++i)
        for (int j = 0; j < d.reportTemplate().bands[i].objects.size(); ++j)
            if (d.reportTemplate().bands[i].objects[j].text.contains(QStringLiteral("[djh]")))
                band = i, object = j;
    ASSERT_GE(object, 0);
    d.select(band, object);

    // drag: the item moves, the template follows on a 0.5 mm grid
    QGraphicsItem *item = d.itemFor(band, object);
    ASSERT_NE(item, nullptr);
    // The designer's scene is drawn at 96 dots per inch, so a millimetre is about 3.78 scene
    // units.
    const double px = 96.0 / 25.4;
    // Moving the item directly stands in for dragging it with the mouse. 100.2 mm and 3.9 mm snap
    // to the nearest half millimetre, 100.0 and 4.0, and both the template and the spin box have
    // to follow.
    item->setPos(QPointF(100.2 * px, 3.9 * px));
    EXPECT_DOUBLE_EQ(d.reportTemplate().bands[band].objects[object].rect.x(), 100.0);
    EXPECT_DOUBLE_EQ(d.reportTemplate().bands[band].objects[object].rect.y(), 4.0);
    EXPECT_DOUBLE_EQ(d.findChild<QDoubleSpinBox *>(QStringLiteral("spX"))->value(), 100.0);

    // numeric edits
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spW"))->setValue(60);
    auto *text = d.findChild<QLineEdit *>(QStringLiteral("edText"));
    text->clear();
    // Typed key by key, so the field reports edits as it would for a user; the template has to
    // keep up without Enter or a change of focus.
    QTest::keyClicks(text, "No.[djh]!");
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spSize"))->setValue(12);
    EXPECT_TRUE(d.isModified());
    ASSERT_TRUE(d.save()) << d.errorText().toStdString();
    EXPECT_FALSE(d.isModified());

    ReportTemplate back;
    QString error;
    ASSERT_TRUE(back.load(file, &error));
    const ReportObject &o = back.bands[band].objects[object];
    // x, y and width are the edited values. The height was not touched, and is compared with what
    // the designer still holds.
    EXPECT_EQ(o.rect, QRectF(100, 4, 60, d.reportTemplate().bands[band].objects[object].rect.height()));
    EXPECT_EQ(o.text, QStringLiteral("No.[djh]!"));
    EXPECT_DOUBLE_EQ(o.fontSize, 12);
}

// The sizes are deliberately awkward, such as 190.3 and 13.7, so that a number rounded on saving
// moves a pixel when the page is drawn. A5 across leaves 148 - 6 - 5 = 137 mm for bands, so the
// two bands of 120 mm take a page each.
TEST(PreparedReportFile, SavedAndReopenedRendersIdenticalPages)
{
    ReportTemplate t;
    t.paper = QStringLiteral("A5");
    t.landscape = true;
    t.margins = QMarginsF(7.5, 6, 5, 5);
    ReportBand title = band(BandKind::Title, 120);
    ReportObject boxed = textObject(QRectF(0, 0, 60, 9.3), QStringLiteral("收款收据 No.[#no]\n第二行 \\ 完"));
    boxed.bold = true;
    boxed.wrap = true;
    boxed.align = Qt::AlignRight | Qt::AlignBottom;
    boxed.frame = FrameLeft | FrameBottom;
    boxed.lineWidth = 0.35;
    boxed.color = QColor(QStringLiteral("#c00000"));
    boxed.fontSize = 13.7;
    title.objects << boxed;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(0, 11.1, 190.3, 0);
    line.lineWidth = 0.7;
    ReportObject rect;
    rect.kind = ObjectKind::Rect;
    rect.rect = QRectF(3.3, 20.7, 40.1, 17.9);
    title.objects << line << rect;
    ReportBand second = band(BandKind::Summary, 120);
    second.objects << textObject(QRectF(1.1, 2.2, 50, 8), QStringLiteral("第[#page]页 共[#pages]页"));
    t.bands << title << second;
    ReportEngine e;
    e.setTemplate(t);
    // [#no] is replaced during prepare(). The saved file holds finished texts and needs neither
    // the engine nor its variables when it is opened again.
    e.setVariable(QStringLiteral("no"), QStringLiteral("CW240305001"));
    ASSERT_TRUE(e.prepare());
    const PreparedReport &r = e.prepared();
    ASSERT_EQ(r.pages.size(), 2);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("receipt.rmp"));
    QString error;
    ASSERT_TRUE(savePrepared(r, file, &error)) << error.toStdString();
    PreparedReport back;
    ASSERT_TRUE(loadPrepared(file, &back, &error)) << error.toStdString();
    EXPECT_EQ(back.paperMm, r.paperMm);
    EXPECT_TRUE(back.landscape);
    EXPECT_EQ(back.pageSize.id(), QPageSize::A5);
    EXPECT_EQ(back.margins, r.margins);
    ASSERT_EQ(back.pages.size(), r.pages.size());
    for (int i = 0; i < r.pages.size(); ++i) {
        EXPECT_EQ(pageTexts(back.pages[i]), pageTexts(r.pages[i]));
        // Drawn at 150 dpi and compared pixel by pixel, which also catches differences in colour,
        // line width or alignment that the text comparison above would miss.
        EXPECT_EQ(renderPage(back, i, 150), renderPage(r, i, 150)) << "page " << i + 1;
    }
    EXPECT_EQ(preparedToText(back), preparedToText(r));

    // the preview opens the file in place of what it showed
    ReportPreview w(pagesOf({QStringLiteral("别的")}));
    ASSERT_TRUE(w.openReport(file, &error)) << error.toStdString();
    EXPECT_EQ(w.pageCount(), 2);
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(renderPage(w.report(), 1, 96), renderPage(r, 1, 96));
    const QString again = dir.filePath(QStringLiteral("again.rmp"));
    ASSERT_TRUE(w.saveReport(again, &error));
    QFile a(file), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Opening and saving again gives the same bytes: nothing is lost or rounded a little further
    // with every pass.
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(PreparedReportFile, WhatIsNoPreparedReportIsRefused)
{
    QTemporaryDir dir;
    const struct {
        const char *text; // nullptr: no file at all
        const char *expect;
    } cases[] = {
        {nullptr, "报表文件不存在或无法读取："},
        // a template, a picture, an empty or a plain text file: said to be no saved report
        {"[report]\npaper=A4\n[band]\nkind=title\n", "这个文件不是保存的报表文件（*.rmp），无法打开。"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "这个文件不是保存的报表文件（*.rmp），无法打开。"},
        {"", "这个文件不是保存的报表文件（*.rmp），无法打开。"},
        {"; only a comment\nhello=1\n", "这个文件不是保存的报表文件（*.rmp），无法打开。"},
        {"[prepared]\npaper=A4\n[text]\ntext=x\n", "第3行有误"},
        {"[prepared]\n[page]\n[line]\nrect=1,2\n", "第4行有误：rect"},
        {"[prepared]\nmargins=1,2,3\n", "第2行有误：margins"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = dir.filePath(QStringLiteral("r%1.rmp").arg(++n));
        // nullptr leaves the file out altogether, whereas an empty string still creates a file, of
        // zero bytes; the two give different messages.
        if (c.text) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Writing from a char pointer ends at the first zero byte, so for the picture case the
            // file holds just the eight bytes of the PNG signature, which are enough to make it
            // something other than a report.
            f.write(c.text);
        }
        ReportPreview w(pagesOf({QStringLiteral("原来的")}));
        QString error;
        EXPECT_FALSE(w.openReport(file, &error)) << n;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expect))) << error.toStdString();
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_EQ(pageTexts(w.report().pages[0]).first(), QStringLiteral("原来的")); // what was shown stays
    }
}

TEST(ReportWindows, FindGoesThroughThePagesAndMarksTheText)
{
    ReportPreview w(pagesOf({QStringLiteral("封面"), QStringLiteral("学员 张三 已交费"), QStringLiteral("张三的补考费")}));
    w.show();
    ASSERT_EQ(w.pageCount(), 3);
    const QImage before = w.findChild<QLabel *>(QStringLiteral("pageView"))->pixmap().toImage();

    // The search starts from the page shown, the cover, which does not contain the name, and has
    // to turn to the next page that does.
    ASSERT_TRUE(w.find(QStringLiteral("张三")));
    EXPECT_EQ(w.currentPage(), 1);
    TextHit hit = w.currentHit();
    EXPECT_EQ(hit.page, 1);
    EXPECT_EQ(w.report().pages[1].items[hit.item].text, QStringLiteral("学员 张三 已交费"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("第 2 / 3 页"));
    // the found text is marked on the page shown
    const QImage shown = w.findChild<QLabel *>(QStringLiteral("pageView"))->pixmap().toImage();
    const QRectF r = w.report().pages[1].items[hit.item].rect;
    // Turns millimetres on the page into pixels of the shown picture, which grows with the zoom.
    const double px = 96 / 25.4 * w.zoom(); // it opens at the page's width
    // The probe sits 0.3 mm inside the corner of the box, away from the letters, so it reads the
    // colour of the mark. Red high and blue low means a yellowish tint; white paper would have
    // both high.
    const QColor mark = shown.pixelColor(QPoint(int((r.x() + 0.3) * px), int((r.y() + 0.3) * px)));
    EXPECT_GT(mark.red(), 200);
    EXPECT_LT(mark.blue(), 200) << "no mark where the text is";
    EXPECT_NE(shown, before);

    const struct {
        bool forward;
        int page;
    } steps[] = {{true, 2}, {true, 1}, {false, 2}, {false, 1}}; // wraps round both ways
    for (const auto &s : steps) {
        // From page index 1, forward goes to 2, forward again wraps round to 1, back wraps to 2
        // and back once more returns to 1. Page 0 is passed over because the name is not on it.
        ASSERT_TRUE(w.find(QStringLiteral("张三"), s.forward));
        EXPECT_EQ(w.currentPage(), s.page);
    }
    // case does not matter; a text on no page is not found and leaves the page alone
    w.showPage(0);
    // The page on show is searched too: the text stands on page 0 and the preview does not move
    // away from it.
    EXPECT_TRUE(w.find(QStringLiteral("第1页")));
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_FALSE(w.find(QStringLiteral("李四")));
    EXPECT_EQ(w.currentPage(), 0);
    // A search without a result also clears the earlier hit, so nothing stays marked; page -1
    // stands for no hit.
    EXPECT_EQ(w.currentHit().page, -1);
    EXPECT_EQ(findText(w.report(), QStringLiteral("共3页")).size(), 3);
}

TEST(ReportWindows, PageSetupLaysTheReportOutAnewAndPrintsThatWay)
{
    ReportTemplate t;
    ReportBand title = band(BandKind::Title, 20);
    title.objects << textObject(QRectF(5, 2, 60, 8), QStringLiteral("标题"));
    // A master band without a dataset prints once, so six copies of it give six rows without any
    // query.
    ReportBand rows = band(BandKind::Master, 30);
    rows.objects << textObject(QRectF(0, 0, 60, 8), QStringLiteral("一行"));
    t.bands << title;
    for (int i = 0; i < 6; ++i)
        t.bands << rows; // six rows of 30 mm: one A4 page, two on A5 landscape
    ReportEngine e;
    e.setTemplate(t);
    ASSERT_TRUE(e.prepare());
    ReportPreview w(e.prepared());
    // Gives the preview the engine behind its pages, so a new page setup is laid out from the
    // template again. The engine is used from then on and its template is changed, so it has to
    // outlive the window, as it does here by being declared first.
    w.relayoutWith(e);
    EXPECT_EQ(w.pageCount(), 1);

    const struct {
        PageSetup setup;
        QSizeF paperMm;
        int pages;
        const char *pdfSize; // as pdfinfo gives it
    } cases[] = {
        {{QStringLiteral("A5"), true, QMarginsF(20, 15, 10, 10)}, QSizeF(210, 148), 2, "595 x 420 pts"},
        {{QStringLiteral("A3"), false, QMarginsF(10, 10, 10, 10)}, QSizeF(297, 420), 1, "842 x 1191 pts"},
        {{QStringLiteral("A4"), true, QMarginsF(5, 5, 5, 25)}, QSizeF(297, 210), 2, "842 x 595 pts"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        QString error;
        ASSERT_TRUE(w.applyPageSetup(c.setup, &error)) << error.toStdString();
        EXPECT_EQ(w.report().paperMm, c.paperMm);
        EXPECT_EQ(w.pageCount(), c.pages) << c.setup.paper.toStdString();
        const ReportObject first = w.report().pages[0].items[0];
        // The title's object is at (5, 2) in its band and the band starts the page, so the new
        // left and top margins can be read off directly.
        EXPECT_EQ(first.rect.topLeft(), QPointF(c.setup.margins.left() + 5, c.setup.margins.top() + 2));
        EXPECT_EQ(e.reportTemplate().paper, c.setup.paper); // the report's, not only the screen's
        const QString pdf = dir.filePath(c.setup.paper + QStringLiteral(".pdf"));
        ASSERT_TRUE(w.saveAsPdf(pdf, &error));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(30000);
        const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(pdfInfo.contains(QString::fromUtf8(c.pdfSize))) << pdfInfo.toStdString();
        EXPECT_EQ(pdfPages(pdf), c.pages);
    }

    // a report reopened from a file has no template: its pages move with the margins
    PreparedReport loose = pagesOf({QStringLiteral("甲")});
    // The default margins are 10 mm, so going to 25 left and 4 top has to move each object by 25 -
    // 10 = 15 and 4 - 10 = -6. Without a template this shift is the whole of the new layout.
    const QPointF at = loose.pages[0].items[0].rect.topLeft();
    ReportPreview alone(loose);
    QString error;
    ASSERT_TRUE(alone.applyPageSetup({QStringLiteral("B5"), false, QMarginsF(25, 4, 10, 10)}, &error));
    EXPECT_EQ(alone.report().pages[0].items[0].rect.topLeft(), at + QPointF(15, -6));
    EXPECT_EQ(alone.report().pageSize.id(), QPageSize::B5);
}

// With several pages the number goes between name and extension, "收据-1.png"; with one page the
// name is used as it is. A missing ".png" is added. The pictures are made at 200 dpi, and the
// names written come back in page order.
TEST(ReportWindows, ExportWritesOnePngPerPage)
{
    QTemporaryDir dir;
    QString error;
    QStringList written;
    ReportPreview two(pagesOf({QStringLiteral("一"), QStringLiteral("二")}));
    ASSERT_TRUE(two.exportPng(dir.filePath(QStringLiteral("收据.png")), &written, &error)) << error.toStdString();
    EXPECT_EQ(written, QStringList({dir.filePath(QStringLiteral("收据-1.png")), dir.filePath(QStringLiteral("收据-2.png"))}));
    for (int i = 0; i < 2; ++i) {
        QImage img(written[i]);
        EXPECT_EQ(img.size(), renderPage(two.report(), i, 200).size());
        // QImage also compares pixel formats, and a PNG may be loaded in another one than
        // renderPage() uses, so the loaded picture is converted before the comparison.
        EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), renderPage(two.report(), i, 200));
    }
    // Emptied between the two exports, so the check does not depend on whether exportPng()
    // replaces the list or adds to it.
    written.clear();
    ReportPreview one(pagesOf({QStringLiteral("一")}));
    ASSERT_TRUE(one.exportPng(dir.filePath(QStringLiteral("single")), &written, &error));
    EXPECT_EQ(written, QStringList({dir.filePath(QStringLiteral("single.png"))}));
    EXPECT_FALSE(one.exportPng(dir.filePath(QStringLiteral("nosuchdir/x.png")), nullptr, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入图片文件："))) << error.toStdString();
}

TEST(ReportWindows, LineAddedInTheDesignerAppearsInTheNextRender)
{
    TempProgram p;
    fillReceipt(p);
    installReceiptTemplate();
    const QString file = templatePath(QStringLiteral("bzdja4"));
    ReportEngine before;
    // Laid out before the designer saves over the file. The engine keeps these pages, so the old
    // and the new form can be compared further down.
    ASSERT_TRUE(before.loadTemplate(file) && before.prepare());
    const int linesBefore = int(itemsOfKind(before.prepared().pages[0], ObjectKind::Line).size());

    ReportDesigner d;
    ASSERT_TRUE(d.openFile(file));
    d.show();
    // Ends up as the index of the last title band, in spite of its name; the checks below count on
    // that band starting the page.
    int summary = -1;
    for (int i = 0; i < d.reportTemplate().bands.size(); ++i)
        if (d.reportTemplate().bands[i].kind == BandKind::Title)
            summary = i;
    ASSERT_GE(summary, 0);
    // -1 selects the band itself and no object. A band has to be chosen, because addObject() puts
    // the new object into the chosen one.
    d.select(summary, -1);
    ASSERT_TRUE(d.addObject(ObjectKind::Line));
    // The new object is added at the end and becomes the selected one, so the spin boxes below act
    // on it and not on an object that came with the template.
    ASSERT_EQ(d.selectedObject(), d.reportTemplate().bands[summary].objects.size() - 1);
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spX"))->setValue(20);
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spY"))->setValue(3);
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spW"))->setValue(150);
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spLineWidth"))->setValue(0.8);
    ASSERT_TRUE(d.save()) << d.errorText().toStdString();

    ReportEngine after;
    ASSERT_TRUE(after.loadTemplate(file) && after.prepare()) << after.errorText().toStdString();
    const PreparedReport &r = after.prepared();
    const QVector<ReportObject> lines = itemsOfKind(r.pages[0], ObjectKind::Line);
    ASSERT_EQ(lines.size(), linesBefore + 1);
    const double left = after.reportTemplate().margins.left();
    const double top = after.reportTemplate().margins.top(); // the title band starts the page
    bool found = false;
    for (const ReportObject &o : lines)
        if (o.rect == QRectF(left + 20, top + 3, 150, 0) && qFuzzyCompare(o.lineWidth, 0.8))
            found = true;
    EXPECT_TRUE(found);
    // and it is drawn: dark pixels along it, where the page before was white
    const double dpmm = 96 / 25.4;
    const QImage img = renderPage(r, 0, 96), old = renderPage(before.prepared(), 0, 96);
    const QPoint mid(int((left + 95) * dpmm), int((top + 3) * dpmm));
    EXPECT_LT(qGray(img.pixel(mid)), 128);
    EXPECT_GT(qGray(old.pixel(mid)), 200);
}

TEST(ReportWindows, DesignerAddsAndDeletesObjectsAndBandsAndUndoesEachStep)
{
    TempProgram p;
    installReceiptTemplate();
    ReportDesigner d;
    ASSERT_TRUE(d.openFile(templatePath(QStringLiteral("bzdja4"))));
    d.show();
    auto *undo = d.findChild<QPushButton *>(QStringLiteral("btnUndo"));
    EXPECT_FALSE(undo->isEnabled());
    {
        Answering yes(true);
        EXPECT_FALSE(d.addObject(ObjectKind::Text)); // no band chosen yet
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_EQ(Msg::log()[0].text, QStringLiteral("请先选择一个带区！"));
    }

    // Keeps the template's text after every step, the state before the first one included. As
    // toText() holds the whole template, comparing it on the way back shows that an undo restores
    // it fully.
    QStringList states{d.reportTemplate().toText()};
    const int bands = int(d.reportTemplate().bands.size());
    // Also checks that the change did alter something; a step without effect would leave two equal
    // states and put the count of undos out.
    auto step = [&](const std::function<void()> &change) {
        change();
        EXPECT_NE(d.reportTemplate().toText(), states.last());
        states << d.reportTemplate().toText();
    };
    d.select(0, -1);
    d.findChild<QComboBox *>(QStringLiteral("cbBandKind"))->setCurrentIndex(6); // 汇总
    step([&] { d.findChild<QPushButton *>(QStringLiteral("btnAddBand"))->click(); });
    ASSERT_EQ(d.reportTemplate().bands.size(), bands + 1);
    // The band is inserted right behind the chosen one, index 0, and becomes the chosen band
    // itself, so the objects added next go into it.
    EXPECT_EQ(d.reportTemplate().bands[1].kind, BandKind::Summary); // after the chosen band
    EXPECT_EQ(d.selectedBand(), 1);
    step([&] { d.addObject(ObjectKind::Text); });
    step([&] { d.addField(QStringLiteral("zjedx")); });
    EXPECT_EQ(d.reportTemplate().bands[1].objects.last().text, QStringLiteral("[zjedx]"));
    EXPECT_TRUE(d.reportTemplate().bands[1].objects.last().shrink); // a new field is never cut off
    step([&] { d.addObject(ObjectKind::Rect); });
    EXPECT_EQ(d.reportTemplate().bands[1].objects.last().kind, ObjectKind::Rect);
    step([&] { d.findChild<QPushButton *>(QStringLiteral("btnAddLine"))->click(); });
    // One text, one field, one rectangle and one line.
    EXPECT_EQ(d.reportTemplate().bands[1].objects.size(), 4);
    // a drag, however many moves it takes, is one step
    step([&] {
        d.select(1, 0);
        // Marks the beginning of a drag. The five moves that follow have to fall into one undo
        // step; without it each could count as a step of its own.
        d.startStep();
        for (int x = 1; x <= 5; ++x)
            d.itemFor(1, 0)->setPos(QPointF(x * 10, 0));
    });
    // typing into one field is one step
    step([&] {
        // Selecting the object again comes before the typing, and clearing the field and three
        // keys then have to end up as one undo step.
        d.select(1, 0);
        auto *text = d.findChild<QLineEdit *>(QStringLiteral("edText"));
        text->clear();
        QTest::keyClicks(text, "abc");
    });
    step([&] { d.select(1, 1), d.deleteSelected(); });
    EXPECT_EQ(d.reportTemplate().bands[1].objects.size(), 3);
    {
        Answering yes(true);
        step([&] { d.findChild<QPushButton *>(QStringLiteral("btnDeleteBand"))->click(); });
        ASSERT_EQ(Msg::log().size(), 1); // a band with objects is confirmed first
    }
    EXPECT_EQ(d.reportTemplate().bands.size(), bands);
    EXPECT_TRUE(undo->isEnabled());

    // The last entry is the state the designer is in now, so it is dropped before going back. Nine
    // steps leave nine earlier states, and the ninth undo has to reach the template as it was
    // opened.
    states.removeLast();
    while (!states.isEmpty()) {
        undo->click();
        EXPECT_EQ(d.reportTemplate().toText(), states.takeLast()) << states.size() + 1 << " steps left";
    }
    EXPECT_FALSE(d.canUndo());
    EXPECT_FALSE(undo->isEnabled());
}

// The combo boxes are set by index: 2 in cbAlign is right and 0 in cbVAlign is top, as the saved
// flags below confirm. Reordering their entries would change what these lines choose.
TEST(ReportWindows, DesignerEditsFrameLinesAlignmentAndFont)
{
    TempProgram p;
    installReceiptTemplate();
    const QString file = templatePath(QStringLiteral("bzdja4"));
    ReportDesigner d;
    ASSERT_TRUE(d.openFile(file));
    d.show();
    d.select(0, -1);
    ASSERT_TRUE(d.addObject(ObjectKind::Text, QStringLiteral("经办人")));
    // Remembered because the object's number depends on how many the shipped template already has
    // in its first band.
    const int object = d.selectedObject();
    d.findChild<QCheckBox *>(QStringLiteral("chkFrameLeft"))->setChecked(true);
    d.findChild<QCheckBox *>(QStringLiteral("chkFrameBottom"))->setChecked(true);
    d.findChild<QComboBox *>(QStringLiteral("cbAlign"))->setCurrentIndex(2);
    d.findChild<QComboBox *>(QStringLiteral("cbVAlign"))->setCurrentIndex(0);
    d.findChild<QCheckBox *>(QStringLiteral("chkBold"))->setChecked(true);
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spH"))->setValue(6.5);
    ASSERT_TRUE(d.save());

    ReportTemplate back;
    QString error;
    ASSERT_TRUE(back.load(file, &error));
    const ReportObject &o = back.bands[0].objects[object];
    EXPECT_EQ(o.text, QStringLiteral("经办人"));
    EXPECT_EQ(o.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(o.align, Qt::AlignRight | Qt::AlignTop);
    EXPECT_TRUE(o.bold);
    EXPECT_DOUBLE_EQ(o.rect.height(), 6.5);

    // selecting it again shows what it holds
    d.select(0, 0);
    d.select(0, object);
    EXPECT_TRUE(d.findChild<QCheckBox *>(QStringLiteral("chkFrameBottom"))->isChecked());
    EXPECT_FALSE(d.findChild<QCheckBox *>(QStringLiteral("chkFrameTop"))->isChecked());
    EXPECT_EQ(d.findChild<QComboBox *>(QStringLiteral("cbVAlign"))->currentIndex(), 0);
}

TEST(ReportTemplate, EveryShippedTemplateIsBuiltIntoTheProgram)
{
    const QStringList shipped = QDir(sourceFile(QStringLiteral("report"))).entryList({QStringLiteral("*.rmf")});
    // Without this an empty or wrong folder would let the loop pass without checking a single
    // template.
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString &name : shipped) {
        // The built-in copy is found by file name alone, as the made-up folder shows, so it works
        // for whatever folder the program runs in. An unknown name gives an empty string.
        const QString res = builtinTemplate(QStringLiteral("/anywhere/report/") + name);
        ASSERT_FALSE(res.isEmpty()) << name.toStdString();
        QFile a(res), b(sourceFile(QStringLiteral("report/") + name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Compared byte by byte, so a template that is added or changed in report/ has to be built
        // in again before this passes.
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
    EXPECT_TRUE(builtinTemplate(QStringLiteral("/x/report/nosuch.rmf")).isEmpty());
}

// Three cases: no file and the offer declined, no file and accepted, and a file with an unknown
// section and accepted. Declining has to leave the folder without the file and report the usual
// message; accepting has to put the built-in copy on disk, over a spoilt file too, and open the
// designer with it.
TEST(ReportWindows, DesignerOffersTheBuiltInCopyOfAMissingOrSpoiltTemplate)
{
    TempProgram p;
    fillReceipt(p);
    const QString file = templatePath(QStringLiteral("bzdja4"));
    const QString missing = QStringLiteral("报表模板文件不存在或无法读取：") + file;
    QFile builtin(builtinTemplate(file));
    ASSERT_TRUE(builtin.open(QIODevice::ReadOnly));
    const QByteArray shipped = builtin.readAll();

    // preview and print still report the missing file
    QString error;
    EXPECT_FALSE(previewReport(file, {}, nullptr, &error));
    EXPECT_EQ(error, missing);
    EXPECT_FALSE(QFile::exists(file));

    const struct {
        const char *content; // nullptr: no file
        bool answer;
    } cases[] = {{nullptr, false}, {nullptr, true}, {"[report]\npaper=A4\n[sideways]\n", true}};
    for (const auto &c : cases) {
        // The case before may have restored the file, so each case starts by clearing it away.
        QFile::remove(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (c.content) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        Answering answer(c.answer);
        QString designed;
        if (c.answer)
            whenModal([&](QWidget *w) {
                designed = w->objectName();
                w->close();
            });
        error.clear();
        EXPECT_EQ(designReport(file, {}, nullptr, &error), c.answer);
        ASSERT_FALSE(Msg::log().isEmpty());
        EXPECT_TRUE(Msg::log()[0].yesNo);
        EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("是否恢复程序自带的报表模板？")));
        if (!c.answer) {
            EXPECT_EQ(error, missing);
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        // Shows that the window which opened was the designer and not some other dialog.
        EXPECT_EQ(designed, QStringLiteral("ReportDesigner"));
        QFile restored(file);
        ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
        EXPECT_EQ(restored.readAll(), shipped);
    }
    ReportEngine e;
    ASSERT_TRUE(e.loadTemplate(file) && e.prepare()) << e.errorText().toStdString();
}

namespace {

// Long data for every field a template names, as long as each kind of field
// gets: the name that printed as "批量学员00", a village address, a remark.
QString longValue(const QString &field)
{
    // The first pattern that matches wins, so order matters. The last entry is not anchored and
    // takes any name containing rq or sj: km1slrq becomes "2024-12-31". drq contains rq as well
    // and has to stand before it to get the long form of the date. The patterns are in lower case,
    // like the names from templateFields().
    const struct {
        const char *pattern;
        const char *value;
    } kinds[] = {
        {"^(xm|xyxm|dwmc|jlxm|jlxm3|kpr|czy|zdr|lqr)$", "批量学员00001"},
        {"^(sqr|jkdw)$", "欧阳批量学员00001"},
        {"^(addr|jtaddr)$", "广西壮族自治区桂林市临桂区两江镇四塘村委会下塘屯一百二十八号附三号"},
        {"^(sfzh|skfs)$", "44030119900101123X"},
        {"^(lxdh|gddh)$", "13800138000/0773-88886666"},
        {"^(cx|bkcx)$", "A1A2B1B2"},
        {"^(jlcph|cphm3)$", "桂C·12345学"},
        {"^(xb|sfwd|sflq)$", "是"},
        {"^(hm\\d+|f1|j1|y1|s1|b1|q1|w1|sw1)$", "8"},
        {"^(xh)$", "12000"},
        {"^(yzbm)$", "541000"},
        {"^(djh)$", "CW20241231999"},
        {"^(zjedx|jedx)$", "玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"^(expr1001|zje|je|dj|sl|tkje)$", "999999.99"},
        {"^(drq)$", "2024年12月31日"},
        {"rq|sj", "2024-12-31"},
    };
    for (const auto &k : kinds)
        if (QRegularExpression(QString::fromUtf8(k.pattern)).match(field).hasMatch())
            return QString::fromUtf8(k.value);
    // remarks, fee names, reasons and whatever else a form is given
    return QStringLiteral("学员要求周末练车，已交资料费，照片两张待补交，联系人王先生");
}

// The fields a template reads, lower-case: [field], [dataset.field], [SUM(...)], links and groups.
QStringList templateFields(const ReportTemplate &t)
{
    QSet<QString> out;
    // The pattern leaves out names containing "#", so engine variables such as [#page] and [#row]
    // do not become columns of the made-up datasets.
    static const QRegularExpression ref(QStringLiteral("\\[([^\\[\\]#]+)\\]"));
    for (const ReportBand &b : t.bands) {
        for (const QString &f : {b.link, b.group})
            if (!f.isEmpty())
                out.insert(f.toLower());
        for (const ReportObject &o : b.objects) {
            auto it = ref.globalMatch(o.text);
            while (it.hasNext()) {
                QString name = it.next().captured(1).trimmed();
                // SUM( ) is taken off before the dataset's name, because the dot may stand inside
                // it: "SUM(q.je)" becomes "q.je" and then "je".
                const auto sum = QRegularExpression(QStringLiteral("^sum\\((.+)\\)$"),
                                                    QRegularExpression::CaseInsensitiveOption)
                                     .match(name);
                if (sum.hasMatch())
                    name = sum.captured(1);
                // For a name without a dot indexOf() gives -1, and mid(0) keeps the whole name.
                out.insert(name.mid(name.indexOf(QLatin1Char('.')) + 1).toLower());
            }
        }
    }
    QStringList list(out.begin(), out.end());
    // A QSet has no fixed order. Sorting gives each field the same column number from run to run,
    // which keeps failures comparable.
    list.sort();
    return list;
}

// Whether a text item, as painted at dpi, stays inside its box.
bool fitsAt(const ReportObject &o, double dpi, QString *why)
{
    // Measures the text with the font, flags and wording that fitText() settled on, inside the box
    // as the painter would have it, and allows 0.01 pixel for rounding. *why is filled in whether
    // the text fits or not, so it must not be null.
    const double dpmm = dpi / 25.4;
    const FittedText fit = fitText(o, dpmm, QString());
    const QRectF box = textBox(o, dpmm);
    const QRectF need = QFontMetricsF(fit.font).boundingRect(box, fit.flags, fit.text);
    *why = QStringLiteral("“%1” at %2 dpi needs %3×%4 px, its box is %5×%6 px (font %7 px)")
               .arg(fit.text)
               .arg(dpi)
               .arg(need.width())
               .arg(need.height())
               .arg(box.width())
               .arg(box.height())
               .arg(fit.font.pixelSize());
    return need.width() <= box.width() + 0.01 && need.height() <= box.height() + 0.01;
}

double pointsOf(const QFont &f, double dpmm)
{
    // Pixels to millimetres, to inches, to points. As fonts have whole pixels the result can be a
    // little off the size asked for: 5 pt at 600 dpi is 41.7 pixels, set as 42, which comes back
    // as 5.04.
    return f.pixelSize() / dpmm / 25.4 * 72.0;
}

} // namespace

TEST(ReportOutput, ATextTooLongForItsBoxWrapsThenShrinksToAReadableSize)
{
    // The order the cases ask for: a text that can break is put on more lines before it gets
    // smaller, a number is not broken, and an amount in capitals that is not set to wrap stays on
    // one line and shrinks a little. When the smallest readable size is still too large, the text
    // is cut and ends in "…". With neither wrap nor shrink it keeps its size and runs past the
    // box.
    const QString address = QStringLiteral("广西壮族自治区桂林市临桂区两江镇四塘村");
    const QString capitals = QStringLiteral("合计人民币（大写）：玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    enum Size { Full, Smaller, Smallest };
    const struct {
        QRectF box;
        QString text;
        bool wrap, shrink;
        Size size;
        bool lines; // more than one
        bool whole;
        bool fits;
    } cases[] = {
        {{0, 0, 40, 12}, address, false, false, Full, false, true, false}, // as set: cut at the box's edge
        {{0, 0, 40, 12}, address, false, true, Full, true, true, true},    // two lines before a smaller size
        {{0, 0, 40, 12}, address, true, false, Full, true, true, true},
        {{0, 0, 40, 12}, address, true, true, Full, true, true, true},
        {{0, 0, 40, 7}, address, false, true, Smaller, true, true, true},  // two lines of a smaller size
        {{0, 0, 28, 7}, QStringLiteral("44030119900101123X"), false, true, Smaller, false, true, true}, // no break in a number
        // an amount in capitals not set to wrap: one line a little smaller, never "分" alone on a second
        {{0, 0, 96, 9}, capitals, false, true, Smaller, false, true, true},
        {{0, 0, 96, 12}, capitals, false, true, Smaller, false, true, true},
        {{0, 0, 96, 12}, capitals, true, true, Full, true, true, true}, // set to wrap, it wraps first
        // not even the smallest readable size holds it: as much as fits, and "…"
        {{0, 0, 20, 7}, address, true, true, Smallest, true, false, true},
        {{0, 0, 16, 7}, address + address, false, true, Smallest, true, false, true},
    };
    for (const auto &c : cases) {
        ReportObject o = textObject(c.box, c.text);
        o.fontSize = 10.5;
        o.wrap = c.wrap;
        o.shrink = c.shrink;
        const std::string at = c.text.toStdString() + " in " + std::to_string(c.box.width()) + "x"
                             + std::to_string(c.box.height()) + (c.wrap ? " wrap" : "") + (c.shrink ? " shrink" : "");
        // Every case has to come out the same at the printer's resolution and at the screen's, or
        // the preview would show other line breaks than the paper.
        for (double dpi : {600.0, 96.0}) {
            const double dpmm = dpi / 25.4;
            const FittedText fit = fitText(o, dpmm, QString());
            // The same rounding to whole pixels as for the font: 10.5 pt at 96 dpi is 10.5 / 72 *
            // 96 = 14 pixels.
            const int full = int(std::lround(o.fontSize / 72.0 * 25.4 * dpmm));
            const int smallest = int(std::lround(kReadablePt / 72.0 * 25.4 * dpmm));
            switch (c.size) {
            case Full: EXPECT_EQ(fit.font.pixelSize(), full) << at; break;
            case Smaller: // whole, so the readable size or more
                EXPECT_LT(fit.font.pixelSize(), full) << at;
                EXPECT_GE(fit.font.pixelSize(), smallest) << at;
                break;
            case Smallest: EXPECT_EQ(fit.font.pixelSize(), smallest) << at; break;
            }
            // 0.1 pt allows for that rounding. Without shrink the size set in the object is the
            // lower limit.
            EXPECT_GE(pointsOf(fit.font, dpmm), c.shrink ? kReadablePt - 0.1 : o.fontSize - 0.1) << at;
            const QRectF need = QFontMetricsF(fit.font).boundingRect(textBox(o, dpmm), fit.flags, fit.text);
            // More than one and a half line heights means at least two lines, so the number of
            // lines can be told from the measured height.
            EXPECT_EQ(need.height() > QFontMetricsF(fit.font).lineSpacing() * 1.5, c.lines) << at << " at " << dpi;
            if (c.whole) {
                EXPECT_EQ(fit.text, c.text) << at;
            } else {
                EXPECT_TRUE(fit.text.endsWith(QStringLiteral("…"))) << at;
                // chopped(1) takes off the "…"; what stands before it has to be the beginning of
                // the original, unchanged, and more than a few characters of it.
                EXPECT_TRUE(c.text.startsWith(fit.text.chopped(1))) << at;
                EXPECT_GT(fit.text.size(), 5) << at;
            }
            QString why;
            EXPECT_EQ(fitsAt(o, dpi, &why), c.fits) << at << ": " << why.toStdString();
        }
    }
    // a text set smaller than the readable size is never made larger
    ReportObject tiny = textObject(QRectF(0, 0, 10, 3), address);
    tiny.fontSize = 5;
    tiny.shrink = true;
    // 42 pixels at 600 dpi are 5.04 pt, just under the limit; raising the text to the readable
    // size would go well past it.
    EXPECT_LE(pointsOf(fitText(tiny, 600 / 25.4, QString()).font, 600 / 25.4), 5.05);
}

TEST(ReportOutput, EveryShippedTemplateFitsLongDataInItsBoxes)
{
    TempProgram p;
    GlobalSettings->str_jxmc = QStringLiteral("广西桂林市临桂区两江镇安达机动车驾驶员培训有限公司");
    const QStringList shipped = QDir(sourceFile(QStringLiteral("report"))).entryList({QStringLiteral("*.rmf")});
    // A lower limit on the number of templates, so that a wrong folder or missing files do not
    // pass unnoticed.
    ASSERT_GE(shipped.size(), 7);
    for (const QString &name : shipped) {
        ReportTemplate t;
        QString error;
        ASSERT_TRUE(t.load(sourceFile(QStringLiteral("report/") + name), &error)) << error.toStdString();
        // every dataset of the template: three rows of long values in every field it reads
        const QStringList fields = templateFields(t);
        QStringList columns;
        QVariantHash params;
        for (int i = 0; i < fields.size(); ++i) {
            // Each field becomes a bound value with the field's name as its column, for instance
            // ":v0 as djh". Binding avoids quoting the values in the SQL.
            columns << QStringLiteral(":v%1 as %2").arg(i).arg(fields[i]);
            params.insert(QStringLiteral("v%1").arg(i), longValue(fields[i]));
        }
        const QString row = QStringLiteral("select ") + columns.join(QStringLiteral(", "));
        std::map<QString, std::unique_ptr<db::Query>> queries;
        ReportEngine e;
        e.setTemplate(t);
        e.setVariable(QStringLiteral("jxmc"), GlobalSettings->str_jxmc);
        e.setResolver([&](const QString &dataset) -> db::Query * {
            // One query per dataset, made when first asked for and then reused, so several bands
            // on one dataset get the same one. The map owns them and is declared before the
            // engine, so they live longer than it does.
            auto &q = queries[dataset.toLower()];
            if (!q) {
                q = std::make_unique<db::Query>(&p.conn());
                // The same row three times over. The link fields are equal in all datasets for
                // that reason, so linked detail bands find rows under each master row.
                q->setSql(QStringList(3, row).join(QStringLiteral(" union all ")));
                for (auto it = params.begin(); it != params.end(); ++it)
                    q->setParam(it.key(), it.value());
            }
            return q.get();
        });
        ASSERT_TRUE(e.prepare()) << name.toStdString() << ": " << e.errorText().toStdString();
        int texts = 0;
        for (const ReportPage &page : e.prepared().pages)
            for (const ReportObject &o : page.items) {
                if (o.kind != ObjectKind::Text || o.text.isEmpty())
                    continue;
                ++texts;
                for (double dpi : {600.0, 96.0}) { // the paper, and the preview at 100 %
                    QString why;
                    EXPECT_TRUE(fitsAt(o, dpi, &why)) << name.toStdString() << ": " << why.toStdString();
                }
            }
        // Without some texts on the pages the loop above would have checked nothing.
        EXPECT_GT(texts, 10) << name.toStdString();

        // and on paper: the name that printed as "批量学员00" is read back whole
        const QString pdf = p.file(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(writePdf(e.prepared(), pdf, &error)) << error.toStdString();
        const QString text = pdfText(pdf, false);
        if (fields.contains(QStringLiteral("xyxm")) || fields.contains(QStringLiteral("xm")))
            EXPECT_TRUE(text.contains(QStringLiteral("批量学员00001"))) << name.toStdString() << "\n" << text.toStdString();
    }
}

TEST(PreparedReportFile, BlanksAtEitherEndOfATextSurviveTheFiles)
{
    // Chinese signature lines and indents use the ideographic and the no-break space
    const QStringList texts = {QStringLiteral("  张三"), QStringLiteral("备注  "), QStringLiteral(" "),
                               QStringLiteral("   "), QStringLiteral("\t制表 "), QStringLiteral("a\\sb \\"),
                               QStringLiteral("  第一行\n  第二行  "),
                               QStringLiteral("\u3000\u3000经办人签字：\u3000\u3000\u3000\u3000"),
                               QStringLiteral("\u00a0张三\u00a0"), QStringLiteral("\u3000"),
                               QStringLiteral("\u3000 \u00a0混合 \u3000"), QStringLiteral("a\\u3000b\\u12")};
    ReportTemplate t;
    ReportBand title = band(BandKind::Title, 100);
    for (int i = 0; i < texts.size(); ++i)
        title.objects << textObject(QRectF(0, 10 * i, 80, 10), texts[i]);
    t.bands << title;
    ReportEngine e;
    e.setTemplate(t);
    ASSERT_TRUE(e.prepare());

    QTemporaryDir dir;
    QString error;
    const QString rmp = dir.filePath(QStringLiteral("r.rmp"));
    ASSERT_TRUE(savePrepared(e.prepared(), rmp, &error));
    PreparedReport back;
    ASSERT_TRUE(loadPrepared(rmp, &back, &error)) << error.toStdString();
    ASSERT_EQ(back.pages.size(), 1);
    // A text made of blanks alone still counts as an item, so items and texts can be compared by
    // index.
    ASSERT_EQ(back.pages[0].items.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back.pages[0].items[i].text, texts[i]);
    EXPECT_EQ(renderPage(back, 0, 150), renderPage(e.prepared(), 0, 150));

    // The same texts through the template's own file, which is written and read apart from the
    // file of finished pages.
    const QString rmf = dir.filePath(QStringLiteral("t.rmf"));
    ASSERT_TRUE(t.save(rmf, &error));
    ReportTemplate again;
    ASSERT_TRUE(again.load(rmf, &error));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(again.bands[0].objects[i].text, texts[i]);
}

TEST(ReportWindows, DesignerKeepsTypedBlanksAndWhatItsBoxesDoNotShow)
{
    TempProgram p;
    QDir().mkpath(AppPaths::programFile(QStringLiteral("report")));
    const QString file = templatePath(QStringLiteral("fine"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written by hand with values finer than the designer itself produces: off its
        // half-millimetre grid, and 0.125 and 100.375 with a third decimal that the spin boxes do
        // not show.
        f.write("[report]\npaper=A4\n[band]\nkind=title\nheight=30\n"
                "[text]\nrect=12.25,3.75,40.5,6.25\ntext=姓名\nsize=10.25\nframe=all\nlinewidth=0.25\n"
                "[line]\nrect=0.125,20,100.375,0\nlinewidth=0.25\n");
    }
    ReportDesigner d;
    ASSERT_TRUE(d.openFile(file)) << d.errorText().toStdString();
    d.show();
    d.select(0, 0);
    auto *x = d.findChild<QDoubleSpinBox *>(QStringLiteral("spX"));
    // Selecting fills the boxes from the object. Doing so must not count as an edit, or the
    // rounded figures on show would be written back into the template.
    EXPECT_EQ(x->text(), QStringLiteral("12.25"));
    EXPECT_EQ(d.findChild<QDoubleSpinBox *>(QStringLiteral("spLineWidth"))->text(), QStringLiteral("0.25"));
    auto *text = d.findChild<QLineEdit *>(QStringLiteral("edText"));
    text->clear();
    QTest::keyClicks(text, "   No.[djh]  ");
    d.findChild<QCheckBox *>(QStringLiteral("chkShrink"))->setChecked(true);
    d.findChild<QCheckBox *>(QStringLiteral("chkWrap"))->setChecked(true);
    d.select(0, 1); // the line: its width edited, the rest as it was
    // Changes one side of the rect. x has to stay at 0.125 although its box can show just two
    // decimals.
    d.findChild<QDoubleSpinBox *>(QStringLiteral("spW"))->setValue(120);
    ASSERT_TRUE(d.save()) << d.errorText().toStdString();

    ReportTemplate back;
    QString error;
    ASSERT_TRUE(back.load(file, &error)) << error.toStdString();
    const ReportObject &o = back.bands[0].objects[0];
    EXPECT_EQ(o.text, QStringLiteral("   No.[djh]  "));
    EXPECT_EQ(o.rect, QRectF(12.25, 3.75, 40.5, 6.25));
    EXPECT_DOUBLE_EQ(o.lineWidth, 0.25);
    EXPECT_DOUBLE_EQ(o.fontSize, 10.25);
    EXPECT_TRUE(o.shrink && o.wrap);
    const ReportObject &line = back.bands[0].objects[1];
    EXPECT_EQ(line.rect, QRectF(0.125, 20, 120, 0)); // three decimals are kept, not rounded to the box's two
    EXPECT_DOUBLE_EQ(line.lineWidth, 0.25);

    // selecting it again shows the two properties as they are
    d.select(0, 0);
    EXPECT_TRUE(d.findChild<QCheckBox *>(QStringLiteral("chkShrink"))->isChecked());
    EXPECT_TRUE(d.findChild<QCheckBox *>(QStringLiteral("chkWrap"))->isChecked());
}

TEST(ReportWindows, FindScrollsTheFoundTextIntoSight)
{
    ReportTemplate t;
    ReportBand title = band(BandKind::Title, 270);
    title.objects << textObject(QRectF(10, 5, 60, 8), QStringLiteral("顶上"));
    // Lands at (160, 270) on the page once the margins are added, close to the lower right corner,
    // so both scroll bars have to move to reach it.
    title.objects << textObject(QRectF(150, 260, 40, 8), QStringLiteral("底下的张三"));
    t.bands << title;
    ReportEngine e;
    e.setTemplate(t);
    ASSERT_TRUE(e.prepare());
    ReportPreview w(e.prepared());
    w.resize(900, 500);
    w.show();
    w.setZoom(2.0); // the page is far larger than the window
    auto *scroll = w.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // Lets the window take its size and the scroll area work out its range; before that the
    // positions read below would not hold yet.
    QApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);

    auto *view = w.findChild<QLabel *>(QStringLiteral("pageView"));
    // Tells whether a box given in millimetres on the page is wholly visible. The corner of the
    // viewport is mapped into the coordinates of the page view, so scrolling is taken into
    // account. The factor 2 is the zoom set above and has to change with it.
    auto inSight = [&](const QRectF &mm) {
        const double px = 96.0 * 2 / 25.4;
        const QRect hit = QRectF(mm.x() * px, mm.y() * px, mm.width() * px, mm.height() * px).toRect();
        const QRect shown(view->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
        return shown.contains(hit);
    };
    const QRectF low = w.report().pages[0].items[1].rect; // on the page, margins included
    // At this zoom the text starts about 2040 pixels down, in a window 500 high, so it is the
    // search that brings it into sight.
    EXPECT_FALSE(inSight(low));
    ASSERT_TRUE(w.find(QStringLiteral("张三")));
    QApplication::processEvents();
    EXPECT_TRUE(inSight(low));
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    // The other way round: finding the text at the top has to scroll back up.
    ASSERT_TRUE(w.find(QStringLiteral("顶上")));
    QApplication::processEvents();
    EXPECT_TRUE(inSight(w.report().pages[0].items[0].rect));
}

TEST(ReportWindows, ToolbarFitsA1280PixelScreenAndTheFindBoxShowsWhatIsTyped)
{
    // The page label grows with the number of pages and takes its room from the tool bar, so the
    // bar is checked with one, three and five digits.
    for (int pages : {1, 120, 10000}) {
        PreparedReport r = pagesOf({QStringLiteral("一")});
        // The same page repeated; the test needs the count, not different contents.
        r.pages = QVector<ReportPage>(pages, r.pages[0]);
        ReportPreview w(r);
        // On the last page the label is at its longest, "第 10000 / 10000 页".
        w.findChild<QPushButton *>(QStringLiteral("btnLast"))->click();
        w.resize(1280 - 16, 700); // the window frame takes a few pixels of the screen
        w.show();
        QApplication::processEvents();
        // Qt does not make a window narrower than its layout allows, so a bar that needs more room
        // shows up here as a width above the one asked for.
        EXPECT_LE(w.width(), 1280 - 16) << pages << " pages: the bar holds the window wider";
        EXPECT_LE(w.minimumSizeHint().width(), 1280 - 16) << pages;
        for (QPushButton *b : w.findChildren<QPushButton *>()) {
            // Positions are taken relative to the window, as the buttons may sit inside other
            // widgets. A button that was hidden to save room fails as well.
            const QRect at(b->mapTo(&w, QPoint(0, 0)), b->size());
            EXPECT_TRUE(b->isVisible() && w.rect().contains(at)) << b->text().toStdString() << " at " << pages;
        }
        auto *label = w.findChild<QLabel *>(QStringLiteral("lblPage"));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    ReportPreview w(pagesOf({QStringLiteral("一")}));
    w.resize(1264, 700);
    w.show();
    QApplication::processEvents();
    auto *find = w.findChild<QLineEdit *>(QStringLiteral("edFind"));
    for (const QString &typed : {QStringLiteral("44030119900101123X"), QStringLiteral("广西桂林市临桂区两江镇")}) {
        find->setText(typed);
        // the frame and the text margins take some ten pixels
        EXPECT_GE(find->width() - 12, find->fontMetrics().horizontalAdvance(typed)) << typed.toStdString();
    }
}

namespace {

// Answers the next file dialog with name, as if typed and accepted.
void chooseFile(const QString &name)
{
    // Has to be called before the click that opens the dialog, as that click does not return while
    // the dialog is open. Another kind of window is closed, so that the test fails on its checks
    // and does not wait for ever.
    whenModal([name](QWidget *w) {
        if (auto *fd = qobject_cast<QFileDialog *>(w)) {
            fd->selectFile(name);
            // QFileDialog declares accept() protected, while in QDialog it is a public virtual.
            // Calling it through the base class gets round the access and still runs the file
            // dialog's own version.
            static_cast<QDialog *>(fd)->accept();
        } else {
            w->close();
        }
    });
}

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty result as an empty file, so callers that
    // need a real file also check the size.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The question has to be about the names that will really be written: "r" becomes "r.rmp", and a
// picture export of two pages means "img-1.png" and "img-2.png". Files that are not there yet
// raise no question. A refusal stops the whole export, including the pages whose files would have
// been new.
TEST(ReportWindows, SavingOrExportingOverAFileAsksFirst)
{
    QTemporaryDir dir;
    const struct {
        const char *button;
        const char *typed;
        QStringList existing;
        bool answer;
        QStringList asked;   // the files asked about, in order
        QStringList written; // files that hold the new output afterwards
    } cases[] = {
        {"btnSave", "r", {"r.rmp"}, false, {"r.rmp"}, {}}, // typed without its extension
        {"btnSave", "r", {"r.rmp"}, true, {"r.rmp"}, {"r.rmp"}},
        {"btnSavePdf", "p", {"p.pdf"}, false, {"p.pdf"}, {}},
        {"btnSavePdf", "p.pdf", {"p.pdf"}, true, {"p.pdf"}, {"p.pdf"}},
        {"btnExportPng", "img", {"img-2.png"}, false, {"img-2.png"}, {}}, // page 1 is not written either
        {"btnExportPng", "img.png", {"img-1.png", "img-2.png"}, true, {"img-1.png", "img-2.png"},
         {"img-1.png", "img-2.png"}},
        {"btnSave", "new", {}, false, {}, {"new.rmp"}}, // nothing there: nothing asked
    };
    for (const auto &c : cases) {
        // All cases share one folder, so what the previous one left is removed first.
        for (const QString &f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        for (const QString &f : c.existing) {
            QFile old(dir.filePath(f));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // A known content, so that afterwards an untouched file can be told from an
            // overwritten one.
            old.write("old");
        }
        ReportPreview w(pagesOf({QStringLiteral("一"), QStringLiteral("二")}));
        w.show();
        Answering answer(c.answer);
        chooseFile(dir.filePath(QString::fromUtf8(c.typed)));
        w.findChild<QPushButton *>(QLatin1String(c.button))->click();
        QStringList asked;
        // The log keeps the boxes in the order they were shown. Each has to be a yes/no question;
        // an error message would be recorded here too and fail the check.
        for (const Msg::Shown &m : Msg::log()) {
            EXPECT_TRUE(m.yesNo) << m.text.toStdString();
            asked << m.text;
        }
        QStringList expected;
        for (const QString &f : c.asked)
            expected << QStringLiteral("文件“%1”已经存在，要覆盖吗？").arg(f);
        EXPECT_EQ(asked, expected) << c.button << " " << c.typed;
        for (const QString &f : c.existing)
            if (!c.written.contains(f))
                EXPECT_EQ(fileBytes(dir.filePath(f)), QByteArray("old")) << f.toStdString();
        for (const QString &f : c.written) {
            const QByteArray bytes = fileBytes(dir.filePath(f));
            EXPECT_NE(bytes, QByteArray("old")) << f.toStdString();
            // A missing or empty file also differs from "old", so the size shows that real output
            // was written.
            EXPECT_GT(bytes.size(), 20) << f.toStdString();
        }
        // After a refusal the number of files is unchanged, so page 1 of the picture export was
        // not written on the side.
        if (c.written.isEmpty())
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.existing.size()) << c.button;
    }
}

TEST(ReportWindows, OpeningAFileThatIsNoSavedReportSaysSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bzdja4.rmf"));
    ASSERT_TRUE(QFile::copy(sourceFile(QStringLiteral("report/bzdja4.rmf")), file));
    ReportPreview w(pagesOf({QStringLiteral("原来的")}));
    w.show();
    Answering ok(true);
    chooseFile(file);
    w.findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
    // A template is a readable text file, just not a saved report, so the user gets one message
    // naming the file and the report on show stays.
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("这个文件不是保存的报表文件（*.rmp），无法打开。\n") + file);
    EXPECT_EQ(pageTexts(w.report().pages[0]).first(), QStringLiteral("原来的"));
}

namespace {

// A dataset of rows of text values, one column per field.
std::unique_ptr<db::Query> rowsQuery(TempProgram &p, const QStringList &fields, const QVector<QStringList> &rows)
{
    // Builds one select per row joined by "union all", with a value bound for each cell: row 0,
    // column 1 is ":r0c1". rows must not be empty, since the SQL text would be empty too. A row
    // shorter than fields gives empty strings for the rest, as value() allows an index past the
    // end.
    auto q = std::make_unique<db::Query>(&p.conn());
    QStringList selects;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList columns;
        for (int c = 0; c < fields.size(); ++c)
            columns << QStringLiteral(":r%1c%2 as %3").arg(r).arg(c).arg(fields[c]);
        selects << QStringLiteral("select ") + columns.join(QStringLiteral(", "));
    }
    q->setSql(selects.join(QStringLiteral(" union all ")));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            q->setParam(QStringLiteral("r%1c%2").arg(r).arg(c), rows[r].value(c));
    return q;
}

// Every dataset a template names gives the same rows, each with long data in every field.
class LongData {
public:
    // Keeps a reference to the program folder, so that has to outlive this object. The fields are
    // read from the template once; later changes to the template are not followed.
    LongData(TempProgram &p, const ReportTemplate &t, int rowCount) : m_p(p), m_fields(templateFields(t))
    {
        m_rows.resize(rowCount);
        for (QStringList &row : m_rows)
            for (const QString &f : m_fields)
                row << longValue(f);
    }
    Resolver resolver()
    {
        // The function captures this object, and the pointers it returns belong to m_queries. The
        // object must therefore stay in place for as long as an engine uses the resolver; the
        // tests declare it before the engine.
        return [this](const QString &dataset) {
            // Dataset names are compared without regard to case. A query is built when its name
            // first comes up and is shared by the bands that name it afterwards.
            auto &q = m_queries[dataset.toLower()];
            if (!q)
                q = rowsQuery(m_p, m_fields, m_rows);
            return q.get();
        };
    }

private:
    TempProgram &m_p;
    QStringList m_fields;
    QVector<QStringList> m_rows;
    std::map<QString, std::unique_ptr<db::Query>> m_queries;
};

// The texts of every page but the page numbers.
QSet<QString> reportTexts(const PreparedReport &r)
{
    // A set forgets order and repetition, so a report can be compared with the same report on
    // other paper, where the pages break elsewhere and headers may repeat. Page numbers are left
    // out for the same reason.
    QSet<QString> out;
    static const QRegularExpression pageNo(QStringLiteral("^第\\d+页"));
    for (const ReportPage &page : r.pages)
        for (const QString &t : pageTexts(page))
            if (!pageNo.match(t).hasMatch())
                out.insert(t);
    return out;
}

} // namespace

TEST(ReportOutput, LongNamesOnTheRegisterListStayWholeAndReadable)
{
    TempProgram p;
    ReportTemplate t;
    QString error;
    ASSERT_TRUE(t.load(sourceFile(QStringLiteral("report/xydjb.rmf")), &error)) << error.toStdString();
    // Uyghur names written in Chinese characters run to 11 and 16 characters
    const QStringList names = {QStringLiteral("阿卜杜热合曼·买买提明"), QStringLiteral("阿卜杜热合曼·买买提艾力·吐尔逊")};
    // Guards the test data: the names are meant to be this long, and an edit that shortened them
    // would make the test too easy.
    ASSERT_EQ(names[0].size(), 11);
    ASSERT_EQ(names[1].size(), 16);
    const QString id = QStringLiteral("65010219900101123X");
    const QStringList fields = {"xh", "xyxm", "xb", "sfzh", "lxdh", "bkcx", "jlcph", "jlxm", "sfwd",
                                "km1slrq", "km1jnzrq", "km1pbrq", "km3yyksrq", "km3pxrq", "bzsm"};
    QVector<QStringList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows << QStringList{QString::number(i + 1), names[i], QStringLiteral("男"), id, QStringLiteral("13899887766"),
                            QStringLiteral("C1"), QStringLiteral("新A1234学"), names[1 - i], QStringLiteral("否"),
                            QStringLiteral("2024-03-01"), QStringLiteral("2024-03-02"), QStringLiteral("2024-03-03"),
                            QStringLiteral("2024-04-01"), QStringLiteral("2024-03-20"), QString()};
    auto qxdy = rowsQuery(p, fields, rows);
    ReportEngine e;
    e.setTemplate(t);
    // Any other dataset name gives nullptr, so the test also fails if the template starts to read
    // a second dataset.
    e.setResolver([&](const QString &name) {
        return name.compare(QLatin1String("qxdy"), Qt::CaseInsensitive) == 0 ? qxdy.get() : nullptr;
    });
    ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
    ASSERT_EQ(e.prepared().pages.size(), 1);

    int seen = 0, ids = 0;
    for (const ReportObject &o : e.prepared().pages[0].items) {
        if (o.kind != ObjectKind::Text)
            continue;
        for (double dpi : {600.0, 96.0}) { // on paper, and in the preview at 100 %
            const double dpmm = dpi / 25.4;
            const FittedText fit = fitText(o, dpmm, QString());
            const std::string what = o.text.toStdString() + " at " + std::to_string(int(dpi)) + " dpi";
            QString why;
            if (names.contains(o.text)) { // as student and as coach
                // Counted at one of the two resolutions, so each cell counts once. Row i has
                // names[i] as student and names[1 - i] as coach, which puts both names into both
                // columns: four cells.
                seen += dpi == 600.0;
                EXPECT_EQ(fit.text, o.text) << what;
                EXPECT_GE(pointsOf(fit.font, dpmm), kReadablePt - 0.1) << what;
                EXPECT_TRUE(fitsAt(o, dpi, &why)) << why.toStdString();
            } else if (o.text == id) {
                // the ID column gave the name what it did not need, no more
                ids += dpi == 600.0;
                EXPECT_EQ(fit.text, id) << what;
                // The ID number has to be printed whole and at its designed size, so its column
                // may not be narrowed to make room for the names.
                EXPECT_NEAR(pointsOf(fit.font, dpmm), o.fontSize, 0.1) << what;
            }
        }
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(ids, 2);
}

// Turning the form's paper upright leaves too little width, so choosePageSetup() asks before
// shrinking. A refusal changes nothing. After a yes the whole form is there at a smaller scale,
// the question has named the right percentage and number of small texts, the scale survives
// saving, impossible margins are refused, and the original setup brings the original pages back.
TEST(ReportWindows, PageSetupOnASmallerPaperAsksAndFitsTheFormToIt)
{
    TempProgram p;
    const struct {
        const char *file;
        PageSetup smaller;
    } cases[] = {
        {"xydjb.rmf", {QStringLiteral("A4"), false, QMarginsF(10, 10, 10, 10)}}, // the register list is landscape
        {"bzdja4.rmf", {QStringLiteral("A5"), false, QMarginsF(10, 8, 10, 8)}},  // the receipt half an A4 across
    };
    for (const auto &c : cases) {
        const std::string name = c.file;
        ReportTemplate t;
        QString error;
        ASSERT_TRUE(t.load(sourceFile(QStringLiteral("report/") + QLatin1String(c.file)), &error)) << error.toStdString();
        LongData data(p, t, 3);
        ReportEngine e;
        e.setTemplate(t);
        e.setResolver(data.resolver());
        ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
        ReportPreview w(e.prepared());
        w.relayoutWith(e);
        // A copy, because w.report() refers to the pages that the setup below replaces.
        const PreparedReport before = w.report();
        const QSet<QString> texts = reportTexts(before);

        {
            Answering no(false);
            EXPECT_FALSE(w.choosePageSetup(c.smaller)) << name;
            ASSERT_EQ(Msg::log().size(), 1) << name;
            EXPECT_TRUE(Msg::log()[0].yesNo);
            EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("是否把报表缩小到"))) << Msg::log()[0].text.toStdString();
            EXPECT_EQ(w.report().paperMm, before.paperMm) << name; // nothing changed
            EXPECT_EQ(w.report().scale, 1);
            EXPECT_EQ(e.reportTemplate().landscape, before.landscape) << name;
        }
        QString question;
        {
            Answering yes(true);
            EXPECT_TRUE(w.choosePageSetup(c.smaller)) << name;
            ASSERT_EQ(Msg::log().size(), 1) << name;
            question = Msg::log()[0].text;
        }
        const PreparedReport &fitted = w.report();
        // The same sheet with its sides exchanged, landscape in the design and upright now.
        EXPECT_EQ(fitted.paperMm, QSizeF(before.paperMm.height(), before.paperMm.width())) << name;
        EXPECT_LT(fitted.scale, 0.8) << name;
        EXPECT_GT(fitted.scale, 0.6) << name;
        // the same form smaller: what is printed whole at full size is printed whole
        int small = 0;
        for (const ReportPage &page : fitted.pages)
            for (const ReportObject &o : page.items) {
                if (o.kind != ObjectKind::Text || o.text.isEmpty())
                    continue;
                ReportObject full = o;
                // Brings the object back to its designed size, to see whether its text would have
                // been whole there. A text already cut at full size may be cut when shrunk, but
                // shrinking must not cut others.
                scaleObject(full, 1 / fitted.scale);
                for (double dpi : {600.0, 96.0}) { // the paper, and the preview at 100 %
                    const double dpmm = dpi / 25.4;
                    const FittedText fit = fitText(o, dpmm, QString(), fitted.scale);
                    const FittedText asDesigned = fitText(full, dpmm, QString());
                    const std::string what = name + ": " + o.text.toStdString() + " at " + std::to_string(int(dpi));
                    if (asDesigned.text == o.text)
                        EXPECT_EQ(fit.text, o.text) << what;
                    const QRectF box = textBox(o, dpmm, QPointF(), fitted.scale);
                    const QRectF need = QFontMetricsF(fit.font).boundingRect(box, fit.flags, fit.text);
                    EXPECT_LE(need.width(), box.width() + 0.01) << what;
                    EXPECT_LE(need.height(), box.height() + 0.01) << what;
                    // The number in the question is about paper, so texts are counted at 600 dpi
                    // and not a second time at the screen's resolution.
                    if (dpi == 600.0)
                        small += pointsOf(fit.font, dpmm) < kReadablePt - 0.01;
                }
            }
        // the question says how much of the text would print under the readable size
        EXPECT_GT(small, 0) << name;
        EXPECT_TRUE(question.contains(QStringLiteral("缩小后有 %1 处文字小于 6 磅").arg(small)))
            << name << ": " << question.toStdString();
        // The percentage is rounded up. Taking off 1e-9 first keeps a scale that is a whole
        // percentage from being pushed up by a rounding error, as 70.0000000001 would become 71.
        EXPECT_TRUE(question.contains(QStringLiteral("是否把报表缩小到 %1%").arg(int(std::ceil(fitted.scale * 100 - 1e-9)))))
            << name << ": " << question.toStdString();
        const QRectF printable(c.smaller.margins.left(), c.smaller.margins.top(),
                               fitted.paperMm.width() - c.smaller.margins.left() - c.smaller.margins.right(),
                               fitted.paperMm.height() - c.smaller.margins.top() - c.smaller.margins.bottom());
        // Widened by 0.01 mm, as scaled positions may miss the margin by a rounding error.
        const QRectF room = printable.adjusted(-0.01, -0.01, 0.01, 0.01);
        for (const ReportPage &page : fitted.pages)
            for (const ReportObject &o : page.items) // lines have no width or no height
                EXPECT_TRUE(room.contains(o.rect.topLeft()) && room.contains(o.rect.bottomRight()))
                    << name << ": " << o.text.toStdString() << " at " << o.rect.x() << "," << o.rect.y() << " "
                    << o.rect.width() << "x" << o.rect.height();
        EXPECT_EQ(reportTexts(fitted), texts) << name; // the whole form, smaller
        EXPECT_EQ(e.reportTemplate().paper, c.smaller.paper);

        // saved and reopened it prints the same
        QTemporaryDir dir;
        const QString rmp = dir.filePath(QStringLiteral("r.rmp"));
        ASSERT_TRUE(w.saveReport(rmp, &error)) << error.toStdString();
        ReportPreview again(pagesOf({QStringLiteral("甲")}));
        ASSERT_TRUE(again.openReport(rmp, &error)) << error.toStdString();
        EXPECT_DOUBLE_EQ(again.report().scale, fitted.scale);
        EXPECT_EQ(renderPage(again.report(), 0, 100), renderPage(fitted, 0, 100)) << name;

        // margins that leave no room on the paper are refused, and nothing changes
        for (const QMarginsF &none : {QMarginsF(100, 8, 150, 8), QMarginsF(10, 150, 10, 150), QMarginsF(300, 300, 0, 0)}) {
            Answering yes(true);
            PageSetup s = c.smaller;
            s.margins = none;
            EXPECT_FALSE(w.choosePageSetup(s)) << name;
            ASSERT_EQ(Msg::log().size(), 1) << name;
            EXPECT_FALSE(Msg::log()[0].yesNo);
            EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("没有地方打印报表"))) << Msg::log()[0].text.toStdString();
            EXPECT_EQ(w.report().margins, c.smaller.margins) << name;
            EXPECT_DOUBLE_EQ(w.report().scale, fitted.scale) << name;
            EXPECT_EQ(e.reportTemplate().margins, c.smaller.margins) << name;
        }

        // back on its own paper it is its own size again, and nothing is asked
        {
            Answering yes(true);
            // The scale has to be worked out from the form as designed. If it were taken from the
            // shrunken pages, the way back to the original paper would not give scale 1 and the
            // same pixels.
            EXPECT_TRUE(w.choosePageSetup(pageSetupOf(before)));
            EXPECT_TRUE(Msg::log().isEmpty()) << name;
        }
        EXPECT_DOUBLE_EQ(w.report().scale, 1);
        EXPECT_EQ(renderPage(w.report(), 0, 100), renderPage(before, 0, 100)) << name;
    }
}

TEST(ReportWindows, TheReceiptFittedToA5PortraitPrintsEveryCaption)
{
    TempProgram p;
    GlobalSettings->str_jxmc = QStringLiteral("平安驾校");
    fillReceipt(p);
    // a total whose capitals take the width of their box
    const QString capitals = QStringLiteral("壹拾贰万叁仟肆佰伍拾陆元柒角捌分");
    // Done after fillReceipt(), which stores the shorter total; the new amount needs the 拾万 place
    // and more characters in capitals.
    p.exec(QStringLiteral("update tb_khb set zje='123456.78', zjedx=:dx"), {{QStringLiteral("dx"), capitals}});
    installReceiptTemplate();

    ReportEngine e;
    ASSERT_TRUE(e.loadTemplate(templatePath(QStringLiteral("bzdja4")))) << e.errorText().toStdString();
    ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
    // A copy of the template as designed, since the page setup below changes the one held by the
    // engine. The captions and margins are read from it.
    const ReportTemplate designed = e.reportTemplate();
    ReportPreview w(e.prepared());
    w.relayoutWith(e);
    {
        Answering yes(true);
        ASSERT_TRUE(w.choosePageSetup({QStringLiteral("A5"), false, designed.margins}));
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("文字小于 6 磅"))) << Msg::log()[0].text.toStdString();
    }
    EXPECT_NEAR(w.report().scale, 0.67, 0.01);
    const QString pdf = p.file(QStringLiteral("fitted.pdf"));
    QString error;
    ASSERT_TRUE(w.saveAsPdf(pdf, &error)) << error.toStdString();

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Text taken from a PDF may have blanks or line breaks inside a caption, so blanks are removed
    // here and from the captions before they are compared.
    const QString printed = pdfText(pdf, false).remove(blanks);
    EXPECT_FALSE(printed.contains(QStringLiteral("…"))) << printed.toStdString();
    int captions = 0;
    for (const ReportBand &b : designed.bands)
        for (const ReportObject &o : b.objects)
            if (o.kind == ObjectKind::Text && !o.text.isEmpty() && !o.text.contains(QLatin1Char('['))) {
                ++captions;
                EXPECT_TRUE(printed.contains(QString(o.text).remove(blanks))) << o.text.toStdString() << "\n"
                                                                               << printed.toStdString();
            }
    EXPECT_GT(captions, 10);
    EXPECT_TRUE(printed.contains(QStringLiteral("拾万")));
    // the amount in capitals on its one line, "分" with the rest
    QStringList chars;
    // Allows blanks and tabs between the characters but no line break, so the pattern matches just
    // when the whole amount stands on one line. Each character is escaped, as brackets and the
    // like have a meaning of their own in a pattern.
    for (const QChar c : QStringLiteral("合计人民币（大写）：") + capitals)
        chars << QRegularExpression::escape(QString(c));
    const QRegularExpression oneLine(chars.join(QStringLiteral("[ \\t]*")));
    const QString layout = pdfText(pdf);
    EXPECT_TRUE(layout.contains(oneLine)) << layout.toStdString();
}

TEST(ReportWindows, AOnePageFormIsFittedToOnePageOfAShorterPaper)
{
    TempProgram p;
    // The receipt has to be shrunk on all three papers. The voucher fits 210x120 at its own size,
    // so there no question may come up.
    const struct {
        const char *file;
        const char *percent; // of the question on the continuous paper
        bool fits210x120;    // whole, at its own size
    } forms[] = {{"bzdja4.rmf", "69%", false}, {"stbx.rmf", "73%", true}}; // the receipt, the expense voucher
    for (const auto &form : forms) {
        ReportTemplate t;
        QString error;
        ASSERT_TRUE(t.load(sourceFile(QStringLiteral("report/") + QLatin1String(form.file)), &error))
            << error.toStdString();
        const struct {
            PageSetup setup;
            const char *what;
        } papers[] = {
            {{QStringLiteral("241x93"), true, t.margins}, "continuous paper"},
            {{QStringLiteral("A5"), true, QMarginsF(t.margins.left(), 25, t.margins.right(), 25)}, "wide margins"},
            {{QStringLiteral("210x120"), true, t.margins}, "210x120"},
        };
        for (const auto &paper : papers) {
            const std::string name = std::string(form.file) + " on " + paper.what;
            LongData data(p, t, 1);
            ReportEngine e;
            e.setTemplate(t);
            e.setResolver(data.resolver());
            ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
            ASSERT_EQ(e.prepared().pages.size(), 1) << name;
            const QSet<QString> texts = reportTexts(e.prepared());
            ReportPreview w(e.prepared());
            w.relayoutWith(e);
            const bool fits = form.fits210x120 && paper.setup.paper == QLatin1String("210x120");
            {
                Answering yes(true);
                EXPECT_TRUE(w.choosePageSetup(paper.setup)) << name;
                // A form that is one page by design must not run on to a second page unannounced:
                // either it fits or the user is asked.
                ASSERT_EQ(Msg::log().size(), fits ? 0 : 1) << name; // asked, not split without a word
                if (!fits) {
                    EXPECT_TRUE(Msg::log()[0].yesNo);
                    if (paper.setup.paper == QLatin1String("241x93"))
                        EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("是否把报表缩小到 ")
                                                                + QLatin1String(form.percent)))
                            << name << ": " << Msg::log()[0].text.toStdString();
                }
            }
            const PreparedReport &fitted = w.report();
            // One page, with each text of the original still on it, shows that the form was made
            // smaller and not cut off.
            EXPECT_EQ(w.pageCount(), 1) << name;
            const QMarginsF &m = paper.setup.margins;
            const QRectF room = QRectF(m.left(), m.top(), fitted.paperMm.width() - m.left() - m.right(),
                                       fitted.paperMm.height() - m.top() - m.bottom())
                                    .adjusted(-0.01, -0.01, 0.01, 0.01);
            for (const ReportPage &page : fitted.pages)
                for (const ReportObject &o : page.items)
                    EXPECT_TRUE(room.contains(o.rect.topLeft()) && room.contains(o.rect.bottomRight()))
                        << name << ": " << o.text.toStdString() << " at " << o.rect.x() << "," << o.rect.y();
            EXPECT_EQ(reportTexts(fitted), texts) << name;
            const QString pdf = p.file(QStringLiteral("fitted.pdf"));
            ASSERT_TRUE(w.saveAsPdf(pdf, &error)) << error.toStdString();
            EXPECT_EQ(pdfPages(pdf), 1) << name;
        }
    }
}

TEST(ReportWindows, AFitTooSmallToReadIsRefusedAndThePercentShownIsRoundedUp)
{
    ReportTemplate t; // a form of 100 x 100 mm on A5 across, 210 x 148 mm
    t.paper = QStringLiteral("A5");
    t.landscape = true;
    ReportBand form = band(BandKind::Title, 100);
    form.objects << textObject(QRectF(0, 0, 100, 10), QStringLiteral("收款收据"));
    t.bands << form;
    ReportEngine e;
    e.setTemplate(t);
    ASSERT_TRUE(e.prepare());
    ReportPreview w(e.prepared());
    w.relayoutWith(e);
    // The form is 100 by 100 mm, so the millimetres left over are the percentage at the same time.
    // Height is 148 less top and bottom: 148 - 122 = 26 mm is still offered as 26 %, 148 - 124 =
    // 24 mm is refused as unreadable. 148 - 79.75 = 68.25 mm is shown as 69 %. In the second case
    // width decides, 210 - 209 = 1 mm.
    const struct {
        QMarginsF margins;
        const char *asked; // the percent of the question; nullptr: refused
    } cases[] = {
        {QMarginsF(10, 73.5, 10, 73.5), nullptr},     // 1 mm of height
        {QMarginsF(104.5, 10, 104.5, 10), nullptr},   // 1 mm of width
        {QMarginsF(10, 62, 10, 62), nullptr},         // 24 mm of height
        {QMarginsF(10, 61, 10, 61), "26%"},           // 26 mm
        {QMarginsF(10, 39.875, 10, 39.875), "69%"},   // 68.25 mm: 68.2 % rounded up
    };
    for (const auto &c : cases) {
        const std::string what = std::to_string(c.margins.left()) + "," + std::to_string(c.margins.top());
        Answering no(false);
        EXPECT_FALSE(w.choosePageSetup({t.paper, t.landscape, c.margins})) << what;
        ASSERT_EQ(Msg::log().size(), 1) << what;
        const QString text = Msg::log()[0].text;
        // A question for a size that can still be read, a plain message otherwise. The answer is
        // no in each case, so the checks below on an unchanged report hold for both.
        EXPECT_EQ(Msg::log()[0].yesNo, c.asked != nullptr) << what << ": " << text.toStdString();
        if (c.asked)
            EXPECT_TRUE(text.contains(QStringLiteral("是否把报表缩小到 ") + QLatin1String(c.asked))) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(QStringLiteral("看不清"))) << what << ": " << text.toStdString();
        // A very small scale must not appear as zero per cent in the text.
        EXPECT_FALSE(text.contains(QStringLiteral(" 0%"))) << text.toStdString();
        // nothing changed: not the preview, not the report behind it
        EXPECT_EQ(w.report().margins, t.margins) << what;
        EXPECT_EQ(w.report().scale, 1) << what;
        EXPECT_EQ(e.reportTemplate().margins, t.margins) << what;
    }
}

TEST(ReportOutput, PrintingToAFileThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    const PreparedReport r = pagesOf({QStringLiteral("收据")});
    // Two causes that can be named: the folder of the file does not exist, or the name given is a
    // folder itself. Printing to a file and writing a PDF have to give the same explanation, with
    // the path in the form the platform uses.
    const struct {
        QString file;
        QString cause;
    } cases[] = {
        {dir.filePath(QStringLiteral("没有的文件夹/收据.pdf")),
         QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("没有的文件夹"))))},
        {dir.path(), QStringLiteral("这是一个文件夹")},
    };
    for (const auto &c : cases) {
        const QString shown = QDir::toNativeSeparators(c.file);
        QPrinter printer(QPrinter::HighResolution);
        // With an output file name set, QPrinter writes to that file, so the test needs no
        // printer.
        printer.setOutputFileName(c.file);
        QString error;
        EXPECT_FALSE(printPages(r, printer, &error));
        EXPECT_TRUE(error.contains(shown) && error.contains(c.cause)) << error.toStdString();
        error.clear();
        EXPECT_FALSE(writePdf(r, c.file, &error));
        EXPECT_TRUE(error.contains(shown) && error.contains(c.cause)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(c.file).isFile());
    }
}

// CTest runs it on the screens of tests/data: 1366×768, 1024×768 and 1366×768 at 125 %.
TEST(ReportScreens, PreviewAndDesignerOpenInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(area.width(), 1024) << "run through CTest, on a screen of tests/data";
    const std::string screen = QStringLiteral(" on a screen of %1x%2").arg(area.width()).arg(area.height()).toStdString();
    // Lists what lies outside the usable screen area, the window with its frame and its buttons;
    // an empty string means it fits. A button that is not visible is listed too, so hiding one
    // does not make the window pass.
    auto outside = [&](QWidget *w) {
        QStringList out;
        if (!area.contains(w->frameGeometry()))
            out << QStringLiteral("the window at %1,%2 %3x%4")
                       .arg(w->frameGeometry().x()).arg(w->frameGeometry().y())
                       .arg(w->frameGeometry().width()).arg(w->frameGeometry().height());
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (!b->isVisible() || !area.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                out << b->text();
        return out.join(QStringLiteral(", ")).toStdString();
    };
    // landscape and portrait A4, the receipt's half sheet
    for (const char *file : {"xydjb.rmf", "stzm.rmf", "bzdja4.rmf"}) {
        const std::string name = file + screen;
        ReportTemplate t;
        QString error;
        ASSERT_TRUE(t.load(sourceFile(QStringLiteral("report/") + QLatin1String(file)), &error)) << error.toStdString();
        // Put together without an engine: the window's size depends on paper and margins, and this
        // way no datasets are needed.
        PreparedReport r;
        r.paper = t.paper;
        r.landscape = t.landscape;
        r.pageSize = t.pageSize();
        r.paperMm = t.paperSizeMm();
        r.margins = t.margins;
        ReportPage page;
        // Ends exactly at the right margin, 30 mm before it, so the page has something at its far
        // edge.
        page.items << textObject(QRectF(r.paperMm.width() - t.margins.right() - 30, t.margins.top(), 30, 8),
                                 QStringLiteral("右边"));
        r.pages << page;
        {
            ReportPreview w(r);
            w.show();
            // The size of the window frame is known once the window is on the screen, and the
            // check uses the frame.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            QApplication::processEvents();
            EXPECT_EQ(outside(&w), std::string()) << "preview of " << name;
            // at the page's width: all of it across, as large as the window allows
            auto *scroll = w.findChild<QScrollArea *>();
            auto *view = w.findChild<QLabel *>(QStringLiteral("pageView"));
            // Opened at the page's width, the page may not need a horizontal scroll bar, yet has
            // to fill the view to within 40 pixels.
            EXPECT_TRUE(w.fitsPageWidth());
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << name;
            EXPECT_LE(view->width(), scroll->viewport()->width()) << name;
            EXPECT_GE(view->width(), scroll->viewport()->width() - 40) << name;
        }
        {
            ReportDesigner d;
            // The designer works on the shipped file in the source folder here. The test does not
            // change or save anything, so the file stays as it is.
            ASSERT_TRUE(d.openFile(sourceFile(QStringLiteral("report/") + QLatin1String(file)))) << d.errorText().toStdString();
            d.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            QApplication::processEvents();
            EXPECT_EQ(outside(&d), std::string()) << "designer of " << name;
        }
    }
}
