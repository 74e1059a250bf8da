// The machine, time and installation entries of the OS stand-in, for
// targets that link the client's modules around a parser: the machine has
// no names, no language and no code page of note, its dates are UTC and the
// user has no data folder. Test code only.

#include "base/os/install.h"
#include "base/os/osmachine.h"
#include "base/os/ossysteminfo.h"
#include "base/os/ostime.h"

#include <cstring>
#include <ctime>

bool OsCreateGuid (unsigned char guid[16]) {
    memset(guid, 0x5A, 16);
    return true;
}

void OsGetComputerName (wchar_t dest[], unsigned chars) {
    if (chars)
        dest[0] = 0;
}

void OsGetUserName (wchar_t dest[], unsigned chars) {
    if (chars)
        dest[0] = 0;
}

void SysInfoGather (SysInfoRecord * record) {
    memset(record, 0, sizeof(*record));
}

uint64_t TimeFromPackedDate (unsigned packed) {
    return packed;
}

unsigned OsGetUserLanguage () {
    return 0;
}

void InstallGetUserDataPath (wchar_t dest[], unsigned chars) {
    if (chars)
        dest[0] = 0;
}

unsigned OsGetCodePageClass () {
    return 0;
}

void TimeToDateUtc (uint64_t fileTime, TimeDesc * desc) {
    // File times count 100 ns from 1601; the C library's seconds from 1970.
    constexpr uint64_t UNIX_EPOCH_SECONDS = 11644473600ull;
    const uint64_t     seconds            = fileTime / 10000000;
    const time_t       unixSeconds        = (time_t) (seconds > UNIX_EPOCH_SECONDS ? seconds - UNIX_EPOCH_SECONDS : 0);
    struct tm          parts;
    gmtime_r(&unixSeconds, &parts);
    *desc = { (unsigned) parts.tm_year + 1900, (unsigned) parts.tm_mon + 1, (unsigned) parts.tm_mday,
              (unsigned) parts.tm_wday, (unsigned) parts.tm_hour, (unsigned) parts.tm_min, (unsigned) parts.tm_sec };
}

void TimeToDateLocal (uint64_t fileTime, TimeDesc * desc) {
    TimeToDateUtc(fileTime, desc);
}
