#pragma once
// Starting another program (the updater) without waiting for it. Arguments go as a list: no shell sees them.
// Tests install a recorder instead of starting anything.
#include <QString>
#include <QStringList>

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // True when the program was started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

class RecordingProcessStarter : public ProcessStarter {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started << program;
        lastArguments = arguments;
        return result;
    }
    QStringList started;
    QStringList lastArguments;
    bool result = true;
};

ProcessStarter &processStarter();
// Null restores the real starter. The caller keeps the object alive while it is installed.
void setProcessStarter(ProcessStarter *starter);
