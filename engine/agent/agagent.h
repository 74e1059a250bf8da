#pragma once
// One twin of an agent in one world: it moves in straight segments at a
// constant velocity and turns at a constant rate, so its point and angle at
// any time follow from its last state; every change of motion is an event of
// its own timer. All arithmetic is float in a fixed order: the sync world must
// reproduce the server's positions to the bit.

#include <cmath>
#include <cstdint>

#include "engine/agent/agdef.h"
#include "engine/agent/agmap.h"
#include "engine/agent/agtimer.h"
#include "engine/agent/agworld.h"

// Public flags, set by the server.
constexpr uint32_t AGENT_FLAG_COLLIDE             = 0x1;
constexpr uint32_t AGENT_FLAG_INVISIBLE           = 0x2;
constexpr uint32_t AGENT_FLAG_PERSISTENT_ROTATION = 0x4;
constexpr uint32_t AGENT_FLAG_KEEP_BLOCKED_TARGET = 0x8;
// Internal flags, bits 16 to 21.
constexpr uint32_t INTERNAL_FLAG_DESTROYING     = 0x10000;
constexpr uint32_t INTERNAL_FLAG_IN_WORLD       = 0x20000;
constexpr uint32_t INTERNAL_FLAG_DETOUR         = 0x40000;
constexpr uint32_t INTERNAL_FLAG_MOVEMENT_STALE = 0x80000;
constexpr uint32_t AGENT_INTERNAL_FLAGS         = 0x3F0000;

constexpr float    AGENT_MIN_MOVE_SPEED = 0.01f;
constexpr float    AGENT_MAX_MOVE_SPEED = 1.0f;
constexpr unsigned AGENT_FACING_MASK    = 15;
// Far enough to count as never, near enough for signed time differences.
constexpr uint32_t AGENT_TIME_NEVER     = 0x1fffffff;

constexpr MapPoint AGENT_INVALID_POSITION = { INFINITY, INFINITY, 0, nullptr };

inline bool AgentPointIsValid (const MapPoint & point) {
    return !(point.x == INFINITY && point.y == INFINITY);
}

// x, y and plane; the cached trapezoid does not count.
inline bool AgentSamePoint (const MapPoint & a, const MapPoint & b) {
    return a.x == b.x && a.y == b.y && a.plane == b.plane;
}

// The values a twin starts with, as the server's create message gives them.
struct AgentCreateInfo {
    unsigned agent          = 0;
    uint32_t classData      = 0;
    unsigned agentDef       = 0;
    uint32_t flags          = 0;
    uint32_t time           = 0;
    MapPoint point          = AGENT_INVALID_POSITION;
    MathVec2 direction      = { 1.0f, 0.0f };
    float    maxSpeed       = 0.0f;
    float    moveSpeed      = 1.0f;
    unsigned facing         = 0;
    float    boundingRadius = 0.0f;
    float    teamRadius     = 0.0f;
    uint32_t teamToken      = 0;
    // A running move and rotation, taken over when their stop times are set.
    uint32_t timeStopMovement = 0;
    uint32_t detourCount      = 0;
    MathVec2 velocity         = {};
    MapPoint segmentPoint     = AGENT_INVALID_POSITION;
    MapPoint targetPoint      = AGENT_INVALID_POSITION;
    unsigned targetAgent      = 0;
    uint32_t timeStopRotation = 0;
    float    rotationRate     = 0.0f;
    float    targetAngle      = 0.0f;
};

class Agent : public AgentTimer {
public:
    Agent (unsigned world, const AgentCreateInfo & info);

    void OnTimer () override;

    bool IsMoving () const { return m_timeStopMovement != 0; }
    bool IsRotating () const { return m_timeStopRotation != 0; }
    bool IsClient () const { return m_world == WORLD_CLIENT; }
    uint32_t Now () const;

    // Motion read off the last state.
    MapPoint PointAt (uint32_t time) const;
    // The point as the contact tests see another agent: no segment end.
    MapPoint PointForContact (uint32_t time) const;
    float    AngleAt (uint32_t time);
    MathVec2 DirectionAt (uint32_t time);

    // Operations of the player's moves, the message handlers and the resync.
    void StartMove (const MapPoint & target, unsigned targetAgent, const uint32_t * sourcePlane);
    void StopMove ();
    void Place (const MapPoint & point);
    void SetSpeedAndFacing (float moveSpeed, unsigned facing);
    void SetMaxSpeed (float maxSpeed);
    void SetFlags (uint32_t flags);
    void RotateTo (float targetAngle, float rotationRate);
    void StopRotate ();
    void SetTeamToken (uint32_t token);
    void SetFacing (const MathVec2 & dir, unsigned facing);
    void Remove ();

    unsigned m_agent;
    uint32_t m_classData;
    unsigned m_agentDef;
    uint32_t m_flags;
    unsigned m_world;
    uint32_t m_timeCellEvent     = 0;
    uint32_t m_timeObstacleEvent = 0;
    uint32_t m_timeRadiusEvent   = 0;
    uint32_t m_timeStopMovement  = 0;
    uint32_t m_timeStopRotation  = 0;
    uint32_t m_moveToken         = 0;
    uint32_t m_rotateToken       = 0;
    uint32_t m_time;
    float    m_maxSpeed;
    float    m_moveSpeed;
    uint32_t m_detourCount       = 0;
    MapPoint m_point             = AGENT_INVALID_POSITION;
    MapPoint m_segmentPoint      = AGENT_INVALID_POSITION;
    unsigned m_targetAgent       = 0;
    MapPoint m_targetPoint       = AGENT_INVALID_POSITION;
    MathVec2 m_velocity          = {};
    float    m_angle             = INFINITY;
    MathVec2 m_direction;
    unsigned m_facing;
    float    m_rotationRate      = 0.0f;
    float    m_targetAngle       = 0.0f;
    float    m_boundingRadius;
    uint32_t m_teamToken;
    float    m_teamRadius;
    AgentCellRect m_cellRect[AGENT_GRID_LINKS];

    // agagent.cpp
    void BringUpToDate ();
    void StartSegment (const MapPoint & point, bool detour, bool setFacing);
    void StopAt (const MapPoint & point);
    void ApplyFacing (const MathVec2 & dir, unsigned facing);
    void PostOnClient (unsigned kind, uint32_t * token, unsigned otherAgent = 0);

    // agevent.cpp
    void  Reschedule ();
    bool  RecalcCells (uint32_t time);
    bool  TestObstacles (uint32_t time, const MapPoint & point);
    bool  TestContacts (uint32_t time, const MapPoint & point, bool recalcAll, bool all);
    void  UpdateNeighbours (uint32_t time, const MapPoint & point, bool force, bool all);
    bool  IsStraightPathClear (const MapPoint & from, const MapPoint & to);
    MapPoint DetourPoint (const MapPoint & point, const MathVec2 & center, float reachSq);
    float Reach () const;
    MathRect CellBounds () const;

};

// Squared distance below which the two touch.
float AgentCombinedReachSq (const Agent & a, const Agent & b);
// Seconds until two discs meet (relative position r, relative velocity w),
// +infinity when never; |r|^2 must be at least reachSq.
float AgentContactTime (const MathVec2 & r, const MathVec2 & w, float reachSq);
// Codes 0 and 9..15 keep the agent's direction, whatever the move's.
bool     AgentFacingKeeps (unsigned facing);
// The direction d turned by one of the other codes (1 is d itself).
MathVec2 AgentFacingDirection (const MathVec2 & d, unsigned facing);
// The time, never 0 (which means none).
inline uint32_t AgentTimeNonZero (uint32_t time) {
    return time ? time : 1;
}

// The twins. Null when the world has no agent of that id.
Agent * AgentFind (unsigned world, unsigned agent);
Agent & AgentGet (unsigned world, unsigned agent);
// The twin that the player's moves and the owners' reads name.
inline Agent & AgentGetClientTwin (unsigned agent) {
    return AgentGet(WORLD_CLIENT, agent);
}
// Makes one twin; the sync twin calls its definition's owner and posts
// AGENT_NOTIFY_CREATED. A twin with a valid point starts in its world.
Agent & AgentCreateTwin (unsigned world, const AgentCreateInfo & info);
// Both twins, the sync twin first.
void    AgentCreate (const AgentCreateInfo & info);
// Takes both twins out of their worlds; the owner hears of it at the next
// delivery, after which both are deleted.
void    AgentRemove (unsigned agent);
// After the owner got AGENT_NOTIFY_REMOVED.
void    AgentDeleteTwins (unsigned agent);
