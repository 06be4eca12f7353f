#include "StudentFixture.h"

#include "core/StudentNameOrder.h"
#include "students/RegisterQuery.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace RegisterQuery;

namespace {

class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override { fixture::createTables(p); }

    // Inserts a student; every column not given stays Null.
    void add(const QString &sfzh, const QVariantHash &cols)
    {
        QVariantHash all = cols;
        all.insert("sfzh", sfzh);
        StudentNameOrder::addKey(all);
        QStringList names, params;
        for (auto it = all.begin(); it != all.end(); ++it) {
            names << it.key();
            params << ":" + it.key();
        }
        p.exec(QStringLiteral("insert into xjx_xyb(%1) values(%2)").arg(names.join(','), params.join(',')), all);
    }

    // n students whose names and dates repeat and are sometimes Null.
    void addMany(int n, const QDate &today, const std::function<QString(int)> &id)
    {
        for (int i = 0; i < n; ++i) {
            QVariantHash cols;
            cols.insert("xyxm", i % 9 == 0 ? QVariant() : QVariant(QStringLiteral("学员%1").arg(i * 37 % 40)));
            cols.insert("bmrq", i % 13 == 0 ? QVariant() : QVariant(today.addDays(-(i * 17 % 30))));
            cols.insert("xb", i % 3 ? QStringLiteral("男") : QStringLiteral("女"));
            cols.insert("bkcx", i % 2 ? QStringLiteral("C1") : QStringLiteral("B2"));
            add(id(i), cols);
        }
    }

    // The default list, every student, and a criterion: each orders differently.
    static QList<Statement> listsToReopen(const QDate &today)
    {
        Statement male;
        QString error;
        criterionStatement(criterionIndex("男"), "C", &male, &error);
        return {defaultList(today), allStudents(), male};
    }

    // The ID numbers of the list's rows, in order.
    static QStringList read(db::Query &list)
    {
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.text("sfzh");
        return out;
    }

    // The ID numbers a statement lists, in order, and checks its count.
    QStringList ids(const Statement &s)
    {
        db::Query &list = p.dbh().qcxxyx;
        const int n = run(list, s);
        const QStringList out = read(list);
        EXPECT_EQ(n, out.size()) << s.sql().toStdString();
        return out;
    }

    // The engine's plan of a statement, its steps joined.
    QString planOf(const QString &sql, const QVariantHash &params)
    {
        db::Query plan(&p.conn());
        plan.setSql("explain query plan " + sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            plan.setParam(it.key(), it.value());
        plan.open();
        QString steps;
        for (plan.first(); !plan.eof(); plan.next())
            steps += plan.text("detail") + "; ";
        return steps;
    }

    QStringList byCriterion(const QString &text, const QString &v = QString())
    {
        Statement s;
        QString error;
        const int item = criterionIndex(text);
        EXPECT_GE(item, 0) << text.toStdString();
        EXPECT_TRUE(criterionStatement(item, v, &s, &error)) << error.toStdString();
        return ids(s);
    }

    TempProgram p;
};

} // namespace

TEST_F(RegisterTest, ThirtyNineCriteriaWithLabels)
{
    ASSERT_EQ(criterionCount(), 39);
    EXPECT_EQ(criterionIndex("姓名或拼音助记符"), 0);
    EXPECT_EQ(criterionIndex("学员退学"), 38);
    EXPECT_EQ(criterionIndex("科目二三考试时间"), 27);
    EXPECT_EQ(criterionIndex("随便打的"), -1);
    const QList<int> dates = {23, 24, 25, 26, 27, 28, 32, 33, 36, 37};
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(isDateCriterion(i), dates.contains(i)) << i;
    EXPECT_EQ(labelOnChoose(0), "包含");
    EXPECT_EQ(labelOnChoose(5), "包含");
    EXPECT_EQ(labelOnChoose(29), "包含");
    EXPECT_EQ(labelOnChoose(1), "车型");
    EXPECT_EQ(labelOnChoose(22), "车型");
    EXPECT_EQ(labelOnChoose(31), "车型");
    EXPECT_EQ(labelOnChoose(34), "");
    EXPECT_EQ(QString::fromUtf8(criterion(34).label), "车型");
    EXPECT_EQ(QString::fromUtf8(criterion(36).label), "包含");
}

TEST_F(RegisterTest, DefaultListAndAll)
{
    const QDate today(2024, 6, 1);
    add("A", {{"xyxm", "王五"}, {"bmrq", "2024-05-01"}});
    add("B", {{"xyxm", "李四"}, {"bmrq", "2020-01-01"}}); // more than 1600 days ago
    add("C", {{"xyxm", "李四"}, {"bmrq", "2023-01-01"}});
    add("D", {{"xyxm", "张三"}, {"bmrq", today.addDays(-1600)}});
    add("E", {{"xyxm", "赵六"}, {"bmrq", "2024-06-02"}}); // tomorrow
    add("F", {{"xyxm", "李四"}, {"bmrq", "2022-01-01"}});
    // by name in pinyin order (李 < 王 < 张), the same name by registration date; all by date
    EXPECT_EQ(ids(defaultList(today)), QStringList({"F", "C", "A", "D"}));
    EXPECT_EQ(ids(allStudents()), QStringList({"B", "D", "F", "C", "A", "E"}));
}

TEST_F(RegisterTest, TextCriteria)
{
    add("110101199001011234", {{"xyxm", "张三"}, {"pyzjh", "zs"}, {"bmrq", "2024-01-02"}, {"bkcx", "C1"}, {"xb", "男"},
                               {"lxdh", "138"}, {"jlxm", "刘教练"}, {"sfwd", "否"}});
    add("220101199001015678", {{"xyxm", "李张"}, {"pyzjh", "lz"}, {"bmrq", "2024-01-01"}, {"bkcx", "B2"}, {"xb", "女"},
                               {"jlxm3", "刘教练"}, {"sfwd", "是"}});
    add("330101199001019999", {{"bmrq", "2024-01-03"}, {"xb", "男"}}); // no name, no class
    EXPECT_EQ(byCriterion("姓名或拼音助记符", "张"), QStringList({"110101199001011234"}));
    EXPECT_EQ(byCriterion("姓名或拼音助记符", "l"), QStringList({"220101199001015678"}));
    EXPECT_EQ(byCriterion("姓名或拼音助记符", ""), QStringList({"220101199001015678", "110101199001011234"}));
    EXPECT_EQ(byCriterion("身份证号", "0101199001015"), QStringList({"220101199001015678"}));
    EXPECT_EQ(byCriterion("身份证号", "1234"), QStringList({"110101199001011234"}));
    EXPECT_EQ(byCriterion("联系电话", "13"), QStringList());
    EXPECT_EQ(byCriterion("联系电话", "138"), QStringList({"110101199001011234"}));
    EXPECT_EQ(byCriterion("教练姓名", "刘教练"), QStringList({"220101199001015678", "110101199001011234"}));
    EXPECT_EQ(byCriterion("男", "c"), QStringList({"110101199001011234"}));
    EXPECT_EQ(byCriterion("男", ""), QStringList({"110101199001011234", "330101199001019999"}));
    EXPECT_EQ(byCriterion("外地", ""), QStringList({"220101199001015678"}));
    EXPECT_EQ(byCriterion("本地", "B"), QStringList());
    // a value with like wildcards or quotes is only ever a bound value
    EXPECT_EQ(byCriterion("联系电话", "' or 1=1 --"), QStringList());
    // "_" and "%" typed are plain characters
    add("440101199001010000", {{"xyxm", "王_五"}, {"pyzjh", "w_w"}, {"bmrq", "2024-01-04"}});
    EXPECT_EQ(byCriterion("姓名或拼音助记符", "王_"), QStringList({"440101199001010000"}));
    EXPECT_EQ(byCriterion("姓名或拼音助记符", "w_"), QStringList({"440101199001010000"}));
    EXPECT_EQ(byCriterion("姓名或拼音助记符", "_"), QStringList());
    EXPECT_EQ(byCriterion("姓名或拼音助记符", "%"), QStringList());
    EXPECT_EQ(byCriterion("身份证号", "%"), QStringList());
    EXPECT_EQ(byCriterion("身份证号", "0_01"), QStringList());
    EXPECT_EQ(byCriterion("报考车型", "_1"), QStringList());
}

TEST_F(RegisterTest, ResultCriteriaWithEmptyAndNullResults)
{
    // P1: passed subject 1 in retake 2; subject 2 results empty texts
    add("P1", {{"bmrq", "2024-01-01"}, {"km1yyksjgf", "否"}, {"km1bkksjgf1", ""}, {"km1bkksjgf2", "是"},
               {"km2yyksjgf", ""}, {"km2bkksjgf1", ""}, {"km2bkksjgf2", ""}, {"km2bkksjgf3", ""}, {"km2bkksjgf4", ""}});
    // P2: subject 1 results empty texts (never passed)
    add("P2", {{"bmrq", "2024-01-02"}, {"km1yyksjgf", ""}, {"km1bkksjgf1", ""}, {"km1bkksjgf2", ""}});
    // P3: a registered student whose result columns were never written (Null)
    add("P3", {{"bmrq", "2024-01-03"}});
    // P4: passed 1, 2 and 3, subject 4 failed once and otherwise Null
    add("P4", {{"bmrq", "2024-01-04"}, {"km1yyksjgf", "是"}, {"km2bkksjgf4", "是"}, {"km3yyksjgf", "是"},
               {"km4yyksjgf", "否"}, {"km1pxcjf", "是"}, {"km2pxcjf", "否"}});

    EXPECT_EQ(byCriterion("科目1已通过"), QStringList({"P1", "P4"}));
    EXPECT_EQ(byCriterion("科目1未通过"), QStringList({"P2", "P3"}));
    // not passed 2 needs passed 1: P2 and P3 are not listed though their subject-2 results are empty
    EXPECT_EQ(byCriterion("科目2未通过"), QStringList({"P1"}));
    EXPECT_EQ(byCriterion("科目2已通过"), QStringList({"P4"}));
    EXPECT_EQ(byCriterion("科目3未通过"), QStringList());
    EXPECT_EQ(byCriterion("科目3已通过"), QStringList({"P4"}));
    EXPECT_EQ(byCriterion("科目4未通过"), QStringList({"P4"}));
    EXPECT_EQ(byCriterion("科目4已通过"), QStringList());
    EXPECT_EQ(byCriterion("科目1培训已参加"), QStringList({"P4"}));
    EXPECT_EQ(byCriterion("科目1培训未参加"), QStringList({"P1", "P2", "P3"}));
    EXPECT_EQ(byCriterion("科目2培训未参加"), QStringList({"P1", "P2", "P3", "P4"}));
    // the licence class test is part of every result criterion
    EXPECT_EQ(byCriterion("科目1未通过", "C"), QStringList());
}

// The count and the few-rows list find their students through indexes by
// other terms than the list's condition: the same students, in its order.
TEST_F(RegisterTest, IndexedFormsListWhatTheConditionLists)
{
    const QVariant results[] = {QStringLiteral("是"), QStringLiteral("否"), QString(""), QVariant()};
    const QVariant classes[] = {QStringLiteral("C1"), QStringLiteral("c2"), QStringLiteral("B2"), QStringLiteral("C%"),
                                QString(""), QVariant()};
    const char *const resultCols[] = {"km1yyksjgf", "km1bkksjgf1", "km1bkksjgf2", "km2yyksjgf", "km2bkksjgf1",
                                      "km2bkksjgf2", "km2bkksjgf3", "km2bkksjgf4", "km3yyksjgf", "km3bkksjgf1",
                                      "km3bkksjgf2", "km3bkksjgf3", "km3bkksjgf4", "km4yyksjgf", "km4bkksjgf1",
                                      "km4bkksjgf2"};
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int i = 0; i < 400; ++i) {
        QVariantHash cols;
        cols.insert("bmrq", QDate(2024, 1, 1).addDays(next(30)));
        cols.insert("bkcx", classes[next(6)]);
        for (const char *c : resultCols)
            // mostly empty, so that every subject's passed and not passed both occur
            cols.insert(c, next(3) ? results[1 + next(3)] : results[0]);
        for (const char *c : {"xb", "sfwd", "sflq", "km1pxcjf", "km2pxcjf", "km3pxcjf"})
            cols.insert(c, results[next(4)]);
        add(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), cols);
    }
    int total = 0;
    for (int item = 0; item < criterionCount(); ++item) {
        if (criterion(item).bind != Bind::Prefix)
            continue;
        for (const QString v : {"", "C", "c2", "C%", "B"}) {
            Statement s;
            QString error;
            ASSERT_TRUE(criterionStatement(item, v, &s, &error));
            db::Query plain(&p.conn());
            open(plain, s);
            const QStringList expected = read(plain);
            total += expected.size();
            EXPECT_EQ(ids(s), expected) << criterion(item).text << " " << v.toStdString();
            for (int n : {0, ScreenRows + 1, FewRows + 1}) {
                open(plain, listed(s, n));
                EXPECT_EQ(read(plain), expected) << criterion(item).text << " " << v.toStdString() << " as for " << n;
            }
        }
    }
    EXPECT_GT(total, 1000); // the fixture lists students under most criteria
}

// The result criteria count and find their students by seeking the index on
// the subjects' passed values, not by reading every student of the class.
TEST_F(RegisterTest, ResultCriteriaSeekThePassedIndex)
{
    for (const char *text : {"科目1未通过", "科目2未通过", "科目3未通过", "科目4未通过", "科目1已通过", "科目2已通过",
                             "科目3已通过", "科目4已通过"}) {
        for (const QString v : {"", "C"}) {
            Statement s;
            QString error;
            ASSERT_TRUE(criterionStatement(criterionIndex(text), v, &s, &error));
            const QString steps = planOf(s.countSql(), s.params);
            EXPECT_TRUE(steps.contains("SEARCH TABLE xjx_xyb USING INDEX ix_xjx_xyb_passed"))
                << text << " " << v.toStdString() << ": " << steps.toStdString();
            EXPECT_EQ(v.isEmpty(), !steps.contains("bkcx>?")) << text << ": " << steps.toStdString();
        }
    }
}

TEST_F(RegisterTest, FinishedDroppedOutAndLicence)
{
    add("F1", {{"bmrq", "2024-01-01"}, {"jszcbrq", "2024-05-05"}, {"sflq", "是"}, {"bkcx", "C1"}});
    add("F2", {{"bmrq", "2024-01-02"}, {"jszcbrq", ""}, {"sflq", "否"}, {"bkcx", "C2"}, {"sftx", "是"}});
    add("F3", {{"bmrq", "2024-01-03"}}); // jszcbrq Null: not finished either
    EXPECT_EQ(byCriterion("学员已学完"), QStringList({"F1"}));
    EXPECT_EQ(byCriterion("学员未学完"), QStringList({"F2", "F3"}));
    EXPECT_EQ(byCriterion("学员未学完", "C2"), QStringList({"F2"}));
    EXPECT_EQ(byCriterion("未领取驾驶证"), QStringList({"F2"}));
    EXPECT_EQ(byCriterion("学员退学", "ignored"), QStringList({"F2"}));
}

TEST_F(RegisterTest, DateCriteria)
{
    add("D1", {{"bmrq", "2024-01-01"}, {"km2bkksrq3", "2024-03-07"}, {"km1pbrq", "2024-02-02"}});
    add("D2", {{"bmrq", "2024-01-02"}, {"km3yyksrq", "2024-03-07"}, {"km1bkksrq2", "2024-03-07"}});
    add("D3", {{"bmrq", "2024-03-07"}, {"km4bkksrq2", "2024-03-07"}});
    EXPECT_EQ(byCriterion("科目二三考试时间", "2024-03-07"), QStringList({"D1", "D2"}));
    EXPECT_EQ(byCriterion("科目二三考试时间", "2024-3-7"), QStringList({"D1", "D2"}));
    EXPECT_EQ(byCriterion("科目一考试时间", "2024-03-07"), QStringList({"D2"}));
    EXPECT_EQ(byCriterion("科目4考试时间", "2024-03-07"), QStringList({"D3"}));
    EXPECT_EQ(byCriterion("科目二考试时间", "2024-03-07"), QStringList({"D1"}));
    EXPECT_EQ(byCriterion("科目三考试时间", "2024-03-07"), QStringList({"D2"}));
    EXPECT_EQ(byCriterion("报名时间", "2024-03-07"), QStringList({"D3"}));
    EXPECT_EQ(byCriterion("批班时间", "2024-02-02"), QStringList({"D1"}));

    Statement s;
    QString error;
    EXPECT_FALSE(criterionStatement(criterionIndex("报名时间"), "", &s, &error));
    EXPECT_EQ(error, "日期不能为空！");
    EXPECT_FALSE(criterionStatement(criterionIndex("报名时间"), "2024-02-30", &s, &error));
    EXPECT_TRUE(error.contains("2024-02-30"));
    EXPECT_FALSE(criterionStatement(-1, "x", &s, &error));
}

// Another program stored dates with a time of day: they lie on their date,
// for the criteria, the date range and the default list alike, and the count
// still finds them through the date's index.
TEST_F(RegisterTest, DatesStoredWithATimeOfDayLieOnTheirDate)
{
    add("T1", {{"bmrq", "2024-03-06 23:59:59"}});
    add("T2", {{"bmrq", "2024-03-07 00:00:00"}, {"km1slrq", "2024-03-07 00:00:00"}});
    add("T3", {{"bmrq", "2024-03-07 18:30:00"}, {"km2bkksrq3", "2024-03-07 09:00:00"}, {"km4yyksrq", "2024-03-07T00:00:00"}});
    add("T4", {{"bmrq", "2024-03-08 00:00:00"}, {"km3pxrq", "2024-03-08"}});
    const struct {
        const char *criterion, *day;
        QStringList listed;
    } cases[] = {
        {"报名时间", "2024-03-07", {"T2", "T3"}},
        {"报名时间", "2024-03-08", {"T4"}},
        {"科目1受理时间", "2024-03-07", {"T2"}},
        {"科目二三考试时间", "2024-03-07", {"T3"}},
        {"科目4考试时间", "2024-3-7", {"T3"}},
        {"科目3培训时间", "2024-03-08", {"T4"}},
        {"批班时间", "2024-03-07", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(byCriterion(QString::fromUtf8(c.criterion), QString::fromLatin1(c.day)), c.listed)
            << c.criterion << " " << c.day;
    EXPECT_EQ(ids(dateRange(QDate(2024, 3, 7), QDate(2024, 3, 7), "", "所有")), QStringList({"T2", "T3"}));
    EXPECT_EQ(ids(dateRange(QDate(2024, 3, 1), QDate(2024, 3, 7), "", "所有")), QStringList({"T1", "T2", "T3"}));
    EXPECT_EQ(ids(defaultList(QDate(2024, 3, 7))), QStringList({"T1", "T2", "T3"}));

    Statement s;
    QString error;
    ASSERT_TRUE(criterionStatement(criterionIndex("报名时间"), "2024-03-07", &s, &error));
    const QString steps = planOf(s.countSql(), s.params);
    EXPECT_TRUE(steps.contains("INDEX ix_xjx_xyb_bmrq")) << steps.toStdString();
}

TEST_F(RegisterTest, DateRange)
{
    add("R1", {{"bmrq", "2024-01-01"}, {"bkcx", "C1"}, {"dabh", "001"}});
    add("R2", {{"bmrq", "2024-01-15"}, {"bkcx", "B2"}, {"dabh", "002"}});
    add("R3", {{"bmrq", "2024-02-01"}, {"bkcx", "C1"}});
    EXPECT_EQ(ids(dateRange(QDate(2024, 1, 1), QDate(2024, 1, 31), "", "所有")), QStringList({"R1", "R2"}));
    EXPECT_EQ(ids(dateRange(QDate(2024, 1, 1), QDate(2024, 2, 1), "", "C1")), QStringList({"R1", "R3"}));
    EXPECT_EQ(ids(dateRange(QDate(2024, 1, 1), QDate(2024, 2, 1), "002", "所有")), QStringList({"R2"}));
    EXPECT_EQ(ids(dateRange(QDate(2024, 1, 1), QDate(2024, 2, 1), "", "")), QStringList());
}

TEST_F(RegisterTest, PrintBufferNumbersRowsAndPicksTheExamDate)
{
    add("B1", {{"bmrq", "2024-01-01"}, {"xyxm", "甲"}, {"km2yyksrq", "2024-03-01"}, {"km2bkksrq3", "2024-03-07"},
               {"km1slrq", "2024-01-05"}});
    add("B2", {{"bmrq", "2024-01-02"}, {"xyxm", "乙"}, {"km3bkksrq1", "2024-03-07"}, {"km1yyksrq", "2024-03-07"}});
    add("B3", {{"bmrq", "2024-01-03"}, {"xyxm", "丙"}});
    db::Query &list = p.dbh().qcxxyx;
    auto printed = [&](int item, const QString &v) {
        run(list, allStudents());
        int rows = 0;
        QString error;
        EXPECT_TRUE(fillPrintBuffer(p.conn(), list, item, v, &rows, &error)) << error.toStdString();
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(list.recNo(), 0);
        return p.scalar("select group_concat(xh || ':' || xyxm || ':' || km3yyksrq, '|') from "
                        "(select * from xjx_dyb order by xh)");
    };
    EXPECT_EQ(printed(27, "2024-03-07"), "1:甲:2024-03-07|2:乙:2024-03-07|3:丙:");
    EXPECT_EQ(printed(32, "2024-03-07"), "1:甲:|2:乙:2024-03-07|3:丙:");
    EXPECT_EQ(printed(0, ""), "1:甲:2024-03-01|2:乙:|3:丙:");
    EXPECT_EQ(p.scalar("select km1slrq || '/' || coalesce(km1pbrq,'null') from xjx_dyb where xh=1"), "2024-01-05/");

    // a print whose exam date is no date refuses before emptying the buffer
    run(list, allStudents());
    int rows = 0;
    QString error;
    EXPECT_FALSE(fillPrintBuffer(p.conn(), list, 27, "07.03.2024", &rows, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(p.count("xjx_dyb"), 3);
}

// ------------------------------------------------------------ the list window

#include "ModalHelper.h"
#include "core/Msg.h"
#include "core/DbGrid.h"
#include "core/helpers/GridExport.h"
#include "core/report/ReportEngine.h"
#include "students/StudentEditorState.h"
#include "students/TFormxyzlx.h"
#include "core/helpers/Jpeg.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class ListWindowTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        const QDate today = QDate::currentDate();
        add("110101199001011111", {{"xyxm", "甲"}, {"bmrq", today.addDays(-10)}, {"km2yyksrq", "2024-03-01"},
                                   {"sfwd", "否"}});
        add("110101199001012222", {{"xyxm", "乙"}, {"bmrq", today.addDays(-5)}, {"bkcx", "C1"}});
        add("110101199001013333", {{"xyxm", "丙"}, {"bmrq", today.addDays(-2000)}});
        p.exec("insert into x_xpb(sfzh,xp) values('110101199001012222', :xp)",
               {{"xp", Jpeg::encode(fixture::smallPhoto(Qt::green))}});
    }
    void TearDown() override { Msg::setAnswerer(nullptr); }
    template <class T>
    T *child(QWidget *w, const char *name) { return w->findChild<T *>(name); }
};
} // namespace

TEST_F(ListWindowTest, OpensOnRecentStudentsAndQueries)
{
    auto *w = new TFormxyzlx;
    w->show();
    EXPECT_EQ(w->shownCount(), 2);
    EXPECT_EQ(w->grid()->model()->rowCount(), 2);
    EXPECT_EQ(w->grid()->model()->headerData(0, Qt::Horizontal).toString(), "序号");
    EXPECT_TRUE(w->grid()->isColumnHidden(17)); // 外地否
    // an 18-digit ID shows whole in its column
    ASSERT_EQ(w->grid()->model()->headerData(5, Qt::Horizontal).toString(), "身份证号");
    EXPECT_GE(w->grid()->columnWidth(5), w->grid()->fontMetrics().horizontalAdvance("11010119900307451X") + 6);

    auto *combo = child<QComboBox>(w, "ComboBox1");
    auto *value = child<QLineEdit>(w, "Edit1");
    auto *brq = child<QPushButton>(w, "brq");
    value->setText("x");
    combo->setCurrentIndex(23);
    EXPECT_TRUE(brq->isVisibleTo(w));
    EXPECT_EQ(value->text(), "");
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), "包含");
    child<QPushButton>(w, "spSkinButton1")->click();
    EXPECT_EQ(Msg::log().last().text, "日期不能为空！");
    EXPECT_EQ(w->shownCount(), 2);
    combo->setCurrentIndex(1);
    EXPECT_FALSE(brq->isVisibleTo(w));
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), "车型");

    combo->setEditText("");
    child<QPushButton>(w, "spSkinButton1")->click();
    EXPECT_EQ(w->shownCount(), 3); // no criterion: every student

    combo->setEditText("不是条件");
    value->setText("C");
    child<QPushButton>(w, "spSkinButton1")->click();
    EXPECT_EQ(w->shownCount(), 3);
    EXPECT_EQ(w->grid()->model()->rowCount(), 3);

    combo->setCurrentIndex(5); // 报考车型
    value->setText("C");
    child<QPushButton>(w, "spSkinButton1")->click();
    EXPECT_EQ(w->shownCount(), 1);

    // Enter in 包含 runs the query as 查询 does, and so it does in the criterion
    child<QPushButton>(w, "spSkinButton10")->click();
    ASSERT_EQ(w->shownCount(), 2);
    value->setFocus();
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(w->shownCount(), 1);
    combo->setCurrentIndex(4); // 身份证号
    value->setText("3333");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(w->shownCount(), 1);
    EXPECT_EQ(p.dbh().qcxxyx.text("xyxm"), "丙");

    child<QPushButton>(w, "spSkinButton10")->click(); // 全部: the opening list again
    EXPECT_EQ(w->shownCount(), 2);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxyzlx, nullptr);
    EXPECT_FALSE(p.dbh().qcxxyx.isOpen());
}

// Tab and Shift+Tab go round the register from control to control: the
// scroll area that holds the query bar is no stop, and Shift+Tab from the
// criteria lands on the list, where the arrows move the row.
TEST_F(ListWindowTest, TabGoesFromControlToControl)
{
    auto *w = new TFormxyzlx;
    ASSERT_TRUE(showActive(w));
    auto *combo = child<QComboBox>(w, "ComboBox1");
    for (const bool back : {false, true}) {
        combo->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops;
        for (int i = 0; i < 50; ++i) {
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == combo || stops.contains(now))
                break;
            stops << now;
        }
        ASSERT_FALSE(stops.isEmpty());
        for (QWidget *stop : stops)
            EXPECT_TRUE(TakesInput(stop)) << (back ? "Shift+Tab" : "Tab") << " stops on a "
                                          << stop->metaObject()->className();
        for (const char *name : {"Edit1", "spSkinButton1", "spSkinButton3", "spSkinButton2"})
            EXPECT_TRUE(stops.contains(w->findChild<QWidget *>(name))) << name;
        EXPECT_TRUE(stops.contains(w->grid()));
    }
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->grid());
    w->grid()->setCurrentRow(0);
    QTest::keyClick(w->grid(), Qt::Key_Down);
    EXPECT_EQ(w->grid()->currentRow(), 1);
    w->close();
}

TEST_F(ListWindowTest, PhotoFollowsTheCurrentRowAndExportSkipsRowNumbers)
{
    auto *w = new TFormxyzlx;
    ASSERT_TRUE(showActive(w));
    DbGrid *g = w->grid();
    auto *photo = child<QLabel>(w, "Image1");
    // 甲 without a photo first, then 乙 with one: by keyboard alone
    ASSERT_EQ(p.dbh().qcxxyx.text("sfzh"), "110101199001011111");
    EXPECT_EQ(SelectedStudentId, "110101199001011111");
    EXPECT_TRUE(photo->pixmap().isNull());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(SelectedStudentId, "110101199001012222");
    EXPECT_FALSE(photo->pixmap().isNull());
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(SelectedStudentId, "110101199001011111");
    EXPECT_TRUE(photo->pixmap().isNull()); // no photo row: an empty box, not the last one shown
    // a click does the same
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 2)).center());
    EXPECT_FALSE(photo->pixmap().isNull());
    // a list that shows nobody shows no photo
    child<QComboBox>(w, "ComboBox1")->setCurrentIndex(4);
    child<QLineEdit>(w, "Edit1")->setText("999999");
    child<QPushButton>(w, "spSkinButton1")->click();
    ASSERT_EQ(w->shownCount(), 0);
    EXPECT_TRUE(photo->pixmap().isNull());
    child<QPushButton>(w, "spSkinButton10")->click();

    const QVector<ExportColumn> cols = XlsExportColumns(g, true);
    ASSERT_FALSE(cols.isEmpty());
    EXPECT_EQ(cols.first().title, "档案编号");
    delete w;
}

TEST_F(ListWindowTest, EveryRowChangeReadsThePhotoAtTheBoxSizeOnly)
{
    // 甲 with a crafted header, 乙 with a phone photo
    p.exec("insert into x_xpb(sfzh,xp) values('110101199001011111', :xp)",
           {{"xp", claimingSize(photoJpeg({64, 48}), {60000, 60000})}});
    p.exec("update x_xpb set xp=:xp where sfzh='110101199001012222'", {{"xp", photoJpeg({4000, 3000}, JpegKind::Grey)}});
    auto *w = new TFormxyzlx;
    ASSERT_TRUE(showActive(w));
    DbGrid *g = w->grid();
    auto *photo = child<QLabel>(w, "Image1");
    g->setFocus();
    Msg::log().clear();
    const qint64 peak = peakResidentBytes();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(g, Qt::Key_Down);
        ASSERT_EQ(SelectedStudentId, "110101199001012222");
        // 1/8 of the photo already fills the 120 x 160 box
        EXPECT_EQ(photo->pixmap().size(), QSize(500, 375));
        QTest::keyClick(g, Qt::Key_Up);
        ASSERT_EQ(SelectedStudentId, "110101199001011111");
        EXPECT_TRUE(photo->pixmap().isNull()); // unreadable: an empty box
    }
    EXPECT_LT(peakResidentBytes() - peak, 40LL << 20);
    EXPECT_TRUE(Msg::log().isEmpty()); // a photo that cannot be read is no error
    delete w;
}

TEST_F(ListWindowTest, RegisterPrintTitledWithTheSchool)
{
    GlobalSettings->str_jxmc = "红星驾校";
    QDir().mkpath(p.file("report"));
    ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../report/xydjb.rmf")),
                            report::templatePath("xydjb")));
    auto *w = new TFormxyzlx;
    w->show();
    QString error;
    ASSERT_TRUE(w->preparePrint(&error)) << error.toStdString();
    EXPECT_EQ(p.scalar("select group_concat(xh, ',') from xjx_dyb"), "1,2");

    report::ReportEngine e;
    ASSERT_TRUE(e.loadTemplate(report::templatePath("xydjb"))) << e.errorText().toStdString();
    e.setResolver(report::dbhouseResolver());
    ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
    EXPECT_TRUE(e.prepared().landscape);
    ASSERT_EQ(e.prepared().pages.size(), 1);
    QStringList texts;
    for (const auto &o : e.prepared().pages[0].items)
        texts << o.text;
    EXPECT_TRUE(texts.contains("红星驾校驾驶员申请登记表"));
    EXPECT_TRUE(texts.contains("110101199001011111"));
    EXPECT_TRUE(texts.contains("2024-03-01"));
    const QString pdf = p.file("xydjb.pdf");
    EXPECT_TRUE(e.exportPdf(pdf)) << e.errorText().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    delete w;
}

// A save re-opens the list on the saved student at his place in the list's
// order, reading only the rows from there, and the list still reads whole and
// in order around him. Names and dates repeat and some are Null.
TEST_F(RegisterTest, ReopenOnAStudentFindsHisPlaceWithoutReadingTheRowsAhead)
{
    const QDate today(2025, 6, 1);
    addMany(700, today, [](int i) { return QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')); });
    db::Query &list = p.dbh().qcxxyx;
    for (const Statement &s : listsToReopen(today)) {
        const QStringList plain = ids(s);
        ASSERT_GT(plain.size(), 200) << s.sql().toStdString();
        // first, last, middle, Null name, Null date, and one the statement does not list (S0000 is 女, no date)
        for (const QString &id : {plain.first(), plain.last(), plain.at(plain.size() / 2), QStringLiteral("S0009"),
                                  QStringLiteral("S0013"), QStringLiteral("S0000")}) {
            run(list, s);
            reopenOn(list, id);
            const int expected = plain.contains(id) ? plain.indexOf(id) : plain.size() - 1;
            EXPECT_EQ(list.recNo(), expected) << id.toStdString() << " in " << s.sql().toStdString();
            EXPECT_EQ(list.text("sfzh"), plain.at(expected));
            EXPECT_LE(list.heldCount(), 65);
            QStringList before;
            for (int r = expected - 1; r >= 0 && r >= expected - 300; --r)
                before.prepend(db::Query::displayText(list.valueAt(r, list.fieldIndex("sfzh"))));
            EXPECT_EQ(before, plain.mid(qMax(0, expected - 300), before.size()));
            QStringList whole;
            for (list.first(); !list.eof(); list.next())
                whole << list.text("sfzh");
            EXPECT_EQ(whole, plain);
        }
    }
}

// A list of a few students is opened by their ids; read again or re-opened
// after a write, it lists who the criterion finds then.
TEST_F(RegisterTest, AFewListedStudentsAreFoundAgainAfterAWrite)
{
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("M%1").arg(i), {{"bmrq", QDate(2024, 1, 1 + 2 * i)}, {"xb", "男"}, {"bkcx", "C1"}});
    add("F0", {{"bmrq", "2024-01-02"}, {"xb", "女"}, {"bkcx", "C1"}});
    Statement male;
    QString error;
    ASSERT_TRUE(criterionStatement(criterionIndex("男"), "C", &male, &error));
    db::Query &list = p.dbh().qcxxyx;
    ASSERT_EQ(run(list, male), 5);
    EXPECT_TRUE(list.sql().contains("iid in (")) << list.sql().toStdString();
    list.first();
    list.next(); // on M1
    add("M9", {{"bmrq", "2024-01-04"}, {"xb", "男"}, {"bkcx", "C2"}});
    p.exec("update xjx_xyb set xb = '女' where sfzh = 'M3'");
    ASSERT_TRUE(reread(list, 256));
    EXPECT_EQ(list.text("sfzh"), "M1");
    EXPECT_EQ(read(list), QStringList({"M0", "M1", "M9", "M2", "M4"}));
    EXPECT_EQ(count(p.conn(), male), 5);

    p.exec("update xjx_xyb set xb = '男' where sfzh = 'F0'");
    reopenOn(list, "F0");
    EXPECT_EQ(list.text("sfzh"), "F0");
    EXPECT_EQ(read(list), QStringList({"M0", "F0", "M1", "M9", "M2", "M4"}));

    add("M10", {{"bmrq", "2023-12-31"}, {"xb", "男"}, {"bkcx", "C1"}});
    ASSERT_TRUE(reopenOnIdPrefix(list, "m1"));
    EXPECT_EQ(list.text("sfzh"), "M10");
    EXPECT_EQ(list.recNo(), 0);
}

// The default list walks the name index in pinyin order and stops after its
// first screen instead of sorting the whole register first.
TEST_F(RegisterTest, DefaultListWalksTheNameIndexWithoutSorting)
{
    const Statement s = defaultList(QDate(2025, 6, 1));
    const QString steps = planOf(s.sql(), s.params);
    EXPECT_TRUE(steps.contains("ix_xjx_xyb_pypx_bmrq")) << steps.toStdString();
    EXPECT_FALSE(steps.contains("TEMP B-TREE")) << steps.toStdString();
}

// After a modify the list comes back to the first row, in the list's order,
// whose ID begins with the remembered one (case-insensitive), or to its first
// row; found by its place, not by reading the rows ahead.
TEST_F(RegisterTest, ReopenOnAnIdPrefixFindsTheFirstMatchingRowByItsPlace)
{
    const QDate today(2025, 6, 1);
    addMany(400, today, [](int i) { return QStringLiteral("%1%2X").arg(i % 3 ? "S" : "T").arg(i, 4, 10, QLatin1Char('0')); });
    add(QStringLiteral("S0_01"), {{"xyxm", QStringLiteral("学员3")}, {"bmrq", today}, {"xb", QStringLiteral("男")}});
    db::Query &list = p.dbh().qcxxyx;
    for (const Statement &s : listsToReopen(today)) {
        const QStringList plain = ids(s);
        ASSERT_GT(plain.size(), 100) << s.sql().toStdString();
        // whole IDs, a lower-case ID, prefixes of many, a literal "_", no match, nothing
        for (const QString &prefix : {plain.at(plain.size() / 2), plain.last(), plain.at(7).toLower(), QStringLiteral("s02"),
                                      QStringLiteral("T03"), QStringLiteral("S0_"), QStringLiteral("Z9"), QString()}) {
            run(list, s);
            list.last(); // the list was read whole before the editor opened
            ASSERT_TRUE(reopenOnIdPrefix(list, prefix));
            int expected = 0;
            while (expected < plain.size() && !prefix.isEmpty() && !plain.at(expected).startsWith(prefix, Qt::CaseInsensitive))
                ++expected;
            if (expected == plain.size())
                expected = 0;
            EXPECT_EQ(list.recNo(), expected) << prefix.toStdString() << " in " << s.sql().toStdString();
            EXPECT_EQ(list.text("sfzh"), plain.at(expected));
            EXPECT_LE(list.heldCount(), 65);
        }
    }
    // a list holding a statement of another window is left to its owner
    list.close();
    list.setSql(QStringLiteral("select * from xjx_xyb order by sfzh"));
    list.open();
    EXPECT_FALSE(reopenOnIdPrefix(list, QStringLiteral("S0001X")));
    EXPECT_EQ(list.recNo(), 0);
}

#include "ModalHelper.h"

TEST_F(ListWindowTest, CountFollowsNewAndModifyAndABlankDateIsRefused)
{
    const QString photo = StudentRecord::defaultPhotoPath();
    QDir().mkpath(QFileInfo(photo).path());
    fixture::smallPhoto().save(photo, "BMP");
    auto *w = new TFormxyzlx;
    w->show();
    ASSERT_EQ(w->shownCount(), 2);

    // 新增: a blank registration date is refused like an empty one, then a student is added
    QStringList seen;
    whenModal([&](QWidget *d) {
        d->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("丁"));
        d->findChild<QLineEdit *>("Edit4")->setText("110101199001014444");
        d->findChild<QLineEdit *>("Edit8")->setText("3000");
        d->findChild<QLineEdit *>("Edit3")->setText("   ");
        Msg::log().clear();
        d->findChild<QPushButton *>("BitBtn16")->click();
        seen << Msg::log().last().text;
        d->findChild<QLineEdit *>("Edit3")->setText(QDate::currentDate().toString("yyyy-MM-dd"));
        d->findChild<QPushButton *>("BitBtn16")->click();
        seen << Msg::log().last().text;
        d->close();
    });
    child<QPushButton>(w, "spSkinButton3")->click();
    EXPECT_EQ(seen, (QStringList{"报名日期不能为空！", "新增成功！"}));
    EXPECT_EQ(w->shownCount(), 3);
    EXPECT_EQ(w->grid()->model()->rowCount(), 3);

    // 修改 moving a student out of the listed period: the count follows
    w->grid()->setCurrentRow(0);
    whenModal([](QWidget *d) {
        d->findChild<QLineEdit *>("Edit3")->setText("2001-01-01");
        d->findChild<QPushButton *>("BitBtn16")->click();
    });
    child<QPushButton>(w, "spSkinButton4")->click();
    EXPECT_EQ(w->shownCount(), 2);
    EXPECT_EQ(w->grid()->model()->rowCount(), 2);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
