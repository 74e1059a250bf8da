// The agent views' log lines: plain, or inside the localized frame of
// string 1864, which reaches the log once its strings are decoded.

#include "client/present/avlocal.h"

#include <cstdarg>
#include <cstdio>

#include "base/rtl/log.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned AV_LOG_CHARS       = 256;
constexpr unsigned AV_LOG_CODED_TEXT  = 1864;
constexpr unsigned AV_LOG_PARAM_VALUE = 10;
constexpr unsigned AV_LOG_PARAM_TEXT  = 8;

void AvLogFormat (wchar_t (&line)[AV_LOG_CHARS + 1], const char format[], va_list args) {
    char narrow[AV_LOG_CHARS + 1];
    vsnprintf(narrow, sizeof(narrow), format, args);
    unsigned i = 0;
    for (; narrow[i]; ++i)
        line[i] = (wchar_t) (unsigned char) narrow[i];
    line[i] = 0;
}

void AvLogDecoded (void * severity, const wchar_t text[]) {
    LogPrintfW((unsigned) (uintptr_t) severity, L"%s", text);
}

} // namespace

void AvLogPrintf (unsigned severity, const char format[], ...) {
    wchar_t line[AV_LOG_CHARS + 1];
    va_list args;
    va_start(args, format);
    AvLogFormat(line, format, args);
    va_end(args);
    LogPrintfW(severity, L"%s", line);
}

void AvLogCoded (unsigned severity, CodedText value, const char format[], ...) {
    wchar_t line[AV_LOG_CHARS + 1];
    va_list args;
    va_start(args, format);
    AvLogFormat(line, format, args);
    va_end(args);
    const CodedText text =
        TextEncodeParams(AV_LOG_CODED_TEXT, { { AV_LOG_PARAM_VALUE, value }, { AV_LOG_PARAM_TEXT, line } });
    TextDecode(text, AvLogDecoded, (void *) (uintptr_t) severity);
}
