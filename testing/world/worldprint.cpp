#include "testing/world/world.h"

#include "base/rtl/str.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex s_worldPrintLock;

} // namespace

// UTF-8 lines, flushed at once: the transcript is read while the world runs.
void WorldPrint (const wchar_t format[], ...) {
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    StrPrintfV(line, sizeof(line) / sizeof(line[0]), format, args);
    va_end(args);
    std::string utf8;
    for (const wchar_t * p = line; *p; ++p) {
        unsigned unit = (uint16_t) *p;
        if (unit < 0x80)
            utf8 += (char) unit;
        else if (unit < 0x800) {
            utf8 += (char) (0xC0 | unit >> 6);
            utf8 += (char) (0x80 | (unit & 0x3F));
        }
        else {
            utf8 += (char) (0xE0 | unit >> 12);
            utf8 += (char) (0x80 | (unit >> 6 & 0x3F));
            utf8 += (char) (0x80 | (unit & 0x3F));
        }
    }
    std::lock_guard<std::mutex> lock(s_worldPrintLock);
    fprintf(stdout, "%s\n", utf8.c_str());
    fflush(stdout);
}
