#pragma once
// A TCP relay on 127.0.0.1 that holds every chunk it reads for a fixed delay before passing it on, in both
// directions: a local server behind it answers as one across a shop LAN would. The delay is kept to the
// nanosecond clock (absolute deadlines, ppoll), not to a millisecond timer. Its own thread; Linux only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

class DelayRelay {
public:
    // Listens on a free port of 127.0.0.1 and forwards each connection to 127.0.0.1:targetPort.
    DelayRelay(std::uint16_t targetPort, std::chrono::nanoseconds delayEachWay);
    ~DelayRelay();
    DelayRelay(const DelayRelay &) = delete;
    DelayRelay &operator=(const DelayRelay &) = delete;

    // False when the relay could not listen (error() tells why).
    bool ok() const { return m_port != 0; }
    std::string error() const { return m_error; }
    std::uint16_t port() const { return m_port; }
    // Chunks passed on so far, both directions together.
    std::uint64_t chunks() const { return m_chunks.load(); }

private:
    void loop();

    std::uint16_t m_target;
    std::chrono::nanoseconds m_delay;
    std::uint16_t m_port = 0;
    std::string m_error;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<std::uint64_t> m_chunks{0};
    std::thread m_thread;
};
