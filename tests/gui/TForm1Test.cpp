/*
 * Tests the profile selection dialog: first its fixed look, then what choose() returns for each
 * way of answering it. choose() does not return until the dialog is closed, so chooseWith() queues
 * the user's actions beforehand and they run inside the dialog's event loop. Mouse and key events
 * are sent straight to the widgets, without a real pointer or keyboard. The answers are all given
 * to one dialog object, so the order of the showings matters: the second one checks that the first
 * one's selection is gone.
 */
#include "gui/dialogs/TForm1.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Not in alphabetical order, so a list box that sorted its names would fail the comparison below.
const QStringList kNames = { "zz", "John Smith", "ab" };

// Runs choose() and, once the dialog is open, what the user does.
QString chooseWith(TForm1& dialog, std::function<void(TForm1&)> user, int* result = nullptr)
{
    // A zero timer fires only when an event loop runs, which here is the one inside choose(). The
    // user function has to close the dialog, or choose() would not come back.
    QTimer::singleShot(0, &dialog, [&dialog, user] {
        ASSERT_TRUE(dialog.isVisible());
        user(dialog);
    });
    const QString chosen = dialog.choose(kNames);
    // An empty name can mean OK with nothing selected or Cancel; the dialog's result tells them
    // apart.
    if (result)
        *result = dialog.result();
    return chosen;
}

// Sends press, release and double-click in the order Qt delivers them. The point is in the
// widget's own coordinates, and for a list box the widget must be its viewport, which is what
// receives the mouse.
void doubleClick(QWidget* widget, QPoint at)
{
    QMouseEvent press(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QMouseEvent twice(
        QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &twice);
}

void press(QWidget* widget, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

} // namespace

TEST(TForm1, ItsLookAndControls)
{
    TForm1 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Select profile");
    EXPECT_EQ(dialog.size(), QSize(173, 210));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog.ListBox->geometry(), QRect(0, 0, 173, 153));
    EXPECT_EQ(dialog.ListBox->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(dialog.OkButton->text(), "Ok");
    EXPECT_EQ(dialog.CancelButton->text(), "Cancel");
    EXPECT_LT(dialog.OkButton->x(), dialog.CancelButton->x());
    EXPECT_GE(dialog.OkButton->y(), 153);
    // Qt makes push buttons in a dialog auto-default unless told otherwise, and Return would then
    // click one. The last case of the next test relies on this being off.
    for (QPushButton* b : { dialog.OkButton, dialog.CancelButton }) {
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    }
}

TEST(TForm1, TheUsersAnswers)
{
    TForm1 dialog;
    // Neither Accepted (1) nor Rejected (0), so a result that was never written would be noticed.
    int result = -1;

    // The names in the order given, none selected; OK with a selection gives it.
    EXPECT_EQ(chooseWith(
                  dialog,
                  [](TForm1& d) {
                      QStringList shown;
                      for (int i = 0; i < d.ListBox->count(); ++i)
                          shown << d.ListBox->item(i)->text();
                      EXPECT_EQ(shown, kNames);
                      EXPECT_TRUE(d.ListBox->selectedItems().isEmpty());
                      d.ListBox->item(1)->setSelected(true);
                      d.OkButton->click();
                  },
                  &result),
        "John Smith");
    EXPECT_EQ(result, QDialog::Accepted);

    // The next showing starts without the old selection; OK alone chooses nothing.
    EXPECT_EQ(chooseWith(
                  dialog,
                  [](TForm1& d) {
                      EXPECT_TRUE(d.ListBox->selectedItems().isEmpty());
                      d.OkButton->click();
                  },
                  &result),
        "");
    EXPECT_EQ(result, QDialog::Accepted);

    // A double-click on a name chooses it.
    EXPECT_EQ(chooseWith(dialog,
                  [](TForm1& d) {
                      // visualItemRect() answers in viewport coordinates, so its centre can be
                      // used for the click as it is.
                      doubleClick(d.ListBox->viewport(), d.ListBox->visualItemRect(d.ListBox->item(2)).center());
                  }),
        "ab");

    // A double-click below the last name is OK with nothing selected.
    EXPECT_EQ(chooseWith(
                  dialog,
                  [](TForm1& d) {
                      const QRect last = d.ListBox->visualItemRect(d.ListBox->item(2));
                      // The click needs blank space under the last row, 10 pixels below it and
                      // still inside the viewport.
                      ASSERT_LT(last.bottom() + 10, d.ListBox->viewport()->height());
                      doubleClick(d.ListBox->viewport(), QPoint(20, last.bottom() + 10));
                  },
                  &result),
        "");
    EXPECT_EQ(result, QDialog::Accepted);

    // Cancel gives nothing, whatever is selected.
    EXPECT_EQ(chooseWith(
                  dialog,
                  [](TForm1& d) {
                      // With "zz" selected, an empty answer shows that Cancel overrides the
                      // selection.
                      d.ListBox->item(0)->setSelected(true);
                      d.CancelButton->click();
                  },
                  &result),
        "");
    EXPECT_EQ(result, QDialog::Rejected);

    // Neither Enter nor Esc closes it; the title bar's close is Cancel.
    EXPECT_EQ(chooseWith(
                  dialog,
                  [](TForm1& d) {
                      // If one of the keys accepted the dialog, choose() would return "zz" instead
                      // of an empty string.
                      d.ListBox->item(0)->setSelected(true);
                      d.OkButton->setFocus();
                      // Esc goes to the dialog, where QDialog would normally reject; Return and
                      // Enter go to the dialog, the focused button and the list box in turn.
                      press(&d, Qt::Key_Escape);
                      press(&d, Qt::Key_Return);
                      press(d.OkButton, Qt::Key_Return);
                      press(d.ListBox, Qt::Key_Enter);
                      EXPECT_TRUE(d.isVisible());
                      d.close();
                  },
                  &result),
        "");
    EXPECT_EQ(result, QDialog::Rejected);
}
