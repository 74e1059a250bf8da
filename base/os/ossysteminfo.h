#pragma once
// The machine the program runs on: the record sent to the authentication
// server, the system's code page and the user's language and region, which
// decide fonts and text wrapping.

#include <cstdint>

// Little-endian, fields at fixed offsets; bytes no field uses are zero.
//   0 u8 version 3, 2 u16 size 92, 4 u8 processor count, 6 u16 processor
//   feature bits, 8 u16 clock in MHz, 10 u16 processor signature, 12 char[12]
//   processor vendor, 24 u8 OS major, 25 u8 OS minor, 26 u16 memory MB,
//   28 u32 connection and drive flags, 32 u32 adapter device id, 36 u32
//   driver version (low 32 bits), 40 u32 adapter vendor id, 44 u16 local
//   video memory MB, 46 u16 DirectX level, 48 char[24] and 72 char[16] sound
//   device texts, 88 u32 packed sound-device word.
constexpr unsigned SYSINFO_RECORD_BYTES = 92;
struct SysInfoRecord {
    uint8_t bytes[SYSINFO_RECORD_BYTES];
};

// Processor feature bits.
enum : unsigned {
    SYSINFO_CPU_3DNOW  = 0x001,
    SYSINFO_CPU_CMOV   = 0x002,
    SYSINFO_CPU_EIST   = 0x004,
    SYSINFO_CPU_HTT    = 0x008,
    SYSINFO_CPU_MMX    = 0x010,
    SYSINFO_CPU_SERIAL = 0x020,
    SYSINFO_CPU_SSE    = 0x040,
    SYSINFO_CPU_SSE2   = 0x080,
    SYSINFO_CPU_SSE3   = 0x100,
    SYSINFO_CPU_TSC    = 0x200,
};

// Connection and drive flags.
enum : unsigned {
    SYSINFO_FLAG_MODEM              = 1,
    SYSINFO_FLAG_CONNECTION_UNKNOWN = 2,
    SYSINFO_FLAG_DVD                = 4,
    SYSINFO_FLAG_DVD_UNKNOWN        = 8,
};

// Fills the record. Raises the calling thread's and the process's priority
// for about 100 ms while it measures the processor clock. Probes of optional
// system components leave their fields zero when the component is missing.
void SysInfoGather (SysInfoRecord * record);
// The sound devices every later record names: the texts are cut to 23 and 15
// characters, the word is c | (a << 4) | (b << 16).
void SysInfoSetClient (const char text24[], const char text16[], unsigned a, unsigned b, unsigned c);

// The system's true major and minor version (6.0 and above: Vista or later),
// which a compatibility layer does not lower.
void OsGetVersion (unsigned * major, unsigned * minor);

// 1 for code page 1252, 2 for 949, 3 for 950, 4 for 936, 5 for 932, 6 for
// 1250, 7 for 1251, 0 for any other.
unsigned OsGetCodePageClass ();

// From the user's default locale: 0 English (and every unlisted language),
// 1 Korean, 2 French, 3 German, 4 Italian, 5 Spanish (also Catalan, Basque
// and Galician), 6 traditional Chinese, 7 simplified Chinese, 8 Japanese,
// 9 Polish, 10 Russian.
unsigned OsGetUserLanguage ();

// From the user locale's country code: 0 for 1 and 2, 1 for 82, -1 otherwise.
int OsGetRegion ();

// A fixed file version: ms holds major and minor, ls build and revision.
struct OsFileVersion {
    uint32_t ms;
    uint32_t ls;
};
// Both words 0 when the file has no readable version resource or one larger
// than 8,192 bytes.
void OsGetFileVersion (const wchar_t fileName[], OsFileVersion * version);
// False unless the major version equals major; then true when the version is
// at least major.minor.build.revision.
bool OsVersionAtLeast (const OsFileVersion & version, unsigned major, unsigned minor, unsigned build, unsigned revision);

// Bytes of local video memory for 3D devices as DirectDraw reports them; 0
// when unknown. Loads and frees ddraw.dll.
uint64_t SysInfoProbeVideoMemory ();
