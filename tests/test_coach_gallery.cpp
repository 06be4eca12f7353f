/*
 * Checks the coach gallery: which coaches it lists, which picture each gets, how much memory the
 * photos take, and what a click, double click or Enter does. Coaches and photos are put straight
 * into jx_jlb and jx_jlzpb, linked by the licence number Jzbh, and opening TFormftgl turns them
 * into thumbnails with files under jlpic. A coach without a usable photo gets the placeholder
 * picture, which SetUp must copy into the program folder before a window opens. Opening a coach's
 * students goes through the function pointer OpenCoachStudents, which the fixture points at a
 * recorder and restores afterwards.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "basedata/CoachGallery.h"
#include "basedata/CoachStudents.h"
#include "basedata/TFormftgl.h"
#include "basedata/ThumbnailView.h"
#include "core/AppPaths.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/PopupNotice.h"
#include "core/TFormmainjx.h"
#include "core/helpers/Jpeg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

// gtest finds this by argument-dependent lookup in the global namespace, where QString lives, so
// it must stay outside the unnamed namespace below.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Names handed to recordOpen, in call order. It is global, so SetUp empties it for each test.
QStringList opened;
// Takes the place of ShowCoachStudents. Besides noting the name it leaves qcxxyx open, so a test
// can see whether the caller closes that query afterwards.
void recordOpen(QWidget *, const QString &name)
{
    opened << name;
    if (dbhouse)
        dbhouse->qcxxyx.setSql(QStringLiteral("select * from xjx_xyb")), dbhouse->qcxxyx.open();
}

class GalleryTest : public ::testing::Test {
protected:
    // The order matters: jlpic must exist before the copy, and the copy before the placeholder is
    // loaded. Failing here with ASSERT keeps a test from running without the picture it compares
    // against.
    void SetUp() override
    {
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        opened.clear();
        OpenCoachStudents = &recordOpen;
        QDir(p.dir()).mkpath(QStringLiteral("jlpic"));
        ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../install-files/jlpic/myoupic.bmp")),
                                CoachGallery::placeholderPath()));
        placeholder = QImage(CoachGallery::placeholderPath());
        ASSERT_FALSE(placeholder.isNull());
    }
    // Both settings are global and would otherwise reach into the tests that follow.
    void TearDown() override
    {
        OpenCoachStudents = &ShowCoachStudents;
        Msg::setAnswerer(nullptr);
    }

    void addCoach(const QString &name, const QString &cphm, const QString &zzzt, const QString &jzbh,
                  const QString &sfjl = QStringLiteral("是"), const QString &extra = QString())
    {
        // The phone number is 138 followed by the length of the name, so a two-character name
        // gives 1382; the phone filter and the notice text below count on it.
        p.exec(QStringLiteral("insert into jx_jlb(Jlxm,pyzjh,Cphm,Zzzt,Jzbh,Sfjl,Zc,Lxdh,Mz,Jg,Jzlx) "
                              "values(:n,:py,:c,:z,:j,:s,'高级',:tel,'汉族','广东','C1')"),
               {{"n", name}, {"py", extra}, {"c", cphm}, {"z", zzzt}, {"j", jzbh}, {"s", sfjl},
                {"tel", QStringLiteral("138") + QString::number(name.size())}});
    }
    // Stores the bytes unchecked, so a test can also plant a photo that cannot be decoded.
    void addPhoto(const QString &jzbh, const QByteArray &bytes)
    {
        p.exec("insert into jx_jlzpb(Jzbh,Zppic) values(:j,:b)", {{"j", jzbh}, {"b", bytes}});
    }
    QByteArray jpegOf(QColor c, QSize size = {30, 40})
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(c);
        return Jpeg::encode(img);
    }
    QStringList captions(ThumbnailView *v)
    {
        QStringList out;
        for (int i = 0; i < v->imageCount(); ++i)
            out << v->imageCaption(i);
        return out;
    }

    TempProgram p;
    QImage placeholder;
};

} // namespace

TEST(CoachGalleryRules, CaptionsNamesAndCacheFiles)
{
    // Both parts are trimmed and joined by one space.
    EXPECT_EQ(CoachGallery::caption(QStringLiteral(" 张三 "), QStringLiteral(" 粤A1 ")), QStringLiteral("张三 粤A1"));
    const QString dir = AppPaths::programFile(QStringLiteral("jlpic/"));
    // The number is not trimmed here: the leading blank becomes part of the file name.
    EXPECT_EQ(CoachGallery::cacheFile(QStringLiteral(" J1")), dir + QStringLiteral(" J1.bmp"));
    // An empty result means no cache file. It is given for names that would leave the folder and,
    // in either letter case, for the placeholder's own name.
    for (const char *bad : {"../x", "a/b", "..\\..\\x", "myoupic", "MyouPic"})
        EXPECT_TRUE(CoachGallery::cacheFile(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST_F(GalleryTest, ShowListsEmployedStaffWithTheirPhotosThroughJlpic)
{
    addCoach(QStringLiteral("张三"), QStringLiteral("粤A1"), QStringLiteral("在职"), QStringLiteral("J1"));
    addCoach(QStringLiteral("李四"), QStringLiteral("粤A2"), QStringLiteral("离职"), QStringLiteral("J2"));
    // No plate, and Sfjl is 否, yet he is listed since he is employed; his caption keeps the space
    // after the name.
    addCoach(QStringLiteral("王五"), QString(), QStringLiteral("在职"), QStringLiteral("J3"), QStringLiteral("否"));
    addCoach(QStringLiteral("赵六"), QStringLiteral("粤A4"), QStringLiteral("在职"), QStringLiteral("myoupic"));
    addCoach(QStringLiteral("钱七"), QStringLiteral("粤A5"), QStringLiteral("在职"), QStringLiteral("J5"));
    addPhoto(QStringLiteral("J1"), jpegOf(Qt::red));
    addPhoto(QStringLiteral("myoupic"), jpegOf(Qt::blue));
    addPhoto(QStringLiteral("J5"), "broken bytes");

    TFormftgl w;
    showActive(&w);
    ThumbnailView *v = w.ImageEnMView1;
    EXPECT_EQ(SelectedCoachPhotoIndex, -1);
    EXPECT_EQ(v->selectedImage(), -1);
    EXPECT_EQ(captions(v), (QStringList{"张三 粤A1", "王五 ", "赵六 粤A4", "钱七 粤A5"}));
    EXPECT_TRUE(QFileInfo::exists(p.file("jlpic/J1.bmp")));
    // The longer side is brought to 70: a 30 x 40 photo becomes 70 high and 30 * 70 / 40 = 52.5,
    // cut to 52, wide.
    EXPECT_EQ(v->image(0).size(), QSize(52, 70));        // the photo's thumbnail
    // JPEG is lossy, so the centre pixel is checked against limits and not for pure red.
    EXPECT_GT(v->image(0).pixelColor(26, 35).red(), 230);
    EXPECT_LT(v->image(0).pixelColor(26, 35).green(), 30);
    EXPECT_EQ(v->image(1), placeholder);                 // no photo
    EXPECT_EQ(v->image(2), placeholder);                 // would overwrite the placeholder
    EXPECT_EQ(QImage(CoachGallery::placeholderPath()), placeholder);
    EXPECT_EQ(v->image(3), placeholder);                 // undecodable
    // No titles are in jx_xtbmb yet, which leaves just the entry for all.
    EXPECT_EQ(w.ComboBox1->count(), 1);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("所有"));
    EXPECT_EQ(w.ComboBox2->currentText(), QStringLiteral("所有"));
    EXPECT_FALSE(p.dbh().qcx.isOpen());
}

TEST_F(GalleryTest, QueryFiltersAndShowsEachCoachsOwnPhoto)
{
    p.exec("insert into jx_xtbmb(bmmc,bz) values('高级','职称')");
    addCoach(QStringLiteral("张三"), QStringLiteral("粤A1"), QStringLiteral("在职"), QStringLiteral("J1"), "是", "ZS");
    addCoach(QStringLiteral("李四"), QStringLiteral("粤A2"), QStringLiteral("离职"), QStringLiteral("J2"), "是", "LS");
    addCoach(QStringLiteral("小张"), QStringLiteral("粤A3"), QStringLiteral("在职"), QStringLiteral("J3"), "是", "XZ");
    addPhoto(QStringLiteral("J1"), jpegOf(Qt::red));
    TFormftgl w;
    showActive(&w);
    EXPECT_EQ(w.ComboBox1->count(), 2);
    // 所有 and empty text switch a filter off. 张 finds 张三 but not 小张, so the name matches from its
    // start; x finds 小张 through the initials XZ, ignoring case. The phone must match whole: 1382
    // finds all three, 138 none.
    struct Case {
        QString name, title, state, phone;
        QStringList captions;
    } cases[] = {
        {"", "所有", "所有", "", {"张三 粤A1", "李四 粤A2", "小张 粤A3"}},
        {"", "所有", "离职", "", {"李四 粤A2"}},
        {"张", "所有", "所有", "", {"张三 粤A1"}},
        {"x", "所有", "所有", "", {"小张 粤A3"}},
        {"", "高级", "在职", "", {"张三 粤A1", "小张 粤A3"}},
        {"", "所有", "所有", "1382", {"张三 粤A1", "李四 粤A2", "小张 粤A3"}},
        {"", "所有", "所有", "138", {}},
    };
    for (const Case &c : cases) {
        w.Edit1->setText(c.name);
        w.ComboBox1->setCurrentText(c.title);
        w.ComboBox2->setCurrentText(c.state);
        w.Edit2->setText(c.phone);
        w.queryClick();
        EXPECT_EQ(captions(w.ImageEnMView1), c.captions) << c.name.toStdString() << c.state.toStdString();
        for (int i = 0; i < w.ImageEnMView1->imageCount(); ++i) {
            // Filtering shifts the positions, so the picture is checked by caption: only 张三 has a
            // photo, wherever he appears in the result.
            const bool own = w.ImageEnMView1->imageCaption(i) == QStringLiteral("张三 粤A1");
            EXPECT_EQ(w.ImageEnMView1->image(i).size(), own ? QSize(52, 70) : placeholder.size());
            EXPECT_EQ(w.ImageEnMView1->image(i) == placeholder, !own);
        }
    }
}

TEST_F(GalleryTest, LargePhotosAreHeldAsThumbnailsOnly)
{
    // the window's own cost first, so that what is measured is the photos'
    {
        TFormftgl empty;
        showActive(&empty);
    }
    // 12 million pixels: even at one byte each a decoded photo takes about 12 MB, so twelve held
    // at full size would far exceed the limits below.
    const QByteArray phone = photoJpeg({4000, 3000}, JpegKind::Grey);
    const QByteArray whole = photoJpeg({640, 480});
    const int phones = 12;
    for (int i = 0; i < phones; ++i) {
        const QString jzbh = QStringLiteral("P%1").arg(i);
        addCoach(QStringLiteral("教练%1").arg(i), QStringLiteral("粤B%1").arg(i), QStringLiteral("在职"), jzbh);
        addPhoto(jzbh, phone);
    }
    addCoach(QStringLiteral("假图"), QString(), QStringLiteral("在职"), QStringLiteral("X1"));
    // A small file whose header claims 60000 x 60000 pixels; it has to be turned down by that
    // size, before memory is set aside for it.
    addPhoto(QStringLiteral("X1"), claimingSize(whole, {60000, 60000}));
    addCoach(QStringLiteral("半张"), QString(), QStringLiteral("在职"), QStringLiteral("X2"));
    addPhoto(QStringLiteral("X2"), whole.left(whole.size() / 3));

    // Both baselines are taken after the test photos are built and stored, so their cost is not
    // charged to the window.
    const qint64 resident = residentBytes();
    const qint64 peak = peakResidentBytes();
    TFormftgl w;
    showActive(&w);
    // a few MB a coach at the most, also while the photos are read
    EXPECT_LT(residentBytes() - resident, qint64(phones) << 20);
    // The peak limit catches a full-size decode that is freed again: 24 MB in total for the twelve
    // photos.
    EXPECT_LT(peakResidentBytes() - peak, 24LL << 20);

    ThumbnailView *v = w.ImageEnMView1;
    ASSERT_EQ(v->imageCount(), phones + 2);
    for (int i = 0; i < phones; ++i) {
        EXPECT_EQ(v->image(i).size(), QSize(70, 52)) << i;
        // The files in jlpic are thumbnails as well, 70 x 52 from 4000 x 3000.
        EXPECT_EQ(QImage(p.file(QStringLiteral("jlpic/P%1.bmp").arg(i))).size(), QSize(70, 52)) << i;
    }
    EXPECT_EQ(v->image(phones), placeholder);                // too large to read
    EXPECT_EQ(v->image(phones + 1).size(), QSize(70, 52));   // damaged: what it holds
    EXPECT_NE(v->image(phones + 1), placeholder);
}

TEST_F(GalleryTest, DetailsTakeTheCoachsOwnRowAndCountItsStudents)
{
    addCoach(QStringLiteral("张三"), QStringLiteral("粤A1"), QStringLiteral("在职"), QStringLiteral("J1"));
    // Same name, other row: details must go by iid, since the name cannot tell the two apart.
    addCoach(QStringLiteral("张三"), QStringLiteral("粤A9"), QStringLiteral("离职"), QStringLiteral("J9"));
    for (const char *date : {"", "", "2024-01-02"})
        p.exec("insert into xjx_xyb(xyxm,jlxm,jszcbrq) values('x','张三',:d)", {{"d", QString::fromLatin1(date)}});
    // A null date is counted in neither group. 张三 has four students here: two with an empty date
    // are unfinished, one with a date is finished, and this one is left out.
    p.exec("insert into xjx_xyb(xyxm,jlxm,jszcbrq) values('y','张三',null)");
    p.exec("insert into xjx_xyb(xyxm,jlxm,jszcbrq) values('z','李四','')");

    const qint64 first = p.scalar("select min(iid) from jx_jlb").toLongLong();
    const qint64 second = p.scalar("select max(iid) from jx_jlb").toLongLong();
    EXPECT_EQ(CoachGallery::details(p.dbh(), second).zzzt, QStringLiteral("离职"));
    const CoachDetails d = CoachGallery::details(p.dbh(), first);
    EXPECT_EQ(d.zzzt, QStringLiteral("在职"));
    EXPECT_EQ(d.unfinished, 2);
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(CoachGallery::noticeTitle(d), QStringLiteral("在职状态：在职"));
    EXPECT_EQ(CoachGallery::noticeText(d),
              QStringLiteral("教练姓名：张三\r\n民族：汉族\r\n籍贯：广东\r\n驾照类型：C1\r\n职称：高级\r\n"
                             "联系电话：1382\r\n\r\n已学完学员：1人\r\n未学完学员：2人\r\n"));

    // No row has this id, so the result is empty names and zero counts instead of another coach's
    // data.
    const CoachDetails none = CoachGallery::details(p.dbh(), second + 1);
    EXPECT_EQ(none.jlxm, QString());
    EXPECT_EQ(none.finished + none.unfinished, 0);
    EXPECT_FALSE(p.dbh().qls.isOpen());
}

TEST_F(GalleryTest, SelectingShowsTheNoticeAndDoubleClickOrEnterOpensTheStudents)
{
    // The space in 张 三 makes the caption's first word 张, which is the full name of the second
    // coach; a lookup by caption would take the wrong one.
    addCoach(QStringLiteral("张 三"), QStringLiteral("粤A1"), QStringLiteral("在职"), QStringLiteral("J1"));
    addCoach(QStringLiteral("张"), QStringLiteral("粤A2"), QStringLiteral("在职"), QStringLiteral("J2"));
    TFormftgl w;
    showActive(&w);
    ThumbnailView *v = w.ImageEnMView1;
    ASSERT_EQ(v->imageCount(), 2);

    // a double click on the background before any selection does nothing
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, QPoint(v->viewport()->width() - 2, v->viewport()->height() - 2));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(w.MSNPopUp->isVisible());

    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualItemRect(v->item(0)).center());
    EXPECT_EQ(SelectedCoachPhotoIndex, 0);
    EXPECT_TRUE(w.MSNPopUp->isVisible());
    EXPECT_EQ(w.MSNPopUp->size(), QSize(140, 220));
    EXPECT_EQ(w.MSNPopUp->timeout(), 7000);
    // the thumbnail's own coach, not the coach named by the caption's first word
    EXPECT_TRUE(w.MSNPopUp->text().startsWith(QStringLiteral("教练姓名：张 三\r\n")));

    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualItemRect(v->item(0)).center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("张 三")});
    EXPECT_FALSE(w.MSNPopUp->isVisible());
    // recordOpen left this query open, so the gallery must have closed it after the call.
    EXPECT_FALSE(p.dbh().qcxxyx.isOpen());

    // the coach chosen with the keys opens with Enter
    QTest::keyClick(v, Qt::Key_Right);
    ASSERT_EQ(v->selectedImage(), 1);
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(opened.value(1), QStringLiteral("张"));

    // renamed since the gallery was built: still that coach; gone: an empty name
    QTest::keyClick(v, Qt::Key_Left);
    // Renames both rows. The name handed over is read again by the row's id, so it is the new one
    // although the caption was built earlier.
    p.exec("update jx_jlb set Jlxm='王五'");
    w.viewDoubleClick();
    EXPECT_EQ(opened.value(2), QStringLiteral("王五"));
    p.exec("delete from jx_jlb");
    w.viewDoubleClick();
    // The default "none" would show that no call came; an empty name shows that the call was made
    // for a coach who is gone.
    EXPECT_EQ(opened.value(3, QStringLiteral("none")), QString());

    // the notice goes when clicked
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualItemRect(v->item(1)).center());
    ASSERT_TRUE(w.MSNPopUp->isVisible());
    Q_EMIT w.MSNPopUp->clicked();
    EXPECT_FALSE(w.MSNPopUp->isVisible());
}

TEST_F(GalleryTest, ToolButtonOpensOneGalleryMaximised)
{
    auto *main = new TFormmainjx;
    main->show();
    // Stopped so that the login step cannot break into the test.
    main->loginTimer()->stop();
    addCoach(QStringLiteral("张三"), QStringLiteral("粤A1"), QStringLiteral("在职"), QStringLiteral("J1"));
    Dispatch(QStringLiteral("spSkinSpeedButton1"));
    ASSERT_NE(Formftgl, nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(Formftgl->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(Formftgl->ImageEnMView1->imageCount(), 1);
    Formftgl->returnClick();
    // Returning clears the global pointer, so it cannot be used after the gallery has closed.
    EXPECT_EQ(Formftgl, nullptr);
    delete main;
}
