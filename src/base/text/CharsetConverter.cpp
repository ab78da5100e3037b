/*
 * Turns bytes into text by a chain of attempts: the named set through iconv, then UTF-8 if the
 * bytes are valid, then Windows-1252, then Latin-1. A set that iconv knows ends the chain even
 * when some bytes do not fit it, because convert() marks those and goes on.
 */
#include "base/text/CharsetConverter.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace {

bool isUtf8Name(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    return n == QLatin1String("UTF-8") || n == QLatin1String("UTF8");
}

bool isValidUtf8(const QByteArray& bytes)
{
    return QByteArrayView(bytes).isValidUtf8();
}

// Converts with iconv; false when the set is unknown to it.
bool convert(const QByteArray& bytes, const QByteArray& from, QString* out)
{
    iconv_t cd = iconv_open("UTF-8", from.constData());
    // iconv_open says "unknown" with the handle -1 (its documented interface).
    if (cd == iconv_t(-1)) // NOLINT(performance-no-int-to-ptr)
        return false;
    QByteArray result;
    result.reserve(bytes.size() * 2 + 16);
    QByteArray in = bytes;
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Taken before the result is looked at, because iconv may have converted part of the input
        // before it stopped.
        result.append(buffer, qsizetype(sizeof buffer - outLeft));
        if (rc == size_t(-1)) {
            // The buffer is full; inPtr already stands behind what was converted, so the next
            // round goes on from there.
            if (errno == E2BIG)
                continue;
            // A byte the set does not define: keep going after it.
            result.append("\xEF\xBF\xBD");
            // iconv stops at the bad byte without passing it, so without this step the loop would
            // not end. A sequence cut off by the end of the input comes here too.
            ++inPtr;
            --inLeft;
            // Puts the converter back in its starting state after the break.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Fetches what a set with shift states may still hold back once the input is used up.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    result.append(buffer, qsizetype(sizeof buffer - outLeft));
    iconv_close(cd);
    *out = QString::fromUtf8(result);
    return true;
}

} // namespace

QString CharsetConverter::toUnicode(const QByteArray& bytes, const QString& charset)
{
    // The empty test must come first, since front() needs a character.
    if (charset.isEmpty() || isUtf8Name(charset) || !charset.front().isLetterOrNumber()) {
        if (isValidUtf8(bytes))
            return QString::fromUtf8(bytes);
    } else {
        QString text;
        if (convert(bytes, charset.trimmed().toLatin1(), &text))
            return text;
        if (isValidUtf8(bytes))
            return QString::fromUtf8(bytes);
    }
    QString text;
    if (convert(bytes, "WINDOWS-1252", &text))
        return text;
    // Latin-1 has a character for each byte value, so this last resort cannot fail.
    return QString::fromLatin1(bytes);
}
