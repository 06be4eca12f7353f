#pragma once
// An operator's rights are the menu items his yhqxb rows name: he keeps
// exactly those sub-items (the exit menu aside), none without rows. admin's
// rows are not applied: every item keeps its state.

#include "core/LoginState.h"

#include <QString>

class QAction;
class QMenuBar;
class TFormmainjx;

// Runs through dbhouse's query pub. Top-level items are the menus of the bar,
// the last one being the exit menu, which is left alone.
void ApplyMenuRights(QMenuBar *menu, const QString &operatorCode = CurrentOperatorCode);
void ApplyMenuRights(TFormmainjx *mainWindow, const QString &operatorCode = CurrentOperatorCode);

// Enables every item the rights pass looks at; each login attempt starts from
// here so one operator's failed attempt does not narrow the next one's rights.
void EnableAllMenuItems(QMenuBar *menu);

// Whether the rights leave an item usable. A hidden item reads disabled in Qt
// whatever was set; this gives the state it was given.
bool MenuItemEnabled(QAction *item);
