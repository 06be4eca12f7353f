/*
 * Maintains fee items with an entry group above the list: the fields add a new item, while modify
 * copies the stored row into a TFormxgmc dialog. FeeItems does the writing over the shared
 * connection dbhouse->adoacccon. After a change the list is opened again through openList, which
 * holds its one SQL statement, and the entry fields are emptied. The unit combo offers the units
 * FeeItems::units returns, so it is refilled after saving and deleting.
 */
#include "basedata/TFormfymcgl.h"

#include "basedata/ClassTypes.h"
#include "basedata/TFormxgmc.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
ListWindow::Setup setup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qmccx;
    s.objectName = QStringLiteral("Formfymcgl");
    s.title = QStringLiteral("费用名称设置");
    s.panels = {QStringLiteral("总记录数："), QString()};
    s.queryGroup = QStringLiteral("费用项目名称录入");
    return s;
}
} // namespace

TFormfymcgl::TFormfymcgl(QWidget *parent) : ListWindow(setup(), parent)
{
    // Set here and reset by the destructor, which first checks that the pointer still refers to
    // this window.
    Formfymcgl = this;
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("费用名称"));
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("拼音助记符"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(6);
    addToBar(FormKit::label(this, QStringLiteral("单位")));
    addToBar(ComboBox1);
    Edit3 = addSearchEdit(QStringLiteral("Edit3"), QStringLiteral("单价"));
    TypedText::acceptMoney(Edit3);

    // the buttons sit under the entry group, above the list
    auto *buttons = new QHBoxLayout;
    // Both arrays and btn share one index, and the connects at the end use it as well: 0 saves, 1
    // deletes, 2 modifies, 3 refreshes, 4 closes. A button that moves must move in all of these
    // places.
    const char *const names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"};
    const char *const captions[] = {"保存", "删除", "修改", "刷新", "返回"};
    QPushButton *btn[5];
    for (int i = 0; i < 5; ++i) {
        btn[i] = FormKit::button(this, QLatin1String(names[i]), QString::fromUtf8(captions[i]));
        buttons->addWidget(btn[i]);
    }
    buttons->addStretch();
    body()->insertLayout(1, buttons);

    DBGrid1->setQuery(&list(), {{QStringLiteral("mc"), QStringLiteral("费用名称"), 160},
                                {QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 100},
                                {QStringLiteral("dw"), QStringLiteral("单位"), 60},
                                {QStringLiteral("dj"), QStringLiteral("单价"), 80}});

    // textChanged also fires for changes made by code, and each change of the name replaces the
    // initials. Initials corrected by hand therefore last only until the name changes again.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        Edit2->setText(t.isEmpty() ? QString() : GetPinyinInitials(t));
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
}

void TFormfymcgl::firstShown()
{
    // The edits are emptied first because fillUnits keeps whatever text the combo holds.
    clearEdits();
    fillUnits(ComboBox1);
    openList();
}

void TFormfymcgl::fillUnits(QComboBox *combo)
{
    // Clearing drops the typed text and adding items to an empty combo selects the first one, so
    // the text is saved and put back. An empty field thus stays empty instead of showing the first
    // unit, and a unit missing from the list survives.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(FeeItems::units(dbhouse->adoacccon));
    combo->setEditText(text);
}

void TFormfymcgl::openList()
{
    db::Query &q = list();
    q.close();
    q.clearParams();
    // PINYIN is a collation the connection must know, or the statement fails. The star also brings
    // the iid, which the grid does not show but remove needs.
    q.setSql(QStringLiteral("select * from jx_fymcb order by mc collate PINYIN "));
    q.open();
}

void TFormfymcgl::clearEdits()
{
    Edit1->clear();
    // Clearing a filled name already empties the initials through textChanged; this line covers
    // initials typed while the name was empty, when no signal fires.
    Edit2->clear();
    Edit3->clear();
    ComboBox1->setEditText(QString());
}

void TFormfymcgl::refresh()
{
    Msg::guard(this, [this] {
        fillUnits(ComboBox1);
        openList();
        listReopened();
    });
}

void TFormfymcgl::save()
{
    Msg::guard(this, [this] {
        // An empty result means the item was added. On an error the focus goes to the name if that
        // is blank and otherwise to the price. Msg::fail must leave the lambda, as no return
        // follows it and the entry would be cleared.
        const QString error = FeeItems::add(dbhouse->adoacccon, Edit1->text(), ComboBox1->currentText(),
                                            Edit3->text(), Edit2->text());
        if (!error.isEmpty())
            Msg::fail(this, error, TypedText::isBlank(Edit1->text()) ? Edit1 : Edit3);
        clearEdits();
        Edit1->setFocus();
        fillUnits(ComboBox1);
        openList();
        listReopened();
    });
}

void TFormfymcgl::remove()
{
    // The entry fields and the units are touched only after a real deletion, so a cancelled prompt
    // keeps what the user has typed.
    const bool removed = deleteCurrent(
        QStringLiteral("您确定要删除你选择的这条记录吗？"),
        [this] { FeeItems::remove(dbhouse->adoacccon, list().value(QStringLiteral("iid")).toLongLong()); },
        [this] { openList(); });
    if (!removed)
        return;
    Msg::guard(this, [this] {
        fillUnits(ComboBox1);
        clearEdits();
        Edit1->setFocus();
    });
}

void TFormfymcgl::modify()
{
    Msg::guard(this, [this] {
        db::Query *stored = storedCurrent(QStringLiteral("jx_fymcb"));
        if (!stored)
            return;
        db::Query &q = *stored;
        // Copied before the dialog runs, so the update does not depend on where the query stands
        // afterwards.
        const qint64 iid = q.value(QStringLiteral("iid")).toLongLong();
        TFormxgmc dlg(this);
        // The units go in before the stored unit is set, so that filling the list cannot replace
        // it.
        fillUnits(dlg.ComboBox1);
        dlg.Edit1->setText(q.text(QStringLiteral("mc")));
        dlg.Edit2->setText(q.text(QStringLiteral("pyzjh")));
        dlg.ComboBox1->setEditText(q.text(QStringLiteral("dw")));
        dlg.Edit3->setText(q.text(QStringLiteral("dj")));
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The order here is name, initials, unit, price, while FeeItems::add takes name, unit,
        // price, initials. All are strings, so swapped arguments would still compile.
        const QString error = FeeItems::update(dbhouse->adoacccon, iid, dlg.Edit1->text(), dlg.Edit2->text(),
                                               dlg.ComboBox1->currentText(), dlg.Edit3->text());
        if (!error.isEmpty())
            Msg::fail(this, error);
        openList();
        listReopened();
        clearEdits();
    });
}
