/*
 * Edits two separate things in one dialog: the school name, kept in the settings file, and the
 * expense types, kept in the database. Saving the name closes the dialog, while adding or deleting
 * a type leaves it open. The grid shows dbhouse->qzcfy, which is opened on show, reopened after an
 * addition and closed in done(), and the grid is refreshed after each of these.
 */
#include "core/helpers/TFormdwmcsz.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/IniFile.h"
#include "core/Msg.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/PickList.h"
#include "core/helpers/SchoolSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFormdwmcsz::TFormdwmcsz(QWidget *owner) : EntryDialog(owner)
{
    setObjectName(QStringLiteral("Formdwmcsz"));
    setWindowTitle(QStringLiteral("使用单位设置"));
    setModal(true);
    resize(460, 420);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    QPushButton *saveName = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));

    auto *group = new QGroupBox(QStringLiteral("支出费用设置"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_type = new QLineEdit(group);
    m_type->setObjectName(QStringLiteral("Edit2"));
    QPushButton *saveType = FormKit::button(group, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
    QPushButton *del = FormKit::button(group, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
    m_grid = new DbGrid(group);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is bound to the query while the dialog is built, though the rows are first fetched
    // in showEvent().
    m_grid->setQuery(&dbhouse->qzcfy, {{QStringLiteral("fylx"), QStringLiteral("支出费用"), 240}});

    QPushButton *back = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("单位名称"), this));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(saveName);

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("支出费用类型"), group));
    typeRow->addWidget(m_type, 1);
    typeRow->addWidget(saveType);
    typeRow->addWidget(del);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(typeRow);
    groupLayout->addWidget(m_grid, 1);

    auto *backRow = new QHBoxLayout;
    backRow->addStretch();
    backRow->addWidget(back);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(group, 1);
    layout->addLayout(backRow);

    connect(saveName, &QPushButton::clicked, this, &TFormdwmcsz::saveSchoolName);
    connect(saveType, &QPushButton::clicked, this, &TFormdwmcsz::saveExpenseType);
    connect(del, &QPushButton::clicked, this, &TFormdwmcsz::deleteExpenseType);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormdwmcsz::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // The field is refilled from the settings on each show, so a name typed earlier but not saved
    // does not come back.
    m_name->setText(GlobalSettings->str_jxmc);
    Msg::guard(this, [] { SchoolSettings::openExpenseTypes(); });
    m_grid->refresh();
}

void TFormdwmcsz::saveSchoolName()
{
    // a name pasted from two lines is one name: the settings file holds one line
    const QString name = IniFile::oneLine(m_name->text());
    // The cleaned name is put back so the user sees exactly what will be saved. An unchanged text
    // is left alone, since setText() would move the cursor and clear the undo history.
    if (name != m_name->text())
        m_name->setText(name);
    // An empty refusal means the name is accepted; otherwise it is the message to show, and the
    // dialog stays open with the field focused.
    const QString refusal = SchoolSettings::schoolNameRefusal(name);
    if (!refusal.isEmpty()) {
        Msg::show(this, refusal);
        m_name->setFocus();
        return;
    }
    // never report success for a settings file that was not written
    if (!SchoolSettings::saveSchoolName(name, this))
        return;
    // The base class is told of the save before accept() closes the dialog.
    markSaved();
    Msg::show(this, QStringLiteral("设置成功！"));
    accept();
}

void TFormdwmcsz::saveExpenseType()
{
    // Only the test is trimmed: three spaces count as empty, while an accepted text is passed on
    // as typed.
    if (m_type->text().trimmed().isEmpty()) {
        Msg::show(this, QStringLiteral("费用类型不能为空！"));
        return;
    }
    Msg::guard(this, [this] {
        // The field is cleared only after the addition went through, so an exception leaves the
        // typed text in place. Reopening the query then brings in the new row.
        SchoolSettings::addExpenseType(m_type->text());
        m_type->clear();
        SchoolSettings::openExpenseTypes();
    });
    m_grid->refresh();
}

void TFormdwmcsz::deleteExpenseType()
{
    Msg::guard(this, [this] {
        // The returns leave only the lambda, so the grid is refreshed even when there was no row
        // or the user declined. Testing for rows first avoids asking about a record that does not
        // exist.
        if (!PickList::hasRows(dbhouse->qzcfy))
            return;
        if (!Msg::askDestructive(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
            return;
        SchoolSettings::deleteCurrentExpenseType();
    });
    m_grid->refresh();
}

void TFormdwmcsz::done(int result)
{
    // accept() and reject() both end here, so the shared query is closed whichever way the dialog
    // finishes. The grid is refreshed after the close so that it does not go on showing rows of a
    // closed query.
    dbhouse->qzcfy.close();
    m_grid->refresh();
    QDialog::done(result);
}
