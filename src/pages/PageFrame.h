#pragma once

#include "base/StatusSink.h"
#include "pages/PageFile.h"
#include "pages/PageInputs.h"

#include <QByteArray>
#include <QString>

// The frame shared by the three writers: the page being written (in the bytes it
// is saved in, a fraction of what its lines would hold), the head, the header
// tables, the footer, the save and the status text.
class PageFrame {
public:
    enum class Kind { Day, Today, Contacts };

    PageFrame(const PageInputs& inputs, StatusSink& sink);

    // Status text (only in the window's normal state), one message pump in every
    // state, then an empty buffer for the next page.
    void beginPage(const QString& statusText);
    void append(const QString& line) { appendPageLine(m_bytes, line); }
    void appendHead(Kind kind);
    void appendDayHeader(TDateTime pageDate);
    void appendTodayHeader();
    void appendContactsHeader();
    void appendFooter();
    // Saves the buffer as the staging folder + fileName.
    void save(const QString& fileName);
    // Empties the status panel once the writer's last file is saved.
    void finish();

    const PageInputs& inputs() const { return m_in; }
    // The page names' prefix: the web password as it stands in file names and links.
    const QString& linkPassword() const { return m_password; }
    QString format(const QString& pattern, TDateTime value) const;

private:
    // The two linked icons at the right of the day and contacts headers, and
    // the header's end.
    struct IconLink {
        QString target;
        QString alt;
        QString image;
    };
    void appendIconColumn(const IconLink& upper, const IconLink& lower);

    const PageInputs& m_in;
    StatusSink& m_sink;
    QString m_password;
    QString m_displayName; // escaped
    QByteArray m_bytes;
};
