#include "students/TFormxztk.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "students/LegacyRefunds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxztk::TFormxztk(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxztk"));
    setWindowTitle(QStringLiteral("新增退款"));

    auto makeEdit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        e->installEventFilter(this);
        return e;
    };
    Edit1 = makeEdit("Edit1", true);
    Edit2 = makeEdit("Edit2", true);
    Edit3 = makeEdit("Edit3", false);
    Edit4 = makeEdit("Edit4", false);
    TypedText::acceptMoney(Edit3, TypedText::Sign::NotNegative);

    auto *form = new QGridLayout;
    const QString captions[] = {QStringLiteral("学员编号"), QStringLiteral("学员姓名"), QStringLiteral("退款金额"),
                                QStringLiteral("退款原因")};
    QLineEdit *edits[] = {Edit1, Edit2, Edit3, Edit4};
    for (int i = 0; i < 4; ++i) {
        form->addWidget(new QLabel(captions[i], this), i, 0);
        form->addWidget(edits[i], i, 1);
    }

    spSkinButton2 = new QPushButton(QStringLiteral("确定"), this);
    spSkinButton2->setObjectName(QStringLiteral("spSkinButton2"));
    spSkinButton1 = new QPushButton(QStringLiteral("取消"), this);
    spSkinButton1->setObjectName(QStringLiteral("spSkinButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {spSkinButton2, spSkinButton1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    setFixedSize(340, 200);

    connect(spSkinButton2, &QPushButton::clicked, this, &TFormxztk::spSkinButton2Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormxztk::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1)
                Edit2->setFocus();
            else if (watched == Edit2)
                Edit3->setFocus();
            else if (watched == Edit3)
                Edit4->setFocus();
            else
                return false;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormxztk::spSkinButton2Click()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qtkcx;
        if (!q.isOpen() || q.recNo() < 0)
            return;
        const double sfbz = q.number(QStringLiteral("sfbz"));
        if (const auto problem = LegacyRefunds::checkAmount(Edit3->text(), sfbz))
            Msg::fail(this, *problem, Edit3);
        LegacyRefunds::record(*dbhouse, q.value(QStringLiteral("iid")), sfbz, Edit3->text(), Edit4->text());
        q.close();
        q.open();
        Msg::show(this, QStringLiteral("退款成功！"));
        accept();
    });
}
