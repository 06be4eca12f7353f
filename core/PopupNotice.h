#pragma once
// A notice that slides in at the bottom right of the screen and stays until
// the operator clicks it or closes it.

#include <QWidget>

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

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void setHovered(bool on);
    QLabel *m_title;
    QLabel *m_text;
    QToolButton *m_close;
    QPropertyAnimation *m_slide;
    QTimer *m_hideTimer;
    qint64 m_timeout = 0;
};
