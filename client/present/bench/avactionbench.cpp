// 200 character views on the default map, each receiving a burst of
// attacks, hits, damage, ends and casts every half second as the server
// sends them: the time of AvUpdate for a 16 ms frame, which runs the trigger
// clock, the free effects and every view's action pump.

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "client/present/avcharview.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agent.h"
#include "engine/agent/bench/agbenchmap.h"
#include "engine/map/map.h"
#include "engine/map/mapvis.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned VIEWS  = 200;
constexpr unsigned FRAMES = 2000;
constexpr unsigned BURST_FRAMES = 31;  // about half a second
constexpr float    FRAME  = 0.016f;

void Factory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = [] (const AgentNotify &) {};
    *userData   = nullptr;
}

// One message burst of an attack on the next view: the swing, its hit with
// the target's damage and bar change tied to it, its end, and a quick cast.
unsigned Burst (unsigned id) {
    CCharView *    view   = AvFindCharView(id);
    const unsigned target = id % VIEWS + 1;
    AvCharQueueAction(view, 3)->values[0] = target;
    AvCharQueueAction(view, 0);
    AvActionContextSet(0, id);
    CCharView * struck = AvFindCharView(target);
    AvCharQueueEffect(struck, 2)->values[0] = id;
    EffectChar * bar = AvCharQueueEffect(struck, 16);
    bar->values[0]   = AV_CHAR_STAT_HEALTH;
    bar->values[1]   = std::bit_cast<uint32_t>(-0.01f);
    AvActionContextSet(0, 0);
    AvCharQueueAction(view, 1);
    AvCharQueueAction(view, 24)->values[0] = std::bit_cast<uint32_t>(0.05f);
    AvCharQueueAction(view, 25)->values[1] = 1;
    return 5;
}

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main () {
    // The views open their files by id: an empty scratch archive answers.
    const std::filesystem::path archivePath = std::filesystem::temp_directory_path() / "av_action_bench.dat";
    std::filesystem::remove(archivePath);
    HArchive archive = ArchiveOpen(archivePath.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive) {
        fprintf(stderr, "the scratch archive does not open\n");
        return 1;
    }
    ArchiveSetDefault(archive);
    MapLoad(L"(null)", 0, nullptr, 0);
    MapVisSetAllVisible();
    MapRect rect;
    MapGetRect(&rect);
    AgentSetMapQueries(&AGENT_BENCH_OPEN_MAP);
    AgentSetWorldRect(rect);
    AgentDefRegister(1, Factory);
    AvLevelLoad();
    for (unsigned id = 1; id <= VIEWS; ++id) {
        AgentCreateInfo info;
        info.agent          = id;
        info.agentDef       = 1;
        info.point          = { rect.x0 + 100 + 40.0f * (id % 50), rect.y0 + 100 + 40.0f * (id / 50), 0, nullptr };
        info.maxSpeed       = 300.0f;
        info.boundingRadius = 20.0f;
        info.teamRadius     = 20.0f;
        AgentCreate(info);
        AvCreateCharView(id, 0);
        AvCharSetAttackTiming(id, 0.4f, 1);
    }
    AgentUpdate(0);

    double   update  = 0;
    unsigned actions = 0;
    for (unsigned frame = 0; frame < FRAMES; ++frame) {
        if (frame % BURST_FRAMES == 0) {
            for (unsigned id = 1; id <= VIEWS; ++id)
                actions += Burst(id);
        }
        const Clock::time_point start = Clock::now();
        AvUpdate(FRAME);
        update += Seconds(start);
    }
    unsigned waiting = 0;
    for (unsigned id = 1; id <= VIEWS; ++id) {
        for (const ActionChar * a = AvFindCharView(id)->m_actionQueue.Head(); a; a = AvFindCharView(id)->m_actionQueue.Next(a))
            ++waiting;
    }
    printf("avaction_bench: %u character views, a burst of 5 actions and 2 effects each every %u frames, %u frames of %.0f ms\n",
           VIEWS, BURST_FRAMES, FRAMES, FRAME * 1000);
    printf("  AvUpdate %.4f ms a frame; %u actions queued, %u still waiting at the end\n", update * 1000 / FRAMES,
           actions, waiting);
    AvDestroyAll();
    AgentClearAll(true);
    MapClose();
    HandleClose(archive);
    std::filesystem::remove(archivePath);
    return 0;
}
