#pragma once
// Who is logged in; written by the login, read everywhere.

#include <QString>

inline QString CurrentOperatorCode = QStringLiteral("qmr");
inline QString CurrentOperatorId = QStringLiteral("001");
inline QString CurrentOperatorName;
inline bool LoginSucceeded = false;
