#include "gui/dialogs/QtDialogs.h"
#include "desktop/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

// Once kill or Ctrl+C has come the program is ending: a box that start-up or
// the exit would open next is not shown, and a question gets the answer that
// stops what it asks about. Were one shown, the watchdog closes it and says so.
TEST(QtDialogsAfterASignal, NoBoxIsShownAndEachQuestionIsAnsweredAsClosed)
{
    QStringList shown;
    QTimer watchdog;
    watchdog.setInterval(200);
    QObject::connect(&watchdog, &QTimer::timeout, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible()) {
                shown.append(box->windowTitle());
                box->reject();
            }
    });
    watchdog.start();
    {
        TerminationSignals signals;
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(TerminationSignals::received());
        QtDialogs dialogs;
        dialogs.showMessage("Please type your initials");
        EXPECT_EQ(dialogs.askCancelRetryIgnore("", "x"), DialogAnswer::Cancel);
        EXPECT_EQ(dialogs.askAbortRetryIgnore("", "x"), DialogAnswer::Abort);
        EXPECT_EQ(dialogs.askOkCancel("", "x"), DialogAnswer::Cancel);
        EXPECT_EQ(dialogs.chooseFolder("Select folder", "/"), "");
        EXPECT_EQ(dialogs.chooseFile("Certificates (CA file)", "/", "PEM files (*.pem)"), "");
        setProfileChooser([](const QStringList& profiles) { return profiles.value(0); });
        EXPECT_EQ(dialogs.chooseProfile({ "ab" }), "");
        setProfileChooser(nullptr);
    }
    // Made anew, the handlers start with no signal come.
    TerminationSignals fresh;
    EXPECT_FALSE(TerminationSignals::received());
    EXPECT_EQ(shown, QStringList());
}
