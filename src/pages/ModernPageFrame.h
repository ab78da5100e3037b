#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The frame of the modern pages: UTF-8 HTML5 with the language of the regional
// format, a viewport, the one stylesheet, text navigation between the three
// kinds of page, and a footer that says when the page was made and which zone
// its times are on. The classic frame (PageFrame) stays as it was.
class ModernPageFrame {
public:
    enum class Kind { Day, Today, Contacts };

    ModernPageFrame(const PageInputs& inputs, StatusSink& sink);

    // Status text (only in the window's normal state), one message pump in every
    // state, then an empty buffer for the next page.
    void beginPage(const QString& statusText);
    void append(const QString& line);
    // From the doctype to the opening of <main>. `title` is escaped already.
    void appendHead(Kind kind, const QString& title, const QString& ownName);
    // From the closing of <main> to the end; `withZone` says which zone the times are on.
    void appendFooter(bool withZone);
    void save(const QString& fileName);
    void finish();

    const PageInputs& inputs() const { return m_in; }
    const QString& linkPassword() const { return m_password; }
    // The account display name, escaped.
    const QString& displayName() const { return m_displayName; }
    QString format(const QString& pattern, TDateTime value) const;
    // The short time format without its seconds, as in 09:30.
    QString time(TDateTime value) const;
    // The date and time as yyyy-mm-ddThh:mm, for the optional script.
    QString wallTime(TDateTime value) const;
    // The full weekday name and the short date, as in Thursday 21-12-2000.
    QString dayText(TDateTime date) const;

private:
    const PageInputs& m_in;
    StatusSink& m_sink;
    QString m_password;
    QString m_displayName;
    QString m_timeFormat;
    mutable QHash<int, QString> m_times; // by second of the day
    QByteArray m_bytes;
};

// The stylesheet every modern page links, staged beside the pages.
inline constexpr char kModernStylesheetName[] = "vellora.css";
// The optional script the day and today pages load, staged beside them too.
inline constexpr char kModernScriptName[] = "vellora.js";

// The short time format's letters with the seconds (and the separator before
// them) taken out: "hh:nn:ss" gives "hh:nn", "h:nn:ss am/pm" gives "h:nn am/pm".
QString timeFormatWithoutSeconds(const QString& shortTimeFormat);
