#pragma once
// The one place where the program is put together: every hook a subsystem calls is set here to its real
// implementation before the login window opens. Hooks whose subsystem is not built yet stay empty and are
// listed with the subsystem that will fill them; the callers tell the cashier the function is not available.
#include <QList>
#include <QString>
#include <functional>

struct ProgramHook {
    QString name;                 // as declared
    std::function<bool()> isSet;  // whether the hook holds an implementation now
    QString waitingFor;           // the unbuilt subsystem that will fill it; empty when it must be set
};

// Sets every hook of the built subsystems; application-wide behaviour (button keys, Korean texts) too.
void WireProgram();
// Every hook of the program, wired or waiting.
QList<ProgramHook> ProgramHooks();
// Names of std::function variables that are not program hooks: test probes and replaceable defaults.
QStringList NonHookFunctions();
