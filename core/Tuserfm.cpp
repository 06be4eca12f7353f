/*
 * Manages the operators with a grid over dbhouse->quserk, three fields for one record and buttons
 * to add, change, delete and set a password. The fields are plain edits that are not bound to the
 * dataset: loadCurrentRow copies a row into them, and saveClick hands their texts to m_editor. The
 * editor's state, Browse, New or Edit, decides what a click or a keystroke means. The first
 * keystroke while browsing starts a record, and choosing another row, starting a new operator or
 * closing the window asks before typed text is dropped. Handlers read the chosen operator from
 * quserk, so the grid and the dataset have to stay on the same row.
 */
#include "core/Tuserfm.h"

#include "core/DbGrid.h"
#include "core/EntryDialog.h"
#include "core/Msg.h"
#include "core/OperatorRights.h"
#include "core/TDialogfm.h"
#include "core/Tmmlr1_fm.h"
#include "core/helpers/Money.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("提示");
} // namespace

// dbhouse must exist before this window is built, as the editor is given a reference to it.
// WA_DeleteOnClose deletes the window when it closes, so it has to be created with new.
Tuserfm::Tuserfm(QWidget *parent) : QWidget(parent), m_editor(*dbhouse)
{
    setObjectName(QStringLiteral("userfm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户管理"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    auto makeEdit = [this](const char *name, int maxLen) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLen);
        e->installEventFilter(this);
        // textEdited fires for the operator's typing but not for setText(), so loadCurrentRow can
        // fill the fields without starting an edit.
        connect(e, &QLineEdit::textEdited, this, &Tuserfm::textTyped);
        return e;
    };
    DBEdit1 = makeEdit("DBEdit1", 7);
    DBEdit2 = makeEdit("DBEdit2", 10);
    DBEdit3 = makeEdit("DBEdit3", 3);
    NumericKeyFilter::install(DBEdit3);
    form->addWidget(new QLabel(QStringLiteral("用户代号:"), this), 0, 0);
    form->addWidget(DBEdit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("用户姓名:"), this), 1, 0);
    form->addWidget(DBEdit2, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("用户ID"), this), 2, 0);
    form->addWidget(DBEdit3, 2, 1);
    auto *idHint = new QLabel(QStringLiteral("注：用户ID号不能有重复！"), this);
    idHint->setStyleSheet(QStringLiteral("color: blue;"));
    form->addWidget(idHint, 2, 2);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BitBtn1 = makeButton("BitBtn1", QStringLiteral("新增"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("修改"));
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("删除"));
    BitBtn4 = makeButton("BitBtn4", QStringLiteral("取消"));
    BitBtn5 = makeButton("BitBtn5", QStringLiteral("保存"));
    BitBtn6 = makeButton("BitBtn6", QStringLiteral("密码修改"));
    BitBtn7 = makeButton("BitBtn7", QStringLiteral("返回"));
    lay->addLayout(buttons);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->quserk, {{QStringLiteral("dm"), QStringLiteral("用户代码"), 100},
                                         {QStringLiteral("loginuser"), QStringLiteral("用户姓名"), 120},
                                         {QStringLiteral("userid"), QStringLiteral("用户ID"), 80}});
    lay->addWidget(DBGrid1, 1);

    auto *hint1 = new QLabel(QStringLiteral("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改"), this);
    auto *hint2 = new QLabel(QStringLiteral("输入用户ID后请直接回车或点上面的“保存”按钮！"), this);
    for (QLabel *l : {hint1, hint2})
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lay->addWidget(hint1);
    lay->addWidget(hint2);

    connect(BitBtn1, &QPushButton::clicked, this, &Tuserfm::newClick);
    connect(BitBtn2, &QPushButton::clicked, this, &Tuserfm::modifyClick);
    connect(BitBtn3, &QPushButton::clicked, this, &Tuserfm::deleteClick);
    connect(BitBtn4, &QPushButton::clicked, this, &Tuserfm::cancelClick);
    connect(BitBtn5, &QPushButton::clicked, this, &Tuserfm::saveClick);
    connect(BitBtn6, &QPushButton::clicked, this, &Tuserfm::passwordClick);
    connect(BitBtn7, &QPushButton::clicked, this, &Tuserfm::returnClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &Tuserfm::gridClick);
    // a row chosen with the keyboard is chosen as by a click
    connect(DBGrid1, &DbGrid::currentRowChanged, this, &Tuserfm::gridClick);
    // textChanged, unlike textEdited, also fires for setText() and clear(), so the code field is
    // locked or unlocked as soon as a row is loaded or a new record is begun.
    connect(DBEdit1, &QLineEdit::textChanged, this, &Tuserfm::applyCodeRule);
}

Tuserfm::~Tuserfm()
{
    // Only the window the global points to clears it, so another window registered there in the
    // meantime stays known.
    if (userfm == this)
        userfm = nullptr;
    if (dbhouse)
        dbhouse->quserk.close();
}

void Tuserfm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can get several show events. The setup runs for the first one only, as startNew
    // would wipe what has been typed since.
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] {
        reopenList();
        setEditsWritable(true);
        startNew();
    });
}

// ignore() keeps the window open, and so alive, when the operator does not want to lose the typed
// text. Otherwise the pending record is cancelled before the window goes.
void Tuserfm::closeEvent(QCloseEvent *event)
{
    if (!mayDropTyped()) {
        event->ignore();
        return;
    }
    m_editor.cancel();
    QWidget::closeEvent(event);
}

// A new record counts as typed only once a field has text. The window opens in the state New with
// empty fields, and leaving it like that must not raise a question.
bool Tuserfm::hasTyped() const
{
    switch (m_editor.state()) {
    case OperatorEditor::State::Browse:
        return false;
    case OperatorEditor::State::Edit:
        return true; // only typing starts an edit
    case OperatorEditor::State::New:
        break;
    }
    return !DBEdit1->text().isEmpty() || !DBEdit2->text().isEmpty() || !DBEdit3->text().isEmpty();
}

bool Tuserfm::mayDropTyped()
{
    return !hasTyped() || EntryDialog::askDiscard(this);
}

// A new record has no row in the grid, so it is still the pending one while no row is current. An
// edit is recognised by the code it began with, not by DBEdit1: if "001" is being changed to
// "005", the row "001" is still the pending row.
bool Tuserfm::onPendingRow() const
{
    if (m_editor.state() == OperatorEditor::State::New)
        return DBGrid1->currentRow() < 0;
    const db::Query &q = dbhouse->quserk;
    return m_editor.state() == OperatorEditor::State::Edit && DBGrid1->currentRow() >= 0
        && q.text(QStringLiteral("dm")) == m_editor.originalCode();
}

// Puts the grid back on the record being typed after another row was chosen but not accepted. The
// fields are left alone, so the typed text survives.
void Tuserfm::backToPendingRow()
{
    if (m_editor.state() == OperatorEditor::State::New) {
        DBGrid1->setCurrentIndex(QModelIndex());
        DBGrid1->clearSelection();
    } else if (DBGrid1->locate(QStringLiteral("dm"), m_editor.originalCode())) {
        DBGrid1->selectRow(DBGrid1->currentRow());
    }
}

// The dataset is reopened before the grid is refreshed, so the grid shows the new rows. An empty
// locateCode skips the search.
void Tuserfm::reopenList(const QString &locateCode)
{
    m_editor.openList();
    DBGrid1->refresh();
    if (!locateCode.isEmpty())
        DBGrid1->locate(QStringLiteral("dm"), locateCode);
}

void Tuserfm::setEditsWritable(bool writable)
{
    DBEdit1->setReadOnly(!writable);
    DBEdit2->setReadOnly(!writable);
}

void Tuserfm::startNew()
{
    // The state becomes New before the grid loses its current row. Should that change reach
    // gridClick, onPendingRow() is already true and no question is asked.
    m_editor.append();
    // the pending new row is not one of the listed operators
    DBGrid1->setCurrentIndex(QModelIndex());
    DBEdit1->clear();
    DBEdit2->clear();
    DBEdit3->clear();
}

void Tuserfm::loadCurrentRow()
{
    db::Query &q = dbhouse->quserk;
    // Row numbers start at 0: with 3 fetched rows 0 to 2 are valid, while -1 or 3 empties the
    // fields instead of reading outside the rows.
    bool row = q.isOpen() && q.recNo() >= 0 && q.recNo() < q.fetchedCount();
    DBEdit1->setText(row ? q.text(QStringLiteral("dm")) : QString());
    DBEdit2->setText(row ? q.text(QStringLiteral("loginuser")) : QString());
    DBEdit3->setText(row ? q.text(QStringLiteral("userid")) : QString());
}

// An empty code is always writable, so clearing the field also lifts the lock left by a super
// user's row.
void Tuserfm::applyCodeRule()
{
    const QString code = DBEdit1->text();
    DBEdit1->setReadOnly(!code.isEmpty() && OperatorRights::isSuperUser(code));
}

void Tuserfm::textTyped()
{
    if (m_editor.state() != OperatorEditor::State::Browse)
        return;
    // Typing into a listed row edits it, as a data-aware edit would.
    db::Query &q = dbhouse->quserk;
    // The edit is tied to the code in the dataset, since DBEdit1 may already hold the changed text
    // after this first keystroke. Without a current row the typing becomes a new record. Later
    // keystrokes find the state New or Edit and return above.
    if (q.isOpen() && !q.isEmpty() && q.recNo() >= 0)
        m_editor.beginEdit(q.text(QStringLiteral("dm")));
    else
        m_editor.append();
}

void Tuserfm::newClick()
{
    if (!mayDropTyped())
        return;
    setEditsWritable(true);
    startNew();
    DBEdit2->setFocus();
}

// Only unlocks the fields. The edit itself begins with the first keystroke, in textTyped, so the
// editor's state does not change here.
void Tuserfm::modifyClick()
{
    if (OperatorRights::isSuperUser(DBEdit1->text()) || OperatorRights::isSuperUser(SelectedOperatorCode)) {
        DBEdit1->setReadOnly(true);
        Msg::show(this, QStringLiteral("超级用户不能修改！"));
        return;
    }
    setEditsWritable(true);
}

void Tuserfm::cancelClick()
{
    setEditsWritable(false);
    // The cancel comes before the row is set: if that leads to gridClick, it finds the state
    // Browse and asks nothing.
    m_editor.cancel();
    // A cancelled new record leaves the grid without a current row, so it goes back to the
    // dataset's row; a recNo() of -1 becomes row 0.
    if (dbhouse->quserk.isOpen() && !dbhouse->quserk.isEmpty() && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(qMax(0, dbhouse->quserk.recNo()));
    loadCurrentRow();
    // A field that is still empty has no record to protect and stays open for typing, as when the
    // list has no rows.
    if (DBEdit1->text().isEmpty())
        DBEdit1->setReadOnly(false);
    if (DBEdit2->text().isEmpty())
        DBEdit2->setReadOnly(false);
}

// Checks the fields, asks for a password, posts the record and reloads the list, in this order.
// Nothing is posted until both the fields and the password have been accepted.
void Tuserfm::saveClick()
{
    Msg::guard(this, [this] {
        if (m_editor.state() == OperatorEditor::State::Browse)
            return; // nothing typed, nothing to save
        const OperatorEditor::Fields f{DBEdit1->text(), DBEdit2->text(), DBEdit3->text()};
        // The save relies on Msg::abort() and Msg::fail() not returning: a break after failInfo
        // would otherwise lead on to the password dialog, and the cases with Msg::fail() have no
        // break at all.
        auto failInfo = [this](const QString &text, QWidget *focus) {
            Msg::info(this, text, Title);
            focus->setFocus();
            Msg::abort();
        };
        switch (m_editor.validate(f)) {
        case OperatorEditor::Check::CodeEmpty: failInfo(QStringLiteral("请输入用户代号!"), DBEdit1); break;
        case OperatorEditor::Check::NameEmpty: failInfo(QStringLiteral("请输入用户姓名!"), DBEdit2); break;
        case OperatorEditor::Check::IdEmpty: failInfo(QStringLiteral("请输入用户ID号!"), DBEdit3); break;
        case OperatorEditor::Check::IdLength: failInfo(QStringLiteral("输入用户ID号长度应为3位!"), DBEdit3); break;
        case OperatorEditor::Check::IdDuplicate: Msg::fail(this, QStringLiteral("用户ID不能重复！"), DBEdit3);
        case OperatorEditor::Check::SuperUser: Msg::fail(this, QStringLiteral("超级用户不能修改！"), DBEdit2);
        case OperatorEditor::Check::LoggedInCode:
            failInfo(QStringLiteral("当前登录的用户不能修改用户代号!"), DBEdit1);
            break;
        case OperatorEditor::Check::LoggedInId: failInfo(QStringLiteral("当前登录的用户不能修改用户ID!"), DBEdit3); break;
        // No password has been asked for yet; it is judged by checkPassword below.
        case OperatorEditor::Check::PasswordRefused:
        case OperatorEditor::Check::Ok: break;
        }
        {
            // A change to a listed operator also comes through here, not only a new one. The block
            // ends the dialog's life before the password is checked.
            TDialogfm dlg(this);
            dlg.Label3->setText(QStringLiteral("用户代号：") + f.dm);
            dlg.exec();
            NewOperatorPassword = dlg.Edit1->text();
        }
        if (m_editor.checkPassword(NewOperatorPassword) != OperatorEditor::Check::Ok) {
            // Cleared before failInfo, as nothing after that call runs; the global must not keep
            // the refused text.
            NewOperatorPassword.clear();
            failInfo(QStringLiteral("请输入数字密码（最长7位），用户没有保存!"), DBEdit3);
        }
        const bool ok = m_editor.post(f, NewOperatorPassword);
        // Cleared before the result is looked at, so both outcomes leave the global empty.
        NewOperatorPassword.clear();
        if (!ok) {
            Msg::info(this, QStringLiteral("用户重复，请重新输入!"), Title);
            loadCurrentRow();
            return;
        }
        setEditsWritable(false);
        // f is a copy taken before the save, so the code to look for does not depend on what the
        // fields show after the reload. It is trimmed for the search: " 12" is looked up as "12".
        reopenList(f.dm.trimmed());
        loadCurrentRow();
    });
}

// The tests run from the list as a whole to the single row: the last operator, an empty list, an
// unsaved record, then the super user and the logged-in operator. Only a row that passes them
// reaches remove().
void Tuserfm::deleteClick()
{
    Msg::guard(this, [this] {
        if (m_editor.operatorCount() == 1) {
            Msg::info(this, QStringLiteral("系统至少要有一条用户登录记录!"), Title);
            return;
        }
        db::Query &q = dbhouse->quserk;
        if (!q.isOpen() || q.isEmpty()) {
            Msg::info(this, QStringLiteral("没有数据记录可删除了!"), Title);
            return;
        }
        if (m_editor.state() == OperatorEditor::State::New && !hasTyped()) {
            // the empty row of a new operator is no record: nothing to ask about
            Msg::info(this, QStringLiteral("请先在列表中选择要删除的用户!"), Title);
            return;
        }
        if (!Msg::askDestructive(this, QStringLiteral("您确定要删除该记录吗？!"), Title))
            return;
        if (m_editor.state() == OperatorEditor::State::New) {
            // the pending new row is what goes, as it was never saved
            cancelClick();
            return;
        }
        // An edit begun on this row is dropped first, and the code is then read from the dataset,
        // so a half-typed code cannot decide which operator goes.
        m_editor.cancel();
        loadCurrentRow();
        const QString code = q.text(QStringLiteral("dm"));
        if (OperatorRights::isSuperUser(code)) {
            Msg::info(this, QStringLiteral("超级用户，不能删除!"), Title);
            return;
        }
        if (OperatorEditor::isLoggedIn(code)) {
            Msg::info(this, QStringLiteral("当前登录的用户不能删除!"), Title);
            return;
        }
        const int row = q.recNo();
        m_editor.remove(code);
        reopenList();
        // The row number is kept over the reload. Of 5 rows, deleting row 1 selects the operator
        // that moved up into row 1, while deleting row 4 gives qMin(4, 3), the new last row.
        if (!q.isEmpty())
            DBGrid1->setCurrentRow(qMin(row, q.recordCount() - 1));
        loadCurrentRow();
    });
}

void Tuserfm::passwordClick()
{
    Msg::guard(this, [this] {
        // The dialog leaves the globals untouched when it is cancelled, so they are emptied first,
        // and an empty text afterwards means there is nothing to change. They are emptied again
        // once copied, so the passwords do not stay in them.
        OldPasswordInput.clear();
        NewPasswordInput.clear();
        {
            Tmmlr1_fm dlg(this);
            dlg.exec();
        }
        const QString oldPw = OldPasswordInput;
        const QString newPw = NewPasswordInput;
        OldPasswordInput.clear();
        NewPasswordInput.clear();
        if (oldPw.isEmpty() || newPw.isEmpty())
            return;
        if (m_editor.changePassword(DBEdit1->text(), oldPw, newPw))
            Msg::show(this, QStringLiteral("密码成功更改！"));
        else
            Msg::show(this, QStringLiteral("原密码输入不对！"));
    });
}

// Inside an MDI area the surrounding sub-window is closed, so that the frame goes together with
// its content.
void Tuserfm::returnClick()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Loads the chosen row, unless a record is pending. In that case choosing the pending row itself,
// or declining to discard, restores the selection and keeps the typed text; agreeing cancels the
// record and loads the new row.
void Tuserfm::gridClick()
{
    db::Query &q = dbhouse->quserk;
    if (!q.isOpen() || q.isEmpty())
        return;
    if (m_editor.state() != OperatorEditor::State::Browse) {
        if (onPendingRow() || !mayDropTyped()) {
            backToPendingRow();
            return;
        }
        m_editor.cancel();
    }
    loadCurrentRow();
    SelectedOperatorCode = q.text(QStringLiteral("dm"));
    DBEdit1->setReadOnly(OperatorRights::isSuperUser(SelectedOperatorCode));
}

void Tuserfm::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *pw = menu.addAction(QStringLiteral("密码修改"));
    connect(pw, &QAction::triggered, this, &Tuserfm::passwordClick);
    // exec() returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

bool Tuserfm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus changes are only observed: the event goes on to the base class, and the edit still
    // receives it.
    if (watched == DBEdit1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        applyCodeRule();
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // Enter leads from the code to the name and on to the ID, where it presses the save button
        // and so takes the same path as a click. Returning true keeps the key from the edit.
        if (enter && watched == DBEdit1) {
            DBEdit2->setFocus();
            return true;
        }
        if (enter && watched == DBEdit2) {
            DBEdit3->setFocus();
            return true;
        }
        if (watched == DBEdit3) {
            if (enter) {
                BitBtn5->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
