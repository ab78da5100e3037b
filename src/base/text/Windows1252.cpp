#include "base/text/Windows1252.h"

#include <QList>
#include <QStringView>

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the byte is unassigned.
constexpr char16_t kHighControls[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// The byte for a code point, or -1 when the set has none.
int byteFor(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == cp)
            return 0x80 + i;
    return -1;
}

template <typename Unmapped> QByteArray encode(const QString& text, Unmapped unmapped)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t cp : QStringView(text).toUcs4()) {
        const int b = byteFor(cp);
        if (b >= 0)
            out.append(char(b));
        else
            unmapped(out, cp);
    }
    return out;
}

} // namespace

QByteArray toWindows1252WithReferences(const QString& text)
{
    return encode(
        text, [](QByteArray& out, char32_t cp) { out.append("&#").append(QByteArray::number(uint(cp))).append(';'); });
}

QByteArray toWindows1252Bytes(const QString& text)
{
    return encode(text, [](QByteArray& out, char32_t) { out.append(char(0xFF)); });
}

int compareOrdinal(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = uchar(a[i]), y = uchar(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
