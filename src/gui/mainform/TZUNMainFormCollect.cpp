#include "gui/mainform/TZUNMainForm.h"

#include "base/Dialogs.h"
#include "publish/FileCopier.h"
#include "settings/ProgramValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

EntryChoices TZUNMainForm::entryChoices() const
{
    return { .showAllOccurrences = ShowAllOccurrences->isChecked(),
        .privateEntries = EntryChoices::Privacy(std::max(0, PrivateEntries->currentIndex())) };
}

bool TZUNMainForm::terminationRequested() const
{
    // A real close handled while the pass let messages through ends the program
    // once the pass returns; the pass stops early rather than read on.
    return m_ended || QCoreApplication::closingDown() || (m_endRequested && m_endRequested());
}

void TZUNMainForm::bringActiveWindowToFront()
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = this;
    if (window->isVisible() && window->isEnabled()) {
        window->raise();
        window->activateWindow();
    }
}
