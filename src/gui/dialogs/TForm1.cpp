/*
 * Lets the user pick one name from a list in a small modal dialog of fixed layout. The constructor
 * places everything by pixel positions, and choose refills the list on each call, so one dialog
 * serves many calls. The OK button and a double-click on the list both end in accept, the Cancel
 * button in reject; choose turns that result and the selection into a name or an empty string.
 */
#include "gui/dialogs/TForm1.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Neither button is the default: Enter closes nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(left, top, 75, 25);
    return button;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Select profile"));
    // A dialog border: fixed size, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(kClientWidth, kClientHeight);
    move(451, 259);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox->setGeometry(0, 0, kClientWidth, kListHeight);
    // The empty area below the names is the viewport too, so the filter sees every double-click.
    ListBox->viewport()->installEventFilter(this);

    // Centres the 25 pixel high buttons in the strip below the list: 153 + (210 - 153 - 25) / 2 =
    // 169.
    const int buttonTop = kListHeight + (kClientHeight - kListHeight - 25) / 2;
    OkButton = makeButton(this, "OkButton", QStringLiteral("Ok"), 8, buttonTop);
    // With 75 pixel wide buttons at 8 and 90, a gap of 7 lies between them and 8 stays free at the
    // right edge, 173 - 165.
    CancelButton = makeButton(this, "CancelButton", QStringLiteral("Cancel"), 90, buttonTop);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TForm1::choose(const QStringList& profiles)
{
    ListBox->clear();
    ListBox->addItems(profiles);
    ListBox->clearSelection();
    ListBox->setCurrentRow(-1);
    if (exec() != QDialog::Accepted)
        return QString();
    // OK with nothing selected is possible, and gives the same empty string as Cancel.
    const QList<QListWidgetItem*> selected = ListBox->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TForm1::ListBoxDblClick()
{
    accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ListBoxDblClick();
        // Consumes the double-click, so the list does not handle it after the dialog has been
        // accepted.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // No cancel button either: Esc leaves the dialog open. The title bar's close is Cancel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
