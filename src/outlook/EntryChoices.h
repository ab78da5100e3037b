#pragma once

#include "outlook/OutlookAutomation.h"

#include <QString>

// How the calendar's entries are collected beyond what the search returns: the
// Calendar tab's two choices, as plain values.
struct EntryChoices {
    enum Privacy { PublishAsTheyAre = 0, ShowOnlyAsBusy = 1, LeaveOut = 2 };

    bool showAllOccurrences = false; // ShowAllOccurrences
    Privacy privateEntries = PublishAsTheyAre; // PrivateEntries

    // The subject every private or confidential entry takes when shown as busy.
    static QString busySubject() { return QStringLiteral("Private appointment"); }

    // Private (2) and confidential (3) alike.
    static bool isPrivate(qint32 sensitivity) { return sensitivity == 2 || sensitivity == 3; }
    // Whether the entry's own texts must stay out of pages, status texts and logs.
    bool hidesTexts(qint32 sensitivity) const { return privateEntries != PublishAsTheyAre && isPrivate(sensitivity); }
    bool leavesOut(qint32 sensitivity) const { return privateEntries == LeaveOut && isPrivate(sensitivity); }

    // The subject as it may be shown: its own, or the busy one.
    QString shownSubject(const OutlookItem& item) const
    {
        if (privateEntries != PublishAsTheyAre && isPrivate(item.integer(QStringLiteral("Sensitivity"))))
            return busySubject();
        return item.text(QStringLiteral("Subject"));
    }
};
