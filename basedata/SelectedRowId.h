#pragma once
// The iid of the list row last clicked; a list re-locates it after its modify dialog.

#include <QtGlobal>

inline qint64 SelectedRowId = 0;
