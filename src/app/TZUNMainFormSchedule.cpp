// The window's side of the automatic upload: its Timer and the two handlers.
#include "app/ApplicationErrorReport.h"
#include "app/TZUNMainForm.h"
#include "schedule/AutoPublishScheduler.h"

#include <QTimer>

void TZUNMainForm::setUpSchedule()
{
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Periods are minutes long; a coarse timer could be off by minutes.
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, [this] { runReportingErrors([this] { TimerTimer(); }); });
}

void TZUNMainForm::RefreshSchedule()
{
    refreshSchedule(*this);
}

void TZUNMainForm::TimerTimer()
{
    runScheduleTick(*this, [this] { PublishNow(); });
}
