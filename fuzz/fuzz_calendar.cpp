#include "base/Error.h"
#include "formats/icalendar/ICalendarFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A local clock with summer time, so conversions take their real paths.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

// Any bytes: entries or an Error, never a crash or a hang. The sample's move to
// today runs on every other input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ICalendarFile::Options options;
    options.moveToToday = size % 2 == 1;
    options.today = 46000;
    try {
        (void)ICalendarFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), options);
    } catch (const Error&) {
    }
    return 0;
}
