/*
 * Relays loopback TCP connections between a database client and its server, and breaks or silences
 * them at a chosen point around a COMMIT. One thread runs loop(), which polls the listener and
 * both sockets of each Link, so links are touched by that thread alone. Other threads steer it
 * through member flags followed by a byte in the wake pipe, which ends the otherwise endless
 * poll(). A connection string is first pointed at the relay with throughRelay(), then arm() picks
 * the moment, and m_struck tells that the break has happened.
 */
#include "cut_relay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string_view>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The simple query libpq sends for COMMIT: 'Q', its length (4 + 7), the text and its terminating zero.
constexpr std::string_view kCommit("Q\0\0\0\x0b" "COMMIT\0", 12);

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Sends all n bytes, going on after partial writes. False means the connection failed;
// MSG_NOSIGNAL turns a broken one into an error instead of a SIGPIPE that would end the test
// process.
bool sendAll(int fd, const char *data, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 1000);
                continue;
            }
            return false;
        }
        data += k;
        n -= std::size_t(k);
    }
    return true;
}

// One relayed connection, owning both sockets; -1 marks a side that is gone or was never opened.
// Destroying a Link resets whatever is still open.
struct Link {
    int fd[2] = {-1, -1};  // client, server
    // What the client sends is read and dropped, and the server's side is no longer polled.
    bool stalled = false;
    // The COMMIT went through; the server's next data is withheld and resets the link.
    bool dropAnswer = false;
    // The COMMIT went through and its answer may pass; the client's next send is dropped and
    // resets the link.
    bool cutAtNextSend = false;
    // Its client's side is gone; the server's is kept open and read, never answered.
    bool vanished = false;
    // Already counted in m_waitedLinks, so a link that sends several times while stalled counts
    // once there.
    bool waited = false;
    bool closed = false;
    // Ends the link at once: a reset, not an orderly close, on both sides.
    void reset()
    {
        // Linger on with a timeout of zero makes close() send a reset and discard unsent data.
        const linger hard{1, 0};
        for (int &f : fd) {
            if (f < 0) continue;
            ::setsockopt(f, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(f);
            f = -1;
        }
        closed = true;
    }
    // Breaks the client's side alone; the server's stays open and hears nothing of it.
    void vanish()
    {
        const linger hard{1, 0};
        ::setsockopt(fd[0], SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd[0]);
        fd[0] = -1;
        vanished = true;
    }
    ~Link() { reset(); }
};

} // namespace

std::uint16_t relayTargetPort(const QString &connStr)
{
    return std::uint16_t(connStr.section(u',', 1).section(u';', 0, 0).toInt());
}

QString throughRelay(const QString &connStr, std::uint16_t relayPort)
{
    QString via = connStr;
    // The comma and semicolon belong to the match, so the same digits elsewhere in the string stay
    // as they are. The port must therefore be followed by a semicolon, or nothing is replaced.
    via.replace(QStringLiteral(",%1;").arg(relayTargetPort(connStr)), QStringLiteral(",%1;").arg(relayPort));
    return via;
}

CutRelay::CutRelay(std::uint16_t targetPort) : m_target(targetPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free one; getsockname() below reads back which.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { loop(); });
}

CutRelay::~CutRelay()
{
    if (m_thread.joinable()) {
        // Set before the byte is written: woken first, the thread could find the flag still clear
        // and go back into poll() for good. The sockets are closed only after the join, as loop()
        // uses them until then.
        m_stop = true;
        const char c = 0;
        [[maybe_unused]] const auto n = ::write(m_wake[1], &c, 1);
        m_thread.join();
    }
    for (int f : {m_listen, m_wake[0], m_wake[1]})
        if (f >= 0) ::close(f);
}

void CutRelay::arm(At at)
{
    // Cleared before arming, since the relay thread may strike at once and a later clear would
    // wipe out its report.
    m_struck = false;
    m_armed = at;
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(m_wake[1], &c, 1);
}

void CutRelay::cutAll()
{
    m_cutAll = true;
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(m_wake[1], &c, 1);
    while (m_cutAll.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CutRelay::loop()
{
    std::vector<std::unique_ptr<Link>> links;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        if (m_stop) return;
        if (m_cutAll) {
            // Destroying the links resets both sides of each; clearing the flag afterwards is what
            // lets cutAll() return.
            links.clear();
            m_cutAll = false;
        }
        // Armed while this thread sat in poll(): what arrived since was sent after the arming and is held too,
        // or an answer let through here would leave the program waiting on nothing it ever sends again.
        const auto stallIfArmed = [&] {
            if (m_armed.load() != At::StallNow) return;
            for (auto &l : links) l->stalled = true;
            m_armed = At::Nothing;
            m_struck = true;
        };
        stallIfArmed();
        // Closed links are removed only here, between rounds, because `watched` holds plain
        // pointers to them during a round.
        std::erase_if(links, [](const std::unique_ptr<Link> &l) { return l->closed; });

        std::vector<pollfd> polls{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        std::vector<std::pair<Link *, int>> watched;
        for (auto &l : links) {
            if (l->vanished) {
                // Only to see the server end the session.
                polls.push_back({l->fd[1], POLLIN, 0});
                watched.emplace_back(l.get(), 1);
                continue;
            }
            if (l->stalled) {
                // Only to see that the client sent something: it is dropped, nothing passes.
                polls.push_back({l->fd[0], POLLIN, 0});
                watched.emplace_back(l.get(), 0);
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                polls.push_back({l->fd[side], POLLIN, 0});
                watched.emplace_back(l.get(), side);
            }
        }
        if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) return;
        if (polls[0].revents) {
            char drain[64];
            // The pipe is non-blocking, so the read fails once it is empty and the loop ends.
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (polls[1].revents & POLLIN) {
            int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            // Counted before the refusal and stall checks, so refused and stalled connections are
            // included.
            if (client >= 0) ++m_opened;
            if (client >= 0 && m_refuseNew) {
                const linger hard{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                ::close(client);
                client = -1;
            }
            if (client >= 0 && m_stallNew) {
                // Accepted but never joined to a server: fd[1] stays -1, and the client waits for
                // an answer that does not come.
                auto l = std::make_unique<Link>();
                l->fd[0] = client;
                l->stalled = true;
                links.push_back(std::move(l));
                client = -1;
            }
            if (client >= 0) {
                auto l = std::make_unique<Link>();
                l->fd[0] = client;
                l->fd[1] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in target = loopback(m_target);
                // If the server can't be reached, the Link is not stored and its destructor resets
                // the client.
                if (l->fd[1] >= 0 && ::connect(l->fd[1], reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0) {
                    const int one = 1;
                    for (int f : l->fd) ::setsockopt(f, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    links.push_back(std::move(l));
                }
            }
        }
        for (std::size_t i = 2; i < polls.size(); ++i) {
            // The first two poll entries are the wake pipe and the listener, so polls[2] belongs
            // to watched[0]. Links accepted in this round are polled from the next one.
            auto [link, side] = watched[i - 2];
            // Both sides of a link may be ready in one round; handling the first may have closed
            // it.
            if (!polls[i].revents || link->closed) continue;
            const ssize_t n = ::recv(link->fd[side], buffer.data(), buffer.size(), 0);
            if (link->vanished) {
                // What the server says to the vanished client is dropped; its close ends the link.
                if (n <= 0) {
                    ++m_vanishedEnded;
                    link->reset();
                }
                continue;
            }
            if (n <= 0) {
                link->reset();
                continue;
            }
            stallIfArmed();
            if (link->stalled) {
                if (side == 0) {
                    ++m_heldSends;
                    if (!std::exchange(link->waited, true)) ++m_waitedLinks;
                }
                continue;
            }
            const std::string_view chunk(buffer.data(), std::size_t(n));
            if (side == 1) {
                if (link->dropAnswer) {
                    m_struck = true;
                    link->reset();
                } else if (!sendAll(link->fd[0], chunk.data(), chunk.size())) {
                    link->reset();
                }
                continue;
            }
            if (link->cutAtNextSend) {
                m_struck = true;
                link->reset();
                continue;
            }
            const At armed = m_armed.load();
            if (armed == At::NextSend) {
                m_armed = At::Nothing;
                m_struck = true;
                link->reset();
                continue;
            }
            const bool commit = chunk.find(kCommit) != std::string_view::npos;
            // Anything but a COMMIT passes and leaves the arming in place for a later one. A
            // StallNow set since the check above is left for stallIfArmed() in the next round.
            if (!commit || armed == At::Nothing || armed == At::StallNow) {
                if (!sendAll(link->fd[1], chunk.data(), chunk.size())) link->reset();
                continue;
            }
            // Disarmed at the first COMMIT on any link, so later ones pass normally.
            m_armed = At::Nothing;
            switch (armed) {
            // The chunk is not forwarded, so the server never sees this COMMIT.
            case At::BeforeCommit:
                m_struck = true;
                link->reset();
                break;
            case At::DuringCommit:
                // Forwarded, then reset without waiting for the answer: the server may or may not
                // have carried it out.
                sendAll(link->fd[1], chunk.data(), chunk.size());
                m_struck = true;
                link->reset();
                break;
            case At::AfterCommit:
                if (!sendAll(link->fd[1], chunk.data(), chunk.size())) link->reset();
                // m_struck is set only when the answer arrives and is withheld, so by then the
                // server has replied to the COMMIT.
                link->dropAnswer = true;
                break;
            case At::AfterAnswer:
                if (!sendAll(link->fd[1], chunk.data(), chunk.size())) link->reset();
                link->cutAtNextSend = true;
                break;
            case At::VanishCommit:
                m_struck = true;
                // The COMMIT is dropped and the client cut off, while the server's session stays
                // open with the transaction unfinished.
                link->vanish();
                break;
            case At::StallCommit:
                sendAll(link->fd[1], chunk.data(), chunk.size());
                // The server gets the COMMIT, but its answer is not relayed and the client's
                // connection stays open in silence.
                link->stalled = true;
                m_struck = true;
                break;
            default: break;
            }
        }
    }
}
