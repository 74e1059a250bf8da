#include "base/os/osrandom.h"

#include <windows.h>

// RtlGenRandom, exported by name only as SystemFunction036; advapi32 is one
// of the optional libraries and is loaded at run time.
using FRtlGenRandom = BOOLEAN (WINAPI *)(PVOID buffer, ULONG bytes);

static FRtlGenRandom LoadGenerator () {
    HMODULE module = LoadLibraryW(L"advapi32.dll");
    if (!module)
        return nullptr;
    return (FRtlGenRandom)(void *)GetProcAddress(module, "SystemFunction036");
}

bool OsRandomGet (unsigned bytes, void * data) {
    static const FRtlGenRandom s_generate = LoadGenerator();
    if (!s_generate)
        return false;
    return s_generate(data, bytes) != FALSE;
}
