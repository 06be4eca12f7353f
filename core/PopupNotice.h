#pragma once
// A notice that slides in at the bottom right of the screen and stays until
// the operator clicks it or closes it (its close button, or Esc). It never
// stands over a modal dialog: while one is open it waits out of sight.

#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QShortcut;
class QTimer;
class QToolButton;

class PopupNotice : public QWidget {
    Q_OBJECT
public:
    explicit PopupNotice(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setText(const QString &text);
    QString text() const;
    void setTextAlignment(Qt::Alignment a);
    // Milliseconds until the notice hides itself; 0 keeps it.
    void setTimeout(qint64 ms);
    qint64 timeout() const { return m_timeout; }

    void slideIn();
    // Hides the notice at once (no click).
    void closeNotice();
    // Shown, or waiting for the modal dialogs to close.
    bool isPending() const { return m_wanted; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void setHovered(bool on);
    // Out of sight while a modal dialog is open, back where it was after.
    void followModals();
    QLabel *m_title;
    QLabel *m_text;
    QToolButton *m_close;
    QPropertyAnimation *m_slide;
    QTimer *m_hideTimer;
    QTimer *m_watch;
    QShortcut *m_escape;
    QPoint m_end;
    bool m_wanted = false;
    qint64 m_timeout = 0;
};
