/*
 * Binds a loopback listener and, for the greeting kind, runs one thread that accepts, greets and
 * holds clients. The destructor stops that thread before closing any descriptor.
 */
#include "support/SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilentServer::SilentServer(Kind kind)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listener, 16) != 0)
        return;
    // sin_port was left 0, so the kernel chose the port; only getsockname tells which.
    socklen_t len = sizeof a;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (kind == NeverAnswers)
        return;
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd p { m_listener, POLLIN, 0 };
            // The 50 ms timeout bounds how long the destructor waits for m_stop to be noticed.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_listener, nullptr, nullptr);
            if (c < 0)
                continue;
            ++m_connections;
            static const char greeting[] = "220 ready\r\n";
            (void)!::write(c, greeting, sizeof greeting - 1);
            m_clients.push_back(c); // held open, never read
        }
    });
}

SilentServer::~SilentServer()
{
    m_stop = true;
    // m_clients has no lock; joining first ends the thread's writes to it.
    if (m_thread.joinable())
        m_thread.join();
    for (int c : m_clients)
        ::close(c);
    if (m_listener >= 0)
        ::close(m_listener);
}
