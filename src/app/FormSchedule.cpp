#include "app/FormSchedule.h"

#include "app/SettingsValidation.h"
#include "app/TZUNMainForm.h"
#include "schedule/AutoPublishScheduler.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace {

// The text as the user sees it, also while it is not (yet) a valid value.
QString intervalText(const TZUNMainForm& form)
{
    if (const auto* edit = form.Interval->findChild<QLineEdit*>())
        return edit->text();
    return form.Interval->text();
}

TDateTime nextUpdateFrom(TDateTime moment, double minutes)
{
    return moment + minutes / kMinutesPerDay;
}

} // namespace

void refreshSchedule(TZUNMainForm& form)
{
    if (form.FLoadingProfile)
        return;
    const QString text = intervalText(form);
    if (text.isEmpty())
        return; // the timer keeps its state and period
    form.Timer->stop();
    const bool automatic = form.UseAutoPublish->isChecked();
    form.Interval->setEnabled(automatic);
    const int minutes = intervalMinutes(text);
    form.Timer->setInterval(schedulePeriodMs(minutes));
    if (automatic)
        form.lbNextUpdate->setText(nextUpdateCaption(nextUpdateFrom(now(), minutes)));
    else
        form.lbNextUpdate->clear();
    // Checked whether or not the upload is automatic: a failure leaves the timer off.
    if (!validateSettings(form, ValidationScope::AllRules))
        return;
    // A period of zero would fire at once and for ever; such a timer never ran out.
    if (automatic && form.Timer->interval() > 0)
        form.Timer->start();
    form.Interval->setEnabled(automatic);
}

void runScheduleTick(TZUNMainForm& form, const std::function<void()>& publishPass)
{
    form.Timer->stop(); // no further tick while the pass runs
    if (form.Upload->isChecked() || form.UploadIntranet->isChecked())
        publishPass();
    // The pass let the window process messages: the settings may have changed meanwhile.
    if (form.UseAutoPublish->isChecked()) {
        // The next tick is one full period after the pass ended.
        const double minutes = double(form.Timer->interval()) / kMillisecondsPerMinute;
        form.lbNextUpdate->setText(nextUpdateShortCaption(nextUpdateFrom(now(), minutes)));
        if (form.Timer->interval() > 0)
            form.Timer->start();
    } else {
        form.lbNextUpdate->clear();
    }
}
