#pragma once
// Clocks of a start-up benchmark as the player meets them: wall time from the
// process's launch, which the launching script gives as its own clock's
// reading in QV_LAUNCH_NS (nanoseconds since 1970, `date +%s%N`) just before
// it starts the program, so Wine's own start counts; without it, from the
// process's creation as the system recorded it. And the processor time of
// every thread of the process (the renderer's included).

#include <windows.h>

#include <cstdint>
#include <cstdlib>

// 100 ns units from 1601 to 1970.
constexpr uint64_t BENCH_UNIX_EPOCH_FILETIME = 116444736000000000ull;

inline uint64_t BenchFileTime (const FILETIME & time) {
    return ((uint64_t) time.dwHighDateTime << 32) | time.dwLowDateTime;
}

// The launch, in 100 ns units since 1601.
inline uint64_t BenchLaunchTime () {
    if (const char * launch = getenv("QV_LAUNCH_NS"))
        return strtoull(launch, nullptr, 10) / 100 + BENCH_UNIX_EPOCH_FILETIME;
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    return BenchFileTime(created);
}

inline double BenchMsSinceLaunch () {
    static const uint64_t s_launch = BenchLaunchTime();
    FILETIME              now;
    GetSystemTimePreciseAsFileTime(&now);
    return (double) (int64_t) (BenchFileTime(now) - s_launch) / 1e4;
}

inline double BenchProcessorMs () {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    return (double) (BenchFileTime(kernel) + BenchFileTime(user)) / 1e4;
}
