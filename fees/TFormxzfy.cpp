#include "fees/TFormxzfy.h"

#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/VoucherNo.h"
#include "core/report/ReportEngine.h"
#include "fees/FormParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>

using namespace FormParts;

namespace {
const QString kReportName = QStringLiteral("stbx");

QComboBox *combo(QWidget *parent, const QString &name, int x, int y, int w)
{
    auto *c = make<QComboBox>(parent, name, x, y, w, 22);
    c->setEditable(true);
    // Enter moves on; it must not add the typed text as an item.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
} // namespace

TFormxzfy::TFormxzfy(QWidget *owner) : QDialog(owner), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxzfy"));
    setWindowTitle(QStringLiteral("新增费用"));
    setFixedSize(460, 390);

    const int x = 110;
    label(this, QStringLiteral("单据编号"), 30, 20);
    Edit1 = edit(this, QStringLiteral("Edit1"), x, 20, 200);
    Edit1->setReadOnly(true);
    label(this, QStringLiteral("单据日期"), 30, 55);
    Edit2 = edit(this, QStringLiteral("Edit2"), x, 55, 120);
    SpeedButton1 = DateField::makeButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(x + 122, 55, 36, 22);
    label(this, QStringLiteral("经手人"), 30, 90);
    Edit3 = edit(this, QStringLiteral("Edit3"), x, 90, 200);
    label(this, QStringLiteral("申请人"), 30, 125);
    ComboBox1 = combo(this, QStringLiteral("ComboBox1"), x, 125, 200);
    label(this, QStringLiteral("费用类型"), 30, 160);
    ComboBox2 = combo(this, QStringLiteral("ComboBox2"), x, 160, 200);
    ComboBox2->addItems(ExpenseService::builtInTypes());
    label(this, QStringLiteral("金额"), 30, 195);
    Edit4 = edit(this, QStringLiteral("Edit4"), x, 195, 200);
    label(this, QStringLiteral("身份证号"), 30, 230);
    Edit5 = edit(this, QStringLiteral("Edit5"), x, 230, 200);
    Edit5->setMaxLength(18);
    auto *optional = label(this, QStringLiteral("(可不填写)"), x + 205, 230, 80);
    optional->setStyleSheet(QStringLiteral("color: red"));
    label(this, QStringLiteral("备注"), 30, 265);
    Edit6 = edit(this, QStringLiteral("Edit6"), x, 265, 310);
    Edit6->setMaxLength(225);
    Edit7 = new QLineEdit(this);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    Edit7->hide();

    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"), 120, 320, 90, 30);
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"), 250, 320, 90, 30);
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("打印"), 0, 0, 10, 10);
    BitBtn3->hide();

    DateField::attach(Edit2, SpeedButton1, DateField::ShowOnEnter, Edit3);
    Edit4->installEventFilter(this);
    // no minus, typed or pasted: an expense is never negative
    TypedText::acceptMoney(Edit4, TypedText::Sign::Positive);
    TypedText::acceptDate(Edit2);
    const QVector<QPair<QLineEdit *, QWidget *>> enterOrder = {
        {Edit2, Edit3}, {Edit3, ComboBox1}, {ComboBox1->lineEdit(), ComboBox2},
        {ComboBox2->lineEdit(), Edit4}, {Edit5, Edit6}};
    for (const auto &[from, to] : enterOrder) {
        QWidget *next = to;
        connect(from, &QLineEdit::returnPressed, this, [next] { next->setFocus(); });
    }
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzfy::saveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzfy::printClick);
}

bool TFormxzfy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit4 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Edit5->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ExpenseForm TFormxzfy::readForm() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText(), ComboBox2->currentText(),
            Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text()};
}

void TFormxzfy::prepareNew(const QStringList &applicants, const std::optional<QStringList> &types, bool withNumber)
{
    if (withNumber) {
        QString noneLeft;
        Edit1->setText(NewNoOrEmpty(&NewExpenseNo, &noneLeft));
        if (!noneLeft.isEmpty())
            Msg::show(parentWidget() ? parentWidget() : this, noneLeft);
    }
    Edit2->setText(DateText(QDate::currentDate()));
    Edit3->setText(CurrentOperatorCode);
    ComboBox1->clear();
    ComboBox1->addItems(applicants);
    if (types) {
        ComboBox2->clear();
        ComboBox2->addItems(*types);
    }
    ComboBox1->setEditText(QString());
    ComboBox2->setEditText(QString());
    Edit4->clear();
    Edit6->clear();
    Edit7->clear();
}

void TFormxzfy::loadVoucher(const ExpenseForm &f)
{
    Edit1->setText(f.number);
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
        const ExpenseService::SaveResult r = m_service.save(readForm());
        if (r.problem) {
            Msg::show(this, r.problem->message);
            focusField(*r.problem);
            return;
        }
        m_service.reopenList();
        if (r.modified) {
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
            return;
        }
        QString noneLeft;
        const QString next = NewNoOrEmpty(&NewExpenseNo, &noneLeft);
        Msg::show(this, noneLeft.isEmpty() ? QStringLiteral("新增成功！") : QStringLiteral("新增成功！\n") + noneLeft);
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
