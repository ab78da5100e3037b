// The window's side of the automatic upload: its Timer and the two handlers.
#include "gui/dialogs/ApplicationErrorReport.h"
#include "gui/mainform/FormSchedule.h"
#include "gui/mainform/TZUNMainForm.h"
#include "schedule/AutoPublishScheduler.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

void TZUNMainForm::setUpSchedule()
{
    Scheduler = new AutoPublishScheduler(this);
    Timer = Scheduler->timer();
    connect(Scheduler, &AutoPublishScheduler::passDue, this, [this] { runReportingErrors([this] { TimerTimer(); }); });
    connect(Scheduler, &AutoPublishScheduler::nextUpdateChanged, this,
        [this](const QString& caption) { lbNextUpdate->setText(caption); });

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
