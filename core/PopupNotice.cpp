/*
 * Builds a small framed window, slides it in from the nearer screen edge to the corner that
 * bestPlace picks, and keeps it clear of modal dialogs. m_wanted holds whether the notice is due
 * at all, apart from whether it is visible now. slideIn sets it and starts the watch timer; from
 * then on followModals hides, shows or moves the window to match, until closeNotice clears it. Set
 * the text, size, timeout and covered areas before slideIn, which reads the last three as it
 * starts.
 */
#include "core/PopupNotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <limits>

namespace {
// The slide of a 200 pixel high notice covers 202 pixels with the margin, so it lasts 202 * 10 /
// 40 = 50 ms.
constexpr int ScrollSpeed = 40; // pixels per 10 ms step of the slide
constexpr int Margin = 2;
constexpr int ModalCheckMs = 250;

bool modalDialogOpen(const QWidget *notice)
{
    QWidget *m = QApplication::activeModalWidget();
    return m && m != notice;
}
} // namespace

PopupNotice::PopupNotice(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PopupNotice"));
    // The focus stays where the operator is typing when the notice appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(300, 200);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("PopupTitle"));
    QFont tf(QStringLiteral("宋体"));
    tf.setPixelSize(13);
    tf.setBold(true);
    m_title->setFont(tf);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("PopupText"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    m_text->setFont(f);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setCursor(Qt::PointingHandCursor);
    // The label gets the mouse events over the text, so hovering and clicks there are picked up in
    // eventFilter.
    m_text->installEventFilter(this);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("PopupClose"));
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QStringLiteral("关闭(Esc)"));
    connect(m_close, &QToolButton::clicked, this, &PopupNotice::closeNotice);
    // Esc is the notice's own only while it has the focus: elsewhere it
    // cancels a menu or closes a window as always
    setFocusPolicy(Qt::ClickFocus);

    // the icon at (8, 8), the title beside it, the close button in the corner, the text below
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // The grid already leaves 2 pixels at the top; 6 more bring icon and title down to 8 while the
    // close button stays at 2.
    icon->setContentsMargins(0, 8 - Margin, 0, 0);
    m_title->setContentsMargins(0, 8 - Margin, 0, 0);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, Margin, Margin, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(icon, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_close, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_text, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // the caller gives the notice its size; long text wraps inside it
    grid->setSizeConstraint(QLayout::SetNoConstraint);

    m_slide = new QPropertyAnimation(this, "pos", this);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &PopupNotice::closeNotice);
    m_watch = new QTimer(this);
    m_watch->setInterval(ModalCheckMs);
    connect(m_watch, &QTimer::timeout, this, &PopupNotice::followModals);
}

void PopupNotice::setTitle(const QString &title) { m_title->setText(title); }
QString PopupNotice::title() const { return m_title->text(); }
void PopupNotice::setText(const QString &text) { m_text->setText(text); }
QString PopupNotice::text() const { return m_text->text(); }
void PopupNotice::setTextAlignment(Qt::Alignment a) { m_text->setAlignment(a | Qt::AlignTop); }
// Takes effect at the next slideIn; a timer already running keeps its old time.
void PopupNotice::setTimeout(qint64 ms) { m_timeout = ms; }

// QRect's right() and bottom() are the last pixels inside, hence the + 1. On the 1024 x 768
// fallback a 300 x 200 notice gets right = 1023 - 300 - 2 + 1 = 722 and bottom = 566, which leaves
// 2 pixels free at both edges.
QPoint PopupNotice::bestPlace() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int left = area.left() + Margin, right = area.right() - width() - Margin + 1;
    const int top = area.top() + Margin, bottom = area.bottom() - height() - Margin + 1;
    // bottom right first, where such notices are looked for
    const QPoint places[] = {{right, bottom}, {right, top}, {left, bottom}, {left, top}};
    const QVector<QPair<QRect, int>> covered = m_covered ? m_covered() : QVector<QPair<QRect, int>>();
    QPoint best = places[0];
    qint64 least = coverAt(best, covered);
    for (const QPoint &p : places) {
        const qint64 c = coverAt(p, covered);
        // Strictly less, so on a tie the earlier corner stays; with nothing covered that is the
        // bottom right.
        if (c < least) {
            least = c;
            best = p;
        }
    }
    return best;
}

// Sums overlap area times weight: 100 x 50 pixels at weight 3 add 15000. Where two of the areas
// overlap each other, the shared pixels count for both. The product is widened to 64 bits before
// it is multiplied.
qint64 PopupNotice::coverAt(const QPoint &topLeft, const QVector<QPair<QRect, int>> &covered) const
{
    const QRect me(topLeft, size());
    qint64 sum = 0;
    for (const auto &[r, weight] : covered) {
        const QRect over = me.intersected(r);
        if (!over.isEmpty())
            sum += qint64(over.width()) * over.height() * weight;
    }
    return sum;
}

void PopupNotice::slideIn()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    m_end = bestPlace();
    // in from the nearer edge, top or bottom
    const bool atTop = m_end.y() < area.center().y();
    QPoint start(m_end.x(), atTop ? area.top() - height() : area.bottom() + 1);
    m_slide->stop();
    // Set before the check for a modal dialog, so that a notice held back now is brought out by
    // followModals later.
    m_wanted = true;
    m_watch->start();
    m_hideTimer->stop();
    // QTimer takes an int, so a longer timeout starts no timer and the notice stays, as with 0.
    // The time also runs while a dialog keeps the notice hidden.
    if (m_timeout > 0 && m_timeout <= std::numeric_limits<int>::max())
        m_hideTimer->start(int(m_timeout));
    if (modalDialogOpen(this)) {
        hide();
        return;
    }
    m_slide->setStartValue(start);
    m_slide->setEndValue(m_end);
    // At least 1 ms, as short distances would round down to 0.
    m_slide->setDuration(qMax(1, qAbs(start.y() - m_end.y()) * 10 / ScrollSpeed));
    move(start);
    show();
    raise();
    m_slide->start();
}

void PopupNotice::closeNotice()
{
    // Cleared first: a followModals call still in the queue then returns at once instead of
    // showing the notice again.
    m_wanted = false;
    m_watch->stop();
    m_slide->stop();
    m_hideTimer->stop();
    setHovered(false);
    hide();
}

// Runs every ModalCheckMs while the notice is wanted, and also from event. Hiding here leaves
// m_wanted and the hide timer alone, unlike closeNotice.
void PopupNotice::followModals()
{
    if (!m_wanted)
        return;
    if (modalDialogOpen(this)) {
        if (isVisible()) {
            m_slide->stop();
            hide();
        }
    } else if (!isVisible()) {
        // The corner is chosen afresh, since the windows below may have changed meanwhile; the
        // notice returns there without sliding.
        m_end = bestPlace();
        move(m_end);
        show();
        raise();
    } else if (m_slide->state() != QAbstractAnimation::Running) {
        // the working window changed under it: a total or a list's last rows now lie beneath
        const QPoint best = bestPlace();
        if (best != m_end && m_covered) {
            const QVector<QPair<QRect, int>> covered = m_covered();
            // Moves only for a real gain. If the notice stands top right covering nothing and the
            // bottom right becomes free too, bestPlace names the bottom right, but the cover is
            // equal and the notice stays put.
            if (coverAt(best, covered) < coverAt(m_end, covered)) {
                m_end = best;
                move(m_end);
            }
        }
    }
}

// Closing through the window system must clear m_wanted as well, or the watch timer would bring
// the notice back.
void PopupNotice::closeEvent(QCloseEvent *e)
{
    closeNotice();
    e->accept();
}

bool PopupNotice::event(QEvent *e)
{
    // a modal dialog opening or closing: step aside or come back at once
    if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked)
        QMetaObject::invokeMethod(this, &PopupNotice::followModals, Qt::QueuedConnection);
    return QWidget::event(e);
}

void PopupNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x99, 0xCC, 0xFF));
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
    p.setPen(QColor(0x66, 0x99, 0xCC));
    // A one pixel pen draws the right and bottom lines just outside the rectangle's size, so it is
    // made one smaller to keep the frame visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PopupNotice::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void PopupNotice::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        closeNotice();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool PopupNotice::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_text) {
        if (e->type() == QEvent::Enter)
            setHovered(true);
        else if (e->type() == QEvent::Leave)
            setHovered(false);
        else if (e->type() == QEvent::MouseButtonPress
                 && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            Q_EMIT clicked();
            // Ends the press here. A label passes it on to its parent, where mousePressEvent would
            // emit clicked a second time.
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void PopupNotice::setHovered(bool on)
{
    QFont f = m_text->font();
    f.setUnderline(on);
    m_text->setFont(f);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, on ? QColor(Qt::blue) : QColor(Qt::black));
    m_text->setPalette(pal);
}
