// The delay relay the benchmarks put in front of the database server: bytes pass whole and in order both
// ways, each way is held for its delay and not a rounded-up millisecond more, closes pass through, and a
// target that refuses leaves the relay serving.
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "delay_relay.h"

namespace {

using namespace std::chrono_literals;

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A listening socket on a free loopback port.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t port = 0;
    explicit Listener(std::uint16_t wanted = 0)
    {
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = loopback(wanted);
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 8);
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// Reads until the peer closes (or 10 s pass without a byte).
std::string readToEnd(int fd)
{
    std::string all;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return all;
        all.append(buf, std::size_t(n));
    }
}

bool sendAll(int fd, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 7000), MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

class TstDelayRelay : public QObject {
    Q_OBJECT
private slots:
    // A megabyte each way at once: the server answers each byte changed while the client is still sending, so a
    // relay that blocks one way while the other fills up, drops or reorders a chunk, or loses the tail at a close
    // fails here.
    void passesBytesWholeBothWays()
    {
        Listener server;
        DelayRelay relay(server.port, 500us);
        QVERIFY2(relay.ok(), relay.error().c_str());
        std::string sent(1 << 20, '\0');
        std::mt19937 random(7);
        for (char &c : sent) c = char(random());

        std::string echoed;
        std::thread peer([&] {
            const int fd = ::accept(server.fd, nullptr, nullptr);
            char buf[5000];
            for (;;) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                for (ssize_t i = 0; i < n; ++i) buf[i] = char(~buf[i]);
                if (!sendAll(fd, std::string(buf, std::size_t(n)))) break;
            }
            ::close(fd);
        });
        const int client = connectTo(relay.port());
        QVERIFY(client >= 0);
        std::string back;
        std::thread reader([&] { back = readToEnd(client); });
        QVERIFY(sendAll(client, sent));
        ::shutdown(client, SHUT_WR);
        reader.join();
        peer.join();
        ::close(client);

        QCOMPARE(back.size(), sent.size());
        for (char &c : back) c = char(~c);
        QVERIFY(back == sent);
    }

    // A small request and its answer through a relay of 0.5 ms each way take at least 1 ms, and the quickest of
    // a series under the 2 ms a relay rounding each wait up to whole milliseconds would need.
    void holdsEachWayForItsDelay()
    {
        Listener server;
        DelayRelay relay(server.port, 500us);
        QVERIFY(relay.ok());
        std::thread peer([&] {
            const int fd = ::accept(server.fd, nullptr, nullptr);
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char c;
            while (::recv(fd, &c, 1, 0) == 1 && ::send(fd, &c, 1, MSG_NOSIGNAL) == 1) {
            }
            ::close(fd);
        });
        const int client = connectTo(relay.port());
        QVERIFY(client >= 0);
        auto quickest = std::chrono::nanoseconds::max();
        // On a busy machine a wake-up can come late; a relay that rounds up never gets under 2 ms however often
        // it is tried, so try until one round trip does, within a bound.
        int i = 0;
        for (; i < 40 || (i < 400 && quickest >= 1900us); ++i) {
            const auto start = std::chrono::steady_clock::now();
            char c = char(i);
            QCOMPARE(::send(client, &c, 1, 0), ssize_t(1));
            QCOMPARE(::recv(client, &c, 1, 0), ssize_t(1));
            QCOMPARE(c, char(i));
            const auto took = std::chrono::steady_clock::now() - start;
            quickest = std::min(quickest, took);
        }
        ::close(client);
        peer.join();
        QVERIFY2(quickest >= 1ms, qPrintable(QStringLiteral("quickest %1 ns").arg(quickest.count())));
        QVERIFY2(quickest < 1900us, qPrintable(QStringLiteral("quickest %1 ns").arg(quickest.count())));
        QCOMPARE(relay.chunks(), std::uint64_t(2 * i));
    }

    // A target that is not listening: the client is closed at once, and the relay serves the next connection
    // once the target listens.
    void refusedTargetClosesTheClientOnly()
    {
        std::uint16_t port;
        {
            Listener probe;
            port = probe.port;
        }
        DelayRelay relay(port, 500us);
        QVERIFY(relay.ok());
        const int lost = connectTo(relay.port());
        QVERIFY(lost >= 0);
        QCOMPARE(readToEnd(lost), std::string());
        ::close(lost);

        Listener server(port);
        QCOMPARE(server.port, port);
        std::thread peer([&] {
            const int fd = ::accept(server.fd, nullptr, nullptr);
            sendAll(fd, "hello");
            ::close(fd);
        });
        const int client = connectTo(relay.port());
        QVERIFY(client >= 0);
        QCOMPARE(readToEnd(client), std::string("hello"));
        ::close(client);
        peer.join();
    }
};

QTEST_APPLESS_MAIN(TstDelayRelay)
#include "tst_delay_relay.moc"
