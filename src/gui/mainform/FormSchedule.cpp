#include "gui/mainform/FormSchedule.h"

#include "gui/mainform/TZUNMainForm.h"
#include "gui/profile/SettingsValidation.h"
#include "schedule/AutoPublishScheduler.h"

#include <QCheckBox>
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
    if (form.Scheduler->refresh(text, automatic, [&form] { return validateSettings(form, ValidationScope::AllRules); }))
        form.Interval->setEnabled(automatic);
}

void runScheduleTick(TZUNMainForm& form, const std::function<void()>& publishPass)
{
    form.Scheduler->tick(form.Upload->isChecked() || form.UploadIntranet->isChecked(), publishPass,
        [&form] { return form.UseAutoPublish->isChecked(); });
}
