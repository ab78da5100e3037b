#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/substitute/OutlookDataFolder.h"
#include "sources/LiveCalendarSource.h"

#include <memory>

// The Outlook application of this platform: the namespace "MAPI" with a default
// calendar and contacts folder read from calendar.ics and contacts.vcf of the data
// folder. Each Items call reads its file afresh, so every collection publishes
// the files as they are now. A live source's reading, once handed over,
// takes the files' place until it is taken back.
class OutlookSubstituteApplication : public OutlookApplication {
public:
    // Throws Error when the folder was given but cannot be read.
    explicit OutlookSubstituteApplication(OutlookDataFolder folder);

    std::shared_ptr<OutlookNameSpace> GetNameSpace(const QString& type) override;
    void setPrivateTextsHidden(bool hidden) override { m_privateTextsHidden = hidden; }

    const OutlookDataFolder& dataFolder() const { return m_folder; }
    // Another folder of calendar files (the "Calendar files in a folder" source).
    void setDataFolder(OutlookDataFolder folder) { m_folder = std::move(folder); }
    // The calendar and contacts of a live source in place of the files; nullptr: the files again.
    void setLiveData(std::shared_ptr<const LiveSourceData> data) { m_live = std::move(data); }

private:
    OutlookDataFolder m_folder;
    bool m_privateTextsHidden = false;
    std::shared_ptr<const LiveSourceData> m_live;
};
