#include "basedata/TFormbjgl.h"

#include "basedata/ClassTypes.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormbjgl::TFormbjgl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formbjgl"));
    setWindowTitle(QStringLiteral("班型设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    Formbjgl = this;

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("Edit2"));
    TypedText::acceptMoney(m_amount);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("班型名称"), m_name);
    form->addRow(QStringLiteral("金额"), m_amount);

    auto *saveBtn = new QPushButton(QStringLiteral("保存"), this);
    saveBtn->setObjectName(QStringLiteral("BitBtn1"));
    auto *delBtn = new QPushButton(QStringLiteral("删除"), this);
    delBtn->setObjectName(QStringLiteral("BitBtn2"));
    auto *backBtn = new QPushButton(QStringLiteral("返回"), this);
    backBtn->setObjectName(QStringLiteral("BitBtn3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveBtn);
    buttons->addWidget(delBtn);
    buttons->addWidget(backBtn);
    buttons->addStretch();

    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setQuery(&dbhouse->qbjcx, {{QStringLiteral("bjmc"), QStringLiteral("班级名称"), 160},
                                       {QStringLiteral("dj"), QStringLiteral("金额"), 100}});

    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    top->addWidget(m_grid, 1);

    connect(saveBtn, &QPushButton::clicked, this, &TFormbjgl::save);
    connect(delBtn, &QPushButton::clicked, this, &TFormbjgl::remove);
    connect(backBtn, &QPushButton::clicked, this, &QWidget::close);
}

TFormbjgl::~TFormbjgl()
{
    if (Formbjgl == this)
        Formbjgl = nullptr;
    if (dbhouse)
        dbhouse->qbjcx.close();
}

void TFormbjgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Msg::guard(this, [this] { openList(); });
}

void TFormbjgl::openList()
{
    db::Query &q = dbhouse->qbjcx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_bjb order by bjmc "));
    q.open();
    m_grid->refresh();
}

void TFormbjgl::save()
{
    Msg::guard(this, [this] {
        const QString error = ClassTypes::save(dbhouse->adoacccon, m_name->text(), m_amount->text());
        if (!error.isEmpty())
            Msg::fail(this, error, TypedText::isBlank(m_name->text()) ? m_name : m_amount);
        m_name->clear();
        m_amount->clear();
        openList();
    });
}

void TFormbjgl::remove()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qbjcx;
        if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
            return;
        if (!Msg::ask(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
            return;
        ClassTypes::remove(dbhouse->adoacccon, q.text(QStringLiteral("bjmc")));
        openList();
    });
}
