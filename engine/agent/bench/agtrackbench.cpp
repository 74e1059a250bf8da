// 500 agents that the server moves, each sent a new target about every half
// second through the agent messages' own handlers, the server's clock
// advancing each frame (the agents pass through each other, so that the
// tracks grow at a steady rate): the time of AgentUpdate for a 16 ms frame, in which
// the tracker replays the client twins from the recorded tracks, and the
// history chunks the tracks hold at the middle and at the end of the run.

#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmsg.h"
#include "engine/agent/bench/agbenchmap.h"
#include "net/msg/msg.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned AGENTS = 500;
constexpr float    SIDE   = 16384.0f;
constexpr unsigned FRAMES = 3000;
constexpr uint32_t FRAME  = 16;
constexpr unsigned MOVE_FRAMES = 32;  // between two targets of one agent

std::mt19937 s_random(11);

uint32_t Bits (float value) {
    return std::bit_cast<uint32_t>(value);
}

float RandomCoordinate () {
    return std::uniform_real_distribution<float>(100.0f, SIDE - 100.0f)(s_random);
}

void OnNotify (const AgentNotify &) {}

void Factory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = OnNotify;
    *userData   = nullptr;
}

MsgChannel * s_channel;

void Receive (const std::vector<uint32_t> & record) {
    MsgChannelGetRecvDef(s_channel, record[0])->dispatch(record.data(), nullptr);
}

} // namespace

int main () {
    AgentMsgRegister();
    unsigned maxBytes = 0;
    s_channel = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxBytes);
    AgentSetMapQueries(&AGENT_BENCH_OPEN_MAP);
    AgentDefRegister(1, Factory);
    AgentSetWorldRect({ 0.0f, 0.0f, SIDE, SIDE });
    const uint32_t none = Bits(INFINITY);
    for (unsigned id = 1; id <= AGENTS; ++id)
        Receive({ 32, id, 0, 1, 0, Bits(RandomCoordinate()), Bits(RandomCoordinate()), 0, Bits(1.0f),
                  0, 0, Bits(300.0f), Bits(1.0f), Bits(20.0f), 0, Bits(20.0f), 0, 0, 0, 0, 0, 0, none, none, 0, 0,
                  none, none, 0 });

    double   seconds = 0.0;
    unsigned halfway = 0;
    for (unsigned frame = 0; frame < FRAMES; ++frame) {
        for (unsigned id = 1 + frame % MOVE_FRAMES; id <= AGENTS; id += MOVE_FRAMES)
            Receive({ 41, id, Bits(RandomCoordinate()), Bits(RandomCoordinate()), 0, 0 });
        Receive({ 30, FRAME });
        const Clock::time_point start = Clock::now();
        AgentUpdate(FRAME);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (frame == FRAMES / 2)
            halfway = AgentContextGet().tracker.ChunkCount();
    }
    printf("agent_track_bench: %u server-moved agents, %u frames of %u ms, a new target per agent every %u ms\n",
           AGENTS, FRAMES, FRAME, MOVE_FRAMES * FRAME);
    printf("  AgentUpdate %.3f ms a frame; history chunks of %u nodes: %u halfway, %u at the end\n",
           seconds * 1000.0 / FRAMES, AgentTracker::CHUNK_NODES, halfway, AgentContextGet().tracker.ChunkCount());
    AgentClearAll(true);
    MsgChannelRelease(s_channel);
    return 0;
}
