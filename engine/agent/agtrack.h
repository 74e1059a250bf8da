#pragma once
// The tracker of the agent context: the server-time controller that keeps
// the client world's clock a little behind the sync world's, and the recent
// track of every agent. Agents the server moves are replayed on their client
// twins from the sync twins' tracks; the server's updates of agents the
// player moves are checked against the client twins' tracks.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/map.h"

class Agent;
struct MsgConn;

// Requests to the server.
enum : uint32_t {
    AGENT_CMSG_TIME_STALLED = 10,
    AGENT_CMSG_TIME_RESUMED = 11,
};

struct AgentHistoryNode {
    uint32_t           time;
    AgentHistoryNode * older;
    MapPoint           point;
    MathVec2           velocity;
    float              maxSpeed;
    float              moveSpeed;
    uint32_t           facing;
};

struct AgentHistoryState {
    uint32_t           clientControlled;
    AgentHistoryNode * history;
    MapPoint           point;  // where the newest motion ends
    uint32_t           time;   // when it ends
};

// The track found for a point at a time: the track point, the next point of
// the track (invalid when it stands) and the node that holds them.
struct AgentTrackPoint {
    MapPoint           point;
    MapPoint           next;
    AgentHistoryNode * node;
};

class AgentTracker {
public:
    static constexpr unsigned CHUNK_NODES = 256;

    AgentTracker () = default;
    AgentTracker (const AgentTracker &) = delete;
    AgentTracker & operator= (const AgentTracker &) = delete;
    ~AgentTracker ();

    void      SetConnection (MsgConn * conn) { m_conn = conn; }
    MsgConn * Connection () const { return m_conn; }

    // The client world's share of a frame (ms); reports a stalled or resumed
    // server clock.
    uint32_t ScaleTime (uint32_t elapsedMs);
    // Puts the client twins of agents the server moves back on their tracks.
    void     Pass ();

    void AddState (unsigned agent);
    void RemoveState (unsigned agent);
    void MarkControlled (unsigned agent);
    void Clear (unsigned agent);
    bool IsControlled (unsigned agent) const;
    unsigned LastControlled () const { return m_lastControlled; }
    // A twin started a segment, stopped or was placed.
    void OnMotion (Agent & twin);

    // Exposed for the tests.
    AgentHistoryState * State (unsigned agent);
    AgentTrackPoint     Lookup (AgentHistoryState & state, uint32_t time, const MapPoint & point, bool standing);
    unsigned            ChunkCount () const { return m_chunks.Count(); }

private:
    struct Chunk {
        unsigned         used;
        AgentHistoryNode nodes[CHUNK_NODES];
    };

    void               Record (AgentHistoryState & state, Agent & twin);
    AgentHistoryNode * NewNode (uint32_t time);
    void               Forget (Chunk & chunk);
    bool               Accept (AgentHistoryState & state, Agent & sync);
    void               Send (uint32_t id);

    uint32_t                  m_agentCount     = 0;
    uint32_t                  m_remainder      = 0;
    TArray<Chunk *>           m_chunks;  // oldest first
    unsigned                  m_lastControlled = 0;
    uint32_t                  m_previousStale  = 0;
    MsgConn *                 m_conn           = nullptr;
    TArray<AgentHistoryState> m_states;
};

// Whether p lies within radius of the segment a-b, by the map's paths.
bool AgentTrackNearSegment (const MapPoint & p, const MapPoint & a, const MapPoint & b, float radius);
