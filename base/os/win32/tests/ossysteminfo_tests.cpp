#include "testing/qvtest.h"
#include "base/os/ossysteminfo.h"
#include "base/os/win32/ossysteminfolocal.h"

#include <windows.h>
#include <cpuid.h>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

unsigned U16 (const SysInfoRecord & record, unsigned at) {
    return record.bytes[at] | record.bytes[at + 1] << 8;
}

uint32_t U32 (const SysInfoRecord & record, unsigned at) {
    return U16(record, at) | (uint32_t) U16(record, at + 2) << 16;
}

OsFileVersion Version (unsigned a, unsigned b, unsigned c, unsigned d) {
    return {a << 16 | b, c << 16 | d};
}

// A copy of the test's child program with a version resource of the given
// version and size.
std::filesystem::path MakeVersionedFile (const wchar_t name[], OsFileVersion version, unsigned resourceBytes) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path dir = std::filesystem::path(TestDataDir()) / L"version";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / name;
    std::filesystem::copy_file(std::filesystem::path(exe).parent_path() / L"ospatch_child.exe", file,
                               std::filesystem::copy_options::overwrite_existing);

    // VS_VERSIONINFO: length, value length, type, key, padding to 4 bytes,
    // then the fixed file information; the rest stays zero.
    std::vector<uint8_t> resource(resourceBytes);
    const wchar_t key[] = L"VS_VERSION_INFO";
    uint16_t header[3] = {(uint16_t) resourceBytes, (uint16_t) sizeof(VS_FIXEDFILEINFO), 0};
    memcpy(resource.data(), header, sizeof(header));
    memcpy(resource.data() + 6, key, sizeof(key));
    VS_FIXEDFILEINFO fixed = {};
    fixed.dwSignature     = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion  = VS_FFI_STRUCVERSION;
    fixed.dwFileVersionMS = version.ms;
    fixed.dwFileVersionLS = version.ls;
    memcpy(resource.data() + 40, &fixed, sizeof(fixed));

    HANDLE update = BeginUpdateResourceW(file.wstring().c_str(), FALSE);
    EXPECT_TRUE(update);
    EXPECT_TRUE(UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                resource.data(), resourceBytes));
    EXPECT_TRUE(EndUpdateResourceW(update, FALSE));
    return file;
}

// The clocks SysInfoMeasureMhz runs on in the tests: a 2 GHz counter that
// moves on every read, and a millisecond clock that follows it or stands
// still after a number of milliseconds. The clock starts just before a wrap.
constexpr uint64_t COUNTS_PER_MS = 2000000;
constexpr uint64_t NEVER         = ~0ull;
uint64_t s_counts;
uint64_t s_countStep;
uint64_t s_clockStopsAt;
int      s_priorityWhileMeasuring;

uint64_t DrivenCounter () {
    return s_counts += s_countStep;
}

// Notes the priorities on the first read of a measurement.
unsigned DrivenClock () {
    if (s_priorityWhileMeasuring == THREAD_PRIORITY_ERROR_RETURN)
        s_priorityWhileMeasuring = GetThreadPriority(GetCurrentThread());
    uint64_t ms = s_counts / COUNTS_PER_MS;
    return 0xFFFFFFF0u + (unsigned) (ms < s_clockStopsAt ? ms : s_clockStopsAt);
}

} // namespace

TEST(SysInfo, RecordHoldsTheMachineFieldByField) {
    SysInfoSetClient("a sound device name longer than 23", "second text beyond 15", 0xA, 0x12, 0x3);
    SysInfoRecord record;
    memset(&record, 0xCC, sizeof(record));
    SysInfoGather(&record);
    static_assert(sizeof(SysInfoRecord) == 92);

    EXPECT_EQ(3, record.bytes[0]);
    EXPECT_EQ(0, record.bytes[1]);
    EXPECT_EQ(92u, U16(record, 2));
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    EXPECT_EQ(system.dwNumberOfProcessors, record.bytes[4]);
    EXPECT_EQ(0, record.bytes[5]);

    unsigned eax, ebx, ecx, edx;
    __cpuid(0, eax, ebx, ecx, edx);
    char vendor[12];
    memcpy(vendor, &ebx, 4);
    memcpy(vendor + 4, &edx, 4);
    memcpy(vendor + 8, &ecx, 4);
    EXPECT_EQ(0, memcmp(vendor, record.bytes + 12, 12));
    __cpuid(1, eax, ebx, ecx, edx);
    EXPECT_EQ(eax & 0xFFF, U16(record, 10));
    unsigned features = U16(record, 6);
    EXPECT_EQ((edx >> 26) & 1, (features & SYSINFO_CPU_SSE2) ? 1u : 0u);
    EXPECT_EQ(ecx & 1, (features & SYSINFO_CPU_SSE3) ? 1u : 0u);
    ASSERT_TRUE(features & SYSINFO_CPU_TSC);
    EXPECT_GT(U16(record, 8), 100u) << "a measured clock in MHz";

    OSVERSIONINFOEXW os = {};
    os.dwOSVersionInfoSize = sizeof(os);
    auto rtlGetVersion = (LONG (WINAPI *)(OSVERSIONINFOEXW *)) (void *) GetProcAddress(GetModuleHandleW(L"ntdll"), "RtlGetVersion");
    ASSERT_TRUE(rtlGetVersion && rtlGetVersion(&os) == 0);
    EXPECT_EQ(os.dwMajorVersion, record.bytes[24]);
    EXPECT_EQ(os.dwMinorVersion, record.bytes[25]);
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof(memory);
    GlobalMemoryStatus(&memory);
    EXPECT_EQ((unsigned) (((uint64_t) memory.dwTotalPhys + 0x80000) >> 20) & 0xFFFF, U16(record, 26));

    uint32_t flags = U32(record, 28);
    EXPECT_EQ(0u, flags & ~15u);
    EXPECT_NE(SYSINFO_FLAG_MODEM | SYSINFO_FLAG_CONNECTION_UNKNOWN, flags & 3);
    EXPECT_NE(SYSINFO_FLAG_DVD | SYSINFO_FLAG_DVD_UNKNOWN, flags & 12);
    OsFileVersion d3d9;
    OsGetFileVersion(L"d3d9.dll", &d3d9);
    if (d3d9.ms || d3d9.ls) {
        EXPECT_EQ(0x9020u, U16(record, 46));
    }

    EXPECT_STREQ("a sound device name lon", (const char *) record.bytes + 48);
    EXPECT_STREQ("second text bey", (const char *) record.bytes + 72);
    EXPECT_EQ(0x3u | 0xAu << 4 | 0x12u << 16, U32(record, 88));
    SysInfoSetClient("", "", 0, 0, 0);
}

TEST(SysInfo, DirectXLevelFollowsTheFileVersions) {
    const OsFileVersion none = {};
    const struct {
        OsFileVersion d3d9, d3d8, ddraw;
        unsigned      level;
    } cases[] = {
        {Version(5, 3, 2600, 5512), none, none, 0x9020},
        {none, Version(5, 1, 2600, 900), none, 0x8120},
        {none, Version(5, 1, 2600, 901), none, 0x8161},
        {none, Version(4, 8, 1, 881), none, 0x8120},
        {none, Version(4, 8, 1, 901), none, 0x8161},
        {none, Version(4, 9, 0, 0), none, 0x8161},
        {none, Version(5, 2, 0, 0), none, 0x8161},
        {none, Version(4, 8, 1, 880), Version(4, 8, 0, 400), 0x8020},
        {none, Version(5, 1, 2600, 880), Version(5, 1, 2258, 400), 0x8020},
        {none, none, Version(5, 1, 2258, 399), 0},
        {none, Version(6, 0, 0, 0), Version(6, 0, 0, 0), 0},
        {none, none, none, 0},
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.level, SysInfoDirectXLevel(c.d3d9, c.d3d8, c.ddraw))
            << std::hex << c.d3d8.ms << "." << c.d3d8.ls << " ddraw " << c.ddraw.ms << "." << c.ddraw.ls;
}

TEST(SysInfo, VersionAtLeastNeedsTheSameMajor) {
    OsFileVersion v = Version(5, 1, 2600, 900);
    EXPECT_TRUE(OsVersionAtLeast(v, 5, 1, 2600, 900));
    EXPECT_FALSE(OsVersionAtLeast(v, 5, 1, 2600, 901));
    EXPECT_TRUE(OsVersionAtLeast(v, 5, 0, 9999, 9999));
    EXPECT_FALSE(OsVersionAtLeast(v, 5, 2, 0, 0));
    EXPECT_FALSE(OsVersionAtLeast(v, 4, 0, 0, 0)) << "a later major is no match";
    EXPECT_FALSE(OsVersionAtLeast(v, 6, 0, 0, 0));
}

TEST(SysInfo, LanguageAndRegionFromLocaleIds) {
    const struct {
        unsigned primary, sub, language;
    } languages[] = {
        {LANG_ENGLISH, SUBLANG_ENGLISH_US, 0}, {LANG_KOREAN, 1, 1},  {LANG_FRENCH, 1, 2},   {LANG_GERMAN, 1, 3},
        {LANG_ITALIAN, 1, 4},  {LANG_SPANISH, 1, 5},  {LANG_CATALAN, 1, 5}, {LANG_BASQUE, 1, 5}, {LANG_GALICIAN, 1, 5},
        {LANG_CHINESE, 1, 6},  {LANG_CHINESE, 3, 6},  {LANG_CHINESE, 5, 6}, {LANG_CHINESE, 2, 7}, {LANG_CHINESE, 4, 7},
        {LANG_CHINESE, 6, 0},  {LANG_JAPANESE, 1, 8}, {LANG_POLISH, 1, 9},  {LANG_RUSSIAN, 1, 10}, {LANG_DUTCH, 1, 0},
    };
    for (const auto & c : languages)
        EXPECT_EQ(c.language, OsLanguageFromLangId(MAKELANGID(c.primary, c.sub))) << c.primary << "/" << c.sub;
    EXPECT_EQ(OsLanguageFromLangId(LANGIDFROMLCID(GetUserDefaultLCID())), OsGetUserLanguage());

    const struct {
        unsigned country;
        int      region;
    } regions[] = {{1, 0}, {2, 0}, {82, 1}, {44, -1}, {0, -1}, {81, -1}};
    for (const auto & c : regions)
        EXPECT_EQ(c.region, OsRegionFromCountry(c.country)) << c.country;
    wchar_t country[8] = {};
    ASSERT_TRUE(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTCOUNTRY, country, 8));
    EXPECT_EQ(OsRegionFromCountry(wcstoul(country, nullptr, 10)), OsGetRegion());
}

TEST(SysInfo, FileVersionOfTheResource) {
    OsFileVersion version = {1, 1};
    std::filesystem::path small = MakeVersionedFile(L"small.exe", Version(1, 2, 3, 4), 200);
    OsGetFileVersion(small.wstring().c_str(), &version);
    EXPECT_EQ(0x00010002u, version.ms);
    EXPECT_EQ(0x00030004u, version.ls);

    std::filesystem::path large = MakeVersionedFile(L"large.exe", Version(1, 2, 3, 4), 9000);
    OsGetFileVersion(large.wstring().c_str(), &version);
    EXPECT_EQ(0u, version.ms);
    EXPECT_EQ(0u, version.ls);

    version = {1, 1};
    OsGetFileVersion((std::filesystem::path(TestDataDir()) / L"missing.dll").wstring().c_str(), &version);
    EXPECT_EQ(0u, version.ms | version.ls);
}

TEST(SysInfo, ClockMeasurementRestoresPriorities) {
    HANDLE thread = GetCurrentThread();
    HANDLE process = GetCurrentProcess();
    int   threadBefore = GetThreadPriority(thread);
    DWORD classBefore  = GetPriorityClass(process);
    ASSERT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));

    // Step sizes that do and do not divide a millisecond give the same rate.
    for (uint64_t step : {1000ull, 777ull}) {
        s_counts = 0;
        s_countStep = step;
        s_clockStopsAt = NEVER;
        s_priorityWhileMeasuring = THREAD_PRIORITY_ERROR_RETURN;
        EXPECT_EQ(2000u, SysInfoMeasureMhz(DrivenClock, DrivenCounter)) << "step " << step;
        EXPECT_EQ(THREAD_PRIORITY_TIME_CRITICAL, s_priorityWhileMeasuring);
        EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(thread));
        EXPECT_EQ(classBefore, GetPriorityClass(process));
    }

    // Standing still from the start, and after the first tick.
    for (uint64_t stopsAt : {0ull, 1ull}) {
        s_counts = 0;
        s_countStep = 1ull << 20;
        s_clockStopsAt = stopsAt;
        EXPECT_EQ(0u, SysInfoMeasureMhz(DrivenClock, DrivenCounter)) << "stops at " << stopsAt;
        EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(thread));
        EXPECT_EQ(classBefore, GetPriorityClass(process));
    }
    SetThreadPriority(thread, threadBefore);
}
