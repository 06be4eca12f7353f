#pragma once
// The main menu in display order: component names and captions. The main
// window builds its menu from it and the database ships it as fcd/scd rows.

#include <QVector>

struct MenuItemDef {
    const char *name;
    const char *caption;
    bool hidden = false;
    bool separatorBefore = false;
    const char *shortcut = nullptr;
};

struct TopMenuDef {
    const char *name;
    const char *caption;
    bool hidden = false;
    QVector<MenuItemDef> items;
};

const QVector<TopMenuDef> &MainMenuDefinition();
