#pragma once
// The fixture of the agent tests: a fresh agent context per test, two
// definitions whose owners log every notification, a 4096-unit map and a
// scripted map: an open rect with circular obstacles, and a wall across y beyond
// which a trace reaches another plane.

#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmove.h"

#include "base/rtl/prop.h"
#include "testing/qvtest.h"

#include <cstring>
#include <vector>

struct AgentTestMap {
    struct Circle {
        float x, y, radius;
    };
    std::vector<Circle> circles;
    float               wallY = INFINITY;  // a trace crossing it lands on plane 1
    unsigned            collisionQueries = 0;
    bool                noPath = false;  // no path joins two points
};

class AgentTest : public testing::Test {
protected:
    static constexpr unsigned DEF_A = 1;
    static constexpr unsigned DEF_B = 2;

    void SetUp () override;
    void TearDown () override;

    // A twin pair standing at (x, y), colliding, at 100 units per second.
    AgentCreateInfo Info (unsigned agent, float x, float y, unsigned def = DEF_A, float radius = 20.0f) const;
    void Make (const AgentCreateInfo & info) { AgentCreate(info); }
    Agent & Sync (unsigned agent) { return AgentGet(WORLD_SYNC, agent); }
    Agent & Client (unsigned agent) { return AgentGet(WORLD_CLIENT, agent); }
    // Advances the client world by ms, the server's clock fresh all along.
    void Update (uint32_t ms);
    void AdvanceSync (uint32_t ms) { AgentSyncTimerQueue().Advance(ms); }
    // The notifications delivered so far, as kind, agent, other agent and value.
    std::vector<std::vector<unsigned>> TakeNotes ();

public:
    static AgentTestMap s_map;
    static std::vector<AgentNotify> s_notes;

private:
    PropContext * m_context = nullptr;
};

inline uint32_t AgentBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}
