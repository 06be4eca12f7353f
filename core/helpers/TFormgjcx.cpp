/*
 * Collects the criteria for a search by enrolment date, file number and licence class, and leaves
 * running it to the caller. The edits and the combo box hold the only copy of the criteria, and
 * the accessors read them at the moment of the call. The first show fills in a default period;
 * later shows of the same dialog keep what the user last entered.
 */
#include "core/helpers/TFormgjcx.h"

#include "core/helpers/DateField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormgjcx::TFormgjcx(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formgjcx"));
    setWindowTitle(QStringLiteral("时间段查询 "));
    setModal(true);

    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("Edit1"));
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("Edit2"));
    m_fileNo = new QLineEdit(this);
    m_fileNo->setObjectName(QStringLiteral("Edit3"));
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("ComboBox2"));
    // Editable, so a class that is not listed can be typed in; licenceClass() therefore returns
    // the text and not an index.
    m_class->setEditable(true);
    // 所有 has to stay first, because showEvent() selects index 0 as the default.
    m_class->addItems({QStringLiteral("所有"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("B1"),
                       QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                       QStringLiteral("增C1"), QStringLiteral("增B2"), QStringLiteral("增A2"), QString()});

    QPushButton *fromBtn = DateField::makeButton(this, QStringLiteral("BitBtn3"));
    QPushButton *toBtn = DateField::makeButton(this, QStringLiteral("BitBtn4"));
    m_fromField = DateField::attach(m_from, fromBtn, DateField::ShowOnEnter, m_to);
    // Attached like the first date, but without a further edit to pass, as this is the last of the
    // two.
    m_toField = DateField::attach(m_to, toBtn, DateField::ShowOnEnter);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("报名日期从"), this), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(fromBtn, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 0, 3);
    grid->addWidget(m_to, 0, 4);
    grid->addWidget(toBtn, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("档案编号"), this), 1, 0);
    grid->addWidget(m_fileNo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("报考车型"), this), 1, 3);
    grid->addWidget(m_class, 1, 4);
    grid->setColumnMinimumWidth(2, 36);
    grid->setColumnMinimumWidth(5, 36);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormgjcx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The defaults go in once per dialog object. Without this flag a second exec() would overwrite
    // the user's criteria; text put into the date edits before the first show is overwritten.
    if (m_preset)
        return;
    m_preset = true;
    const QDate today = QDate::currentDate();
    // On 31 March the period runs from 1 March to 31 March, which is 31 days when both ends are
    // counted. The day is taken at first show, not at construction.
    m_from->setText(DateField::toText(today.addDays(-30)));
    m_to->setText(DateField::toText(today));
    m_class->setCurrentIndex(0);
}

// The raw text lets a caller tell an empty field from one that holds something other than a date,
// which dateFrom() alone cannot.
QString TFormgjcx::dateFromText() const
{
    return m_from->text();
}

QString TFormgjcx::dateToText() const
{
    return m_to->text();
}

QDate TFormgjcx::dateFrom() const
{
    // Converted afresh on each call, so the result follows later edits of the field.
    return DateField::toDate(m_from->text());
}

QDate TFormgjcx::dateTo() const
{
    return DateField::toDate(m_to->text());
}

QString TFormgjcx::fileNo() const
{
    return m_fileNo->text();
}

QString TFormgjcx::licenceClass() const
{
    return m_class->currentText();
}
