// Idle cost of the scheduler: one context with no work steps at the given
// frame rate for the given seconds. Run it under a CPU-time meter (the
// process's user and system time); it prints the frames it stepped and the
// pacing it kept.
//
//   event_idle_bench.exe [seconds=10] [framesPerSecond=60]

#include "engine/event/event.h"
#include "base/os/exeio.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

unsigned              s_seconds = 10;
unsigned              s_rate    = 60;
std::atomic<unsigned> s_frames;
std::atomic<unsigned> s_lateFrames;
unsigned              s_elapsedMs;

void OnRender (const EventRecord * record, const void * data) {
    unsigned ms = *(const unsigned *) data;
    ++s_frames;
    if (s_rate && ms > 2 * 1000 / s_rate)
        ++s_lateFrames;
    s_elapsedMs += ms;
    if (s_elapsedMs >= s_seconds * 1000)
        EventQuit();
    (void) record;
}

void OnCreate (const EventRecord *, const void *) {
    EventSetFrameRate(s_rate);
    EventHandlerRegister(EVENT_RENDER, OnRender, 0);
}

} // namespace

int main (int argc, char ** argv) {
    if (argc > 1)
        s_seconds = (unsigned) atoi(argv[1]);
    if (argc > 2)
        s_rate = (unsigned) atoi(argv[2]);

    auto start = std::chrono::steady_clock::now();
    EventContextCreate(OnCreate, 0, nullptr, nullptr);
    ExeQuitWait();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("idle context at %u fps for %.2f s: %u frames (%.1f per second), %u late by more than a period\n",
           s_rate, wall, s_frames.load(), s_frames.load() / wall, s_lateFrames.load());
    return 0;
}
