/*
 * Shows the program's message boxes and turns the exceptions that end a handler into messages. The
 * public calls fill a Shown record and hand it to present, which passes it to the installed
 * answerer or runs a modal Box and reports the answer. A refusal travels as SilentAbort, so
 * confirmOrAbort, confirmDestructiveOrAbort and fail belong inside a body run by guard, which
 * swallows that exception and shows database and memory errors. The answerer and its log are
 * globals shared by all callers.
 */
#include "core/Msg.h"

#include "core/Database.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <new>

namespace {
// While this is set no box reaches the screen; empty means real boxes.
Msg::Answerer g_answerer;
QVector<Msg::Shown> g_log;

// The least width of a box whose title bar shows the title whole: the window
// icon and the caption buttons stand beside it, as window managers draw them.
int titleBarWidth(const QString &title, const QFont &boxFont)
{
    constexpr int iconAndButtons = 160;
    // The title is measured in both fonts and the wider result counts: 200 and 220 pixels ask for
    // a box of 380.
    const int text = qMax(QFontMetrics(boxFont).horizontalAdvance(title),
                          QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title));
    return text + iconAndButtons;
}

// The toolkit sizes a box by its text; a short text leaves the title bar too
// narrow for the window icon, the caption buttons and the title itself.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *e) override
    {
        // The base class goes first, since it sets the size that is corrected below.
        const bool done = QMessageBox::event(e);
        // the toolkit fixes the size again on each layout request
        if (isVisible() && (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)) {
            int want = titleBarWidth(windowTitle(), font());
            // A title wider than the screen must not make the box wider than the screen.
            if (QScreen *s = screen())
                want = qMin(want, s->availableGeometry().width());
            if (width() < want) {
                // A box 300 wide that wants 400 moves 50 to the left before it grows.
                move(x() - (want - width()) / 2, y()); // stays centred where it was placed
                setFixedWidth(want);
            }
        }
        return done;
    }
};

// Returns true for Yes, and for a box with the single OK button however it is closed; with an
// answerer, whatever that returns.
bool present(QWidget *parent, const Msg::Shown &s)
{
    if (g_answerer) {
        // Logged before the answerer runs, so it finds the current box last in the log.
        g_log.append(s);
        return g_answerer(s);
    }
    Box box(parent);
    box.setWindowTitle(s.title);
    box.setText(s.text);
    switch (s.icon) {
    case Msg::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Msg::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Msg::Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Msg::Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Icon::None: break;
    }
    if (s.yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(s.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        // Any result other than Yes counts as No.
        return box.exec() == QMessageBox::Yes;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return true;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? Msg::defaultTitle() : title;
}
} // namespace

namespace Msg {

void abort()
{
    // Inside this namespace a bare abort() means this throw, not the C library function that ends
    // the process.
    throw SilentAbort{};
}

QString defaultTitle()
{
    return QStringLiteral("提示");
}

void show(QWidget *parent, const QString &text)
{
    present(parent, {defaultTitle(), text, Icon::None, false});
}

void info(QWidget *parent, const QString &text, const QString &title)
{
    present(parent, {titleOr(title), text, Icon::Information, false});
}

void warning(QWidget *parent, const QString &text, const QString &title)
{
    present(parent, {titleOr(title), text, Icon::Warning, false});
}

void error(QWidget *parent, const QString &text, const QString &title)
{
    present(parent, {titleOr(title), text, Icon::Error, false});
}

bool ask(QWidget *parent, const QString &text, const QString &title)
{
    return present(parent, {titleOr(title), text, Icon::Question, true});
}

void confirmOrAbort(QWidget *parent, const QString &text, const QString &title)
{
    if (!ask(parent, text, title))
        abort();
}

bool askDestructive(QWidget *parent, const QString &text, const QString &title)
{
    return present(parent, {titleOr(title), text, Icon::Question, true, true});
}

void confirmDestructiveOrAbort(QWidget *parent, const QString &text, const QString &title)
{
    if (!askDestructive(parent, text, title))
        abort();
}

void fail(QWidget *parent, const QString &text, QWidget *focus)
{
    show(parent, text);
    // Focus is set after the box has closed, and before the throw that ends this function.
    if (focus)
        focus->setFocus();
    abort();
}

QString refusedText()
{
    return QStringLiteral("数据库中另一个程序的触发器或索引拒绝了这次写入，什么也没有保存。");
}

QString notWrittenText()
{
    return QStringLiteral("数据库中另一个程序的触发器改变了这次写入，什么也没有保存。");
}

QString nothingSavedText()
{
    return QStringLiteral("这次写入已全部撤销，什么也没有保存。");
}

// Builds up to three lines: the cause, that nothing was saved, the engine's text. A full disk that
// broke off a save gives all three; Refused gives two, because its own text already says nothing
// was saved; Other outside a save gives the engine's text alone.
QString databaseErrorText(const db::DbError &e)
{
    QStringList lines;
    bool saysNothingSaved = false;
    switch (e.cause()) {
    case db::DbError::Cause::Busy:
        lines << QStringLiteral("另一个程序正在使用数据库，请稍后再试。");
        break;
    case db::DbError::Cause::ReadOnly:
        lines << QStringLiteral("数据库文件是只读的，不能写入。");
        break;
    case db::DbError::Cause::DiskFull:
        lines << QStringLiteral("磁盘已满，数据不能写入。");
        break;
    case db::DbError::Cause::NotOurDatabase:
        lines << QStringLiteral("数据库文件不是本系统的数据库。");
        break;
    case db::DbError::Cause::Damaged:
        lines << QStringLiteral("数据库文件已损坏。");
        break;
    case db::DbError::Cause::Replaced:
        lines << QStringLiteral("数据库已被另一个程序改变，这次没有保存。请退出本系统，再重新启动。");
        saysNothingSaved = true;
        break;
    case db::DbError::Cause::Refused:
        lines << refusedText();
        saysNothingSaved = true;
        break;
    case db::DbError::Cause::NotWritten:
        lines << notWrittenText();
        saysNothingSaved = true;
        break;
    case db::DbError::Cause::Other:
        break;
    }
    if (e.nothingSaved() && !saysNothingSaved)
        lines << nothingSavedText();
    lines << e.message();
    return lines.join(QLatin1Char('\n'));
}

void databaseError(QWidget *parent, const db::DbError &e)
{
    error(parent, databaseErrorText(e));
}

// Exceptions of other types pass through to the caller.
void guard(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (const SilentAbort &) {
    } catch (const db::DbError &e) {
        databaseError(parent, e);
    } catch (const std::bad_alloc &) {
        // a step too big for the memory left ends that step, not the program
        error(parent, QStringLiteral("内存不足，这一步没有完成。请关闭其他程序后再试。"));
    }
}

void setAnswerer(Answerer answerer)
{
    g_answerer = std::move(answerer);
    // The log is emptied when the answerer is removed too, so it has to be read before passing
    // nullptr.
    g_log.clear();
}

QVector<Shown> &log()
{
    return g_log;
}

} // namespace Msg
