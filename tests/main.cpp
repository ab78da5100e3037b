#include <QApplication>
#include <csignal>
#include <gtest/gtest.h>

// One QApplication for the whole run; CTest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv)
{
    // A shell that starts the binary in the background (a CI step with "&")
    // leaves SIGINT and SIGQUIT ignored, and an ignored signal stays ignored in
    // every child. The signal tests assume what CTest gives them: the defaults.
    for (const int signal : { SIGINT, SIGQUIT, SIGTERM })
        std::signal(signal, SIG_DFL);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
