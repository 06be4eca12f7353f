/*
 * Imports two kinds of base data from Excel workbooks and can open a sample workbook for each.
 * Buttons and links hand a Kind to importClick() or openSample(), and BaseDataImport supplies the
 * matching question, path and import. An import runs from confirmation through file choice and
 * reading to writing over dbhouse's connection, while two callbacks move the progress bar. These
 * steps sit inside one Msg::guard call, so a failure in the import ends there.
 */
#include "basedata/TFormdyzl.h"
#include "core/helpers/FileDialog.h"

#include "core/FormKit.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Spreadsheet.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using BaseDataImport::Kind;

TFormdyzl::TFormdyzl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formdyzl"));
    setWindowTitle(QStringLiteral("导入资料信息"));

    // A QLabel has no clicked signal of its own, so each link installs this dialog as its event
    // filter and eventFilter() picks up the mouse.
    auto makeLink = [this](const char *name, const QString &caption) {
        QLabel *l = FormKit::label(this, caption, QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        l->hide();
        return l;
    };
    Label3 = makeLink("Label3", QStringLiteral("导入学员信息格式"));
    Label4 = makeLink("Label4", QStringLiteral("学习车型导入格式"));

    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("导入学员信息"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("导入学习车型信息"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    BitBtn1->hide();
    BitBtn2->hide();

    QLabel *hint1 = FormKit::label(
        this, QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"));
    QLabel *hint2 = FormKit::label(this, QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"));
    for (QLabel *l : {hint1, hint2})
        l->setStyleSheet(QStringLiteral("color: red;"));

    pg1 = FormKit::progressBar(this, QStringLiteral("pg1"));

    op1 = new QFileDialog(this);
    op1->setObjectName(QStringLiteral("op1"));
    prepareFileDialog(*op1);
    op1->setFileMode(QFileDialog::ExistingFile);
    op1->setAcceptMode(QFileDialog::AcceptOpen);
    op1->setNameFilter(QStringLiteral("excel (*.xls)"));
    op1->setDefaultSuffix(QStringLiteral("xls"));

    auto *links = new QHBoxLayout;
    links->addWidget(Label3);
    links->addWidget(BitBtn1);
    links->addStretch();
    links->addWidget(Label4);
    links->addWidget(BitBtn2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn3);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(links);
    lay->addWidget(hint1);
    lay->addWidget(hint2);
    lay->addWidget(pg1);
    lay->addLayout(bottom);

    // The kind given here has to match the one eventFilter() uses for the label beside the button,
    // or the sample would not fit the import.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { importClick(Kind::ServiceTypes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { importClick(Kind::LearnerVehicleTypes); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormdyzl::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the release of any mouse button over a link. Returning true stops the event there;
    // everything else goes on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease && (watched == Label3 || watched == Label4)) {
        openSample(watched == Label3 ? Kind::ServiceTypes : Kind::LearnerVehicleTypes);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormdyzl::openSample(Kind kind)
{
    Spreadsheet::showInDesktop(BaseDataImport::samplePath(kind));
}

void TFormdyzl::importClick(Kind kind)
{
    Msg::guard(this, [this, kind] {
        if (!Msg::askDestructive(this, BaseDataImport::confirmText(kind)))
            return;
        op1->setDirectory(BaseDataImport::sampleFolder());
        // The file dialog is kept for the life of this window, so a name left from an earlier
        // import is cleared first.
        op1->selectFile(QString());
        if (op1->exec() != QDialog::Accepted)
            return;
        // value(0) gives an empty string for an empty list, where indexing would be invalid; the
        // next test then ends the import.
        const QString path = op1->selectedFiles().value(0);
        if (path.isEmpty())
            return;
        Spreadsheet sheet;
        if (!sheet.open(path)) {
            // the workbook cannot be read: the reader's reason, as any failed step shows it
            Msg::error(this, sheet.errorString());
            return;
        }
        BaseDataImport::Progress progress;
        // Both callbacks drive the same bar. A start with 50 calls shown(0, 50), and a later step
        // to 10 calls shown(10, 50), because the maximum is read back from pg1.
        const auto shown = FormKit::progressOf(pg1);
        progress.start = [shown](int maximum) { shown(0, maximum); };
        progress.step = [this, shown](int position) { shown(position, pg1->maximum()); };
        try {
            BaseDataImport::importSheet(dbhouse->adoacccon, sheet, kind, progress);
        } catch (...) {
            // The workbook is closed on the failing path too, and the bare throw passes the
            // original exception on to the guard.
            sheet.close();
            throw;
        }
        sheet.close();
        // Reached only if the import did not throw, so the success message cannot follow a failed
        // import.
        FormKit::resetProgress(pg1);
        Msg::show(this, QStringLiteral("导入成功！"));
    });
}
