// Lists and editors against saves made elsewhere: an editor shows the stored
// record, never a list's older copy, and a list the operator comes back to
// shows stored values on the row it stood on.

#include "ModalHelper.h"
#include "StudentFixture.h"
#include "TestSupport.h"

#include "basedata/TFormbxcx.h"
#include "basedata/TFormclcx.h"
#include "basedata/TFormjlcx.h"
#include "basedata/TFormnjcx.h"
#include "basedata/TFormwbcx.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/ListWindow.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/StudentNameOrder.h"
#include "core/TFormmainjx.h"
#include "fees/TFormfyzcgl.h"
#include "fees/TFormkhqkcx.h"
#include "fees/TFormqcjegl.h"
#include "students/StudentEditorState.h"
#include "students/TFormlnts.h"
#include "students/TFormxyjdcx2.h"
#include "students/TFormxyzlx.h"
#include "students/TFormxzxyqk.h"
#include "students/TFormyycx.h"
#include "students/TFormyycx2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDate Today = QDate::currentDate();

QString cell(DbGrid *g, const QString &field, int row)
{
    const QVector<GridColumn> &cols = g->queryModel()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return g->model()->index(row, c).data().toString();
    ADD_FAILURE() << "no column " << field.toStdString();
    return {};
}

// The operator comes back to a window: it becomes the active one.
void comeBack(QWidget *window)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
}

void click(QWidget *w, const QString &name)
{
    auto *b = w->findChild<QPushButton *>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

QString text(QWidget *w, const QString &name)
{
    if (auto *c = w->findChild<QComboBox *>(name))
        return c->currentText();
    auto *e = w->findChild<QLineEdit *>(name);
    EXPECT_NE(e, nullptr) << name.toStdString();
    return e ? e->text() : QString();
}

class StoredRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentOperatorCode = QStringLiteral("op1");
        GlobalSettings->str_tqs = QStringLiteral("0");
        Msg::setAnswerer([this](const Msg::Shown &s) {
            shown << s.text;
            return true;
        });
    }
    void TearDown() override
    {
        CloseChildForms();
        QApplication::processEvents();
        Msg::setAnswerer(nullptr);
    }
    void addStudent(const QString &sfzh, const QString &name, const QDate &registered, const QString &phone)
    {
        // with its name key, as the program writes a student
        p.exec("insert into xjx_xyb(xyxm,sfzh,sflq,bmrq,xfje,lxdh,jtaddr,jlxm,pypx) "
               "values(:n,:s,'否',:b,3000,:t,'旧地址','教练甲',:k)",
               {{"n", name}, {"s", sfzh}, {"b", registered}, {"t", phone}, {"k", StudentNameOrder::keyOf(name)}});
    }
    // The editor's save, as the operator does it: a photo so that no default
    // picture is needed, then 保存.
    static void save(QWidget *editor)
    {
        qobject_cast<TFormxzxyqk *>(editor)->setPhoto(fixture::smallPhoto());
        click(editor, QStringLiteral("BitBtn16"));
    }

    TempProgram p;
    QStringList shown;
};

TEST_F(StoredRecordsTest, PhoneCorrectedInTheReminderSurvivesAnAddressChangeFromTheRegister)
{
    const QString id = QStringLiteral("110101199001011234");
    addStudent(id, QStringLiteral("张三"), Today.addDays(-1100), QStringLiteral("13800000000"));
    addStudent(QStringLiteral("110101199001015678"), QStringLiteral("李四"), Today.addDays(-20),
               QStringLiteral("13700000000"));
    auto *main = new TFormmainjx;
    main->show();
    main->loginTimer()->stop();

    // 1. the register, then the reminder beside it
    Dispatch(QStringLiteral("s_xydj"));
    ASSERT_NE(Formxyzlx, nullptr);
    DbGrid *reg = Formxyzlx->grid();
    const int row = cell(reg, "sfzh", 0) == id ? 0 : 1;
    reg->setCurrentRow(row);
    Dispatch(QStringLiteral("spSkinSpeedButton12"));
    ASSERT_NE(Formlnts, nullptr);
    ASSERT_EQ(cell(Formlnts->DBGrid1, "sfzh", 0), id);

    // 2. the reminder's editor: the phone corrected and saved
    whenModal([](QWidget *d) {
        d->findChild<QLineEdit *>("Edit5")->setText("13911112222");
        save(d);
    });
    Formlnts->spSkinButton4->click();
    EXPECT_TRUE(shown.contains("修改成功！")) << shown.join('/').toStdString();

    // 3. back to the register: its row shows the stored phone, on the same student
    auto *area = main->findChild<QMdiArea *>();
    ASSERT_NE(area, nullptr);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(Formxyzlx->parentWidget()));
    EXPECT_EQ(reg->currentRow(), row);
    EXPECT_EQ(cell(reg, "lxdh", row), "13911112222");

    // 4. its 修改 shows the stored phone; the address is changed and saved
    QString phoneShown;
    whenModal([&phoneShown](QWidget *d) {
        phoneShown = d->findChild<QLineEdit *>("Edit5")->text();
        d->findChild<QLineEdit *>("Edit2")->setText("新地址");
        save(d);
    });
    click(Formxyzlx, QStringLiteral("spSkinButton4"));
    EXPECT_EQ(phoneShown, "13911112222");

    // 5. the correction stays
    EXPECT_EQ(p.scalar("select lxdh||'|'||jtaddr from xjx_xyb where sfzh=:s", {{"s", id}}), "13911112222|新地址");
    delete main;
}

// Every list that opens the student editor: the list's row is older than the
// stored record (a save made elsewhere); the editor shows the stored record.
struct StudentList {
    const char *name;
    std::function<QWidget *()> open; // shown, listing the student
    const char *opener;              // the button that opens the editor
};

void PrintTo(const StudentList &c, std::ostream *os) { *os << c.name; }

class StudentListsTest : public StoredRecordsTest, public ::testing::WithParamInterface<StudentList> {};

TEST_P(StudentListsTest, EditorShowsTheStoredRecordNotTheListsCopy)
{
    const QString id = QStringLiteral("110101199001011234");
    addStudent(id, QStringLiteral("张三"), Today.addDays(-1100), QStringLiteral("13800000000"));
    p.exec("insert into jx_yyksb(xyxm,sfzh,lxdh) values('张三',:s,'13800000000')", {{"s", id}});
    std::unique_ptr<QWidget> list(GetParam().open());
    ASSERT_TRUE(list->isVisible());

    p.exec("update xjx_xyb set lxdh='13911112222'");
    QString phoneShown;
    whenModal([&phoneShown](QWidget *d) {
        phoneShown = d->findChild<QLineEdit *>("Edit5")->text();
        d->findChild<QLineEdit *>("Edit2")->setText("新地址");
        StoredRecordsTest::save(d);
    });
    click(list.get(), QString::fromLatin1(GetParam().opener));
    EXPECT_EQ(phoneShown, "13911112222");
    EXPECT_EQ(p.scalar("select lxdh||'|'||jtaddr from xjx_xyb"), "13911112222|新地址");
}

INSTANTIATE_TEST_SUITE_P(
    EveryOpener, StudentListsTest,
    ::testing::Values(
        StudentList{"register",
                    [] {
                        auto *w = new TFormxyzlx;
                        w->show();
                        return w;
                    },
                    "spSkinButton4"},
        StudentList{"expiryReminder",
                    [] {
                        auto *w = new TFormlnts;
                        w->show();
                        w->spSkinButton1->click();
                        return w;
                    },
                    "spSkinButton4"},
        StudentList{"coachsStudents",
                    [] {
                        auto *w = new TFormxyjdcx2;
                        w->show();
                        w->Edit4->setText(QStringLiteral("教练甲"));
                        w->Edit2->setText(Today.addDays(-2000).toString("yyyy-MM-dd"));
                        w->spSkinButton1->click();
                        return w;
                    },
                    "BitBtn3"},
        StudentList{"examBooking",
                    [] {
                        auto *w = new TFormyycx;
                        w->show();
                        return w;
                    },
                    "BitBtn4"},
        StudentList{"retakeBooking",
                    [] {
                        auto *w = new TFormyycx2;
                        w->show();
                        // the work table as its query leaves it
                        db::Query &q = dbhouse->qyycx;
                        q.setSql(QStringLiteral("select * from jx_yyksb order by iid"));
                        q.open();
                        w->DBGrid1->refresh();
                        return w;
                    },
                    "BitBtn4"}),
    [](const ::testing::TestParamInfo<StudentList> &info) { return std::string(info.param.name); });

// The other pairs of a list and its modify dialog. A record is listed; a save
// elsewhere changes one of its fields. Coming back, the list shows the stored
// value; its 修改 shows it too.
struct RecordPair {
    const char *name;
    const char *seed;                     // one record, dated today where the list asks for dates
    const char *change;                   // the save made elsewhere
    std::function<ListWindow *()> open;   // the list window, not yet shown
    const char *listField;                // the column that shows the changed value
    const char *dialogField;              // the field of the modify dialog that shows it
    const char *stored;                   // the stored value, as both show it
};

void PrintTo(const RecordPair &c, std::ostream *os) { *os << c.name; }

class RecordPairsTest : public StoredRecordsTest, public ::testing::WithParamInterface<RecordPair> {};

TEST_P(RecordPairsTest, ListAndModifyDialogShowTheStoredValue)
{
    const RecordPair &c = GetParam();
    p.exec(QString::fromUtf8(c.seed), {{"d", Today}});
    std::unique_ptr<ListWindow> w(c.open());
    w->show();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 1);
    w->DBGrid1->setCurrentRow(0);

    p.exec(QString::fromUtf8(c.change));
    comeBack(w.get());
    EXPECT_EQ(cell(w->DBGrid1, c.listField, 0), QString::fromUtf8(c.stored));
    EXPECT_EQ(w->DBGrid1->currentRow(), 0);

    QString shownInDialog;
    whenModal([&](QWidget *d) {
        shownInDialog = text(d, QString::fromLatin1(c.dialogField));
        d->close();
    });
    click(w.get(), QStringLiteral("BitBtn3"));
    EXPECT_EQ(shownInDialog, QString::fromUtf8(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    EveryPair, RecordPairsTest,
    ::testing::Values(
        RecordPair{"vehicles", "insert into jx_clb(cphm,cx,clmc,Djrq) values('粤C1','C1','旧名',:d)",
                   "update jx_clb set clmc='新名'", [] { return new TFormclcx; }, "clmc", "clmc", "新名"},
        RecordPair{"insurance",
                   "insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Tbje,Dqrq) values('粤K1','旧单',:d,'商业保险',5,:d)",
                   "update cl_bxjlb set Bsdh='新单'", [] { return new TFormbxcx; }, "bsdh", "Bsdh", "新单"},
        RecordPair{"repairs", "insert into cl_wbjlb(Cphm,Sxrq,Sxyy,sfje) values('粤W1',:d,'旧因',5)",
                   "update cl_wbjlb set Sxyy='新因'", [] { return new TFormwbcx; }, "sxyy", "Sxyy", "新因"},
        RecordPair{"inspections",
                   "insert into cl_yjjlb(fs,Cphm,Njh,Njrq,Njfy,Dqrq) values('年检','粤N1','旧号',:d,5,:d)",
                   "update cl_yjjlb set Njh='新号'",
                   [] {
                       InspectionMode = true;
                       return new TFormnjcx;
                   },
                   "njh", "Njh", "新号"},
        RecordPair{"coaches", "insert into jx_jlb(jlbh,Jlxm,Sgrq) values('J001','旧教练',:d)",
                   "update jx_jlb set Jlxm='新教练'", [] { return new TFormjlcx; }, "jlxm", "Edit2", "新教练"},
        RecordPair{"arrears",
                   "insert into x_khqkmxb(zddh,khmc,qkje,yhkje,whkje,djrq) values('QK001','旧客户',100,0,100,:d)",
                   "update x_khqkmxb set khmc='新客户'", [] { return new TFormkhqkcx; }, "khmc", "Edit3", "新客户"},
        RecordPair{"expenses",
                   "insert into jx_fybzc(djh,djrq,sqr,fylx,je,jsr,bzsm) values('ZC001',:d,'甲','油费',10,'op1','旧注')",
                   "update jx_fybzc set bzsm='新注'", [] { return new TFormfyzcgl; }, "bzsm", "Edit6", "新注"},
        RecordPair{"openingBalances",
                   "insert into x_qcjeb(sfzh,xm,qcje,sfbk) values('110101199001011234','旧名',100,'否')",
                   "update x_qcjeb set xm='新名'", [] { return new TFormqcjegl; }, "xm", "Edit2", "新名"}),
    [](const ::testing::TestParamInfo<RecordPair> &info) { return std::string(info.param.name); });

// A re-read on return is cheap and keeps the operator's place: the register
// of many students is read again from the row shown, not from its top.
TEST_F(StoredRecordsTest, RegisterRereadKeepsTheRowAndScrollPositionWithoutReadingFromTheTop)
{
    db::Transaction tx(p.conn());
    for (int i = 0; i < 3000; ++i)
        p.exec("insert into xjx_xyb(xyxm,sfzh,bmrq,xfje,lxdh) values(:n,:s,:b,3000,'1')",
               {{"n", QStringLiteral("学员%1").arg(i, 5, 10, QLatin1Char('0'))},
                {"s", QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'))},
                {"b", Today.addDays(-(i % 300))}});
    tx.commit();
    auto *w = new TFormxyzlx;
    w->resize(1200, 700);
    w->show();
    DbGrid *g = w->grid();
    ASSERT_TRUE(g->setCurrentRow(2500));
    g->scrollTo(g->model()->index(2500, 1), QAbstractItemView::PositionAtCenter);
    const int top = g->verticalScrollBar()->value();
    const QString id = cell(g, "sfzh", 2500);

    p.exec("update xjx_xyb set lxdh='2' where sfzh=:s", {{"s", id}});
    comeBack(w);
    EXPECT_EQ(g->currentRow(), 2500);
    EXPECT_EQ(cell(g, "sfzh", 2500), id);
    EXPECT_EQ(cell(g, "lxdh", 2500), "2");
    EXPECT_EQ(g->verticalScrollBar()->value(), top);
    // read again from the student shown on, the rows ahead of him only as painted
    EXPECT_GT(dbhouse->qcxxyx.firstHeld(), 2000);
    // nothing written since: coming back reads nothing
    const int held = dbhouse->qcxxyx.heldCount();
    EXPECT_FALSE(g->rereadIfStale());
    EXPECT_EQ(dbhouse->qcxxyx.heldCount(), held);
    delete w;
}

} // namespace
