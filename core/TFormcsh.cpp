/*
 * Empties the working data on request, behind a question and a backup. The order matters: the
 * operator agrees, the current data is kept, and only then does DatabaseInitializer run and move
 * the bar. A refusal or a failed backup ends the click before any table is emptied. The whole
 * sequence runs inside Msg::guard, which receives a database error once the bar is back at zero.
 */
#include "core/TFormcsh.h"

#include "core/DatabaseBackup.h"
#include "core/DatabaseInitializer.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormcsh::TFormcsh(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formcsh"));
    // Closing destroys the window, so the destructor has to clear the global pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("系统初始化"));

    auto *lay = new QVBoxLayout(this);
    auto *warn = new QLabel(QStringLiteral("注意：\n系统如果被初始化，则原有的\n数据将被清空，且不可恢复！"), this);
    warn->setStyleSheet(QStringLiteral("color: red; font-size: 16px;"));
    lay->addWidget(warn);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lay->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("初始化"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormcsh::initClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormcsh::returnClick);
}

TFormcsh::~TFormcsh()
{
    // Compared first, so that a pointer already set to another window of this kind is left alone.
    if (Formcsh == this)
        Formcsh = nullptr;
}

void TFormcsh::initClick()
{
    Msg::guard(this, [this] {
        // The return leaves only the lambda, with nothing changed.
        if (!Msg::askDestructive(this, QStringLiteral("您确定要初始化吗？"), QStringLiteral("提示")))
            return;
        // the data it empties stays in a backup no exit replaces
        QString problem;
        if (!DatabaseBackup::keepCurrent(*dbhouse, &problem)) {
            Msg::info(this, QStringLiteral("初始化前的数据不能备份到自动备份目录，没有初始化！\n") + problem,
                      QStringLiteral("提示"));
            return;
        }
        ProgressBar1->setRange(0, 100);
        try {
            DatabaseInitializer::run(*dbhouse, [this](int value) { ProgressBar1->setValue(value); });
        } catch (const db::DbError &) {
            // everything was rolled back: the bar must not show progress that is gone
            ProgressBar1->setValue(0);
            // Passed on so that the success message below is skipped and Msg::guard gets the
            // error.
            throw;
        }
        Msg::info(this, QStringLiteral("系统初始化完毕!"), QStringLiteral("系统提示"));
        ProgressBar1->setValue(0);
    });
}

void TFormcsh::returnClick()
{
    // Inside the MDI area the parent is the frame round this widget, and that is what has to
    // close.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
