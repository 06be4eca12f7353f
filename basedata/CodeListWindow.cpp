/*
 * Builds the shared frame of the list windows and keeps its grid and record count in step with one
 * data-module query. A derived window names that query in the constructor, adds its search fields
 * and buttons to the bar, and opens its list in firstShown. Whoever reopens the query calls
 * listReopened afterwards.
 */
#include "basedata/CodeListWindow.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

CodeListWindow::CodeListWindow(ListMember list, const char *objectName, const QString &title, QWidget *parent)
    : QWidget(parent), m_list(list)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *lay = new QVBoxLayout(this);
    m_bar = new QHBoxLayout;
    lay->addLayout(m_bar);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    lay->addWidget(DBGrid1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *first = new QLabel(QStringLiteral("记录数："), StatusBar1);
    first->setMinimumWidth(80);
    StatusBar1->addWidget(first);
    countPanel = new QLabel(StatusBar1);
    countPanel->setObjectName(QStringLiteral("countPanel"));
    countPanel->setMinimumWidth(80);
    StatusBar1->addWidget(countPanel);
    lay->addWidget(StatusBar1);
}

CodeListWindow::~CodeListWindow()
{
    // list() dereferences dbhouse, so the data module must be checked first.
    if (dbhouse)
        list().close();
}

db::Query &CodeListWindow::list() const
{
    // m_list is a pointer to member: it picks the query out of the current data module at each
    // call and holds no reference to it.
    return dbhouse->*m_list;
}

QLineEdit *CodeListWindow::addSearchEdit(const char *name, const QString &caption)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(160);
    m_bar->addWidget(new QLabel(caption, this));
    m_bar->addWidget(edit);
    return edit;
}

QPushButton *CodeListWindow::addButton(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    m_bar->addWidget(b);
    return b;
}

bool CodeListWindow::listHasRows() const
{
    db::Query &q = list();
    // Rows alone are not enough; there must also be a current one to act on.
    return q.isOpen() && !q.isEmpty() && q.recNo() >= 0;
}

void CodeListWindow::showCount()
{
    db::Query &q = list();
    // A closed list shows a blank panel, an open but empty one shows 0.
    countPanel->setText(q.isOpen() ? QString::number(q.recordCount()) : QString());
}

void CodeListWindow::listReopened()
{
    DBGrid1->refresh();
    showCount();
}

void CodeListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before firstShown runs, so a further show event raised meanwhile does not start it
    // again.
    m_shown = true;
    // Added only now, when the derived constructor has placed its widgets, so the stretch ends up
    // to their right.
    m_bar->addStretch();
    MaximiseInFrame(this);
    Msg::guard(this, [this] { firstShown(); });
}
