#pragma once
// The character object of each character agent: made by the owner of the
// character agent definition, told of its agent's life by the agent system,
// and deleted with the agent. It ties the agent to its view and holds its
// equipped items. For the one agent the player controls it predicts movement
// and facing on the client (walking, moving to a clicked point along a path,
// turning) and reports the facing it chose to the game server; it is an agent
// timer so that it can run the facing check and the direction refresh later.

#include "base/rtl/list.h"
#include "base/rtl/math.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agtimer.h"
#include "engine/map/map.h"

#include <cstdint>
#include <limits>

constexpr unsigned CHAR_EQUIP_SLOTS  = 9;
constexpr unsigned CHAR_PATH_POINTS  = 8;
constexpr unsigned CHAR_NO_ITEM_TYPE = 46;  // the item type of an empty slot 0
constexpr unsigned CHAR_BUNDLE_TYPE  = 6;

// Status word bits (agent status flags).
constexpr uint32_t CHAR_STATUS_DEAD       = 0x10;
constexpr uint32_t CHAR_STATUS_NO_PATHING = 0x100;

// m_flags bits.
constexpr uint32_t CHAR_FLAG_SUSPENDED      = 0x01;
constexpr uint32_t FLAG_CONTROLLED          = 0x02;
constexpr uint32_t CHAR_FLAG_FACING_ENABLED = 0x04;
constexpr uint32_t CHAR_FLAG_CLASS_ALLY     = 0x08;  // class flag 0x10
constexpr uint32_t CHAR_FLAG_NO_TURN        = 0x20;  // class flag 0x1000
constexpr uint32_t CHAR_FLAG_DISPLAYED      = 0x40;  // a display record existed at creation

// Controlled-state notification bits.
constexpr uint32_t CHAR_CONTROLLED_SET    = 0x1;
constexpr uint32_t CHAR_CONTROLLED_REINIT = 0x2;

// Walking facing modes, from the signs of the forward and the strafe input.
constexpr unsigned CHAR_FACING_FORWARD = 1;

// The turn rate of 2 pi / 3 radians per second, and pi, as the agents use them.
// An empty path entry.
constexpr MapPoint CHAR_PATH_POINT_NONE = { std::numeric_limits<float>::infinity(),
                                            std::numeric_limits<float>::infinity(), 0, 0 };

constexpr float CHAR_TURN_RATE = 2.0943952f;
constexpr float CHAR_PI        = 3.1415927f;

constexpr uint32_t CHAR_FACING_DELAY_MS  = 250;
constexpr uint32_t CHAR_REFRESH_DELAY_MS = 100;
constexpr uint32_t CHAR_REFRESH_WINDOW_MS = 2000;

struct CharCliChar : AgentTimer {
    CharCliChar (unsigned agent, uint32_t classId);
    ~CharCliChar () override;
    // The timer: the facing check and the direction refresh when due.
    void OnTimer () override;

    // Controlled-character movement (FLAG_CONTROLLED only). Walk and
    // MoveToPoint return 0 when there is no path; the caller then stops the
    // character with CharStopMoving.
    int  CharWalk (const MapPoint & start, const MathVec2 & direction, const MathVec2 & scaledDirection,
                   unsigned facingMode);
    int  CharMoveToPoint (const MapPoint & target);
    // rate in [-1, 1]; 0 stops turning.
    void CharTurn (float rate);
    void CharSetMoveDirection (const MathVec2 & direction);
    void CharSetFacingEnabled (bool enabled);
    void CharStopMoving ();
    void CharStopMove ();

    // From the character client's messages.
    void CharSetEquipped (unsigned slot, uint32_t item);
    void CharApplyAgentUpdate (unsigned type, unsigned source, uint32_t value);
    void CharSetStatus (uint32_t status);

    void CharNotify (const AgentNotify & notify);

    unsigned m_agent;
    uint32_t m_classId;
    uint32_t m_displayClass      = 0;
    uint32_t m_compositeMask     = 0;
    uint32_t m_equipped[CHAR_EQUIP_SLOTS] = {};
    uint32_t m_firstSlotItemType = CHAR_NO_ITEM_TYPE;
    MathVec2 m_moveDir           = {};
    MathVec2 m_facingTarget      = {};
    unsigned m_facingMode        = CHAR_FACING_FORWARD;
    unsigned m_moveFacing        = 1;
    uint32_t m_flags             = 0;
    uint32_t m_moveSequence      = 0;
    float    m_moveSpeed         = 1.0f;
    MapPoint m_path[CHAR_PATH_POINTS];
    float    m_turnRate          = 0.0f;
    float    m_lastFacingAngle   = 0.0f;
    float    m_lastFacingSpeed   = 0.0f;
    uint32_t m_status            = 0;
    uint32_t m_timerBits         = 0;
    uint32_t m_facingDueMs       = 0;
    uint32_t m_refreshDueMs      = 0;
    uint32_t m_lastDirUpdateMs   = 0;
    TLink    m_link;

private:
    void CharCreated ();
    void CharDestroyed ();
    void CharSetControlled (uint32_t flags);
    void CharMoveDone (uint32_t token);
    // Clear empties the path; reset also forgets the current move.
    void CharClearPath ();
    void CharResetPath ();
    void CharArmFacing ();
    void CharArmDirectionRefresh ();
    void CharReschedule ();
    void CharFacingUpdate ();
    void CharSendFacing (float angle, float speed);
    bool CharIsDead () const { return (m_status & CHAR_STATUS_DEAD) != 0; }
    bool CharIsMoving () const;
    // Drops the leading points within distance 1 of start on its plane;
    // false when none is left.
    static bool CharTrimPath (const MapPoint & start, unsigned * count, MapPoint points[]);
    void CharTakePath (unsigned count, const MapPoint points[]);
    void CharFinishMoveRequest ();
};

// The owner of the character agent definition: makes the object of a new
// character agent and names CharCliCharNotify as its procedure.
void CharCliAgentDefCreate (unsigned agent, uint32_t classId, FAgentNotify * notifyProc, void ** userData);
void CharCliCharNotify (const AgentNotify & notify);
