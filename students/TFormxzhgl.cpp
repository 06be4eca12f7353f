#include "students/TFormxzhgl.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/TFormdcjlxx.h"
#include "core/helpers/VoucherNo.h"
#include "students/ListWindowParts.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ListWindowParts;

TFormxzhgl::TFormxzhgl(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzhgl"));
    setWindowTitle(QStringLiteral("编辑合格率"));
    setModal(true);

    Edit1 = edit(this, "Edit1");
    Edit2 = edit(this, "Edit2");
    Edit3 = edit(this, "Edit3");
    Edit4 = edit(this, "Edit4");
    Edit5 = edit(this, "Edit5");
    Edit6 = edit(this, "Edit6");
    edjh = edit(this, "edjh");
    edjh->setReadOnly(true);
    edjh->hide();
    BitBtn4 = button(this, "BitBtn4", QStringLiteral(">>>"));
    // shown while the date has the focus; the date is typed
    BitBtn1 = dateButton(this, "BitBtn1");
    DateField::attach(Edit6, BitBtn1);
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        TypedText::acceptCount(e);
    TypedText::acceptDecimal(Edit5, TypedText::Sign::NotNegative);
    TypedText::acceptDate(Edit6);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("保存"));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("返回"));
    ini = button(this, "ini", QStringLiteral("ini"));
    comsl = button(this, "comsl", QStringLiteral("comsl"));
    ini->hide();
    comsl->hide();

    const QString note = QStringLiteral("(没有的可以直接输入，输入过一次会自动保存)");
    auto *g = new QGridLayout;
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("教练姓名"), this), row, 0);
    g->addWidget(Edit1, row, 1);
    g->addWidget(BitBtn4, row++, 2);
    g->addWidget(new QLabel(QStringLiteral("科目名称"), this), row, 0);
    g->addWidget(ComboBox1, row, 1);
    g->addWidget(new QLabel(note, this), row++, 2);
    g->addWidget(new QLabel(QStringLiteral("总人数"), this), row, 0);
    g->addWidget(Edit2, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("合格人数"), this), row, 0);
    g->addWidget(Edit3, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("未合格人数"), this), row, 0);
    g->addWidget(Edit4, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("合格率"), this), row, 0);
    g->addWidget(Edit5, row, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), this), row++, 2);
    g->addWidget(new QLabel(QStringLiteral("登记日期"), this), row, 0);
    g->addWidget(Edit6, row, 1);
    g->addWidget(BitBtn1, row++, 2);
    g->addWidget(new QLabel(QStringLiteral("分校名称"), this), row, 0);
    g->addWidget(ComboBox2, row, 1);
    g->addWidget(new QLabel(note, this), row++, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(buttons);

    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        connect(e, &QLineEdit::textChanged, this, &TFormxzhgl::comslClick);
    connect(comsl, &QPushButton::clicked, this, &TFormxzhgl::comslClick);
    connect(ini, &QPushButton::clicked, this, &TFormxzhgl::iniClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzhgl::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxzhgl::BitBtn4Click);
}

void TFormxzhgl::comslClick()
{
    // writing the fields changes them again; one pass is enough
    if (m_recomputing)
        return;
    m_recomputing = true;
    PassRateRecords::Counts c{Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};
    PassRateRecords::recompute(c);
    QLineEdit *fields[] = {Edit2, Edit3, Edit4, Edit5};
    const QString values[] = {c.total, c.passed, c.failed, c.rate};
    for (int i = 0; i < 4; ++i)
        if (fields[i]->text() != values[i])
            fields[i]->setText(values[i]);
    m_recomputing = false;
}

void TFormxzhgl::iniClick()
{
    Msg::guard(this, [this] {
        m_iid = QVariant();
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
            e->clear();
        Edit6->setText(DateText(QDate::currentDate()));
        edjh->setText(NewPassRateNo());
        ComboBox1->clear();
        ComboBox1->addItems(PassRateRecords::subjects(dbhouse->qcx));
        ComboBox1->setEditText(QString());
        ComboBox2->clear();
        ComboBox2->addItems(PassRateRecords::branches(dbhouse->qcx));
        ComboBox2->setEditText(QString());
    });
}

PassRateRecords::Record TFormxzhgl::readRecord() const
{
    return {edjh->text(),
            Edit1->text(),
            {Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()},
            Edit6->text(),
            ComboBox1->currentText(),
            ComboBox2->currentText(),
            m_iid};
}

void TFormxzhgl::BitBtn2Click()
{
    Msg::guard(this, [this] {
        const PassRateRecords::Record r = readRecord();
        if (auto p = PassRateRecords::validate(r)) {
            QWidget *focus = nullptr;
            switch (p->field) {
            case PassRateRecords::Field::Coach:
                focus = Edit1;
                break;
            case PassRateRecords::Field::Total:
                focus = Edit2;
                break;
            case PassRateRecords::Field::Passed:
                focus = Edit3;
                break;
            case PassRateRecords::Field::Failed:
                focus = Edit4;
                break;
            case PassRateRecords::Field::Rate:
                focus = Edit5;
                break;
            case PassRateRecords::Field::Date:
                focus = Edit6;
                break;
            case PassRateRecords::Field::Subject:
                focus = ComboBox1;
                break;
            case PassRateRecords::Field::Branch:
                focus = ComboBox2;
                break;
            }
            Msg::fail(this, p->message, focus);
        }
        if (Edit4->text().isEmpty())
            Edit4->setText(QStringLiteral("0"));
        const bool changed = PassRateRecords::save(*dbhouse, readRecord());
        db::Query &list = dbhouse->qhgtj;
        if (!list.sql().isEmpty()) {
            list.close();
            list.open();
        }
        if (changed) {
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
        } else {
            Msg::show(this, QStringLiteral("新增成功！"));
            iniClick();
        }
    });
}

void TFormxzhgl::BitBtn4Click()
{
    Msg::guard(this, [this] {
        TFormdcjlxx dlg(this);
        if (dlg.exec() == QDialog::Accepted) {
            db::Query &q = dbhouse->qdcjl;
            if (q.isOpen() && !q.isEmpty())
                Edit1->setText(q.text(QStringLiteral("jlxm")));
            ComboBox1->setFocus();
        }
        dbhouse->qdcjl.close();
    });
}

void TFormxzhgl::loadFrom(const db::Query &list)
{
    m_iid = list.value(QStringLiteral("iid"));
    edjh->setText(list.text(QStringLiteral("djh")));
    Edit1->setText(list.text(QStringLiteral("jlxm")));
    ComboBox1->setEditText(list.text(QStringLiteral("kmmc")));
    Edit2->setText(list.text(QStringLiteral("zrs")));
    Edit3->setText(list.text(QStringLiteral("hgrs")));
    Edit4->setText(list.text(QStringLiteral("whgrs")));
    Edit5->setText(list.text(QStringLiteral("hgl")));
    Edit6->setText(list.text(QStringLiteral("drq")));
    ComboBox2->setEditText(list.text(QStringLiteral("fdmc")));
}
