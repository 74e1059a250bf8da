// The system information record and the classification of code page,
// language and region. The device probes are in ossysteminfoprobe.cpp.

#include "base/os/ossysteminfo.h"
#include "base/os/exetime.h"
#include "base/os/win32/ossysteminfolocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <windows.h>
#include <cpuid.h>
#include <cstdlib>
#include <cstring>
#include <x86intrin.h>

namespace {

constexpr unsigned RECORD_VERSION       = 3;
constexpr unsigned MAX_VERSION_RESOURCE = 8192;
constexpr unsigned MEASURE_MS           = 100;
// A clock that stands still for this many counts of the cycle counter ends
// the measurement: seconds on any processor, never a hang at real-time priority.
constexpr uint64_t MAX_WAIT_COUNTS = 1ull << 34;
constexpr unsigned EFLAGS_ID       = 1u << 21;

// Offsets of the record's fields.
enum : unsigned {
    AT_VERSION      = 0,
    AT_SIZE         = 2,
    AT_PROCESSORS   = 4,
    AT_CPU_FEATURES = 6,
    AT_CPU_MHZ      = 8,
    AT_CPU_SIG      = 10,
    AT_CPU_VENDOR   = 12,
    AT_OS_MAJOR     = 24,
    AT_OS_MINOR     = 25,
    AT_MEMORY_MB    = 26,
    AT_FLAGS        = 28,
    AT_DEVICE_ID    = 32,
    AT_DRIVER       = 36,
    AT_VENDOR_ID    = 40,
    AT_VIDEO_MB     = 44,
    AT_DIRECTX      = 46,
    AT_SOUND_TEXT24 = 48,
    AT_SOUND_TEXT16 = 72,
    AT_SOUND_WORD   = 88,
};
STATIC_ASSERT(AT_SOUND_WORD + 4 == SYSINFO_RECORD_BYTES);
STATIC_ASSERT(sizeof(SysInfoRecord) == SYSINFO_RECORD_BYTES);

// Written once when the sound device starts, read by every later record.
char     s_soundText24[24];
char     s_soundText16[16];
uint32_t s_soundWord;

void PutU16 (uint8_t * at, unsigned value) {
    at[0] = (uint8_t) value;
    at[1] = (uint8_t) (value >> 8);
}

void PutU32 (uint8_t * at, uint32_t value) {
    PutU16(at, value);
    PutU16(at + 2, value >> 16);
}

unsigned RoundToMb (uint64_t bytes) {
    return (unsigned) ((bytes + 0x80000) >> 20);
}

// Every x86-64 processor has CPUID; an older x86 one has it when the ID flag
// of EFLAGS can be toggled.
bool CpuidAvailable () {
#if defined(__x86_64__)
    return true;
#else
    uint32_t before, after;
    __asm__ volatile("pushfl\n\t"
                     "popl %0\n\t"
                     "movl %0, %1\n\t"
                     "xorl %2, %1\n\t"
                     "pushl %1\n\t"
                     "popfl\n\t"
                     "pushfl\n\t"
                     "popl %1\n\t"
                     "pushl %0\n\t"
                     "popfl"
                     : "=&r"(before), "=&r"(after)
                     : "i"(EFLAGS_ID)
                     : "cc");
    return ((before ^ after) & EFLAGS_ID) != 0;
#endif
}

struct CpuInfo {
    unsigned features;
    unsigned signature;
    char     vendor[12];
};

void CpuGetInfo (CpuInfo * info) {
    memset(info, 0, sizeof(*info));
    if (!CpuidAvailable())
        return;
    unsigned eax, ebx, ecx, edx;
    __cpuid(0, eax, ebx, ecx, edx);
    unsigned maxLeaf = eax;
    memcpy(info->vendor, &ebx, 4);
    memcpy(info->vendor + 4, &edx, 4);
    memcpy(info->vendor + 8, &ecx, 4);

    if (maxLeaf >= 1) {
        __cpuid(1, eax, ebx, ecx, edx);
        info->signature = eax & 0xFFF;
        static const struct {
            unsigned bit;
            bool     inEcx;
            unsigned feature;
        } s_bits[] = {
            {15, false, SYSINFO_CPU_CMOV},   {7, true, SYSINFO_CPU_EIST},   {28, false, SYSINFO_CPU_HTT},
            {23, false, SYSINFO_CPU_MMX},    {18, false, SYSINFO_CPU_SERIAL}, {25, false, SYSINFO_CPU_SSE},
            {26, false, SYSINFO_CPU_SSE2},   {0, true, SYSINFO_CPU_SSE3},   {4, false, SYSINFO_CPU_TSC},
        };
        for (const auto & entry : s_bits)
            if (((entry.inEcx ? ecx : edx) >> entry.bit) & 1)
                info->features |= entry.feature;
    }

    __cpuid(0x80000000, eax, ebx, ecx, edx);
    if (eax >= 0x80000001 && !memcmp(info->vendor, "AuthenticAMD", 12)) {
        __cpuid(0x80000001, eax, ebx, ecx, edx);
        if (edx & 0x80000000)
            info->features |= SYSINFO_CPU_3DNOW;
    }
}

uint64_t ReadCycleCounter () {
    return __rdtsc();
}

unsigned GetDirectXLevel () {
    OsFileVersion d3d9, d3d8, ddraw;
    OsGetFileVersion(L"d3d9.dll", &d3d9);
    OsGetFileVersion(L"d3d8.dll", &d3d8);
    OsGetFileVersion(L"ddraw.dll", &ddraw);
    return SysInfoDirectXLevel(d3d9, d3d8, ddraw);
}

} // namespace

void OsGetVersion (unsigned * major, unsigned * minor) {
    using FRtlGetVersion = LONG (WINAPI *)(OSVERSIONINFOEXW *);
    HMODULE ntdll = GetModuleHandleW(L"ntdll");
    FRtlGetVersion getVersion = ntdll ? (FRtlGetVersion) (void *) GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (getVersion && getVersion(&info) == 0) {
        *major = info.dwMajorVersion;
        *minor = info.dwMinorVersion;
        return;
    }
    DWORD version = GetVersion();
    *major = LOBYTE(LOWORD(version));
    *minor = HIBYTE(LOWORD(version));
}

unsigned SysInfoMeasureMhz (FSysInfoClockMs clockMs, FSysInfoCounter counter) {
    HANDLE thread         = GetCurrentThread();
    HANDLE process        = GetCurrentProcess();
    int    threadPriority = GetThreadPriority(thread);
    DWORD  priorityClass  = GetPriorityClass(process);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);

    // Start on a tick of the clock, so the measured span is whole milliseconds.
    unsigned mhz        = 0;
    uint64_t guardStart = counter();
    unsigned startMs    = clockMs();
    unsigned nowMs;
    while ((nowMs = clockMs()) == startMs && counter() - guardStart < MAX_WAIT_COUNTS) {}
    if (nowMs != startMs) {
        startMs = nowMs;
        uint64_t startCount = counter();
        int elapsed;
        while ((elapsed = (int) (clockMs() - startMs)) < (int) MEASURE_MS && counter() - startCount < MAX_WAIT_COUNTS) {}
        uint64_t endCount = counter();
        if (elapsed >= (int) MEASURE_MS)
            mhz = (unsigned) ((endCount - startCount + (uint64_t) elapsed * 100) / ((uint64_t) elapsed * 1000));
    }

    SetPriorityClass(process, priorityClass);
    SetThreadPriority(thread, threadPriority);
    return mhz;
}

void SysInfoGather (SysInfoRecord * record) {
    ASSERT(record);
    uint8_t * at = record->bytes;
    memset(at, 0, SYSINFO_RECORD_BYTES);
    at[AT_VERSION] = RECORD_VERSION;
    PutU16(at + AT_SIZE, SYSINFO_RECORD_BYTES);

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    at[AT_PROCESSORS] = (uint8_t) (system.dwNumberOfProcessors < 255 ? system.dwNumberOfProcessors : 255);
    CpuInfo cpu;
    CpuGetInfo(&cpu);
    PutU16(at + AT_CPU_FEATURES, cpu.features);
    PutU16(at + AT_CPU_SIG, cpu.signature);
    memcpy(at + AT_CPU_VENDOR, cpu.vendor, sizeof(cpu.vendor));
    if (cpu.features & SYSINFO_CPU_TSC)
        PutU16(at + AT_CPU_MHZ, SysInfoMeasureMhz(ExeTimeGetMs, ReadCycleCounter));

    unsigned major, minor;
    OsGetVersion(&major, &minor);
    at[AT_OS_MAJOR] = (uint8_t) major;
    at[AT_OS_MINOR] = (uint8_t) minor;
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatus(&memory);
    PutU16(at + AT_MEMORY_MB, RoundToMb(memory.dwTotalPhys));

    PutU32(at + AT_FLAGS, OsIsModemConnected() | OsHasDvdDrive());
    SysInfoAdapter adapter;
    SysInfoProbeAdapter(&adapter);
    PutU32(at + AT_DEVICE_ID, adapter.deviceId);
    PutU32(at + AT_DRIVER, adapter.driverVersion);
    PutU32(at + AT_VENDOR_ID, adapter.vendorId);
    PutU16(at + AT_VIDEO_MB, RoundToMb(SysInfoProbeVideoMemory()));
    PutU16(at + AT_DIRECTX, GetDirectXLevel());

    memcpy(at + AT_SOUND_TEXT24, s_soundText24, sizeof(s_soundText24));
    memcpy(at + AT_SOUND_TEXT16, s_soundText16, sizeof(s_soundText16));
    PutU32(at + AT_SOUND_WORD, s_soundWord);
}

void SysInfoSetClient (const char text24[], const char text16[], unsigned a, unsigned b, unsigned c) {
    StrCopyA(s_soundText24, text24 ? text24 : "", sizeof(s_soundText24));
    StrCopyA(s_soundText16, text16 ? text16 : "", sizeof(s_soundText16));
    s_soundWord = c | (a << 4) | (b << 16);
}

unsigned SysInfoDirectXLevel (const OsFileVersion & d3d9, const OsFileVersion & d3d8, const OsFileVersion & ddraw) {
    if (d3d9.ms || d3d9.ls)
        return 0x9020;
    if (OsVersionAtLeast(d3d8, 4, 8, 1, 901) || OsVersionAtLeast(d3d8, 5, 1, 2600, 901))
        return 0x8161;
    if (OsVersionAtLeast(d3d8, 4, 8, 1, 881) || OsVersionAtLeast(d3d8, 5, 1, 2600, 881))
        return 0x8120;
    if (OsVersionAtLeast(ddraw, 4, 8, 0, 400) || OsVersionAtLeast(ddraw, 5, 1, 2258, 400))
        return 0x8020;
    return 0;
}

bool OsVersionAtLeast (const OsFileVersion & version, unsigned major, unsigned minor, unsigned build, unsigned revision) {
    if ((version.ms >> 16) != major)
        return false;
    uint32_t ms = (major << 16) | (minor & 0xFFFF);
    uint32_t ls = (build << 16) | (revision & 0xFFFF);
    return version.ms > ms || (version.ms == ms && version.ls >= ls);
}

void OsGetFileVersion (const wchar_t fileName[], OsFileVersion * version) {
    ASSERT(fileName);
    ASSERT(version);
    version->ms = version->ls = 0;
    DWORD unused = 0;
    DWORD bytes  = GetFileVersionInfoSizeW(fileName, &unused);
    if (!bytes)
        return;
    // The size the system asks for includes room of its own; the resource's
    // own length is its first word.
    uint8_t * block = (uint8_t *) MEM_ALLOC(bytes);
    VS_FIXEDFILEINFO * fixed = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoW(fileName, 0, bytes, block) && bytes >= 2 &&
        (unsigned) (block[0] | block[1] << 8) <= MAX_VERSION_RESOURCE &&
        VerQueryValueW(block, L"\\", (void **) &fixed, &length) && fixed && length >= sizeof(*fixed)) {
        version->ms = fixed->dwFileVersionMS;
        version->ls = fixed->dwFileVersionLS;
    }
    MemFree(block);
}

unsigned OsGetCodePageClass () {
    switch (GetACP()) {
        case 1252: return 1;
        case 949:  return 2;
        case 950:  return 3;
        case 936:  return 4;
        case 932:  return 5;
        case 1250: return 6;
        case 1251: return 7;
        default:   return 0;
    }
}

unsigned OsLanguageFromLangId (unsigned langId) {
    switch (PRIMARYLANGID(langId)) {
        case LANG_KOREAN:   return 1;
        case LANG_FRENCH:   return 2;
        case LANG_GERMAN:   return 3;
        case LANG_ITALIAN:  return 4;
        case LANG_SPANISH:
        case LANG_CATALAN:
        case LANG_BASQUE:
        case LANG_GALICIAN: return 5;
        case LANG_JAPANESE: return 8;
        case LANG_POLISH:   return 9;
        case LANG_RUSSIAN:  return 10;
        case LANG_CHINESE:
            switch (SUBLANGID(langId)) {
                case 1:
                case 3:
                case 5:  return 6;
                case 2:
                case 4:  return 7;
                default: return 0;
            }
        default:            return 0;
    }
}

unsigned OsGetUserLanguage () {
    return OsLanguageFromLangId(LANGIDFROMLCID(GetUserDefaultLCID()));
}

int OsRegionFromCountry (unsigned country) {
    switch (country) {
        case 1:
        case 2:  return 0;
        case 82: return 1;
        default: return -1;
    }
}

int OsGetRegion () {
    wchar_t text[8];
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTCOUNTRY, text, 8))
        return -1;
    return OsRegionFromCountry((unsigned) wcstoul(text, nullptr, 10));
}
