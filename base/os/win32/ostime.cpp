#include "base/os/ostime.h"
#include "base/os/win32/ostimelocal.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <windows.h>

namespace {

constexpr uint64_t DAYS_1601_TO_1900 = 109207;
constexpr uint64_t TICKS_PER_MINUTE  = 600000000;

uint64_t FromFileTime (const FILETIME & time) {
    return ((uint64_t) time.dwHighDateTime << 32) | time.dwLowDateTime;
}

FILETIME ToFileTime (uint64_t time) {
    FILETIME result;
    result.dwLowDateTime  = (DWORD) time;
    result.dwHighDateTime = (DWORD) (time >> 32);
    return result;
}

void FillDesc (const SYSTEMTIME & system, TimeDesc * desc) {
    desc->year    = system.wYear;
    desc->month   = system.wMonth;
    desc->day     = system.wDay;
    desc->weekday = system.wDayOfWeek;
    desc->hour    = system.wHour;
    desc->minute  = system.wMinute;
    desc->second  = system.wSecond;
}

uint64_t PerfFrequency () {
    LARGE_INTEGER frequency;
    BOOL result = QueryPerformanceFrequency(&frequency);
    ASSERT(result);
    return (uint64_t) frequency.QuadPart;
}

} // namespace

uint64_t TimeFromPackedDate (unsigned packed) {
    uint64_t days = packed & 0xFFFF;
    uint64_t minutes = packed >> 16;
    return ((days + DAYS_1601_TO_1900) * 1440 + minutes) * TICKS_PER_MINUTE;
}

void TimeToDateUtc (uint64_t fileTime, TimeDesc * desc) {
    ASSERT(desc);
    FILETIME time = ToFileTime(fileTime);
    SYSTEMTIME system = {};
    FileTimeToSystemTime(&time, &system);
    FillDesc(system, desc);
}

void TimeToDateLocal (uint64_t fileTime, TimeDesc * desc) {
    ASSERT(desc);
    FILETIME time = ToFileTime(fileTime), local = {};
    SYSTEMTIME system = {};
    if (FileTimeToLocalFileTime(&time, &local))
        FileTimeToSystemTime(&local, &system);
    FillDesc(system, desc);
}

uint64_t TimeFromDate (const TimeDesc * desc) {
    ASSERT(desc);
    SYSTEMTIME system = {};
    system.wYear   = (WORD) desc->year;
    system.wMonth  = (WORD) desc->month;
    system.wDay    = (WORD) desc->day;
    system.wHour   = (WORD) desc->hour;
    system.wMinute = (WORD) desc->minute;
    system.wSecond = (WORD) desc->second;
    FILETIME time;
    if (!SystemTimeToFileTime(&system, &time))
        return 0;
    return FromFileTime(time);
}

unsigned TimeFormatFlags (const wchar_t format[]) {
    unsigned flags = 0;
    if (StrStrI(format, L"hh"))
        flags |= TIME_FORMAT_HOURS_ZERO;
    if (StrChr(format, L'H'))
        flags |= TIME_FORMAT_24_HOURS;
    else if (StrChr(format, L't'))
        flags |= TIME_FORMAT_AM_PM;
    return flags;
}

unsigned TimeGetLocaleFormat () {
    wchar_t format[80];
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 80))
        format[0] = 0;
    return TimeFormatFlags(format);
}

uint64_t TimePerfCounter () {
    LARGE_INTEGER counter;
    BOOL result = QueryPerformanceCounter(&counter);
    ASSERT(result);
    return (uint64_t) counter.QuadPart;
}

uint64_t TimeProcessUs () {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto units = [](const FILETIME & time) {
        return (uint64_t) time.dwHighDateTime << 32 | time.dwLowDateTime;
    };
    return (units(kernel) + units(user)) / 10;
}

unsigned TimePerfToUs (uint64_t ticks) {
    return (unsigned) (ticks * 1000000 / PerfFrequency());
}

unsigned TimePerfToMs (uint64_t ticks) {
    return (unsigned) (ticks * 1000 / PerfFrequency());
}
