#include "publish/FtpConnectionSet.h"

#include "base/Error.h"
#include "base/StatusSink.h"
#include "net/ftp/FtpClient.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// What the workers and the caller share; every member but `closing` under `mutex`.
struct FtpConnectionSet::Shared {
    Shared()
        : changed(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~Shared()
    {
        if (changed >= 0)
            ::close(changed);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // A worker finished a file or a login, or queued a state text.
    void notify() const
    {
        if (changed >= 0)
            ::eventfd_write(changed, 1);
    }
    // Waits until notify() or 10 ms have passed. An event descriptor rather
    // than a timed wait on a condition: the caller wakes at once, and the
    // mutex alone orders what the threads share.
    void waitShortly() const
    {
        if (changed < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        pollfd wake { changed, POLLIN, 0 };
        if (::poll(&wake, 1, 10) > 0) {
            eventfd_t count = 0;
            ::eventfd_read(changed, &count);
        }
    }

    std::mutex mutex;
    const int changed;
    QList<Sent> ended;
    QStringList states;
    // Set by close(): a running transfer stops at once.
    std::atomic<bool> closing { false };
};

class FtpConnectionSet::Worker {
public:
    // The pass's own client, lent for its files; or a further one, owned,
    // which logs in on the worker's thread.
    Worker(Shared& shared, FtpClient& primary)
        : client(&primary)
        , up(primary.Connected())
        , m_shared(shared)
    {
    }
    Worker(Shared& shared, std::unique_ptr<FtpClient> further)
        : client(further.get())
        , loggingIn(true)
        , m_owned(std::move(further))
        , m_shared(shared)
    {
        FtpClient* own = client;
        Shared* s = &m_shared;
        // Called on this worker's thread only, between the steps of a transfer.
        own->setProgressHandler([own, s](qint64, qint64) {
            if (s->closing)
                own->Disconnect(); // inside a transfer: stops it
        });
    }

    void begin()
    {
        m_thread = std::thread([this] { run(); });
    }

    // With the mutex held.
    void give(const File& file)
    {
        m_job = file;
        hasJob = true;
        m_wake.notify_one();
    }

    void finish()
    {
        askToQuit();
        join();
    }

    // Apart, so that several connections log out at once.
    void askToQuit()
    {
        {
            std::lock_guard lock(m_shared.mutex);
            m_quit = true;
        }
        m_wake.notify_one();
    }

    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    FtpClient* const client;
    // Under the shared mutex.
    bool loggingIn = false;
    bool up = false;
    bool hasJob = false;

private:
    void run()
    {
        if (m_owned && !logIn())
            return;
        for (;;) {
            File file;
            {
                std::unique_lock lock(m_shared.mutex);
                m_wake.wait(lock, [this] { return hasJob || m_quit; });
                if (!hasJob)
                    break;
                file = m_job;
            }
            QString error;
            try {
                client->setCheckedFolders(file.localDir, file.remoteDir);
                client->PutFile(file.name);
            } catch (const std::exception& e) {
                error = errorText(e);
                if (error.isEmpty())
                    error = QStringLiteral("?");
            }
            const bool stillUp = client->Connected();
            {
                std::lock_guard lock(m_shared.mutex);
                hasJob = false;
                up = stillUp;
                m_shared.ended.append(Sent { file.index, error });
            }
            m_shared.notify();
        }
        m_owned.reset(); // logs out on the thread that used the connection
    }

    bool logIn()
    {
        bool connected = false;
        try {
            connected = m_owned->Connect();
        } catch (const std::exception&) {
            // A refusal here is the server's limit: the pass goes on without it.
        }
        if (!connected)
            m_owned.reset();
        {
            std::lock_guard lock(m_shared.mutex);
            loggingIn = false;
            up = connected;
        }
        m_shared.notify();
        return connected;
    }

    std::unique_ptr<FtpClient> m_owned;
    Shared& m_shared;
    std::thread m_thread;
    std::condition_variable m_wake;
    // Under the shared mutex.
    File m_job;
    bool m_quit = false;
};

namespace {

using StateHandler = std::function<void(const QString&)>;
using ProgressHandler = std::function<void(qint64, qint64)>;

} // namespace

FtpConnectionSet::FtpConnectionSet(FtpClient& primary)
    : m_primary(primary)
    , m_shared(std::make_shared<Shared>())
{
}

FtpConnectionSet::~FtpConnectionSet()
{
    close();
}

void FtpConnectionSet::open(int wanted)
{
    beginLogins(wanted);
    awaitLogins();
}

void FtpConnectionSet::beginLogins(int wanted)
{
    if (!m_workers.empty())
        return;
    wanted = qBound(1, wanted, 8);
    // While its worker drives it, the pass's own client must neither write
    // into the window nor let it process messages: its state texts are
    // queued for this thread, and its progress only watches for the close.
    const std::thread::id owner = std::this_thread::get_id();
    const StateHandler stateHandler = m_primary.stateHandler();
    const ProgressHandler progressHandler = m_primary.progressHandler();
    m_primary.setStateHandler([owner, stateHandler, shared = m_shared](const QString& text) {
        if (std::this_thread::get_id() == owner) {
            if (stateHandler)
                stateHandler(text);
            return;
        }
        {
            std::lock_guard lock(shared->mutex);
            shared->states.append(text);
        }
        shared->notify();
    });
    FtpClient* primary = &m_primary;
    m_primary.setProgressHandler([owner, progressHandler, primary, shared = m_shared](qint64 sent, qint64 total) {
        if (std::this_thread::get_id() != owner) {
            if (shared->closing)
                primary->Disconnect(); // inside a transfer: stops it
        } else if (progressHandler) {
            progressHandler(sent, total);
        } else {
            processMessages();
        }
    });
    m_restoreHandlers = [this, stateHandler, progressHandler] {
        m_primary.setStateHandler(stateHandler);
        m_primary.setProgressHandler(progressHandler);
    };

    m_workers.push_back(std::make_unique<Worker>(*m_shared, m_primary));
    if (m_primary.Connected()) {
        for (int i = 1; i < wanted; ++i) {
            auto client = std::make_unique<FtpClient>(m_primary.settings());
            // One try: a refusal here means the server's limit, not a fault to wait out.
            client->setConnectRetries(1);
            m_workers.push_back(std::make_unique<Worker>(*m_shared, std::move(client)));
        }
    }
    for (const auto& worker : m_workers)
        worker->begin();
}

void FtpConnectionSet::awaitLogins(bool keepOnlyPrimary)
{
    if (m_workers.empty())
        return;
    {
        // The pass's own client may have been lost, or logged in again, meanwhile.
        std::lock_guard lock(m_shared->mutex);
        m_workers.front()->up = m_primary.Connected();
    }
    for (;;) {
        m_shared->waitShortly();
        bool loggingIn = false;
        {
            std::lock_guard lock(m_shared->mutex);
            for (const auto& worker : m_workers)
                loggingIn = loggingIn || worker->loggingIn;
        }
        processMessages();
        if (!loggingIn)
            break;
    }
    // Those the server refused have ended already.
    for (auto it = m_workers.begin() + 1; it != m_workers.end();) {
        bool refused = false;
        {
            std::lock_guard lock(m_shared->mutex);
            refused = !(*it)->up || keepOnlyPrimary;
        }
        if (refused) {
            (*it)->finish();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

int FtpConnectionSet::count() const
{
    std::lock_guard lock(m_shared->mutex);
    int up = 0;
    for (const auto& worker : m_workers)
        up += worker->up ? 1 : 0;
    return up;
}

int FtpConnectionSet::freeConnection() const
{
    std::lock_guard lock(m_shared->mutex);
    bool anyUp = false;
    for (const auto& worker : m_workers)
        anyUp = anyUp || worker->up;
    for (int i = 0; i < int(m_workers.size()); ++i) {
        const Worker& worker = *m_workers[size_t(i)];
        if (!worker.hasJob && (worker.up || (!anyUp && i == 0)))
            return i;
    }
    return -1;
}

void FtpConnectionSet::start(int connection, const File& file)
{
    std::lock_guard lock(m_shared->mutex);
    m_workers[size_t(connection)]->give(file);
}

QList<FtpConnectionSet::Sent> FtpConnectionSet::collect()
{
    bool ready = false;
    {
        std::lock_guard lock(m_shared->mutex);
        ready = !m_shared->ended.isEmpty() || !m_shared->states.isEmpty();
    }
    if (!ready)
        m_shared->waitShortly();
    QList<Sent> ended;
    {
        std::lock_guard lock(m_shared->mutex);
        ended.swap(m_shared->ended);
    }
    passOnStates();
    processMessages();
    return ended;
}

void FtpConnectionSet::passOnStates()
{
    QStringList states;
    {
        std::lock_guard lock(m_shared->mutex);
        states.swap(m_shared->states);
    }
    // The primary's handler is the caller's own here, on the caller's thread.
    for (const QString& text : std::as_const(states))
        m_primary.stateHandler()(text);
}

void FtpConnectionSet::close() noexcept
{
    if (m_workers.empty())
        return;
    m_shared->closing = true;
    // Each logout waits for the server's reply: all of them at once.
    for (const auto& worker : m_workers)
        worker->askToQuit();
    for (const auto& worker : m_workers)
        worker->join();
    m_workers.clear();
    try {
        passOnStates();
    } catch (...) {
        // Closing never fails its caller.
    }
    if (m_restoreHandlers)
        m_restoreHandlers();
    m_restoreHandlers = nullptr;
}
