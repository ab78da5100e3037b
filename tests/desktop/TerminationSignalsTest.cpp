#include "desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>
#include <gtest/gtest.h>

namespace {

void (*handlerOf(int signal))(int)
{
    struct sigaction now { };
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

} // namespace

// A signal is noted at once and reaches the event loop; one that was ignored
// (nohup's SIGHUP) stays ignored; the old handlers come back afterwards.
TEST(TerminationSignals, NotesSignalsLeavesIgnoredOnesAndRestores)
{
    const auto termBefore = handlerOf(SIGTERM);
    const auto hupBefore = ::signal(SIGHUP, SIG_IGN);
    {
        TerminationSignals handled;
        QList<int> arrived;
        QObject::connect(&handled, &TerminationSignals::arrived, [&](int n) { arrived << n; });
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        ::raise(SIGHUP);
        EXPECT_FALSE(TerminationSignals::received());

        ::raise(SIGINT);
        EXPECT_TRUE(TerminationSignals::received());
        ::raise(SIGTERM);
        const QDeadlineTimer deadline(5000);
        while (arrived.size() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(arrived, (QList<int> { SIGINT, SIGTERM }));
    }
    EXPECT_EQ(handlerOf(SIGTERM), termBefore);
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    ::signal(SIGHUP, hupBefore);
}
