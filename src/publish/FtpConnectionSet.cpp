/*
 * Logs in extra clients with the primary's settings, lends out those still connected for each
 * batch of files, and destroys them at the end; the primary is borrowed and never closed here.
 */
#include "publish/FtpConnectionSet.h"

#include "platform/FtpClient.h"

FtpConnectionSet::FtpConnectionSet(FtpClient& primary)
    : m_primary(primary)
{
}

FtpConnectionSet::~FtpConnectionSet()
{
    close();
}

void FtpConnectionSet::open(int wanted)
{
    wanted = qBound(1, wanted, 8);
    // The primary counts towards wanted: 4 stops at three further clients, and 0, raised to 1,
    // opens none.
    while (int(m_further.size()) + 1 < wanted && m_primary.Connected()) {
        auto client = std::make_unique<FtpClient>();
        client->copySettingsFrom(m_primary);
        // One try: a refusal here means the server's limit, not a fault to wait out.
        client->setConnectRetries(1);
        try {
            if (!client->Connect())
                return;
        } catch (const std::exception&) {
            return;
        }
        m_further.push_back(std::move(client));
    }
}

QList<FtpClient*> FtpConnectionSet::forFiles()
{
    QList<FtpClient*> clients;
    if (m_primary.Connected())
        clients.append(&m_primary);
    for (const auto& client : m_further) {
        if (!client->Connected())
            continue;
        // Repeated on every call, since the primary may have changed folders since the last one.
        client->copyFoldersFrom(m_primary);
        clients.append(client.get());
    }
    if (clients.isEmpty())
        clients.append(&m_primary);
    return clients;
}

void FtpConnectionSet::close() noexcept
{
    m_further.clear(); // each client's destructor disconnects
}
