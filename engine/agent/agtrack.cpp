// The tracker's clock pacing, its states and the recording of tracks into
// history nodes. Nodes come from chunks of 256 that are recycled once their
// newest node is five seconds old, so steady play allocates nothing.

#include "engine/agent/agtrack.h"

#include "base/rtl/error.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agconn.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agmove.h"
#include "net/msg/msg.h"

namespace {

// Without a server time message for this long the client clock slows down,
// and stands still at the second.
constexpr uint32_t AGENT_STALE_SLOW_MS = 1250;
constexpr uint32_t AGENT_STALE_STOP_MS = 3250;
constexpr uint32_t AGENT_CHUNK_REUSE_MS = 5000;
// A node younger than this is extended rather than repeated.
constexpr int32_t  AGENT_NODE_MERGE_MS = 2500;

bool InChunk (const AgentHistoryNode * node, const AgentHistoryNode nodes[], unsigned count) {
    return node >= nodes && node < nodes + count;
}

} // namespace

AgentTracker::~AgentTracker () {
    for (Chunk * chunk : m_chunks)
        delete chunk;
}

uint32_t AgentTracker::ScaleTime (uint32_t elapsedMs) {
    AgentContext & context = AgentContextGet();
    // Saturating, so that a long silence never reads as a fresh one.
    context.stale = context.stale + elapsedMs < context.stale ? UINT32_MAX : context.stale + elapsedMs;
    const uint32_t stale = context.stale;
    uint32_t       rate;
    if (stale >= AGENT_STALE_STOP_MS)
        rate = 0;
    else if (stale >= AGENT_STALE_SLOW_MS)
        rate = 32 - (stale * 32 - 40000) / 2000;
    else
        rate = context.lag > 250 ? 33 : context.lag < -50 ? 31 : 32;
    const uint64_t scaled = (uint64_t) elapsedMs * rate + m_remainder;
    m_remainder = (uint32_t) (scaled & 31);
    if (stale >= AGENT_STALE_SLOW_MS && m_previousStale < AGENT_STALE_SLOW_MS)
        Send(AGENT_CMSG_TIME_STALLED);
    else if (stale < AGENT_STALE_SLOW_MS && m_previousStale >= AGENT_STALE_SLOW_MS)
        Send(AGENT_CMSG_TIME_RESUMED);
    m_previousStale = stale;
    return (uint32_t) (scaled >> 5);
}

void AgentTracker::Send (uint32_t id) {
    if (m_conn)
        MsgConnSendPacked(m_conn, sizeof(id), &id);
}

AgentHistoryState * AgentTracker::State (unsigned agent) {
    return agent < m_states.Count() ? &m_states[agent] : nullptr;
}

bool AgentTracker::IsControlled (unsigned agent) const {
    return agent < m_states.Count() && m_states[agent].clientControlled;
}

void AgentTracker::AddState (unsigned agent) {
    if (m_states.Count() <= agent) {
        const unsigned count = m_states.Count();
        m_states.SetCount(agent + 1);
        for (unsigned index = count; index < m_states.Count(); ++index)
            m_states[index] = {};
    }
    ++m_agentCount;
    if (agent == m_lastControlled)
        m_lastControlled = 0;
}

void AgentTracker::RemoveState (unsigned agent) {
    ASSERT(m_agentCount);
    if (agent < m_states.Count())
        m_states[agent] = {};
    if (--m_agentCount)
        return;
    m_remainder      = 0;
    m_lastControlled = 0;
    m_previousStale  = 0;
    for (Chunk * chunk : m_chunks)
        delete chunk;
    m_chunks.SetCount(0);
    m_states.SetCount(0);
}

void AgentTracker::MarkControlled (unsigned agent) {
    AgentHistoryState * state = State(agent);
    ASSERT(state);
    if (state->clientControlled)
        return;
    m_lastControlled        = agent;
    state->clientControlled = 1;
    state->history          = nullptr;
}

void AgentTracker::Clear (unsigned agent) {
    if (AgentHistoryState * state = State(agent)) {
        state->clientControlled = 0;
        state->history          = nullptr;
    }
}

void AgentTracker::OnMotion (Agent & twin) {
    AgentHistoryState * state = State(twin.m_agent);
    ASSERT(state);
    // A twin leaving its world is being removed: nothing to follow or check.
    if (!(twin.m_flags & INTERNAL_FLAG_IN_WORLD))
        return;
    if (!state->clientControlled) {
        if (!twin.IsClient())
            Record(*state, twin);
        return;
    }
    if (twin.IsClient()) {
        Record(*state, twin);
    } else if (!Accept(*state, twin)) {
        Clear(twin.m_agent);
        Record(*state, twin);
        AgentResyncAll();
    }
}

void AgentTracker::Record (AgentHistoryState & state, Agent & twin) {
    if (!AgentPointIsValid(twin.m_point))
        return;
    const uint32_t time   = twin.Now();
    const MapPoint end    = twin.IsMoving() ? twin.m_segmentPoint : twin.m_point;
    AgentHistoryNode * newest = state.history;
    if (newest && (int32_t) (time - newest->time) <= AGENT_NODE_MERGE_MS && AgentSamePoint(state.point, end)
        && newest->velocity.x == twin.m_velocity.x && newest->velocity.y == twin.m_velocity.y
        && newest->maxSpeed == twin.m_maxSpeed && newest->moveSpeed == twin.m_moveSpeed
        && newest->facing == twin.m_facing) {
        if (!twin.IsMoving())
            state.time = time;
        return;
    }
    state.point = end;
    state.time  = twin.IsMoving() ? twin.m_timeStopMovement : time;
    AgentHistoryNode * node = NewNode(time);
    *node = { time, state.history, twin.PointAt(time), twin.m_velocity, twin.m_maxSpeed, twin.m_moveSpeed,
              twin.m_facing };
    state.history = node;
}

AgentHistoryNode * AgentTracker::NewNode (uint32_t time) {
    if (!m_chunks.Count() || m_chunks[m_chunks.Count() - 1]->used == CHUNK_NODES) {
        Chunk * oldest = m_chunks.Count() ? m_chunks[0] : nullptr;
        if (oldest && (!oldest->used
                       || (int32_t) (time - oldest->nodes[oldest->used - 1].time) > (int32_t) AGENT_CHUNK_REUSE_MS)) {
            Forget(*oldest);
            m_chunks.DeleteOrdered(0);
            m_chunks.Add(oldest);
        } else {
            Chunk * chunk = new Chunk;
            chunk->used   = 0;
            m_chunks.Add(chunk);
        }
    }
    Chunk & newest = *m_chunks[m_chunks.Count() - 1];
    return &newest.nodes[newest.used++];
}

void AgentTracker::Forget (Chunk & chunk) {
    for (Chunk * other : m_chunks) {
        if (other == &chunk)
            continue;
        for (unsigned index = 0; index < other->used; ++index)
            if (InChunk(other->nodes[index].older, chunk.nodes, chunk.used))
                other->nodes[index].older = nullptr;
    }
    for (AgentHistoryState & state : m_states)
        if (InChunk(state.history, chunk.nodes, chunk.used))
            state.history = nullptr;
    chunk.used = 0;
}

void AgentSetServerConnection (MsgConn * conn) {
    AgentContextGet().tracker.SetConnection(conn);
}

MsgConn * AgentGetServerConnection () {
    return AgentContextGet().tracker.Connection();
}

void AgentClearTrackHistory (unsigned agent) {
    AgentContextGet().tracker.Clear(agent);
}
