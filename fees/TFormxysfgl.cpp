/*
 * Lets the operator enter, change, save and print a fee receipt of up to six lines. readForm and
 * writeForm carry the whole window to and from a ReceiptForm, on which the arithmetic, the saving
 * and the printing work; their results come back the same way. Text changes trigger the arithmetic
 * by signal, and m_quiet holds those signals off while code fills the fields. Student and fee item
 * look-ups go through query objects shared in dbhouse, so they are closed after use. A new receipt
 * needs a number and a reset through ini first, a stored one loadStoredReceipt.
 */
#include "fees/TFormxysfgl.h"

#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/DateField.h"
#include "core/helpers/TFormdcsp.h"
#include "core/helpers/TFormdcxy.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/VoucherNo.h"
#include "core/report/ReportEngine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Preview, print and template designer all build their path from this one name, so a template
// changed through sp4 is the one the next receipt uses.
const QString kReportName = QStringLiteral("bzdja4");

// Such a button is never seen but still works as a trigger: click() from code runs the connected
// handler just as a press would.
QPushButton *hiddenButton(QWidget *parent, const QString &name)
{
    QPushButton *b = FormKit::button(parent, name, QString());
    b->hide();
    return b;
}

// A list that cannot be edited can only show one of its entries. For a text it does not hold,
// findText gives -1, which leaves the box without a selection instead of showing a wrong entry.
void setComboText(QComboBox *c, const QString &text)
{
    if (c->isEditable()) {
        c->setEditText(text);
    } else {
        c->setCurrentIndex(c->findText(text));
    }
}

} // namespace

TFormxysfgl::TFormxysfgl(QWidget *owner) : EntryDialog(owner), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxysfgl"));
    setWindowTitle(QStringLiteral("学员收费录入"));

    // Created in the tab order: header, the six lines, total, buttons.
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"), 10);
    BitBtn1 = FormKit::dateButton(Edit1, QStringLiteral("BitBtn1"));
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"), 16);
    Edit5->setReadOnly(true);
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral(">>>"));
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"), 18);
    ComboBox4 = FormKit::combo(this, QStringLiteral("ComboBox4"));
    ComboBox4->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Adding items to an empty combo box selects the first one. Clearing the text makes the
    // operator choose, instead of every student starting as 男.
    ComboBox4->setEditText(QString());
    Edit41 = FormKit::edit(this, QStringLiteral("Edit41"), 11);
    ComboBox31 = FormKit::combo(this, QStringLiteral("ComboBox31"));
    ComboBox31->setMaxVisibleItems(22);
    ComboBox31->setMinimumContentsLength(10);
    // the longest class type is never cut off
    ComboBox31->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    Edit42 = FormKit::edit(this, QStringLiteral("Edit42"));
    Edit42->setReadOnly(true);
    Edit43 = FormKit::edit(this, QStringLiteral("Edit43"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(20);
    ComboBox1->addItems({"C1", "C2", "B1", "B2", "A1", "A2", "A3", "增C1", "增B2", "增A2", "D", "E", "F"});
    ComboBox1->setEditText(QString());
    ComboBox2 = FormKit::combo(this, QStringLiteral("ComboBox2"), false);
    FormKit::fill(ComboBox2, {QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("其它")});
    auto *kindHint = FormKit::label(this, QStringLiteral("(如果选择是或其它则不费计入已交学费金额里!)"));
    kindHint->setStyleSheet(QStringLiteral("color: blue"));

    auto *head = new QGridLayout;
    FormKit::addRow(head, 0, QStringLiteral("单据日期"), Edit1, BitBtn1);
    FormKit::addRow(head, 0, QStringLiteral("单据编号"), Edit5, nullptr, 3);
    FormKit::addRow(head, 0, QStringLiteral("开票人"), Edit2, nullptr, 6);
    FormKit::addRow(head, 1, QStringLiteral("学员姓名"), Edit3, BitBtn2);
    FormKit::addRow(head, 1, QStringLiteral("身份证号"), Edit4, nullptr, 3);
    FormKit::addRow(head, 1, QStringLiteral("性别"), ComboBox4, nullptr, 6);
    FormKit::addRow(head, 1, QStringLiteral("联系电话"), Edit41, nullptr, 9);
    FormKit::addRow(head, 2, QStringLiteral("班型"), ComboBox31);
    FormKit::addRow(head, 2, QStringLiteral("学费"), Edit42, nullptr, 3);
    QLabel *address = FormKit::label(this, QStringLiteral("地址"));
    address->setBuddy(Edit43);
    head->addWidget(address, 2, 6);
    head->addWidget(Edit43, 2, 7, 1, 5);
    FormKit::addRow(head, 3, QStringLiteral("报考车型"), ComboBox1);
    FormKit::addRow(head, 3, QStringLiteral("是否补考费"), ComboBox2, nullptr, 3);
    head->addWidget(kindHint, 3, 6, 1, 6);

    // The six fee lines.
    auto *grid = new QGridLayout;
    const char *heads[] = {"名称", "", "单位", "数量", "单价", "金额", "备注"};
    for (int c = 0; c < 7; ++c)
        if (*heads[c])
            grid->addWidget(FormKit::label(this, QString::fromUtf8(heads[c])), 0, c);
    // Each row holds the object name numbers of one fee line, in grid column order. Column 1 is
    // the number of a BitBtn, the others are those of an Edit: the first row gives Edit17 for the
    // name, BitBtn6 for the pick button and Edit18 for the unit. The numbers do not run on from
    // line to line, so they cannot be computed.
    const int names[6][7] = {{17, 6, 18, 19, 20, 21, 22},  {23, 7, 24, 25, 26, 27, 28},  {29, 8, 30, 31, 32, 33, 34},
                             {35, 9, 36, 37, 38, 39, 40},  {86, 59, 88, 89, 90, 91, 92}, {93, 62, 94, 95, 96, 97, 98}};
    for (int i = 0; i < 6; ++i) {
        // The column serves both as index into names and as grid position. The grid row is i + 1
        // because row 0 holds the headings.
        auto e = [&](int col, int digits = 0) {
            QLineEdit *f = FormKit::edit(this, QStringLiteral("Edit%1").arg(names[i][col]), digits);
            grid->addWidget(f, i + 1, col);
            return f;
        };
        Line &l = lines[i];
        l.name = e(0);
        l.pick = FormKit::button(this, QStringLiteral("BitBtn%1").arg(names[i][1]), QStringLiteral("选择"));
        grid->addWidget(l.pick, i + 1, 1);
        l.unit = e(2, 4);
        l.quantity = e(3, 6);
        l.price = e(4, 8);
        l.amount = e(5, 10);
        // The amount is worked out by com2Click from quantity and price, so typing into it is not
        // allowed.
        l.amount->setReadOnly(true);
        TypedText::acceptNumbers(l.quantity, ReceiptMath::quantityRule());
        TypedText::acceptNumbers(l.price, ReceiptMath::priceRule());
        l.remark = e(6);
    }
    for (int c : {2, 3, 4, 5})
        grid->setColumnStretch(c, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(6, 3);

    Edit46 = FormKit::edit(this, QStringLiteral("Edit46"), 10);
    TypedText::acceptMoney(Edit46, TypedText::Sign::NotNegative);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(FormKit::label(this, QStringLiteral("合计金额")));
    totalRow->addWidget(Edit46);

    auto *hint1 = FormKit::label(this, QStringLiteral("提示：收费名称可以直接输入，输入过一次会自动保存，下次可以直接选择！"));
    auto *hint2 = FormKit::label(this, QStringLiteral("如果事先没有录入学员登记信息，在收费记录保存后，会自动保存学员信息的。"));
    for (QLabel *h : {hint1, hint2})
        h->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));

    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("保存"));
    sp3 = FormKit::button(this, QStringLiteral("sp3"), QStringLiteral("打印收款单据"));
    sp4 = FormKit::button(this, QStringLiteral("sp4"), QStringLiteral("修改单据模板"));
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("返回"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {spSkinButton2, sp3, sp4, spSkinButton1})
        buttons->addWidget(b);
    buttons->addStretch();
    // Enter moves on from field to field and never presses a button it does
    // not stand on: only in 学员姓名 does it look the student up.
    FormKit::enterMovesFocus({Edit1, Edit2, Edit3});
    // The second chain starts at the ID number and is kept apart from the first, which ends at the
    // student name, where Enter starts the look-up instead. Pick buttons and the read-only amounts
    // are left out, so Enter passes from the price straight to the remark.
    QVector<QWidget *> chain{Edit4, ComboBox4, Edit41, ComboBox31, Edit43, ComboBox1, ComboBox2};
    for (const Line &l : lines)
        chain << l.name << l.unit << l.quantity << l.price << l.remark;
    chain << Edit46 << spSkinButton2;
    FormKit::enterMovesFocus(chain);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addSpacing(8);
    lay->addLayout(grid);
    lay->addLayout(totalRow);
    lay->addWidget(hint1);
    lay->addWidget(hint2);
    lay->addStretch();
    lay->addLayout(buttons);
    // a dialog of fixed size: the layout's own
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // Hidden parts.
    for (int i = 0; i < 9; ++i) {
        fixedFee[i] = FormKit::edit(this, QStringLiteral("Edit%1").arg(6 + i));
        // Set before the signals are connected below, so comjeClick does not run for each of the
        // nine fields while the window is being built.
        fixedFee[i]->setText(QStringLiteral("0"));
        fixedFee[i]->hide();
    }
    Edit15 = FormKit::edit(this, QStringLiteral("Edit15"));
    Edit15->setMaxLength(200);
    Edit15->hide();
    Edit16 = FormKit::edit(this, QStringLiteral("Edit16"));
    Edit16->setText(QStringLiteral("0"));
    Edit16->hide();
    ini = hiddenButton(this, QStringLiteral("ini"));
    com2 = hiddenButton(this, QStringLiteral("com2"));
    BitBtn3 = hiddenButton(this, QStringLiteral("BitBtn3"));
    BitBtn4 = hiddenButton(this, QStringLiteral("BitBtn4"));
    BitBtn10 = hiddenButton(this, QStringLiteral("BitBtn10"));

    // Wiring.
    FormKit::focusAfterPick(Edit1, Edit2);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxysfgl::BitBtn2Click);
    // Enter in the name field and the >>> button share one look-up.
    connect(Edit3, &QLineEdit::returnPressed, this, &TFormxysfgl::BitBtn2Click);
    // an ID number typed over a looked-up one is the operator's own
    connect(Edit4, &QLineEdit::textEdited, this, [this] { m_lookedUpId.clear(); });
    // This signal comes for typed text as well as for text set by code. Code that fills the box
    // therefore blocks it and calls ComboBox31Change itself where the tuition is wanted.
    connect(ComboBox31, &QComboBox::currentTextChanged, this, &TFormxysfgl::ComboBox31Change);
    for (int i = 0; i < 6; ++i) {
        connect(lines[i].pick, &QPushButton::clicked, this, [this, i] { pickFeeItem(i); });
        for (QLineEdit *e : {lines[i].quantity, lines[i].price})
            connect(e, &QLineEdit::textChanged, this, [this] {
                // textChanged is also sent by setText, so without this test writeForm would start
                // the arithmetic on a half-filled window and replace the total it is about to set.
                if (!m_quiet)
                    com2->click();
            });
    }
    for (QLineEdit *e : fixedFee)
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_quiet)
                comjeClick();
        });
    connect(ini, &QPushButton::clicked, this, &TFormxysfgl::iniClick);
    connect(com2, &QPushButton::clicked, this, &TFormxysfgl::com2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxysfgl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxysfgl::BitBtn4Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormxysfgl::spSkinButton2Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
    // The print button opens the preview by way of BitBtn3. Printing without a preview happens
    // through BitBtn4, which the save clicks when the operator agrees.
    connect(sp3, &QPushButton::clicked, BitBtn3, &QPushButton::click);
    connect(sp4, &QPushButton::clicked, this, &TFormxysfgl::sp4Click);
}

void TFormxysfgl::showEvent(QShowEvent *e)
{
    // Each show turns the flag off, so a value set before exec() does not last. It has to be set
    // once the window is up if the save is to end by closing it.
    ReceiptEditMode = false;
    QDialog::showEvent(e);
}

// Copies the texts as they stand, without checking or converting them; that is left to the code
// that receives the form. writeForm is its mirror, so a field added here has to be added there
// too, or a save would not bring its settled value back to the window.
ReceiptForm TFormxysfgl::readForm() const
{
    ReceiptForm f;
    f.date = Edit1->text();
    f.number = Edit5->text();
    f.name = Edit3->text();
    f.idNumber = Edit4->text();
    f.sex = ComboBox4->currentText();
    f.phone = Edit41->text();
    f.classType = ComboBox31->currentText();
    f.tuition = Edit42->text();
    f.address = Edit43->text();
    f.licenceClass = ComboBox1->currentText();
    f.feeKind = ComboBox2->currentText();
    f.drawer = Edit2->text();
    f.total = Edit46->text();
    for (int i = 0; i < 9; ++i)
        f.fixedFees[i] = fixedFee[i]->text();
    f.remark = Edit15->text();
    for (int i = 0; i < 6; ++i) {
        const Line &w = lines[i];
        f.lines[i] = {w.name->text(), w.unit->text(), w.quantity->text(), w.price->text(), w.amount->text(), w.remark->text()};
    }
    return f;
}

void TFormxysfgl::writeForm(const ReceiptForm &f)
{
    // The old value is kept and put back, rather than false, so that a call made while the window
    // is already quiet does not end the caller's quiet phase early.
    const bool quiet = m_quiet;
    m_quiet = true;
    Edit1->setText(f.date);
    Edit5->setText(f.number);
    Edit3->setText(f.name);
    Edit4->setText(f.idNumber);
    ComboBox4->setEditText(f.sex);
    Edit41->setText(f.phone);
    {
        // The tuition follows the class type only through ComboBox31Change.
        const QSignalBlocker block(ComboBox31);
        ComboBox31->setEditText(f.classType);
    }
    Edit42->setText(f.tuition);
    Edit43->setText(f.address);
    ComboBox1->setEditText(f.licenceClass);
    // The only box here set through setComboText: a fee kind that is not in its list leaves it
    // without a selection.
    setComboText(ComboBox2, f.feeKind);
    Edit2->setText(f.drawer);
    Edit46->setText(f.total);
    for (int i = 0; i < 9; ++i)
        fixedFee[i]->setText(f.fixedFees[i]);
    Edit15->setText(f.remark);
    for (int i = 0; i < 6; ++i) {
        const Line &w = lines[i];
        const ReceiptLine &l = f.lines[i];
        w.name->setText(l.name);
        w.unit->setText(l.unit);
        w.quantity->setText(l.quantity);
        w.price->setText(l.price);
        w.amount->setText(l.amount);
        w.remark->setText(l.remark);
    }
    m_quiet = quiet;
}

// Runs on every change of a quantity or price and from the reset. The arithmetic works on a copy
// of the whole form, but only the amounts and the total are written back, so the field being typed
// in keeps its text and cursor.
void TFormxysfgl::com2Click()
{
    ReceiptForm f = readForm();
    ReceiptMath::lineArithmetic(f); // a text that is no number leaves its line as it is
    const bool quiet = m_quiet;
    m_quiet = true;
    for (int i = 0; i < 6; ++i)
        lines[i].amount->setText(f.lines[i].amount);
    Edit46->setText(f.total);
    m_quiet = quiet;
    // told when a line goes out of range, not again at every further keystroke
    QStringList told;
    // m_outOfRange remembers the last state of each line. If a third digit takes a line out of
    // range it is told once; the fourth digit finds the flag set and stays silent. Back in range
    // the flag clears, so the next overrun is told again.
    for (int i = 0; i < 6; ++i) {
        const bool out = ReceiptMath::outOfRange(f.lines[i]);
        if (out && !m_outOfRange[i])
            told << ReceiptMath::lineOutOfRange(i);
        m_outOfRange[i] = out;
    }
    // The messages wait until all six flags are up to date, so the state is complete before a
    // message box opens.
    for (const QString &t : told)
        Msg::show(this, t);
}

// Adds the nine hidden fees into Edit16. An empty field becomes 0, and a text that is no number
// counts as 0 but stays as it is: with 100, an empty field, 20 and zeros in the rest, the sum is
// 120. The quiet flag keeps the setText of the zero from calling this method again.
void TFormxysfgl::comjeClick()
{
    const bool quiet = m_quiet;
    m_quiet = true;
    double sum = 0;
    for (QLineEdit *e : fixedFee) {
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
        sum += ReceiptMath::fieldNumber(e->text()).value_or(0);
    }
    Edit16->setText(ShortestNumberText(sum));
    m_quiet = quiet;
}

// Empties the fee lines and the phone, tuition, address, sex and class type, and reloads the class
// types. Name, ID number and licence class are left alone, so a caller may set those before the
// reset, but has to set the phone after it.
void TFormxysfgl::iniClick()
{
    Msg::guard(this, [this] {
        const bool quiet = m_quiet;
        m_quiet = true;
        for (const Line &l : lines)
            for (QLineEdit *e : {l.name, l.unit, l.quantity, l.price, l.amount, l.remark})
                e->clear();
        Edit41->clear();
        Edit42->clear();
        Edit43->clear();
        ComboBox4->setEditText(QString());
        {
            // Clearing and refilling the list changes the current text more than once. Unblocked,
            // each change would look up a tuition for a class type nobody has chosen.
            const QSignalBlocker block(ComboBox31);
            ComboBox31->clear();
            ComboBox31->addItems(m_service.classTypes());
            ComboBox31->setEditText(QString());
        }
        m_quiet = quiet;
        // One arithmetic pass over the emptied lines: the total of the last
        // receipt does not linger in the next one.
        com2->click();
    });
}

// Replaces the tuition shown with the one found for the current class type text; the field is
// read-only, so nothing typed is lost.
void TFormxysfgl::ComboBox31Change()
{
    Msg::guard(this, [this] { Edit42->setText(m_service.tuitionOf(ComboBox31->currentText())); });
}

// Expects dbhouse->qdcxy to be open and standing on the student to take. The row fills the window
// only if its ID number does not clash with one the operator entered, or if he agrees to the
// change.
void TFormxysfgl::fillFromStudentRow()
{
    db::Query &q = dbhouse->qdcxy;
    const QString id = q.text(QStringLiteral("sfzh"));
    // an ID number the operator typed (or was handed) is his student: the
    // receipt goes to another one only when he says so
    const QString typed = Edit4->text().trimmed();
    // The question comes only for a typed number that differs from the row's by more than case or
    // outer blanks. A number left by an earlier look-up equals m_lookedUpId and is replaced
    // without asking; as soon as the operator edits it, textEdited clears m_lookedUpId and the
    // number is protected again.
    if (!typed.isEmpty() && typed.compare(id.trimmed(), Qt::CaseInsensitive) != 0 && typed != m_lookedUpId
        && !Msg::askDestructive(this, QStringLiteral("已输入的身份证号%1与查到的学员%2的身份证号%3不同，确定要换成该学员吗？")
                                          .arg(typed, q.text(QStringLiteral("xyxm")), id))) {
        // the ID kept: the receipt is his, filled from his registered row as a look-up of him would
        q.close();
        q.setSql(QStringLiteral("select * from xjx_xyb where sfzh= :sfzh "));
        q.setParam(QStringLiteral("sfzh"), typed);
        q.open();
        // The row now carries the typed number, so the comparison above finds no difference and
        // the second pass fills the window without asking again. If no student has that number,
        // the window stays as it was.
        if (!q.isEmpty())
            fillFromStudentRow();
        return;
    }
    // Remembered in trimmed form, because the comparison above is made with the trimmed field
    // text.
    m_lookedUpId = id.trimmed();
    Edit3->setText(q.text(QStringLiteral("xyxm")));
    Edit4->setText(id);
    ComboBox1->setEditText(q.text(QStringLiteral("bkcx")));
    Edit41->setText(q.text(QStringLiteral("lxdh")));
    Edit43->setText(q.text(QStringLiteral("jtaddr")));
    ComboBox4->setEditText(q.text(QStringLiteral("xb")));
    {
        // Blocked so that the tuition is looked up once, by the call below. That call is also
        // needed when the new class type equals the old one, since no change would be signalled
        // then.
        const QSignalBlocker block(ComboBox31);
        ComboBox31->setEditText(q.text(QStringLiteral("bjmc")));
    }
    ComboBox31Change();
}

void TFormxysfgl::BitBtn2Click()
{
    db::Query &q = dbhouse->qdcxy;
    Msg::guard(this, [&] {
        q.close();
        q.setSql(QStringLiteral("select * from xjx_xyb where xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' "));
        // The typed name is turned into a pattern and bound as a parameter; the escape clause in
        // the statement belongs to it, so the two have to be changed together.
        const QString pattern = db::likePattern(TypedText::name(Edit3->text()).value_or(QString()));
        q.setParam(QStringLiteral("xyxm"), pattern);
        q.setParam(QStringLiteral("pyzjh"), pattern);
        q.open();
        if (q.isEmpty()) {
            q.close();
            Msg::show(this, QStringLiteral("没有查询到您要的数据！"));
            return;
        }
        // Record numbers count from 0 here, so moving to record 1 succeeds only if there is a
        // second row. first() then goes back to the start, for a single hit as well as for the
        // choice list.
        const bool several = q.setRecNo(1);
        q.first();
        if (!several) {
            fillFromStudentRow();
        } else {
            TFormdcxy dlg(this);
            // The row the shared query stands on when the dialog is accepted is the one taken,
            // hence the test that the query is still open and not past its end.
            if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.eof())
                fillFromStudentRow();
        }
        q.close();
    });
    // Reached after a failure inside the guard too, where the close above was skipped; the shared
    // query is not left open for its next user.
    if (q.isOpen())
        q.close();
}

// Looks the name typed in line i up in the fee items and fills the line from the one chosen; i has
// to lie between 0 and 5. Cancelling the list changes nothing.
void TFormxysfgl::pickFeeItem(int i)
{
    const Line &l = lines[i];
    db::Query &q = dbhouse->qdcsp;
    Msg::guard(this, [&] {
        q.close();
        q.setSql(QStringLiteral("select * from jx_fymcb  where mc like :mc escape '\\' or pyzjh like :pyzjh escape '\\'  order by mc collate PINYIN "));
        const QString pattern = db::likePattern(l.name->text());
        q.setParam(QStringLiteral("mc"), pattern);
        q.setParam(QStringLiteral("pyzjh"), pattern);
        q.open();
        if (q.isEmpty()) {
            // A new item: it joins the catalogue when the receipt is saved.
            q.close();
            // The typed name stays, and the operator goes on with unit and price. The change of
            // quantity starts the arithmetic through com2.
            l.quantity->setText(QStringLiteral("1"));
            l.unit->setFocus();
            return;
        }
        TFormdcsp dlg(this);
        if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.eof()) {
            l.name->setText(q.text(QStringLiteral("mc")));
            l.unit->setText(q.text(QStringLiteral("dw")));
            l.quantity->setText(QStringLiteral("1"));
            // Setting the price starts the arithmetic again. The pass started by the quantity may
            // still have used the line's old price, so the amount is right only after this one.
            l.price->setText(ShortestNumberText(q.number(QStringLiteral("dj"))));
            l.unit->setFocus();
        }
        q.close();
    });
    if (q.isOpen())
        q.close();
}

void TFormxysfgl::focusField(const ReceiptProblem &p)
{
    QWidget *w = nullptr;
    // A problem that concerns the head of the receipt need not carry a usable line number.
    // Clamping keeps the index inside the six lines: -1 becomes 0 and 9 becomes 5.
    const int i = std::clamp(p.line, 0, 5);
    switch (p.field) {
    case ReceiptField::None: break;
    case ReceiptField::Date: w = Edit1; break;
    case ReceiptField::Name: w = Edit3; break;
    case ReceiptField::IdNumber: w = Edit4; break;
    case ReceiptField::LicenceClass: w = ComboBox1; break;
    case ReceiptField::FeeKind: w = ComboBox2; break;
    case ReceiptField::Total: w = Edit46; break;
    case ReceiptField::LineName: w = lines[i].name; break;
    case ReceiptField::LineQuantity: w = lines[i].quantity; break;
    case ReceiptField::LinePrice: w = lines[i].price; break;
    case ReceiptField::LineAmount: w = lines[i].quantity; break; // the amount is read-only
    }
    if (w)
        w->setFocus();
}

// Closing and opening again reads the rows afresh with the statement the list last used, so the
// saved receipt can appear in it. Before any list was queried there is no statement, and the query
// stays closed.
void TFormxysfgl::reopenReceiptList()
{
    db::Query &q = dbhouse->qfycx;
    q.close();
    if (!q.sql().trimmed().isEmpty())
        q.open();
}

void TFormxysfgl::spSkinButton2Click()
{
    Msg::guard(this, [this] {
        ReceiptForm f = readForm();
        // The number as the operator saw it. save may put another one into f, and the comparison
        // further down tells him of it.
        const QString shown = f.number;
        ReceiptService::SaveResult r = m_service.save(f, m_mode, m_storedRow);
        // the filled zeros and the settled total are the window's, not typed
        changeByProgram([&] { writeForm(f); });
        // A refused save ends here with the window open and the entries kept. The message comes
        // before the focus, so the cursor is in the faulty field once the message is closed.
        if (r.problem) {
            Msg::show(this, r.problem->message);
            focusField(*r.problem);
            return;
        }
        m_savedRow = r.row;
        // before the printing: the paper carries the number it went under
        if (f.number != shown)
            Msg::show(this, RenumberedNotice(shown, f.number));
        // Done before the question about printing, so the entries already count as saved while the
        // message boxes and the report are up.
        markSaved();
        // The receipt is saved whatever becomes of its printing.
        if (Msg::ask(this, QStringLiteral("您确定要打印收款收据吗？")))
            BitBtn4->click();
        reopenReceiptList();
        // A changed receipt closes the window with Accepted. A new one leaves it open and goes on
        // to prepare the next receipt.
        if (ReceiptEditMode) {
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
            return;
        }
        // These are the fields the reset through ini does not touch. Date, drawer and fee kind are
        // kept for the next receipt.
        Edit3->clear();
        Edit4->clear();
        ComboBox1->setEditText(QString());
        // Clearing a fee signals a change, and comjeClick answers by writing 0 into the empty
        // field, so the hidden fees end up at 0 again and not empty.
        for (QLineEdit *e : fixedFee)
            e->clear();
        Edit15->clear();
        // After the day's last number the field stays empty and the next save is refused.
        QString noneLeft;
        Edit5->setText(NewNoOrEmpty(&NewFeeNo, &noneLeft));
        ini->click();
        Msg::show(this, noneLeft.isEmpty() ? QStringLiteral("新增保存成功！")
                                           : QStringLiteral("新增保存成功！\n") + noneLeft);
        Edit1->setFocus();
    });
}

// Puts the window's content into the print buffers in dbhouse, from which the report takes its
// data through dbhouseResolver. Returns true only if the report call succeeded; a refused form or
// an exception gives false.
bool TFormxysfgl::printReceipt(ReceiptPrint::Mode mode)
{
    bool done = false;
    Msg::guard(this, [&] {
        ReceiptForm f = readForm();
        // the preview shows the total the save would store
        if (mode == ReceiptPrint::Mode::Preview && !f.total.isEmpty()) {
            ReceiptMath::settleLines(f);
            ReceiptMath::settleTotal(f, m_storedLines);
        }
        // fillBuffers may change the form as it checks it, so the form is written back before the
        // problem is looked at, and the operator sees the values the message refers to.
        auto problem = ReceiptPrint::fillBuffers(*dbhouse, f, mode);
        changeByProgram([&] { writeForm(f); });
        if (problem) {
            Msg::show(this, problem->message);
            focusField(*problem);
            return;
        }
        QString error;
        const QString file = report::templatePath(kReportName);
        const bool ok = mode == ReceiptPrint::Mode::Preview
                            ? report::previewReport(file, {}, this, &error, report::dbhouseResolver())
                            : report::printReport(file, {}, this, &error, report::dbhouseResolver());
        if (!ok)
            Msg::error(this, error);
        done = ok;
    });
    return done;
}

void TFormxysfgl::BitBtn3Click()
{
    printReceipt(ReceiptPrint::Mode::Preview);
}

void TFormxysfgl::BitBtn4Click()
{
    printReceipt(ReceiptPrint::Mode::Print);
}

void TFormxysfgl::sp4Click()
{
    QString error;
    if (!report::designReport(report::templatePath(kReportName), {}, this, &error, report::dbhouseResolver()))
        Msg::error(this, error);
}

// Called while the window is still hidden, so a message about used-up numbers is attached to the
// parent window if there is one. The number field is then empty.
void TFormxysfgl::presetNewNumber()
{
    QString noneLeft;
    Edit5->setText(NewNoOrEmpty(&NewFeeNo, &noneLeft));
    if (!noneLeft.isEmpty())
        Msg::show(parentWidget() ? parentWidget() : this, noneLeft);
}

// Turns the window into an editor for the receipt with this number and row. If there is none, it
// returns false and leaves window and mode untouched.
bool TFormxysfgl::loadStoredReceipt(const QString &number, qint64 row)
{
    bool found = false;
    Msg::guard(this, [&] {
        std::optional<ReceiptForm> stored = m_service.loadStored(number, row);
        if (!stored)
            return;
        found = true;
        // From here on the save gets Modify and the stored row. The stored lines are kept as well,
        // because the preview settles the total against them.
        m_mode = SaveMode::Modify;
        m_storedRow = row;
        m_storedLines = stored->lines;
        Edit2->setText(stored->drawer);
        // The reset has to come before the form is written, as it would empty the lines again. It
        // also loads the class types.
        iniClick();
        // Starts from the window so that fields not copied below keep their present value, such as
        // the drawer set just above. The tuition is empty after the reset and is looked up at the
        // end.
        ReceiptForm f = readForm();
        f.date = stored->date;
        f.number = stored->number;
        f.name = stored->name;
        f.idNumber = stored->idNumber;
        f.phone = stored->phone;
        f.licenceClass = stored->licenceClass;
        f.feeKind = stored->feeKind;
        f.address = stored->address;
        f.sex = stored->sex;
        f.classType = stored->classType;
        f.fixedFees = stored->fixedFees;
        f.remark = stored->remark;
        f.lines = stored->lines;
        // the stored total stays until the operator changes a line or the total
        f.total = stored->total;
        writeForm(f);
        // writeForm blocks the signal of the class type box, so the tuition has to be fetched by
        // hand.
        ComboBox31Change();
    });
    return found;
}

// Returns a window ready for a new receipt but not yet shown. A student handed over is filled in
// before the reset, which spares his name, ID number and licence class.
TFormxysfgl *PrepareFeeReceiptWindow(QWidget *parent, const std::optional<ReceiptHandOff> &student)
{
    const QDate today = QDate::currentDate();
    PrepareReceiptList(today);

    auto *w = new TFormxysfgl(parent);
    w->presetNewNumber();
    w->Edit1->setText(DateField::toText(today));
    w->Edit2->setText(CurrentOperatorCode);
    if (student) {
        w->Edit41->setText(student->phone);
        w->Edit3->setText(student->name);
        w->Edit4->setText(student->idNumber);
        w->ComboBox1->setEditText(student->licenceClass);
    }
    w->ini->click();
    if (student)
        w->Edit41->setText(student->phone); // the reset emptied it
    return w;
}

void OpenFeeReceiptWindow(QWidget *parent, const std::optional<ReceiptHandOff> &student)
{
    TFormxysfgl *w = nullptr;
    // If the preparation throws, w stays null and no window is opened. The window itself runs
    // outside this guard, since its handlers have their own.
    Msg::guard(parent, [&] { w = PrepareFeeReceiptWindow(parent, student); });
    if (!w)
        return;
    w->exec();
    // exec() only hides the window. Without the delete, each one opened would live on as a child
    // of its parent until that is destroyed.
    delete w;
}
