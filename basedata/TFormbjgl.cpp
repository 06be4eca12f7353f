/*
 * Runs a list window over the table jx_bjb, where a name and an amount can be saved and the
 * current row deleted. Both changes go through ClassTypes on dbhouse's connection, after which
 * openList() runs the select again so that the grid shows the result. The query behind the grid is
 * dbhouse's qbjcx, which this window borrows through list().
 */
#include "basedata/TFormbjgl.h"

#include "basedata/ClassTypes.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
ListWindow::Setup setup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qbjcx;
    s.objectName = QStringLiteral("Formbjgl");
    s.title = QStringLiteral("班型设置");
    s.panels = {};
    // No id column is named for this list; remove() identifies its row by bjmc instead.
    s.rowIdField.clear();
    return s;
}
} // namespace

TFormbjgl::TFormbjgl(QWidget *parent) : ListWindow(setup(), parent)
{
    Formbjgl = this;
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("班型名称"));
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("金额"));
    TypedText::acceptMoney(Edit2);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("删除"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    DBGrid1->setQuery(&list(), {{QStringLiteral("bjmc"), QStringLiteral("班级名称"), 160},
                                {QStringLiteral("dj"), QStringLiteral("金额"), 100}});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormbjgl::save);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormbjgl::remove);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormbjgl::~TFormbjgl()
{
    // The global pointer may already name a newer window, so it is cleared only while it still
    // points here.
    if (Formbjgl == this)
        Formbjgl = nullptr;
}

void TFormbjgl::firstShown()
{
    openList();
}

void TFormbjgl::openList()
{
    db::Query &q = list();
    q.close();
    q.clearParams();
    // The order depends on the database connection knowing a collation called PINYIN.
    q.setSql(QStringLiteral("select * from jx_bjb order by bjmc collate PINYIN "));
    q.open();
}

void TFormbjgl::save()
{
    Msg::guard(this, [this] {
        const QString error = ClassTypes::save(dbhouse->adoacccon, Edit1->text(), Edit2->text());
        // The error is tied to the first edit when the name is blank and to the second otherwise,
        // so the name "A" with a refused amount points at Edit2.
        if (!error.isEmpty())
            Msg::fail(this, error, TypedText::isBlank(Edit1->text()) ? Edit1 : Edit2);
        Edit1->clear();
        Edit2->clear();
        openList();
        listReopened();
    });
}

void TFormbjgl::remove()
{
    // Without a row there is no bjmc to delete by, so the question is not asked.
    if (!listHasRows())
        return;
    deleteCurrent(
        QStringLiteral("您确定要删除你选择的这条记录吗？"),
        [this] { ClassTypes::remove(dbhouse->adoacccon, list().text(QStringLiteral("bjmc"))); },
        [this] { openList(); });
}
