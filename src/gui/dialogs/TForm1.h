#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The profile selection dialog: the stored profile names, "Ok" and "Cancel".
// Made once at program start and reused by every LoadProfile with an empty name.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 173;
    static constexpr int kClientHeight = 210;
    static constexpr int kListHeight = 153;

    explicit TForm1(QWidget* parent = nullptr);

    // Fills the list in the given order with nothing selected and shows the
    // dialog modally. The selected name when it closed with OK and a name was
    // selected; empty otherwise.
    QString choose(const QStringList& profiles);

    // A double-click anywhere on the list, also below its last name, is OK.
    void ListBoxDblClick();

    QListWidget* ListBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
