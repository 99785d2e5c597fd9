#pragma once
// The program's command line, read before anything needs a display: what to do, and the preparation's
// choices. Qt's own window options (-platform, -style ...) are left to Qt.
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Run, Help, Version, PrepareSample, PrepareShop, WallShop, Refused };
    Action action = Action::Run;
    QString shopDb;          // --shop-db: the shop database's connection string
    QString wallDb;          // --wall-shop-db: the same, connected as the server's superuser
    qint16 terminal = 1;     // --terminal
    bool multiMerchant = false;
    QString error;           // why the line is refused (Action::Refused)
};

// Reads the arguments after the program's name.
CommandLine gtReadCommandLine(const QStringList &args);
// What --help prints.
QString gsCommandLineHelp();
// What --version prints.
QString gsVersionText();
