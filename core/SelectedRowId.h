#pragma once
// The iid of the current row of the list the operator works in (a list
// keeps it as its current row changes, however it changed); a list whose
// dialog re-opened it re-locates it afterwards when it is still listed.

#include <QtGlobal>

inline qint64 SelectedRowId = 0;
