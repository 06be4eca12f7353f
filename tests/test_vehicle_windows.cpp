// The vehicle windows driven headless: messages, what is saved, what the lists show.

#include "TestSupport.h"
#include "ModalHelper.h"

#include "core/SelectedRowId.h"
#include "basedata/TFormbxcx.h"
#include "basedata/TFormclcx.h"
#include "basedata/TFormdqts.h"
#include "basedata/TFormnjcx.h"
#include "basedata/TFormwbcx.h"
#include "basedata/TFormxgbx.h"
#include "basedata/TFormxgcl2.h"
#include "basedata/TFormxgnj.h"
#include "basedata/TFormxgwb.h"
#include "basedata/TFormxzbx.h"
#include "basedata/TFormxzcl2.h"
#include "basedata/TFormxznj.h"
#include "basedata/TFormxzwb.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Must stay in the global namespace, where QString itself is declared: gtest finds PrintTo by
// argument-dependent lookup. Without it a failed comparison would not show the text in readable
// form.
void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }
// Joins the entries with a bar so that their borders stay visible in a failure: the list 粤A2, 粤A3
// prints as 粤A2|粤A3.
void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join('|').toStdString(); }

namespace {
// Read once when the program starts, so the seeded rows and the expected texts of a run count from
// the same day.
const QDate Today = QDate::currentDate();
// Gives the date text in the form the windows' date fields use. The offset counts days from today,
// negative for the past, so day(-180) is the first day the vehicle list shows.
QString day(int offset) { return Today.addDays(offset).toString("yyyy-MM-dd"); }

// Looks the child up by object name and type, so tests can reach widgets without a public member.
// The name must exist: EXPECT only reports a missing child, and the null pointer is still
// returned.
template <class T = QLineEdit>
T *field(QWidget *w, const char *name)
{
    T *f = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

void setText(QWidget *w, const char *name, const QString &text)
{
    if (auto *c = w->findChild<QComboBox *>(QString::fromLatin1(name)))
        c->setEditText(text);
    else
        field(w, name)->setText(text);
}

// Reads the display text from the model and not from the painted view, so the column number is the
// model's and hidden columns count too. An empty list gives an empty result, which compares
// cleanly with an expected list.
QStringList gridColumn(DbGrid *g, int col)
{
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, col).data().toString();
    return out;
}

// Takes the titles in model order, which lets a test compare them all at once or cut out a part
// with mid().
QStringList headers(DbGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// gtest builds a new fixture for each test, so every test starts with its own TempProgram, an
// empty message list and the answer Yes. The windows run as they do for a user, but messages are
// answered by the handler set here and collected in shown.
class VehicleWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs store this code with the records they save; the inspection and insurance
        // tests expect op1 in the czy column.
        CurrentOperatorCode = QStringLiteral("op1");
        // The handler reads answerYes at the moment a message comes up, so a test can switch from
        // No to Yes between two clicks. Since it captures this fixture, it must be removed before
        // the fixture goes away.
        Msg::setAnswerer([this](const Msg::Shown &s) {
            shown << s.text;
            return answerYes;
        });
    }
    // The order matters: the child windows close and their posted events are handled while the
    // database and the message handler still exist, and only then is the handler dropped. The
    // members, tp among them, are destroyed after this.
    void TearDown() override
    {
        CloseChildForms();
        QApplication::processEvents();
        Msg::setAnswerer(nullptr);
    }
    // Sends a real press and release to the button instead of calling the window's slot, so the
    // connection between button and action is tested as well.
    void click(QWidget *w, const char *name) { QTest::mouseClick(field<QPushButton>(w, name), Qt::LeftButton); }
    // Makes the row current and then clicks the middle of its first cell. The click goes to the
    // viewport because visualRect() answers in viewport coordinates.
    void clickRow(DbGrid *g, int row)
    {
        g->setCurrentRow(row);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    }

    TempProgram tp;
    QStringList shown;
    bool answerYes = true;
};
} // namespace

// ---- vehicles

TEST_F(VehicleWindowsTest, VehicleListOpensOnTheLast180Days)
{
    // The dates lie on both sides of the bound: 181 days ago must be left out, 180 days ago and
    // today must be shown. That fixes the lower bound as inclusive.
    tp.exec("insert into jx_clb(cphm,Djrq) values('粤A1',:a),('粤A2',:b),('粤A3',:c)",
            {{"a", Today.addDays(-181)}, {"b", Today.addDays(-180)}, {"c", Today}});
    auto *w = new TFormclcx;
    w->show();
    EXPECT_EQ(w->windowTitle(), "车辆查询信息");
    EXPECT_EQ(w->Edit2->text(), day(-180));
    EXPECT_EQ(w->Edit3->text(), day(0));
    EXPECT_EQ(gridColumn(w->DBGrid1, 0), QStringList({"粤A2", "粤A3"}));
    EXPECT_EQ(w->rowCountText(), "2");
    EXPECT_EQ(headers(w->DBGrid1), QStringList({"车牌号码", "车型", "车辆名称", "购买日期", "发动机号", "车架号", "使用人",
                                                "登记日期", "排量", "颜色", "备注"}));
    // An empty start date means no lower bound, so the row of 181 days ago joins the other two.
    w->Edit2->clear();
    click(w, "BitBtn1");
    EXPECT_EQ(w->rowCountText(), "3");
    delete w;
}

TEST_F(VehicleWindowsTest, FilterDateThatIsNoDateLeavesTheListClosed)
{
    auto *w = new TFormclcx;
    w->show();
    // The text has the right shape, but there is no month 13, so a check of the pattern alone
    // would let it through.
    w->Edit3->setText("2024-13-01");
    click(w, "BitBtn1");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("2024-13-01") && shown[0].contains("不是有效的日期"));
    // show() had already opened the list, so a closed query here means the refused filter does not
    // leave the earlier rows standing as if they were its result.
    EXPECT_FALSE(tp.dbh().qclcx.isOpen());
    delete w;
}

TEST_F(VehicleWindowsTest, NewVehicleDialogRefusesAnEmptyPlateAndStaysOpenAfterSaving)
{
    // Both kinds of code live in one table and bz tells them apart. The type box must offer one
    // entry, C1, and not the colour.
    tp.exec("insert into jx_xtbmb(bmmc,bz) values('C1','车型'),('红','车辆颜色')");
    tp.exec("insert into jx_jlb(jlxm,sfjl) values('甲','是')");
    auto *list = new TFormclcx;
    list->show();
    auto &dlg = *new TFormxzcl2(list);
    // The dialog is opened here directly and not through the list's button, so the callback that
    // refreshes the list after a save is connected by hand. The record count at the end depends on
    // it.
    dlg.listReopened = [list] { list->listReopened(); };
    // The focus check below needs an active window, so the test stops here if the dialog cannot
    // become one.
    ASSERT_TRUE(showActive(&dlg));
    EXPECT_EQ(dlg.cx->count(), 1);
    EXPECT_EQ(dlg.syr->itemText(0), "甲");
    // Focus is put on another field first; otherwise finding it on the plate after the refusal
    // would prove nothing.
    dlg.clmc->setFocus();
    click(&dlg, "BitBtn1");
    EXPECT_EQ(shown, QStringList({"车牌号不能为空！"}));
    EXPECT_EQ(QApplication::focusWidget(), dlg.cphm);
    EXPECT_EQ(tp.count("jx_clb"), 0);

    shown.clear();
    dlg.cphm->setText("粤B1");
    dlg.cx->setEditText("C1");
    // 30 February passes a check of the pattern but is no date; nothing may be written for it.
    dlg.Gmrq->setText("2021-02-30");
    click(&dlg, "BitBtn1");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("不是有效的日期"));
    EXPECT_EQ(tp.count("jx_clb"), 0);

    shown.clear();
    // An empty purchase date is allowed, unlike a wrong one, and is stored as null and not as an
    // empty text.
    dlg.Gmrq->clear();
    dlg.syr->setEditText("甲");
    dlg.bz->setText("备");
    click(&dlg, "BitBtn1");
    EXPECT_TRUE(shown.isEmpty());
    // ifnull is needed because in SQL one null operand makes the whole joined text null. The
    // registration date was not entered in the test, yet today's date is stored.
    EXPECT_EQ(tp.scalar("select cphm||'|'||cx||'|'||syr||'|'||bz||'|'||Djrq||'|'||ifnull(Gmrq,'null') from jx_clb"),
              "粤B1|C1|甲|备|" + day(0) + "|null");
    // After a save the plate, the type and the note are emptied for the next vehicle, while the
    // user stays filled in.
    EXPECT_TRUE(dlg.cphm->text().isEmpty());
    EXPECT_TRUE(dlg.bz->text().isEmpty());
    EXPECT_TRUE(dlg.cx->currentText().isEmpty());
    EXPECT_EQ(dlg.syr->currentText(), "甲");
    EXPECT_EQ(tp.dbh().qclcx.recordCount(), 1);
    delete list;
}

TEST_F(VehicleWindowsTest, ModifyVehicleRewritesTheEditedRowAndReturnsToIt)
{
    // Two rows share the plate 粤C1 on purpose: a save that found its row by plate would change
    // both of them.
    tp.exec("insert into jx_clb(cphm,cx,Djrq,Gmrq) values('粤C1','old',:d,:g),('粤C1','old',:d,null),('粤C2','old',:d,null)",
            {{"d", Today}, {"g", QDate(2020, 1, 2)}});
    auto *w = new TFormclcx;
    w->show();
    // clicked on the last row, then up to the first by key: that is the row edited and returned to
    clickRow(w->DBGrid1, 2);
    w->DBGrid1->setFocus();
    // The selection moves by keyboard here, so SelectedRowId has to follow the current row and not
    // just mouse clicks. Two steps lead from row 2 to row 0.
    QTest::keyClick(w->DBGrid1, Qt::Key_Up);
    QTest::keyClick(w->DBGrid1, Qt::Key_Up);
    ASSERT_EQ(w->DBGrid1->currentRow(), 0);
    const qint64 edited = SelectedRowId;
    ASSERT_EQ(edited, tp.dbh().qclcx.value("iid").toLongLong());
    // The hook is set before the click because the click does not return until the modal dialog is
    // closed. The lambda runs while the dialog is up and has to end it, here by a save that
    // succeeds.
    whenModal([](QWidget *m) {
        auto *d = qobject_cast<TFormxgcl2 *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->cphm->isReadOnly());
        EXPECT_EQ(d->Gmrq->text(), "2020-01-02");
        d->cx->setEditText("new");
        d->Gmrq->clear();
        d->saveClick();
    });
    click(w, "BitBtn3");
    EXPECT_EQ(shown, QStringList({"数据保存成功！"}));
    // Only the edited row has the new type. Had the update gone by plate, the result would be
    // new,new,old.
    EXPECT_EQ(tp.scalar("select group_concat(cx) from jx_clb"), "new,old,old");
    // Two rows had no purchase date from the start; the third null is the date cleared in the
    // dialog.
    EXPECT_EQ(tp.scalar("select count(*) from jx_clb where Gmrq is null"), "3");
    // The list is read again after the save, so its query must be put back on the edited row by
    // its iid.
    EXPECT_EQ(tp.dbh().qclcx.value("iid").toLongLong(), edited);
    delete w;
}

TEST_F(VehicleWindowsTest, ModifyOnAnEmptyVehicleListOpensNothing)
{
    auto *w = new TFormclcx;
    w->show();
    ASSERT_EQ(w->rowCountText(), "0");
    bool opened = false;
    // Should a dialog open after all, it is rejected at once, so the test fails on the flag and
    // does not hang in the modal loop.
    whenModal([&opened](QWidget *m) {
        opened = true;
        static_cast<QDialog *>(m)->reject();
    });
    click(w, "BitBtn3");
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(shown.isEmpty());
    delete w;
}

TEST_F(VehicleWindowsTest, DeleteVehicleAsksAndKeepsItsRecords)
{
    tp.exec("insert into jx_clb(cphm,Djrq) values('粤D1',:d)", {{"d", Today}});
    // An insurance record of the same plate, which must survive the deletion of the vehicle.
    tp.exec("insert into cl_bxjlb(Cphm) values('粤D1')");
    auto *w = new TFormclcx;
    w->show();
    // The same button is pressed twice with different answers: No leaves the row, Yes removes it.
    answerYes = false;
    click(w, "BitBtn4");
    EXPECT_EQ(shown, QStringList({"您确定要删除车牌号码为：粤D1的记录吗？"}));
    EXPECT_EQ(tp.count("jx_clb"), 1);
    answerYes = true;
    click(w, "BitBtn4");
    EXPECT_EQ(tp.count("jx_clb"), 0);
    EXPECT_EQ(tp.count("cl_bxjlb"), 1);
    EXPECT_EQ(w->rowCountText(), "0");
    // on the empty list it asks about an empty plate and deletes nothing
    shown.clear();
    click(w, "BitBtn4");
    EXPECT_EQ(shown, QStringList({"您确定要删除车牌号码为：的记录吗？"}));
    delete w;
}

// ---- inspections

TEST_F(VehicleWindowsTest, MenuSetsTheKindAndTheListIsTitledForIt)
{
    // One row of each kind, so each of the two menu commands must show exactly one plate.
    tp.exec("insert into cl_yjjlb(Cphm,Njh,Njrq,fs,Jsr,jlxm) values('粤E1','1',:d,'年检','经','教'),('粤E2','2',:d,'年审','经','教')",
            {{"d", Today}});
    Dispatch("s_njjl");
    ASSERT_NE(Formnjcx, nullptr);
    EXPECT_TRUE(InspectionMode);
    // mid(1, 5) leaves out the plate title and compares the next five; the first three of them
    // change with the kind.
    EXPECT_EQ(headers(Formnjcx->DBGrid1).mid(1, 5), QStringList({"年检号", "年检日期", "年检费用", "单位名称", "教练姓名"}));
    EXPECT_EQ(gridColumn(Formnjcx->DBGrid1, 0), QStringList({"粤E1"}));
    // Jsr and jlxm hold different texts in the seed, so this shows that the coach column is filled
    // from jlxm.
    EXPECT_EQ(gridColumn(Formnjcx->DBGrid1, 5), QStringList({"教"}));
    // The other kind is chosen while the first window is still open. Once the events are handled,
    // Formnjcx must point to a window with the titles and rows of the new kind.
    Dispatch("s_nsjl");
    QApplication::processEvents();
    ASSERT_NE(Formnjcx, nullptr);
    EXPECT_FALSE(InspectionMode);
    EXPECT_EQ(headers(Formnjcx->DBGrid1).mid(1, 5), QStringList({"年审号", "年审日期", "年审费用", "单位名称", "教练姓名"}));
    EXPECT_EQ(gridColumn(Formnjcx->DBGrid1, 0), QStringList({"粤E2"}));
}

TEST_F(VehicleWindowsTest, NewInspectionChecksInOrderAndRefusesAUsedNumber)
{
    InspectionMode = true;
    // The number is stored in capitals and under the other kind, 年审. It still counts as taken for
    // a new 年检, in small letters and with blanks around it.
    tp.exec("insert into cl_yjjlb(Cphm,Njh,Njrq,fs) values('粤F0','USED',:d,'年审')", {{"d", Today}});
    auto *list = new TFormnjcx;
    list->show();
    auto &dlg = *new TFormxznj(list);
    dlg.listReopened = [list] { list->listReopened(); };
    dlg.show();
    EXPECT_EQ(dlg.Njrq->text(), day(0));
    EXPECT_EQ(dlg.labelCgsmc->text(), "车管所");
    // Each case names the input and the one message expected for it. Where several fields are
    // wrong, the message shows which check comes first: with 2024/1/1 and an empty fee, the date
    // is reported and not the fee.
    struct Case {
        QString cphm, njh, njrq, njfy, dqrq, message;
    } cases[] = {
        {"", "", "", "", "", "车牌号不能为空！"},
        {"粤F1", "", "", "", "", "年检/年审号不能为空！"},
        {"粤F1", "N1", "", "", "", "年检/年审日期不能为空！"},
        {"粤F1", "N1", day(0), "", "", "到期日期不能为空！"},
        {"粤F1", "N1", "2024/1/1", "", day(9), "年检/年审日期格式不对！"},
        {"粤F1", "used", day(0), "1", day(9), "存在年检号相同记录，不能保存！"},
        {"粤F1", " used ", day(0), "1", day(9), "存在年检号相同记录，不能保存！"},
        {"粤F1", "N1", day(0), "", day(9), "年检费用：“”不是有效的金额！"},
        {"粤F1", "N1", day(0), "5", "明天", "到期日期：“明天”不是有效的日期！"},
        {"粤F1", "N1", day(0), "5", "-" + day(9), "到期日期：“-" + day(9) + "”不是有效的日期！"},
    };
    for (const Case &c : cases) {
        shown.clear();
        dlg.Cphm->setText(c.cphm);
        dlg.Njh->setText(c.njh);
        dlg.Njrq->setText(c.njrq);
        dlg.Njfy->setText(c.njfy);
        dlg.Dqrq->setText(c.dqrq);
        dlg.saveClick();
        EXPECT_EQ(shown, QStringList({c.message})) << c.message.toStdString();
    }
    // None of the refused saves wrote anything; the one row is the seeded one.
    EXPECT_EQ(tp.count("cl_yjjlb"), 1);

    // a narrowed list returns to the default list after the save
    list->Edit1->setText("无");
    list->queryClick();
    EXPECT_EQ(list->rowCountText(), "0");
    shown.clear();
    dlg.Cphm->setText("粤F1");
    dlg.Njh->setText("N1");
    dlg.Njrq->setText(day(0));
    // A negative fee and a due date in the past are both accepted for an inspection.
    dlg.Njfy->setText("-12.5");
    dlg.Dqrq->setText(day(-5));
    dlg.jlxm->setText("甲");
    dlg.saveClick();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(tp.scalar("select fs||'|'||Njfy||'|'||czy||'|'||Dqrq||'|'||jlxm from cl_yjjlb where Njh='N1'"),
              "年检|-12.5|op1|" + day(-5) + "|甲");
    // The filter that matched nothing is gone, and the new record is counted alone: the seeded row
    // is of the other kind and does not belong in this list.
    EXPECT_EQ(list->rowCountText(), "1");
    EXPECT_TRUE(dlg.Cphm->text().isEmpty() && dlg.Njh->text().isEmpty() && dlg.jlxm->text().isEmpty());
    EXPECT_EQ(dlg.Njrq->text(), day(0));
    delete list;
}

TEST_F(VehicleWindowsTest, ModifyInspectionAcceptsADuplicateNumberAndKeepsTheKind)
{
    InspectionMode = false;
    tp.exec("insert into cl_yjjlb(Cphm,Njh,Njrq,Dqrq,fs,Njfy) values('粤G1','A',:d,:d,'年审',10),('粤G2','B',:d,:d,'年审',20)",
            {{"d", Today}});
    auto *w = new TFormnjcx;
    w->show();
    clickRow(w->DBGrid1, 1);
    // Two saves run in one dialog. The first is refused for its due date and leaves the dialog
    // open, so the second can go through and close it.
    whenModal([](QWidget *m) {
        auto *d = qobject_cast<TFormxgnj *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->labelNjh->text(), "年审号");
        EXPECT_EQ(d->Njfy->text(), "20");
        d->Dqrq->setText("x");
        d->saveClick();
        d->Dqrq->setText(QDate::currentDate().toString("yyyy-MM-dd"));
        // A is the number of 粤G1. A new record would be refused for it, but a change may take a
        // number already in use.
        d->Njh->setText("A");
        d->saveClick();
    });
    click(w, "BitBtn3");
    EXPECT_EQ(shown, QStringList({"到期日期格式不对！", "修改成功！"}));
    EXPECT_EQ(tp.scalar("select group_concat(Njh) from cl_yjjlb where fs='年审'"), "A,A");
    // After the reload the list stands on the edited row again and not on the first one.
    EXPECT_EQ(tp.dbh().qnjcx.text("Cphm"), "粤G2");
    delete w;
}

TEST_F(VehicleWindowsTest, PickListOverwritesPlateAndCoachEvenWithAnEmptyUser)
{
    InspectionMode = true;
    tp.exec("insert into jx_clb(cphm,syr) values('粤H1',null)");
    TFormxznj dlg;
    dlg.show();
    // Both fields hold text beforehand, to show that the choice replaces it. The null user must
    // empty the coach field and not leave the old name beside the new plate.
    dlg.Cphm->setText("粤H");
    dlg.jlxm->setText("旧");
    whenModal([](QWidget *m) {
        auto *p = qobject_cast<PickListDialog *>(m);
        ASSERT_NE(p, nullptr);
        p->select();
    });
    dlg.pickVehicle();
    EXPECT_EQ(dlg.Cphm->text(), "粤H1");
    EXPECT_EQ(dlg.jlxm->text(), "");
    // The pick list borrows the shared query qty and must leave it closed for the next user.
    EXPECT_FALSE(tp.dbh().qty.isOpen());
}

// ---- insurance

TEST_F(VehicleWindowsTest, InsuranceAmountZeroIsSavedAndAnEmptyAmountRefused)
{
    tp.exec("insert into jx_xtbmb(bmmc,bz) values('第三者','保险种类')");
    auto *list = new TFormbxcx;
    list->show();
    auto &dlg = *new TFormxzbx(list);
    dlg.listReopened = [list] { list->listReopened(); };
    dlg.show();
    // One type was seeded, so the other four entries come from the dialog itself, and 等评 stays
    // last.
    EXPECT_EQ(dlg.Bszl->count(), 5);
    EXPECT_EQ(dlg.Bszl->itemText(4), "等评");
    dlg.Cphm->setText("粤J1");
    dlg.Bsdh->setText("D1");
    dlg.Bszl->setEditText("二级维护");
    dlg.Dqrq->setText(day(30));
    // Everything required except the amount is filled in, so the amount is what gets refused. An
    // empty field is not taken for 0, which has to be typed.
    dlg.saveClick();
    EXPECT_EQ(shown, QStringList({"投保金额不能为空,可以填0！"}));
    shown.clear();
    dlg.Tbje->setText("0");
    dlg.Dqrq->setText("2024-02-30");
    dlg.saveClick();
    EXPECT_EQ(shown, QStringList({"日期格式不对！"}));
    shown.clear();
    dlg.Dqrq->setText(day(30));
    dlg.saveClick();
    EXPECT_TRUE(shown.isEmpty());
    // The amount column is a floating one, so the typed 0 reads back as 0.0. The new record starts
    // as not processed, 否, and carries the operator code.
    EXPECT_EQ(tp.scalar("select Bszl||'|'||Tbje||'|'||sfcl||'|'||czy from cl_bxjlb"), "二级维护|0.0|否|op1");
    EXPECT_TRUE(dlg.Cphm->text().isEmpty() && dlg.Tbje->text().isEmpty());
    // The insurance type is kept for the next entry while the plate and the amount are emptied.
    EXPECT_EQ(dlg.Bszl->currentText(), "二级维护");
    EXPECT_EQ(list->rowCountText(), "1");
    delete list;
}

TEST_F(VehicleWindowsTest, InsuranceModifyStoresTheCoachAndShowsTheLast390Days)
{
    // The two dates lie on both sides of 390 days: 370 days ago is inside, 400 days ago is
    // outside.
    tp.exec("insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Tbje,Dqrq,jlxm) values('粤K1','D',:a,'商业保险',5,:a,'甲'),"
            "('粤K2','D',:b,'商业保险',5,:b,'乙')",
            {{"a", Today.addDays(-370)}, {"b", Today.addDays(-400)}});
    auto *w = new TFormbxcx;
    w->show();
    // On opening, the list covers a shorter time than after a change, so even the record of 370
    // days ago is missing here.
    EXPECT_EQ(w->rowCountText(), "0");
    w->Edit2->clear();
    click(w, "BitBtn1");
    EXPECT_EQ(w->rowCountText(), "2");
    clickRow(w->DBGrid1, 0);
    whenModal([](QWidget *m) {
        auto *d = qobject_cast<TFormxgbx *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->jlxm->text(), "甲");
        d->jlxm->setText("丙");
        // The first save is refused for the empty amount and keeps the dialog open; the second one
        // succeeds.
        d->Tbje->clear();
        d->saveClick();
        d->Tbje->setText("7.5");
        d->saveClick();
    });
    click(w, "BitBtn3");
    EXPECT_EQ(shown, QStringList({"金额不能为空,可以填0！", "修改成功！"}));
    EXPECT_EQ(tp.scalar("select jlxm||'|'||Tbje from cl_bxjlb where Cphm='粤K1'"), "丙|7.5");
    // The start date had been cleared, yet the reload after the change does not keep that: it
    // shows the last 390 days, so 粤K2 drops out again.
    EXPECT_EQ(gridColumn(w->DBGrid1, 0), QStringList({"粤K1"}));
    delete w;
}

// ---- repairs

TEST_F(VehicleWindowsTest, RepairChecksTheAmountFirstAndRefusesAMinusSign)
{
    // A repair of 2000 days ago shows that this list opens without a start date, unlike the
    // vehicle and insurance lists.
    tp.exec("insert into cl_wbjlb(Cphm,Sxrq) values('旧',:d)", {{"d", Today.addDays(-2000)}});
    auto *list = new TFormwbcx;
    list->show();
    EXPECT_TRUE(list->Edit2->text().isEmpty());
    EXPECT_EQ(list->rowCountText(), "1");
    auto &dlg = *new TFormxzwb(list);
    dlg.listReopened = [list] { list->listReopened(); };
    ASSERT_TRUE(showActive(&dlg));
    EXPECT_FALSE(dlg.Sflxby->isVisible());
    // The date and the amount are now both empty; the single message shows that the amount is
    // checked before the date.
    dlg.Sxrq->clear();
    dlg.saveClick();
    EXPECT_EQ(shown, QStringList({"金额不能为空！"}));
    dlg.sfje->setFocus();
    // The text is typed key by key because the field filters keystrokes: the minus sign and the
    // letter are dropped, and 12.5 is left of -1a2.5.
    QTest::keyClicks(dlg.sfje, "-1a2.5");
    EXPECT_EQ(dlg.sfje->text(), "12.5");
    dlg.Cphm->setText("粤L1");
    dlg.Xlcmc->setEditText("一厂");
    dlg.Sxrq->setText(day(0));
    dlg.Yjqcrq->setText("下周");
    shown.clear();
    dlg.saveClick();
    EXPECT_EQ(shown, QStringList({"取车日期格式不对！"}));
    // The pick-up date may be missing, and is then stored as null, but if given it must be a date.
    dlg.Yjqcrq->clear();
    shown.clear();
    dlg.saveClick();
    EXPECT_EQ(shown, QStringList({"数据保存成功！"}));
    EXPECT_EQ(tp.scalar("select Sflxby||'|'||sfje||'|'||ifnull(Yjqcrq,'null') from cl_wbjlb where Cphm='粤L1'"),
              "否|12.5|null");
    delete list;
}

TEST_F(VehicleWindowsTest, RepairModifyStoresTheCoachAndListsEveryRepairAgain)
{
    tp.exec("insert into cl_wbjlb(Cphm,Xlcmc,Sxrq,sfje,Sflxby,jlxm) values('粤M1','厂',:d,3,'是','甲'),('粤M2','厂',:d,4,'否','乙')",
            {{"d", Today.addDays(-800)}});
    auto *w = new TFormwbcx;
    w->show();
    // The filter leaves one row, so the modify button works on 粤M2 without a click into the list.
    w->Edit1->setText("粤M2");
    click(w, "BitBtn1");
    EXPECT_EQ(w->rowCountText(), "1");
    whenModal([](QWidget *m) {
        auto *d = qobject_cast<TFormxgwb *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->jlxm->text(), "乙");
        EXPECT_FALSE(d->Sflxby->isChecked());
        d->jlxm->setText("丙");
        d->sfje->setText("9");
        d->saveClick();
    });
    click(w, "BitBtn3");
    EXPECT_EQ(shown, QStringList({"修改成功！"}));
    EXPECT_EQ(tp.scalar("select jlxm||'|'||sfje||'|'||Sflxby from cl_wbjlb where Cphm='粤M2'"), "丙|9.0|否");
    // The plate filter is not kept after the change: both repairs are listed again.
    EXPECT_EQ(w->rowCountText(), "2");
    delete w;
}

TEST_F(VehicleWindowsTest, AModifyAnotherToolsTriggerDropsShowsTheErrorAndNoSuccess)
{
    tp.exec("insert into jx_clb(cphm,cx,Djrq) values('粤N1','C1',:d)", {{"d", Today}});
    tp.exec("insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Tbje,Dqrq,sfcl) values('粤N1','B1',:d,'商业保险',10,:d,'否')", {{"d", Today}});
    tp.exec("insert into cl_yjjlb(Cphm,Njh,Njrq,Njfy,Dqrq,fs,sfcl) values('粤N1','N1',:d,10,:d,'年检','否')",
            {{"d", Today}});
    tp.exec("insert into cl_wbjlb(Cphm,Xlcmc,Sxrq,sfje,Sflxby) values('粤N1','厂',:d,3,'否')", {{"d", Today}});
    // Pairs each table with a function that builds its modify dialog and fills it from a stored
    // row. All four dialogs share the base VehicleRecordDialog, so one loop can drive them.
    const struct {
        const char *table;
        std::function<VehicleRecordDialog *(db::Query &)> open;
    } cases[] = {
        {"jx_clb", [](db::Query &q) { auto *d = new TFormxgcl2; d->fillFrom(q); return d; }},
        {"cl_bxjlb", [](db::Query &q) { auto *d = new TFormxgbx; d->fillFrom(q); return d; }},
        {"cl_yjjlb", [](db::Query &q) { auto *d = new TFormxgnj; d->fillFrom(q); return d; }},
        {"cl_wbjlb", [](db::Query &q) { auto *d = new TFormxgwb; d->fillFrom(q); return d; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        db::Query stored(&tp.conn());
        ASSERT_TRUE(db::openStoredRow(stored, table, "iid", tp.scalar("select iid from " + table)));
        std::unique_ptr<VehicleRecordDialog> d(c.open(stored));
        d->show();
        const QStringList before = tp.rows("select * from " + table);
        // In SQLite raise(ignore) in a trigger before the update skips the row without an error.
        // The statement seems to succeed, so the dialog can notice only by checking whether a row
        // was really changed.
        tp.exec("create trigger mytool_skip before update on " + table + " begin select raise(ignore); end");
        shown.clear();
        d->saveClick();
        tp.exec("drop trigger mytool_skip");
        // Exactly one message: the error, with no success message after it.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(Msg::notWrittenText())) << shown.first().toStdString();
        // The dialog stays open, so what the user typed is not lost when nothing was stored.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(tp.rows("select * from " + table), before);
    }
}

// ---- reminders

TEST_F(VehicleWindowsTest, AMovedDueDateBringsAProcessedRecordBack)
{
    InspectionMode = true;
    struct Case {
        const char *newDue; // empty: as stored
        // First case: the due date stays and the record remains processed, 是. Second case: it
        // moves by one day to 2030-01-02 and the record becomes open again, 否.
        const char *sfcl;
    } cases[] = {{"", "是"}, {"2030-01-02", "否"}};
    for (const Case &c : cases) {
        // Both cases use the same database, so the rows of the previous one are removed; the
        // queries at the end rely on one row in each table.
        tp.exec("delete from cl_bxjlb");
        tp.exec("delete from cl_yjjlb");
        tp.exec("insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Tbje,Dqrq,sfcl) values('粤P1','D',:d,'商业保险',5,'2030-01-01','是')",
                {{"d", Today}});
        tp.exec("insert into cl_yjjlb(Cphm,Njh,Njrq,Dqrq,fs,Njfy,sfcl) values('粤P1','N',:d,'2030-01-01','年检',1,'是')",
                {{"d", Today}});
        for (QWidget *list : {static_cast<QWidget *>(new TFormbxcx), static_cast<QWidget *>(new TFormnjcx)}) {
            list->show();
            whenModal([&c](QWidget *m) {
                auto *d = qobject_cast<VehicleRecordDialog *>(m);
                ASSERT_NE(d, nullptr);
                // An empty text starts with its terminating zero, which is false, so the due date
                // is then left as it was loaded.
                if (*c.newDue)
                    d->findChild<QLineEdit *>(QStringLiteral("Dqrq"))->setText(QString::fromLatin1(c.newDue));
                d->saveClick();
            });
            click(list, "BitBtn3");
            delete list;
        }
        const QString due = *c.newDue ? QString::fromLatin1(c.newDue) : QStringLiteral("2030-01-01");
        EXPECT_EQ(tp.scalar("select sfcl||'|'||Dqrq from cl_bxjlb"), QString::fromUtf8(c.sfcl) + "|" + due) << c.newDue;
        EXPECT_EQ(tp.scalar("select sfcl||'|'||Dqrq from cl_yjjlb"), QString::fromUtf8(c.sfcl) + "|" + due) << c.newDue;
    }
}

TEST_F(VehicleWindowsTest, ReminderProcessingMovesRecordsBetweenTheFilters)
{
    // One record is overdue, one is due today and one in ten days, so the number of days ahead
    // decides which of them show.
    tp.exec("insert into cl_bxjlb(Cphm,Dqrq) values('粤N1',:a),('粤N2',:b),('粤N3',:c)",
            {{"a", Today.addDays(-3)}, {"b", Today}, {"c", Today.addDays(10)}});
    Dispatch("s_dqts");
    TFormdqts *w = Formdqts;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(w->PageControl1->isTabVisible(1));
    EXPECT_FALSE(w->PageControl1->isTabVisible(3));
    EXPECT_EQ(w->ComboBox1->currentText(), "否");
    // Opening the window reads nothing; the list is filled when its query button is pressed.
    EXPECT_FALSE(tp.dbh().qbxdq.isOpen());

    click(w, "BitBtn1");
    EXPECT_EQ(w->Edit1->text(), "0");
    // With 0 days ahead the list holds what is due today or earlier, so 粤N3 is missing.
    EXPECT_EQ(gridColumn(w->DBGrid1, 1), QStringList({"粤N1", "粤N2"}));
    w->DBGrid1->setCurrentRow(1);
    click(w, "BitBtn4");
    EXPECT_EQ(shown, QStringList({"您确定要处理到期日期为：" + day(0) + "记录吗？"}));
    // The processed record leaves the list at once, because the filter still asks for unprocessed
    // ones.
    EXPECT_EQ(gridColumn(w->DBGrid1, 1), QStringList({"粤N1"}));

    // Entry 0 shows the processed records and entry 1, the one chosen on opening, the others.
    w->ComboBox1->setCurrentIndex(0);
    click(w, "BitBtn1");
    EXPECT_EQ(gridColumn(w->DBGrid1, 1), QStringList({"粤N2"}));
    EXPECT_TRUE(TFormdqts::isProcessedRow(w->DBGrid1->model()->index(0, 3)));
    w->Edit1->setText("1.5");
    shown.clear();
    click(w, "BitBtn1");
    EXPECT_EQ(shown, QStringList({"提前天数：“1.5”不是有效的天数！"}));
    w->Edit1->setText("10");
    w->ComboBox1->setCurrentIndex(1);
    click(w, "BitBtn1");
    // Ten days ahead includes the tenth day, so 粤N3 appears. 粤N2 is due as well but has been
    // processed.
    EXPECT_EQ(gridColumn(w->DBGrid1, 1), QStringList({"粤N1", "粤N3"}));
    EXPECT_FALSE(TFormdqts::isProcessedRow(w->DBGrid1->model()->index(0, 3)));
}

TEST_F(VehicleWindowsTest, InspectionRemindersCancelAndNeverShowReviews)
{
    // The 年审 row is due and unprocessed, the state in which a record would show up if the window
    // did not filter by kind.
    tp.exec("insert into cl_yjjlb(Cphm,fs,Dqrq,sfcl) values('粤P1','年检',:d,'是'),('粤P2','年审',:d,'否')", {{"d", Today}});
    auto *w = new TFormdqts;
    w->show();
    w->ComboBox2->setCurrentIndex(0);
    click(w, "BitBtn9");
    EXPECT_EQ(gridColumn(w->DBGrid3, 1), QStringList({"粤P1"}));
    answerYes = false;
    click(w, "BitBtn13");
    EXPECT_EQ(shown, QStringList({"您确定要取消车牌号为：粤P1记录吗？"}));
    EXPECT_EQ(tp.scalar("select sfcl from cl_yjjlb where Cphm='粤P1'"), "是");
    answerYes = true;
    click(w, "BitBtn13");
    EXPECT_EQ(tp.scalar("select sfcl from cl_yjjlb where Cphm='粤P1'"), "否");
    // Once cancelled, the record is no longer processed and so drops out of this list of processed
    // ones.
    EXPECT_EQ(w->DBGrid3->model()->rowCount(), 0);
    // 处理 on an empty list does nothing, without a message
    shown.clear();
    click(w, "BitBtn12");
    EXPECT_TRUE(shown.isEmpty());
    delete w;
    EXPECT_FALSE(tp.dbh().qnjdq.isOpen());
}

TEST_F(VehicleWindowsTest, EnterMovesThroughTheInsuranceFieldsAndCombos)
{
    TFormxzbx dlg;
    ASSERT_TRUE(showActive(&dlg));
    dlg.Cphm->setFocus();
    QWidget *expected[] = {dlg.Bsdh, dlg.Tbrq, dlg.Bszl, dlg.Bsgsmc, dlg.Tbje, dlg.Jsr, dlg.Dqrq, dlg.bz};
    for (QWidget *next : expected) {
        // The key goes to whatever has the focus, not to a fixed widget, so the test follows the
        // same chain as a user and a wrong step shows at its place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Enter in the last field must not set off a save or close the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(tp.count("cl_bxjlb"), 0);
}
