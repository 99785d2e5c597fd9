#include "foundation/answer_watch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One thread for every watched call of the program. Never destroyed: calls may still be watched while the
// program's static objects go away at its end.
class Watcher {
public:
    static Watcher &instance()
    {
        static auto *w = new Watcher;
        return *w;
    }

    quint64 add(int socket, Clock::time_point due)
    {
        std::lock_guard lock(m_mutex);
        const quint64 ticket = ++m_serial;
        m_watched.emplace(ticket, Entry{socket, due, false});
        if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
        m_wake.notify_one();
        return ticket;
    }

    // Ends the watch; true when it had fired. Under the lock, so the socket is never shut once the call is over.
    bool remove(quint64 ticket)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_watched.find(ticket);
        if (it == m_watched.end()) return false;
        const bool fired = it->second.fired;
        m_watched.erase(it);
        return fired;
    }

    bool fired(quint64 ticket)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_watched.find(ticket);
        return it != m_watched.end() && it->second.fired;
    }

private:
    struct Entry {
        int socket;
        Clock::time_point due;
        bool fired;
    };

    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto &[ticket, e] : m_watched) {
                if (e.fired) continue;
                if (e.due <= now) {
                    // The blocked call sees the end of its connection; the descriptor stays its owner's to close.
                    ::shutdown(e.socket, SHUT_RDWR);
                    e.fired = true;
                } else if (e.due < next) {
                    next = e.due;
                }
            }
            if (next == Clock::time_point::max()) m_wake.wait(lock);
            else m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Entry> m_watched;
    quint64 m_serial = 0;
    std::thread m_thread;
};

} // namespace

AnswerWatch::AnswerWatch(int socket, std::chrono::milliseconds limit)
{
    if (socket < 0 || limit.count() <= 0) return;
    m_ticket = Watcher::instance().add(socket, Clock::now() + limit);
}

AnswerWatch::~AnswerWatch()
{
    if (m_ticket) Watcher::instance().remove(m_ticket);
}

bool AnswerWatch::fired() const { return m_ticket && Watcher::instance().fired(m_ticket); }
