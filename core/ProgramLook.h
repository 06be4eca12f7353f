#pragma once
// What every run sets before its first window: the toolkit's own buttons in
// Chinese, the Chinese locale for every number and date the program formats
// (whatever the system's), "*" for each password character, the program icon.

#include <QIcon>
#include <QMdiArea>
#include <QPixmap>

class QApplication;

void PrepareApplication(QApplication &app);

QIcon ProgramIcon();

// The main window's workspace: its background is one picture the size of the
// workspace, so a closed window or menu leaves no seam.
class Backdrop : public QMdiArea {
    Q_OBJECT
public:
    explicit Backdrop(QWidget *parent = nullptr);
    static QPixmap picture(const QSize &size);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
