#include "basedata/TFormfymcgl.h"

#include "basedata/ClassTypes.h"
#include "basedata/TFormxgmc.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFormfymcgl::TFormfymcgl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formfymcgl"));
    setWindowTitle(QStringLiteral("费用名称设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    Formfymcgl = this;

    auto *group = new QGroupBox(QStringLiteral("费用项目名称录入"), this);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_initials = new QLineEdit(group);
    m_initials->setObjectName(QStringLiteral("Edit2"));
    m_unit = new QComboBox(group);
    m_unit->setObjectName(QStringLiteral("ComboBox1"));
    m_unit->setEditable(true);
    m_price = new QLineEdit(group);
    m_price->setObjectName(QStringLiteral("Edit3"));
    TypedText::acceptMoney(m_price);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("费用名称"), m_name);
    form->addRow(QStringLiteral("拼音助记符"), m_initials);
    form->addRow(QStringLiteral("单位"), m_unit);
    form->addRow(QStringLiteral("单价"), m_price);

    auto *buttons = new QHBoxLayout;
    const char *const names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"};
    const char *const captions[] = {"保存", "删除", "修改", "刷新", "返回"};
    QPushButton *btn[5];
    for (int i = 0; i < 5; ++i) {
        btn[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        btn[i]->setObjectName(QLatin1String(names[i]));
        buttons->addWidget(btn[i]);
    }
    buttons->addStretch();

    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setQuery(&dbhouse->qmccx, {{QStringLiteral("mc"), QStringLiteral("费用名称"), 160},
                                       {QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 100},
                                       {QStringLiteral("dw"), QStringLiteral("单位"), 60},
                                       {QStringLiteral("dj"), QStringLiteral("单价"), 80}});
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->addWidget(new QLabel(QStringLiteral("总记录数："), status));
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("count"));
    status->addWidget(m_count);

    auto *top = new QVBoxLayout(this);
    top->addWidget(group);
    top->addLayout(buttons);
    top->addWidget(m_grid, 1);
    top->addWidget(status);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_initials->setText(t.isEmpty() ? QString() : GetPinyinInitials(t));
    });
    connect(btn[0], &QPushButton::clicked, this, &TFormfymcgl::save);
    connect(btn[1], &QPushButton::clicked, this, &TFormfymcgl::remove);
    connect(btn[2], &QPushButton::clicked, this, &TFormfymcgl::modify);
    connect(btn[3], &QPushButton::clicked, this, &TFormfymcgl::refresh);
    connect(btn[4], &QPushButton::clicked, this, &QWidget::close);
}

TFormfymcgl::~TFormfymcgl()
{
    if (Formfymcgl == this)
        Formfymcgl = nullptr;
    if (dbhouse)
        dbhouse->qmccx.close();
}

void TFormfymcgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Msg::guard(this, [this] {
        clearEdits();
        refresh();
    });
}

void TFormfymcgl::fillUnits(QComboBox *combo)
{
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(FeeItems::units(dbhouse->adoacccon));
    combo->setEditText(text);
}

void TFormfymcgl::openList()
{
    db::Query &q = dbhouse->qmccx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_fymcb order by mc "));
    q.open();
    m_grid->refresh();
    m_count->setText(QString::number(q.recordCount()));
}

void TFormfymcgl::clearEdits()
{
    m_name->clear();
    m_initials->clear();
    m_price->clear();
    m_unit->setEditText(QString());
}

void TFormfymcgl::refresh()
{
    Msg::guard(this, [this] {
        fillUnits(m_unit);
        openList();
    });
}

void TFormfymcgl::save()
{
    Msg::guard(this, [this] {
        const QString error = FeeItems::add(dbhouse->adoacccon, m_name->text(), m_unit->currentText(),
                                            m_price->text(), m_initials->text());
        if (!error.isEmpty())
            Msg::fail(this, error, TypedText::isBlank(m_name->text()) ? m_name : m_price);
        clearEdits();
        m_name->setFocus();
        fillUnits(m_unit);
        openList();
    });
}

void TFormfymcgl::remove()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qmccx;
        if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
            return;
        if (!Msg::ask(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
            return;
        FeeItems::remove(dbhouse->adoacccon, q.value(QStringLiteral("iid")).toLongLong());
        fillUnits(m_unit);
        clearEdits();
        m_name->setFocus();
        openList();
    });
}

void TFormfymcgl::modify()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qmccx;
        if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
            return;
        const qint64 iid = q.value(QStringLiteral("iid")).toLongLong();
        TFormxgmc dlg(this);
        fillUnits(dlg.ComboBox1);
        dlg.Edit1->setText(q.text(QStringLiteral("mc")));
        dlg.Edit2->setText(q.text(QStringLiteral("pyzjh")));
        dlg.ComboBox1->setEditText(q.text(QStringLiteral("dw")));
        dlg.Edit3->setText(q.text(QStringLiteral("dj")));
        if (dlg.exec() != QDialog::Accepted)
            return;
        const QString error = FeeItems::update(dbhouse->adoacccon, iid, dlg.Edit1->text(), dlg.Edit2->text(),
                                               dlg.ComboBox1->currentText(), dlg.Edit3->text());
        if (!error.isEmpty())
            Msg::fail(this, error);
        openList();
        clearEdits();
    });
}
