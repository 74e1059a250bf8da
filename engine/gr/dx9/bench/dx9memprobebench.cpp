// Wall time of the two ways device enumeration learns the video memory: the
// system's diagnostics provider first, the DirectDraw probe when that gives
// no size. Three runs each; the first pays for loading the components.

#include "engine/gr/dx9/dx9local.h"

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
        uint64_t bytes = probe();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-22s run %d  %8.1f ms  %6llu MB\n", what, run, ms, (unsigned long long) (bytes >> 20));
    }
}

} // namespace

int main () {
    std::printf("%u cores\n", std::thread::hardware_concurrency());
    Time("diagnostics provider", [] { return Dx9QueryVideoMemory(); });
    Time("ddraw probe", [] { return SysInfoProbeVideoMemory(); });
    return 0;
}
