/*
 * Checks the writing of binary .xls files, the grid exports built on it, and the reading of
 * workbooks. Written files are split into raw records or opened again through Spreadsheet, and
 * some texts are decoded by iconv, so that the program's own decoder is not its only witness. The
 * export functions run modal dialogs, so their tests set up a ModalDriver first and queue file
 * names and answers in it. Rows and columns count from 0 in raw records and writer calls, but from
 * 1 in Spreadsheet.
 */
#include "core/Msg.h"
#include "core/QueryModel.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Gbk.h"
#include "core/helpers/Spreadsheet.h"
#include "core/helpers/XlsWriter.h"

#include "XlsFixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

using db::Query;

namespace {

// A file that cannot be opened gives empty bytes, so the comparison that follows fails instead of
// the reading.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One record without its four header bytes. row() and col() read the first four data bytes, so
// they make sense only for cell records, which begin with their position.
struct Record {
    quint16 id;
    QByteArray data;
    int row() const { return qFromLittleEndian<quint16>(data.constData()); }
    int col() const { return qFromLittleEndian<quint16>(data.constData() + 2); }
};

// Splits a record stream, failing the test if a record overruns the file.
QVector<Record> records(const QByteArray &bytes)
{
    QVector<Record> out;
    int pos = 0;
    // A record is a two-byte id, a two-byte length and the data, both numbers little-endian. The
    // loop stops when fewer than four bytes are left.
    while (pos + 4 <= bytes.size()) {
        quint16 id = qFromLittleEndian<quint16>(bytes.constData() + pos);
        quint16 len = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        EXPECT_LE(pos + 4 + len, bytes.size());
        out.append({id, bytes.mid(pos + 4, len)});
        pos += 4 + len;
    }
    // Any rest too short for a header, or a last record that runs past the end, leaves pos
    // different from the file size.
    EXPECT_EQ(pos, bytes.size());
    return out;
}

// Finds the cell at a position counted from 0, whether it is an INTEGER (2), a NUMBER (3) or a
// LABEL (4), and returns null if nothing was written there. The pointer goes into recs and is
// valid only as long as that vector.
const Record *cellRecord(const QVector<Record> &recs, int row, int col)
{
    for (const Record &r : recs)
        if ((r.id == 2 || r.id == 3 || r.id == 4) && r.row() == row && r.col() == col)
            return &r;
    return nullptr;
}

QString dataPath(const QString &name)
{
    return QDir(QStringLiteral(TEST_DATA_DIR)).filePath(name);
}

// Records the URLs the exports hand to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // While this object lives, file URLs come here and no file manager opens. Qt calls the slot by
    // its name, which is why the class needs Q_OBJECT and the moc include further down.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Qt would go on calling the handler object, so it must be taken out before it is gone.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

// Answers the modal dialogs of an export: the save dialog gets the next file
// name (or is cancelled when the list is empty), each message box the next answer
// (Yes/OK when none is left); the texts shown are kept.
class ModalDriver {
public:
    ModalDriver()
    {
        // The export call blocks in the dialog's own event loop, but timers still fire there. That
        // is how the driver reaches a dialog while the test itself is waiting.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }
    QStringList files;
    QList<bool> answers;
    QStringList texts;
    QStringList titles;
    int fileDialogs = 0;

private:
    void tick()
    {
        QWidget *w = QApplication::activeModalWidget();
        // The timer fires every 5 ms, so the same dialog is seen more than once; m_last makes sure
        // it is answered only once.
        if (!w || w == m_last.data())
            return;
        m_last = w;
        if (auto *fd = qobject_cast<QFileDialog *>(w)) {
            ++fileDialogs;
            if (files.isEmpty()) {
                fd->reject();
            } else {
                fd->selectFile(files.takeFirst());
                // accept() is protected in QFileDialog but public in QDialog, so the call goes
                // through the base class and still reaches the override.
                static_cast<QDialog *>(fd)->accept();
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            texts.append(box->text());
            titles.append(box->windowTitle());
            // Each message box uses up one queued answer, even one that offers only OK. Tests that
            // queue several answers have to count those boxes too.
            bool yes = answers.isEmpty() ? true : answers.takeFirst();
            if (box->standardButtons() & QMessageBox::Yes)
                box->done(yes ? QMessageBox::Yes : QMessageBox::No);
            else
                box->done(QMessageBox::Ok);
        }
    }
    QTimer m_timer;
    // A QPointer becomes null when its dialog is deleted, so a later dialog that happens to get
    // the same address is still treated as new.
    QPointer<QWidget> m_last;
};

// Builds the bytes each written file must begin with: the BOF record, the format count of 21
// (0x15) and one record for each built-in format. The format texts come from the program's own
// table, which the first test compares with literal values.
QByteArray expectedStart()
{
    QByteArray b = QByteArray::fromHex("0900040005001000" "1f0002001500");
    for (int i = 0; i < Xls::BuiltinFormatCount; ++i) {
        const QByteArray &f = Xls::builtinFormat(i);
        b += char(0x1E);
        b += char(0);
        // The record length counts the length byte as well as the text, hence the + 1. The high
        // byte can stay 0 because the longest format has 40 characters.
        b += char(f.size() + 1);
        b += char(0);
        b += char(f.size());
        b += f;
    }
    return b;
}

} // namespace

TEST(XlsWriter, FileStartsWithBofFormatCountAndTheBuiltinFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xls"));
    QFile *h = XlsBegin(path);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(XlsEnd(h));
    const QByteArray bytes = readAll(path);

    // Compares the opening bytes with a literal as well, independently of expectedStart(), which
    // takes its texts from the program.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("09000400050010001F00020015001E00080007") + "General"));
    // With no cells written, the only record after the formats is EOF, which has no data.
    EXPECT_EQ(bytes, expectedStart() + QByteArray::fromHex("0a000000"));

    // The four empty places, 5 to 8, are the currency formats. They are compared through the hex
    // table below.
    const char *formats[] = {"General", "0", "0.00", "#,##0", "#,##0.00", nullptr, nullptr, nullptr, nullptr,
                             "0%", "0.00%", "0.00E+00", "m/d/yy", "d//-mmm//-yy", "d//-mmm", "mmm//-yy",
                             "h:mm// AM/PM", "h:mm:ss// AM/PM", "h:mm", "h:mm:ss", "m/d/yy// h:mm"};
    const char *currency[] = {
        "2f22242f22232c2323305f293b2f2f282f22242f22232c2323302f2f29",
        "2f22242f22232c2323305f293b5b5265645d2f2f282f22242f22232c2323302f2f29",
        "2f22242f22232c2323302e30305f293b2f2f282f22242f22232c2323302e30302f2f29",
        "2f22242f22232c2323302e30305f293b5b5265645d2f2f282f22242f22232c2323302e30302f2f29"};
    const int currencyLengths[] = {29, 34, 35, 40};
    QVector<Record> recs = records(bytes);
    // BOF and format count, the 21 formats and EOF make 24 records.
    ASSERT_EQ(recs.size(), 2 + 21 + 1);
    for (int i = 0; i < 21; ++i) {
        const Record &r = recs[2 + i];
        ASSERT_EQ(r.id, 0x1E);
        // The first data byte is the length of the text, which has to agree with the bytes that
        // follow it.
        QByteArray text = r.data.mid(1);
        EXPECT_EQ(quint8(r.data[0]), text.size());
        if (i >= 5 && i <= 8) {
            EXPECT_EQ(text, QByteArray::fromHex(currency[i - 5])) << i;
            EXPECT_EQ(text.size(), currencyLengths[i - 5]);
        } else {
            EXPECT_EQ(text, QByteArray(formats[i])) << i;
        }
    }
}

TEST(XlsWriter, CellRecordsAreByteExact)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // Protection, font and style are not arguments of the write calls but settings that stay in
    // force for the cells that follow. They are set first so that nothing left over from elsewhere
    // gets into the bytes.
    XlsSetCellProtection(false, false);
    XlsSetCellFontFormat(0, 0);
    XlsSetCellStyle(false, false, false, 0, false, false);
    EXPECT_TRUE(XlsWriteLabel(&buf, 1, 2, QStringLiteral("张三")));
    EXPECT_TRUE(XlsWriteInteger(&buf, 3, 0, 65535));
    EXPECT_TRUE(XlsWriteNumber(&buf, 0, 1, 1.5));
    // Changes all three settings for one cell; they show up as the three attribute bytes c0 42 cb,
    // which are zero in the cells before.
    XlsSetCellProtection(true, true);
    XlsSetCellFontFormat(1, 2);
    XlsSetCellStyle(true, true, false, 3, true, false);
    EXPECT_TRUE(XlsWriteInteger(&buf, 0, 0, 7));
    // The settings outlive this buffer, so the plain state is put back for whatever is written
    // next.
    XlsSetCellProtection(false, false);
    XlsSetCellFontFormat(0, 0);
    XlsSetCellStyle(false, false, false, 0, false, false);
    // After id and length come row, column and three attribute bytes, then the value. The label
    // has length 0c: 7 bytes of position and attributes, one length byte and four GBK bytes for
    // two characters. The integer has 7 + 2 and the number 7 + 8.
    EXPECT_EQ(buf.data().toHex(' '),
              QByteArray("04 00 0c 00 01 00 02 00 00 00 00 04 d5 c5 c8 fd "
                         "02 00 09 00 03 00 00 00 00 00 00 ff ff "
                         "03 00 0f 00 00 00 01 00 00 00 00 00 00 00 00 00 00 f8 3f "
                         "02 00 09 00 00 00 00 00 c0 42 cb 07 00"));
}

TEST(XlsWriter, ValuesAndPositionsTheFormatCannotHoldNeverWrap)
{
    struct Case { qint64 value; quint16 id; };
    // INTEGER holds 0 to 65535 in two bytes, and anything else must become a NUMBER. Cut to 16
    // bits, 65536 would be stored as 0 and 70000 as 4464; the last value is 2 to the power of 32,
    // which would also turn into 0.
    const Case cases[] = {{0, 2}, {65535, 2}, {65536, 3}, {-1, 3}, {70000, 3}, {4294967296LL, 3}};
    for (const Case &k : cases) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(XlsWriteInteger(&buf, 4, 5, k.value));
        QVector<Record> recs = records(buf.data());
        ASSERT_EQ(recs.size(), 1);
        EXPECT_EQ(recs[0].id, k.id) << k.value;
        if (k.id == 3) {
            double d;
            // The value starts after the 7 bytes of position and attributes. It is read as
            // little-endian bits and copied into a double, so the check does not depend on the
            // machine's byte order.
            quint64 bits = qFromLittleEndian<quint64>(recs[0].data.constData() + 7);
            std::memcpy(&d, &bits, 8);
            EXPECT_EQ(d, double(k.value));
        }
    }
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // Positions outside 0 to 65535 are refused before anything reaches the device, so no half
    // record is left in the stream. 65535 itself is still accepted.
    EXPECT_FALSE(XlsWriteLabel(&buf, 65536, 0, QStringLiteral("x")));
    EXPECT_FALSE(XlsWriteNumber(&buf, -1, 0, 1));
    EXPECT_FALSE(XlsWriteInteger(&buf, 0, 65536, 1));
    EXPECT_TRUE(buf.data().isEmpty());
    EXPECT_TRUE(XlsWriteLabel(&buf, 65535, 65535, QStringLiteral("x")));
}

TEST(XlsWriter, LongTextIsCutOnACharacterBoundary)
{
    const QString han(200, QChar(0x5F20)); // 张 × 200 = 400 GBK bytes
    struct Case { QString text; int bytes; };
    const Case cases[] = {
        {han, 254},                                   // 127 characters; the 128th would need 256
        {QStringLiteral("a") + han, 255},             // 1 + 127 × 2
        {QString(300, QLatin1Char('x')), 255},
        {QString(255, QLatin1Char('x')), 255},
        {QString(100, QLatin1Char('x')) + han, 254},  // 100 + 77 × 2
    };
    for (const Case &k : cases) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(XlsWriteLabel(&buf, 0, 0, k.text));
        QVector<Record> recs = records(buf.data());
        ASSERT_EQ(recs.size(), 1);
        // The 8 is made up of 7 bytes of position and attributes and the length byte, which can
        // count no further than 255.
        EXPECT_EQ(recs[0].data.size(), 8 + k.bytes);
        EXPECT_EQ(quint8(recs[0].data[7]), k.bytes);
        QString back = Gbk::decode(recs[0].data.mid(8));
        // Decoded, the cut text must be a prefix of the original. A cut through the middle of a
        // two-byte character would leave a replacement character or a different one at the end.
        EXPECT_TRUE(k.text.startsWith(back)) << k.bytes;
        EXPECT_FALSE(back.contains(QChar(0xFFFD)));
    }
}

TEST(XlsWriter, FileThatCannotBeCreatedIsReported)
{
    QString error;
    EXPECT_EQ(XlsBegin(QStringLiteral("/nonexistent-dir/x.xls"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// A grid over a temp table: text, floating point, integer, date and hidden columns.
class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.open(dir.filePath(QStringLiteral("t.mdb")), QStringLiteral("k7m2p9r4t6w8"), true);
        // The declared column types matter: the export chooses the kind of cell from them, so je
        // becomes NUMBER, cs INTEGER and rq a LABEL, even where the value is null.
        c.exec(QStringLiteral("create table t (iid integer primary key autoincrement, xm text collate nocase, "
                              "je double, cs integer, rq datetime, bz text, sfz text, lx text)"));
    }
    // Takes the values in the order of the names below. A list that is too short leaves the
    // remaining columns null, because value(i) gives an empty QVariant past the end.
    void insert(const QVariantList &v)
    {
        Query q(&c);
        q.setSql(QStringLiteral("insert into t(xm,je,cs,rq,bz,sfz,lx) values(:xm,:je,:cs,:rq,:bz,:sfz,:lx)"));
        const char *names[] = {"xm", "je", "cs", "rq", "bz", "sfz", "lx"};
        for (int i = 0; i < 7; ++i)
            q.setParam(QString::fromLatin1(names[i]), v.value(i));
        q.execSql();
    }
    // Each row has its purpose: the first has a value in every field and an 18-digit id, the
    // second is null except for the name, the third has a number too big for an INTEGER and an id
    // with leading zeros, the fourth a negative count.
    void fillSample()
    {
        insert({QStringLiteral("张三"), 1234.5, 7, QDate(2024, 3, 5), QStringLiteral("秘密"),
                QStringLiteral("440301199001011234"), QStringLiteral("C1")});
        insert({QStringLiteral("李四"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        insert({QStringLiteral("王五"), -0.25, 100000, QDate(2023, 12, 31), QString(),
                QStringLiteral("007"), QStringLiteral("C2")});
        insert({QStringLiteral("赵六"), 3.0, -3, QDate(2022, 1, 2), QString(), QString(), QString()});
    }
    // Hides two columns in different ways: bz by its column definition in the model and lx by the
    // view alone. The exports have to respect both. They keep their model positions 5 and 7.
    void openGrid()
    {
        q.setConnection(&c);
        q.setSql(QStringLiteral("select iid, xm, je, cs, rq, bz, sfz, lx from t order by iid"));
        q.open();
        model = std::make_unique<QueryModel>(&q);
        model->setColumns({{QStringLiteral("iid"), QStringLiteral("编号")},
                           {QStringLiteral("xm"), QStringLiteral("姓名")},
                           {QStringLiteral("je"), QStringLiteral("金额")},
                           {QStringLiteral("cs"), QStringLiteral("次数")},
                           {QStringLiteral("rq"), QStringLiteral("日期")},
                           {QStringLiteral("bz"), QStringLiteral("备注"), 0, false},
                           {QStringLiteral("sfz"), QStringLiteral("身份证号")},
                           {QStringLiteral("lx"), QStringLiteral("类型")}});
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->setColumnHidden(7, true);
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    // The order of these members is needed: they are destroyed from the last to the first, so the
    // view goes before its model, the model before its query, the query before the connection, and
    // the folder with the database file last.
    QTemporaryDir dir;
    db::Connection c;
    Query q;
    std::unique_ptr<QueryModel> model;
    std::unique_ptr<QTableView> view;
};

TEST_F(GridExportTest, XlsCellsFollowTheFieldKindsAndHiddenColumnsLeaveAGap)
{
    fillSample();
    openGrid();
    // Moves off the first record, to show that all four records are exported whatever the current
    // one is, and that this writer ends on record 0.
    q.setRecNo(2);
    const QString path = file(QStringLiteral("grid.xls"));
    XlsExportResult r = WriteQueryToXls(path, q, XlsExportColumns(view.get(), false));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.records, 4);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(q.recNo(), 0);

    const QVector<Record> recs = records(readAll(path));
    // FORMATCOUNT stays 21, the 22nd format follows the built-in ones
    EXPECT_EQ(recs[1].data, QByteArray::fromHex("1500"));
    EXPECT_EQ(recs[2 + 21].id, 0x1E);
    EXPECT_EQ(recs[2 + 21].data.mid(1), QByteArray("yyyy-mm-dd hh:mm:ss"));
    EXPECT_EQ(recs.last().id, 0x0A);

    struct Cell { int row, col; quint16 id; };
    // Row 0 holds the titles and record n is in row n. The number columns stay numeric for null
    // values, and a count switches from INTEGER to NUMBER only where the value does not fit.
    const Cell kinds[] = {
        {0, 1, 4}, {0, 2, 4}, {0, 6, 4},
        {1, 0, 2}, {1, 1, 4}, {1, 2, 3}, {1, 3, 2}, {1, 4, 4}, {1, 6, 4},
        {2, 1, 4}, {2, 2, 3}, {2, 3, 2}, {2, 4, 4}, {2, 6, 4}, // nulls keep their kind
        {3, 2, 3}, {3, 3, 3},                                  // 100000 does not fit an INTEGER
        {4, 3, 3},                                             // nor does -3
    };
    for (const Cell &k : kinds) {
        const Record *rec = cellRecord(recs, k.row, k.col);
        ASSERT_NE(rec, nullptr) << k.row << "," << k.col;
        EXPECT_EQ(rec->id, k.id) << k.row << "," << k.col;
    }
    // Hidden columns are not closed up here: 身份证号 stays at position 6, and positions 5 and 7 have
    // no record in any row.
    for (int row = 0; row <= 4; ++row) {
        EXPECT_EQ(cellRecord(recs, row, 5), nullptr) << "model-hidden column written in row " << row;
        EXPECT_EQ(cellRecord(recs, row, 7), nullptr) << "view-hidden column written in row " << row;
    }
    EXPECT_EQ(cellRecord(recs, 5, 0), nullptr);

    Spreadsheet s;
    ASSERT_TRUE(s.open(path)) << s.errorString().toStdString();
    EXPECT_EQ(s.usedRows(), 5);
    // Seven columns, since 身份证号 is the last one written; the hidden column after it does not
    // count.
    EXPECT_EQ(s.usedColumns(), 7);
    EXPECT_EQ(s.cellText(1, 2), QStringLiteral("姓名"));
    EXPECT_EQ(s.cellText(1, 6), QString());
    EXPECT_EQ(s.cellText(1, 7), QStringLiteral("身份证号"));
    EXPECT_EQ(s.cellText(2, 2), QStringLiteral("张三"));
    EXPECT_DOUBLE_EQ(s.cellNumber(2, 3), 1234.5);
    EXPECT_EQ(s.cellText(2, 4), QStringLiteral("7"));
    EXPECT_EQ(s.cellText(2, 5), QStringLiteral("2024-03-05"));
    EXPECT_EQ(s.cellText(2, 7), QStringLiteral("440301199001011234"));
    // A null amount was written as a NUMBER, which has no empty state, and so reads as 0. The null
    // date two columns on is a LABEL and reads as empty.
    EXPECT_EQ(s.cellText(3, 3), QStringLiteral("0"));
    EXPECT_EQ(s.cellText(3, 5), QString());
    EXPECT_EQ(s.cellText(4, 3), QStringLiteral("-0.25"));
    EXPECT_EQ(s.cellText(4, 4), QStringLiteral("100000"));
    EXPECT_EQ(s.cellText(4, 7), QStringLiteral("007"));
    EXPECT_EQ(s.cellText(5, 4), QStringLiteral("-3"));
}

TEST_F(GridExportTest, SkipFirstLeavesSheetColumnZeroEmpty)
{
    fillSample();
    openGrid();
    const QString path = file(QStringLiteral("skip.xls"));
    ASSERT_TRUE(WriteQueryToXls(path, q, XlsExportColumns(view.get(), true)).ok);
    const QVector<Record> recs = records(readAll(path));
    // The first column is left out, but the others do not move up: the titles begin at position 1.
    for (int row = 0; row <= 4; ++row)
        EXPECT_EQ(cellRecord(recs, row, 0), nullptr);
    ASSERT_NE(cellRecord(recs, 0, 1), nullptr);
}

TEST_F(GridExportTest, XlsExportThroughTheDialogsEndsOnTheFirstRecordAndOpensTheFolder)
{
    fillSample();
    openGrid();
    // Both the view and the query are moved off the first record, so finding them at 0 afterwards
    // is the work of the export.
    view->setCurrentIndex(model->index(2, 1));
    q.setRecNo(2);
    UrlRecorder urls;
    ModalDriver driver;
    const QString path = file(QStringLiteral("名单.xls"));
    driver.files << path;
    ExportGridToXls(view.get());
    EXPECT_EQ(driver.texts, QStringList{QStringLiteral("数据导出完毕！")});
    EXPECT_EQ(driver.titles, QStringList{Msg::defaultTitle()});
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(view->currentIndex().row(), 0);
    ASSERT_EQ(urls.urls.size(), 1);
    // This export opens the folder of the new file, not the file itself.
    EXPECT_EQ(urls.urls[0].toLocalFile(), QDir(dir.path()).absolutePath());
    Spreadsheet s;
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.cellText(5, 2), QStringLiteral("赵六"));

    // cancelling the dialog writes nothing and says nothing
    driver.texts.clear();
    // The file of the first run is removed, so its absence shows that the cancelled run wrote
    // nothing. The driver has no file name left and therefore rejects the dialog.
    QFile::remove(path);
    ExportGridToXlsSkipFirst(view.get());
    EXPECT_EQ(driver.fileDialogs, 2);
    EXPECT_TRUE(driver.texts.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GridExportTest, ExportsOfAnEmptyOrClosedListDoNothing)
{
    // The table has no rows here, so the query is open but empty. After q.close() the same silence
    // is expected of a closed query.
    openGrid();
    ModalDriver driver;
    ExportGridToXls(view.get());
    ExportGridToExcel(view.get());
    q.close();
    ExportGridToExcelAsText(view.get());
    EXPECT_EQ(driver.fileDialogs, 0);
    EXPECT_TRUE(driver.texts.isEmpty());
}

TEST_F(GridExportTest, XlsFileThatCannotBeCreatedGetsAMessage)
{
    fillSample();
    openGrid();
    UrlRecorder urls;
    ModalDriver driver;
    // The folder does not exist, so the failure comes only when the file is created, after the
    // dialog has accepted the name. Nothing may be handed to the desktop then.
    driver.files << file(QStringLiteral("no-such-folder/x.xls"));
    ExportGridToXls(view.get());
    ASSERT_EQ(driver.texts.size(), 1);
    EXPECT_TRUE(driver.texts[0].startsWith(QStringLiteral("无法创建文件"))) << driver.texts[0].toStdString();
    EXPECT_TRUE(urls.urls.isEmpty());
}

TEST_F(GridExportTest, ExcelExportAsTextKeepsEveryDigitAndRestoresTheRecord)
{
    fillSample();
    openGrid();
    // Unlike the other export, which ends on the first record, this one must return to record 2.
    q.setRecNo(2);
    UrlRecorder urls;
    ModalDriver driver;
    // The ending is compared with regard to case, so .XLS does not count and .xls is added to the
    // name.
    driver.files << file(QStringLiteral("名单.XLS"));
    ExportGridToExcelAsText(view.get());
    EXPECT_TRUE(driver.texts.isEmpty());
    EXPECT_EQ(q.recNo(), 2);
    const QString saved = file(QStringLiteral("名单.XLS.xls"));
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("名单.XLS"))));
    ASSERT_EQ(urls.urls.size(), 1);
    // Here the saved file itself is opened, not its folder.
    EXPECT_EQ(urls.urls[0].toLocalFile(), saved);

    Spreadsheet s;
    ASSERT_TRUE(s.open(saved));
    // first grid column skipped, hidden ones closed up: 姓名 金额 次数 日期 身份证号
    const QStringList header = {QStringLiteral("姓名"), QStringLiteral("金额"), QStringLiteral("次数"),
                                QStringLiteral("日期"), QStringLiteral("身份证号")};
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(s.cellText(1, c + 1), header[c]);
    EXPECT_EQ(s.usedColumns(), 5);
    // The titles and four records.
    EXPECT_EQ(s.usedRows(), 5);
    EXPECT_EQ(s.cellText(2, 5), QStringLiteral("440301199001011234"));
    EXPECT_EQ(s.cellText(4, 5), QStringLiteral("007"));
    EXPECT_EQ(s.cellText(2, 2), QStringLiteral("1234.5"));
    EXPECT_FALSE(s.isNumber(2, 2));  // text format: stays text
    EXPECT_TRUE(s.isTextFormat(2, 2));
    // With every column written as text, a null amount can stay empty and does not have to become
    // 0.
    EXPECT_EQ(s.cellText(3, 2), QString()); // null leaves the cell empty
}

TEST_F(GridExportTest, ExcelExportWritesNumbersAsNumbersAndAsksBeforeOverwriting)
{
    fillSample();
    openGrid();
    UrlRecorder urls;
    ModalDriver driver;
    const QString path = file(QStringLiteral("list.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Known content, so that it can be seen afterwards whether the file was touched.
    f.write("old");
    f.close();

    driver.files << path;
    // The first run answers No: the old content stays and nothing is opened.
    driver.answers << false;
    ExportGridToExcel(view.get());
    EXPECT_EQ(driver.texts, QStringList{QStringLiteral("该文件已经存在，要覆盖吗？")});
    EXPECT_EQ(driver.titles, QStringList{QStringLiteral("询问")});
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_TRUE(urls.urls.isEmpty());

    // the name without .xls is checked as the file it becomes
    driver.texts.clear();
    // The dialog returns list without an ending. The question must be asked about list.xls, or the
    // file would be overwritten unasked.
    driver.files << file(QStringLiteral("list"));
    driver.answers << true;
    ExportGridToExcel(view.get());
    EXPECT_EQ(driver.texts, QStringList{QStringLiteral("该文件已经存在，要覆盖吗？")});
    Spreadsheet s;
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.cellText(1, 1), QStringLiteral("编号"));
    // In this export the numeric fields become real numbers, in contrast to the text export above.
    EXPECT_TRUE(s.isNumber(2, 1));
    EXPECT_TRUE(s.isNumber(2, 3));
    EXPECT_DOUBLE_EQ(s.cellNumber(2, 3), 1234.5);
    // The hidden 备注 column is closed up, so 身份证号 is in column 6 here and not in 7. Both ids stay
    // text, because a double cannot hold 18 digits exactly and would drop leading zeros.
    EXPECT_EQ(s.cellText(2, 6), QStringLiteral("440301199001011234"));
    EXPECT_EQ(s.cellText(4, 6), QStringLiteral("007"));
    EXPECT_EQ(s.cellText(2, 2), QStringLiteral("张三"));

    // the .xls export asks the same before it writes over a file
    const QByteArray before = readAll(path);
    driver.texts.clear();
    driver.files << path << path;
    // Answers for two runs: No leaves the file as it is, with the question as the only message.
    // Yes brings the question again and then the notice that the export is done.
    driver.answers << false << true;
    ExportGridToXls(view.get());
    EXPECT_EQ(driver.texts, QStringList{QStringLiteral("该文件已经存在，要覆盖吗？")});
    EXPECT_EQ(readAll(path), before);
    ExportGridToXls(view.get());
    EXPECT_EQ(driver.texts, (QStringList{QStringLiteral("该文件已经存在，要覆盖吗？"),
                                         QStringLiteral("该文件已经存在，要覆盖吗？"), QStringLiteral("数据导出完毕！")}));
    EXPECT_NE(readAll(path), before);
}

TEST(ExcelExportFileName, AppendsXlsUnlessTheNameEndsInIt)
{
    // Only a lower-case .xls at the very end counts. Every other ending is kept as part of the
    // name, so a.xlsx becomes a.xlsx.xls.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("名单.XLS"), QStringLiteral("名单.XLS.xls")},
        {QStringLiteral("名单.xls"), QStringLiteral("名单.xls")},
        {QStringLiteral("名单"), QStringLiteral("名单.xls")},
        {QStringLiteral("a.Xls"), QStringLiteral("a.Xls.xls")},
        {QStringLiteral("a.xlsx"), QStringLiteral("a.xlsx.xls")},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ExcelExportFileName(in), out);
}

class LargeGridTest : public GridExportTest {
protected:
    // Replaces the rows by n new ones, made by a single recursive statement instead of n inserts.
    // Record x has the name n followed by x, so its text tells which record landed in a row.
    void fill(int n)
    {
        c.exec(QStringLiteral("delete from t"));
        Query ins(&c);
        ins.setSql(QStringLiteral("insert into t(xm, cs) with recursive k(x) as (select 1 union all "
                                  "select x+1 from k where x < :n) select 'n' || x, x from k"));
        ins.setParam(QStringLiteral("n"), n);
        ins.execSql();
    }
};

TEST_F(LargeGridTest, SixtyFiveThousandFiveHundredThirtySixRecords)
{
    // One record too many: a sheet has 65536 rows and the titles take the first, which leaves
    // 65535 for records.
    fill(65536);
    openGrid();
    q.setRecNo(10);
    UrlRecorder urls;
    ModalDriver driver;

    // the spreadsheet holds 65535 of them below its titles: it asks before dropping one
    driver.files << file(QStringLiteral("big"));
    driver.answers << true;
    ExportGridToExcel(view.get());
    ASSERT_EQ(driver.texts.size(), 1);
    EXPECT_EQ(driver.texts[0], QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？"));
    driver.texts.clear();
    EXPECT_EQ(q.recNo(), 10);
    Spreadsheet s;
    ASSERT_TRUE(s.open(file(QStringLiteral("big.xls"))));
    EXPECT_EQ(s.usedRows(), 65536);
    // The last row holds record 65535, so the one that was dropped is the last record and not the
    // first.
    EXPECT_EQ(s.cellText(65536, 2), QStringLiteral("n65535"));

    // the .xls export holds 65535 too, and asks first rather than drop one unseen
    driver.files << file(QStringLiteral("big2.xls"));
    driver.answers << true;
    ExportGridToXls(view.get());
    // Two messages this time, because this export also reports when it is done.
    ASSERT_EQ(driver.texts.size(), 2);
    EXPECT_EQ(driver.texts[0], QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？"));
    EXPECT_EQ(driver.texts[1], QStringLiteral("数据导出完毕！"));
    const QVector<Record> recs = records(readAll(file(QStringLiteral("big2.xls"))));
    // Row 65535 counted from 0 is the last row of the sheet and must hold the 65535th record.
    ASSERT_NE(cellRecord(recs, 65535, 1), nullptr);
    EXPECT_EQ(Gbk::decode(cellRecord(recs, 65535, 1)->data.mid(8)), QStringLiteral("n65535"));
    int labels = 0;
    for (const Record &r : recs)
        labels += r.id == 4 && r.col() == 1;
    EXPECT_EQ(labels, 65536); // title + 65535 records, no row wrapped onto row 0

    // The writing function itself does not ask. It stops at the limit and reports that in
    // truncated, and asking is left to the export around it.
    XlsExportResult r = WriteQueryToXls(file(QStringLiteral("big3.xls")), q, XlsExportColumns(view.get(), false));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.records, 65535);
    EXPECT_TRUE(r.truncated);
}

TEST_F(LargeGridTest, MoreThan65536RecordsAskFirstAndNoStops)
{
    fill(65537);
    openGrid();
    UrlRecorder urls;
    ModalDriver driver;
    // One No for each of the two exports. The question comes before the save dialog, so no file
    // name is ever asked for.
    driver.answers << false << false;
    ExportGridToExcel(view.get());
    ExportGridToXls(view.get());
    EXPECT_EQ(driver.texts.size(), 2);
    EXPECT_EQ(driver.texts[0], QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？"));
    EXPECT_EQ(driver.fileDialogs, 0);

    Spreadsheet s;
    // The return value is the number of records, not of rows: the row with the titles makes 65536
    // used rows.
    EXPECT_EQ(FillSpreadsheet(s, q, ExcelExportColumns(view.get(), false), false), 65535);
    EXPECT_EQ(s.usedRows(), 65536);
}

TEST(Spreadsheet, TypingRulesKeepWhatIsWritten)
{
    struct Case { QString text; bool number; };
    // A text becomes a number only if it would read back character for character. 12.50 would come
    // back as 12.5, 007 as 7 and the long id with wrong digits, so they stay text.
    const Case cases[] = {
        {QStringLiteral("12"), true},
        {QStringLiteral("-3.5"), true},
        {QStringLiteral("0"), true},
        {QStringLiteral("007"), false},
        {QStringLiteral("440301199001011234"), false},
        {QStringLiteral("12.50"), false},
        {QStringLiteral("1e5"), false},
        {QStringLiteral("inf"), false},
        {QStringLiteral("2024-03-05"), false},
        {QStringLiteral(" 12"), false},
        {QStringLiteral("张三"), false},
    };
    for (const Case &k : cases) {
        Spreadsheet s;
        ASSERT_TRUE(s.setCellText(3, 2, k.text));
        EXPECT_EQ(s.isNumber(3, 2), k.number) << k.text.toStdString();
        EXPECT_EQ(s.cellText(3, 2), k.text);
        Spreadsheet t;
        // The text mark is set before the value and overrules the typing, so even 12 stays a text.
        t.setCellTextFormat(3, 2);
        t.setCellText(3, 2, k.text);
        EXPECT_FALSE(t.isNumber(3, 2));
    }
    Spreadsheet s;
    // Cells count from 1, up to row 65536 and column 256. A refused write must not enlarge the
    // used area either.
    EXPECT_FALSE(s.setCellText(0, 1, QStringLiteral("x")));
    EXPECT_FALSE(s.setCellText(65537, 1, QStringLiteral("x")));
    EXPECT_FALSE(s.setCellText(1, 257, QStringLiteral("x")));
    EXPECT_EQ(s.usedRows(), 0);
    // Reading outside the used area is allowed and gives an empty text.
    EXPECT_EQ(s.cellText(100, 100), QString());
}

TEST(Spreadsheet, SaveAndOpenRoundTripsChineseNumbersAndTextMarks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("学员.xls"));
    Spreadsheet s;
    s.setCellText(1, 1, QStringLiteral("姓名"));
    s.setCellText(2, 1, QStringLiteral("欧阳·娜娜（女）"));
    // These two lie on both sides of the largest value an INTEGER record holds, so they are saved
    // as different kinds of record and still have to read back alike.
    s.setCellText(2, 2, QStringLiteral("65535"));
    s.setCellText(2, 3, QStringLiteral("65536"));
    s.setCellText(2, 4, QStringLiteral("-12.75"));
    // Marks the cell as text first; both the zeros of 0012 and the mark itself must survive the
    // file.
    s.setCellTextFormat(2, 5);
    s.setCellText(2, 5, QStringLiteral("0012"));
    s.setCellText(7, 3, QStringLiteral("last"));
    ASSERT_TRUE(s.saveAs(path)) << s.errorString().toStdString();

    Spreadsheet t;
    ASSERT_TRUE(t.open(path)) << t.errorString().toStdString();
    // The cell in row 7 sets the row count although rows 3 to 6 are empty. The column count comes
    // from row 2.
    EXPECT_EQ(t.usedRows(), 7);
    EXPECT_EQ(t.usedColumns(), 5);
    EXPECT_EQ(t.cellText(2, 1), QStringLiteral("欧阳·娜娜（女）"));
    EXPECT_EQ(t.cellText(2, 2), QStringLiteral("65535"));
    EXPECT_EQ(t.cellText(2, 3), QStringLiteral("65536"));
    EXPECT_DOUBLE_EQ(t.cellNumber(2, 4), -12.75);
    EXPECT_EQ(t.cellText(2, 5), QStringLiteral("0012"));
    EXPECT_TRUE(t.isTextFormat(2, 5));
    // An ordinary text must not come back with the text mark, or later edits of the cell could
    // never become numbers.
    EXPECT_FALSE(t.isTextFormat(2, 1));
    EXPECT_EQ(t.cellText(7, 3), QStringLiteral("last"));

    t.close();
    EXPECT_EQ(t.usedRows(), 0);
    // A save that cannot create its file returns false and leaves the reason in errorString().
    EXPECT_FALSE(s.saveAs(dir.filePath(QStringLiteral("missing/x.xls"))));
    EXPECT_FALSE(s.errorString().isEmpty());
}

TEST(Spreadsheet, OpensACompoundBiff8WorkbookThroughFreexl)
{
    Spreadsheet s;
    ASSERT_TRUE(s.open(dataPath(QStringLiteral("biff8-sample.xls")))) << s.errorString().toStdString();
    // Row 5 has an empty first cell and row 6 still holds text, so reading must not stop at a gap.
    EXPECT_EQ(s.usedRows(), 6);
    EXPECT_EQ(s.cellText(1, 1), QStringLiteral("类型名称"));
    EXPECT_EQ(s.cellText(2, 1), QStringLiteral("普通班"));
    EXPECT_EQ(s.cellText(2, 3), QStringLiteral("3200"));
    EXPECT_EQ(s.cellText(3, 3), QStringLiteral("4800.5"));
    EXPECT_EQ(s.cellText(3, 4), QString());
    EXPECT_EQ(s.cellText(4, 3), QString());
    EXPECT_EQ(s.cellText(4, 4), QStringLiteral("ID 440301199001011234"));
    // A date cell reads as ISO text and not as the day count that workbooks store for dates.
    EXPECT_EQ(s.cellText(4, 5), QStringLiteral("2024-03-05"));
    EXPECT_EQ(s.cellText(5, 1), QString());
    EXPECT_EQ(s.cellText(6, 1), QStringLiteral("空行之后"));
}

// A formula cell reads as the result the workbook keeps with it, in a
// compound workbook (whose library passes over formulas), in a small one kept
// in the container's mini stream, and in the plain stream; a formula with no
// result to show (an error, or never calculated) is not an empty cell.
TEST(Spreadsheet, FormulaCellsReadAsTheResultSavedWithThem)
{
    using namespace XlsFixtures;
    QTemporaryDir dir;
    const QString drives(5000, QChar(0x9A7E)); // a text that runs on into CONTINUE records
    const QString compound = dir.filePath(QStringLiteral("formulas.xls"));
    // The third argument false makes a formula with no saved result. The last row consists of such
    // a formula and nothing else, which the check of the used rows at the end needs.
    ASSERT_TRUE(writeFile(compound, sheetWorkbook({{textCell(QStringLiteral("类型名称")), textCell(QStringLiteral("收费标准"))},
                                                   {joinFormula(QStringLiteral("普通"), QStringLiteral("班")), sumFormula(3000, 500)},
                                                   {textCell(QStringLiteral("周末班")), divisionByZeroFormula(1)},
                                                   {repeatFormula(QStringLiteral("驾"), 5000), sumFormula(3000, 500, false)},
                                                   {numberCell(12.5), {}},
                                                   {{}, sumFormula(1, 2, false)}})));
    const QString mini = dir.filePath(QStringLiteral("mini.xls"));
    // The true at the end asks for the small form that is kept in the mini stream, which takes
    // another path through the container.
    ASSERT_TRUE(writeFile(mini, sheetWorkbook({{textCell(QStringLiteral("学习车型")), textCell(QStringLiteral("收费标准"))},
                                               {joinFormula(QStringLiteral("C"), QStringLiteral("1")), sumFormula(3000, 800)},
                                               {textCell(QStringLiteral("C2")), divisionByZeroFormula(4)}},
                                              true)));
    // the plain stream: FORMULA records (cell, attributes, result, flags,
    // tokens) and the STRING after a text result
    const QString plain = dir.filePath(QStringLiteral("plain.xls"));
    {
        QFile *h = XlsBegin(plain);
        ASSERT_TRUE(h);
        XlsWriteCodepage(h);
        XlsWriteLabel(h, 0, 0, QStringLiteral("学习车型"));
        // Writes one FORMULA record by hand. The 17 fixed bytes are row and column with 2 each, 3
        // attributes, 8 for the result, 1 flag byte and 1 for the length of the tokens; the tokens
        // come on top.
        const auto formula = [h](int row, int column, const QByteArray &result, const QByteArray &text = {}) {
            const QByteArray tokens = tokenInt(3000) + tokenInt(800) + '\x03';
            XlsWriteRecordHeader(h, 0x0006, quint16(17 + tokens.size()));
            XlsWriteWord(h, quint16(row));
            XlsWriteWord(h, quint16(column));
            XlsWriteBytes(h, QByteArray(3, '\0'));
            XlsWriteBytes(h, result);
            XlsWriteByte(h, 0);
            XlsWriteByte(h, quint8(tokens.size()));
            XlsWriteBytes(h, tokens);
            // A text does not fit into the 8 result bytes, so it follows in a STRING record of its
            // own. Without a text no such record is written.
            if (!text.isEmpty()) {
                XlsWriteRecordHeader(h, 0x0007, quint16(1 + text.size()));
                XlsWriteByte(h, quint8(text.size()));
                XlsWriteBytes(h, text);
            }
        };
        QByteArray number(8, '\0');
        // A numeric result is stored as a little-endian double; 3800 is the sum of the two
        // operands in the tokens.
        qToLittleEndian<double>(3800, number.data());
        formula(1, 0, QByteArray::fromHex("000000000000ffff"), Gbk::encode(QStringLiteral("小型车")));
        formula(1, 1, number);
        formula(2, 0, QByteArray::fromHex("000000000000ffff")); // its text never comes
        formula(2, 1, QByteArray::fromHex("020007000000ffff"));
        ASSERT_TRUE(XlsEnd(h));
    }

    // Rows and columns count from 1 here, while the formulas above were written from 0. A cell
    // without a result must be told apart from an empty one: both read as an empty text, and only
    // the last flag differs.
    const struct {
        QString path;
        int row, column;
        QString text;        // as it reads
        bool number;
        bool withoutResult;
    } cases[] = {
        {compound, 2, 1, QStringLiteral("普通班"), false, false},
        {compound, 2, 2, QStringLiteral("3500"), true, false},
        {compound, 3, 1, QStringLiteral("周末班"), false, false},
        {compound, 3, 2, QString(), false, true},
        {compound, 4, 1, drives, false, false},
        {compound, 4, 2, QString(), false, true},
        {compound, 5, 1, QStringLiteral("12.5"), true, false},
        {compound, 5, 2, QString(), false, false},
        {compound, 6, 2, QString(), false, true},
        {mini, 2, 1, QStringLiteral("C1"), false, false},
        {mini, 2, 2, QStringLiteral("3800"), true, false},
        {mini, 3, 2, QString(), false, true},
        {plain, 2, 1, QStringLiteral("小型车"), false, false},
        {plain, 2, 2, QStringLiteral("3800"), true, false},
        {plain, 3, 1, QString(), false, true},
        {plain, 3, 2, QString(), false, true},
    };
    Spreadsheet s;
    QString opened;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 row %2 column %3").arg(QFileInfo(c.path).fileName()).arg(c.row).arg(c.column).toStdString());
        // The cases are grouped by file, so each workbook is opened once and all its cells are
        // read from the same sheet.
        if (opened != c.path) {
            ASSERT_TRUE(s.open(c.path)) << s.errorString().toStdString();
            opened = c.path;
        }
        EXPECT_EQ(s.cellText(c.row, c.column), c.text);
        EXPECT_EQ(s.isNumber(c.row, c.column), c.number);
        EXPECT_EQ(s.isFormulaWithoutResult(c.row, c.column), c.withoutResult);
    }
    // a row whose one cell is a formula without a result is in use
    ASSERT_TRUE(s.open(compound));
    EXPECT_EQ(s.usedRows(), 6);
}

// The compound-document library runs in a child reader: a file under a
// Chinese name with a blank reaches it whole, and what the library refuses or
// crashes on comes back as a message with no cells.
TEST(Spreadsheet, CompoundWorkbooksAreReadByAChildReader)
{
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("学员 信息.xls"));
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("biff8-sample.xls")), named));
    Spreadsheet s;
    ASSERT_TRUE(s.open(named)) << s.errorString().toStdString();
    EXPECT_EQ(s.cellText(4, 4), QStringLiteral("ID 440301199001011234"));
    EXPECT_TRUE(s.isNumber(3, 3));
    EXPECT_DOUBLE_EQ(s.cellNumber(3, 3), 4800.5);

    const QString refused = dir.filePath(QStringLiteral("refused.xls"));
    {
        QFile f(refused);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Begins like a compound document and then has only zeros, so it is passed on to the
        // library, which refuses it instead of crashing.
        f.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(1024, '\0'));
    }
    struct Case {
        QString path;
        QString error;
    };
    // Only the start of the message is compared, because an error number follows it.
    QVector<Case> cases{{refused, QStringLiteral("无法读取Excel文件（错误")}};
    const QDir crashing(dataPath(QStringLiteral("xls-crash")));
    for (const QString &name : crashing.entryList({QStringLiteral("*.xls")}, QDir::Files))
        cases.append({crashing.filePath(name), QStringLiteral("Excel文件已损坏")});
    // Guards against a missing folder of samples: the refused file and at least five crashing ones
    // must be there, or the loop would pass without having tested them.
    ASSERT_GE(cases.size(), 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Spreadsheet t;
        // Old content that must not survive a failed open, or it could be taken for the content of
        // the file.
        t.setCellText(1, 1, QStringLiteral("stale"));
        EXPECT_FALSE(t.open(c.path));
        EXPECT_TRUE(t.errorString().startsWith(c.error)) << t.errorString().toStdString();
        EXPECT_EQ(t.usedRows(), 0);
    }
}

TEST(Spreadsheet, RefusesFilesThatAreNotWorkbooksOrAreCutShort)
{
    QTemporaryDir dir;
    Spreadsheet good;
    good.setCellText(1, 1, QStringLiteral("张三"));
    good.setCellText(2, 1, QStringLiteral("李四"));
    const QString goodPath = dir.filePath(QStringLiteral("good.xls"));
    ASSERT_TRUE(good.saveAs(goodPath));
    // A valid file serves as the model, so each damaged variant has one defect only.
    const QByteArray bytes = readAll(goodPath);

    struct Case { const char *name; QByteArray content; };
    const Case cases[] = {
        {"text.xls", QByteArray("name,amount\n")},
        {"empty.xls", QByteArray()},
        {"cut.xls", bytes.left(bytes.size() - 7)},           // inside the last LABEL
        {"noeof.xls", bytes.left(bytes.size() - 4)},          // EOF missing
        {"badlabel.xls", bytes.left(bytes.size() - 4 - 12)    // LABEL whose text runs past its record
                             + QByteArray::fromHex("04000a0001000000000000ff41420a000000")},
    };
    for (const Case &k : cases) {
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.content);
        // Closed before it is opened for reading, so that all bytes have reached the disk.
        f.close();
        Spreadsheet s;
        s.setCellText(1, 1, QStringLiteral("stale"));
        EXPECT_FALSE(s.open(path)) << k.name;
        EXPECT_FALSE(s.errorString().isEmpty()) << k.name;
        EXPECT_EQ(s.usedRows(), 0) << k.name;
    }
    Spreadsheet s;
    EXPECT_FALSE(s.open(dir.filePath(QStringLiteral("absent.xls"))));
}

// A few bytes of a file can ask for gigabytes: one long text shared by a
// hundred thousand cells, or more cells than a sheet of the import ever
// needs. Each is refused before it can exhaust the memory.
TEST(Spreadsheet, WorkbooksLargerThanAReaderTakesAreRefusedAsTooBig)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared.xls"));
    // 400 × 250 gives 100000 cells that share one text of 4100 characters. With a copy for each
    // cell, at two bytes a character, that would come to about 820 MB.
    ASSERT_TRUE(XlsFixtures::writeFile(shared, XlsFixtures::sharedTextWorkbook(400, 250, QString(4100, QChar(0x9A7E)))));
    const QString manyCells = dir.filePath(QStringLiteral("cells.xls"));
    {
        QFile *h = XlsBegin(manyCells);
        ASSERT_TRUE(h);
        // Takes just enough columns to pass the limit: the division is rounded down and 1 is
        // added, so the columns times all the rows of the sheet come to more than MaxReadCells.
        const int columns = Spreadsheet::MaxReadCells / Xls::MaxRow + 1;
        for (int r = 0; r <= Xls::MaxRow; ++r)
            for (int c = 0; c < columns; ++c)
                XlsWriteInteger(h, r, c, c);
        ASSERT_TRUE(XlsEnd(h));
    }
    for (const QString &path : {shared, manyCells}) {
        SCOPED_TRACE(path.toStdString());
        // Measured before the open, so the check below sees what the refused read has left in use;
        // it may be less than 16 MB.
        const qint64 before = XlsFixtures::heapInUse();
        Spreadsheet s;
        s.setCellText(1, 1, QStringLiteral("stale"));
        EXPECT_FALSE(s.open(path));
        EXPECT_TRUE(s.errorString().startsWith(QStringLiteral("Excel文件太大"))) << s.errorString().toStdString();
        EXPECT_EQ(s.usedRows(), 0);
        EXPECT_LT(XlsFixtures::heapInUse() - before, qint64(16) << 20);
    }
}

// Only the cells that hold something take memory: a cell in the last column
// of every row costs that cell, not the row up to it.
TEST(Spreadsheet, CellsFarApartTakeOnlyTheirOwnMemory)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("wide.xls"));
    ASSERT_TRUE(XlsFixtures::writeWideWorkbook(wide, QStringLiteral("类型名称")));
    const qint64 before = XlsFixtures::heapInUse();
    Spreadsheet s;
    ASSERT_TRUE(s.open(wide)) << s.errorString().toStdString();
    // All rows and columns together make 65536 × 256, about 16.8 million places. 32 MB would leave
    // two bytes for each, so storing every place cannot pass.
    EXPECT_LT(XlsFixtures::heapInUse() - before, qint64(32) << 20);
    EXPECT_EQ(s.usedRows(), Spreadsheet::MaxRows);
    EXPECT_EQ(s.usedColumns(), Spreadsheet::MaxColumns);
    EXPECT_EQ(s.cellText(1, 1), QStringLiteral("类型名称"));
    EXPECT_EQ(s.cellText(2, 1), QString());
    // The far corner: the last row counted from 1 holds its own number counted from 0, and the
    // cell to its left is empty.
    EXPECT_EQ(s.cellText(65536, 256), QStringLiteral("65535"));
    EXPECT_EQ(s.cellText(65536, 255), QString());

    // the compound workbook of the test above, small: every cell reads back
    const QString small = dir.filePath(QStringLiteral("small.xls"));
    // The same kind of workbook with 2 × 3 cells is accepted, so the refusal of the big one is due
    // to its size and not to its form.
    ASSERT_TRUE(XlsFixtures::writeFile(small, XlsFixtures::sharedTextWorkbook(2, 3, QString(4100, QChar(0x9A7E)))));
    Spreadsheet t;
    ASSERT_TRUE(t.open(small)) << t.errorString().toStdString();
    EXPECT_EQ(t.usedRows(), 2);
    EXPECT_EQ(t.usedColumns(), 3);
    EXPECT_EQ(t.cellText(2, 3), QString(4100, QChar(0x9A7E)));

    // cells written out of order land in their columns and are saved there
    Spreadsheet u;
    // Column 2 is written twice, and the second write has to replace the first, not add another
    // cell.
    for (int c : {5, 2, 3, 2, 1})
        u.setCellText(1, c, QStringLiteral("列%1").arg(c));
    // An empty text clears the cell again, so column 3 reads as empty although the columns around
    // it are used.
    u.setCellText(1, 3, QString());
    const QString out = dir.filePath(QStringLiteral("order.xls"));
    ASSERT_TRUE(u.saveAs(out));
    Spreadsheet v;
    ASSERT_TRUE(v.open(out));
    EXPECT_EQ(v.usedColumns(), 5);
    const QStringList expected{QStringLiteral("列1"), QStringLiteral("列2"), QString(), QString(), QStringLiteral("列5")};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(v.cellText(1, c), expected[c - 1]) << c;
}

TEST(Spreadsheet, PrintsTheSheetToPdfWithItsChineseText)
{
    QTemporaryDir dir;
    Spreadsheet s;
    s.setCellText(1, 1, QStringLiteral("姓名"));
    s.setCellText(1, 2, QStringLiteral("身份证号"));
    // Enough rows for more than one page. The number is padded to four digits, so row 2 gets
    // 440301199001010002, which is looked for below.
    for (int r = 2; r <= 120; ++r) {
        s.setCellText(r, 1, QStringLiteral("学员%1").arg(r));
        s.setCellText(r, 2, QStringLiteral("44030119900101%1").arg(r, 4, 10, QLatin1Char('0')));
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(s.print(&printer));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also fails if pdftotext is not installed, because a program that never started does not
    // finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("姓名")));
    EXPECT_TRUE(text.contains(QStringLiteral("学员120")));
    EXPECT_TRUE(text.contains(QStringLiteral("440301199001010002")));
    // pdftotext ends each page with a form feed, so two of them mean at least two pages.
    EXPECT_GE(text.count(QChar('\f')), 2); // more than one page
}

#include "test_xls.moc"

namespace {

// GBK bytes read by glibc's iconv: another reader than the program's own.
QString iconvGbk(const QByteArray &bytes)
{
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"), QStringLiteral("UTF-8")});
    p.write(bytes);
    // iconv reads until its input ends; without closing the channel it could go on waiting for
    // more.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(XlsWriter, ACellThatCannotHoldItsTextIsToldApart)
{
    const QString han(200, QChar(0x5F20));
    const struct {
        QString text;
        bool changed;
        QString stored; // as iconv reads the bytes back
    } cases[] = {
        {QStringLiteral("张三 C1"), false, QStringLiteral("张三 C1")},
        {QString(255, QLatin1Char('x')), false, QString(255, QLatin1Char('x'))},
        {QStringLiteral("金한국"), true, QStringLiteral("金??")},                 // Hangul: no GBK code
        {QStringLiteral("张😀三"), true, QStringLiteral("张?三")},                  // one character, two UTF-16 units
        {QStringLiteral("ก"), true, QStringLiteral("?")},
        // after texts GBK could not hold: a text it holds, question marks of its own
        {QStringLiteral("张三?"), false, QStringLiteral("张三?")},
        {QStringLiteral("李？四"), false, QStringLiteral("李？四")},
        {QStringLiteral("?金한"), true, QStringLiteral("?金?")},
        {QString(256, QLatin1Char('x')), true, QString(255, QLatin1Char('x'))},
        {han, true, QString(127, QChar(0x5F20))},
    };
    for (const auto &c : cases) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        // Starts with the opposite of the expected value, so a call that never sets the flag fails
        // in either case.
        bool changed = !c.changed;
        ASSERT_TRUE(XlsWriteLabel(&buf, 2, 3, c.text, &changed));
        EXPECT_EQ(changed, c.changed) << c.text.toStdString();
        const QVector<Record> recs = records(buf.data());
        ASSERT_EQ(recs.size(), 1);
        const QByteArray text = recs[0].data.mid(8);
        // The length byte must describe the bytes really written, after characters were replaced
        // and the text was cut.
        EXPECT_EQ(quint8(recs[0].data[7]), text.size());
        EXPECT_EQ(iconvGbk(text), c.stored) << c.text.toStdString();
        EXPECT_FALSE(text.contains('\x1a')); // no control byte for a character GBK lacks
    }
}

// An allocation failure inside a guarded step (a save, a read, an export)
// is told and ends that step, not the program.
TEST(GuardedStep, AnAllocationFailureEndsTheStepWithAMessage)
{
    // Answers the message at once, so that no box opens and waits for a user.
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    bool reached = false;
    Msg::guard(nullptr, [&reached] {
        reached = true;
        // guard() has to catch this itself; if it let the exception out, the test would end here.
        throw std::bad_alloc();
    });
    EXPECT_TRUE(reached);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("内存不足，这一步没有完成。请关闭其他程序后再试。"));
    EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Error);
    Msg::setAnswerer(nullptr);
}

TEST_F(GridExportTest, ChangedCellsAreToldAndTheFileCarriesItsCodePage)
{
    // Three cells cannot be stored as they are: the Hangul name and the 300-digit id in this row,
    // and the name with the emoji in the next. The other cells are there to show that they are not
    // counted.
    fillSample();
    insert({QStringLiteral("金한국"), 1.0, 1, QDate(2024, 1, 1), QString(), QString(300, QLatin1Char('7')),
            QStringLiteral("C1")});
    insert({QStringLiteral("李😀"), 1.0, 1, QDate(2024, 1, 1), QString(), QString(), QString()});
    openGrid();
    UrlRecorder urls;
    ModalDriver driver;
    const QString path = file(QStringLiteral("changed.xls"));
    driver.files << path;
    ExportGridToXls(view.get());
    ASSERT_EQ(driver.texts.size(), 1);
    // The position in the message is the one seen in the sheet, counted from 1: the titles and
    // four sample records come first, so the fifth record is in row 6.
    EXPECT_EQ(driver.texts[0],
              QStringLiteral("数据导出完毕！\n\n有3个单元格的内容未能原样写入：Excel文件的文字用GBK编码，GBK没有的字符写成了“?”；"
                             "一个单元格最多255个字节，超出的部分被截去。第一个是第6行第2列（姓名）。"));

    // read back by this test alone: the records in order, the texts through iconv
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith(expectedStart())); // the first bytes as they always were
    const QVector<Record> recs = records(bytes);
    // Remembers where the last format, the code page and the first cell lie in the file.
    int lastFormat = -1, codepage = -1, firstCell = -1;
    for (int i = 0; i < recs.size(); ++i) {
        if (recs[i].id == 0x1E)
            lastFormat = i;
        if (recs[i].id == 0x42)
            codepage = i;
        if (firstCell < 0 && (recs[i].id == 2 || recs[i].id == 3 || recs[i].id == 4))
            firstCell = i;
    }
    // The code page follows the last format directly and comes before the first cell, so a reader
    // knows the encoding before it meets a text.
    ASSERT_EQ(codepage, lastFormat + 1);
    EXPECT_LT(codepage, firstCell);
    EXPECT_EQ(recs[codepage].data, QByteArray::fromHex("a803")); // 936
    EXPECT_EQ(iconvGbk(cellRecord(recs, 5, 1)->data.mid(8)), QStringLiteral("金??"));
    // 300 digits were inserted and 255 are left, the most a cell can hold.
    EXPECT_EQ(iconvGbk(cellRecord(recs, 5, 6)->data.mid(8)), QString(255, QLatin1Char('7')));
    EXPECT_EQ(iconvGbk(cellRecord(recs, 6, 1)->data.mid(8)), QStringLiteral("李?"));
    EXPECT_EQ(iconvGbk(cellRecord(recs, 1, 1)->data.mid(8)), QStringLiteral("张三"));

    // the spreadsheet export says it too, after saving; its file has the code page as well
    driver.texts.clear();
    driver.files << file(QStringLiteral("changed2.xls"));
    ExportGridToExcel(view.get());
    ASSERT_EQ(driver.texts.size(), 1);
    // This export has no notice of its own when all goes well, so its message begins with the
    // warning itself.
    EXPECT_TRUE(driver.texts[0].startsWith(QStringLiteral("有3个单元格的内容未能原样写入"))) << driver.texts[0].toStdString();
    EXPECT_TRUE(driver.texts[0].endsWith(QStringLiteral("第一个是第6行第2列（姓名）。"))) << driver.texts[0].toStdString();
    const QVector<Record> recs2 = records(readAll(file(QStringLiteral("changed2.xls"))));
    bool hasCodepage = false;
    for (const Record &r : recs2)
        hasCodepage = hasCodepage || (r.id == 0x42 && r.data == QByteArray::fromHex("a803"));
    EXPECT_TRUE(hasCodepage);
    // One URL for each export: changed cells are reported but do not keep the result from being
    // opened.
    ASSERT_EQ(urls.urls.size(), 2);

    // and an export where every text fits says only that it is done
    c.exec(QStringLiteral("delete from t where xm in ('金한국', '李😀')"));
    // Runs the query again and builds a new model and view, so the deleted rows are gone from the
    // next export.
    openGrid();
    driver.texts.clear();
    driver.files << file(QStringLiteral("fine.xls"));
    ExportGridToXls(view.get());
    EXPECT_EQ(driver.texts, QStringList{QStringLiteral("数据导出完毕！")});
}
