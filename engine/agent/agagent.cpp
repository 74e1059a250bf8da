// Agents: their record, motion formulas and the operations that start, change
// and stop motion. The event step that runs at the agent's timer is in
// agevent.cpp.

#include "engine/agent/agagent.h"

#include "base/rtl/error.h"
#include "engine/agent/agcontext.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float AGENT_PI     = std::numbers::pi_v<float>;
constexpr float AGENT_TWO_PI = 2.0f * std::numbers::pi_v<float>;

// One step into [-pi, pi].
float WrapOnce (float angle) {
    if (angle > AGENT_PI)
        return angle - AGENT_TWO_PI;
    if (angle < -AGENT_PI)
        return angle + AGENT_TWO_PI;
    return angle;
}

MathVec2 Normalized (float x, float y) {
    float scale = x * x + y * y;
    MathInvSqrt(&scale);
    return { x * scale, y * scale };
}

float ClampTo (float value, float low, float high) {
    return value < low ? low : value > high ? high : value;
}

// ms from a float count, whole and within the signed range of the clock. A
// move at a speed of zero never ends, whichever sign the server gave the zero.
uint32_t FloorMs (float ms) {
    return ms >= 0.0f && ms < (float) AGENT_TIME_NEVER ? (uint32_t) std::floor(ms) : AGENT_TIME_NEVER;
}

AgentWorld & World (unsigned world) {
    ASSERT(world < AGENT_WORLDS);
    return AgentContextGet().world[world];
}

} // namespace

bool AgentFacingKeeps (unsigned facing) {
    return facing == 0 || facing > 8;
}

MathVec2 AgentFacingDirection (const MathVec2 & d, unsigned facing) {
    ASSERT(!AgentFacingKeeps(facing));
    const float x = d.x, y = d.y;
    switch (facing) {
        case 2: return Normalized(2.0f * x + y, 2.0f * y - x);
        case 3: return Normalized(2.0f * x - y, 2.0f * y + x);
        case 4: return { -x, -y };
        case 5: return Normalized(y - x, -x - y);
        case 6: return Normalized(-y - x, x - y);
        case 7: return { y, -x };
        case 8: return { -y, x };
        default: return d;  // code 1
    }
}

Agent::Agent (unsigned world, const AgentCreateInfo & info)
    : m_agent(info.agent), m_classData(info.classData), m_agentDef(info.agentDef),
      m_flags(info.flags & ~AGENT_INTERNAL_FLAGS), m_world(world), m_time(info.time), m_maxSpeed(info.maxSpeed),
      m_moveSpeed(info.moveSpeed), m_direction(info.direction), m_facing(info.facing),
      m_rotationRate(info.rotationRate), m_targetAngle(info.targetAngle), m_boundingRadius(info.boundingRadius),
      m_teamToken(info.teamToken), m_teamRadius(info.teamRadius) {
    key = info.agent;
}

uint32_t Agent::Now () const {
    return World(m_world).timerQueue.GetTime();
}

MapPoint Agent::PointAt (uint32_t time) const {
    if (m_timeStopMovement && !AgentTimeBefore(time, m_timeStopMovement))
        return m_segmentPoint;
    return PointForContact(time);
}

MapPoint Agent::PointForContact (uint32_t time) const {
    if (!AgentPointIsValid(m_point))
        return m_point;
    const MapRect & dims    = AgentContextGet().worldDims;
    const float     elapsed = (float) (int32_t) (time - m_time);
    MapPoint point = { m_point.x + m_velocity.x * 0.001f * elapsed, m_point.y + m_velocity.y * 0.001f * elapsed,
                       m_point.plane, nullptr };
    point.x = ClampTo(point.x, dims.x0, dims.x1);
    point.y = ClampTo(point.y, dims.y0, dims.y1);
    return point;
}

float Agent::AngleAt (uint32_t time) {
    if (m_angle == INFINITY)
        m_angle = std::atan2(m_direction.y, m_direction.x);
    if (!IsRotating())
        return m_angle;
    const float diff    = WrapOnce(m_targetAngle - m_angle);
    const float elapsed = (float) (int32_t) (time - m_time);
    const float angle   = m_angle + elapsed * (diff >= 0.0f ? m_rotationRate : -m_rotationRate) * 0.001f;
    return WrapOnce(std::fmod(angle, AGENT_TWO_PI));
}

MathVec2 Agent::DirectionAt (uint32_t time) {
    if (!IsRotating())
        return m_direction;
    const float angle = AngleAt(AgentTimeBefore(m_timeStopRotation, time) ? m_timeStopRotation : time);
    return { std::cos(angle), std::sin(angle) };
}

void Agent::BringUpToDate () {
    const uint32_t now = Now();
    if (IsMoving()) {
        m_point = PointAt(now);
        AgentContextGet().world[m_world].grid.CheckPoint(m_point.x, m_point.y);
    }
    if (IsRotating()) {
        m_angle     = AngleAt(now);
        m_direction = { std::cos(m_angle), std::sin(m_angle) };
    }
    m_time = now;
}

void Agent::ApplyFacing (const MathVec2 & dir, unsigned facing) {
    // A walk by keys moves with such a code: sliding along a wall or going
    // backward, the agent keeps facing its way, and a turn under way goes on.
    if (AgentFacingKeeps(facing))
        return;
    m_direction = AgentFacingDirection(dir, facing);
    m_angle     = INFINITY;
}

void Agent::PostOnClient (unsigned kind, uint32_t * token, unsigned otherAgent) {
    if (!IsClient())
        return;
    AgentNotifyPost(kind, m_agent, otherAgent, *token);
    *token = 0;
}

void Agent::StartSegment (const MapPoint & point, bool detour, bool setFacing) {
    BringUpToDate();
    if (!(m_flags & AGENT_FLAG_PERSISTENT_ROTATION)) {
        m_rotationRate     = 0.0f;
        m_targetAngle      = 0.0f;
        m_timeStopRotation = 0;
    }
    if (detour) {
        m_flags |= INTERNAL_FLAG_DETOUR;
    } else {
        m_flags       &= ~INTERNAL_FLAG_DETOUR;
        m_detourCount  = 0;
    }
    const uint32_t now = Now();
    const float    dx  = point.x - m_point.x;
    const float    dy  = point.y - m_point.y;
    if (dx * dx + dy * dy <= 1.0f) {
        m_point            = point;
        m_velocity         = {};
        m_timeStopMovement = AgentTimeNonZero(now + 1);
        return;
    }
    AgentContextGet().world[m_world].grid.CheckPoint(point.x, point.y);
    m_segmentPoint = point;
    const float speed    = m_moveSpeed * m_maxSpeed;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const uint32_t ms    = FloorMs(distance * 1000.0f / speed);
    m_timeStopMovement   = AgentTimeNonZero(now + (ms ? ms : 1));
    const MathVec2 unit  = { dx / distance, dy / distance };
    m_velocity           = { unit.x * speed, unit.y * speed };
    if (setFacing)
        ApplyFacing(unit, m_facing);
    AgentContextGet().tracker.OnMotion(*this);
}

void Agent::StartMove (const MapPoint & target, unsigned targetAgent, const uint32_t * sourcePlane) {
    ASSERT(AgentPointIsValid(target));
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    m_flags &= ~INTERNAL_FLAG_MOVEMENT_STALE;
    if (sourcePlane)
        m_point.plane = *sourcePlane;
    m_segmentPoint = m_targetPoint = target;
    m_targetAgent  = targetAgent;
    StartSegment(target, false, true);
    const uint32_t now = Now();
    RecalcCells(now);
    TestObstacles(now, m_point);
    TestContacts(now, m_point, true, false);
    UpdateNeighbours(now, m_point, true, false);
    Reschedule();
}

void Agent::StopAt (const MapPoint & point) {
    BringUpToDate();
    m_velocity          = {};
    m_point             = point;
    m_segmentPoint      = AGENT_INVALID_POSITION;
    m_targetPoint       = AGENT_INVALID_POSITION;
    m_targetAgent       = 0;
    m_timeCellEvent     = 0;
    m_timeObstacleEvent = 0;
    m_timeStopMovement  = 0;
    AgentContextGet().tracker.OnMotion(*this);
}

void Agent::StopMove () {
    if (!(m_flags & INTERNAL_FLAG_IN_WORLD))
        return;
    PostOnClient(AGENT_NOTIFY_MOVE_STOPPED, &m_moveToken);
    BringUpToDate();
    StopAt(m_point);
    UpdateNeighbours(Now(), m_point, true, false);
    Reschedule();
}

void Agent::Place (const MapPoint & point) {
    if (IsMoving()) {
        StopAt(point);
    } else {
        BringUpToDate();
        m_point = point;
        AgentContextGet().tracker.OnMotion(*this);
    }
    const uint32_t now = Now();
    RecalcCells(now);
    m_timeObstacleEvent = 0;
    m_timeRadiusEvent   = 0;
    if (m_flags & INTERNAL_FLAG_IN_WORLD) {
        TestContacts(now, m_point, true, true);
        UpdateNeighbours(now, m_point, true, true);
    }
    Reschedule();
}

void Agent::SetSpeedAndFacing (float moveSpeed, unsigned facing) {
    ASSERT(moveSpeed >= AGENT_MIN_MOVE_SPEED);
    ASSERT(moveSpeed <= AGENT_MAX_MOVE_SPEED);
    ASSERT(!(facing & ~AGENT_FACING_MASK));
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    m_moveSpeed  = moveSpeed;
    m_facing     = facing;
    m_flags     |= INTERNAL_FLAG_MOVEMENT_STALE;
}

void Agent::SetMaxSpeed (float maxSpeed) {
    ASSERT(maxSpeed >= 0.0f);
    BringUpToDate();
    m_maxSpeed = maxSpeed;
    if ((m_flags & INTERNAL_FLAG_IN_WORLD) && AgentPointIsValid(m_targetPoint))
        StartMove(m_targetPoint, m_targetAgent, nullptr);
}

void Agent::SetFlags (uint32_t flags) {
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    const uint32_t old = m_flags;
    m_flags = (flags & ~AGENT_INTERNAL_FLAGS) | (old & AGENT_INTERNAL_FLAGS);
    if ((old ^ m_flags) & AGENT_FLAG_INVISIBLE) {
        ASSERT(!IsMoving());
        Place(m_point);
    }
}

void Agent::RotateTo (float targetAngle, float rotationRate) {
    ASSERT(std::isinf(targetAngle) || (targetAngle >= -AGENT_PI && targetAngle <= AGENT_PI));
    ASSERT(rotationRate > 0.0f);
    ASSERT(m_flags & INTERNAL_FLAG_IN_WORLD);
    if (IsMoving() && !(m_flags & AGENT_FLAG_PERSISTENT_ROTATION))
        return;
    m_targetAngle  = targetAngle;
    m_rotationRate = rotationRate;
    BringUpToDate();
    const uint32_t now = Now();
    uint32_t       ms  = AGENT_TIME_NEVER;
    if (!std::isinf(targetAngle)) {
        const float diff = WrapOnce(targetAngle - AngleAt(now));
        ms = FloorMs(std::fabs(diff) * 1000.0f / rotationRate);
    }
    m_timeStopRotation = AgentTimeNonZero(now + (ms ? ms : 1));
    Reschedule();
}

void Agent::StopRotate () {
    if (!(m_flags & INTERNAL_FLAG_IN_WORLD))
        return;
    PostOnClient(AGENT_NOTIFY_ROTATE_STOPPED, &m_rotateToken);
    BringUpToDate();
    m_rotationRate     = 0.0f;
    m_targetAngle      = 0.0f;
    m_timeStopRotation = 0;
}

void Agent::SetTeamToken (uint32_t token) {
    m_teamToken = token;
    if (IsClient())
        AgentNotifyPost(AGENT_NOTIFY_TEAM_TOKEN, m_agent, 0, token);
}

void Agent::SetFacing (const MathVec2 & dir, unsigned facing) {
    ASSERT(!(facing & ~AGENT_FACING_MASK));
    ApplyFacing(dir, facing);
}

void Agent::Remove () {
    if (m_flags & INTERNAL_FLAG_DESTROYING)
        return;
    const MapPoint point = (m_flags & INTERNAL_FLAG_IN_WORLD) ? PointAt(Now()) : m_point;
    m_flags &= ~INTERNAL_FLAG_IN_WORLD;
    Place(point);
    if (!IsClient())
        AgentNotifyPost(AGENT_NOTIFY_REMOVED, m_agent, 0, 0);
    m_flags |= INTERNAL_FLAG_DESTROYING;
}

Agent * AgentFind (unsigned world, unsigned agent) {
    const TArray<Agent *> & agents = World(world).agentArray;
    return agent < agents.Count() ? agents[agent] : nullptr;
}

Agent & AgentGet (unsigned world, unsigned agent) {
    Agent * twin = AgentFind(world, agent);
    ASSERT(twin);
    return *twin;
}

Agent & AgentCreateTwin (unsigned world, const AgentCreateInfo & info) {
    ASSERT(info.agent);
    ASSERT(info.agentDef);
    ASSERT(info.agentDef < AGENT_MAX_DEF_COUNT);
    ASSERT(info.teamRadius <= info.boundingRadius);
    AgentContext &    context = AgentContextGet();
    TArray<Agent *> & agents  = World(world).agentArray;
    if (agents.Count() <= info.agent) {
        unsigned count = agents.Count();
        agents.SetCount(info.agent + 1);
        for (unsigned index = count; index < agents.Count(); ++index)
            agents[index] = nullptr;
    }
    ASSERT(!agents[info.agent]);
    Agent * agent = new Agent(world, info);
    agents[info.agent] = agent;
    context.tracker.AddState(info.agent);
    if (world == WORLD_SYNC) {
        FAgentDefCreate factory = context.def[info.agentDef].classFactoryFunc;
        ASSERT(factory);
        FAgentNotify func     = nullptr;
        void *       userData = nullptr;
        factory(info.agent, info.classData, &func, &userData);
        context.notifyQueue.Register(info.agent, func, userData);
        AgentNotifyPost(AGENT_NOTIFY_CREATED, info.agent, 0, 0);
    }
    if (!AgentPointIsValid(info.point))
        return *agent;
    agent->m_flags |= INTERNAL_FLAG_IN_WORLD;
    agent->m_point  = info.point;
    const uint32_t now = agent->Now();
    // A move whose stop this world's clock has passed is over, as the resync
    // leaves one: taken over it would never end, for a past time is never
    // scheduled and a segment ends only at its own stop. The agent stands
    // where its point lies from the stop on.
    if (info.timeStopMovement && AgentTimeBefore(info.timeStopMovement, now)) {
        agent->m_point = info.segmentPoint;
    } else if (info.timeStopMovement) {
        agent->m_detourCount      = info.detourCount;
        agent->m_velocity         = info.velocity;
        agent->m_segmentPoint     = info.segmentPoint;
        agent->m_targetPoint      = info.targetPoint;
        agent->m_targetAgent      = info.targetAgent;
        agent->m_timeStopMovement = info.timeStopMovement;
        const MapPoint & a = info.segmentPoint, & b = info.targetPoint;
        if (a.x != b.x || a.y != b.y || a.plane != b.plane)
            agent->m_flags |= INTERNAL_FLAG_DETOUR;
    }
    if (info.timeStopRotation)
        agent->m_timeStopRotation = info.timeStopRotation;
    agent->RecalcCells(now);
    agent->m_timeObstacleEvent = AgentTimeNonZero(now);
    agent->m_timeRadiusEvent   = AgentTimeNonZero(now);
    agent->UpdateNeighbours(now, agent->PointAt(now), true, true);
    agent->Reschedule();
    return *agent;
}

void AgentCreate (const AgentCreateInfo & info) {
    AgentCreateTwin(WORLD_SYNC, info);
    AgentCreateTwin(WORLD_CLIENT, info);
}

void AgentRemove (unsigned agent) {
    AgentGet(WORLD_SYNC, agent).Remove();
    AgentGet(WORLD_CLIENT, agent).Remove();
}

void AgentDeleteTwins (unsigned agent) {
    AgentContext & context = AgentContextGet();
    for (unsigned world = 0; world < AGENT_WORLDS; ++world) {
        Agent & twin = AgentGet(world, agent);
        ASSERT(twin.m_flags & INTERNAL_FLAG_DESTROYING);
        ASSERT(!(twin.m_flags & INTERNAL_FLAG_IN_WORLD));
        context.notifyQueue.Clear(agent);
        context.world[world].agentArray[agent] = nullptr;
        context.tracker.RemoveState(agent);
        delete &twin;
    }
}
