/*
 * Edits which menu items an operator may use: the main functions and their subfunctions are
 * offered beside the items already granted to the chosen code. The three lists read the queries
 * funk, subfunk and yhgrant of the shared dbhouse, and the slots work on the record each query
 * stands on. Moving through the main list reopens the subfunctions, and choosing a code reopens
 * the grants. Focus entering a list decides which buttons are enabled and which list SB1 grants
 * from. A change goes through m_rights, and reopenGrants then brings the list and the note below
 * it up to date.
 */
#include "core/Tyhsqglfm.h"

#include "core/DbGrid.h"
#include "core/MenuDefinition.h"
#include "core/Msg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// dbhouse must exist by now: m_rights is built from it and the lists take the addresses of its
// queries. Opening the functions is left to the first showEvent.
Tyhsqglfm::Tyhsqglfm(QWidget *parent) : QWidget(parent), m_rights(*dbhouse)
{
    setObjectName(QStringLiteral("yhsqglfm"));
    // Closing the window deletes it, and so runs the destructor that closes the three queries.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户授权管理"));

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(120);
    // The FocusOut of this box is seen in eventFilter, which runs chooseCode again.
    ComboBox1->installEventFilter(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    top->addWidget(new QLabel(QStringLiteral("代号"), this));
    top->addWidget(ComboBox1);
    top->addWidget(new QLabel(QStringLiteral("姓名"), this));
    top->addWidget(Edit1);
    top->addStretch();
    lay->addLayout(top);

    // each list is as wide as the longest caption it can show, where the workspace has the room
    int captionWidth = 0;
    for (const TopMenuDef &top : MainMenuDefinition()) {
        captionWidth = qMax(captionWidth, fontMetrics().horizontalAdvance(QString::fromUtf8(top.caption)));
        for (const MenuItemDef &item : top.items)
            captionWidth = qMax(captionWidth, fontMetrics().horizontalAdvance(QString::fromUtf8(item.caption)));
    }
    // Room for a vertical scroll bar and some air. With a longest caption of 96 pixels, a scroll
    // bar of 16 and an average character of 7, the width is 96 + 16 + 28 = 140, and a list may
    // shrink to 70.
    captionWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * fontMetrics().averageCharWidth();

    auto *lists = new QGridLayout;
    // label is a reference to the member pointer, so Label1, Label3 and Label2 are set by the same
    // call that returns their grid. The lists take columns 0, 1 and 3; column 2 stays free for the
    // buttons.
    auto makeList = [this, lists, captionWidth](const char *name, const char *labelName, const QString &caption,
                                  db::Query *q, const QString &field, int column, QLabel *&label) {
        label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *g = new DbGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setQuery(q, {{field, caption, 200}});
        g->horizontalHeader()->setStretchLastSection(true);
        g->setPreferredWidth(captionWidth);
        // on a narrow screen a list scrolls sideways rather than push the window off it
        g->setMinimumWidth(captionWidth / 2);
        g->installEventFilter(this);
        lists->addWidget(label, 0, column);
        lists->addWidget(g, 1, column);
        return g;
    };
    Look1 = makeList("Look1", "Label1", QStringLiteral("主要功能"), &dbhouse->funk, QStringLiteral("ownercname"), 0, Label1);
    look3 = makeList("look3", "Label3", QStringLiteral("相关子功能"), &dbhouse->subfunk, QStringLiteral("funccname"), 1, Label3);
    Look2 = makeList("Look2", "Label2", QStringLiteral("当前使用功能"), &dbhouse->yhgrant, QStringLiteral("funccname"), 3, Label2);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    lists->addWidget(Label4, 2, 3);

    auto *buttons = new QVBoxLayout;
    auto makeButton = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus); // the red caption must stay with the list
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    SB1 = makeButton("SB1", QStringLiteral("&S  授 权 "));
    sb2 = makeButton("sb2", QStringLiteral("&A 全部授权"));
    SB3 = makeButton("SB3", QStringLiteral(" 撤 消   &Q"));
    SB4 = makeButton("SB4", QStringLiteral("全部撤消 &N"));
    buttons->addStretch();
    lists->addLayout(buttons, 1, 2);
    lay->addLayout(lists, 1);

    auto *bottom = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    bottom->addWidget(note);
    bottom->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("关闭[&C]"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    bottom->addWidget(BitBtn1);
    lay->addLayout(bottom);

    // Nothing can be granted or revoked until a list has been entered; enterList is what enables
    // these.
    for (QPushButton *b : {SB1, sb2, SB3, SB4})
        b->setEnabled(false);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, &Tyhsqglfm::chooseCode);
    connect(Look1, &DbGrid::currentRowChanged, this, &Tyhsqglfm::reopenSubFunctions);
    // The index that doubleClicked carries is dropped: the slots read the current record of their
    // query instead.
    connect(Look1, &QAbstractItemView::doubleClicked, this, &Tyhsqglfm::look1DoubleClick);
    connect(look3, &QAbstractItemView::doubleClicked, this, &Tyhsqglfm::look3DoubleClick);
    connect(Look2, &QAbstractItemView::doubleClicked, this, &Tyhsqglfm::revokeClick);
    connect(SB1, &QPushButton::clicked, this, &Tyhsqglfm::grantClick);
    connect(sb2, &QPushButton::clicked, this, &Tyhsqglfm::grantAllClick);
    connect(SB3, &QPushButton::clicked, this, &Tyhsqglfm::revokeClick);
    connect(SB4, &QPushButton::clicked, this, &Tyhsqglfm::revokeAllClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tyhsqglfm::closeClick);
}

Tyhsqglfm::~Tyhsqglfm()
{
    // The global pointer is cleared only when it still means this window, so another instance
    // keeps its own.
    if (yhsqglfm == this)
        yhsqglfm = nullptr;
    // dbhouse may already be gone when the window is destroyed. The grids are still alive here,
    // since child widgets are deleted later, by the QWidget destructor.
    if (dbhouse) {
        dbhouse->funk.close();
        dbhouse->subfunk.close();
        dbhouse->yhgrant.close();
    }
}

void Tyhsqglfm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window is shown again after being hidden, and then the lists and the chosen code must stay
    // as they are.
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] {
        ComboBox1->setFocus();
        m_rights.openFunctions();
        Look1->refresh();
        reopenSubFunctions();
        // Filling an empty combo box selects its first entry, which would signal chooseCode and
        // load that operator's grants. With the signals blocked and the index set to -1, the
        // window opens with no code chosen.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(m_rights.operatorCodes());
        ComboBox1->setCurrentIndex(-1);
    });
}

QString Tyhsqglfm::code() const
{
    // the operator's code as stored: the rows are his under exactly that code
    return ComboBox1->currentText();
}

// The callers test no result and go straight on to the change, so they count on Msg::fail not
// returning. It runs before refuseSuperUser so that an empty code gets its own message.
void Tyhsqglfm::requireCode()
{
    if (code().isEmpty())
        Msg::fail(this, QStringLiteral("代号不能为空！"));
}

void Tyhsqglfm::refuseSuperUser()
{
    if (OperatorRights::isSuperUser(code()))
        Msg::fail(this, QStringLiteral("超级用户不能修改!"));
}

// Without a current main function an empty owner is passed on. The refresh stands outside the
// guarded part, so look3 is redrawn from the query after a failed opening too.
void Tyhsqglfm::reopenSubFunctions()
{
    db::Query &f = dbhouse->funk;
    const bool row = f.isOpen() && f.recNo() >= 0 && !f.isEmpty();
    Msg::guard(this, [&] {
        m_rights.openSubFunctions(row ? f.text(QStringLiteral("ownerename")) : QString());
    });
    look3->refresh();
}

// The grants are opened first because the note depends on whether yhgrant is empty. The super user
// is tested before that, or a super user without grant rows would be told that he has no
// functions. There is no guard here: a database error goes to the caller's.
void Tyhsqglfm::reopenGrants()
{
    m_rights.openGrants(code());
    Look2->refresh();
    // an empty list reads as nothing, never as everything
    if (code().isEmpty())
        Label4->clear();
    else if (OperatorRights::isSuperUser(code()))
        Label4->setText(QStringLiteral("超级用户拥有全部功能，不需授权。"));
    else if (dbhouse->yhgrant.isEmpty())
        Label4->setText(QStringLiteral("没有授权任何功能：登录后只能使用帮助和退出。"));
    else
        Label4->setText(QStringLiteral("登录后只能使用上面列出的功能。"));
}

void Tyhsqglfm::chooseCode()
{
    Msg::guard(this, [this] {
        if (code().isEmpty())
            return;
        reopenGrants();
        Edit1->setText(m_rights.operatorName(code()));
    });
}

// All captions turn black before one turns red, so no more than one list is marked. The buttons
// change only when their condition holds and otherwise keep their state: in a freshly opened
// window without a code, entering Look1 reddens Label1 but leaves all four disabled. m_active
// keeps its value when the focus leaves the lists.
void Tyhsqglfm::enterList(DbGrid *list)
{
    m_active = list;
    for (QLabel *l : {Label1, Label3, Label2})
        l->setStyleSheet(QStringLiteral("color: black;"));
    const bool haveCode = !code().isEmpty();
    if (list == Look1 || list == look3) {
        if (haveCode && (list == look3 || dbhouse->yhgrant.isOpen())) {
            SB1->setEnabled(true);
            sb2->setEnabled(true);
            SB3->setEnabled(false);
            SB4->setEnabled(false);
        }
        (list == Look1 ? Label1 : Label3)->setStyleSheet(QStringLiteral("color: red;"));
    } else if (list == Look2) {
        if (dbhouse->funk.isOpen()) {
            SB1->setEnabled(false);
            sb2->setEnabled(false);
            SB3->setEnabled(true);
            SB4->setEnabled(true);
        }
        Label2->setStyleSheet(QStringLiteral("color: red;"));
    }
}

void Tyhsqglfm::grantCurrentMain()
{
    db::Query &f = dbhouse->funk;
    if (!f.isOpen() || f.isEmpty() || f.recNo() < 0)
        return;
    m_rights.grantMain(code(), f.text(QStringLiteral("ownerename")), f.text(QStringLiteral("ownercname")));
    reopenGrants();
}

// A subfunction is stored together with its main function, so both queries need a current record.
// The two match because reopenSubFunctions runs whenever the row of Look1 changes.
void Tyhsqglfm::grantCurrentSub()
{
    db::Query &f = dbhouse->funk;
    db::Query &s = dbhouse->subfunk;
    if (!f.isOpen() || f.isEmpty() || f.recNo() < 0 || !s.isOpen() || s.isEmpty() || s.recNo() < 0)
        return;
    m_rights.grantSub(code(), f.text(QStringLiteral("ownerename")), f.text(QStringLiteral("ownercname")),
                      s.text(QStringLiteral("funcename")), s.text(QStringLiteral("funccname")));
    reopenGrants();
}

void Tyhsqglfm::grantClick()
{
    Msg::guard(this, [this] {
        requireCode();
        refuseSuperUser();
        // SB1's enabled state doubles as the sign that enterList has allowed granting. Here a
        // missing condition ends quietly, while the double clicks answer it with a message.
        if (!SB1->isEnabled() || !dbhouse->funk.isOpen() || dbhouse->funk.isEmpty())
            return;
        // The buttons take no focus, so m_active is still the list the operator was in before the
        // click. A failed main grant is reported by the guard, unlike a failed subfunction grant.
        if (m_active == Look1) {
            grantCurrentMain();
        } else if (m_active == look3) {
            try {
                grantCurrentSub();
            } catch (const db::DbError &) {
                // a failed single grant through the button is passed over
            }
        }
    });
}

void Tyhsqglfm::look1DoubleClick()
{
    Msg::guard(this, [this] {
        requireCode();
        refuseSuperUser();
        if (!SB1->isEnabled() || !dbhouse->funk.isOpen() || dbhouse->funk.isEmpty()) {
            Msg::error(this, QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
            return;
        }
        grantCurrentMain();
    });
}

void Tyhsqglfm::look3DoubleClick()
{
    Msg::guard(this, [this] {
        requireCode();
        refuseSuperUser();
        if (!SB1->isEnabled() || !dbhouse->funk.isOpen() || dbhouse->funk.isEmpty()) {
            Msg::error(this, QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
            return;
        }
        grantCurrentSub();
    });
}

// Needs only the code: neither the active list nor a current row plays a part.
void Tyhsqglfm::grantAllClick()
{
    Msg::guard(this, [this] {
        requireCode();
        refuseSuperUser();
        m_rights.grantAll(code());
        reopenGrants();
    });
}

// Serves both SB3 and a double click in Look2.
void Tyhsqglfm::revokeClick()
{
    Msg::guard(this, [this] {
        requireCode();
        refuseSuperUser();
        db::Query &g = dbhouse->yhgrant;
        if (!g.isOpen() || g.isEmpty() || g.recNo() < 0)
            return;
        // Taken before the grants are reopened, as that replaces the records. If row 4 of rows 0
        // to 4 goes, four remain and min(4, 3) selects row 3, the new last one; if row 1 goes, row
        // 1 is selected again and holds the following item. An emptied list is skipped, since its
        // limit would be -1.
        const int row = g.recNo();
        m_rights.revokeItem(code(), g.text(QStringLiteral("funcename")));
        reopenGrants();
        if (!g.isEmpty())
            Look2->setCurrentRow(qMin(row, g.recordCount() - 1));
    });
}

void Tyhsqglfm::revokeAllClick()
{
    Msg::guard(this, [this] {
        requireCode();
        refuseSuperUser();
        m_rights.revokeAll(code());
        Msg::show(this, QStringLiteral("用户权限删除成功！"));
        reopenGrants();
    });
}

void Tyhsqglfm::closeClick()
{
    // In an MDI area the parent is the subwindow frame, which has to close along with its content.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Only watches: the events go on to their widgets as usual. Leaving the combo box reads the grants
// again even when its text has not changed.
bool Tyhsqglfm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Look1 || watched == look3 || watched == Look2)
            enterList(static_cast<DbGrid *>(watched));
    } else if (event->type() == QEvent::FocusOut && watched == ComboBox1) {
        chooseCode();
    }
    return QWidget::eventFilter(watched, event);
}
