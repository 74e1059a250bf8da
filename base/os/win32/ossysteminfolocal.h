#pragma once
// The rules of the system information, apart from the system calls that
// supply their inputs.

#include "base/os/ossysteminfo.h"

// 0x9020 when d3d9 has a version; else 0x8161, 0x8120 or 0x8020 by the d3d8
// and ddraw versions; else 0.
unsigned SysInfoDirectXLevel (const OsFileVersion & d3d9, const OsFileVersion & d3d8, const OsFileVersion & ddraw);
// A language id (primary and sublanguage) as OsGetUserLanguage classifies it.
unsigned OsLanguageFromLangId (unsigned langId);
// A locale's country code as OsGetRegion classifies it.
int OsRegionFromCountry (unsigned country);

// The process millisecond clock and the processor's cycle counter.
using FSysInfoClockMs = unsigned (*)();
using FSysInfoCounter = uint64_t (*)();
// The counter's rate in MHz over at least 100 ms of the clock, measured with
// the thread and the process at their highest priority; both priorities are
// restored. 0 when the clock does not advance while the counter runs on.
unsigned SysInfoMeasureMhz (FSysInfoClockMs clockMs, FSysInfoCounter counter);

// The probes of optional system components: each loads its library at run
// time and gives its "unknown" answer when a piece is missing.
// The record's answer: SYSINFO_FLAG_MODEM, SYSINFO_FLAG_CONNECTION_UNKNOWN or 0.
unsigned OsIsModemConnected ();
// The record's answer: SYSINFO_FLAG_DVD, SYSINFO_FLAG_DVD_UNKNOWN or 0.
unsigned OsHasDvdDrive ();
struct SysInfoAdapter {
    uint32_t deviceId;
    uint32_t driverVersion;  // low 32 bits
    uint32_t vendorId;
};
// Adapter 0; zeros when it cannot be asked.
void SysInfoProbeAdapter (SysInfoAdapter * adapter);
