#pragma once

#include <QDialog>

class QLabel;

// The about box: the version text, the maker's credits and a link to the
// maker's web site. Shown modally, centred on the screen.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* WebLink = nullptr;

protected:
    // The version is read anew each time, as VersionText is set at each show of the main window.
    void showEvent(QShowEvent* event) override;
};
