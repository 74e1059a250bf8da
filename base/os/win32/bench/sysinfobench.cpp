// Wall time of the system probes the client runs before its first frame
// (the video memory, at device enumeration) and at login (the whole record),
// each run three times: the first run pays for loading the system's
// components, later runs show what stays.

#include "base/os/ossysteminfo.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

template <typename F>
void Time (const char what[], F probe) {
    for (int run = 1; run <= 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        probe();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-22s run %d  %8.1f ms\n", what, run, ms);
    }
}

} // namespace

int main () {
    std::printf("%u cores\n", std::thread::hardware_concurrency());
    uint64_t videoMemory = 0;
    Time("video memory probe", [&videoMemory] { videoMemory = SysInfoProbeVideoMemory(); });
    std::printf("video memory: %llu MB\n", (unsigned long long) (videoMemory >> 20));
    Time("system record", [] {
        SysInfoRecord record;
        SysInfoGather(&record);
    });
    return 0;
}
