#pragma once
// Statements of the rights table yhqxb: one row per granted menu item and
// operator code. The lists of the rights window are the data module's funk
// (main functions, fcd), subfunk (sub-functions of the current main
// function, scd) and yhgrant (the chosen operator's rows).
//
// An operator is named by his code as userk stores it, blanks and all, and
// codes are compared as the database compares them (sameCode): the rows the
// rights window shows for a code are the rows the login applies for it.

#include "core/Tdbhouse.h"

#include <QStringList>

class OperatorRights {
public:
    explicit OperatorRights(Tdbhouse &dbh);

    void openFunctions();
    void openSubFunctions(const QString &ownerename);
    void openGrants(const QString &code);

    // The stored codes of every operator.
    QStringList operatorCodes();
    // The display name of the operator with that stored code.
    QString operatorName(const QString &code);

    // Each grant replaces the code's row of that item, so a grant made twice
    // still leaves one row per item.
    void grantMain(const QString &code, const QString &mainName, const QString &mainCaption);
    void grantSub(const QString &code, const QString &mainName, const QString &mainCaption,
                  const QString &subName, const QString &subCaption);
    // Every main function and sub-function, replacing what the code had.
    void grantAll(const QString &code);
    void revokeItem(const QString &code, const QString &funcename);
    void revokeAll(const QString &code);

    // Two codes name the same operator: the database's comparison of the
    // code columns, letter case of A-Z aside and every other character,
    // blanks included, as it is.
    static bool sameCode(const QString &a, const QString &b);
    // admin keeps every function: grants and revokes are refused for him,
    // and rows a file holds for him are not applied. Only the stored operator
    // admin is he; "Admin " or " admin" is an operator like any other.
    static bool isSuperUser(const QString &code);

    // An operator without rows has no function but help and exit; earlier
    // versions gave him every one. The first open of such a file writes the
    // rows of every function for each operator it finds without rows, once:
    // the file's header then says so, where no statement on a table and no
    // operator step reaches it.
    static void keepStoredRights(db::Connection &c);
    // A new file holds no such operators: nothing to write at its first open.
    static void markRightsKept(db::Connection &c);

private:
    static void insertAllRows(db::Connection &c, const QString &user);
    void grantItem(const QString &code, const QString &name, const QString &caption);

    Tdbhouse &m_dbh;
};
