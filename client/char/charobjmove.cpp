// The controlled character's predicted movement and facing: walking along a
// direction, moving to a clicked point along a path of up to eight points,
// turning, and the facing reports to the game server. Two delayed checks run
// on the object's agent timer: the facing check turns the idle agent toward
// its move direction; the direction refresh follows the agent's velocity
// while it keeps changing.

#include "client/char/charobj.h"

#include "base/rtl/mem.h"
#include "client/char/charmsgsend.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliui.h"
#include "client/present/avchar.h"
#include "engine/agent/agmove.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr unsigned CHAR_TRACE_POINTS     = CHAR_PATH_POINTS + 1;
constexpr float    CHAR_NEAR_DISTANCE    = 1.0f;
constexpr float    CHAR_TRACE_DISTANCE   = 10000.0f;
constexpr float    CHAR_FACING_CHANGE_SQ = 0.0003f;
constexpr float    CHAR_MIN_TURN_SPEED   = 0.1f;
constexpr float    CHAR_MIN_SPEED_FACTOR = 0.33f;

constexpr unsigned CHAR_TIMER_FACING  = 0;
constexpr unsigned CHAR_TIMER_REFRESH = 1;

MathVec2 CharMoveUnit (float x, float y) {
    float length = std::sqrt(x * x + y * y);
    if (length == 0.0f)
        return { 0.0f, 0.0f };
    return { x / length, y / length };
}

// The speed factor of a move from start to point while facing facingTarget:
// slower the further the move turns from the facing.
float CharMoveSpeedFactor (const MapPoint & start, const MapPoint & point, const MathVec2 & facingTarget,
                           float bias) {
    MathVec2 unit = CharMoveUnit(point.x - start.x, point.y - start.y);
    float    dot  = unit.x * facingTarget.x + unit.y * facingTarget.y + bias;
    return std::clamp(dot, CHAR_MIN_SPEED_FACTOR, 1.0f);
}

float CharMoveWalkSpeed (unsigned facingMode) {
    if (facingMode >= 4 && facingMode <= 6)
        return 0.66f;
    if (facingMode == 7 || facingMode == 8)
        return 0.75f;
    return 1.0f;
}

bool CharMoveIsZero (const MathVec2 & vec) {
    return vec.x == 0.0f && vec.y == 0.0f;
}

float CharMoveAngle (const MathVec2 & vec) {
    return std::atan2(vec.y, vec.x);
}

} // namespace

bool CharCliChar::CharIsMoving () const {
    MathVec2 velocity;
    AgentGetVelocity(m_agent, &velocity);
    return !CharMoveIsZero(velocity);
}

bool CharCliChar::CharTrimPath (const MapPoint & start, unsigned * count, MapPoint points[]) {
    unsigned first = 0;
    while (first < *count && points[first].plane == start.plane &&
           MapQueryPathDistance(points[first], start, CHAR_NEAR_DISTANCE, true) <= CHAR_NEAR_DISTANCE)
        ++first;
    std::copy(points + first, points + *count, points);
    *count -= first;
    return *count != 0;
}

void CharCliChar::CharTakePath (unsigned count, const MapPoint points[]) {
    CharClearPath();
    for (unsigned index = 1; index < count; ++index) {
        ASSERT(index - 1 < arrsize(m_path));
        m_path[index - 1] = points[index];
    }
}

void CharCliChar::CharFinishMoveRequest () {
    CharCliContext * context = CharCliContextGet();
    ASSERT(this == context->playerControlledChar);
    context->lastReportedPos = CHAR_POSITION_NONE;
}

int CharCliChar::CharWalk (const MapPoint & start, const MathVec2 & direction, const MathVec2 & scaledDirection,
                           unsigned facingMode) {
    ASSERT(m_flags & FLAG_CONTROLLED);
    if ((m_status & (CHAR_STATUS_NO_PATHING | CHAR_STATUS_DEAD)) || (m_flags & CHAR_FLAG_SUSPENDED)) {
        AgentClearTrackHistory(m_agent);
        CharFinishMoveRequest();
        return 1;
    }
    MapPoint points[CHAR_TRACE_POINTS];
    unsigned count = 0;
    MapQueryPathDir(start, scaledDirection, 0, CHAR_TRACE_POINTS, &count, points);
    count = std::min(count, CHAR_TRACE_POINTS);
    if (!CharTrimPath(start, &count, points))
        return 0;
    float dx = direction.x - m_facingTarget.x;
    float dy = direction.y - m_facingTarget.y;
    if (dx * dx + dy * dy >= CHAR_FACING_CHANGE_SQ || facingMode != m_facingMode) {
        m_facingTarget = direction;
        m_facingMode   = facingMode;
        AgentSetFacing(m_agent, direction, facingMode);
    }
    m_moveSpeed  = CharMoveWalkSpeed(facingMode);
    float factor = CharMoveSpeedFactor(start, points[0], m_facingTarget, 0.01f);
    ++m_moveSequence;
    m_moveFacing = 0;
    AgentMoveToPoint(m_agent, points[0], m_moveSpeed * factor, 0, m_moveSequence);
    CharTakePath(count, points);
    CharFinishMoveRequest();
    return 1;
}

int CharCliChar::CharMoveToPoint (const MapPoint & target) {
    ASSERT(m_flags & FLAG_CONTROLLED);
    MapPoint position;
    AgentGetPosition(&position, m_agent);
    if (target.x != position.x || target.y != position.y) {
        m_moveDir = CharMoveUnit(target.x - position.x, target.y - position.y);
        CharArmFacing();
    }
    m_lastDirUpdateMs = AgentGetSyncTimeMs();
    CharArmDirectionRefresh();
    if ((m_status & CHAR_STATUS_NO_PATHING) || (m_flags & CHAR_FLAG_SUSPENDED)) {
        AgentClearTrackHistory(m_agent);
        CharFinishMoveRequest();
        return 1;
    }
    bool near = target.plane == position.plane &&
                MapQueryPathDistance(target, position, CHAR_NEAR_DISTANCE, true) <= CHAR_NEAR_DISTANCE;
    if (!near) {
        MapPoint points[CHAR_TRACE_POINTS];
        unsigned count = 0;
        MapQueryPathTrace(position, target, CHAR_TRACE_DISTANCE, CHAR_TRACE_POINTS, &count, points);
        count = std::min(count, CHAR_TRACE_POINTS);
        if (!CharTrimPath(position, &count, points))
            return 0;
        ++m_moveSequence;
        m_facingTarget = { 0.0f, 0.0f };
        m_moveSpeed    = 1.0f;
        m_facingMode   = CHAR_FACING_FORWARD;
        m_moveFacing   = 1;
        AgentMoveToPoint(m_agent, points[0], 1.0f, 1, m_moveSequence);
        CharTakePath(count, points);
    }
    CharFinishMoveRequest();
    return 1;
}

void CharCliChar::CharMoveDone (uint32_t token) {
    if (token != m_moveSequence || std::isinf(m_path[0].x)) {
        CharResetPath();
        CharArmFacing();
        return;
    }
    float speed = m_moveSpeed;
    if (!CharMoveIsZero(m_facingTarget)) {
        MapPoint position;
        AgentGetPosition(&position, m_agent);
        speed = m_moveSpeed * CharMoveSpeedFactor(position, m_path[0], m_facingTarget, 0.0f);
    }
    ++m_moveSequence;
    AgentMoveToPoint(m_agent, m_path[0], speed, m_moveFacing, m_moveSequence);
    std::copy(m_path + 1, m_path + CHAR_PATH_POINTS, m_path);
    m_path[CHAR_PATH_POINTS - 1] = CHAR_PATH_POINT_NONE;
}

void CharCliChar::CharTurn (float rate) {
    if (CharIsDead() || (m_flags & CHAR_FLAG_SUSPENDED) || !(m_flags & FLAG_CONTROLLED)) {
        m_turnRate = 0.0f;
        return;
    }
    if (m_flags & CHAR_FLAG_NO_TURN)
        return;
    m_turnRate = rate;
    float angle;
    float speed;
    if (rate == 0.0f) {
        MathVec2 dir;
        AgentGetDirection(m_agent, &dir);
        angle = CharMoveAngle(dir);
        speed = 1.0f;
        AgentStopRotate(m_agent, 0);
    } else {
        angle = rate > 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        speed = std::fabs(rate);
        AgentRotateTo(m_agent, angle, speed * CHAR_TURN_RATE, 0);
    }
    if (!CharIsMoving() && (angle != m_lastFacingAngle || speed != m_lastFacingSpeed))
        CharSendFacing(angle, speed);
}

void CharCliChar::CharSetMoveDirection (const MathVec2 & direction) {
    m_moveDir = direction;
    CharArmFacing();
}

void CharCliChar::CharSetFacingEnabled (bool enabled) {
    if (!enabled) {
        m_flags &= ~CHAR_FLAG_FACING_ENABLED;
        return;
    }
    m_flags |= CHAR_FLAG_FACING_ENABLED;
    if (!AvManagerTestFlag1())
        CharArmFacing();
}

void CharCliChar::CharStopMoving () {
    AgentClearTrackHistory(m_agent);
    CharResetPath();
    m_lastDirUpdateMs = AgentGetSyncTimeMs();
    CharArmDirectionRefresh();
    if (this == CharCliContextGet()->playerControlledChar)
        CharCliBroadcast(UI_MSG_CONTROLLED_MOVE_STOPPED, nullptr);
}

void CharCliChar::CharStopMove () {
    AgentStopMove(m_agent, 0);
}

void CharCliChar::CharSendFacing (float angle, float speed) {
    CharMsgSend62(std::bit_cast<uint32_t>(angle), std::bit_cast<uint32_t>(speed));
    m_lastFacingAngle = angle;
    m_lastFacingSpeed = speed;
}

void CharCliChar::CharArmFacing () {
    if (CharIsDead() || (m_flags & CHAR_FLAG_SUSPENDED) || !(m_flags & FLAG_CONTROLLED) ||
        (m_timerBits & 1u << CHAR_TIMER_FACING))
        return;
    m_facingDueMs = AgentGetSyncTimeMs() + CHAR_FACING_DELAY_MS;
    m_timerBits |= 1u << CHAR_TIMER_FACING;
    CharReschedule();
}

void CharCliChar::CharArmDirectionRefresh () {
    if (CharIsDead() || !(m_flags & FLAG_CONTROLLED) || (m_timerBits & 1u << CHAR_TIMER_REFRESH))
        return;
    m_refreshDueMs = AgentGetSyncTimeMs() + CHAR_REFRESH_DELAY_MS;
    m_timerBits |= 1u << CHAR_TIMER_REFRESH;
    CharReschedule();
}

void CharCliChar::CharReschedule () {
    const uint32_t targets[] = { m_facingDueMs, m_refreshDueMs };
    CharTimerScheduleEarliest(this, m_timerBits, arrsize(targets), targets);
}

void CharCliChar::OnTimer () {
    ASSERT(m_link.IsLinked());
    uint32_t now = AgentGetSyncTimeMs();
    // A check is due once the clock has reached it, so that one expiry after
    // a jump of the clock runs both.
    if ((m_timerBits & 1u << CHAR_TIMER_FACING) && !AgentTimeBefore(now, m_facingDueMs)) {
        m_timerBits &= ~(1u << CHAR_TIMER_FACING);
        CharFacingUpdate();
    }
    if ((m_timerBits & 1u << CHAR_TIMER_REFRESH) && !AgentTimeBefore(now, m_refreshDueMs)) {
        m_timerBits &= ~(1u << CHAR_TIMER_REFRESH);
        ASSERT(m_flags & FLAG_CONTROLLED);
        MathVec2 velocity;
        AgentGetVelocity(m_agent, &velocity);
        if (!CharIsDead() && m_moveFacing == 1 && !CharMoveIsZero(velocity)) {
            m_moveDir = velocity;
            CharArmFacing();
            m_lastDirUpdateMs = now;
        }
        if (now - m_lastDirUpdateMs < CHAR_REFRESH_WINDOW_MS)
            CharArmDirectionRefresh();
    }
    CharReschedule();
    // The queue runs a timer still due now again at once.
    ASSERT(!IsLinked() || (int32_t) (GetTargetMs() - now) > 0);
}

void CharCliChar::CharFacingUpdate () {
    ASSERT(m_flags & FLAG_CONTROLLED);
    if ((m_flags & CHAR_FLAG_NO_TURN) || CharMoveIsZero(m_moveDir) || !(m_flags & CHAR_FLAG_FACING_ENABLED))
        return;
    if (CharIsDead() || (m_flags & CHAR_FLAG_SUSPENDED) || m_turnRate != 0.0f || CharIsMoving()) {
        CharArmFacing();
        return;
    }
    MathVec2 dir;
    AgentGetDirection(m_agent, &dir);
    float target = CharMoveAngle(m_moveDir);
    float delta  = target - CharMoveAngle(dir);
    if (delta > CHAR_PI)
        delta -= 2.0f * CHAR_PI;
    else if (delta < -CHAR_PI)
        delta += 2.0f * CHAR_PI;
    float speed = std::fabs(delta) / CHAR_TURN_RATE;
    speed       = speed < 0.5f ? speed * 2.0f : 1.0f;
    if (speed < CHAR_MIN_TURN_SPEED)
        return;
    AgentRotateTo(m_agent, target, speed * CHAR_TURN_RATE, 0);
    CharSendFacing(target, speed);
}
