#pragma once
// A notice that slides in at a corner of the screen and stays until the
// operator clicks it or closes it (its close button, or Esc while it has the
// focus). It never stands over a modal dialog: while one is open it waits out
// of sight. Of the corners it takes the one where it covers least of what
// the owner names (setCovered), and moves when that changes.

#include <QPair>
#include <QRect>
#include <QVector>
#include <QWidget>
#include <functional>

class QLabel;
class QPropertyAnimation;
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
    // What the notice should not cover, in screen coordinates, each with its
    // weight per pixel covered.
    using Covered = std::function<QVector<QPair<QRect, int>>()>;
    void setCovered(Covered covered) { m_covered = std::move(covered); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void setHovered(bool on);
    // Out of sight while a modal dialog is open, back where it was after;
    // moved when it stands over more than it must.
    void followModals();
    // The corner where it covers least.
    QPoint bestPlace() const;
    qint64 coverAt(const QPoint &topLeft, const QVector<QPair<QRect, int>> &covered) const;
    QLabel *m_title;
    QLabel *m_text;
    QToolButton *m_close;
    QPropertyAnimation *m_slide;
    QTimer *m_hideTimer;
    QTimer *m_watch;
    Covered m_covered;
    QPoint m_end;
    bool m_wanted = false;
    qint64 m_timeout = 0;
};
