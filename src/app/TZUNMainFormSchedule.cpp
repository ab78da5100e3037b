// The window's side of the automatic upload: its Timer and the two handlers.
#include "app/ApplicationErrorReport.h"
#include "app/FormSchedule.h"
#include "app/TZUNMainForm.h"
#include "schedule/AutoPublishScheduler.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

void TZUNMainForm::setUpSchedule()
{
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Periods are minutes long; a coarse timer could be off by minutes.
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, [this] { runReportingErrors([this] { TimerTimer(); }); });

    // The spin box reports a change of its text only when the text is a value it
    // takes; an empty text, a lone "-" or a "0" being typed are seen here. Its own
    // report covers the rest, so each change runs IntervalChange once.
    if (auto* edit = Interval->findChild<QLineEdit*>()) {
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!Interval->hasAcceptableInput())
                runReportingErrors([this] { IntervalChange(); });
        });
    }
}

void TZUNMainForm::RefreshSchedule()
{
    refreshSchedule(*this);
}

void TZUNMainForm::TimerTimer()
{
    runScheduleTick(*this, [this] { PublishNow(); });
}
