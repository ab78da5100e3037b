#include "base/Error.h"
#include "formats/vcard/VCardParser.h"

#include <cstddef>
#include <cstdint>

// Any bytes: a book or an Error, never a crash or a hang.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const VCardBook book = VCardParser::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        for (const VCard& card : book.cards)
            for (const VCardProperty& p : card.properties) {
                (void)p.text();
                (void)p.components();
            }
    } catch (const Error&) {
    }
    return 0;
}
