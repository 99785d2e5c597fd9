#include "delay_relay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read but not yet passed on, per direction, above which the relay stops reading that side.
constexpr std::size_t kHeldLimit = 4 << 20;

// How long before a chunk is due the relay stops sleeping and watches the clock.
constexpr std::chrono::nanoseconds kSpinWindow = std::chrono::microseconds(150);

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Small writes go out at once: Nagle's wait would add tens of milliseconds to a request.
void setNoDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

struct Chunk {
    Clock::time_point due;
    std::string bytes;  // empty: the sending side closed
};

// One direction of a connection: read from `from`, held, written to `to`.
struct Flow {
    int from = -1;
    int to = -1;
    std::deque<Chunk> held;
    std::size_t heldBytes = 0;
    std::string writing;  // the due chunk being written
    std::size_t written = 0;
    bool readDone = false;  // `from` reached its end (or failed)
    bool done = false;      // everything passed on and `to` shut for writing
};

struct Pair {
    int fd[2] = {-1, -1};  // client, server
    Flow flow[2];          // client to server, server to client
    bool broken = false;
    ~Pair()
    {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
};

} // namespace

DelayRelay::DelayRelay(std::uint16_t targetPort, std::chrono::nanoseconds delayEachWay)
    : m_target(targetPort), m_delay(delayEachWay)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        m_error = std::strerror(errno);
        return;
    }
    setNonBlocking(m_listen);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { loop(); });
}

DelayRelay::~DelayRelay()
{
    if (m_thread.joinable()) {
        const char c = 0;
        [[maybe_unused]] const auto n = ::write(m_wake[1], &c, 1);
        m_thread.join();
    }
    for (int f : {m_listen, m_wake[0], m_wake[1]})
        if (f >= 0) ::close(f);
}

void DelayRelay::loop()
{
    // The kernel may otherwise end a sleep up to 50 µs late.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    // A LAN's delay does not grow with the machine's load: where allowed, the relay runs ahead of ordinary
    // threads (it sleeps nearly all the time).
    sched_param realtime{};
    realtime.sched_priority = 1;
    ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &realtime);
    std::vector<std::unique_ptr<Pair>> pairs;
    std::vector<pollfd> polls;
    struct Watch {
        Pair *pair;
        int flow;
        bool reading;
    };
    std::vector<Watch> watches;
    std::vector<char> buffer(64 * 1024);

    const auto accept = [&] {
        for (;;) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0) return;
            auto p = std::make_unique<Pair>();
            p->fd[0] = client;
            p->fd[1] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in target = loopback(m_target);
            // A refused target closes the client at once.
            if (p->fd[1] < 0 || ::connect(p->fd[1], reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) continue;
            setNonBlocking(p->fd[1]);
            setNoDelay(p->fd[0]);
            setNoDelay(p->fd[1]);
            p->flow[0].from = p->fd[0];
            p->flow[0].to = p->fd[1];
            p->flow[1].from = p->fd[1];
            p->flow[1].to = p->fd[0];
            pairs.push_back(std::move(p));
        }
    };

    // Writes what is due of one flow; false when the receiving side is gone.
    const auto pass = [&](Flow &f, Clock::time_point now) {
        for (;;) {
            if (f.written < f.writing.size()) {
                const ssize_t n = ::send(f.to, f.writing.data() + f.written, f.writing.size() - f.written, MSG_NOSIGNAL);
                if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
                f.written += std::size_t(n);
                if (f.written < f.writing.size()) return true;
                ++m_chunks;
            }
            if (f.held.empty() || f.held.front().due > now) return true;
            Chunk c = std::move(f.held.front());
            f.held.pop_front();
            f.heldBytes -= c.bytes.size();
            if (c.bytes.empty()) {
                ::shutdown(f.to, SHUT_WR);
                f.done = true;
                return true;
            }
            f.writing = std::move(c.bytes);
            f.written = 0;
        }
    };

    for (;;) {
        Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        polls.clear();
        watches.clear();
        polls.push_back({m_wake[0], POLLIN, 0});
        polls.push_back({m_listen, POLLIN, 0});
        for (auto &p : pairs)
            for (int k = 0; k < 2 && !p->broken; ++k)
                if (!pass(p->flow[k], now)) p->broken = true;
        std::erase_if(pairs, [](const std::unique_ptr<Pair> &p) { return p->broken || (p->flow[0].done && p->flow[1].done); });
        for (auto &p : pairs) {
            for (int k = 0; k < 2; ++k) {
                Flow &f = p->flow[k];
                if (!f.readDone && f.heldBytes < kHeldLimit) {
                    polls.push_back({f.from, POLLIN, 0});
                    watches.push_back({p.get(), k, true});
                }
                if (f.written < f.writing.size()) {
                    polls.push_back({f.to, POLLOUT, 0});
                    watches.push_back({p.get(), k, false});
                } else if (!f.held.empty() && f.held.front().due < next) {
                    next = f.held.front().due;
                }
            }
        }

        timespec wait{};
        timespec *timeout = nullptr;
        if (next != Clock::time_point::max()) {
            auto ns = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count());
            // A sleeping thread wakes tens of microseconds late on a busy or virtual machine, on every
            // chunk: the last stretch before a chunk is due is watched without sleeping.
            ns = ns > kSpinWindow.count() ? ns - kSpinWindow.count() : 0;
            wait.tv_sec = ns / 1000000000;
            wait.tv_nsec = ns % 1000000000;
            timeout = &wait;
        }
        if (::ppoll(polls.data(), polls.size(), timeout, nullptr) < 0 && errno != EINTR) return;
        if (polls[0].revents) return;
        if (polls[1].revents & POLLIN) accept();
        // A chunk is due its delay after it was read.
        now = Clock::now();
        for (std::size_t i = 2; i < polls.size(); ++i) {
            const Watch &w = watches[i - 2];
            if (!polls[i].revents || w.pair->broken) continue;
            Flow &f = w.pair->flow[w.flow];
            if (!w.reading) {
                if (!pass(f, now)) w.pair->broken = true;
                continue;
            }
            const ssize_t n = ::recv(f.from, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                f.held.push_back({now + m_delay, std::string(buffer.data(), std::size_t(n))});
                f.heldBytes += std::size_t(n);
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                f.readDone = true;
                f.held.push_back({now + m_delay, std::string()});
            }
        }
    }
}
