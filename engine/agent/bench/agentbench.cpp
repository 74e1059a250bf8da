// The client world with 1000 agents walking between random points of an open
// map, each starting a new move when its last one ends or is blocked: agent
// wake-ups and owner notifications per second and the time of AgentUpdate for
// a 16 ms frame, next to the same world standing idle.

#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmove.h"
#include "engine/agent/bench/agbenchmap.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned AGENTS = 1000;
constexpr float    SIDE   = 16384.0f;
constexpr unsigned FRAMES = 3000;
constexpr uint32_t FRAME  = 16;

std::mt19937 s_random(7);
unsigned     s_notifications;
unsigned     s_moves;

MapPoint RandomPoint () {
    std::uniform_real_distribution<float> along(100.0f, SIDE - 100.0f);
    return { along(s_random), along(s_random), 0, nullptr };
}

void OnNotify (const AgentNotify & notify) {
    ++s_notifications;
    if (notify.kind == AGENT_NOTIFY_MOVE_DONE || notify.kind == AGENT_NOTIFY_MOVE_STOPPED) {
        AgentMoveToPoint(notify.agent, RandomPoint(), 1.0f, 1, ++s_moves);
    }
}

void Factory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = OnNotify;
    *userData   = nullptr;
}

// Agents whose timer falls due within the frame (each counted once).
unsigned CountDue (uint32_t now, uint32_t frame) {
    unsigned due = 0;
    for (Agent * agent : AgentContextGet().world[WORLD_CLIENT].agentArray)
        if (agent && agent->IsLinked() && (int32_t) (agent->GetTargetMs() - now) <= (int32_t) frame)
            ++due;
    return due;
}

double Run (unsigned frames, unsigned * events) {
    double seconds = 0.0;
    for (unsigned frame = 0; frame < frames; ++frame) {
        *events += CountDue(AgentContextGet().world[WORLD_CLIENT].timerQueue.GetTime(), FRAME);
        // A server time message each frame keeps the client clock unscaled.
        AgentContextGet().stale = 0;
        Clock::time_point start = Clock::now();
        AgentUpdate(FRAME);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds;
}

} // namespace

int main () {
    AgentSetMapQueries(&AGENT_BENCH_OPEN_MAP);
    AgentDefRegister(1, Factory);
    AgentSetWorldRect({ 0.0f, 0.0f, SIDE, SIDE });
    for (unsigned id = 1; id <= AGENTS; ++id) {
        AgentCreateInfo info;
        info.agent          = id;
        info.agentDef       = 1;
        info.flags          = AGENT_FLAG_COLLIDE;
        info.point          = RandomPoint();
        info.maxSpeed       = 300.0f;
        info.boundingRadius = 20.0f;
        info.teamRadius     = 20.0f;
        AgentCreate(info);
    }
    AgentUpdate(0);

    unsigned idleEvents = 0;
    const double idle   = Run(FRAMES / 10, &idleEvents);
    for (unsigned id = 1; id <= AGENTS; ++id)
        AgentMoveToPoint(id, RandomPoint(), 1.0f, 1, ++s_moves);
    s_notifications = 0;
    unsigned     events  = 0;
    const double walking = Run(FRAMES, &events);
    const double worldS  = FRAMES * FRAME / 1000.0;

    printf("agent_bench: %u agents, %u frames of %u ms (%.0f s of world time)\n", AGENTS, FRAMES, FRAME, worldS);
    printf("  walking: AgentUpdate %.3f ms a frame; %.0f agents woken and %.0f notifications per world second, "
           "%.0f wake-ups per second of update time\n",
           walking * 1000.0 / FRAMES, events / worldS, s_notifications / worldS, events / walking);
    printf("  idle:    AgentUpdate %.4f ms a frame, %u agents woken\n", idle * 1000.0 / (FRAMES / 10), idleEvents);
    AgentClearAll(true);
    return 0;
}
