#pragma once
// The main window: menu, tool panel, MDI area for the working windows, status
// bar, the login after the first showing, the expiry reminder and the
// automatic backup on exit. Menu items and tool buttons run MainDispatch.

#include <QHash>
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QAbstractButton;
class PopupNotice;

class TFormmainjx : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormmainjx(QWidget *parent = nullptr);
    ~TFormmainjx() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // A menu item by component name: the item's action, or for a top-level
    // menu its entry in the menu bar. nullptr when unknown.
    QAction *menuItem(const QString &name) const;
    QMenu *topMenu(const QString &name) const;
    QAbstractButton *toolButton(const QString &name) const;
    QLabel *statusPanel(int index) const;
    void setStatusPanel(int index, const QString &text);

    QTimer *loginTimer() const { return m_loginTimer; }
    QTimer *reminderTimer() const { return m_tgb; }
    PopupNotice *popupNotice() const { return m_popup; }

    // The login timer's work: run the login dialog; close when it failed,
    // else start the reminder timer. Returns LoginSucceeded.
    bool runLogin();
    // The reminder timer's work.
    void runReminder();
    // After the rights pass: help and exit stay usable whatever it did.
    void enableHelpAndExit();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildMenu();
    void buildToolPanel();
    void buildStatusBar();
    void firstShowing();
    void popupClicked();
    // The caption: the school's name, and the working window when it fills
    // the workspace. Worked out after the MDI area has settled, since the
    // toolkit's own caption logic loses track when one window replaces another.
    void captionLater();
    void updateCaption();

    QMdiArea *m_mdi;
    QTimer *m_loginTimer;
    QTimer *m_tgb;
    PopupNotice *m_popup;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAbstractButton *> m_buttons;
    QLabel *m_panels[4] = {};
    QString m_schoolName;
    bool m_captionPending = false;
    bool m_shown = false;
    bool m_closed = false;
};

inline TFormmainjx *Formmainjx = nullptr;
