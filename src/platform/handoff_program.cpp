/*
 * Runs one child process beside the program and gives callers either that or an installed
 * replacement. Starting, ending and asking all go by the state of the same QProcess, so a start
 * while it runs launches nothing, even when it names another program.
 */
#include "platform/handoff_program.h"

#include <QProcess>

namespace {
class ProcessHandOffProgram : public HandOffProgram {
public:
    ~ProcessHandOffProgram() override { end(); }
    bool start(const QString &program) override
    {
        if (running()) return true;
        m_process.setProgram(program);
        m_process.setArguments({});
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start();
        return m_process.waitForStarted(3000);
    }
    void end() override
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        // A program may ignore terminate, so after two seconds kill forces the end. The caller can
        // be held here for about three seconds.
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    bool running() const override { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

HandOffProgram *g_program = nullptr;

HandOffProgram &realProgram()
{
    // Kept to the end of the run: the closing sales screen ends the process, never a destructor after the
    // application has gone.
    static auto *p = new ProcessHandOffProgram;
    return *p;
}
} // namespace

HandOffProgram &handOffProgram() { return g_program ? *g_program : realProgram(); }
void setHandOffProgram(HandOffProgram *program) { g_program = program; }
