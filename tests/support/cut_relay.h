#pragma once
// A TCP relay on 127.0.0.1 in front of a PostgreSQL server, for tests that lose the link at a chosen moment:
// at the next COMMIT a client sends (the simple query libpq sends for it), before the server gets it, just as
// it gets it, or after the server has answered it but before the answer reaches the client; or a link that
// stops passing anything on without breaking. Its own thread; Linux only.
#include <atomic>
#include <cstdint>
#include <thread>

#include <QString>

// A stored connection string to a server ("server=host,port;..."): the server's port, and the same string led
// through a relay listening on relayPort.
std::uint16_t relayTargetPort(const QString &connStr);
QString throughRelay(const QString &connStr, std::uint16_t relayPort);

class CutRelay {
public:
    enum class At {
        Nothing,
        BeforeCommit,   // the COMMIT is dropped and the link broken: the server never commits
        DuringCommit,   // the COMMIT is passed on and the link reset at once: the server may or may not commit
        AfterCommit,    // the server's answer to the COMMIT is dropped and the link broken: the server committed
        StallCommit,    // the COMMIT is passed on, then nothing more in either direction: the link hangs
        StallNow,       // from now on nothing more passes in either direction on the open links
        AfterAnswer,    // the COMMIT and its answer pass; the next thing the client sends breaks the link unsent
        NextSend,       // the next thing any client sends, whatever it is, breaks the link unsent
        VanishCommit,   // the COMMIT is dropped and the client's side broken, the server's side kept open and silent:
                        // the server never hears that the link is gone (a router that dropped the flow) and holds
                        // the session idle in its transaction
    };

    explicit CutRelay(std::uint16_t targetPort);
    ~CutRelay();
    CutRelay(const CutRelay &) = delete;
    CutRelay &operator=(const CutRelay &) = delete;

    bool ok() const { return m_port != 0; }
    std::uint16_t port() const { return m_port; }
    // Arms the fault for the next COMMIT seen on any link (or at once for StallNow, or the next send for NextSend).
    void arm(At at);
    // True once the armed fault has struck.
    bool struck() const { return m_struck.load(); }
    // How many links clients have opened to the relay so far, refused and held ones too.
    int opened() const { return m_opened.load(); }
    // How many times a client sent something on a link that passes nothing (stalled or held): the client is then
    // waiting for an answer that does not come.
    int heldSends() const { return m_heldSends.load(); }
    // How many links held a client's send at least once: each is one wait of the client's for an answer that never
    // comes (a link opened while new ones are held waits for the server's first word).
    int waitedLinks() const { return m_waitedLinks.load(); }
    // How many server sides kept open after VanishCommit the server has since closed (it ended the session).
    int vanishedEnded() const { return m_vanishedEnded.load(); }
    // Breaks every open link (a stalled one too); new links are passed on as before.
    void cutAll();
    // While on, a new link is closed as soon as it comes: the server cannot be reached through the relay.
    void refuseNew(bool on) { m_refuseNew = on; }
    // While on, a new link is taken and then held: nothing passes, the client waits for the server's first word.
    void stallNew(bool on) { m_stallNew = on; }

private:
    void loop();

    std::uint16_t m_target;
    std::uint16_t m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<At> m_armed{At::Nothing};
    std::atomic<bool> m_struck{false};
    std::atomic<bool> m_cutAll{false};
    std::atomic<bool> m_refuseNew{false};
    std::atomic<bool> m_stallNew{false};
    std::atomic<int> m_opened{0};
    std::atomic<int> m_heldSends{0};
    std::atomic<int> m_waitedLinks{0};
    std::atomic<int> m_vanishedEnded{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
