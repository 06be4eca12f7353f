#pragma once
// Rules and statements of the operator table userk, and the pending row the
// operator window edits (a new operator, or changes to an existing one).
// The window shows the list through dbhouse->quserk and keeps its edits in
// step with the state held here.

#include "core/Tdbhouse.h"

#include <QString>

class OperatorEditor {
public:
    enum class State { Browse, New, Edit };
    enum class Check { Ok, CodeEmpty, NameEmpty, IdEmpty, IdLength, IdDuplicate, SuperUser, LoggedInCode, LoggedInId,
                       PasswordRefused };

    struct Fields {
        QString dm;
        QString loginuser;
        QString userid;
    };

    explicit OperatorEditor(Tdbhouse &dbh);

    // quserk over the whole table, in operator id order.
    void openList();

    State state() const { return m_state; }
    // The code of the row being edited (Edit state only).
    QString originalCode() const { return m_originalCode; }

    void append();                              // a pending new row; a pending one is dropped
    void beginEdit(const QString &code);        // a pending edit of that operator
    void cancel();                              // abandons whatever is pending

    // The checks of a save up to the password question, in their order. The
    // id must be unique among the other operators, for edits as well: every
    // voucher number carries it. The operator who is logged in keeps his code
    // and id: the login state and his vouchers name him by them.
    Check validate(const Fields &f);
    // The password typed for the save: a new operator needs one the login
    // takes; an edit without one keeps the stored password.
    Check checkPassword(const QString &password) const;

    // Writes the pending row with the safe form of the password in one
    // transaction (an edit with an empty password leaves the stored one). A
    // new operator, or one renamed into a code, starts with no rows but his
    // own: a renamed operator's rights rows move with him. false when the
    // code is taken by another operator (or the write fails); the pending row
    // is then abandoned either way.
    bool post(const Fields &f, const QString &password);

    int operatorCount();
    // Removes the operator (by his stored code) and his rights rows in one
    // transaction.
    void remove(const QString &code);

    // true when the old password matched and the new one was stored.
    bool changePassword(const QString &code, const QString &oldPassword, const QString &newPassword);

    // The operator who is logged in now.
    static bool isLoggedIn(const QString &code);

private:
    bool codeTaken(const QString &code);
    // The code a save writes: the stored one when the edit left it alone.
    QString codeToStore(const Fields &f) const;

    Tdbhouse &m_dbh;
    State m_state = State::Browse;
    QString m_originalCode;
};
