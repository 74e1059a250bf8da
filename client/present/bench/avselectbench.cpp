// The automatic target's refresh over 300 foes standing within 1500 units of
// the focus point: refreshes a second, with the rule by view score and the
// nearest rule both on.

#include "client/present/av.h"
#include "client/present/avcharview.h"
#include "client/present/avmgr.h"
#include "client/present/avselect.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/bench/agbenchmap.h"
#include "engine/map/map.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned CANDIDATES = 300;
constexpr unsigned REFRESHES  = 20000;

void Factory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = [] (const AgentNotify &) {};
    *userData   = nullptr;
}

} // namespace

int main () {
    MapLoad(L"(null)", 0, nullptr, 0);
    MapRect rect;
    MapGetRect(&rect);
    AgentSetMapQueries(&AGENT_BENCH_OPEN_MAP);
    AgentSetWorldRect(rect);
    AgentDefRegister(1, Factory);
    AvLevelLoad();
    const MathVec3 focus = { (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2, 0 };
    AvSetCamera({ focus.x - 500, focus.y, -300 }, focus);
    ManagerSetFocusPoint(focus);
    std::mt19937                          random(7);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), distance(0, 1500);
    for (unsigned id = 1; id <= CANDIDATES; ++id) {
        const float     a = angle(random), d = distance(random);
        AgentCreateInfo info;
        info.agent          = id;
        info.agentDef       = 1;
        info.point          = { focus.x + d * cosf(a), focus.y + d * sinf(a), 0, nullptr };
        info.maxSpeed       = 100.0f;
        info.boundingRadius = 20.0f;
        info.teamRadius     = 20.0f;
        AgentCreate(info);
        AvCreateCharView(id, 0);
        AvFindCharView(id)->m_allegiance = 3;
    }
    AvSelectSetAutoTarget(true);
    AvSelectSetAutoTargetNear(true);

    // Every second frame refreshes.
    const Clock::time_point start = Clock::now();
    for (unsigned frame = 0; frame < 2 * REFRESHES; ++frame)
        AvSelectUpdate(0.016f);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printf("avselect_bench: %u candidate agents, %u automatic target refreshes\n", CANDIDATES, REFRESHES);
    printf("  %.0f refreshes a second (%.4f ms each), auto target %u\n", REFRESHES / seconds,
           seconds * 1000 / REFRESHES, AvSelectGetAuto());
    AvDestroyAll();
    AgentClearAll(true);
    MapClose();
    return 0;
}
