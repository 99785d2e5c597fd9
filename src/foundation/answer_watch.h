#pragma once
// A link to a server that stalls without breaking would hold a call waiting on it, and the screen with it,
// for ever: the server's own time-outs never reach the program. While a call waits on a server's socket it
// is watched; one that waits past its limit has the socket shut under it, so the call returns with a lost
// connection, the way it would had the link broken.
#include <QtGlobal>
#include <chrono>

class AnswerWatch {
public:
    // Watches socket from now for limit; a negative socket or a limit of 0 watches nothing.
    AnswerWatch(int socket, std::chrono::milliseconds limit);
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch &) = delete;
    AnswerWatch &operator=(const AnswerWatch &) = delete;

    // True when the limit passed and the socket was shut.
    bool fired() const;

private:
    quint64 m_ticket = 0;
};
