// Statements of the vehicle register, inspection, insurance, repair and
// reminder windows against a real database.

#include "TestSupport.h"

#include "basedata/InspectionRecords.h"
#include "basedata/InsuranceRecords.h"
#include "basedata/RepairRecords.h"
#include "basedata/VehicleCodes.h"
#include "basedata/VehicleRegister.h"
#include "basedata/VehicleReminders.h"

#include <gtest/gtest.h>

// Exercises the vehicle-record functions through the named cursors of a temporary program's
// database, then checks the outcome by reading a cursor column back or by direct SQL. Tests built
// on the fixture get a fresh database each, so row counts and highest ids refer to rows that test
// created itself. Seed rows come from raw SQL or from the insert functions under test. The last
// test needs no database and checks how typed day counts become date limits. The two printers
// stand at global scope because googletest finds them by the argument's namespace, and they make
// failed comparisons of Qt strings and lists readable.
void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }
void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join('|').toStdString(); }

namespace {
// Read once at start-up, so seeded dates and the limits compared with them agree even if the run
// passes midnight.
const QDate Today = QDate::currentDate();

// Collects one field from each row in cursor order, so comparing the result with a list checks the
// sort order as well as the content. An empty result gives an empty list.
QStringList column(db::Query &q, const QString &field)
{
    QStringList out;
    // Record numbers start at 0, and the false return for a number past the last row ends the
    // loop.
    for (int r = 0; q.setRecNo(r); ++r)
        out << q.text(field);
    return out;
}

// googletest builds a new fixture object for each test, so each one starts with its own
// TempProgram.
class VehicleRecordsTest : public ::testing::Test {
protected:
    // The fixed cx value 'old' marks rows that a later update must leave alone.
    void addVehicle(const QString &plate, const QDate &djrq, const QString &syr = QString())
    {
        tp.exec(QStringLiteral("insert into jx_clb(cphm,Djrq,syr,cx) values(:p,:d,:s,'old')"),
                {{"p", plate}, {"d", djrq}, {"s", syr}});
    }
    // The highest iid is the row inserted last, so call this straight after the insert of
    // interest. The table name is joined into the text because SQL cannot bind an identifier.
    qint64 lastId(const QString &table) { return tp.scalar("select max(iid) from " + table).toLongLong(); }

    TempProgram tp;
};
} // namespace

TEST_F(VehicleRecordsTest, VehicleListFiltersByPlatePrefixAndRegistrationDates)
{
    addVehicle("粤A1", Today.addDays(-181));
    addVehicle("粤A2", Today.addDays(-180));
    addVehicle("粤B3", Today);
    addVehicle("粤A4", Today.addDays(1));
    // An invalid QDate leaves that side of the range open. Both bounds are inclusive: from -180 to
    // today keeps 粤A2 and 粤B3 but drops 粤A1 at -181 and 粤A4 at +1. The plate matches from its
    // first character, ignoring Latin case, so 粤a finds the 粤A plates while a bare A finds none.
    struct Case {
        QString plate;
        QDate from, to;
        QStringList plates;
    } cases[] = {
        {"", Today.addDays(-180), Today, {"粤A2", "粤B3"}},
        {"粤A", QDate(), QDate(), {"粤A1", "粤A2", "粤A4"}},
        {"粤a", Today.addDays(-180), QDate(), {"粤A2", "粤A4"}},
        {"", QDate(), Today.addDays(-181), {"粤A1"}},
        {"A", QDate(), QDate(), {}},
    };
    // The same cursor is reopened for each case, so openList has to replace the previous result
    // completely.
    for (const Case &c : cases) {
        VehicleRegister::openList(tp.dbh().qclcx, c.plate, c.from, c.to);
        EXPECT_EQ(column(tp.dbh().qclcx, "cphm"), c.plates) << c.plate.toStdString();
    }
}

TEST_F(VehicleRecordsTest, VehicleInsertStoresTodayAndNullPurchaseDate)
{
    VehicleRow v;
    v.cphm = " 粤C9 ";
    v.cx = "C1";
    v.syr = "张三";
    VehicleRegister::insert(tp.dbh().qins, v, Today);
    // The plate is stored exactly as given, with its surrounding spaces.
    EXPECT_EQ(tp.scalar("select cphm from jx_clb"), " 粤C9 ");
    EXPECT_EQ(tp.scalar("select Djrq from jx_clb"), Today.toString("yyyy-MM-dd"));
    // The date left unset becomes null, whereas the unset text in the next check becomes an empty
    // string.
    EXPECT_EQ(tp.scalar("select count(*) from jx_clb where Gmrq is null"), "1");
    EXPECT_EQ(tp.scalar("select count(*) from jx_clb where clmc = ''"), "1");
}

TEST_F(VehicleRecordsTest, VehicleUpdateRewritesOnlyTheEditedRowOfASharedPlate)
{
    addVehicle("粤D1", Today);
    addVehicle("粤D1", Today);
    // Both rows carry plate 粤D1, so the iid alone tells them apart.
    const qint64 second = lastId("jx_clb");
    VehicleRow v;
    v.cphm = "粤D1";
    v.cx = "B2";
    v.gmrq = QDate(2020, 5, 6);
    EXPECT_EQ(VehicleRegister::update(tp.dbh().qup, second, v), 1);
    EXPECT_EQ(tp.scalar("select count(*) from jx_clb where cx='B2'"), "1");
    EXPECT_EQ(tp.scalar("select Gmrq from jx_clb where iid=" + QString::number(second)), "2020-05-06");
    // The first row still has its seeded cx, which shows that update selects by iid and not by
    // plate.
    EXPECT_EQ(tp.scalar("select cx from jx_clb where iid<>" + QString::number(second)), "old");
    // no current row: nothing changes
    EXPECT_EQ(VehicleRegister::update(tp.dbh().qup, 0, v), 0);
    // The return value is the number of rows deleted; the other row with the same plate stays.
    EXPECT_EQ(VehicleRegister::remove(tp.dbh().qdel, second), 1);
    EXPECT_EQ(tp.count("jx_clb"), 1);
}

TEST_F(VehicleRecordsTest, CodeAndCoachLists)
{
    tp.exec("insert into jx_xtbmb(bmmc,bz) values('红','车辆颜色'),('C1','车型'),('白','车辆颜色')");
    tp.exec("insert into jx_jlb(jlxm,sfjl) values('甲','是'),('乙','否'),('丙','是')");
    // Codes are picked by their bz group, so C1 under 车型 is left out.
    EXPECT_EQ(VehicleCodes::codeNames(tp.dbh().qcx, "车辆颜色"), QStringList({"红", "白"}));
    EXPECT_EQ(VehicleCodes::coachNames(tp.dbh().qcx), QStringList({"甲", "丙"}));
    // The list helpers leave the shared cursor closed for its next user.
    EXPECT_FALSE(tp.dbh().qcx.isOpen());
}

TEST_F(VehicleRecordsTest, InspectionDefaultListIsTheKindOfTheLast360Days)
{
    auto add = [&](const QString &no, const QString &fs, const QDate &d) {
        tp.exec("insert into cl_yjjlb(Cphm,Njh,Njrq,fs) values('粤E1',:n,:d,:fs)", {{"n", no}, {"d", d}, {"fs", fs}});
    };
    // One day outside the window: 361 days back is dropped and 360 days back is kept.
    add("1", "年检", Today.addDays(-361));
    add("2", "年检", Today.addDays(-360));
    add("3", "年检", Today);
    add("4", "年审", Today);
    // The flag picks the kind: true lists 年检 rows, false lists 年审 rows.
    InspectionRecords::openDefault(tp.dbh().qnjcx, true, Today);
    EXPECT_EQ(column(tp.dbh().qnjcx, "Njh"), QStringList({"2", "3"}));
    InspectionRecords::openDefault(tp.dbh().qnjcx, false, Today);
    EXPECT_EQ(column(tp.dbh().qnjcx, "Njh"), QStringList({"4"}));
    // Without dates the query has no 360-day cutoff, so number 1 comes back.
    InspectionRecords::openQuery(tp.dbh().qnjcx, "粤E", true, QDate(), QDate());
    EXPECT_EQ(column(tp.dbh().qnjcx, "Njh"), QStringList({"1", "2", "3"}));
    // An empty plate matches every vehicle, leaving the start date to cut the list down to today's
    // row.
    InspectionRecords::openQuery(tp.dbh().qnjcx, "", true, Today.addDays(-1), QDate());
    EXPECT_EQ(column(tp.dbh().qnjcx, "Njh"), QStringList({"3"}));
}

TEST_F(VehicleRecordsTest, InspectionNumbersAreUniqueOverBothKindsAndUpdateKeepsKindAndFlag)
{
    InspectionRow r;
    r.cphm = "粤F1";
    r.njh = "N-1";
    r.njrq = Today;
    r.njfy = 120.5;
    r.dqrq = Today.addDays(-10); // a due date before the inspection is accepted
    r.jlxm = "甲";
    InspectionRecords::insert(tp.dbh().qins, r, false, "op1");
    EXPECT_TRUE(InspectionRecords::numberUsed(tp.dbh().qcx, "N-1"));
    // The number check ignores case, so n-1 counts as taken once N-1 is stored.
    EXPECT_TRUE(InspectionRecords::numberUsed(tp.dbh().qcx, "n-1"));
    EXPECT_FALSE(InspectionRecords::numberUsed(tp.dbh().qcx, "N-2"));
    // Joining with || gives null if any part is null, so this comparison also proves that sscd is
    // stored as an empty string.
    EXPECT_EQ(tp.scalar("select fs||'|'||sscd||'|'||sfcl||'|'||czy||'|'||Njfy from cl_yjjlb"), "年审||否|op1|120.5");

    // Sets values the insert did not write, so the next check can tell whether update preserves
    // them.
    tp.exec("update cl_yjjlb set sfcl='是', sscd='一队'");
    r.njh = "N-9";
    r.jlxm = "乙";
    EXPECT_EQ(InspectionRecords::update(tp.dbh().qins, lastId("cl_yjjlb"), r, "op2"), 1);
    // Kind, sscd and the processed flag survive, while the operator changes from op1 to op2.
    EXPECT_EQ(tp.scalar("select fs||'|'||sscd||'|'||sfcl||'|'||czy||'|'||Njh||'|'||jlxm from cl_yjjlb"),
              "年审|一队|是|op2|N-9|乙");
    InspectionRecords::remove(tp.dbh().qup, lastId("cl_yjjlb"));
    EXPECT_EQ(tp.count("cl_yjjlb"), 0);
}

TEST_F(VehicleRecordsTest, InsuranceRecordsInsertUpdateAndDeleteWithDetails)
{
    InsuranceRow r;
    r.cphm = "粤G1";
    r.bsdh = "D1";
    r.tbrq = Today.addDays(-380);
    r.bszl = "二级维护";
    r.tbje = 0;
    r.dqrq = Today;
    r.jlxm = "甲";
    InsuranceRecords::insert(tp.dbh().qins, r, "op1");
    InsuranceRecords::insert(tp.dbh().qins, r, "op1"); // the same voucher number twice
    EXPECT_EQ(tp.scalar("select count(*) from cl_bxjlb where Tbje=0 and sfcl='否' and sscd='' and czy='op1'"), "2");

    // The window runs on tbrq: 380 days ago lies outside 360 days but inside 390. The due date is
    // today and would pass both.
    InsuranceRecords::openDefault(tp.dbh().qbxcx, Today, 360);
    EXPECT_TRUE(tp.dbh().qbxcx.isEmpty());
    InsuranceRecords::openDefault(tp.dbh().qbxcx, Today, 390);
    EXPECT_EQ(tp.dbh().qbxcx.recordCount(), 2);

    const qint64 id = lastId("cl_bxjlb");
    tp.exec("update cl_bxjlb set sscd='一队', sfcl='是'");
    r.jlxm = "乙";
    r.tbje = 88;
    EXPECT_EQ(InsuranceRecords::update(tp.dbh().qins, id, r), 1);
    // Unlike the inspection update, this one empties sscd and keeps the inserting operator.
    EXPECT_EQ(tp.scalar("select jlxm||'|'||sscd||'|'||sfcl||'|'||czy||'|'||Tbje from cl_bxjlb where iid=" +
                        QString::number(id)),
              "乙||是|op1|88.0"); // the due date as stored: still processed

    // Details point to their record through riid. Two go to the record about to be deleted and one
    // to the id before it, so only c may remain.
    tp.exec("insert into cl_xhmxb(riid,xmmc) values(:r,'a'),(:r,'b'),(:o,'c')", {{"r", id}, {"o", id - 1}});
    InsuranceRecords::remove(tp.conn(), tp.dbh().qup, id);
    EXPECT_EQ(tp.count("cl_bxjlb"), 1);
    EXPECT_EQ(tp.scalar("select group_concat(xmmc) from cl_xhmxb"), "c");
}

TEST_F(VehicleRecordsTest, RepairRecordsListEveryRepairOldestFirstAndStoreNullPickup)
{
    RepairRow r;
    r.cphm = "粤H2";
    r.xlcmc = "一厂";
    // Old enough to fall outside a 360-day window, yet openAll must still list it.
    r.sxrq = Today.addDays(-1000);
    r.sfje = 12.5;
    r.jlxm = "甲";
    RepairRecords::insert(tp.dbh().qins, r);
    r.cphm = "粤H1";
    r.sxrq = Today;
    r.yjqcrq = Today.addDays(3);
    RepairRecords::insert(tp.dbh().qins, r);
    RepairRecords::openAll(tp.dbh().qwbcx);
    EXPECT_EQ(column(tp.dbh().qwbcx, "Cphm"), QStringList({"粤H2", "粤H1"}));
    // The first repair has no pickup date, and its null reads back as empty text.
    EXPECT_EQ(column(tp.dbh().qwbcx, "Yjqcrq"), QStringList({"", Today.addDays(3).toString("yyyy-MM-dd")}));
    EXPECT_EQ(column(tp.dbh().qwbcx, "Sflxby"), QStringList({"否", "否"}));

    const qint64 id = lastId("cl_wbjlb");
    r.sflxby = true;
    r.jlxm = "乙";
    // Clearing the date must write null over the stored one.
    r.yjqcrq = QDate();
    RepairRecords::update(tp.dbh().qins, id, r);
    // Without ifnull the null date would turn the whole joined text into null.
    EXPECT_EQ(tp.scalar("select Sflxby||'|'||jlxm||'|'||ifnull(Yjqcrq,'null') from cl_wbjlb where iid=" +
                        QString::number(id)),
              "是|乙|null");

    // Both plates match the prefix, but the range from yesterday to today drops the repair of 1000
    // days ago.
    RepairRecords::openQuery(tp.dbh().qwbcx, "粤H", Today.addDays(-1), Today);
    EXPECT_EQ(column(tp.dbh().qwbcx, "Cphm"), QStringList({"粤H1"}));
    RepairRecords::remove(tp.dbh().qup, id);
    EXPECT_EQ(tp.count("cl_wbjlb"), 1);
}

TEST_F(VehicleRecordsTest, RemindersListDueRecordsByLimitAndFlag)
{
    auto ins = [&](const QString &plate, int dueIn, const QString &sfcl) {
        tp.exec("insert into cl_bxjlb(Cphm,Dqrq,sfcl) values(:p,:d,:s)", {{"p", plate}, {"d", Today.addDays(dueIn)}, {"s", sfcl}});
    };
    ins("today", 0, "否");
    ins("overdue", -30, "否");
    ins("soon", 5, "否");
    ins("done", -1, "是");
    // The limit is today plus lead, inclusive, with no lower bound. A lead of 5 reaches the row
    // due in 5 days, while -1 moves the limit to yesterday and leaves just the one 30 days
    // overdue. Rows come in due-date order, and sfcl must match exactly.
    struct Case {
        int lead;
        QString sfcl;
        QStringList plates;
    } cases[] = {
        {0, "否", {"overdue", "today"}},
        {5, "否", {"overdue", "today", "soon"}},
        {-1, "否", {"overdue"}},
        {0, "是", {"done"}},
        {0, "其他", {}},
    };
    for (const Case &c : cases) {
        VehicleReminders::openInsuranceDue(tp.dbh().qbxdq, VehicleReminders::dueLimit(Today, c.lead), c.sfcl);
        EXPECT_EQ(column(tp.dbh().qbxdq, "Cphm"), c.plates) << c.lead;
    }
    const qint64 id = tp.scalar("select iid from cl_bxjlb where Cphm='today'").toLongLong();
    EXPECT_EQ(VehicleReminders::setInsuranceProcessed(tp.dbh().qup, id, true), 1);
    EXPECT_EQ(tp.scalar("select sfcl from cl_bxjlb where iid=" + QString::number(id)), "是");
    // Marking works both ways: false puts 否 back.
    VehicleReminders::setInsuranceProcessed(tp.dbh().qup, id, false);
    EXPECT_EQ(tp.scalar("select sfcl from cl_bxjlb where iid=" + QString::number(id)), "否");
}

TEST_F(VehicleRecordsTest, InspectionRemindersKeepTheKindsApart)
{
    auto ins = [&](const QString &plate, const QString &fs, const QString &sfcl) {
        tp.exec("insert into cl_yjjlb(Cphm,fs,Dqrq,sfcl) values(:p,:f,:d,:s)", {{"p", plate}, {"f", fs}, {"d", Today}, {"s", sfcl}});
    };
    ins("检", "年检", "否");
    ins("审", "年审", "否");
    ins("审2", "年审", "是");
    VehicleReminders::openInspectionDue(tp.dbh().qnjdq, Today, "否");
    EXPECT_EQ(column(tp.dbh().qnjdq, "Cphm"), QStringList({"检"}));
    // The review list takes no flag, so it shows the processed 审2 beside the open one.
    VehicleReminders::openReviewDue(tp.dbh().qnjdq, Today);
    EXPECT_EQ(column(tp.dbh().qnjdq, "Cphm"), QStringList({"审", "审2"}));
    const qint64 id = tp.scalar("select iid from cl_yjjlb where Cphm='检'").toLongLong();
    VehicleReminders::setInspectionProcessed(tp.dbh().qup, id, true);
    // Once marked, the row leaves the list of unprocessed inspections.
    VehicleReminders::openInspectionDue(tp.dbh().qnjdq, Today, "否");
    EXPECT_TRUE(tp.dbh().qnjdq.isEmpty());
}

TEST_F(VehicleRecordsTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    addVehicle("粤K1", Today);
    VehicleRow v;
    v.cphm = "粤K2";
    InsuranceRow ins;
    ins.cphm = "粤K1";
    ins.tbrq = Today;
    ins.dqrq = Today.addDays(30);
    InsuranceRecords::insert(tp.dbh().qins, ins, "op1");
    // Gives the delete trigger on cl_xhmxb a detail row to fire on.
    tp.exec("insert into cl_xhmxb(riid,xmmc) values(:r,'a')", {{"r", lastId("cl_bxjlb")}});
    InspectionRow insp;
    insp.cphm = "粤K1";
    insp.njh = "N1";
    insp.njrq = Today;
    insp.dqrq = Today.addDays(365);
    InspectionRecords::insert(tp.dbh().qins, insp, true, "op1");
    RepairRow rep;
    rep.cphm = "粤K1";
    rep.sxrq = Today;
    RepairRecords::insert(tp.dbh().qins, rep);
    Tdbhouse &d = tp.dbh();
    // Differs from the stored due dates of +30 and +365 days, so both updates carry a real change.
    const QDate moved = Today.addDays(60);
    // Each entry pairs a trigger event with the write it should stop, and the last lambda reads
    // the rows of the five tables involved. Ids are looked up inside the lambdas, when each write
    // runs.
    ExpectDroppedWritesSaveNothing(tp, {
        {"before insert on jx_clb", [&] { VehicleRegister::insert(d.qins, v, Today); }},
        {"before update on jx_clb", [&] { VehicleRegister::update(d.qup, lastId("jx_clb"), v); }},
        {"before delete on jx_clb", [&] { VehicleRegister::remove(d.qdel, lastId("jx_clb")); }},
        {"before insert on cl_bxjlb", [&] { InsuranceRecords::insert(d.qins, ins, "op1"); }},
        {"before update on cl_bxjlb", [&] {
             InsuranceRow r = ins;
             r.dqrq = moved;
             InsuranceRecords::update(d.qins, lastId("cl_bxjlb"), r);
         }},
        // the record and its details go together or not at all
        {"before delete on cl_bxjlb", [&] { InsuranceRecords::remove(tp.conn(), d.qup, lastId("cl_bxjlb")); }},
        {"before delete on cl_xhmxb", [&] { InsuranceRecords::remove(tp.conn(), d.qup, lastId("cl_bxjlb")); }},
        {"before insert on cl_yjjlb", [&] { InspectionRecords::insert(d.qins, insp, true, "op1"); }},
        {"before update on cl_yjjlb", [&] {
             InspectionRow r = insp;
             r.dqrq = moved;
             InspectionRecords::update(d.qins, lastId("cl_yjjlb"), r, "op2");
         }},
        {"before delete on cl_yjjlb", [&] { InspectionRecords::remove(d.qup, lastId("cl_yjjlb")); }},
        {"before insert on cl_wbjlb", [&] { RepairRecords::insert(d.qins, rep); }},
        {"before update on cl_wbjlb", [&] { RepairRecords::update(d.qins, lastId("cl_wbjlb"), rep); }},
        {"before delete on cl_wbjlb", [&] { RepairRecords::remove(d.qup, lastId("cl_wbjlb")); }},
        // the mark that a reminder was handled
        {"before update on cl_bxjlb", [&] { VehicleReminders::setInsuranceProcessed(d.qup, lastId("cl_bxjlb"), true); }},
        {"before update on cl_yjjlb", [&] { VehicleReminders::setInspectionProcessed(d.qup, lastId("cl_yjjlb"), true); }},
    }, [&] { return tp.rowsOf({"jx_clb", "cl_bxjlb", "cl_xhmxb", "cl_yjjlb", "cl_wbjlb"}); });
    // a record another program deleted meanwhile changes nothing, and is no failure
    const qint64 gone = lastId("cl_yjjlb");
    // The id was read beforehand, because the emptied table can no longer supply it.
    tp.exec("delete from cl_yjjlb");
    EXPECT_EQ(InspectionRecords::update(d.qins, gone, insp, "op2"), 0);
    EXPECT_EQ(VehicleReminders::setInspectionProcessed(d.qup, gone, true), 0);
    EXPECT_EQ(InspectionRecords::remove(d.qup, gone), 0);
}

// Uses a fixed date so the edges do not move with the calendar. Surrounding spaces are accepted,
// but fractions, exponents and words are refused. Counts whose result leaves the permitted years
// are refused too: 3000000 days passes year 9999 and -46000 days lands in 1898. 9999999999 also
// exceeds a 32-bit integer, which 999999999 does not.
TEST(ReminderLeadDays, WholeDaysWithinWhatADateHolds)
{
    const QDate today(2024, 3, 7);
    struct Case {
        const char *text;
        QDate limit; // invalid: refused
    } cases[] = {
        {"0", today},
        {" 30 ", today.addDays(30)},
        {"-3", today.addDays(-3)},
        {"2900000", today.addDays(2900000)}, // in 9963
        {"-45000", today.addDays(-45000)},   // in 1900
        {"3000000", {}},
        {"-46000", {}},
        {"999999999", {}},
        {"9999999999", {}},
        {"1.5", {}},
        {"-", {}},
        {"", {}},
        {"1e3", {}},
        {"inf", {}},
        {"abc", {}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.limit.isValid()) {
            EXPECT_EQ(VehicleReminders::dueLimit(today, text), c.limit) << c.text;
            continue;
        }
        // The exception is caught by hand because its message is checked too; returning normally
        // counts as a failure.
        try {
            VehicleReminders::dueLimit(today, text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ConversionError &e) {
            // The refusal quotes the text as typed, under the field name 提前天数.
            EXPECT_EQ(e.message(), TypedText::refusal("提前天数", text, "天数")) << c.text;
        }
    }
}
