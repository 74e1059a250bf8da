// Requests that move or turn the acting character: walking in a direction or
// to a point predicts the move locally before the server hears of it.

#include "client/char/chclireq.h"

#include "client/char/chcli_local.h"
#include "client/char/chclireq_local.h"
#include "client/char/charmsgsend.h"

#include "base/rtl/error.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agmove.h"

#include <cmath>

namespace {

// Direction codes by the signs of the forward (rows) and strafe (columns)
// input, each -1, 0 or 1.
constexpr unsigned CHAR_REQ_WALK_CODES[3][3] = {
    { 5, 4, 6 },  // backward
    { 7, 1, 8 },  // standing
    { 2, 1, 3 },  // forward
};

int CharReqSign (int value) {
    return (value > 0) - (value < 0);
}

bool CharReqInMapRect (const MapPoint & point) {
    MapRect rect;
    MapGetRect(&rect);
    return point.x >= rect.x0 && point.x < rect.x1 && point.y >= rect.y0 && point.y < rect.y1;
}

// A move the path map refused: the character stops where it is, and when it
// stands off the path map every agent is put back where the server has it.
void CharReqMoveFailed (CharCliChar * character) {
    character->CharStopMoving();
    MapPoint position;
    AgentGetPosition(&position, character->m_agent);
    if (!MapIsPointOnPathMap(position))
        AgentResyncAll();
}

} // namespace

void CharCliWalkDirection (const MathVec2 & direction, float scale, int forward, int side, bool send) {
    CharCliChar * character = CharCliReqActing();
    if (!character)
        return;
    MapPoint position;
    AgentGetPosition(&position, character->m_agent);
    const MathVec2 vector = { direction.x * scale, direction.y * scale };
    const unsigned code   = CHAR_REQ_WALK_CODES[CharReqSign(forward) + 1][CharReqSign(side) + 1];
    if (!character->CharWalk(position, direction, vector, code))
        CharReqMoveFailed(character);
    if (send)
        CharMsgSend59(position, vector, code);
}

void CharCliWalkToPoint (const MapPoint & point) {
    if (!CharReqInMapRect(point))
        return;
    CharCliChar * character = CharCliReqActing();
    if (!character)
        return;
    if (!character->CharMoveToPoint(point))
        CharReqMoveFailed(character);
    CharMsgSend60(point);
}

void CharCliMoveToPoint (const MapPoint & point) {
    if (CharReqInMapRect(point) && CharCliReqActing())
        CharMsgSend70(point);
}

void CharCliReportPosition () {
    CharCliChar * character = CharCliReqActing();
    if (!character)
        return;
    MapPoint position;
    AgentGetPosition(&position, character->m_agent);
    CharCliPosition & last = CharCliContextGet()->lastReportedPos;
    if (std::fabs(position.x - last.x) < 1 && std::fabs(position.y - last.y) < 1 && position.plane == last.plane)
        return;
    last = { position.x, position.y, position.plane, 0 };
    character->CharStopMove();
    CharMsgSend69(position);
}

void CharCliTurn (float rotation) {
    ASSERT((rotation >= -1.0f) && (rotation <= 1.0f));
    if (CharCliChar * character = CharCliReqActing())
        character->CharTurn(rotation);
}

void CharCliSetControlledMoveDir (const MathVec2 & direction) {
    if (CharCliChar * character = CharCliReqActing())
        character->CharSetMoveDirection(direction);
}

void CharCliSetFacingEnabled (bool enabled) {
    if (CharCliChar * character = CharCliContextGet()->playerControlledChar)
        character->CharSetFacingEnabled(enabled);
}
