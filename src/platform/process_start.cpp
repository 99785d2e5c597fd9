/*
 * Holds the one program starter in use for the whole process: the real one, which calls QProcess,
 * until another is installed in its place.
 */
#include "platform/process_start.h"

#include <QProcess>

namespace {
class RealStarter : public ProcessStarter {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};
RealStarter g_real;
ProcessStarter *g_starter = &g_real;
} // namespace

ProcessStarter &processStarter() { return *g_starter; }
void setProcessStarter(ProcessStarter *starter) { g_starter = starter ? starter : &g_real; }
