#include "gui/mainform/MenuShortcutPriority.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class MenuKeys : public QObject {
public:
    MenuKeys(QWidget& window, const QList<QAction*>& actions)
        : QObject(&window)
        , m_window(window)
        , m_actions(actions)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An override the field does not claim leaves the key to the menu's
        // shortcut; a key press that still arrives belongs to a disabled command.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_window)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : m_actions) {
            if (!action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
        return false;
    }

private:
    QWidget& m_window;
    QList<QAction*> m_actions;
};

} // namespace

void giveMenuShortcutsPriority(QWidget& window, const QList<QAction*>& actions)
{
    // The override is sent to whichever child has the focus, spin boxes' inner
    // fields included: only the application sees them all.
    QCoreApplication::instance()->installEventFilter(new MenuKeys(window, actions));
}
