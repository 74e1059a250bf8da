// Selecting the command flag the player carries: a hot key pressed once
// selects its flag after COMPASS_FLAG_KEY_SECS (pressed again by then, it
// selects nothing), a button of the ring selects on release, and the
// selected flag travels as a drag of type 0 from the compass until it is
// dropped or the drag ends. A drag that the frame system ends without a
// drop comes back as FRAME_MSG_DRAG_END and deselects.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "engine/frame/frinput.h"

namespace {

// The ring button under a point, or none when the point is on a button
// whose flag is unavailable.
CompassRingHit RingHit (const Compass & compass, const MathVec2 & point, bool * unavailable) {
    const CompassRingHit hit = CompassAiControlButtonAt(*compass.aiControl, point);
    *unavailable             = hit.button != COMPASS_FLAG_NONE && !CompassIsFlagAvailable(hit.button);
    return hit;
}

} // namespace

void CompassSelect (Compass * compass, unsigned flag) {
    if (compass->selectedFlag == COMPASS_FLAG_NONE)
        compass->startDrag = true;
    compass->selectedFlag = flag;
    FrameInvalidate(compass->frameId);
}

void CompassDeselect (Compass * compass) {
    compass->selectedFlag = COMPASS_FLAG_NONE;
    FrameInvalidate(compass->frameId);
}

void CompassOnFlagKey (Compass * compass, unsigned aiFlag) {
    if (!compass->aiControl)
        return;
    if (aiFlag == AI_COMMAND_FLAGS) {
        FrameKillTimer(compass->frameId, COMPASS_TIMER_FLAG_KEY);
        if (compass->selectedFlag != COMPASS_FLAG_NONE) {
            CompassDeselect(compass);
            FrameDragCancel();
            compass->pendingFlag = COMPASS_FLAG_NONE;
        }
        return;
    }
    ASSERT(aiFlag < AI_COMMAND_FLAGS);
    if (!CompassIsFlagAvailable(aiFlag))
        return;
    FrameKillTimer(compass->frameId, COMPASS_TIMER_FLAG_KEY);
    if (aiFlag != compass->pendingFlag) {
        FrameSetTimer(compass->frameId, COMPASS_TIMER_FLAG_KEY, COMPASS_FLAG_KEY_SECS);
        compass->pendingFlag = aiFlag;
        return;
    }
    if (CompassIsFlagPlaced(aiFlag)) {
        CompassCanvasClearFlag(aiFlag);
        CompassDeselect(compass);
        FrameDragCancel();
    }
    compass->pendingFlag = COMPASS_FLAG_NONE;
}

void CompassOnFlagTimer (Compass * compass) {
    if (compass->selectedFlag == compass->pendingFlag) {
        CompassDeselect(compass);
        FrameDragCancel();
    }
    else
        CompassSelect(compass, compass->pendingFlag);
    compass->pendingFlag = COMPASS_FLAG_NONE;
}

void CompassOnDrop (Compass * compass, const FrameDragMsg & drop) {
    if (!compass->aiControl)
        return;
    *(uint32_t *) drop.result = 1;
    bool                 unavailable;
    const CompassRingHit hit = RingHit(*compass, { drop.x, drop.y }, &unavailable);
    if (!unavailable && (drop.doubleClick & 1)) {
        if (hit.button != COMPASS_FLAG_NONE)
            CompassCanvasClearFlag(hit.button);
        else
            CompassCanvasClearAllFlags();
    }
    else if (!unavailable && hit.clear)
        CompassCanvasClearAllFlags();
    else if (!unavailable && hit.button == COMPASS_FLAG_NONE)
        CompassPlaceSelectedFlag(compass, { drop.x, drop.y });
    if (unavailable || (drop.doubleClick & 1) || hit.clear || hit.button == compass->selectedFlag ||
        hit.button == COMPASS_FLAG_NONE) {
        CompassDeselect(compass);
        return;
    }
    compass->selectedFlag = hit.button;
    compass->startDrag    = true;
    FrameInvalidate(compass->frameId);
}

void CompassOnMouseUp (Compass * compass, const MathVec2 & point) {
    compass->pendingFlag = COMPASS_FLAG_NONE;
    FrameKillTimer(compass->frameId, COMPASS_TIMER_FLAG_KEY);
    if (!compass->aiControl)
        return;
    bool                 unavailable;
    const CompassRingHit hit = RingHit(*compass, point, &unavailable);
    if (unavailable)
        compass->selectedFlag = COMPASS_FLAG_NONE;
    else if (hit.button != COMPASS_FLAG_NONE)
        CompassSelect(compass, hit.button);
    else if (hit.clear)
        CompassCanvasClearAllFlags();
    else if (!hit.clear)
        FrameDragCancel();
    FrameInvalidate(compass->frameId);
}

void CompassPlaceSelectedFlag (Compass * compass, const MathVec2 & point) {
    if (compass->selectedFlag == COMPASS_FLAG_NONE)
        return;
    if (compass->markers) {
        const CompassMarkerHit marker = CompassMarkersFindAt(*compass->markers, point);
        if (marker.markerId) {
            CompassCanvasSendFlag(compass->selectedFlag, marker.world, 0);
            return;
        }
    }
    if (CompassIsOnDisc(*compass, point))
        CompassCanvasSendFlag(compass->selectedFlag, CompassPointToWorld(*compass, point), 0);
}
