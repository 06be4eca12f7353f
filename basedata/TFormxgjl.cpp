/*
 * Edits a coach in the CoachDialog form, with the first two fields locked. prepareFrom loads the
 * row, photo and iid; saveClick then checks everything before the one call that writes.
 */
#include "basedata/TFormxgjl.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Jpeg.h"

#include <QLineEdit>
#include <QPushButton>

TFormxgjl::TFormxgjl(QWidget *owner) : CoachDialog(owner, QStringLiteral("Formxgjl"), QStringLiteral("教练信息修改"))
{
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    SpeedButton1->hide();
    SpeedButton3->hide();
    DateField::attach(Edit10, SpeedButton2, DateField::ShowOnEnter);
}

void TFormxgjl::prepareFrom(db::Query &q)
{
    fillCodeLists();
    m_iid = q.value(QStringLiteral("iid")).toLongLong();
    const CoachFields f = Coaches::fieldsOfRow(q);
    setFields(f);
    // The photo is looked up by the licence number, not by the iid.
    const QByteArray jpeg = Coaches::readPhoto(dbhouse->qdctp, f.jzbh);
    // The decoded image is sized for display, while the stored bytes are passed along with it.
    setPicture(Jpeg::decode(jpeg, FormKit::photoPixels(Image1)).image, jpeg);
    Edit9->clear();
}

void TFormxgjl::saveClick()
{
    Msg::guard(this, [this] {
        const CoachFields f = fields();
        if (CoachProblem p = Coaches::validate(f, true))
            failWith(p);
        CoachProblem photoProblem;
        const CoachPhoto photo = photoToStore(&photoProblem);
        if (photoProblem)
            failWith(photoProblem);
        // Checked before the update because the licence number is the photo's key; a conflict is
        // reported on that field.
        if (const QString m = Coaches::photoKeyProblem(*dbhouse, m_iid, f, photo.store); !m.isEmpty())
            failWith({m, CoachField::Licence});
        Coaches::update(*dbhouse, m_iid, f, photo);
        markSaved();
        reopenList();
        Msg::show(this, QStringLiteral("修改成功！"));
        close();
    });
}
