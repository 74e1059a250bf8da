// The tracker's use of the recorded tracks: the replay of server-moved agents
// on their client twins, and the check of the server's updates of an agent
// the player moves against the track the client predicted.

#include "engine/agent/agtrack.h"

#include "base/rtl/error.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"

#include <cmath>

namespace {

constexpr int32_t  TOLERANCE_TIME = 250;
constexpr float    TOLERANCE_DISTANCE = 25.0f;
constexpr float    TOLERANCE_DISTANCE_SQ = TOLERANCE_DISTANCE * TOLERANCE_DISTANCE;
// Past this a track gets a fresh node, so that lookups find one near the time.
constexpr int32_t  AGENT_TRACK_REFRESH_MS = 3333;
constexpr float    AGENT_ACCEPT_DISTANCE = 100.0f;
constexpr float    AGENT_ACCEPT_PATH = 300.0f;
constexpr unsigned AGENT_ACCEPT_TRACE_COUNT = 4;

float DistanceSq (const MapPoint & a, float x, float y) {
    const float dx = a.x - x, dy = a.y - y;
    return dx * dx + dy * dy;
}

bool Moves (const MathVec2 & velocity) {
    return velocity.x != 0.0f || velocity.y != 0.0f;
}

// The node's point after ms of its motion.
MapPoint Advanced (const AgentHistoryNode & node, int32_t ms) {
    return { node.point.x + node.velocity.x * 0.001f * (float) ms, node.point.y + node.velocity.y * 0.001f * (float) ms,
             node.point.plane, nullptr };
}

// Wide: a node far from the time (a server's clock jump) must not overflow.
int32_t Clamp (int64_t value, int32_t low, int32_t high) {
    return (int32_t) (value < low ? low : value > high ? high : value);
}

void Restart (Agent & client, const AgentHistoryNode & node, const MapPoint & next) {
    client.SetSpeedAndFacing(node.moveSpeed, node.facing);
    client.StartMove(next, 0, nullptr);
}

} // namespace

bool AgentTrackNearSegment (const MapPoint & p, const MapPoint & a, const MapPoint & b, float radius) {
    if (a.x == b.x && a.y == b.y)
        return std::sqrt(DistanceSq(p, a.x, a.y)) < radius;
    const float dx = b.x - a.x, dy = b.y - a.y;
    float fraction = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    const MapPoint nearest = fraction >= 0.99f ? b : MapPoint{ a.x + dx * fraction, a.y + dy * fraction, a.plane, nullptr };
    if (!(DistanceSq(p, nearest.x, nearest.y) < radius * radius))
        return false;
    return AgentGetMapQueries().pathDistance(p, nearest, radius, false) <= radius;
}

AgentTrackPoint AgentTracker::Lookup (AgentHistoryState & state, uint32_t time, const MapPoint & point, bool standing) {
    AgentHistoryNode * node = state.history;
    ASSERT(node);
    MapPoint end  = state.point;
    uint32_t endTime = state.time;
    if ((int32_t) (time - endTime) > TOLERANCE_TIME)
        return { AgentPointIsValid(end) ? end : node->point, AGENT_INVALID_POSITION, node };
    while ((int32_t) (node->time - time) > TOLERANCE_TIME) {
        if (!node->older)
            return { node->point, AGENT_INVALID_POSITION, node };
        end     = node->point;
        endTime = node->time;
        node    = node->older;
    }
    float           best   = TOLERANCE_DISTANCE_SQ;
    AgentTrackPoint chosen = { AGENT_INVALID_POSITION, AGENT_INVALID_POSITION, nullptr };
    for (;;) {
        const bool moves = Moves(node->velocity) && AgentPointIsValid(end);
        uint32_t   at    = time;
        if (AgentTimeBefore(time, node->time))
            at = node->time;
        else if (endTime && AgentTimeBefore(endTime, time))
            at = endTime;
        if (best == TOLERANCE_DISTANCE_SQ && (!chosen.node || !AgentTimeBefore(at, time))) {
            const MapPoint here = !AgentPointIsValid(end) ? node->point
                                : at == endTime           ? end
                                                          : Advanced(*node, (int32_t) (at - node->time));
            chosen = { here, moves ? end : AGENT_INVALID_POSITION, node };
        }
        if (moves) {
            const float dx = end.x - node->point.x, dy = end.y - node->point.y;
            const float length = dx * dx + dy * dy;
            float fraction = 0.0f;
            if (length >= 1.0f) {
                fraction = ((point.x - node->point.x) * dx + (point.y - node->point.y) * dy) / length;
                fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
            }
            const int32_t span    = (int32_t) (endTime - node->time);
            const int32_t offset  = Clamp((int64_t) (int32_t) (node->time - time) + std::llround(fraction * (float) span),
                                          -TOLERANCE_TIME, TOLERANCE_TIME);
            const uint32_t nearest = time + (uint32_t) offset;
            if (!AgentTimeBefore(nearest, node->time) && !AgentTimeBefore(endTime, nearest)) {
                const MapPoint there = Advanced(*node, (int32_t) (nearest - node->time));
                const float    dist  = DistanceSq(point, there.x, there.y);
                if (dist <= best) {
                    chosen = { there, end, node };
                    best   = dist;
                }
            }
        } else {
            const float dist = DistanceSq(point, node->point.x, node->point.y);
            if (dist <= best) {
                chosen = { node->point, AGENT_INVALID_POSITION, node };
                best   = dist;
            }
        }
        if ((standing && best < TOLERANCE_DISTANCE_SQ) || (int32_t) (time - node->time) > TOLERANCE_TIME
            || !node->older)
            break;
        end     = node->point;
        endTime = node->time;
        node    = node->older;
    }
    ASSERT(chosen.node);
    chosen.node->older = nullptr;
    return chosen;
}

void AgentTracker::Pass () {
    AgentContext &  context = AgentContextGet();
    const uint32_t  now     = context.world[WORLD_CLIENT].timerQueue.GetTime();
    for (unsigned agent = 1; agent < m_states.Count(); ++agent) {
        AgentHistoryState & state = m_states[agent];
        if (!state.history)
            continue;
        if (!state.clientControlled) {
            Agent & client = AgentGet(WORLD_CLIENT, agent);
            if (client.m_flags & INTERNAL_FLAG_DESTROYING)
                continue;
            if (!(client.m_flags & INTERNAL_FLAG_IN_WORLD))
                continue;
            const MapPoint        here  = client.PointAt(now);
            const AgentTrackPoint track = Lookup(state, now, here, !Moves(client.m_velocity));
            const bool hasNext = AgentPointIsValid(track.next);
            if (AgentGetMapQueries().pathDistance(track.point, here, TOLERANCE_DISTANCE, false) <= TOLERANCE_DISTANCE) {
                if (hasNext && !AgentSamePoint(track.next, here) && !AgentSamePoint(track.next, client.m_targetPoint))
                    Restart(client, *track.node, track.next);
            } else {
                client.Place(track.point);
                if (hasNext && !AgentSamePoint(track.next, track.point))
                    Restart(client, *track.node, track.next);
            }
        }
        if (state.history && (int32_t) (now - state.history->time) > AGENT_TRACK_REFRESH_MS)
            Record(state, AgentGet(state.clientControlled ? WORLD_CLIENT : WORLD_SYNC, agent));
    }
}

bool AgentTracker::Accept (AgentHistoryState & state, Agent & sync) {
    ASSERT(state.clientControlled);
    ASSERT(!sync.IsClient());
    if ((sync.IsMoving() && sync.m_facing == 9) || !AgentPointIsValid(sync.m_point))
        return true;
    AgentHistoryNode * remembered = nullptr;
    MapPoint           end        = state.point;
    for (AgentHistoryNode * node = state.history; node; node = node->older) {
        if (AgentPointIsValid(end) && AgentTrackNearSegment(sync.m_point, node->point, end, AGENT_ACCEPT_DISTANCE))
            remembered = node;
        end = node->point;
    }
    if (remembered) {
        remembered->older = nullptr;
        return true;
    }
    Agent &              client = AgentGet(WORLD_CLIENT, sync.m_agent);
    const MapPoint       from   = sync.PointAt(sync.Now());
    const MapPoint       to     = client.PointAt(client.Now());
    const AgentMapQueries & map = AgentGetMapQueries();
    if (map.pathDistance(from, to, AGENT_ACCEPT_PATH, true) > AGENT_ACCEPT_PATH)
        return false;
    MapPoint trace[AGENT_ACCEPT_TRACE_COUNT];
    unsigned count = 0;
    map.pathTrace(from, to, AGENT_ACCEPT_PATH, AGENT_ACCEPT_TRACE_COUNT, &count, trace);
    return count && sync.IsStraightPathClear(sync.m_point, trace[0]);
}
