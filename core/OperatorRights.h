#pragma once
// Statements of the rights table yhqxb: one row per granted menu item and
// operator code. The lists of the rights window are the data module's funk
// (main functions, fcd), subfunk (sub-functions of the current main
// function, scd) and yhgrant (the chosen operator's rows).

#include "core/Tdbhouse.h"

#include <QStringList>

class OperatorRights {
public:
    explicit OperatorRights(Tdbhouse &dbh);

    void openFunctions();
    void openSubFunctions(const QString &ownerename);
    void openGrants(const QString &code);

    QStringList operatorCodes();
    // The display name of the operator with that code.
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

    // admin keeps every function: grants and revokes are refused for it in
    // any spelling, and rows a file holds for it are not applied.
    static bool isSuperUser(const QString &code);

    // An operator without rows has no function but help and exit; earlier
    // versions gave him every one. The first open of such a file writes the
    // rows of every function for each operator it finds without rows, once.
    static void keepStoredRights(db::Connection &c);
    // A new file holds no such operators: nothing to write at its first open.
    static void markRightsKept(db::Connection &c);

private:
    static void insertAllRows(db::Connection &c, const QString &user);
    void grantItem(const QString &code, const QString &name, const QString &caption);

    Tdbhouse &m_dbh;
};
