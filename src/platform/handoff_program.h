#pragma once
// The separate program the sales screen starts beside itself (the voice prompts reading the hand-off flags).
// Only the process this run started is ever ended; nothing else on the machine is touched.
#include <QString>
#include <QStringList>

class HandOffProgram {
public:
    virtual ~HandOffProgram() = default;
    // Starts the program when no earlier start of it still runs; true when it runs afterwards.
    virtual bool start(const QString &program) = 0;
    // Ends the process this run started, if it still runs.
    virtual void end() = 0;
    virtual bool running() const = 0;
};

class RecordingHandOffProgram : public HandOffProgram {
public:
    bool start(const QString &program) override
    {
        started << program;
        m_running = true;
        return true;
    }
    void end() override
    {
        if (m_running) ++ended;
        m_running = false;
    }
    bool running() const override { return m_running; }
    QStringList started;
    int ended = 0;

private:
    bool m_running = false;
};

HandOffProgram &handOffProgram();
// Null restores the real one. The caller keeps the object alive while installed.
void setHandOffProgram(HandOffProgram *program);
