#pragma once
// The one message-box helper every window uses: the title 提示 (or the title
// a window names), Chinese Yes/No buttons, and the silent abort that
// ends a handler after a validation message. Tests install an answerer and
// see every box without showing it.

#include <QMessageBox>
#include <QString>
#include <functional>

namespace db {
class DbError;
}

namespace Msg {

// Thrown to end a handler silently (after its message was shown).
struct SilentAbort {};
[[noreturn]] void abort();

enum class Icon { None, Information, Warning, Error, Question };

struct Shown {
    QString title;
    QString text;
    Icon icon = Icon::None;
    bool yesNo = false;
    bool defaultNo = false; // Enter answers No
};

// The title of a box whose window names none: "提示".
QString defaultTitle();

// Plain message under the default title, no icon (validation messages).
void show(QWidget *parent, const QString &text);
void info(QWidget *parent, const QString &text, const QString &title = QString());
void warning(QWidget *parent, const QString &text, const QString &title = QString());
void error(QWidget *parent, const QString &text, const QString &title = QString());
// Yes/No with the question icon; true on Yes. Title "询问" unless given.
bool ask(QWidget *parent, const QString &text, const QString &title = QStringLiteral("询问"));
// ask(), and on No the silent abort.
void confirmOrAbort(QWidget *parent, const QString &text, const QString &title = QStringLiteral("询问"));
// The questions whose Yes destroys data (deletes, initialisation, restore):
// the default button is No, so a stray Enter keeps the data.
bool askDestructive(QWidget *parent, const QString &text, const QString &title = QStringLiteral("询问"));
void confirmDestructiveOrAbort(QWidget *parent, const QString &text,
                               const QString &title = QStringLiteral("询问"));

// Shows the message, focuses the field (when given) and ends the handler.
[[noreturn]] void fail(QWidget *parent, const QString &text, QWidget *focus = nullptr);

// A failed statement for the operator: the cause in words he can act on
// (another program holds the database, the file is read-only, the disk is
// full, not a database of ours), that nothing was saved when the failure
// broke off a save, then the engine's own text.
QString databaseErrorText(const db::DbError &e);
// The line before the engine's text when a trigger, an index or a column of
// another tool sharing the file refused a write.
QString refusedText();
// The line when a trigger of another tool dropped a write the engine reported done.
QString notWrittenText();
// The line of any other failure inside a save.
QString nothingSavedText();
void databaseError(QWidget *parent, const db::DbError &e);

// Runs a handler body: a SilentAbort ends it quietly; a database error shows
// databaseErrorText, the way a failed statement always surfaces; an
// allocation failure says the memory ran out, and the program goes on.
void guard(QWidget *parent, const std::function<void()> &body);

// Tests: every box goes to the answerer instead of the screen; its result is
// the answer of a Yes/No box (ignored otherwise). Pass nullptr to restore.
using Answerer = std::function<bool(const Shown &)>;
void setAnswerer(Answerer answerer);
// The boxes shown while an answerer was installed, oldest first.
QVector<Shown> &log();

} // namespace Msg
