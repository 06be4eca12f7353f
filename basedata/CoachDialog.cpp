/*
 * Builds the coach entry form and carries its data between the widgets and the structures that get
 * saved. The constructor creates, lays out and connects the widgets; setFields and fields then
 * copy a coach row in and out, while the photo travels apart from it. The picture and its JPEG
 * bytes change together through setPicture, and the path in Edit9 decides whether they are offered
 * for storing. Derived dialogs supply saveClick and can use photoToStore, failWith and reopenList
 * for its steps.
 */
#include "basedata/CoachDialog.h"
#include "core/helpers/FileDialog.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/TypicalValues.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Jpeg.h"
#include "core/helpers/PickList.h"
#include "core/helpers/TypedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An editable box takes any text, listed or not. A fixed list can only select an item: findText
// gives -1 for an unknown text, which leaves the box with nothing selected.
void setComboText(QComboBox *box, const QString &text)
{
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    box->setCurrentIndex(box->findText(text));
}

// Clearing the box loses its current text, and adding items to an empty box selects the first one,
// so the old text is saved before and put back after. In a box that is not editable, a text
// missing from the new items ends as no selection.
void refill(QComboBox *box, const QStringList &items)
{
    const QString keep = box->currentText();
    box->clear();
    box->addItems(items);
    setComboText(box, keep);
}

} // namespace

CoachDialog::CoachDialog(QWidget *owner, const QString &objectName, const QString &caption) : EntryDialog(owner)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    using FormKit::button;
    using FormKit::combo;
    using FormKit::edit;
    // a coach number is "JL", the day, the operator id and five digits
    Edit1 = edit(this, QStringLiteral("Edit1"), 16);
    Edit2 = edit(this, QStringLiteral("Edit2"));
    ComboBox1 = combo(this, QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Edit3 = edit(this, QStringLiteral("Edit3"), 10);
    Edit4 = edit(this, QStringLiteral("Edit4"));
    ComboBox2 = combo(this, QStringLiteral("ComboBox2"));
    ComboBox3 = combo(this, QStringLiteral("ComboBox3"), false);
    ComboBox3->addItems({QStringLiteral("在职"), QStringLiteral("离职")});
    ComboBox4 = combo(this, QStringLiteral("ComboBox4"));
    Edit5 = edit(this, QStringLiteral("Edit5"));
    FormKit::fitText(Edit5, TypicalValues::of(QStringLiteral("Jzbh")));
    Edit6 = edit(this, QStringLiteral("Edit6"), 18);
    ComboBox5 = combo(this, QStringLiteral("ComboBox5"));
    ComboBox6 = combo(this, QStringLiteral("ComboBox6"));
    Edit7 = edit(this, QStringLiteral("Edit7"));
    Edit8 = edit(this, QStringLiteral("Edit8"));
    Edit9 = edit(this, QStringLiteral("Edit9"));
    Edit10 = edit(this, QStringLiteral("Edit10"), 10);
    Edit11 = edit(this, QStringLiteral("Edit11"));
    Edit12 = edit(this, QStringLiteral("Edit12"));
    Edit13 = edit(this, QStringLiteral("Edit13"));
    // The limit holds for setText as well as for typing, so fields() returns a remark of at most
    // 255 characters.
    Edit13->setMaxLength(255);
    Edit14 = edit(this, QStringLiteral("Edit14"));
    for (QLineEdit *e : {Edit3, Edit10})
        TypedText::acceptDate(e);
    // Edit14 is in no layout and must be hidden explicitly, or it would appear in the dialog's top
    // left corner. It still carries jlzh from setFields to fields, so the value survives an edit.
    Edit14->hide();
    CheckBox1 = new QCheckBox(QStringLiteral("是否教练"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    SpeedButton1 = DateField::makeButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton2 = DateField::makeButton(this, QStringLiteral("SpeedButton2"));
    SpeedButton3 = DateField::makeButton(this, QStringLiteral("SpeedButton3"));

    Image1 = FormKit::photoBox(this, QStringLiteral("Image1"), QSize(150, 180));

    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("照片"));
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("删除图片"));
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("保存"));
    BitBtn4 = button(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"));

    // two labelled fields a row: label, field and ">>>" in columns 0-2 and 3-5
    auto *grid = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the current grid row and moves on to the
    // next. The order of the calls below is therefore the order on screen.
    auto pair = [grid, &row](const QString &left, QWidget *l, QWidget *lExtra, const QString &right, QWidget *r,
                             QWidget *rExtra) {
        FormKit::addRow(grid, row, left, l, lExtra, 0);
        // Without a right-hand widget, columns 3 to 5 of the row stay free.
        if (r)
            FormKit::addRow(grid, row, right, r, rExtra, 3);
        ++row;
    };
    pair(QStringLiteral("教练编号："), Edit1, nullptr, QStringLiteral("教练姓名："), Edit2, nullptr);
    pair(QStringLiteral("性别："), ComboBox1, nullptr, QStringLiteral("上岗日期："), Edit3, SpeedButton1);
    pair(QStringLiteral("籍贯："), Edit4, nullptr, QStringLiteral("民族："), ComboBox2, nullptr);
    pair(QStringLiteral("在职状态："), ComboBox3, nullptr, QStringLiteral("驾照类型："), ComboBox4, nullptr);
    pair(QStringLiteral("驾照编号："), Edit5, nullptr, QStringLiteral("身份证号："), Edit6, nullptr);
    pair(QStringLiteral("职务："), ComboBox5, nullptr, QStringLiteral("职称："), ComboBox6, nullptr);
    pair(QStringLiteral("联系电话："), Edit7, nullptr, QStringLiteral("车牌号码："), Edit8, SpeedButton3);
    // Placed before the pair call because that call advances row. The check box thus shares the
    // line of 出生日期, in the right-hand field column that the call leaves empty.
    grid->addWidget(CheckBox1, row, 4);
    pair(QStringLiteral("出生日期："), Edit10, SpeedButton2, QString(), nullptr, nullptr);
    // One field across a whole row: the label in column 0 and the widget over columns 1 to 5. row
    // advances only in the second statement, so both land on the same line.
    auto wide = [this, grid, &row](const QString &caption, QWidget *w) {
        grid->addWidget(FormKit::label(this, caption), row, 0);
        grid->addWidget(w, row++, 1, 1, 5);
    };
    wide(QStringLiteral("住所地址："), Edit11);
    wide(QStringLiteral("联系地址："), Edit12);
    wide(QStringLiteral("备注："), Edit13);

    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1, 0, Qt::AlignHCenter);
    photo->addWidget(FormKit::label(this, QStringLiteral("选择照片路径：")));
    photo->addWidget(Edit9);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(BitBtn1);
    photoButtons->addWidget(BitBtn2);
    photo->addLayout(photoButtons);
    photo->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(photo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);

    // Given the dialog as parent, this becomes its layout, and the nested layouts added to it pass
    // into its ownership.
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &CoachDialog::choosePicture);
    connect(BitBtn2, &QPushButton::clicked, this, &CoachDialog::deletePicture);
    // saveClick is pure virtual here. It is called only at the click, when the derived dialog is
    // fully constructed, so its own step runs.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::close);
}

// The texts are taken exactly as typed, with no trimming or checks. The photo path is not among
// them; photoToStore deals with it. A field added to CoachFields needs a line both here and in
// setFields.
CoachFields CoachDialog::fields() const
{
    CoachFields f;
    f.jlbh = Edit1->text();
    f.jlxm = Edit2->text();
    f.xb = ComboBox1->currentText();
    f.sgrq = Edit3->text();
    f.jg = Edit4->text();
    f.mz = ComboBox2->currentText();
    f.zzzt = ComboBox3->currentText();
    f.jzlx = ComboBox4->currentText();
    f.jzbh = Edit5->text();
    f.sfzh = Edit6->text();
    f.zw = ComboBox5->currentText();
    f.zc = ComboBox6->currentText();
    f.lxdh = Edit7->text();
    f.cphm = Edit8->text();
    f.csrq = Edit10->text();
    f.zsaddr = Edit11->text();
    f.lxdz = Edit12->text();
    f.bz = Edit13->text();
    f.sfjl = CheckBox1->isChecked();
    f.jlzh = Edit14->text();
    return f;
}

// Leaves the picture and the photo path untouched, so a caller showing another coach has to set
// those separately.
void CoachDialog::setFields(const CoachFields &f)
{
    Edit1->setText(f.jlbh);
    Edit2->setText(f.jlxm);
    setComboText(ComboBox1, f.xb);
    Edit3->setText(f.sgrq);
    Edit4->setText(f.jg);
    setComboText(ComboBox2, f.mz);
    setComboText(ComboBox3, f.zzzt);
    setComboText(ComboBox4, f.jzlx);
    Edit5->setText(f.jzbh);
    Edit6->setText(f.sfzh);
    setComboText(ComboBox5, f.zw);
    setComboText(ComboBox6, f.zc);
    Edit7->setText(f.lxdh);
    Edit8->setText(f.cphm);
    Edit10->setText(f.csrq);
    Edit11->setText(f.zsaddr);
    Edit12->setText(f.lxdz);
    Edit13->setText(f.bz);
    CheckBox1->setChecked(f.sfjl);
    Edit14->setText(f.jlzh);
}

void CoachDialog::fillNationAndPost()
{
    refill(ComboBox2, Coaches::codeList(dbhouse->qcx, QStringLiteral("民族")));
    refill(ComboBox5, Coaches::codeList(dbhouse->qcx, QStringLiteral("职务")));
}

// The lists are read one after another through the shared query dbhouse->qcx, so a caller must not
// be in the middle of reading rows from it.
void CoachDialog::fillCodeLists()
{
    fillNationAndPost();
    refill(ComboBox6, Coaches::codeList(dbhouse->qcx, QStringLiteral("职称")));
    refill(ComboBox4, Coaches::licenceTypes(dbhouse->qcx));
}

void CoachDialog::setPicture(const QImage &image, const QByteArray &jpeg)
{
    m_picture = image;
    // The bytes must belong to the image shown. A null image drops them, and an image given
    // without bytes clears those of the previous photo, which could otherwise be stored in its
    // place.
    m_pictureJpeg = image.isNull() ? QByteArray() : jpeg;
    Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void CoachDialog::clearPicture()
{
    setPicture(QImage());
}

QString CoachDialog::pictureFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;"
                          "JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;Icons (*.ico);;"
                          "Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
}

void CoachDialog::loadPictureFile(const QString &path)
{
    // The pixel size of the picture box goes along, so the photo is prepared for the space it is
    // shown in.
    const Jpeg::Photo photo = Jpeg::pickPhotoFile(this, path, FormKit::photoPixels(Image1));
    // a photo refused after its message is no pick; a file that is no picture
    // is passed over without a word
    if (photo.isNull() && photo.fault != Jpeg::Fault::Unreadable)
        return;
    // A file that could not be read also gets here: its path is shown, while the picture and its
    // bytes stay as they were.
    Edit9->setText(path);
    if (!photo.isNull())
        setPicture(photo.image, photo.jpeg);
}

void CoachDialog::choosePicture()
{
    const QString path = askOpenFileName(this, QString(), pictureFilter());
    if (!path.isEmpty())
        loadPictureFile(path);
}

void CoachDialog::deletePicture()
{
    // Clearing the path is what makes photoToStore offer nothing; clearing the picture alone would
    // not have it return early.
    Edit9->clear();
    clearPicture();
}

// The path only decides whether there is a photo to store. The bytes come from the picture in
// memory and the file is not read again, so a later change to its contents has no effect, whereas
// a file deleted since it was picked means nothing is offered.
CoachPhoto CoachDialog::photoToStore(CoachProblem *problem) const
{
    CoachPhoto photo;
    const QString path = Edit9->text();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return photo;
    photo.jpeg = Jpeg::Photo{m_picture, m_pictureJpeg}.bytes();
    if (photo.jpeg.isEmpty()) {
        // problem may be null; the failure then shows only in store not being set.
        if (problem)
            *problem = {QStringLiteral("所选照片不能转换为JPEG图像！"), CoachField::Photo};
        return photo;
    }
    // Set last, once there are bytes, so a caller can rely on store meaning that jpeg is filled.
    photo.store = true;
    return photo;
}

void CoachDialog::reopenList()
{
    // the list window gives qjlcx its statement; a dialog alone has none to repeat
    if (!dbhouse->qjlcx.sql().trimmed().isEmpty())
        PickList::reopen(dbhouse->qjlcx);
    // Called after the query was reopened, so the listener finds the new rows. The callback is
    // optional.
    if (listReopened)
        listReopened();
}

void CoachDialog::failWith(const CoachProblem &p)
{
    QWidget *focus = p.field == CoachField::Number ? Edit1 : nullptr;
    // A refused text overrides the choice above: a start date leads to Edit3, a birth date to
    // Edit10, and any other field, the number included, to no focus change.
    if (p.refusedText)
        focus = p.field == CoachField::StartDate ? Edit3 : p.field == CoachField::BirthDate ? Edit10 : nullptr;
    // failWith is declared noreturn, so Msg::fail must not return; coming back from it would be
    // undefined behaviour.
    Msg::fail(this, p.message, focus);
}
