/*
 * Enters new coaches in a row. The first show presets number, dates and code lists; saveClick then
 * validates the fields, reads the photo, checks its key, inserts and presets the next coach. A
 * failed step stops the chain, so the insert runs only after the others have passed. vehicleClick
 * fills the plate number from a pick list that works on the shared qdckh query.
 */
#include "basedata/TFormxzjl.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/TFormdckhxx.h"
#include "core/helpers/VoucherNo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzjl::TFormxzjl(QWidget *owner) : CoachDialog(owner, QStringLiteral("Formxzjl"), QStringLiteral("新增教练"))
{
    DateField::attach(Edit3, SpeedButton1, DateField::ShowOnEnter, Edit4);
    DateField::attach(Edit10, SpeedButton2, DateField::ShowOnEnter, Edit11);
    FormKit::showWhileFocused(Edit8, SpeedButton3);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFormxzjl::vehicleClick);
    // Enter in the last field stays there: it never saves
    FormKit::enterMovesFocus({Edit1, Edit2, ComboBox1, Edit3, Edit4, ComboBox2, ComboBox3, ComboBox4, Edit5, Edit6,
                              ComboBox5, ComboBox6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13},
                             true);
}

void TFormxzjl::showEvent(QShowEvent *e)
{
    CoachDialog::showEvent(e);
    // Only the first show presets the form; showing the same dialog again keeps what was typed and
    // draws no new number.
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] { resetForNew(); });
}

void TFormxzjl::resetForNew()
{
    const QString today = DateField::toText(QDate::currentDate());
    CoachFields f;
    // The box is copied from the screen because setFields writes all of f back, and a default
    // would replace the current state.
    f.sfjl = CheckBox1->isChecked();
    f.sgrq = today;
    f.csrq = today;
    setFields(f);
    Edit9->clear();
    clearPicture();
    fillCodeLists();
    presetNumber();
}

void TFormxzjl::presetNumber()
{
    // none left today: the field stays empty and the save is refused
    QString noneLeft;
    Edit1->setText(NewNoOrEmpty(&NewCoachNo, &noneLeft));
    if (!noneLeft.isEmpty())
        Msg::show(this, noneLeft);
}

void TFormxzjl::prepareNext()
{
    // the licence class, the title and the coach box carry over to the next coach
    CoachFields f;
    // These values are read from the widgets before setFields overwrites them.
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
    presetNumber();
}

void TFormxzjl::saveClick()
{
    Msg::guard(this, [this] {
        const CoachFields f = fields();
        if (CoachProblem p = Coaches::validate(f, false))
            failWith(p);
        CoachProblem photoProblem;
        // A photo problem comes back through the pointer, so it has to be tested before photo is
        // used.
        const CoachPhoto photo = photoToStore(&photoProblem);
        if (photoProblem)
            failWith(photoProblem);
        if (const QString m = Coaches::photoKeyProblem(*dbhouse, 0, f, photo.store); !m.isEmpty())
            failWith({m, CoachField::Licence});
        Coaches::insert(*dbhouse, f, photo);
        // The coach is marked as saved before the next one is prepared, so a failure in the steps
        // below no longer affects that mark.
        markSaved();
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
        q.addSql(QStringLiteral("select * from jx_clb  order by cphm collate PINYIN"));
        q.open();
        // This return leaves only the guarded lambda: Edit8 and the focus stay as they are, and
        // the button is still hidden below.
        if (q.isEmpty()) {
            Msg::show(this, QStringLiteral("没有您需要查询的数据！"));
            q.close();
            return;
        }
        // A single vehicle is taken without asking; from two on, the pick dialog opens.
        if (q.recordCount() == 1) {
            q.first();
            Edit8->setText(q.text(QStringLiteral("cphm")));
        } else {
            TFormdckhxx dlg(this);
            // The dialog moves the shared query, so its current row is the choice. If the query
            // was closed or stands past the end, Edit8 keeps its text.
            if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.eof())
                Edit8->setText(q.text(QStringLiteral("cphm")));
        }
        q.close();
        Edit9->setFocus();
    });
    SpeedButton3->hide();
}
