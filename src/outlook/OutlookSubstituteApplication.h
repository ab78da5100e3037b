#pragma once

#include "outlook/OutlookAutomation.h"
#include "platform/OutlookDataFolder.h"

// The Outlook application of this platform: the namespace "MAPI" with a default
// calendar and contacts folder read from calendar.ics and contacts.vcf of the data
// folder. Each Items call reads its file afresh, so every collection publishes
// the files as they are now.
class OutlookSubstituteApplication : public OutlookApplication {
public:
    // Throws Error when the folder was given but cannot be read.
    explicit OutlookSubstituteApplication(OutlookDataFolder folder);

    std::shared_ptr<OutlookNameSpace> GetNameSpace(const QString& type) override;
    void setPrivateTextsHidden(bool hidden) override { m_privateTextsHidden = hidden; }

    const OutlookDataFolder& dataFolder() const { return m_folder; }

private:
    OutlookDataFolder m_folder;
    bool m_privateTextsHidden = false;
};
