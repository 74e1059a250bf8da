#pragma once
// What the handlers of the agent messages share: reading the unpacked record
// and the checks that turn a server's broken message into a protocol error.

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/rtl/math.h"
#include "engine/map/map.h"

class Agent;

// The unpacked record: the id word, then 4-byte slots (8 for two-word
// fields); floats travel as their bit patterns.
class AgentMsgReader {
public:
    explicit AgentMsgReader (const void * record)
    : m_id(Word((const uint8_t *) record)), m_next((const uint8_t *) record + 4) {}

    unsigned Id () const { return m_id; }
    uint32_t U32 () {
        const uint32_t value = Word(m_next);
        m_next += 4;
        return value;
    }
    float    Float () { return std::bit_cast<float>(U32()); }
    MathVec2 Vec2 () {
        const float x = Float();
        return { x, Float() };
    }
    // A two-word x, y and the plane after it, with no cached trapezoid.
    MapPoint Point () {
        const MathVec2 xy = Vec2();
        return { xy.x, xy.y, U32(), nullptr };
    }

private:
    static uint32_t Word (const uint8_t * bytes) {
        uint32_t value;
        memcpy(&value, bytes, sizeof(value));
        return value;
    }

    unsigned        m_id;
    const uint8_t * m_next;
};

// No agent runs faster (units per second): far beyond any walk or ride, and
// small enough that the obstacle and contact sums stay finite.
constexpr float AGENT_SPEED_LIMIT = 100000.0f;

// Each logs what is wrong with the message and returns false.
bool AgentMsgFail (const AgentMsgReader & msg, unsigned agent, const char what[]);
// An id the agents' tables may hold (0 is none).
bool AgentMsgCheckId (const AgentMsgReader & msg, unsigned agent);
// Both twins exist and stand in their worlds.
bool AgentMsgTwins (const AgentMsgReader & msg, unsigned agent, Agent ** sync, Agent ** client);
// A finite point inside the world's dims.
bool AgentMsgCheckPoint (const AgentMsgReader & msg, unsigned agent, const MapPoint & point);
bool AgentMsgIsFinite (const MathVec2 & v);

// A move speed message leaves the sync twin to be restarted by the move
// message after it; before the sync world's clock moves, a twin the server
// left so is settled here (its timer must not find it stale).
void AgentMsgSettleSpeeds ();

// Handlers: true accepts the message, false is a protocol error that left
// both worlds as they were.
bool AgentMsgTimeAdvance (AgentMsgReader & msg);
bool AgentMsgTimeSet (AgentMsgReader & msg);
bool AgentMsgCreate (AgentMsgReader & msg);
bool AgentMsgRemove (AgentMsgReader & msg);
bool AgentMsgNotify (AgentMsgReader & msg);
bool AgentMsgPositionCheck (AgentMsgReader & msg);
bool AgentMsgClassData (AgentMsgReader & msg);
bool AgentMsgFacing (AgentMsgReader & msg);
bool AgentMsgFlags (AgentMsgReader & msg);
bool AgentMsgMaxSpeed (AgentMsgReader & msg);
bool AgentMsgStopMove (AgentMsgReader & msg);
bool AgentMsgMoveTo (AgentMsgReader & msg);
bool AgentMsgMoveSpeed (AgentMsgReader & msg);
bool AgentMsgSetPosition (AgentMsgReader & msg);
bool AgentMsgStopRotate (AgentMsgReader & msg);
bool AgentMsgRotateTo (AgentMsgReader & msg);
bool AgentMsgTeamToken (AgentMsgReader & msg);
