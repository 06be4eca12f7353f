#pragma once
// The id of the list row last clicked; a list re-locates it after its modify
// dialog closes. One value for the whole program, as every list shares it.

#include <QtGlobal>

inline qint64 SelectedRowId = 0;
