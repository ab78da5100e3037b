#pragma once

#include <QList>

class QAction;
class QWidget;

// On X11 desktops the text fields take some keys for themselves (Ctrl+U
// empties the line, Ctrl+E goes to its end). The keys of the given menu
// commands belong to the window instead: typed in any of its fields they run
// the command, or, while it is disabled, do nothing, never edit the field.
void giveMenuShortcutsPriority(QWidget& window, const QList<QAction*>& actions);
