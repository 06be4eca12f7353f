#include "basedata/TFormxzjl.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/TFormdckhxx.h"
#include "core/helpers/VoucherNo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TFormxzjl::TFormxzjl(QWidget *owner) : CoachDialog(owner, QStringLiteral("Formxzjl"), QStringLiteral("新增教练"))
{
    DateField::attach(Edit3, SpeedButton1, DateField::ShowOnEnter, Edit4);
    DateField::attach(Edit10, SpeedButton2, DateField::ShowOnEnter, Edit11);
    SpeedButton3->hide();
    connect(SpeedButton3, &QPushButton::clicked, this, &TFormxzjl::vehicleClick);

    m_enterOrder = {Edit1, Edit2, ComboBox1, Edit3, Edit4, ComboBox2, ComboBox3, ComboBox4, Edit5, Edit6,
                    ComboBox5, ComboBox6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13};
    for (QWidget *w : m_enterOrder) {
        w->installEventFilter(this);
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

void TFormxzjl::showEvent(QShowEvent *e)
{
    CoachDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] { resetForNew(); });
}

void TFormxzjl::resetForNew()
{
    const QString today = DateField::toText(QDate::currentDate());
    CoachFields f;
    f.sfjl = CheckBox1->isChecked();
    f.sgrq = today;
    f.csrq = today;
    setFields(f);
    Edit9->clear();
    clearPicture();
    fillCodeLists();
    Edit1->setText(NewCoachNo());
}

void TFormxzjl::prepareNext()
{
    // the licence class, the title and the coach box carry over to the next coach
    CoachFields f;
    f.jzlx = ComboBox4->currentText();
    f.zc = ComboBox6->currentText();
    f.sfjl = CheckBox1->isChecked();
    const QString today = DateField::toText(QDate::currentDate());
    f.sgrq = today;
    f.csrq = today;
    setFields(f);
    Edit9->clear();
    clearPicture();
    fillNationAndPost();
    Edit1->setText(NewCoachNo());
}

void TFormxzjl::saveClick()
{
    Msg::guard(this, [this] {
        const CoachFields f = fields();
        if (CoachProblem p = Coaches::validate(f, false))
            failWith(p);
        CoachProblem photoProblem;
        const CoachPhoto photo = photoToStore(&photoProblem);
        if (photoProblem)
            failWith(photoProblem);
        if (const QString m = Coaches::photoKeyProblem(*dbhouse, 0, f, photo.store); !m.isEmpty())
            failWith({m, CoachField::Licence});
        Coaches::insert(*dbhouse, f, photo);
        prepareNext();
        reopenList();
    });
}

void TFormxzjl::vehicleClick()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qdckh;
        q.close();
        q.clearSql();
        q.clearParams();
        q.addSql(QStringLiteral("select * from jx_clb  order by cphm"));
        q.open();
        if (q.isEmpty()) {
            Msg::show(this, QStringLiteral("没有您需要查询的数据！"));
            q.close();
            return;
        }
        if (q.recordCount() == 1) {
            q.first();
            Edit8->setText(q.text(QStringLiteral("cphm")));
        } else {
            TFormdckhxx dlg(this);
            if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.eof())
                Edit8->setText(q.text(QStringLiteral("cphm")));
        }
        q.close();
        Edit9->setFocus();
    });
    SpeedButton3->hide();
}

bool TFormxzjl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit8) {
        if (event->type() == QEvent::FocusIn) {
            SpeedButton3->show();
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            if (!windowChange && QApplication::focusWidget() != SpeedButton3)
                SpeedButton3->hide();
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            QWidget *w = qobject_cast<QWidget *>(watched);
            if (w && qobject_cast<QComboBox *>(w->parentWidget()) && w == static_cast<QComboBox *>(w->parentWidget())->lineEdit())
                w = w->parentWidget();
            const int i = m_enterOrder.indexOf(w);
            if (i >= 0) {
                if (i + 1 < m_enterOrder.size())
                    m_enterOrder.at(i + 1)->setFocus();
                return true;
            }
        }
    }
    return CoachDialog::eventFilter(watched, event);
}
