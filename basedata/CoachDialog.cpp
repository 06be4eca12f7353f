#include "basedata/CoachDialog.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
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

void setComboText(QComboBox *box, const QString &text)
{
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    box->setCurrentIndex(box->findText(text));
}

void refill(QComboBox *box, const QStringList &items)
{
    const QString keep = box->currentText();
    box->clear();
    box->addItems(items);
    setComboText(box, keep);
}

} // namespace

CoachDialog::CoachDialog(QWidget *owner, const QString &objectName, const QString &caption) : QDialog(owner)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [this](const char *name, bool editable) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    ComboBox1 = combo("ComboBox1", true);
    ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    ComboBox2 = combo("ComboBox2", true);
    ComboBox3 = combo("ComboBox3", false);
    ComboBox3->addItems({QStringLiteral("在职"), QStringLiteral("离职")});
    ComboBox4 = combo("ComboBox4", true);
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    ComboBox5 = combo("ComboBox5", true);
    ComboBox6 = combo("ComboBox6", true);
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    Edit9 = edit("Edit9");
    Edit10 = edit("Edit10");
    Edit11 = edit("Edit11");
    Edit12 = edit("Edit12");
    Edit13 = edit("Edit13");
    Edit13->setMaxLength(255);
    Edit14 = edit("Edit14");
    for (QLineEdit *e : {Edit3, Edit10})
        TypedText::acceptDate(e);
    Edit14->hide();
    CheckBox1 = new QCheckBox(QStringLiteral("是否教练"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    SpeedButton1 = DateField::makeButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton2 = DateField::makeButton(this, QStringLiteral("SpeedButton2"));
    SpeedButton3 = DateField::makeButton(this, QStringLiteral("SpeedButton3"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(150, 180);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);

    BitBtn1 = button("BitBtn1", QStringLiteral("照片"));
    BitBtn2 = button("BitBtn2", QStringLiteral("删除图片"));
    BitBtn3 = button("BitBtn3", QStringLiteral("保存"));
    BitBtn4 = button("BitBtn4", QStringLiteral("返回"));

    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2)})
        w->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("JL2403070070000100")));
    auto *grid = new QGridLayout;
    int row = 0;
    auto put = [this, grid](int r, int c, const QString &label, QWidget *w, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(label, this), r, c);
        if (extra) {
            auto *h = new QHBoxLayout;
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(w, 1);
            h->addWidget(extra);
            grid->addLayout(h, r, c + 1);
        } else {
            grid->addWidget(w, r, c + 1);
        }
    };
    put(row, 0, QStringLiteral("教练编号："), Edit1);
    put(row++, 2, QStringLiteral("教练姓名："), Edit2);
    put(row, 0, QStringLiteral("性别："), ComboBox1);
    put(row++, 2, QStringLiteral("上岗日期："), Edit3, SpeedButton1);
    put(row, 0, QStringLiteral("籍贯："), Edit4);
    put(row++, 2, QStringLiteral("民族："), ComboBox2);
    put(row, 0, QStringLiteral("在职状态："), ComboBox3);
    put(row++, 2, QStringLiteral("驾照类型："), ComboBox4);
    put(row, 0, QStringLiteral("驾照编号："), Edit5);
    put(row++, 2, QStringLiteral("身份证号："), Edit6);
    put(row, 0, QStringLiteral("职务："), ComboBox5);
    put(row++, 2, QStringLiteral("职称："), ComboBox6);
    put(row, 0, QStringLiteral("联系电话："), Edit7);
    put(row++, 2, QStringLiteral("车牌号码："), Edit8, SpeedButton3);
    put(row, 0, QStringLiteral("出生日期："), Edit10, SpeedButton2);
    grid->addWidget(CheckBox1, row++, 3);
    auto putWide = [this, grid](int r, const QString &label, QWidget *w) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(w, r, 1, 1, 3);
    };
    putWide(row++, QStringLiteral("住所地址："), Edit11);
    putWide(row++, QStringLiteral("联系地址："), Edit12);
    putWide(row++, QStringLiteral("备注："), Edit13);

    auto *photo = new QVBoxLayout;
    photo->addWidget(Image1, 0, Qt::AlignHCenter);
    photo->addWidget(new QLabel(QStringLiteral("选择照片路径："), this));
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

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &CoachDialog::choosePicture);
    connect(BitBtn2, &QPushButton::clicked, this, &CoachDialog::deletePicture);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::close);
}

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

void CoachDialog::fillCodeLists()
{
    fillNationAndPost();
    refill(ComboBox6, Coaches::codeList(dbhouse->qcx, QStringLiteral("职称")));
    refill(ComboBox4, Coaches::licenceTypes(dbhouse->qcx));
}

void CoachDialog::setPicture(const QImage &image, const QByteArray &jpeg)
{
    m_picture = image;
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
    Edit9->setText(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // a JPEG file is stored as it is; other pictures are compressed at save
    QImage jpeg = Jpeg::decode(bytes);
    if (!jpeg.isNull()) {
        setPicture(jpeg, bytes);
        return;
    }
    QImage image;
    if (image.loadFromData(bytes))
        setPicture(image);
}

void CoachDialog::choosePicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), pictureFilter());
    if (!path.isEmpty())
        loadPictureFile(path);
}

void CoachDialog::deletePicture()
{
    Edit9->clear();
    clearPicture();
}

CoachPhoto CoachDialog::photoToStore(CoachProblem *problem) const
{
    CoachPhoto photo;
    const QString path = Edit9->text();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return photo;
    photo.jpeg = Coaches::photoBytes(m_picture, m_pictureJpeg);
    if (photo.jpeg.isEmpty()) {
        if (problem)
            *problem = {QStringLiteral("所选照片不能转换为JPEG图像！"), CoachField::Photo};
        return photo;
    }
    photo.store = true;
    return photo;
}

void CoachDialog::reopenList()
{
    // the list window gives qjlcx its statement; a dialog alone has none to repeat
    if (!dbhouse->qjlcx.sql().trimmed().isEmpty())
        PickList::reopen(dbhouse->qjlcx);
    if (listReopened)
        listReopened();
}

void CoachDialog::failWith(const CoachProblem &p)
{
    QWidget *focus = nullptr;
    if (p.refusedText)
        focus = p.field == CoachField::StartDate ? Edit3 : p.field == CoachField::BirthDate ? Edit10 : nullptr;
    Msg::fail(this, p.message, focus);
}
