/*
 * Builds the about box once, as a centred column of four labels above an OK button, and completes
 * it at each show. The constructor leaves the version label empty; showEvent fills it, fits the
 * size to the new text and then places the box. The dialog owns the labels, buttons and layout as
 * their Qt parent.
 */
#include "gui/dialogs/TAboutBox.h"

#include "gui/mainform/HelpAddresses.h"
#include "settings/ProgramValues.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    ProductName = new QLabel(QStringLiteral("Vellora for Outlook"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = ProductName->font();
    // Scales the inherited size, so a 10 point font gives a 14 point title.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(this);
    Version->setObjectName(QStringLiteral("Version"));
    Copyright = new QLabel(QStringLiteral("\u00A9 Brambleton. All rights reserved."), this);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    const QString home = QString::fromLatin1(VELLORA_URL_HOME_PAGE);
    // The address can be replaced at build time, so it is escaped: a bare quote in it would end
    // the href early.
    WebLink = new QLabel(QStringLiteral("<a href=\"") + home.toHtmlEscaped() + QStringLiteral("\">")
            + home.toHtmlEscaped() + QStringLiteral("</a>"),
        this);
    WebLink->setObjectName(QStringLiteral("WebLink"));
    WebLink->setTextFormat(Qt::RichText);
    WebLink->setOpenExternalLinks(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : { ProductName, Version, Copyright, WebLink }) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addWidget(buttons);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    Version->setText(QStringLiteral("Version ") + VersionText);
    // Has to come before the move, which centres by the current size: a 300x200 box on a free area
    // of 1920x1080 lands at (810, 440).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
