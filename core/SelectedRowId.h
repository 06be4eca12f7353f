#pragma once
// The iid of the row last clicked in a list whose dialogs re-open the list;
// the list re-locates it afterwards when it is still listed.

#include <QtGlobal>

inline qint64 SelectedRowId = 0;
