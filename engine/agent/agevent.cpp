// The event step of an agent: what falls due at its timer (segment and
// rotation ends, cell, obstacle and contact events), and the tests that find
// the next ones ahead of time, so that nothing runs per frame. Agents slide
// around obstacles and each other with short detour segments.

#include "engine/agent/agagent.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/agent/agcontext.h"

#include <algorithm>

namespace {

constexpr unsigned AGENT_MAX_DETOURS        = 6;
constexpr uint32_t AGENT_EVENT_SLOT_MASK    = 63;
constexpr float    AGENT_CONTACT_MAX_MS     = 60000.0f;
constexpr float    AGENT_OBSTACLE_NEVER_S   = 536870.9375f;
constexpr float    AGENT_STRAIGHT_CLEAR_S   = 0.0005f;
constexpr float    AGENT_FACING_COS         = 0.5f;   // within 60 degrees
constexpr float    AGENT_DETOUR_MARGIN      = 10.0f;
constexpr unsigned AGENT_DETOUR_TRACE_COUNT = 4;
constexpr unsigned AGENT_TRACE_STOP_AT_WALL = 1;

bool IsDue (uint32_t event, uint32_t time) {
    return event && !AgentTimeBefore(time, event);
}

float Dot (const MathVec2 & a, const MathVec2 & b) {
    return a.x * b.x + a.y * b.y;
}

// By the table: the unit vectors the server's contact and detour tests use.
MathVec2 Unit (const MathVec2 & v) {
    float scale = Dot(v, v);
    if (!(scale > 0.0f))
        return {};
    MathInvSqrt(&scale);
    return { v.x * scale, v.y * scale };
}

bool SamePosition (const MapPoint & a, const MapPoint & b) {
    return a.x == b.x && a.y == b.y;
}

// ms ahead for a contact in seconds: at most a minute, at least 1.
uint32_t ContactMs (float seconds) {
    float ms = std::ceil(std::min(seconds * 1000.0f, AGENT_CONTACT_MAX_MS));
    return ms < 1.0f ? 1u : (uint32_t) ms;
}

// ms ahead for an obstacle in seconds, rounded to nearest even. Past the
// rounding helper's range (an obstacle over an hour away at a crawl) the C
// library rounds the same way.
uint32_t ObstacleMs (float seconds) {
    const float ms = seconds * 1000.0f;
    return ms <= (float) 0x003FFFFF ? MathRoundUnsigned(ms) : (uint32_t) std::nearbyint(ms);
}

AgentContext & Context () {
    return AgentContextGet();
}

} // namespace

float AgentCombinedReachSq (const Agent & a, const Agent & b) {
    float reach;
    if (a.m_agentDef == b.m_agentDef) {
        if (a.m_teamToken && a.m_teamToken == b.m_teamToken && a.m_targetAgent != b.m_agent
            && b.m_targetAgent != a.m_agent) {
            reach = 2.0f * std::min(a.m_teamRadius, b.m_teamRadius);
        } else {
            reach = a.m_boundingRadius + b.m_boundingRadius + Context().def[a.m_agentDef].spacing;
        }
    } else {
        reach = a.m_boundingRadius + b.m_boundingRadius;
    }
    return reach * reach;
}

float AgentContactTime (const MathVec2 & r, const MathVec2 & w, float reachSq) {
    const float a = Dot(r, r);
    const float b = Dot(w, w);
    const float c = Dot(r, w);
    ASSERT(a >= reachSq);
    if (b == 0.0f)
        return INFINITY;
    const float disc = c * c - b * (a - reachSq);
    if (disc <= 0.0f)
        return INFINITY;
    const float t = (-c - std::sqrt(disc)) / b;
    return t < 0.0f ? INFINITY : t;
}

float Agent::Reach () const {
    return Context().def[m_agentDef].spacing * 0.5f + m_boundingRadius;
}

MathRect Agent::CellBounds () const {
    const AgentCellRect & r = m_cellRect[0];
    return { (float) r.x0 * AGENT_CELL_SIZE, (float) r.y0 * AGENT_CELL_SIZE, (float) r.x1 * AGENT_CELL_SIZE,
             (float) r.y1 * AGENT_CELL_SIZE };
}

void Agent::Reschedule () {
    AgentTimerQueue & queue = Context().world[m_world].timerQueue;
    if (IsLinked())
        queue.RemoveAt(index);
    if (!(m_flags & INTERNAL_FLAG_IN_WORLD))
        return;
    const uint32_t now      = queue.GetTime();
    const uint32_t events[] = {
        m_timeStopMovement,
        m_timeStopRotation,
        m_timeCellEvent ? m_timeCellEvent | AGENT_EVENT_SLOT_MASK : 0,
        m_timeObstacleEvent ? m_timeObstacleEvent | AGENT_EVENT_SLOT_MASK : 0,
        m_timeRadiusEvent ? m_timeRadiusEvent | AGENT_EVENT_SLOT_MASK : 0,
    };
    uint32_t best = 0;
    bool     any  = false;
    for (uint32_t event : events) {
        if (!event)
            continue;
        uint32_t delay = AgentTimeBefore(event, now) ? AGENT_TIME_NEVER : event - now;
        if (!any || delay < best)
            best = delay;
        any = true;
    }
    if (!any)
        return;
    target = now + best;
    queue.Insert(this);
}

bool Agent::RecalcCells (uint32_t time) {
    AgentGrid &   grid  = Context().world[m_world].grid;
    AgentCellRect rects[AGENT_GRID_LINKS] = {};
    const bool    placed = (m_flags & INTERNAL_FLAG_IN_WORLD) && AgentPointIsValid(m_point);
    const MapPoint point = placed ? PointAt(time) : m_point;
    const bool    invisible = (m_flags & AGENT_FLAG_INVISIBLE) != 0;
    const float   reach = Reach();
    if (placed)
        AgentCellRectsAt(rects, point.x, point.y, reach, invisible);
    bool changed = false;
    for (unsigned link = 0; link < AGENT_GRID_LINKS; ++link)
        changed |= grid.Update(link, m_agent, &m_cellRect[link], rects[link]);
    m_timeCellEvent = 0;
    if (placed) {
        uint32_t delay = AgentCellEventDelay(m_cellRect, invisible, point.x, point.y, reach, m_velocity);
        if (delay)
            m_timeCellEvent = AgentTimeNonZero(time + delay);
    }
    return changed;
}

bool Agent::TestObstacles (uint32_t time, const MapPoint & point) {
    bool changed = false;
    for (;;) {
        if (!IsMoving() || !(m_flags & AGENT_FLAG_COLLIDE)) {
            m_timeObstacleEvent = 0;
            return changed;
        }
        MathVec2    center = {};
        float       radius = 0.0f;
        const float seconds = AgentGetMapQueries().collisionTime(point, m_velocity, m_boundingRadius, CellBounds(),
                                                                 &center, &radius);
        ASSERT(seconds >= 0.0f);
        ASSERT(seconds == INFINITY || center.x != m_point.x || center.y != m_point.y);
        const uint32_t ms = seconds > AGENT_OBSTACLE_NEVER_S ? AGENT_TIME_NEVER : ObstacleMs(seconds);
        if (ms) {
            m_timeObstacleEvent = ms == AGENT_TIME_NEVER ? 0 : AgentTimeNonZero(time + ms);
            return changed;
        }
        // Touching now.
        changed = true;
        const float    reach = m_boundingRadius + radius;
        const MathVec2 toTarget = { m_targetPoint.x - center.x, m_targetPoint.y - center.y };
        if (!(m_flags & AGENT_FLAG_KEEP_BLOCKED_TARGET) && Dot(toTarget, toTarget) < reach * reach) {
            // The obstacle covers the target: no way round leads there.
            PostOnClient(AGENT_NOTIFY_MOVE_STOPPED, &m_moveToken);
            StopAt(point);
            continue;
        }
        if (m_detourCount++ < AGENT_MAX_DETOURS) {
            const MapPoint detour = DetourPoint(point, center, reach * reach);
            if (AgentPointIsValid(detour)) {
                StartSegment(detour, true, false);
                RecalcCells(time);
                continue;
            }
        }
        m_timeObstacleEvent = 0;
        return changed;
    }
}

bool Agent::TestContacts (uint32_t time, const MapPoint & point, bool recalcAll, bool all) {
    ASSERT(recalcAll || !m_timeRadiusEvent || (int32_t) (m_timeRadiusEvent - time) > 0);
    uint32_t bound  = m_timeRadiusEvent && !recalcAll ? m_timeRadiusEvent - time : AGENT_TIME_NEVER;
    float    boundS = (float) bound * 0.001f;
    bool     changed = false;
    BitArray & set = Context().contactSet;
    Context().world[m_world].grid.Query(&set, 0, m_cellRect[1]);
    for (int k = set.FindSet(0); k >= 0; k = set.FindSet((unsigned) k + 1)) {
        if ((unsigned) k == m_agent)
            continue;
        Agent & other = AgentGet(m_world, (unsigned) k);
        ASSERT(!(other.m_flags & AGENT_FLAG_INVISIBLE));
        const MapPoint q = other.PointForContact(time);
        const MathVec2 r = { q.x - point.x, q.y - point.y };
        const MathVec2 w = { other.m_velocity.x - m_velocity.x, other.m_velocity.y - m_velocity.y };
        if (!(Dot(r, w) <= 0.0f || all) || !IsMoving() || !(m_flags & AGENT_FLAG_COLLIDE)
            || !(other.m_flags & AGENT_FLAG_COLLIDE) || SamePosition(q, point))
            continue;
        if (!(Dot(Unit(m_velocity), Unit(r)) > AGENT_FACING_COS))
            continue;
        const float reachSq = AgentCombinedReachSq(*this, other);
        if (reachSq >= Dot(r, r)) {
            unsigned kind = AGENT_NOTIFY_MOVE_DONE, about = (unsigned) k;
            if ((unsigned) k != m_targetAgent) {
                if (!SamePosition(m_point, m_targetPoint) && m_detourCount++ < AGENT_MAX_DETOURS) {
                    const MapPoint detour = DetourPoint(point, { q.x, q.y }, reachSq);
                    if (AgentPointIsValid(detour)) {
                        StartSegment(detour, true, false);
                        TestObstacles(time, point);
                        RecalcCells(time);
                        changed = true;
                        k = -1;  // the scan starts again
                        continue;
                    }
                }
                kind  = AGENT_NOTIFY_MOVE_STOPPED;
                about = 0;
            }
            PostOnClient(kind, &m_moveToken, about);
            StopAt(point);
            changed = true;
            k = -1;
            continue;
        }
        const float seconds = AgentContactTime(r, w, reachSq);
        if (seconds < boundS) {
            boundS = seconds;
            bound  = ContactMs(seconds);
        }
    }
    m_timeRadiusEvent = bound == AGENT_TIME_NEVER ? 0 : AgentTimeNonZero(time + bound);
    return changed;
}

void Agent::UpdateNeighbours (uint32_t time, const MapPoint & point, bool force, bool all) {
    if ((m_flags & AGENT_FLAG_INVISIBLE) && !force)
        return;
    BitArray & set = Context().contactSet;
    Context().world[m_world].grid.Query(&set, 1, m_cellRect[0]);
    for (int k = set.FindSet(0); k >= 0; k = set.FindSet((unsigned) k + 1)) {
        if ((unsigned) k == m_agent)
            continue;
        Agent &        other = AgentGet(m_world, (unsigned) k);
        const MapPoint q     = other.PointForContact(time);
        const MathVec2 r     = { point.x - q.x, point.y - q.y };
        const MathVec2 w     = { m_velocity.x - other.m_velocity.x, m_velocity.y - other.m_velocity.y };
        if (!(Dot(r, w) <= 0.0f || all) || !other.IsMoving() || !(m_flags & AGENT_FLAG_COLLIDE)
            || !(other.m_flags & AGENT_FLAG_COLLIDE) || SamePosition(point, q))
            continue;
        const float reachSq = AgentCombinedReachSq(*this, other);
        const float seconds = reachSq >= Dot(r, r) ? 0.0f : AgentContactTime(r, w, reachSq);
        const bool  sooner  = other.m_timeRadiusEvent
                                  ? seconds < (float) (int32_t) (other.m_timeRadiusEvent - time) * 0.001f
                                  : seconds != INFINITY;
        if (sooner) {
            other.m_timeRadiusEvent = AgentTimeNonZero(time + ContactMs(seconds));
            other.Reschedule();
        }
    }
}

bool Agent::IsStraightPathClear (const MapPoint & from, const MapPoint & to) {
    const MathVec2 along = Unit({ to.x - from.x, to.y - from.y });
    BitArray &     set   = Context().pathSet;
    Context().world[m_world].grid.Query(&set, 0, m_cellRect[0]);
    const uint32_t now = Now();
    for (int k = set.FindSet(0); k >= 0; k = set.FindSet((unsigned) k + 1)) {
        if ((unsigned) k == m_agent)
            continue;
        Agent &        other = AgentGet(m_world, (unsigned) k);
        const MapPoint q     = other.PointForContact(now);
        const MathVec2 d     = { q.x - from.x, q.y - from.y };
        if (Dot(Unit(d), along) > AGENT_FACING_COS && AgentCombinedReachSq(*this, other) >= Dot(d, d))
            return false;
    }
    const float    speed    = m_moveSpeed * m_maxSpeed;
    const MathVec2 velocity = { along.x * speed, along.y * speed };
    MathVec2       center   = {};
    float          radius   = 0.0f;
    const float    seconds  = AgentGetMapQueries().collisionTime(from, velocity, m_boundingRadius, CellBounds(),
                                                                 &center, &radius);
    return seconds >= AGENT_STRAIGHT_CLEAR_S;
}

MapPoint Agent::DetourPoint (const MapPoint & point, const MathVec2 & center, float reachSq) {
    const MapPoint & target = m_targetPoint;
    ASSERT(AgentPointIsValid(target) && !SamePosition(target, point));
    const MathVec2 fromCenter = { target.x - center.x, target.y - center.y };
    if (Dot(fromCenter, fromCenter) < reachSq)
        return AGENT_INVALID_POSITION;
    const MathVec2 normal = Unit({ target.y - point.y, point.x - target.x });
    const float    side   = Dot(normal, center) - Dot(normal, { point.x, point.y });
    float          reach  = reachSq;
    MathSqrt(&reach);
    if (!(reach + 1.0f >= std::fabs(side))) {
        // The map's obstacle lies off the line it was said to block.
        LogPrintf(LOG_ERROR, "Agent %u: obstacle at %g, %g is %g from its path", m_agent, center.x, center.y, side);
        return AGENT_INVALID_POSITION;
    }
    const float    offset = reach + AGENT_DETOUR_MARGIN - std::fabs(side);
    const MathVec2 away   = side >= 0.0f ? Unit({ -m_velocity.y, m_velocity.x }) : Unit({ m_velocity.y, -m_velocity.x });
    if (away.x == 0.0f && away.y == 0.0f)
        return AGENT_INVALID_POSITION;
    const MapPoint detour = { point.x + offset * away.x, point.y + offset * away.y, point.plane, nullptr };
    const AgentMapQueries & map = AgentGetMapQueries();
    if (!map.isPointInside(detour) || !IsStraightPathClear(point, detour))
        return AGENT_INVALID_POSITION;
    MapPoint trace[AGENT_DETOUR_TRACE_COUNT];
    unsigned count = 0;
    map.queryPathDir(point, { detour.x - point.x, detour.y - point.y }, AGENT_TRACE_STOP_AT_WALL,
                     AGENT_DETOUR_TRACE_COUNT, &count, trace);
    for (unsigned i = 0; i < count; ++i)
        if (trace[i].plane != point.plane)
            return AGENT_INVALID_POSITION;
    return detour;
}

void Agent::OnTimer () {
    ASSERT(!(m_flags & INTERNAL_FLAG_MOVEMENT_STALE));
    ASSERT(IsLinked());
    const uint32_t time = Now();
    ASSERT(time);
    const uint32_t stop   = m_timeStopMovement;
    const bool     segEnd = stop && time == stop;
    MapPoint point = stop && !AgentTimeBefore(time, stop) ? m_segmentPoint : PointAt(time);
    if (segEnd) {
        if (m_flags & INTERNAL_FLAG_DETOUR) {
            StartSegment(m_targetPoint, false, false);
        } else {
            const float dx = m_targetPoint.x - point.x, dy = m_targetPoint.y - point.y;
            ASSERT(dx * dx + dy * dy <= 1.0f);
            StopAt(m_targetPoint);
            PostOnClient(AGENT_NOTIFY_MOVE_DONE, &m_moveToken);
        }
        point = m_point;
    }
    if (m_timeStopRotation && time == m_timeStopRotation) {
        const float angle = std::isinf(m_targetAngle) ? AngleAt(time) : m_targetAngle;
        m_timeStopRotation = 0;
        BringUpToDate();
        m_angle        = angle;
        m_direction    = { std::cos(angle), std::sin(angle) };
        m_rotationRate = 0.0f;
        m_targetAngle  = 0.0f;
        PostOnClient(AGENT_NOTIFY_ROTATE_DONE, &m_rotateToken);
    }
    const bool cells = (IsDue(m_timeCellEvent, time) || segEnd) ? RecalcCells(time) : false;
    bool obstacles = (IsDue(m_timeObstacleEvent, time) || segEnd || cells) ? TestObstacles(time, point) : false;
    if (IsDue(m_timeRadiusEvent, time) || segEnd)
        obstacles |= TestContacts(time, point, true, false);
    else if (cells)
        obstacles |= TestContacts(time, point, obstacles, false);
    else if (obstacles)
        obstacles |= TestContacts(time, point, true, false);
    if (segEnd)
        UpdateNeighbours(time, point, true, false);
    else if (cells || obstacles)
        UpdateNeighbours(time, point, cells ? obstacles : true, false);
    Reschedule();
}
