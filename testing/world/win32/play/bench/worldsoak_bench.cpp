// The client's memory while character select stands idle: the whole client
// in this process against the world's process, its memory as the host
// counts it sampled every few seconds. After the first minute it should
// stay flat.
//
//   WORLDSOAK_SECONDS=600 WORLDSOAK_CHARACTERS=22 worldsoak_bench.exe
//   (seconds idle, 600 when not given; characters of the account, the
//   demo account's 2 when not given)

#include "testing/world/win32/play/worldplay.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr unsigned WORLDSOAK_DEMO_CHARACTERS = 2;
constexpr unsigned WORLDSOAK_SAMPLE_SECONDS  = 10;
constexpr unsigned WORLDSOAK_SETTLE_SECONDS  = 60;

unsigned s_soakSeconds    = 600;
unsigned s_soakCharacters = WORLDSOAK_DEMO_CHARACTERS;

double WorldSoakMiB (size_t bytes) {
    return (double) bytes / (1 << 20);
}

// The blocks in use of the C run-time's heap, where this program's own
// allocations go.
size_t WorldSoakRuntimeHeap () {
    _HEAPINFO info = {};
    size_t    used = 0;
    while (_heapwalk(&info) == _HEAPOK)
        if (info._useflag == _USEDENTRY)
            used += info._size;
    return used;
}

// The blocks in use of the process heap, the system libraries' (the
// graphics driver's among them).
size_t WorldSoakProcessHeap () {
    HANDLE             heap  = GetProcessHeap();
    PROCESS_HEAP_ENTRY entry = {};
    size_t             used  = 0;
    HeapLock(heap);
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            used += entry.cbData;
    HeapUnlock(heap);
    return used;
}

class WorldSoak : public WorldPlayTest {
protected:
    // More characters than the demo account's come as the world's extra
    // entries, with the slots to show them.
    bool PrepareWorld (const std::wstring & iniPath) override {
        if (s_soakCharacters <= WORLDSOAK_DEMO_CHARACTERS)
            return true;
        const unsigned extra = s_soakCharacters - WORLDSOAK_DEMO_CHARACTERS;
        std::ofstream  out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Hostile]\r\nExtraCharacters=" << extra << "\r\nExtraSlots=" << extra << "\r\n";
        return out.good();
    }
};

TEST_F(WorldSoak, CharacterSelectStandsIdle) {
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));
    ASSERT_TRUE(WaitForEnabled(L"Logout").id);

    // All of it, and what the Windows side committed: growth in the first
    // alone is the host's, a software renderer's for one.
    printf("character select, %u characters, %u s idle\n   s  all MiB  committed MiB  run-time heap  process heap"
           "  frames\n", s_soakCharacters, s_soakSeconds);
    const auto start  = std::chrono::steady_clock::now();
    double     settled          = 0;
    double     last             = 0;
    double     settledCommitted = 0;
    double     lastCommitted    = 0;
    for (unsigned at = 0; at <= s_soakSeconds; at += WORLDSOAK_SAMPLE_SECONDS) {
        std::this_thread::sleep_until(start + std::chrono::seconds(at));
        last                   = WorldSoakMiB(TestMemoryBytes());
        const double committed = WorldSoakMiB(TestCommittedBytes());
        if (at == WORLDSOAK_SETTLE_SECONDS) {
            settled          = last;
            settledCommitted = committed;
        }
        lastCommitted = committed;
        printf("%4u  %7.1f  %13.1f  %13.1f  %12.1f  %6u\n", at, last, committed, WorldSoakMiB(WorldSoakRuntimeHeap()),
               WorldSoakMiB(WorldSoakProcessHeap()), WorldPlayFramesDrawn());
        fflush(stdout);
    }
    if (s_soakSeconds > WORLDSOAK_SETTLE_SECONDS)
        printf("growth after the first minute: %.1f MiB, %.4f MiB/s; committed %.1f MiB\n", last - settled,
               (last - settled) / (s_soakSeconds - WORLDSOAK_SETTLE_SECONDS), lastCommitted - settledCommitted);
}

} // namespace

// The test main takes GoogleTest's arguments only.
struct WorldSoakArgs {
    WorldSoakArgs () {
        if (const char * seconds = getenv("WORLDSOAK_SECONDS"))
            s_soakSeconds = std::max(1, atoi(seconds));
        if (const char * characters = getenv("WORLDSOAK_CHARACTERS"))
            s_soakCharacters = std::max(1, atoi(characters));
    }
} s_worldSoakArgs;
