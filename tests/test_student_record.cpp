/*
 * Checks how a student is validated, stored and edited, from the record functions up to the editor
 * window. The record tests build a Values set, pass it through prepare, which refuses bad input
 * before the database is touched, and then through write, which stores the row, photo, reasons and
 * balances as one unit. The JPEG tests cover encoding, scaled decoding and the refusal of
 * oversized input. The editor tests click through the real window over the same tables, using the
 * shared register query, the edit mode flag and the selected ID that the window works with, so
 * these must be set before it is opened.
 */
#include "StudentFixture.h"

#include "core/AppPaths.h"
#include "core/Msg.h"
#include "core/helpers/Jpeg.h"
#include "core/helpers/Pinyin.h"
#include "students/StudentBalances.h"
#include "students/StudentRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace StudentRecord;

namespace {

// The balances are filled only when the problem is ok; after a refusal they keep their initial
// state and mean nothing.
struct Saved {
    Problem problem;
    StudentBalances balances;
};

// The two steps a save consists of. A refused student never reaches write, and a database error
// from write is not caught here but passes on to the test.
Saved save(TempProgram &p, const Values &v)
{
    Prepared prep;
    Saved out;
    out.problem = prepare(v, prep);
    if (out.problem.ok())
        out.balances = write(p.conn(), prep);
    return out;
}

// Base of the record tests and, through EditorTest, of the window tests; both need the tables
// created here.
class StudentRecordTest : public ::testing::Test {
protected:
    void SetUp() override { fixture::createTables(p); }
    TempProgram p;
};

} // namespace

TEST_F(StudentRecordTest, ValidationInOrder)
{
    struct Case {
        const char *column;
        QString value;
        QString message;
    };
    // Each row spoils one column of a valid student; an empty message means the value is accepted.
    // The length of the ID is counted in GBK bytes, blanks alone count as empty, and a fee is
    // refused as zero however the zero is written.
    const Case cases[] = {
        {"xyxm", "", "姓名不能为空！"},
        {"bmrq", "", "报名日期不能为空！"},
        {"sfzh", "", "身份证号不能为空！"},
        {"sfzh", "12345678901234", "身份证号长度应为15位或18位！"},      // 14
        {"sfzh", "1234567890123456", "身份证号长度应为15位或18位！"},    // 16
        {"sfzh", "12345678901234567", "身份证号长度应为15位或18位！"},   // 17
        {"sfzh", "1234567890123456789", "身份证号长度应为15位或18位！"}, // 19
        {"sfzh", "123456789012345", ""},
        {"sfzh", "12345678901234567X", ""},
        {"sfzh", "1234567890123张", ""},   // 13 + 2 GBK bytes = 15
        {"sfzh", "12345678901234张", "身份证号长度应为15位或18位！"}, // 16 bytes
        {"xfje", "", "学费不能为空！"},
        {"xfje", "0", "学费不能为0"},
        {"xfje", "0.0", "学费不能为0"},
        {"xfje", "00", "学费不能为0"},
        {"xfje", "1.2.3", "学费：“1.2.3”不是有效的金额！"},
        {"xfje", "1e3", "学费：“1e3”不是有效的金额！"},
        {"xfje", "-3000", "学费：“-3000”不是有效的金额！"},
        {"xfje", "   ", "学费不能为空！"},
        {"bmrq", "   ", "报名日期不能为空！"},
        {"xyxm", "  ", "姓名不能为空！"},
        {"xfje", "2850.5", ""},
    };
    for (const Case &c : cases) {
        // Starting again from a valid student makes sure that the message comes from the column
        // under test and not from an earlier case.
        Values v = fixture::student("110101199001011234");
        v.set(c.column, c.value);
        Problem pr = validate(v);
        EXPECT_EQ(pr.message, c.message) << c.column << " = " << c.value.toStdString();
    }
    // the first failing check wins
    Values v;
    // Only the fee is set, and to a bad value, yet the missing name is reported: the checks run
    // name, date, ID and then fee. With name and date filled in, the ID is the next to fail.
    v.set("xfje", "0");
    EXPECT_EQ(validate(v).message, QStringLiteral("姓名不能为空！"));
    v.set("xyxm", "王五");
    v.set("bmrq", "2024-01-01");
    EXPECT_EQ(validate(v).message, QStringLiteral("身份证号不能为空！"));
    // Besides the text a problem carries the name of the editor field it belongs to; Edit4 is the
    // one that holds the ID.
    EXPECT_EQ(validate(v).control, QStringLiteral("Edit4"));
}

TEST_F(StudentRecordTest, BadDateOrMoneyNamesTheFieldAndWritesNothing)
{
    struct Case {
        const char *column;
        QString value;
        QString named;
    };
    // A date must be a real calendar day with dashes, no sign and no time of day: month 13,
    // slashes and a trailing 10:00:00 are all refused. The message has to name the field by its
    // label.
    const Case cases[] = {
        {"bmrq", "2024-13-01", "报名日期"},
        {"km2bkksrq1", "昨天", "科目2补考考试时间1"},
        {"km1slrq", "2024/03/07", "科目1受理时间"},
        {"km1slrq", "-2024-03-07", "科目1受理时间"},
        {"bmrq", "2024-03-07 10:00:00", "报名日期"},
        {"km2bkje3", "12a", "科目2补考金额3"},
        {"km1bkje1", "1.2.3", "科目1补考金额1"},
        {"yfkje", "x", "已付款金额"},
    };
    for (const Case &c : cases) {
        Values v = fixture::student("110101199001011234");
        // The photo is supplied so that a missing default picture cannot be the reason for the
        // refusal.
        v.photo = fixture::smallPhoto();
        v.set(c.column, c.value);
        Saved s = save(p, v);
        EXPECT_FALSE(s.problem.ok());
        EXPECT_TRUE(s.problem.message.contains(c.named)) << s.problem.message.toStdString();
        // The expected control is looked up in the field table by column, so the test follows that
        // table if a field moves to another widget.
        EXPECT_EQ(s.problem.control, QLatin1String(fieldByColumn(c.column)->control));
    }
    // Counted after the whole loop: none of the refused saves left a row in the register, the
    // photo table or the reasons.
    EXPECT_EQ(p.count("xjx_xyb"), 0);
    EXPECT_EQ(p.count("x_xpb"), 0);
    EXPECT_EQ(p.count("xjx_bkyyb"), 0);
}

TEST_F(StudentRecordTest, SavedKindsOfValues)
{
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    // Three treatments side by side: the birth date is kept as typed, a real date column is
    // rewritten with leading zeros (2024-3-9 becomes 2024-03-09), and an empty amount becomes null
    // or 0 depending on its column.
    v.set("csrq", "1990-1-1");         // date text: unchanged
    v.set("km1slrq", "2024-3-9");      // date: converted
    v.set("km1bkje1", "");             // money or Null
    v.set("km2bkje1", "");             // money default 0
    v.set("km2bkje2", "15.5");
    v.set("sflq", "是");
    v.set("jszcbrq", "2025-01-02");
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar("select csrq from xjx_xyb"), "1990-1-1");
    EXPECT_EQ(p.scalar("select km1slrq from xjx_xyb"), "2024-03-09");
    EXPECT_EQ(p.scalar("select bmrq from xjx_xyb"), "2024-03-07");
    // Null and 0 are different answers here: km1bkje1 left empty is stored as null, while km2bkje1
    // left empty is stored as 0.
    EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where km1bkje1 is null and km1pbrq is null"), "1");
    EXPECT_EQ(p.scalar("select km2bkje1 from xjx_xyb"), "0");
    EXPECT_EQ(p.scalar("select km2bkje2 from xjx_xyb"), "15.5");
    EXPECT_EQ(p.scalar("select sflq from xjx_xyb"), "是");
    // The initials are derived from the name during the save and are not an input: 张三 gives zs.
    EXPECT_EQ(p.scalar("select pyzjh from xjx_xyb"), "zs");
    // the name's pinyin key goes with the row: the register lists him in order
    EXPECT_EQ(p.scalar("select hex(pypx) from xjx_xyb"), QString::fromLatin1(PinyinSortKey(u"张三").toHex().toUpper()));
    EXPECT_EQ(p.scalar("select xfje from xjx_xyb"), "3000");
}

TEST_F(StudentRecordTest, PassDatesLastPassedSlotWins)
{
    struct Case {
        QVector<QPair<QString, QString>> results; // result column -> text
        QString km2;
    };
    // One date for each slot used below; d0 is the first exam and the others are the retakes with
    // the same number.
    const QString d0 = "2024-04-01", d1 = "2024-05-01", d2 = "2024-06-01", d4 = "2024-08-01";
    // The last slot marked 是 decides. With 是 in retakes 1 and 2 the result is d2, 2024-06-01; with
    // 否 in retake 2 it falls back to d1, 2024-05-01.
    const Case cases[] = {
        {{{"km2bkksjgf1", "是"}, {"km2bkksjgf2", "否"}}, d1},
        {{{"km2bkksjgf1", "是"}, {"km2bkksjgf2", "是"}}, d2},
        {{{"km2yyksjgf", "是"}}, d0},
        {{{"km2yyksjgf", "否"}, {"km2bkksjgf4", "是"}}, d4},
        {{{"km2yyksjgf", "是 "}, {"km2bkksjgf1", "yes"}}, ""}, // only exactly 是 counts
        {{}, ""},
    };
    for (const Case &c : cases) {
        Values v = fixture::student("110101199001011234");
        v.photo = fixture::smallPhoto();
        // All four dates are filled in for every case, so a date alone must not count as a pass;
        // the result fields make the difference.
        v.set("km2yyksrq", d0);
        v.set("km2bkksrq1", d1);
        v.set("km2bkksrq2", d2);
        v.set("km2bkksrq4", d4);
        for (const auto &r : c.results)
            v.set(r.first, r.second);
        // The array counts from zero, so index 1 is the second subject.
        EXPECT_EQ(passDates(v)[1], c.km2);
        ASSERT_TRUE(save(p, v).problem.ok());
        // A null pass date reads back as an empty text, which is what the two cases without a pass
        // expect.
        EXPECT_EQ(p.scalar("select km2hgsj from xjx_xyb"), c.km2);
        EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where km1hgsj is null and km3hgsj is null and km4hgsj is null"), "1");
    }
    // a later save without any 是 clears dates set earlier
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    v.set("km1yyksjgf", "是");
    v.set("km1yyksrq", "2024-02-02");
    v.set("km4bkksjgf2", "是");
    v.set("km4bkksrq2", "2024-09-09");
    ASSERT_TRUE(save(p, v).problem.ok());
    // In SQL, joining with a null gives null, so this text can only appear when both dates are
    // stored.
    EXPECT_EQ(p.scalar("select km1hgsj || '/' || km4hgsj from xjx_xyb"), "2024-02-02/2024-09-09");
    // The exam dates stay in the values while their results are taken back; the pass dates must go
    // all the same.
    v.set("km1yyksjgf", "");
    v.set("km4bkksjgf2", "否");
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where km1hgsj is null and km4hgsj is null"), "1");
    // 是 in a slot without a date: the save completes, the pass date stays empty
    v.set("km3bkksjgf3", "是");
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar("select coalesce(km3hgsj,'') from xjx_xyb"), "");
}

TEST_F(StudentRecordTest, ReasonsListedOnceAndOnlyFromTheListedFields)
{
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    v.set("km1bkyy1", "紧张");
    v.set("km2bkyy1", "紧张"); // same text in two fields of one save
    v.set("km3bkyy2", "压线");
    v.set("km2bkyy3", "不在列表");
    v.set("km4bkyy1", "也不在");
    ASSERT_TRUE(save(p, v).problem.ok());
    // The same student is saved twice to show that reasons already in the list are not added a
    // second time.
    ASSERT_TRUE(save(p, v).problem.ok());
    // Three entries in order of storing: 紧张, then the empty reason of a field left blank, then 压线.
    // The empty one accounts for the two bars in a row. The texts typed into km2bkyy3 and km4bkyy1
    // are absent, as those fields do not feed the list.
    EXPECT_EQ(p.scalar("select group_concat(bkyy, '|') from (select bkyy from xjx_bkyyb order by iid)"), "紧张||压线");
    EXPECT_EQ(p.scalar("select count(*) from xjx_bkyyb where bkyy = ''"), "1");
    EXPECT_EQ(p.count("xjx_bkyyb"), 3);
}

TEST_F(StudentRecordTest, ReplaceKeepsOneRowWithItsIidAndCarriedColumns)
{
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    const QString iid1 = p.scalar("select iid from xjx_xyb");
    // These columns are not among the editor's values. They are set behind its back, so if a save
    // rebuilt the row from the values alone they would be lost.
    p.exec("update xjx_xyb set sftx='是', czy='admin', sffk='否', sylx='a', xxmc='b', nj='c', bj='d', tjr='e', "
           "sfmq='f', tjje=12.5");
    v.set("xyxm", "李四");
    v.set("sfzh", "110101199001011234");
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.count("xjx_xyb"), 1);
    // lists find the student again by his row id
    EXPECT_EQ(p.scalar("select iid from xjx_xyb"), iid1);
    // The initials follow the new name: ls in place of zs.
    EXPECT_EQ(p.scalar("select xyxm || pyzjh from xjx_xyb"), "李四ls");
    // The columns joined in the order of the select, so a value that was lost or landed in a
    // neighbouring column shows as a difference.
    EXPECT_EQ(p.scalar("select sftx||czy||sffk||sylx||xxmc||nj||bj||tjr||sfmq||tjje from xjx_xyb"),
              "是admin否abcdef12.5");
    EXPECT_EQ(p.count("x_xpb"), 1);
}

// Another tool keeps a column of its own in the register: a save carries it
// over, and a new student gets the column's default.
TEST_F(StudentRecordTest, AnotherToolsColumnKeepsItsValue)
{
    // The name contains a space, so the column survives only if the save quotes the column names
    // it finds in the table.
    p.exec("alter table xjx_xyb add column \"mytool flag\" integer not null default 7");
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar("select \"mytool flag\" from xjx_xyb"), "7");
    // Changed away from the default 7, so that a save which dropped the column and let the default
    // fill it in would be noticed.
    p.exec("update xjx_xyb set \"mytool flag\" = 1");
    v.set("xyxm", "李四");
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar("select xyxm || \"mytool flag\" from xjx_xyb"), "李四1");
    EXPECT_EQ(p.count("xjx_xyb"), 1);
}

// What the save does not write comes back byte for byte, in another tool's
// columns and in the program's own: its type and its bytes stay, whatever
// the program would make of the value.
TEST_F(StudentRecordTest, EveryColumnTheSaveDoesNotWriteKeepsItsTypeAndBytes)
{
    struct Case {
        const char *column;
        const char *type; // another tool adds the column; nullptr: the program's own
        const char *value;
    };
    // Values that a trip through the program's own types would change: an integer beyond the exact
    // range of a double, texts that are not valid UTF-8, raw bytes and a fraction without a short
    // decimal form.
    const Case cases[] = {
        {"mytool_card", "numeric", "6222021234567890123"},     // more digits than a double holds
        {"mytool_name", "text", "cast(x'D5C5C8FD' as text)"}, // 张三 in GBK
        {"mytool_scan", "blob", "x'00FF8081'"},
        {"mytool_rate", "real", ":real"},                     // 0.30000000000000004
        {"tjje", nullptr, "6222021234567890123"},
        {"sftx", nullptr, "cast(x'CAC7' as text)"},           // 是 in GBK
    };
    // 0.1 + 0.2 is not the double nearest to 0.3. It is passed as a parameter so that no decimal
    // text comes between the value and the database.
    const double real = 0.1 + 0.2;
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    QStringList snapshot;
    for (const Case &c : cases) {
        if (c.type)
            p.exec(QStringLiteral("alter table xjx_xyb add column %1 %2").arg(c.column, c.type));
        p.exec(QStringLiteral("update xjx_xyb set %1 = %2").arg(c.column, c.value), {{"real", real}});
        // typeof catches a change of storage class and hex a change of content. For a number hex
        // shows its digits as characters, so 6222 begins 36323232.
        snapshot << QStringLiteral("typeof(%1)||':'||hex(%1)").arg(c.column);
    }
    const QString stored = "select " + snapshot.join("||' '||") + " from xjx_xyb";
    const QString before = p.scalar(stored);
    // Confirms that the odd values really are stored as meant before the save runs; otherwise
    // comparing before with after could pass on two equally wrong texts.
    ASSERT_TRUE(before.startsWith("integer:36323232303231323334353637383930313233 text:D5C5C8FD blob:00FF8081 real:"))
        << before.toStdString();
    // and the photo's row keeps another tool's column
    p.exec("alter table x_xpb add column mytool_taken text");
    // The photo has a row in a second table, and a save that replaced that row instead of updating
    // it would lose this column.
    p.exec("update x_xpb set mytool_taken = '2024-03-05'");
    v.set("xyxm", "李四");
    v.set("xfje", "5000");
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar(stored), before);
    EXPECT_EQ(p.rows("select mytool_taken from x_xpb"), QStringList{"2024-03-05"});
    // hex works on the decimal text of a real, which can hide a change in the last bits, so the
    // number is compared once more as a number.
    EXPECT_EQ(p.scalar("select mytool_rate = :real from xjx_xyb", {{"real", real}}), "1");
    EXPECT_EQ(p.scalar("select xyxm || xfje from xjx_xyb"), "李四5000.0");
}

// A trigger of another tool that drops the written row or writes a second one:
// the save stores nothing and says so, for a stored student, changed in
// place, and for a new one.
TEST_F(StudentRecordTest, ARowTheRegisterDoesNotHoldAsWrittenIsNotSaved)
{
    const QString stored = "110101199001011234";
    // The ID picks the path: the stored one leads to an update and the unknown one to an insert,
    // each with a trigger that swallows the row and one that adds a copy. The triggers look for
    // the name 改名, so the first ordinary save is not touched.
    const struct {
        QString id;
        const char *trigger;
    } cases[] = {
        {stored, "create trigger mytool_skip before update on xjx_xyb when new.xyxm = '改名' begin select raise(ignore); end"},
        {stored, "create trigger mytool_twice after update on xjx_xyb when new.xyxm = '改名' "
                 "begin insert into xjx_xyb(xyxm, sfzh) values('副本', new.sfzh); end"},
        {"110101199001019999",
         "create trigger mytool_skip before insert on xjx_xyb when new.xyxm = '改名' begin select raise(ignore); end"},
        {"110101199001019999", "create trigger mytool_twice after insert on xjx_xyb when new.xyxm = '改名' "
                               "begin insert into xjx_xyb(xyxm, sfzh) values('副本', new.sfzh); end"},
    };
    Values v = fixture::student(stored);
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    // One text from both tables, register and photos, so a single comparison shows whether
    // anything in either was added, removed or renamed.
    const QString before = p.scalar("select group_concat(iid || xyxm) from xjx_xyb") + p.scalar("select group_concat(sfzh) from x_xpb");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trigger);
        p.exec(QString::fromUtf8(c.trigger));
        Values changed = v;
        changed.set("sfzh", c.id);
        changed.set("xyxm", "改名");
        changed.set("km1bkyy1", "新原因");
        Prepared prep;
        // Prepare must accept the student, so that the failure below can only come from writing.
        ASSERT_TRUE(prepare(changed, prep).ok());
        try {
            write(p.conn(), prep);
            // Reached only if write returned normally, that is, if the save claimed success.
            ADD_FAILURE() << "saved";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.cause(), db::DbError::Cause::NotWritten);
            EXPECT_TRUE(Msg::databaseErrorText(e).contains("什么也没有保存")) << e.message().toStdString();
        }
        EXPECT_EQ(p.scalar("select group_concat(iid || xyxm) from xjx_xyb") + p.scalar("select group_concat(sfzh) from x_xpb"),
                  before);
        // The reason is new in this save, so finding it would mean that part of the failed save
        // had stayed.
        EXPECT_EQ(p.scalar("select count(*) from xjx_bkyyb where bkyy='新原因'"), "0");
        // A transaction left open would swallow the statements of the next case and of later
        // saves.
        EXPECT_EQ(p.conn().transactionDepth(), 0);
        // Fields are counted from zero, so the third word of the create statement is the trigger's
        // name, for example mytool_skip. It is dropped so that it does not act in the next case.
        p.exec(QStringLiteral("drop trigger ") + QString::fromUtf8(c.trigger).section(' ', 2, 2));
    }
}

TEST_F(StudentRecordTest, UnreadablePhotoLeavesTheStoredStudentAsItWas)
{
    Values v = fixture::student("110101199001011234");
    // The first save brings a photo of its own, so there are stored bytes that the failed save
    // could have damaged.
    v.photo = fixture::smallPhoto(Qt::blue);
    v.set("km1bkyy1", "旧原因");
    ASSERT_TRUE(save(p, v).problem.ok());
    const QString before = p.scalar("select iid||xyxm||xfje||yfkje||qkje from xjx_xyb");
    const QByteArray photoBefore = p.scalar("select hex(xp) from x_xpb").toLatin1();

    // No photo chosen and the default picture is no picture: nothing changes.
    QFile f(defaultPhotoPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a bitmap");
    f.close();
    Values changed = v;
    // A null image means that none was chosen, which sends the save to the default picture.
    changed.photo = QImage();
    changed.set("xyxm", "改名");
    changed.set("xfje", "5000");
    changed.set("km1bkyy1", "新原因");
    Saved s = save(p, changed);
    EXPECT_FALSE(s.problem.ok());
    EXPECT_TRUE(s.problem.message.contains("zhaop.bmp"));
    // Name, fee and reason were all changed in the refused save; comparing the row, the photo and
    // the reasons shows that none of it was stored.
    EXPECT_EQ(p.scalar("select iid||xyxm||xfje||yfkje||qkje from xjx_xyb"), before);
    EXPECT_EQ(p.scalar("select hex(xp) from x_xpb").toLatin1(), photoBefore);
    EXPECT_EQ(p.count("xjx_bkyyb"), 2); // 旧原因 and the empty reason of the first save
    EXPECT_EQ(p.scalar("select count(*) from xjx_bkyyb where bkyy='新原因'"), "0");
}

TEST_F(StudentRecordTest, DatabaseFailureMidwayRollsBackEverything)
{
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    const QString before = p.scalar("select iid||xyxm from xjx_xyb");
    // the photo table refuses the write: the row, reasons and photo stay as they were
    p.exec("create trigger refuse before update on x_xpb begin select raise(abort, 'disk full'); end");
    Values changed = v;
    changed.set("xyxm", "改名");
    changed.set("km1bkyy1", "新原因");
    Prepared prep;
    ASSERT_TRUE(prepare(changed, prep).ok());
    EXPECT_THROW(write(p.conn(), prep), db::DbError);
    EXPECT_EQ(p.scalar("select iid||xyxm from xjx_xyb"), before);
    EXPECT_EQ(p.count("xjx_bkyyb"), 1); // the empty reason of the first save only
    EXPECT_EQ(p.count("x_xpb"), 1);
    EXPECT_EQ(p.conn().transactionDepth(), 0);
}

TEST_F(StudentRecordTest, DefaultPhotoStoredWhenNoneChosen)
{
    // A copy of the picture that the program is installed with, put where the save looks for it.
    ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../install-files/zhaop.bmp")), defaultPhotoPath()));
    Values v = fixture::student("110101199001011234");
    ASSERT_TRUE(save(p, v).problem.ok());
    const QSize full = QImage(defaultPhotoPath()).size();
    // Asking for the bitmap's own size keeps the decoder from scaling down, so the sizes can be
    // compared directly.
    QImage stored = loadPhoto(p.conn(), "110101199001011234", full);
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.size(), full);
}

TEST_F(StudentRecordTest, BalancesFromReceiptsAndOpeningBalances)
{
    const QString id = "110101199001011234";
    Values v = fixture::student(id);
    v.photo = fixture::smallPhoto();
    v.set("yfkje", "999"); // stale hidden fields are not what gets stored
    v.set("qkje", "999");
    Saved s = save(p, v);
    ASSERT_TRUE(s.problem.ok());
    // a new student owes his tuition
    EXPECT_EQ(p.scalar("select yfkje||'/'||qkje||'/'||bkje||'/'||qtje from xjx_xyb"), "0.0/3000.0/0.0/0.0");

    // sfbk sorts the receipts into three sums: 否 counts as paid tuition, 是 goes to bkje and 其它 to
    // qtje. CW5 belongs to another student and must not be counted.
    p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values('CW1',:s,'否',600),('CW2',:s,'否',400),"
           "('CW3',:s,'是',200),('CW4',:s,'其它',30),('CW5','other','否',7000)", {{"s", id}});
    p.exec("insert into x_qcjeb(sfzh,qcje,sfbk) values(:s,500,'否'),(:s,50,'其它'),(:s,25,'是')", {{"s", id}});
    s = save(p, v);
    ASSERT_TRUE(s.problem.ok());
    // Receipts and opening balances are added together: 600 + 400 + 500 = 1500 paid, 3000 - 1500 =
    // 1500 owed, 200 + 25 = 225 and 30 + 50 = 80.
    EXPECT_DOUBLE_EQ(s.balances.yfkje, 1500);
    EXPECT_DOUBLE_EQ(s.balances.qkje, 1500);
    EXPECT_DOUBLE_EQ(s.balances.bkje, 225);
    EXPECT_DOUBLE_EQ(s.balances.qtje, 80);
    EXPECT_EQ(p.scalar("select yfkje||'/'||qkje||'/'||bkje||'/'||qtje from xjx_xyb"), "1500.0/1500.0/225.0/80.0");

    // a changed tuition changes what he owes
    v.set("xfje", "3500");
    // 3500 less the 1500 already paid leaves 2000.
    ASSERT_TRUE(save(p, v).problem.ok());
    EXPECT_EQ(p.scalar("select qkje from xjx_xyb"), "2000");

    // the shared recompute after a receipt elsewhere
    p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values('CW6',:s,'否',2100)", {{"s", id}});
    StudentBalances b = RecomputeStudentBalances(p.conn(), id);
    // Paid is now 1500 + 2100 = 3600 against a tuition of 3500; an overpayment is kept as a
    // negative debt and not cut off at 0.
    EXPECT_DOUBLE_EQ(b.qkje, -100);
    EXPECT_EQ(p.scalar("select yfkje||'/'||qkje from xjx_xyb"), "3600.0/-100.0");
}

TEST_F(StudentRecordTest, RegisteredNameFindsTheStudent)
{
    // Starts as true so that the call has to set it to false; the empty name alone would not tell
    // an unknown ID from a student without a name.
    bool found = true;
    EXPECT_EQ(registeredName(p.conn(), "110101199001011234", &found), QString());
    EXPECT_FALSE(found);
    Values v = fixture::student("11010119900101123X", "王小二");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    // The student was saved with a capital X at the end and is looked up with a small one.
    EXPECT_EQ(registeredName(p.conn(), "11010119900101123x", &found), QStringLiteral("王小二"));
    EXPECT_TRUE(found);
    EXPECT_TRUE(replaceQuestion("11010119900101123X", "王小二").contains("王小二"));
}

TEST(Jpeg, RoundTrip)
{
    // A red picture with a green band in rows 16 to 23, so that swapped colour channels or shifted
    // rows would show after decoding.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 40));
    for (int y = 16; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixelColor(x, y, QColor(10, 200, 10));
    const QByteArray bytes = Jpeg::encode(img);
    ASSERT_GT(bytes.size(), 4);
    // FF D8 is the marker with which a JPEG file starts.
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xD8);
    EXPECT_EQ(Jpeg::pixelSize(bytes), img.size());
    const Jpeg::Decoded decoded = Jpeg::decode(bytes, img.size());
    EXPECT_EQ(decoded.fault, Jpeg::Fault::None);
    QImage back = decoded.image;
    ASSERT_EQ(back.size(), img.size());
    const QColor c = back.pixelColor(5, 5);
    // JPEG is lossy, so a channel may be off by up to 8. The point (5, 5) lies in the red part,
    // well away from the band.
    EXPECT_NEAR(c.red(), 200, 8);
    EXPECT_NEAR(c.green(), 30, 8);
    EXPECT_NEAR(c.blue(), 40, 8);
    // Row 20 is inside the band; the bound is loose because colours bleed across the edges of so
    // narrow a stripe.
    EXPECT_GT(back.pixelColor(20, 20).green(), 170);
    // Qt's own reader agrees the bytes are a JPEG
    EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), img.size());
}

TEST(Jpeg, GarbageDecodesToNull)
{
    const QSize box(8, 8);
    // Empty input, plain text, and a correct start marker with nothing usable behind it. All three
    // must count as unreadable and not as damaged, since there is no picture to show.
    for (const QByteArray &garbage : {QByteArray(), QByteArray("not a jpeg at all"), QByteArray("\xFF\xD8 no more")}) {
        const Jpeg::Decoded d = Jpeg::decode(garbage, box);
        EXPECT_TRUE(d.image.isNull()) << garbage.toStdString();
        EXPECT_EQ(d.fault, Jpeg::Fault::Unreadable) << garbage.toStdString();
        EXPECT_FALSE(Jpeg::pixelSize(garbage).isValid()) << garbage.toStdString();
    }
    // Twenty bytes end inside the headers. The test accepts either outcome, no image or one marked
    // as damaged, but not a clean result.
    QByteArray cut = Jpeg::encode(fixture::smallPhoto()).left(20);
    const Jpeg::Decoded d = Jpeg::decode(cut, box); // a cut file never crashes
    EXPECT_TRUE(d.image.isNull() || d.fault == Jpeg::Fault::Damaged);
    EXPECT_TRUE(Jpeg::encode(QImage()).isEmpty());
}

TEST(Jpeg, DecodedNoLargerThanTheBoxItFills)
{
    // Decoding shrinks in steps of an eighth and picks the smallest step that still covers the box
    // on both sides. For a box of 96 x 128, two eighths give 160 x 120, too low for 128, so three
    // eighths are used: 240 x 180.
    const QByteArray photo = photoJpeg({640, 480});
    struct Case {
        QSize shown, decoded;
    } cases[] = {
        {{70, 70}, {160, 120}},    // 1/8 would leave 60 rows for 70
        {{96, 128}, {240, 180}},   // a portrait box over a landscape photo
        {{80, 60}, {80, 60}},      // exactly 1/8
        {{640, 480}, {640, 480}},
        {{1000, 1000}, {640, 480}}, // never larger than the photo
    };
    for (const Case &c : cases) {
        const Jpeg::Decoded d = Jpeg::decode(photo, c.shown);
        EXPECT_EQ(d.fault, Jpeg::Fault::None) << c.shown.width();
        EXPECT_EQ(d.image.size(), c.decoded) << c.shown.width();
        // The size in the file is reported as it is, however small the decoded picture.
        EXPECT_EQ(d.fullSize, QSize(640, 480));
    }
}

TEST(Jpeg, AHeaderClaimingMoreThanAnyCameraIsRefusedUnread)
{
    const QSize box(120, 160);
    // Both sources are small and readable; claimingSize then gives them headers with other
    // dimensions, so only the claim is large and the data behind it is not.
    const QByteArray baseline = photoJpeg({64, 48});
    const QByteArray progressive = photoJpeg({64, 48}, JpegKind::Progressive);
    struct Case {
        const char *what;
        QByteArray bytes;
        Jpeg::Fault fault;
    } cases[] = {
        {"60000 x 60000", claimingSize(baseline, {60000, 60000}), Jpeg::Fault::TooLarge},
        {"a side over 30000", claimingSize(baseline, {30001, 100}), Jpeg::Fault::TooLarge},
        {"over 100 megapixels", claimingSize(baseline, {10001, 10000}), Jpeg::Fault::TooLarge},
        // a progressive file keeps the whole picture's coefficients while it is read
        {"96 megapixels, progressive", claimingSize(progressive, {12000, 8000}), Jpeg::Fault::TooLarge},
        // the first bytes of a photo a camera could make: read at 1/8, the rest grey
        {"96 megapixels, baseline", claimingSize(baseline, {12000, 8000}), Jpeg::Fault::Damaged},
    };
    for (const Case &c : cases) {
        const qint64 peak = peakResidentBytes();
        const Jpeg::Decoded d = Jpeg::decode(c.bytes, box);
        // Memory is the point of the test: the peak may grow by less than 40 MiB, whereas 60000 x
        // 60000 pixels at four bytes each would take over 14 GB.
        EXPECT_LT(peakResidentBytes() - peak, 40LL << 20) << c.what;
        EXPECT_EQ(d.fault, c.fault) << c.what;
        EXPECT_EQ(d.fullSize, Jpeg::pixelSize(c.bytes)) << c.what;
        if (c.fault == Jpeg::Fault::TooLarge)
            EXPECT_TRUE(d.image.isNull()) << c.what;
        else
            EXPECT_EQ(d.image.size(), QSize(1500, 1000)) << c.what;
        // The wrapper follows the same line: too large gives no photo, damaged still gives one.
        EXPECT_TRUE(Jpeg::photoFromBytes(c.bytes, box).isNull() == (c.fault == Jpeg::Fault::TooLarge)) << c.what;
    }
}

TEST(Jpeg, AFileLongerThanAnyPhotoIsNotRead)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("long.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file begins with a valid photo, so its length is the only ground for refusing it.
    f.write(photoJpeg({64, 48}));
    // One byte past the limit, reached by extending the file instead of writing that many bytes.
    ASSERT_TRUE(f.resize(Jpeg::MaxFileBytes + 1));
    f.close();
    const qint64 peak = peakResidentBytes();
    const Jpeg::Photo photo = Jpeg::photoFromFile(f.fileName(), {96, 128});
    EXPECT_LT(peakResidentBytes() - peak, 40LL << 20);
    EXPECT_TRUE(photo.isNull());
    EXPECT_EQ(photo.fault, Jpeg::Fault::TooLarge);
}

TEST(Jpeg, ACutPhotoIsDamagedAndShowsWhatItHolds)
{
    const QByteArray whole = photoJpeg({640, 480});
    const QSize box(640, 480);
    EXPECT_EQ(Jpeg::decode(whole, box).fault, Jpeg::Fault::None);
    // The first third keeps the headers and the upper rows, so there is a picture to decode but
    // not a whole one.
    const QByteArray cut = whole.left(whole.size() / 3);
    const Jpeg::Decoded d = Jpeg::decode(cut, box);
    EXPECT_EQ(d.fault, Jpeg::Fault::Damaged);
    ASSERT_EQ(d.image.size(), QSize(640, 480));
    EXPECT_EQ(Jpeg::decode(whole, box).image.pixelColor(600, 20), d.image.pixelColor(600, 20)); // the top was read
    const Jpeg::Photo photo = Jpeg::photoFromBytes(cut, box);
    EXPECT_EQ(photo.fault, Jpeg::Fault::Damaged);
    EXPECT_EQ(photo.bytes(), cut); // kept as it came, when it is kept
}

// ------------------------------------------------------------ the editor window

#include "ModalHelper.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "students/StudentEditorOpeners.h"
#include "students/StudentEditorState.h"
#include "students/TFormxzxyqk.h"
#include "students/RegisterQuery.h"
#include "core/StudentNameOrder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {

// Adds the message answerer and helpers for the window's widgets to the record fixture. The
// widgets are found by object name, so renaming one in the window breaks these tests.
class EditorTest : public StudentRecordTest {
protected:
    void SetUp() override
    {
        // The override hides the base version, which creates the tables, so it has to be called
        // explicitly.
        StudentRecordTest::SetUp();
        Msg::setAnswerer([this](const Msg::Shown &) { return answer; });
    }
    void TearDown() override { Msg::setAnswerer(nullptr); }

    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static void click(QWidget *w, const char *name) { w->findChild<QPushButton *>(name)->click(); }
    // Name, ID, fee and photo are what a new entry needs to be saved; the registration date is
    // already filled with today by the window's reset.
    static void fill(TFormxzxyqk &e, const QString &sfzh, const QString &name)
    {
        edit(&e, "Edit1")->setText(name);
        edit(&e, "Edit4")->setText(sfzh);
        edit(&e, "Edit8")->setText("3000");
        e.setPhoto(fixture::smallPhoto());
    }
    // n students 学员0 ... 学员49, registered one a day back from today
    void addStudents(int n)
    {
        // With 300 students every name occurs six times, since it repeats after 50, so the place
        // in a list sorted by name depends on further columns too. The ID is ten fixed digits and
        // the number padded to eight, 18 in all.
        for (int i = 0; i < n; ++i)
            p.exec("insert into xjx_xyb(xyxm,sfzh,bmrq,xfje,xb,bkcx) values(:n,:id,:d,3000,'男','C1')",
                   {{"n", QStringLiteral("学员%1").arg(i % 50)}, {"id", QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'))},
                    {"d", QDate::currentDate().addDays(-i)}});
        // written as by another tool: the name keys come as at an open
        StudentNameOrder::bringUpToDate(p.conn());
    }
    // The student's row number in the default register list, read plainly.
    int placeInDefaultList(const QString &id)
    {
        // A query of its own, so that counting does not move the shared register list, whose
        // position is what the tests check.
        db::Query plain(&p.conn());
        const RegisterQuery::Statement list = RegisterQuery::defaultList();
        plain.setSql(list.sql());
        for (auto it = list.params.begin(); it != list.params.end(); ++it)
            plain.setParam(it.key(), it.value());
        plain.open();
        // Counted from zero like recNo(). If the student is not in the list, the result is the
        // number of rows.
        int place = 0;
        for (plain.first(); !plain.eof() && plain.text("sfzh") != id; plain.next())
            ++place;
        return place;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Msg::Shown &s : Msg::log())
            out << s.text;
        return out;
    }

    bool answer = true;
};

} // namespace

TEST_F(EditorTest, NewStudentSavedAndWindowResetForTheNext)
{
    p.exec("insert into jx_bjb(bjmc,dj) values('C1',2850.5),('B2',5000)");
    // The window takes its mode from this global, so it is set before the window is created.
    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    auto *classType = e.findChild<QComboBox *>("ComboBox31");
    ASSERT_EQ(classType->count(), 2);
    EXPECT_EQ(classType->currentText(), "");
    EXPECT_EQ(edit(&e, "Edit3")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    // Choosing a class type fills in its price as the fee; the empty class type sets the fee back
    // to 0.
    classType->setCurrentIndex(classType->findText("C1"));
    EXPECT_EQ(edit(&e, "Edit8")->text(), "2850.5");
    classType->setEditText("");
    EXPECT_EQ(edit(&e, "Edit8")->text(), "0");

    fill(e, "110101199001011234", "张三");
    edit(&e, "Edit8")->clear();
    click(&e, "BitBtn16");
    // Exactly one message: the save stops at the first problem, and what was typed stays in the
    // window for the second try.
    EXPECT_EQ(texts(), QStringList({"学费不能为空！"}));
    EXPECT_EQ(p.count("xjx_xyb"), 0);

    edit(&e, "Edit8")->setText("3000");
    // The result and the date of the same slot of the second subject, so that the save derives the
    // pass date 2024-05-06 from them.
    e.findChild<QComboBox *>("ComboBox10")->setEditText("是");
    edit(&e, "Edit22")->setText("2024-05-06");
    click(&e, "BitBtn16");
    EXPECT_EQ(Msg::log().last().text, "新增成功！");
    EXPECT_EQ(p.scalar("select xyxm||pyzjh||km2hgsj||qkje from xjx_xyb"), "张三zs2024-05-063000.0");
    // After a new save the window is cleared for the next student, totals and photo included, and
    // the ID can still be typed.
    EXPECT_EQ(edit(&e, "Edit1")->text(), "");
    EXPECT_EQ(edit(&e, "Edit65")->text(), "0");
    EXPECT_EQ(edit(&e, "Edit66")->text(), "0");
    EXPECT_TRUE(e.photo().isNull());
    EXPECT_FALSE(edit(&e, "Edit4")->isReadOnly());
}

TEST_F(EditorTest, NewEntryWithRegisteredIdAsksAndNoChangesNothing)
{
    Values v = fixture::student("110101199001011234", "王小二");
    v.photo = fixture::smallPhoto(Qt::blue);
    ASSERT_TRUE(save(p, v).problem.ok());
    const QString before = p.scalar("select iid||xyxm from xjx_xyb");

    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    fill(e, "110101199001011234", "李四");
    // Answers the question whether the registered student should be replaced with No.
    answer = false;
    click(&e, "BitBtn16");
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].title, "询问");
    EXPECT_TRUE(Msg::log()[0].yesNo);
    EXPECT_TRUE(Msg::log()[0].text.contains("王小二"));
    EXPECT_EQ(p.scalar("select iid||xyxm from xjx_xyb"), before);
    EXPECT_EQ(edit(&e, "Edit1")->text(), "李四"); // the entry stays as typed

    answer = true;
    Msg::log().clear();
    click(&e, "BitBtn16");
    // Answering Yes replaces the stored student, so one row remains, yet the message is the one
    // for a new entry, since the window was in that mode.
    EXPECT_EQ(texts().last(), "新增成功！");
    EXPECT_EQ(p.scalar("select xyxm from xjx_xyb"), "李四");
    EXPECT_EQ(p.count("xjx_xyb"), 1);
}

TEST_F(EditorTest, ModifyOpenerLoadsWithReadOnlyIdAndKeepsTheListOnTheStudent)
{
    for (const char *id : {"110101199001011111", "110101199001012222", "110101199001013333"}) {
        Values v = fixture::student(id, QString("学员") + QString(id).right(1));
        v.photo = fixture::smallPhoto();
        ASSERT_TRUE(save(p, v).problem.ok());
    }
    // Written straight into the tables after the saves, so the totals in the register are out of
    // date; the editor must show 1000 + 500 = 1500 paid and 3000 - 1500 = 1500 owed.
    p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values('CW1','110101199001012222','否',1000)");
    p.exec("insert into x_qcjeb(sfzh,qcje,sfbk) values('110101199001012222',500,'否')");
    db::Query &list = p.dbh().qcxxyx;
    RegisterQuery::run(list, RegisterQuery::allStudents());
    // Records count from zero, so this is the second student, the same one as the selected ID.
    list.setRecNo(1);
    SelectedStudentId = "110101199001012222";

    // Set as the last step inside the timer's lambda. A failed ASSERT there leaves only the
    // lambda, so this flag tells the test whether all steps were run.
    bool checked = false;
    // Queued before the opener is called, because the opener blocks in the modal window; the timer
    // fires inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto *e = qobject_cast<TFormxzxyqk *>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(edit(e, "Edit4")->isReadOnly());
        EXPECT_EQ(edit(e, "Edit4")->text(), "110101199001012222");
        EXPECT_EQ(edit(e, "Edit65")->text(), "1500");
        EXPECT_EQ(edit(e, "Edit66")->text(), "1500");
        EXPECT_FALSE(e->photo().isNull());
        // stepping: the first row has nothing before it
        click(e, "BitBtn34");
        EXPECT_EQ(edit(e, "Edit4")->text(), "110101199001011111");
        click(e, "BitBtn34");
        EXPECT_EQ(Msg::log().last().text, "已是第一条记录了！");
        EXPECT_EQ(edit(e, "Edit4")->text(), "110101199001011111");
        // Two steps from the first student lead to the third, and the one after that runs into the
        // end of the list.
        click(e, "BitBtn35");
        click(e, "BitBtn35");
        EXPECT_EQ(edit(e, "Edit4")->text(), "110101199001013333");
        click(e, "BitBtn35");
        EXPECT_EQ(Msg::log().last().text, "已是最后一条记录了！");
        // The change is made to the third student, to whom the stepping led, and not to the one
        // the editor was opened on.
        edit(e, "Edit1")->setText("改过");
        click(e, "BitBtn16");
        EXPECT_EQ(Msg::log().last().text, "修改成功！");
        checked = true;
    });
    OpenStudentEditorOnCurrent(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(StudentEditMode);
    EXPECT_EQ(p.scalar("select xyxm from xjx_xyb where sfzh='110101199001013333'"), "改过");
    EXPECT_EQ(p.count("xjx_xyb"), 3);
    ASSERT_TRUE(list.isOpen());
    // After closing, the list stands on the selected student again although another one was edited
    // last.
    EXPECT_EQ(list.text("sfzh"), "110101199001012222");
}

// A modify that a trigger of another tool drops, or that fails in such a
// trigger, is no success: the editor says first that nothing was saved and
// the stored student stays.
TEST_F(EditorTest, ASaveAnotherToolsTriggerDropsOrFailsSaysNothingWasSaved)
{
    Values v = fixture::student("110101199001011111", "张三");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    // The message is checked at both ends: it must open with the plain statement that nothing was
    // saved and close with the engine's own words.
    const struct {
        const char *trigger;
        const char *drop;
        QString says, engine;
    } cases[] = {
        {"create trigger mytool_skip before update on xjx_xyb when new.xyxm = '改过' begin select raise(ignore); end",
         "drop trigger mytool_skip", Msg::notWrittenText(), "0 row(s) changed where 1 were meant"},
        // the tool dropped the table its trigger logs the photos into
        {"create table tlog (x); create trigger mytool_log after update on x_xpb "
         "begin insert into tlog values(new.sfzh); end; drop table tlog",
         "drop trigger mytool_log", Msg::nothingSavedText(), "no such table: main.tlog"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trigger);
        // Runs the whole text on the connection, as the second case holds three statements: it
        // creates a table and a trigger, then drops the table the trigger needs.
        p.conn().exec(QString::fromUtf8(c.trigger));
        db::Query &list = p.dbh().qcxxyx;
        RegisterQuery::run(list, RegisterQuery::allStudents());
        list.setRecNo(0);
        SelectedStudentId = "110101199001011111";
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto *e = qobject_cast<TFormxzxyqk *>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            edit(e, "Edit1")->setText("改过");
            // Cleared just before the save, so that the single message counted below is the one
            // the save caused.
            Msg::log().clear();
            click(e, "BitBtn16");
            EXPECT_FALSE(texts().contains("修改成功！"));
            ASSERT_EQ(Msg::log().size(), 1);
            const QString text = Msg::log().last().text;
            EXPECT_TRUE(text.startsWith(c.says)) << text.toStdString();
            EXPECT_TRUE(text.endsWith(c.engine)) << text.toStdString();
            EXPECT_TRUE(e->isVisible());
            // The failed save leaves the editor open; without this click the opener would not
            // return.
            click(e, "BitBtn19");
            checked = true;
        });
        OpenStudentEditorOnCurrent(nullptr);
        EXPECT_TRUE(checked);
        EXPECT_EQ(p.rows("select xyxm, sfzh from xjx_xyb"), QStringList{"张三|110101199001011111"});
        p.exec(QString::fromUtf8(c.drop));
    }
}

TEST_F(EditorTest, NavigationMakesTheIdReadOnlySoAModifyCannotDuplicate)
{
    for (const char *id : {"110101199001011111", "110101199001012222"}) {
        Values v = fixture::student(id);
        v.photo = fixture::smallPhoto();
        ASSERT_TRUE(save(p, v).problem.ok());
    }
    RegisterQuery::run(p.dbh().qcxxyx, RegisterQuery::allStudents());
    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    // One step on from the first row. Loading a stored student turns the new entry into a modify,
    // so the mode changes and the ID is locked.
    click(&e, "BitBtn35");
    EXPECT_TRUE(StudentEditMode);
    EXPECT_TRUE(edit(&e, "Edit4")->isReadOnly());
    EXPECT_EQ(edit(&e, "Edit4")->text(), "110101199001012222");
}

TEST_F(EditorTest, HandOffOpensTheReceiptOnTheStudentAndRecomputesAllTotals)
{
    Values v = fixture::student("110101199001011234", "张三");
    v.photo = fixture::smallPhoto();
    v.set("lxdh", "13800000000");
    ASSERT_TRUE(save(p, v).problem.ok());
    RegisterQuery::run(p.dbh().qcxxyx, RegisterQuery::allStudents());
    // There is no opener here, so the test sets the mode itself and then loads the student on whom
    // the list stands.
    StudentEditMode = true;
    TFormxzxyqk e;
    e.bitiniClick();
    e.LoadStudentIntoEditor();
    QString shownName, shownId, shownPhone;
    // Reads the receipt window from within its own event loop, since the click that opens it does
    // not return before it is closed.
    QTimer::singleShot(0, [&] {
        QWidget *receipt = QApplication::activeModalWidget();
        ASSERT_NE(receipt, nullptr);
        shownName = receipt->findChild<QLineEdit *>("Edit3")->text();
        shownId = receipt->findChild<QLineEdit *>("Edit4")->text();
        shownPhone = receipt->findChild<QLineEdit *>("Edit41")->text();
        // a receipt written meanwhile, of every kind
        p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values('CW1',:s,'否',1000),('CW2',:s,'其它',40)",
               {{"s", "110101199001011234"}});
        // Closes the receipt window without saving; the receipts inserted above must still reach
        // the editor's totals.
        static_cast<QDialog *>(receipt)->reject();
    });
    click(&e, "BitBtn44");
    EXPECT_EQ(shownName, "张三");
    EXPECT_EQ(shownId, "110101199001011234");
    EXPECT_EQ(shownPhone, "13800000000");
    // All the totals are worked out again on return: 1000 paid, 3000 - 1000 = 2000 owed and 40 in
    // qtje, which is also stored in the register.
    EXPECT_EQ(edit(&e, "Edit65")->text(), "1000");
    EXPECT_EQ(edit(&e, "Edit66")->text(), "2000");
    EXPECT_EQ(edit(&e, "Edit68")->text(), "40");
    EXPECT_EQ(p.scalar("select qtje from xjx_xyb"), "40");
    EXPECT_TRUE(p.dbh().qfycx.isOpen());
}

// After a new save the register list is re-opened on the new student, at his
// place in the list's order (not at its last row).
TEST_F(EditorTest, NewSaveLeavesTheListOnTheNewStudent)
{
    addStudents(300);
    RegisterQuery::run(p.dbh().qcxxyx, RegisterQuery::defaultList());
    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    // Six students are already called 学员1, so the new one has to be sorted in among them.
    fill(e, "320102199001011234", "学员1");
    click(&e, "BitBtn16");
    ASSERT_EQ(Msg::log().last().text, "新增成功！");
    db::Query &list = p.dbh().qcxxyx;
    EXPECT_EQ(list.text("sfzh"), "320102199001011234");
    // The place is worked out by a separate pass over the same statement, so the shared list is
    // not compared with itself.
    const int place = placeInDefaultList("320102199001011234");
    EXPECT_EQ(list.recNo(), place);
    // Counting from zero, the last of the 301 rows would be 300; a smaller place shows that the
    // student was not simply added at the end.
    EXPECT_LT(place, 300); // in the middle of the list: 学员1 sorts among the names
}

// After 修改 far down a long register the list comes back to the student, at
// his place after the change, without reading the rows ahead of him.
TEST_F(EditorTest, ModifyReopensTheListOnTheStudentAtHisPlace)
{
    addStudents(300);
    db::Query &list = p.dbh().qcxxyx;
    RegisterQuery::run(list, RegisterQuery::defaultList());
    const QString id = "110101199000000007"; // 学员7, about a third down the list
    ASSERT_TRUE(list.setRecNo(placeInDefaultList(id)));
    SelectedStudentId = id;
    // Filled in inside the modal window and checked after it, so that a lambda that stopped early
    // is noticed.
    bool saved = false;
    QTimer::singleShot(0, [&] {
        auto *e = qobject_cast<TFormxzxyqk *>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(edit(e, "Edit4")->text(), id);
        edit(e, "Edit1")->setText(QStringLiteral("学员45")); // moves him further down
        e->setPhoto(fixture::smallPhoto());
        click(e, "BitBtn16");
        // Taken while the editor's message is the latest one, before the opener goes on.
        saved = Msg::log().last().text == QStringLiteral("修改成功！");
    });
    OpenStudentEditorOnCurrent(nullptr);
    ASSERT_TRUE(saved);
    const int place = placeInDefaultList(id);
    // The new name sorts far behind the old one. The place must be past 200 so that the limit on
    // rows held below means something.
    EXPECT_GT(place, 200);
    EXPECT_EQ(list.recNo(), place);
    EXPECT_EQ(list.text("sfzh"), id);
    // Reading from the top would hold more than 200 rows by now; at most 65 shows that the list
    // was read around the student.
    EXPECT_LE(list.heldCount(), 65);
}

TEST_F(EditorTest, SteppingPastTheListEndLeavesANewEntryNewAndAsking)
{
    Values v = fixture::student("110101199001011111", "王小二");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());

    // a one-row list and an empty one: no step loads a student
    for (const bool empty : {false, true}) {
        RegisterQuery::Statement s = RegisterQuery::allStudents();
        // A condition that no row meets gives the empty list without deleting the student from the
        // table.
        if (empty)
            s.where = QStringLiteral("1=0");
        RegisterQuery::run(p.dbh().qcxxyx, s);
        StudentEditMode = false;
        TFormxzxyqk e;
        e.bitiniClick();
        Msg::log().clear();
        click(&e, "BitBtn35");
        click(&e, "BitBtn34");
        // With one row both steps are refused with a message; with none there is nothing to step
        // from and nothing is said.
        EXPECT_EQ(texts(), empty ? QStringList() : QStringList({"已是最后一条记录了！", "已是第一条记录了！"}));
        // A refused step must not switch to modify mode: the next save would then replace the
        // registered student without asking.
        EXPECT_FALSE(StudentEditMode) << empty;
        EXPECT_FALSE(edit(&e, "Edit4")->isReadOnly()) << empty;
        EXPECT_EQ(edit(&e, "Edit1")->text(), "") << empty;

        // the registered ID typed into the new entry is asked about, and No keeps the row
        fill(e, "110101199001011111", "李四");
        answer = false;
        Msg::log().clear();
        click(&e, "BitBtn16");
        ASSERT_EQ(Msg::log().size(), 1) << empty;
        EXPECT_TRUE(Msg::log()[0].yesNo);
        EXPECT_EQ(p.scalar("select xyxm from xjx_xyb"), QStringLiteral("王小二"));
        // Back to yes, so that the next round starts with the fixture's usual answer.
        answer = true;
    }
}

// Laid out, no field of the editor cuts its value off: the 18-digit ID, the
// longest class type, the dates and the yes/no choices.
// After a new student is saved by the keyboard the editor stands on its first
// field again, ready for the next one.
TEST_F(EditorTest, NewSaveStartsOverOnTheFirstField)
{
    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    // Keyboard focus exists only in an active window, so the window has to be shown and activated
    // before any key is sent.
    ASSERT_TRUE(showActive(&e));
    fill(e, "110101199001011234", "张三");
    auto *save = e.findChild<QPushButton *>("BitBtn16");
    save->setFocus();
    // Pressed on the focused button and not clicked, because the focus after a save by keyboard is
    // what the test is about.
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(p.count("xjx_xyb"), 1);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit(&e, "Edit1"));
    EXPECT_EQ(edit(&e, "Edit1")->text(), "");
}

// The editor's fields stand in a scroll area: Tab goes round them and the
// buttons, never resting on the area itself, and Shift+Tab from the first
// field goes to the last button.
TEST_F(EditorTest, TabGoesFromControlToControl)
{
    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    ASSERT_TRUE(showActive(&e));
    QWidget *first = edit(&e, "Edit1");
    ASSERT_EQ(QApplication::focusWidget(), first);
    QList<QWidget *> stops;
    // Ends when Tab returns to the first field, when nothing has the focus or when a stop comes
    // round again. The bound of 300 keeps a faulty tab order from running forever.
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == first || stops.contains(now))
            break;
        stops << now;
    }
    // The round must have closed on the first field; leaving the loop through one of the other
    // ends fails here.
    EXPECT_EQ(QApplication::focusWidget(), first);
    for (QWidget *stop : stops)
        EXPECT_TRUE(TakesInput(stop)) << "Tab stops on a " << stop->metaObject()->className();
    for (const char *name : {"Edit4", "Edit8", "BitBtn20", "BitBtn16", "BitBtn19"})
        EXPECT_TRUE(stops.contains(e.findChild<QWidget *>(name))) << name;
    // Going backwards from the first field has to wrap round to the last button.
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), e.findChild<QWidget *>("BitBtn19"));
}

TEST_F(EditorTest, FieldsShowTheirLongestValuesWhole)
{
    // The class types come from the table, so this long one has to be stored before the window
    // fills its list.
    const QString longest = QStringLiteral("大型客车(A1)增驾小型汽车(C1)");
    p.exec("insert into jx_bjb(bjmc,dj) values('C1',2850)");
    p.exec("insert into jx_bjb(bjmc,dj) values(:b,9000)", {{"b", longest}});
    StudentEditMode = false;
    TFormxzxyqk e;
    e.bitiniClick();
    e.show();
    // Lets the layout settle first; before that the widgets do not have the sizes measured below.
    QCoreApplication::processEvents();

    const auto editRoom = [](QLineEdit *w) {
        QStyleOptionFrame opt;
        opt.initFrom(w);
        // the edit keeps two pixels of margin on each side of its text
        return w->style()->subElementRect(QStyle::SE_LineEditContents, &opt, w).width() - 4;
    };
    // Asks the style for the text part of the box, without the arrow. initFrom fills in only what
    // widgets have in common, so whether the box is editable is set by hand.
    const auto comboRoom = [](QComboBox *c) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    };
    const struct {
        const char *field;
        QString value;
    } edits[] = {{"Edit4", "11010119900307451X"}, {"Edit3", "2024-12-28"}, {"Edit9", "2024-12-28"},
                 {"Edit14", "2024-12-28"},        {"Edit50", "2024-12-28"}, {"Edit40", "2024-12-28"},
                 {"Edit2", "河南省郑州市金水区农业路东段16号院3号楼"}};
    for (const auto &c : edits) {
        SCOPED_TRACE(c.field);
        QLineEdit *w = edit(&e, c.field);
        ASSERT_NE(w, nullptr);
        // Compares pixels in the widget's own font, so the check holds for the font and style the
        // test happens to run with.
        EXPECT_GE(editRoom(w), w->fontMetrics().horizontalAdvance(c.value));
    }
    const struct {
        const char *field;
        QString value;
    } combos[] = {{"ComboBox31", longest}, {"ComboBox7", "否"}, {"ComboBox21", "否"}, {"ComboBox2", "增A2"}};
    for (const auto &c : combos) {
        SCOPED_TRACE(c.field);
        auto *w = e.findChild<QComboBox *>(c.field);
        ASSERT_NE(w, nullptr);
        EXPECT_GE(comboRoom(w), w->fontMetrics().horizontalAdvance(c.value));
    }
}

namespace {

// A picture with detail, so that every JPEG encoding of it differs.
QImage gradientPhoto()
{
    // 48 x 64 keeps the factors within a byte: 47 * 5 is 235 and 63 * 4 is 252. The product of x
    // and y would go beyond it, hence the remainder.
    QImage img(48, 64, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 5, y * 4, (x * y) % 256));
    return img;
}

// Returns the bytes as stored, not a decoded picture, so that a new encoding of the same photo is
// noticed; a student without a photo row gives an empty array.
QByteArray photoBytesOf(TempProgram &p, const QString &sfzh)
{
    db::Query q(&p.conn());
    q.setSql("select xp from x_xpb where sfzh= :sfzh");
    q.setParam("sfzh", sfzh);
    q.open();
    return q.isEmpty() ? QByteArray() : q.blob("xp");
}

// Opens the editor on the only registered student, runs edit in it and saves.
void modifyOnlyStudent(TempProgram &p, const std::function<void(TFormxzxyqk *)> &edit)
{
    db::Query &list = p.dbh().qcxxyx;
    RegisterQuery::run(list, RegisterQuery::allStudents());
    list.setRecNo(0);
    // The ID is taken from the list's current row, so list and selection agree as they do when the
    // operator picks a row.
    SelectedStudentId = list.text("sfzh");
    // Capturing by reference is fine because the opener below returns only after the editor has
    // closed, and the timer fires before that.
    QTimer::singleShot(0, [&] {
        auto *e = qobject_cast<TFormxzxyqk *>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        edit(e);
        e->findChild<QPushButton *>("BitBtn16")->click();
        // A refused save leaves the editor open; it is closed here so that the opener returns and
        // the test can go on to its checks.
        if (e->isVisible())
            e->reject();
    });
    OpenStudentEditorOnCurrent(nullptr);
}

} // namespace

TEST_F(EditorTest, NameAndIdTrimmedThenChecked)
{
    // The fourth and fifth IDs have 17 characters and a space, 18 before trimming, so checking the
    // length too early would accept them. U+3000 is the full-width space, which must be trimmed
    // like the ordinary one.
    struct Case {
        QString name, id;
        QString message; // empty: saved trimmed
    } cases[] = {
        {" 张三 ", "110101199001011234", ""},
        {"张三", "110101199001011234 ", ""},
        {QStringLiteral("\u3000张三"), " 110101199001011234\t", ""},
        {"张三", "11010119900101123 ", "身份证号长度应为15位或18位！"},
        {"张三", " 11010119900101123", "身份证号长度应为15位或18位！"},
        {"张三", " 12345678901234  ", "身份证号长度应为15位或18位！"},
        {"   ", "110101199001011234", "姓名不能为空！"},
        {"张三", "    ", "身份证号不能为空！"},
    };
    StudentEditMode = false;
    for (const Case &c : cases) {
        // The register is emptied so that each case is a new entry; otherwise the registered ID
        // would raise the question about replacing.
        p.exec("delete from xjx_xyb");
        TFormxzxyqk e;
        e.bitiniClick();
        fill(e, c.id, c.name);
        Msg::log().clear();
        click(&e, "BitBtn16");
        const std::string what = (c.name + "/" + c.id).toStdString();
        if (c.message.isEmpty()) {
            EXPECT_EQ(texts().last(), "新增成功！") << what;
            EXPECT_EQ(p.scalar("select xyxm||'|'||sfzh||'|'||pyzjh from xjx_xyb"), "张三|110101199001011234|zs") << what;
            // The photo is filed under the trimmed ID too. Photo rows are not deleted between the
            // cases, so the count of 1 also shows that a later save replaces the photo.
            EXPECT_EQ(p.scalar("select count(*) from x_xpb where sfzh='110101199001011234'"), "1") << what;
        } else {
            EXPECT_EQ(texts(), QStringList{c.message}) << what;
            EXPECT_EQ(p.count("xjx_xyb"), 0) << what;
        }
    }
    // a modify finds the trimmed student and replaces him, not a second one
    Values v = fixture::student("110101199001011234");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    modifyOnlyStudent(p, [](TFormxzxyqk *e) { edit(e, "Edit1")->setText(QStringLiteral(" 张三丰 ")); });
    // Name and count in one text: a second row would show up as 2.
    EXPECT_EQ(p.scalar("select xyxm||'|'||count(*) from xjx_xyb"), "张三丰|1");
}

TEST_F(EditorTest, PhotoStoredAsPickedAndAnUnchangedPhotoNeverReencoded)
{
    const QString id = QStringLiteral("110101199001011234");
    QDir dir(p.dir());
    // Two qualities of one picture give different bytes with equal dimensions, so a mix-up of the
    // files or a new encoding cannot go unnoticed.
    const QByteArray jpeg40 = Jpeg::encode(gradientPhoto(), 40);
    const QByteArray jpeg60 = Jpeg::encode(gradientPhoto(), 60);
    for (const auto &[name, bytes] : {std::pair{"low.jpg", jpeg40}, std::pair{"mid.jpeg", jpeg60}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(gradientPhoto().save(dir.filePath("shot.png")));

    // new students: a JPEG is stored as picked, a PNG becomes a JPEG once
    struct Picked {
        const char *file;
        QByteArray expected; // empty: any JPEG of the picture's size
    } picked[] = {{"low.jpg", jpeg40}, {"shot.png", {}}};
    StudentEditMode = false;
    for (const Picked &c : picked) {
        p.exec("delete from xjx_xyb");
        p.exec("delete from x_xpb");
        TFormxzxyqk e;
        e.bitiniClick();
        fill(e, id, QStringLiteral("张三"));
        // Takes the place of the small photo that fill has just set.
        ASSERT_TRUE(e.loadPhotoFile(dir.filePath(c.file)));
        click(&e, "BitBtn16");
        const QByteArray stored = photoBytesOf(p, id);
        if (!c.expected.isEmpty())
            EXPECT_EQ(stored, c.expected) << c.file;
        EXPECT_EQ(Jpeg::pixelSize(stored), QSize(48, 64)) << c.file;
    }

    // modifies of the stored student
    p.exec("update x_xpb set xp=:xp", {{"xp", jpeg40}});
    // The steps build on each other: the third replaces the photo, and the fourth must keep that
    // new one while another field changes.
    struct Step {
        const char *what;
        std::function<void(TFormxzxyqk *)> edit;
        QByteArray expected;
    } steps[] = {
        {"address changed", [](TFormxzxyqk *e) { edit(e, "Edit2")->setText("长沙"); }, jpeg40},
        {"saved again unchanged", [](TFormxzxyqk *) {}, jpeg40},
        {"a new JPEG picked", [&](TFormxzxyqk *e) { e->loadPhotoFile(dir.filePath("mid.jpeg")); }, jpeg60},
        {"then the phone changed", [](TFormxzxyqk *e) { edit(e, "Edit5")->setText("139"); }, jpeg60},
    };
    for (const Step &s : steps) {
        modifyOnlyStudent(p, s.edit);
        EXPECT_EQ(photoBytesOf(p, id), s.expected) << s.what;
    }
    // Both field changes are there at the end, so the photo was not kept at the price of dropping
    // the edits.
    EXPECT_EQ(p.scalar("select jtaddr||lxdh from xjx_xyb"), "长沙139");
}

TEST_F(EditorTest, APhotoTooLargeIsRefusedAndADamagedOneKeptOnlyWhenTheOperatorSaysSo)
{
    const QString id = QStringLiteral("110101199001011234");
    const QByteArray good = Jpeg::encode(gradientPhoto(), 40);
    const QByteArray whole = photoJpeg({640, 480});
    const QByteArray cut = whole.left(whole.size() / 3);
    QDir dir(p.dir());
    for (const auto &[name, bytes] : {std::pair{"good.jpg", good}, std::pair{"cut.jpg", cut},
                                      std::pair{"huge.jpg", claimingSize(good, {60000, 60000})}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A photo that is too large is refused with a plain message, whatever the answer. A damaged
    // one raises a question, and the answer decides whether it or the earlier good photo is
    // stored.
    struct Case {
        const char *file;
        bool answer;       // to a question, when one is asked
        bool question;     // asked, or only told
        QByteArray stored; // what the save stores
    } cases[] = {
        {"huge.jpg", true, false, good},
        {"cut.jpg", false, true, good},
        {"cut.jpg", true, true, cut},
    };
    StudentEditMode = false;
    for (const Case &c : cases) {
        const std::string what = std::string(c.file) + (c.answer ? " yes" : " no");
        p.exec("delete from xjx_xyb");
        p.exec("delete from x_xpb");
        TFormxzxyqk e;
        e.bitiniClick();
        fill(e, id, QStringLiteral("张三"));
        // Gives the window a sound photo first, so that a refused one has something it must not
        // displace.
        ASSERT_TRUE(e.loadPhotoFile(dir.filePath("good.jpg")));
        answer = c.answer;
        Msg::log().clear();
        const qint64 peak = peakResidentBytes();
        // The result is true only when the file was taken over, that is, when there was a question
        // and it was answered with yes.
        EXPECT_EQ(e.loadPhotoFile(dir.filePath(c.file)), c.question && c.answer) << what;
        EXPECT_LT(peakResidentBytes() - peak, 40LL << 20) << what;
        ASSERT_EQ(Msg::log().size(), 1) << what;
        EXPECT_EQ(Msg::log()[0].yesNo, c.question) << what;
        EXPECT_TRUE(Msg::log()[0].text.contains(QLatin1String(c.file))) << what;
        EXPECT_FALSE(e.photo().isNull()) << what;
        // The save may ask questions of its own, so the answer from the case must not reach it.
        answer = true;
        click(&e, "BitBtn16");
        EXPECT_EQ(photoBytesOf(p, id), c.stored) << what;
    }
}

TEST_F(EditorTest, AStoredPhotoIsReadAtTheBoxSizeAndAnUnreadableOneIsNoError)
{
    // Provides the default picture, so that a save which needs it because the stored photo cannot
    // be read does not fail for want of the file.
    ASSERT_TRUE(QFile::copy(RepoFile("install-files/zhaop.bmp"), defaultPhotoPath()));
    const QString id = QStringLiteral("110101199001011234");
    for (const StoredPhoto &c : storedPhotos()) {
        p.exec("delete from xjx_xyb");
        p.exec("delete from x_xpb");
        Values v = fixture::student(id);
        v.photo = fixture::smallPhoto();
        ASSERT_TRUE(save(p, v).problem.ok());
        // Puts the bytes into the table directly; going through a save would check or encode them
        // first.
        p.exec("update x_xpb set xp=:xp", {{"xp", c.bytes}});
        Msg::log().clear();
        // Stays invalid when the editor shows no photo, which is the expected result for the
        // stored photos that cannot be shown.
        QSize shown;
        const qint64 peak = peakResidentBytes();
        modifyOnlyStudent(p, [&](TFormxzxyqk *e) { shown = e->photo().isNull() ? QSize() : e->photo().size(); });
        EXPECT_LT(peakResidentBytes() - peak, 40LL << 20) << c.what;
        // The success message is the only one: a photo that cannot be read must not bring up an
        // error while the student is opened or saved.
        EXPECT_EQ(texts(), QStringList{"修改成功！"}) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        if (c.shown.isValid())
            EXPECT_EQ(photoBytesOf(p, id), c.bytes) << c.what; // kept as stored
    }
}

TEST_F(EditorTest, BalancesExactToTheCent)
{
    Values v = fixture::student("110101199001011234");
    v.set("xfje", "2899.9");
    v.photo = fixture::smallPhoto();
    ASSERT_TRUE(save(p, v).problem.ok());
    // 1000.3 + 1000.3 + 899.3 is 2899.9, exactly the fee, but none of these amounts has an exact
    // binary form, so a plain sum of doubles can leave a tiny remainder.
    for (const char *amount : {"1000.3", "1000.3", "899.3"})
        p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values(:d,'110101199001011234','否',:z)",
               {{"d", QString("CW") + amount}, {"z", QString(amount).toDouble()}});
    // In doubles 0.1 + 0.2 gives 0.30000000000000004, which must come out as 0.3 in the window and
    // in the table.
    p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values('CW9','110101199001011234','是',0.1),"
           "('CW8','110101199001011234','是',0.2)");
    QStringList shown;
    modifyOnlyStudent(p, [&](TFormxzxyqk *e) {
        for (const char *f : {"Edit65", "Edit66", "Edit67", "Edit68"})
            shown << edit(e, f)->text();
    });
    // The debt has to read 0, without a trace of rounding or a minus sign.
    EXPECT_EQ(shown, (QStringList{"2899.9", "0", "0.3", "0"}));
    EXPECT_EQ(p.scalar("select yfkje||'|'||qkje||'|'||bkje from xjx_xyb"), "2899.9|0.0|0.3");
}
