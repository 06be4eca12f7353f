/*
 * Builds the expense voucher dialog and carries its fields to and from ExpenseService. An opener
 * calls prepareNew first and, for a stored voucher, loadVoucher after it, which sets the mode and
 * row that saveClick later hands to the service. Both saving and printing read the widgets through
 * readForm; a refusal comes back as a problem whose message is shown and whose field focusField
 * selects. After a new voucher the dialog stays open with the next number, while after a change it
 * closes.
 */
#include "fees/TFormxzfy.h"

#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/DateText.h"
#include "core/helpers/VoucherNo.h"
#include "core/report/ReportEngine.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kReportName = QStringLiteral("stbx");
} // namespace

// The global dbhouse is dereferenced in the initialiser list, so it must be set before a dialog is
// constructed.
TFormxzfy::TFormxzfy(QWidget *owner) : EntryDialog(owner), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxzfy"));
    setWindowTitle(QStringLiteral("新增费用"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"), 16);
    Edit1->setReadOnly(true);
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    SpeedButton1 = FormKit::dateButton(Edit2, QStringLiteral("SpeedButton1"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox2 = FormKit::combo(this, QStringLiteral("ComboBox2"));
    ComboBox2->addItems(ExpenseService::builtInTypes());
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"), 18);
    Edit5->setMaxLength(18);
    Edit6 = FormKit::edit(this, QStringLiteral("Edit6"));
    Edit6->setMaxLength(225);
    Edit7 = FormKit::edit(this, QStringLiteral("Edit7"));
    Edit7->hide();
    auto *optional = FormKit::label(this, QStringLiteral("(可不填写)"));
    optional->setStyleSheet(QStringLiteral("color: red"));

    FormKit::addRow(form, 0, QStringLiteral("单据编号"), Edit1);
    FormKit::addRow(form, 1, QStringLiteral("单据日期"), Edit2, SpeedButton1);
    FormKit::addRow(form, 2, QStringLiteral("经手人"), Edit3);
    FormKit::addRow(form, 3, QStringLiteral("申请人"), ComboBox1);
    FormKit::addRow(form, 4, QStringLiteral("费用类型"), ComboBox2);
    FormKit::addRow(form, 5, QStringLiteral("金额"), Edit4);
    FormKit::addRow(form, 6, QStringLiteral("身份证号"), Edit5, optional);
    FormKit::addRow(form, 7, QStringLiteral("备注"), Edit6);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("打印"));
    // Hidden and put in no layout, but connected below, so code can still run printClick through
    // it.
    BitBtn3->hide();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    lay->addLayout(buttons);

    FormKit::focusAfterPick(Edit2, Edit3);
    // no minus, typed or pasted: an expense is never negative
    TypedText::acceptMoney(Edit4, TypedText::Sign::Positive);
    TypedText::acceptDate(Edit2);
    // Enter moves on from the date to the remark; in the amount it is never typed
    FormKit::enterMovesFocus({Edit2, Edit3, ComboBox1, ComboBox2, Edit4, Edit5, Edit6});
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzfy::saveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzfy::printClick);
}

ExpenseForm TFormxzfy::readForm() const
{
    // The values are matched to ExpenseForm by position. They are all QString texts, so a swapped
    // pair would still compile and land in the wrong field.
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText(), ComboBox2->currentText(),
            Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text()};
}

void TFormxzfy::prepareNew(const QStringList &applicants, const std::optional<QStringList> &types, bool withNumber)
{
    if (withNumber) {
        QString noneLeft;
        Edit1->setText(NewNoOrEmpty(&NewExpenseNo, &noneLeft));
        // While it is being prepared the dialog may not be on screen yet, so the message goes to
        // the parent window if there is one.
        if (!noneLeft.isEmpty())
            Msg::show(parentWidget() ? parentWidget() : this, noneLeft);
    }
    Edit2->setText(DateText(QDate::currentDate()));
    Edit3->setText(CurrentOperatorCode);
    ComboBox1->clear();
    ComboBox1->addItems(applicants);
    // No list keeps the items already there; a list that is present but empty does clear the
    // combo.
    if (types) {
        ComboBox2->clear();
        ComboBox2->addItems(*types);
    }
    // Qt makes the first item current when items go into an empty combo. Blanking the texts has to
    // follow the filling, or the dialog would open with an applicant and a type nobody chose.
    ComboBox1->setEditText(QString());
    ComboBox2->setEditText(QString());
    Edit4->clear();
    Edit6->clear();
    Edit7->clear();
}

// Must run after prepareNew, which would otherwise overwrite the loaded date and handler and clear
// the amount and remark.
void TFormxzfy::loadVoucher(const ExpenseForm &f, qint64 row)
{
    // Nothing in this class sets the mode back to New, so from here on this dialog object keeps
    // saving to the given row.
    m_mode = SaveMode::Modify;
    m_row = row;
    Edit1->setText(f.number);
    // The text is set directly instead of selecting an item, so a stored applicant or type that is
    // not in the list still shows.
    ComboBox1->setEditText(f.applicant);
    ComboBox2->setEditText(f.type);
    Edit4->setText(f.amount);
    Edit6->setText(f.remark);
    Edit3->setText(f.handler);
    Edit5->setText(f.idNumber);
    Edit2->setText(f.date);
    Edit7->clear();
}

void TFormxzfy::focusField(const ExpenseProblem &p)
{
    switch (p.field) {
    case ExpenseField::Date: Edit2->setFocus(); break;
    case ExpenseField::Applicant: ComboBox1->setFocus(); break;
    case ExpenseField::Type: ComboBox2->setFocus(); break;
    case ExpenseField::Amount: Edit4->setFocus(); break;
    case ExpenseField::None: break;
    }
}

void TFormxzfy::saveClick()
{
    Msg::guard(this, [this] {
        const ExpenseForm f = readForm();
        const ExpenseService::SaveResult r = m_service.save(f, m_mode, m_row);
        if (r.problem) {
            Msg::show(this, r.problem->message);
            focusField(*r.problem);
            return;
        }
        // Marked before the list is re-opened, so an exception from the re-open cannot skip the
        // mark for a voucher already stored.
        markSaved();
        m_service.reopenList();
        if (r.modified) {
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
            return;
        }
        QStringList done{QStringLiteral("新增成功！")};
        // The service may store the voucher under another number than the one on screen; the
        // notice then names both.
        if (r.number != f.number)
            done << RenumberedNotice(f.number, r.number);
        QString noneLeft;
        // Fetched before the message is shown, so a single box can report the save, a changed
        // number and the lack of a next one.
        const QString next = NewNoOrEmpty(&NewExpenseNo, &noneLeft);
        if (!noneLeft.isEmpty())
            done << noneLeft;
        Msg::show(this, done.join(QLatin1Char('\n')));
        // The date and the handler are left as they are, so a run of vouchers needs them only
        // once.
        ComboBox1->setEditText(QString());
        ComboBox2->setEditText(QString());
        Edit4->clear();
        Edit6->clear();
        Edit5->clear();
        Edit1->setText(next);
        Edit2->setFocus();
    });
}

void TFormxzfy::printClick()
{
    Msg::guard(this, [this] {
        // The buffer is filled from the widgets as they stand, so the print shows what is typed,
        // saved or not.
        if (auto problem = m_service.fillPrintBuffer(readForm())) {
            Msg::show(this, problem->message);
            focusField(*problem);
            return;
        }
        const QString file = report::templatePath(kReportName);
        if (!QFileInfo::exists(file)) {
            Msg::show(this, QStringLiteral("报表模板没有找到！"));
            return;
        }
        QString error;
        if (!report::printReport(file, {}, this, &error, report::dbhouseResolver()))
            Msg::error(this, error);
    });
}
