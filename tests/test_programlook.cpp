// What the program sets for all its windows: the Chinese locale whatever the
// system's, "*" for password characters, its own icon on sub-windows, a
// workspace background that is one picture and file dialogs in Chinese.
#include "TestSupport.h"

#include "core/ChildWindows.h"
#include "core/FormKit.h"
#include "core/ProgramLook.h"
#include "core/TFormmainjx.h"
#include "core/helpers/FileDialog.h"
#include "core/helpers/TBrDateForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ProgramLook, ChineseLocaleForTheProgramsOwnFormatting)
{
    // the test run starts like the program, whatever the system's locale
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 7), QStringLiteral("dddd")), QStringLiteral("星期四"));

    TBrDateForm picker(nullptr);
    auto *calendar = picker.findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar->locale().dayName(7, QLocale::ShortFormat), QStringLiteral("周日"));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
}

TEST(ProgramLook, PasswordEditsShowStars)
{
    QWidget w;
    QLineEdit *pw = FormKit::passwordEdit(&w, QStringLiteral("Edit1"), 7);
    EXPECT_EQ(pw->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pw), int('*'));
    pw->setText(QStringLiteral("123"));
    EXPECT_EQ(pw->displayText(), QStringLiteral("***"));
}

TEST(ProgramLook, SubWindowsCarryTheProgramIcon)
{
    TempProgram tp;
    TFormmainjx main;
    main.show();
    main.loginTimer()->stop();
    auto *w = new QWidget;
    ChildWindows::attach(w, [] {});
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowIcon().pixmap(16, 16).toImage(), ProgramIcon().pixmap(16, 16).toImage());
    EXPECT_EQ(QApplication::windowIcon().pixmap(16, 16).toImage(), ProgramIcon().pixmap(16, 16).toImage());
    CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A part of the workspace repainted alone (where a window or menu closed)
// looks the same as that part of the whole.
TEST(ProgramLook, WorkspaceBackgroundIsOnePicture)
{
    Backdrop area;
    area.resize(600, 400);
    area.show();
    QCoreApplication::processEvents();
    QWidget *vp = area.viewport();
    const QImage whole = vp->grab().toImage();
    const QRect part(100, 200, 300, 60);
    QPixmap piece(vp->size());
    piece.fill(Qt::black);
    vp->render(&piece, part.topLeft(), QRegion(part));
    const QImage pieceImage = piece.toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 30), QPoint(299, 59)})
        EXPECT_EQ(pieceImage.pixel(part.topLeft() + p), whole.pixel(part.topLeft() + p)) << p.x() << "," << p.y();
    // the picture runs from top to bottom of the workspace, not of the part
    EXPECT_NE(whole.pixel(10, 5), whole.pixel(10, 395));
}

// Qt's own file dialog under every system language (the test run has none
// set): its texts from the translation the program loads, the type and date
// columns written by the program.
TEST(ProgramLook, FileDialogsAreChineseUnderAnySystemLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFile f(dir.filePath(QStringLiteral("名单.xls")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    QFileDialog dlg(nullptr, QStringLiteral("选择文件"), dir.path(), QStringLiteral("excel (*.xls)"));
    prepareFileDialog(dlg);
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    dlg.show();
    auto *files = dlg.findChild<QFileSystemModel *>();
    ASSERT_NE(files, nullptr);
    QAbstractItemModel *shown = dlg.proxyModel();
    ASSERT_NE(shown, nullptr);
    const QModelIndex root = dlg.proxyModel()->mapFromSource(files->index(dir.path()));
    QTRY_COMPARE(shown->rowCount(root), 2);

    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int c = 0; c < shown->columnCount(root); ++c)
        EXPECT_FALSE(shown->headerData(c, Qt::Horizontal).toString().contains(latin))
            << shown->headerData(c, Qt::Horizontal).toString().toStdString();
    QStringList types;
    for (int r = 0; r < 2; ++r) {
        types << shown->index(r, 2, root).data().toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"))
                        .match(shown->index(r, 3, root).data().toString()).hasMatch())
            << shown->index(r, 3, root).data().toString().toStdString();
    }
    types.sort();
    EXPECT_EQ(types, (QStringList{QStringLiteral("XLS 文件"), QStringLiteral("文件夹")}));
    auto *box = dlg.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}
