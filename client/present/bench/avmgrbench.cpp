// 500 agent views on the default map, their agents walking between random
// points: the time of AvUpdate (the agents' step and every view's) and of
// AvCollectModels (the partition's visible cells, each view's collection)
// for a 16 ms frame, with the camera over the middle of the map.

#include "client/present/av.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmove.h"
#include "engine/agent/bench/agbenchmap.h"
#include "engine/map/map.h"
#include "engine/map/mapvis.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned VIEWS  = 500;
constexpr unsigned FRAMES = 2000;
constexpr float    FRAME  = 0.016f;

std::mt19937 s_random(11);
MapRect      s_rect;
unsigned     s_moves;

MapPoint RandomPoint () {
    std::uniform_real_distribution<float> x(s_rect.x0 + 100, s_rect.x1 - 100), y(s_rect.y0 + 100, s_rect.y1 - 100);
    return { x(s_random), y(s_random), 0, nullptr };
}

void OnNotify (const AgentNotify & notify) {
    if (notify.kind == AGENT_NOTIFY_MOVE_DONE || notify.kind == AGENT_NOTIFY_MOVE_STOPPED)
        AgentMoveToPoint(notify.agent, RandomPoint(), 1.0f, 1, ++s_moves);
}

void Factory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = OnNotify;
    *userData   = nullptr;
}

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main () {
    MapLoad(L"(null)", 0, nullptr, 0);
    MapVisSetAllVisible();
    MapGetRect(&s_rect);
    AgentSetMapQueries(&AGENT_BENCH_OPEN_MAP);
    AgentSetWorldRect(s_rect);
    AgentDefRegister(1, Factory);
    AvLevelLoad();
    AvSetCamera({ 0, 0, -1500 }, { 0, 1000, 0 });
    for (unsigned id = 1; id <= VIEWS; ++id) {
        AgentCreateInfo info;
        info.agent          = id;
        info.agentDef       = 1;
        info.point          = RandomPoint();
        info.maxSpeed       = 300.0f;
        info.boundingRadius = 20.0f;
        info.teamRadius     = 20.0f;
        AgentCreate(info);
        AvCreateCharView(id, 0);
        AgentMoveToPoint(id, RandomPoint(), 1.0f, 1, ++s_moves);
    }
    AgentUpdate(0);

    double           update = 0, collect = 0;
    unsigned         drawn  = 0;
    TArray<HGrModel> models;
    for (unsigned frame = 0; frame < FRAMES; ++frame) {
        AgentContextGet().stale = 0;
        Clock::time_point start = Clock::now();
        AvUpdate(FRAME);
        update += Seconds(start);
        models.SetCount(0);
        unsigned first, count;
        start = Clock::now();
        AvCollectModels(FRAME, &models, &first, &count);
        collect += Seconds(start);
        drawn += count;
    }
    TArray<unsigned> visible;
    AvEnumAgentsInArea({ s_rect.x0, s_rect.y0, s_rect.x1, s_rect.y1 }, AV_KIND_CHAR, &visible);
    printf("avmgr_bench: %u views of walking agents on a %.0f x %.0f map, %u frames of %.0f ms\n", VIEWS,
           s_rect.x1 - s_rect.x0, s_rect.y1 - s_rect.y0, FRAMES, FRAME * 1000);
    printf("  AvUpdate %.4f ms a frame (agents and views), AvCollectModels %.4f ms a frame, together %.4f ms\n",
           update * 1000 / FRAMES, collect * 1000 / FRAMES, (update + collect) * 1000 / FRAMES);
    printf("  %u views in the map at the end, %.1f models a frame (the stand-in views draw none)\n", visible.Count(),
           (double) drawn / FRAMES);
    AvDestroyAll();
    AgentClearAll(true);
    MapClose();
    return 0;
}
