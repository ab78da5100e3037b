#pragma once

#include "base/Dialogs.h"
#include "base/Log.h"
#include "base/ScriptedDialogs.h"
#include "gui/mainform/TZUNMainForm.h"
#include "settings/MainFormSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

// A real main window on the offscreen platform, its program folder and hives in
// a temporary folder, every box answered by a script.
class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setDialogs(&scripted);
        LogFile = path(QStringLiteral("program/Log.txt"));
        LogEnabled = true;
        QDir().mkpath(path(QStringLiteral("program")));
        QDir().mkpath(path(QStringLiteral("config")));
        // The calendar-file substitute reads this folder; empty, it is an empty calendar.
        QDir().mkpath(path(QStringLiteral("outlook")));
        qputenv("VELLORA_OUTLOOK_DATA", path(QStringLiteral("outlook")).toLocal8Bit());
    }
    void TearDown() override
    {
        form.reset();
        setDialogs(nullptr);
        LogFile.clear();
        LogEnabled = false;
        qunsetenv("VELLORA_OUTLOOK_DATA");
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString programDir() const { return path(QStringLiteral("program/")); }

    MainFormSetup setup(const QStringList& arguments = {}) const
    {
        MainFormSetup s;
        s.programDir = programDir();
        s.localMachineHivePath = path(QStringLiteral("program/registry/HKLM.reg"));
        s.currentUserHivePath = path(QStringLiteral("config/vellora/HKCU.reg"));
        s.arguments = arguments;
        return s;
    }

    // Builds the window and runs start-up; the boxes it shows are in `scripted`.
    TZUNMainForm& start(const QStringList& arguments = {})
    {
        form = std::make_unique<TZUNMainForm>(setup(arguments));
        form->FormCreate();
        return *form;
    }

    // The same, forgetting the boxes start-up showed (without Outlook it says so).
    TZUNMainForm& startQuietly()
    {
        start();
        scripted.clear();
        return *form;
    }

    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
    static void clearAndType(QLineEdit* edit, const QString& text);
    static void leave(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }
    static void click(QWidget* widget)
    {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    QTemporaryDir dir;
    ScriptedDialogs scripted;
    std::unique_ptr<TZUNMainForm> form;
};

#include <QLineEdit>

inline void MainFormFixture::clearAndType(QLineEdit* edit, const QString& text)
{
    edit->clear();
    type(edit, text);
}
