// What this process has committed for itself.

#include "testing/qvtest.h"

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

size_t TestPrivateBytes () {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *) &counters, sizeof(counters)))
        return SIZE_MAX;
    return counters.PrivateUsage;
}
