#pragma once
// The iid of the row last clicked in a list whose dialogs re-open the list;
// the list re-locates it afterwards when it is still listed.

inline qint64 SelectedRowId = 0;
