#pragma once
// The sixteen settings of the INI file beside the program.

#include <QString>

class QWidget;

class TGlobal {
public:
    // path empty: settingsFile()
    explicit TGlobal(const QString &path = QString());
    // the program folder + the executable's base name + ".ini"
    static QString settingsFile();
    ~TGlobal(); // saves

    void LoadSettings();
    // false, and the file as it was, when it could not be written
    bool SaveSettings();
    // SaveSettings, and a box over owner saying so when the file could not be written.
    bool SaveSettingsSaying(QWidget *owner);

    QString SettingsFilePath;

    QString str_server;
    QString strfd;
    QString strtmd;
    QString stryfje;
    QString strtq;
    QString strwq;
    QString strmj;
    QString strjffs;
    QString str_pass;
    QString str_tqs;
    QString str_jxmc;
    QString strautopath;
    QString strgts;
    QString strkm;
    QString strbk;
    QString strjczy;

    struct Key {
        const char *name;
        const char *def;
        QString TGlobal::*field;
    };
    static const Key Keys[16];
};

inline TGlobal *GlobalSettings = nullptr;
