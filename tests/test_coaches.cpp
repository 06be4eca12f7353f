/*
 * Checks how coaches are stored and edited, from the rules in Coaches and Jpeg up to the dialogs
 * for a new and a changed coach and the list window. A coach is a row in jx_jlb; a photo sits
 * apart in jx_jlzpb under the licence number Jzbh, so much here is about keeping a photo with its
 * coach when numbers are shared, changed or missing. The windows work on the shared queries of
 * p.dbh(), and a dialog for changes must be loaded with prepareFrom from the list's current row
 * before it is shown. Messages are answered automatically and read back from Msg::log().
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "basedata/Coaches.h"
#include "core/SelectedRowId.h"
#include "basedata/TFormjlcx.h"
#include "basedata/TFormxgjl.h"
#include "basedata/TFormxzjl.h"
#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/TFormmainjx.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Jpeg.h"
#include "core/helpers/PickListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Global on purpose: argument-dependent lookup for a QString searches the global namespace and
// would miss an overload inside the unnamed one.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Uses the format that the date fields show and the table stores, so the same text serves for both
// comparisons.
const QString Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// Sets the globals that the dialogs read to known values before each test, and supplies coaches
// and picture files.
class CoachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The operator id becomes part of new coach numbers: JL, the date as yyMMdd, 007, then a
        // five-digit serial.
        CurrentOperatorId = QStringLiteral("007");
        SelectedRowId = 0;
        Msg::log().clear();
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
    }
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // The texts of the logged messages in order; comparing the whole list also catches a message
    // that should not have come.
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }

    // The rows all get the number JL1, so tests tell them apart by name, iid or licence number.
    void addCoach(const QString &name, const QString &sgrq = QStringLiteral("2020-01-01"),
                  const QString &jzbh = QString())
    {
        p.exec(QStringLiteral("insert into jx_jlb(jlbh,Jlxm,Xb,Sgrq,Zzzt,Sfzh,Jzbh,Sfjl) "
                              "values('JL1',:n,'男',:d,'在职','1101',:j,'是')"),
               {{"n", name}, {"d", sgrq}, {"j", jzbh}});
    }

    // A picture file of the given kind in the program folder.
    QString pictureFile(const QString &name, const char *format, QColor colour = Qt::red)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = p.file(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a path.
        EXPECT_TRUE(img.save(path, format));
        return path;
    }

    // Fills the required fields that a new dialog leaves empty. The coach number and the start
    // date are not touched, since the dialog presets them.
    void fillRequired(CoachDialog &d, const QString &name)
    {
        d.Edit2->setText(name);
        d.ComboBox1->setEditText(QStringLiteral("男"));
        d.Edit6->setText(QStringLiteral("110101198001011234"));
        d.ComboBox3->setCurrentIndex(0);
    }

    TempProgram p;
};

} // namespace

TEST(CoachRules, ValidationOrderAndMessages)
{
    // A set of fields that passes; each case changes a copy, so one case cannot affect the next.
    CoachFields ok;
    ok.jlbh = QStringLiteral("JL1");
    ok.jlxm = QStringLiteral("张三");
    ok.xb = QStringLiteral("男");
    ok.sgrq = QStringLiteral("2024-03-07");
    ok.sfzh = QStringLiteral("1101");
    ok.zzzt = QStringLiteral("在职");
    // Cases that spoil two fields fix the order of the checks: number before name, name before
    // sex, sex before identity number, that before employment state. The modify flag changes the
    // wording for the name and drops the need for a number. An empty birth date passes, but an
    // empty start date does not.
    struct Case {
        std::function<void(CoachFields &)> change;
        bool modify;
        QString message;
    } cases[] = {
        {[](CoachFields &) {}, false, QString()},
        {[](CoachFields &f) { f.jlxm.clear(); f.xb.clear(); }, false, QStringLiteral("姓名不能为空！")},
        {[](CoachFields &f) { f.jlxm = QStringLiteral("  "); }, true, QStringLiteral("教练姓名不能为空！")},
        {[](CoachFields &f) { f.xb.clear(); f.sfzh.clear(); }, false, QStringLiteral("性别不能为空！")},
        {[](CoachFields &f) { f.sgrq.clear(); }, false, QStringLiteral("上岗日期不能为空！")},
        {[](CoachFields &f) { f.sfzh.clear(); f.zzzt.clear(); }, true, QStringLiteral("身份证号不能为空！")},
        {[](CoachFields &f) { f.zzzt.clear(); }, false, QStringLiteral("在职状态不能为空！")},
        {[](CoachFields &f) { f.sgrq = QStringLiteral("2024-02-30"); }, false, Coaches::badDateMessage("上岗日期", "2024-02-30")},
        {[](CoachFields &f) { f.csrq = QStringLiteral("abc"); }, false, Coaches::badDateMessage("出生日期", "abc")},
        {[](CoachFields &f) { f.csrq.clear(); }, false, QString()},
        {[](CoachFields &f) { f.jlbh = QStringLiteral(" "); f.jlxm.clear(); }, false, QStringLiteral("教练编号不能为空！")},
        {[](CoachFields &f) { f.jlbh.clear(); }, true, QString()}, // a stored coach keeps what he has
    };
    for (const Case &c : cases) {
        CoachFields f = ok;
        c.change(f);
        EXPECT_EQ(Coaches::validate(f, c.modify).message, c.message);
    }
}

TEST(CoachRules, PhotoBytesKeepJpegAndCompressOthers)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QByteArray jpeg = Jpeg::encode(img);
    ASSERT_FALSE(jpeg.isEmpty());
    // Bytes that are already JPEG come back unchanged, so keeping a photo costs no quality.
    EXPECT_EQ(Jpeg::photoFromBytes(jpeg, img.size()).bytes(), jpeg);
    // A photo with a picture but no original bytes is compressed when the bytes are asked for.
    const QByteArray made = Jpeg::Photo{img, {}}.bytes();
    EXPECT_EQ(Jpeg::pixelSize(made), img.size());
    EXPECT_TRUE(Jpeg::Photo().bytes().isEmpty());
    EXPECT_TRUE(Jpeg::photoFromBytes("not a jpeg at all", img.size()).isNull());
}

TEST_F(CoachTest, SearchByNamePrefixAndStartDates)
{
    addCoach(QStringLiteral("张三"), QStringLiteral("2020-01-05"));
    addCoach(QStringLiteral("小张"), QStringLiteral("2021-06-01"));
    addCoach(QStringLiteral("张四"), QStringLiteral("2022-12-31"));
    // The name matches from its start, so 张 leaves out 小张. Both dates are inclusive: 2020-01-05 to
    // 2022-12-31 keeps the coaches who started on exactly those days.
    struct Case {
        QString name, from, to;
        QStringList names;
    } cases[] = {
        {"", "", "", {"张三", "小张", "张四"}},
        {"张", "", "", {"张三", "张四"}},
        {"张", "2021-01-01", "", {"张四"}},
        {"", "", "2021-06-01", {"张三", "小张"}},
        {"", "2020-01-05", "2022-12-31", {"张三", "小张", "张四"}},
        {"王", "", "", {}},
    };
    db::Query &q = p.dbh().qjlcx;
    for (const Case &c : cases) {
        EXPECT_EQ(Coaches::search(q, c.name, c.from, c.to), QString());
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got << q.text("Jlxm");
        EXPECT_EQ(got, c.names) << c.name.toStdString() << c.from.toStdString();
    }
    // There is no month 13: the search returns the message for that field, whereas an empty return
    // means it ran.
    EXPECT_EQ(Coaches::search(q, "", "2021-13-01", ""), Coaches::badDateMessage("上岗日期从", "2021-13-01"));
}

TEST_F(CoachTest, NewDialogPresetsAndSavesOneCoachAfterAnother)
{
    // jx_xtbmb holds several lists in one table, told apart by bz; each box must take its own
    // kind.
    p.exec("insert into jx_xtbmb(bmmc,bz) values('汉族','民族')");
    p.exec("insert into jx_xtbmb(bmmc,bz) values('教练','职务')");
    p.exec("insert into jx_xtbmb(bmmc,bz) values('高级','职称')");
    p.exec("insert into jx_xxcxb(xxcx) values('C1')");
    p.exec("insert into jx_xxcxb(xxcx) values('A1')");
    // The list query is open beforehand, so that the save can be seen to refresh it.
    Coaches::openAll(p.dbh().qjlcx);

    TFormxzjl d;
    int refreshed = 0;
    d.listReopened = [&refreshed] { ++refreshed; };
    showActive(&d);
    const QString stem = QStringLiteral("JL") + QDate::currentDate().toString("yyMMdd") + QStringLiteral("007");
    EXPECT_EQ(d.Edit1->text(), stem + "00001");
    EXPECT_EQ(d.Edit3->text(), Today);
    EXPECT_EQ(d.Edit10->text(), Today);
    EXPECT_TRUE(d.CheckBox1->isChecked());
    // The licence classes are sorted: C1 was inserted first, yet A1 leads.
    EXPECT_EQ(d.ComboBox4->itemText(0), QStringLiteral("A1"));
    // One entry out of three rows in jx_xtbmb, the one marked 民族.
    EXPECT_EQ(d.ComboBox2->count(), 1);

    fillRequired(d, QStringLiteral("张三"));
    d.ComboBox4->setEditText(QStringLiteral("C1"));
    d.ComboBox6->setEditText(QStringLiteral("高级"));
    d.ComboBox2->setEditText(QStringLiteral("汉族"));
    d.Edit5->setText(QStringLiteral("J100"));
    d.Edit13->setText(QStringLiteral("备注"));
    d.CheckBox1->setChecked(false);
    d.saveClick();
    // A successful save of a new coach shows no message, unlike a change, which reports success.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    db::Query q(&p.conn());
    q.setSql("select * from jx_jlb");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    q.first();
    EXPECT_EQ(q.text("jlbh"), stem + "00001");
    // The new coach's number is also stored in pyzjh.
    EXPECT_EQ(q.text("pyzjh"), q.text("jlbh"));
    EXPECT_EQ(q.text("Csrq"), Today); // untouched birth date is today
    EXPECT_EQ(q.text("Sgrq"), Today);
    EXPECT_EQ(q.text("Mz"), QStringLiteral("汉族"));
    EXPECT_EQ(q.text("Sfjl"), QStringLiteral("否"));
    // A text field left blank is stored as an empty string, not as null; the test checks both,
    // since the two look alike when read as text.
    EXPECT_FALSE(q.isNull("jlzh"));
    EXPECT_EQ(q.text("jlzh"), QString());
    EXPECT_EQ(p.count("jx_jlzpb"), 0); // no picture chosen

    // ready for the next coach: new number, kept licence class, title and box
    EXPECT_EQ(d.Edit1->text(), stem + "00002");
    // Personal fields are emptied, because leftovers would end up in the next coach's row.
    EXPECT_TRUE(d.Edit2->text().isEmpty());
    EXPECT_TRUE(d.ComboBox1->currentText().isEmpty());
    EXPECT_TRUE(d.ComboBox2->currentText().isEmpty());
    EXPECT_TRUE(d.ComboBox3->currentText().isEmpty());
    EXPECT_TRUE(d.Edit5->text().isEmpty());
    EXPECT_TRUE(d.Edit13->text().isEmpty());
    EXPECT_EQ(d.ComboBox4->currentText(), QStringLiteral("C1"));
    EXPECT_EQ(d.ComboBox6->currentText(), QStringLiteral("高级"));
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(p.dbh().qjlcx.recordCount(), 1);

    // a cleared birth date is Null; two coaches may share a number
    fillRequired(d, QStringLiteral("李四"));
    d.Edit1->setText(stem + "00001");
    // Cleared and untouched differ: an untouched birth date is saved as today, a cleared one as
    // null.
    d.Edit10->clear();
    d.saveClick();
    EXPECT_EQ(p.count("jx_jlb"), 2);
    EXPECT_EQ(p.scalar("select count(*) from jx_jlb where Csrq is null and Jlxm='李四'"), "1");
    EXPECT_EQ(p.scalar("select count(*) from jx_jlb where jlbh=:n", {{"n", stem + "00001"}}), "2");
}

TEST_F(CoachTest, NewDialogRefusesMissingFieldsAndBadDates)
{
    // One dialog serves all the cases, which works because a refused save leaves it open and
    // usable.
    TFormxzjl d;
    showActive(&d);
    struct Case {
        std::function<void()> change;
        QString message;
    } cases[] = {
        {[&] { d.Edit2->clear(); }, QStringLiteral("姓名不能为空！")},
        {[&] { d.ComboBox1->setEditText(QString()); }, QStringLiteral("性别不能为空！")},
        {[&] { d.Edit3->clear(); }, QStringLiteral("上岗日期不能为空！")},
        {[&] { d.Edit6->clear(); }, QStringLiteral("身份证号不能为空！")},
        {[&] { d.ComboBox3->setCurrentIndex(-1); }, QStringLiteral("在职状态不能为空！")},
        {[&] { d.Edit10->setText("1990-02-31"); }, Coaches::badDateMessage("出生日期", "1990-02-31")},
    };
    for (const Case &c : cases) {
        fillRequired(d, QStringLiteral("张三"));
        // The dates are put back by hand, since fillRequired does not set them and an earlier case
        // may have cleared or spoilt one.
        d.Edit3->setText(Today);
        d.Edit10->setText(Today);
        c.change();
        Msg::log().clear();
        d.saveClick();
        EXPECT_EQ(messages(), QStringList{c.message});
    }
    // Six refusals, and not one of them left a row behind.
    EXPECT_EQ(p.count("jx_jlb"), 0);
}

TEST_F(CoachTest, PhotosAreStoredAsJpegUnderTheTrimmedLicenceNumber)
{
    TFormxzjl d;
    showActive(&d);

    // a JPEG file goes in unchanged
    const QString jpg = pictureFile("a.jpg", "JPG");
    QFile f(jpg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray jpgBytes = f.readAll();
    fillRequired(d, QStringLiteral("张三"));
    // The blanks around the number must go before it is used as the photo's key; the query below
    // looks for plain J1.
    d.Edit5->setText(QStringLiteral(" J1 "));
    d.loadPictureFile(jpg);
    ASSERT_FALSE(d.picture().isNull());
    d.saveClick();
    EXPECT_EQ(p.scalar("select jlxm from jx_jlzpb where Jzbh='J1'"), QStringLiteral("张三"));
    EXPECT_EQ(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J1")), jpgBytes);
    // After the save both the path and the picture are emptied, or the next coach would inherit
    // the photo.
    EXPECT_TRUE(d.Edit9->text().isEmpty());
    EXPECT_TRUE(d.picture().isNull());

    // a bitmap is compressed
    fillRequired(d, QStringLiteral("李四"));
    d.Edit5->setText(QStringLiteral("J2"));
    d.loadPictureFile(pictureFile("b.bmp", "BMP", Qt::green));
    d.saveClick();
    // The bytes are JPEG now, so they are compared by picture size and not with the bitmap file.
    EXPECT_EQ(Jpeg::pixelSize(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J2"))), QSize(40, 30));

    // a photo without a number of its own would take another coach's slot: refused, nothing written
    const QByteArray before = p.scalar("select group_concat(Jzbh||':'||jlxm||':'||hex(Zppic)) from jx_jlzpb").toUtf8();
    // The text taken above joins number, name and bytes of the stored photos, so a change to any
    // of them shows. The number " j2 " is trimmed for the message and clashes with J2, as letter
    // case is ignored.
    struct Refused {
        const char *number;
        QString message;
    } refused[] = {
        {"", QStringLiteral("有照片的教练必须填写驾照编号！")},
        {"  ", QStringLiteral("有照片的教练必须填写驾照编号！")},
        {" j2 ", QStringLiteral("驾照编号“j2”已有其他教练使用，有照片的教练不能与他人共用驾照编号！")},
    };
    for (const Refused &r : refused) {
        Msg::log().clear();
        fillRequired(d, QStringLiteral("王五"));
        d.Edit5->setText(QString::fromLatin1(r.number));
        d.loadPictureFile(pictureFile("b.bmp", "BMP", Qt::blue));
        d.saveClick();
        EXPECT_EQ(messages(), QStringList{r.message}) << r.number;
        EXPECT_EQ(d.Edit2->text(), QStringLiteral("王五")); // not reset for the next coach
    }
    EXPECT_EQ(p.count("jx_jlb"), 2);
    EXPECT_EQ(p.scalar("select group_concat(Jzbh||':'||jlxm||':'||hex(Zppic)) from jx_jlzpb").toUtf8(), before);

    // a path that names no file stores nothing
    fillRequired(d, QStringLiteral("赵六"));
    d.Edit5->setText(QStringLiteral("J6"));
    d.loadPictureFile(pictureFile("c.bmp", "BMP"));
    // The picture was loaded, but the path is what counts at saving: it names no file, so the
    // coach is stored without a photo.
    d.Edit9->setText(p.file("missing.jpg"));
    d.saveClick();
    EXPECT_EQ(p.scalar("select count(*) from jx_jlzpb where Jzbh='J6'"), "0");
    EXPECT_EQ(p.count("jx_jlb"), 3);
}

TEST_F(CoachTest, UnconvertiblePictureWritesNothingAndKeepsTheOldPhoto)
{
    TFormxzjl d;
    showActive(&d);
    fillRequired(d, QStringLiteral("张三"));
    d.Edit5->setText(QStringLiteral("J1"));
    d.loadPictureFile(pictureFile("a.bmp", "BMP"));
    d.saveClick();
    const QByteArray before = Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J1"));
    ASSERT_FALSE(before.isEmpty());

    // The extension promises a picture, but the content is plain text.
    const QString text = p.file("note.wmf");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no picture in here");
    t.close();
    fillRequired(d, QStringLiteral("李四"));
    // J1 is already taken by a coach with a photo, yet the message expected below is about the
    // conversion, so that check comes first.
    d.Edit5->setText(QStringLiteral("J1"));
    d.loadPictureFile(text); // cannot be loaded: the box stays empty
    // The path stays although loading failed. That lets the save refuse the file instead of
    // quietly storing the coach without the photo he was meant to have.
    EXPECT_EQ(d.Edit9->text(), text);
    Msg::log().clear();
    d.saveClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("所选照片不能转换为JPEG图像！")});
    EXPECT_EQ(p.count("jx_jlb"), 1);
    EXPECT_EQ(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J1")), before);
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("李四")); // not reset
}

TEST_F(CoachTest, VehiclePickList)
{
    TFormxzjl d;
    showActive(&d);
    d.vehicleClick();
    // With no vehicles there is a message and no list to choose from, and the query is closed
    // again.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有您需要查询的数据！")});
    EXPECT_FALSE(p.dbh().qdckh.isOpen());

    p.exec("insert into jx_clb(cphm) values('粤A12345')");
    d.vehicleClick();
    // A single vehicle is taken straight away, without a dialog.
    EXPECT_EQ(d.Edit8->text(), QStringLiteral("粤A12345"));

    p.exec("insert into jx_clb(cphm) values('粤A00001')");
    // Two vehicles do open the list, and vehicleClick waits for it, so the choice has to be
    // prepared first.
    whenModal([](QWidget *w) {
        auto *pick = qobject_cast<PickListDialog *>(w);
        ASSERT_NE(pick, nullptr);
        // The first row is 粤A00001 although it was inserted second: the plates are sorted.
        pick->grid()->setCurrentRow(0);
        pick->select();
    });
    d.vehicleClick();
    EXPECT_EQ(d.Edit8->text(), QStringLiteral("粤A00001"));
    EXPECT_FALSE(p.dbh().qdckh.isOpen());
}

TEST_F(CoachTest, ModifyDialogLoadsTheRowAndUpdatesIt)
{
    addCoach(QStringLiteral("张三"), QStringLiteral("2020-01-05"), QStringLiteral("J1"));
    // Gives the row a null birth date and an unticked box, so the dialog must show stored values
    // and not the presets of a new coach.
    p.exec("update jx_jlb set Csrq=null, Sfjl='否'");
    {
        // Another dialog is filled in and dropped unsaved first; what was typed there must reach
        // neither the table nor the dialog opened next.
        TFormxzjl n;
        showActive(&n);
        fillRequired(n, QStringLiteral("x"));
    }
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    const QByteArray stored = Jpeg::encode(img);
    p.exec("insert into jx_jlzpb(Jzbh,jlxm,Zppic) values('J1','张三',:b)", {{"b", stored}});
    db::Query &list = p.dbh().qjlcx;
    Coaches::openAll(list);

    TFormxgjl d;
    // Copies the current row of the list, which after openAll is the first one, into the fields.
    d.prepareFrom(list);
    showActive(&d);
    // Number and name cannot be edited for a stored coach.
    EXPECT_TRUE(d.Edit1->isReadOnly());
    EXPECT_TRUE(d.Edit2->isReadOnly());
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("张三"));
    EXPECT_EQ(d.Edit3->text(), QStringLiteral("2020-01-05"));
    EXPECT_TRUE(d.Edit10->text().isEmpty());
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_EQ(d.picture().size(), QSize(8, 8));
    // The photo came from the table and not from a file, so there is no path to show.
    EXPECT_TRUE(d.Edit9->text().isEmpty());

    // new licence number, picture deleted in the dialog only: the stored photo moves with the number
    d.Edit5->setText(QStringLiteral("J2"));
    d.Edit7->setText(QStringLiteral("13800000000"));
    // Typed without leading zeros, it is stored as 1980-05-06, which keeps dates comparable as
    // text.
    d.Edit10->setText(QStringLiteral("1980-5-6"));
    d.deletePicture();
    d.saveClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(p.scalar("select Jzbh||'/'||Lxdh||'/'||Csrq from jx_jlb"), QStringLiteral("J2/13800000000/1980-05-06"));
    EXPECT_EQ(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J2")), stored);
    // The photo was moved, not copied: nothing may stay under J1, where a later coach with that
    // number would pick it up.
    EXPECT_TRUE(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J1")).isEmpty());
}

TEST_F(CoachTest, PhotoKeysStayWithTheirCoach)
{
    addCoach(QStringLiteral("甲"), QStringLiteral("2020-01-01"), QStringLiteral("J1")); // with a photo
    addCoach(QStringLiteral("乙"), QStringLiteral("2020-01-01"), QStringLiteral("J2")); // without
    addCoach(QStringLiteral("丙"), QStringLiteral("2020-01-01"), QString());
    p.exec("insert into jx_jlzpb(Jzbh,jlxm,Zppic) values('J1','甲',x'ffd8')");
    const qint64 a = p.scalar("select iid from jx_jlb where jlxm='甲'").toLongLong();
    const qint64 b = p.scalar("select iid from jx_jlb where jlxm='乙'").toLongLong();
    const QString shared = QStringLiteral("驾照编号“%1”已有其他教练使用，有照片的教练不能与他人共用驾照编号！");
    // iid 0 is a coach not stored yet, and storing says whether a photo is being saved with him.
    // Sharing a number is refused as soon as one side has a photo: a new coach may share J2 with 乙
    // when neither has one, but not when he brings one. 甲 has a photo already, so he can neither
    // drop his number nor move to J2, even without saving a new picture.
    struct Case {
        qint64 iid;
        const char *number;
        bool storing;
        QString refusal;
    } cases[] = {
        {0, "", true, QStringLiteral("有照片的教练必须填写驾照编号！")},
        {0, " j1 ", true, shared.arg("j1")},
        {0, "J1", false, shared.arg("J1")}, // would show 甲's photo
        {0, "J2", false, QString()},
        {0, "J2", true, shared.arg("J2")},
        {0, "J9", true, QString()},
        {0, "", false, QString()},
        {b, "j1", false, shared.arg("j1")},
        {b, "J3", true, QString()},
        {a, "", false, QStringLiteral("有照片的教练必须填写驾照编号！")},
        {a, "J2", false, shared.arg("J2")},
        {a, " j1", false, QString()}, // its own number
        {a, "J7", false, QString()},
    };
    for (const Case &c : cases) {
        CoachFields f;
        // The number goes in untrimmed; " j1 " is expected back as j1 in the message.
        f.jzbh = QString::fromLatin1(c.number);
        EXPECT_EQ(Coaches::photoKeyProblem(p.dbh(), c.iid, f, c.storing), c.refusal)
            << c.iid << " " << c.number << " " << c.storing;
    }

    // the number changes in case only: the photo follows it
    TFormxgjl d;
    db::Query &list = p.dbh().qjlcx;
    Coaches::openAll(list);
    d.prepareFrom(list);
    showActive(&d);
    // Compared without regard to case this is still 甲's own number, so it is not refused, but the
    // photo's key must be rewritten to the new spelling.
    d.Edit5->setText(QStringLiteral("j1"));
    d.saveClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(p.scalar("select Jzbh from jx_jlzpb"), QStringLiteral("j1"));
}

TEST_F(CoachTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    addCoach(QStringLiteral("甲"), QStringLiteral("2020-01-01"), QStringLiteral("J1"));
    p.exec("insert into jx_jlzpb(Jzbh,jlxm,Zppic) values('J1','甲',x'ffd8')");
    const qint64 a = p.scalar("select iid from jx_jlb").toLongLong();
    Coaches::openAll(p.dbh().qjlcx);
    // Taken from the row as stored, so an update with these fields carries no change but is still
    // a write that the trigger can drop.
    const CoachFields stored = Coaches::fieldsOfRow(p.dbh().qjlcx);
    CoachFields renumbered = stored;
    renumbered.jzbh = QStringLiteral("J2");
    CoachFields added = stored;
    added.jlxm = QStringLiteral("乙");
    added.jzbh = QStringLiteral("J3");
    // No new photo: the one already stored is to be kept.
    const CoachPhoto none;
    const CoachPhoto photo{true, QByteArray::fromHex("ffd8ffd9")};
    Tdbhouse &d = p.dbh();
    // Each entry pairs a trigger event with a call whose write it drops; the last argument reads
    // both tables for comparison. An insert with a photo is tried against either table, because
    // losing one of the two writes must undo the other.
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on jx_jlb", [&] { Coaches::insert(d, added, photo); }},
        // the coach row goes with its photo or not at all
        {"before insert on jx_jlzpb", [&] { Coaches::insert(d, added, photo); }},
        {"before update on jx_jlb", [&] { Coaches::update(d, a, stored, none); }},
        {"before update on jx_jlzpb", [&] { Coaches::update(d, a, stored, photo); }},
        // the photo moving with a new licence number
        {"before update on jx_jlzpb", [&] { Coaches::update(d, a, renumbered, none); }},
    }, [&] { return p.rowsOf({"jx_jlb", "jx_jlzpb"}); });
}

TEST_F(CoachTest, AModifyAnotherToolsTriggerDropsShowsTheErrorAndNoSuccess)
{
    addCoach(QStringLiteral("张三"), QStringLiteral("2020-01-05"), QStringLiteral("J1"));
    Coaches::openAll(p.dbh().qjlcx);
    TFormxgjl d;
    d.prepareFrom(p.dbh().qjlcx);
    showActive(&d);
    d.Edit7->setText(QStringLiteral("13800000000"));
    // The trigger skips the update without raising an error, so success cannot be judged by the
    // absence of one.
    p.exec("create trigger mytool_skip before update on jx_jlb begin select raise(ignore); end");
    d.saveClick();
    p.exec("drop trigger mytool_skip");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(Msg::notWrittenText())) << messages().first().toStdString();
    // After a successful change the dialog closes; here it stays open with the operator's input.
    EXPECT_TRUE(d.isVisible());
    // The phone number was not set by addCoach, so it may be null; ifnull turns that into text
    // that can be compared.
    EXPECT_EQ(p.scalar("select ifnull(Lxdh,'') from jx_jlb"), "");
}

TEST_F(CoachTest, ListWindowQueriesModifiesAndRelocatesTheCurrentRow)
{
    // Inserted in this order, they appear as rows 0, 1 and 2, which the clicks below rely on.
    for (const char *n : {"张三", "李四", "王五"})
        addCoach(QString::fromUtf8(n));
    TFormjlcx w;
    showActive(&w);
    EXPECT_EQ(w.StatusPanel0->text(), QStringLiteral("记录数："));
    EXPECT_EQ(w.StatusPanel1->text(), "3");
    // Either way of hiding column 20 is accepted, in the view or in its model.
    EXPECT_TRUE(w.DBGrid1->isColumnHidden(20) || !w.DBGrid1->queryModel()->isColumnVisible(20));

    w.Edit1->setText(QStringLiteral("李"));
    w.queryClick();
    EXPECT_EQ(w.StatusPanel1->text(), "1");
    w.Edit1->clear();
    w.queryClick();
    EXPECT_EQ(w.StatusPanel1->text(), "3");

    // click row 1 (李四), then walk to row 2 by key and edit it: the list
    // comes back to the row it was on, not to the one clicked
    const QRect r1 = w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 1));
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, r1.center());
    const qint64 liId = p.scalar(QStringLiteral("select iid from jx_jlb where Jlxm='李四'")).toLongLong();
    EXPECT_EQ(SelectedRowId, liId);
    w.DBGrid1->setFocus();
    // Moving by key must update SelectedRowId just as a click does, otherwise the modify step
    // would work with 李四.
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    const qint64 wangId = p.scalar(QStringLiteral("select iid from jx_jlb where Jlxm='王五'")).toLongLong();
    EXPECT_EQ(SelectedRowId, wangId);
    whenModal([](QWidget *m) {
        auto *d = qobject_cast<TFormxgjl *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit2->text(), QStringLiteral("王五"));
        d->Edit4->setText(QStringLiteral("广东"));
        d->saveClick();
    });
    w.modifyClick();
    EXPECT_EQ(p.scalar("select Jg from jx_jlb where Jlxm='王五'"), QStringLiteral("广东"));
    // Saving reopens the query, which by itself would go back to the first row; the list, the
    // query and SelectedRowId must again agree on 王五.
    EXPECT_EQ(w.DBGrid1->currentRow(), 2);
    EXPECT_EQ(p.dbh().qjlcx.text("Jlxm"), QStringLiteral("王五"));
    EXPECT_EQ(SelectedRowId, wangId);

    // new coaches through the list's button
    whenModal([this](QWidget *m) {
        auto *d = qobject_cast<TFormxzjl *>(m);
        ASSERT_NE(d, nullptr);
        fillRequired(*d, QStringLiteral("赵六"));
        d->saveClick();
        // A dialog for new coaches stays open after saving for the next one, so it has to be
        // closed here or newClick would not return.
        d->close();
    });
    w.newClick();
    EXPECT_EQ(p.count("jx_jlb"), 4);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(w.StatusPanel1->text(), "4");

    w.returnClick();
}

// Without a current row there is nothing to change or export, so neither a dialog nor a message
// may appear.
TEST_F(CoachTest, ModifyAndExportDoNothingOnAnEmptyList)
{
    TFormjlcx w;
    showActive(&w);
    EXPECT_EQ(w.StatusPanel1->text(), "0");
    bool opened = false;
    // A dialog that does appear is noted and closed, so a failure shows up as a failed check and
    // not as a test that hangs.
    whenModal([&opened](QWidget *m) { opened = true; m->close(); }, 5);
    w.modifyClick();
    w.exportClick();
    // Leaves time for a dialog that opens late to be noticed before the flag is read.
    QTest::qWait(100);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(CoachTest, MenuOpensTheListAndClosingClosesItsQuery)
{
    auto *main = new TFormmainjx;
    main->show();
    main->loginTimer()->stop();
    addCoach(QStringLiteral("张三"));
    Dispatch(QStringLiteral("s_jldj"));
    ASSERT_NE(Formjlcx, nullptr);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(p.dbh().qjlcx.isOpen());
    Formjlcx->returnClick();
    EXPECT_EQ(Formjlcx, nullptr);
    // The pointer is cleared at once, but the window itself is deleted later; this runs the
    // pending deletion before the query is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(p.dbh().qjlcx.isOpen());
    delete main;
}

TEST_F(CoachTest, EnterWalksTheNewDialogFieldsInOrder)
{
    TFormxzjl d;
    ASSERT_TRUE(showActive(&d));
    // The expected order of the fields, which is not the order of their numbers: boxes and edits
    // alternate.
    const QList<QWidget *> order = {d.Edit1, d.Edit2, d.ComboBox1, d.Edit3, d.Edit4, d.ComboBox2, d.ComboBox3,
                                    d.ComboBox4, d.Edit5, d.Edit6, d.ComboBox5, d.ComboBox6, d.Edit7, d.Edit8,
                                    d.Edit9, d.Edit10, d.Edit11, d.Edit12, d.Edit13};
    order.first()->setFocus();
    // Stops one short: Enter is pressed in the fields before the last and moves the focus on, and
    // Edit13 itself gets no Enter.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // In an editable box the focus may sit on the inner line edit, so the parent is accepted
        // too.
        EXPECT_TRUE(focus == order[i] || focus->parentWidget() == order[i]) << i;
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QWidget *last = QApplication::focusWidget();
    EXPECT_EQ(last, d.Edit13);
    // the vehicle button shows only while the plate field has the focus
    EXPECT_FALSE(d.SpeedButton3->isVisible());
    d.Edit8->setFocus();
    EXPECT_TRUE(d.SpeedButton3->isVisible());
    d.Edit9->setFocus();
    EXPECT_FALSE(d.SpeedButton3->isVisible());
    EXPECT_EQ(p.count("jx_jlb"), 0); // Enter never saves
}

TEST_F(CoachTest, NewDialogRefusesToSaveWithoutANumberAfterTheDaysLastSerial)
{
    const QString stem = QStringLiteral("JL") + QDate::currentDate().toString("yyMMdd") + QStringLiteral("007");
    // 99999 is the highest serial that five digits allow, so no further number can be made for
    // this day and operator.
    p.exec("insert into jx_jlb(jlbh,Jlxm) values(:n,'老教练')", {{"n", stem + "99999"}});
    TFormxzjl d;
    showActive(&d);
    // The dialog still opens, but with an empty number, and says why once.
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("今日该操作员的单据号已用完")));

    // Blank numbers are refused, including one made of spaces; one typed by hand in another form,
    // such as JL-A1, is accepted.
    struct Case {
        QString number;
        QString message; // empty: saved
    } cases[] = {
        {"", QStringLiteral("教练编号不能为空！")},
        {"   ", QStringLiteral("教练编号不能为空！")},
        {"JL-A1", ""},
    };
    for (const Case &c : cases) {
        Msg::log().clear();
        fillRequired(d, QStringLiteral("张三"));
        d.Edit1->setText(c.number);
        d.saveClick();
        if (c.message.isEmpty()) {
            EXPECT_EQ(p.scalar("select count(*) from jx_jlb where jlbh=:n", {{"n", c.number}}), "1");
            // the next coach again has no number, and the operator is told
            EXPECT_TRUE(d.Edit1->text().isEmpty());
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("今日该操作员的单据号已用完")));
        } else {
            EXPECT_EQ(messages(), QStringList{c.message}) << c.number.toStdString();
            // The focus goes to the missing number, so the operator can type it straight away.
            EXPECT_EQ(d.focusWidget(), d.Edit1);
            EXPECT_EQ(d.Edit2->text(), QStringLiteral("张三")); // nothing typed is lost
        }
    }
    // The coach inserted at the start and JL-A1; the two refused attempts added nothing.
    EXPECT_EQ(p.count("jx_jlb"), 2);
    EXPECT_EQ(p.scalar("select count(*) from jx_jlb where trim(coalesce(jlbh,''))=''"), "0");
}

TEST_F(CoachTest, APickedPhotoTooLargeIsRefusedAndADamagedOneKeptOnlyWhenTheOperatorSaysSo)
{
    const QByteArray stored = photoJpeg({40, 30});
    const QByteArray whole = photoJpeg({640, 480});
    // The first third of a valid JPEG: the header is intact, so it can be read in part.
    const QByteArray cut = whole.left(whole.size() / 3);
    // One file each for a damaged photo, one whose header claims a huge size, and one that holds
    // no picture.
    for (const auto &[name, bytes] : {std::pair{"cut.jpg", cut}, std::pair{"huge.jpg", claimingSize(whole, {60000, 60000})},
                                      std::pair{"text.jpg", QByteArray("no picture")}}) {
        QFile f(p.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    addCoach(QStringLiteral("张三"), QStringLiteral("2020-01-05"), QStringLiteral("J1"));
    p.exec("insert into jx_jlzpb(Jzbh,jlxm,Zppic) values('J1','张三',:b)", {{"b", stored}});
    bool answer = true;
    // Captures by reference, so each case can change the reply without setting a new answerer.
    Msg::setAnswerer([&](const Msg::Shown &) { return answer; });
    struct Case {
        const char *file;
        bool answer;
        int told;        // 0: nothing said, 1: a message, 2: a question
        bool picked;     // the path and the picture are the file's
        QByteArray kept; // the photo stored after 保存
    } cases[] = {
        {"huge.jpg", true, 1, false, stored},
        {"cut.jpg", false, 2, false, stored},
        {"cut.jpg", true, 2, true, cut},
        {"text.jpg", true, 0, false, stored}, // no picture: passed over silently, the shown one stays
    };
    db::Query &list = p.dbh().qjlcx;
    for (const Case &c : cases) {
        const std::string what = std::string(c.file) + (c.answer ? " yes" : " no");
        // Puts the first photo back, because the accepted cut.jpg replaces it.
        p.exec("update jx_jlzpb set Zppic=:b", {{"b", stored}});
        Coaches::openAll(list);
        TFormxgjl d;
        d.prepareFrom(list);
        showActive(&d);
        ASSERT_EQ(d.picture().size(), QSize(40, 30));
        answer = c.answer;
        Msg::log().clear();
        d.loadPictureFile(p.file(c.file));
        ASSERT_EQ(Msg::log().size(), c.told ? 1 : 0) << what;
        if (c.told) {
            // A file that is too large is just reported, while a damaged one is put to the
            // operator as a yes/no question.
            EXPECT_EQ(Msg::log()[0].yesNo, c.told == 2) << what;
            EXPECT_TRUE(Msg::log()[0].text.contains(QLatin1String(c.file))) << what;
        }
        // For text.jpg the path does change although the picture does not, which is why cases with
        // no message count here as well.
        EXPECT_EQ(d.Edit9->text() == p.file(c.file), c.picked || c.told == 0) << what;
        // 640 x 480 is scaled by 180 / 480 to 240 x 180, which covers the box in both directions;
        // the stored 40 x 30 photo is not enlarged.
        EXPECT_EQ(d.picture().size(), c.picked ? QSize(240, 180) : QSize(40, 30)) << what; // read to fill 150 x 180
        // The question about the file is over; whatever saving may ask is answered with yes.
        answer = true;
        d.saveClick();
        EXPECT_EQ(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J1")), c.kept) << what;
    }
}

TEST_F(CoachTest, ModifyDialogReadsTheStoredPhotoAtItsBoxSize)
{
    addCoach(QStringLiteral("张三"), QStringLiteral("2020-01-05"), QStringLiteral("J1"));
    // The single byte just creates the row; the loop puts the real samples into it.
    p.exec("insert into jx_jlzpb(Jzbh,jlxm,Zppic) values('J1','张三',x'00')");
    db::Query &list = p.dbh().qjlcx;
    for (const StoredPhoto &c : storedPhotos()) {
        p.exec("update jx_jlzpb set Zppic=:b", {{"b", c.bytes}});
        Coaches::openAll(list);
        Msg::log().clear();
        // Taken before the dialog exists, so the limit covers reading the photo: at most 40 MB
        // more, however large the stored picture is.
        const qint64 peak = peakResidentBytes();
        TFormxgjl d;
        d.prepareFrom(list);
        EXPECT_LT(peakResidentBytes() - peak, 40LL << 20) << c.what;
        // A photo that cannot be shown leaves a null picture, which is compared as an invalid
        // QSize.
        EXPECT_EQ(d.picture().isNull() ? QSize() : d.picture().size(), c.shown) << c.what;
        // Opening the dialog stays silent even for a photo it cannot read.
        EXPECT_TRUE(Msg::log().isEmpty()) << c.what;
    }
}

TEST_F(CoachTest, ModifyStoresAPhotoAsPickedAndNeverReencodesTheStoredOne)
{
    // A picture with a varying pattern, so that compressing it again would be expected to change
    // the bytes; a plain colour might hide that.
    QImage detailed(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            detailed.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    // Qualities 40 and 70 give different bytes for the same picture, so the test can tell which of
    // the two is stored.
    const QByteArray stored = Jpeg::encode(detailed, 40);
    const QByteArray picked = Jpeg::encode(detailed, 70);
    {
        QFile f(p.file("picked.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(picked);
    }
    addCoach(QStringLiteral("张三"), QStringLiteral("2020-01-05"), QStringLiteral("J1"));
    p.exec("insert into jx_jlzpb(Jzbh,jlxm,Zppic) values('J1','张三',:b)", {{"b", stored}});
    db::Query &list = p.dbh().qjlcx;

    // The steps build on one another: the last expects the photo picked in the step before it.
    struct Step {
        const char *what;
        std::function<void(TFormxgjl &)> edit;
        QByteArray expected;
    } steps[] = {
        {"phone changed", [](TFormxgjl &d) { d.Edit7->setText(QStringLiteral("139")); }, stored},
        {"saved unchanged", [](TFormxgjl &) {}, stored},
        {"a JPEG picked", [&](TFormxgjl &d) { d.loadPictureFile(p.file("picked.jpg")); }, picked},
        {"then the address changed", [](TFormxgjl &d) { d.Edit11->setText(QStringLiteral("长沙")); }, picked},
    };
    for (const Step &s : steps) {
        // Read again each time, so the dialog starts from what the previous step stored.
        Coaches::openAll(list);
        TFormxgjl d;
        d.prepareFrom(list);
        showActive(&d);
        s.edit(d);
        Msg::log().clear();
        d.saveClick();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")}) << s.what;
        // Compared byte for byte: a photo that was merely displayed must not be written back in a
        // newly compressed form.
        EXPECT_EQ(Coaches::readPhoto(p.dbh().qdctp, QStringLiteral("J1")), s.expected) << s.what;
    }
    // The picked photo replaced the old one in its row instead of adding a second.
    EXPECT_EQ(p.count("jx_jlzpb"), 1);
}
