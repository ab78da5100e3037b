#pragma once

#include <atomic>
#include <thread>
#include <vector>

// A server on a free loopback port that never gets anywhere: it accepts
// connections (the kernel does, for a listener that is never asked) and
// either says nothing at all or sends an FTP greeting and then falls silent.
class SilentServer {
public:
    enum Kind { NeverAnswers, GreetsThenSilent };
    explicit SilentServer(Kind kind);
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    // Connections seen (GreetsThenSilent only).
    int connections() const { return m_connections; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_connections { 0 };
    std::vector<int> m_clients;
    std::thread m_thread;
};
