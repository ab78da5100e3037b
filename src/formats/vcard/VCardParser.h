#pragma once

#include "formats/vcard/VCard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct VCardBook {
    std::vector<VCard> cards; // in file order
    QStringList warnings; // cards passed over, one line each
};

// Reads vCard 2.1, 3.0 and 4.0 files: line unfolding (and the quoted-printable
// soft line breaks of 2.1), group.name;params:value, quoted and comma-list
// parameters, the bare parameters of 2.1, ENCODING=QUOTED-PRINTABLE and CHARSET.
class VCardParser {
public:
    // A missing file is an empty book. Throws Error when the file cannot be read or
    // holds no vCard at all; a card left open at the end is passed over with a warning.
    static VCardBook read(const QString& path);
    static VCardBook parse(const QByteArray& text, const QString& name = QStringLiteral("contacts.vcf"));
    // The same, handing each card to onCard as soon as it ends (it may take the
    // card's contents), so that the cards are never all held at once. Returns the
    // warnings.
    static QStringList read(const QString& path, const std::function<void(VCard&)>& onCard);
    static QStringList parse(const QByteArray& text, const QString& name, const std::function<void(VCard&)>& onCard);
};
