#pragma once

#include <glib-object.h>

#include <QString>
#include <memory>

// Owners for what the service's C libraries hand out.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// A GError that frees itself and says its message.
class GErrorHolder {
public:
    GErrorHolder() = default;
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;
    ~GErrorHolder() { g_clear_error(&m_error); }

    GError** out()
    {
        g_clear_error(&m_error);
        return &m_error;
    }
    const GError* get() const { return m_error; }
    QString message() const
    {
        return m_error ? QString::fromUtf8(m_error->message) : QStringLiteral("no reason given");
    }

private:
    GError* m_error = nullptr;
};

inline QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}
