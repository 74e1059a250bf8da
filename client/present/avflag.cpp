// Flags over agents: each of the eight slots holds one ghost of its flag
// model standing on the ground at the planted point; while agents are
// hidden, planting a flag only takes the old one away.

#include "client/present/avghost.h"

#include "client/present/av.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/present/avmgr.h"

namespace {

constexpr uint32_t FLAG_MODELS[AV_FLAGS] = { 254690, 254695, 254696, 254697, 254695, 254695, 254695, 254695 };

AvGhost * s_flagGhosts[AV_FLAGS];

// A flag ghost whose destruction starts leaves its slot.
void OnFlagDestroyed (AvGhost * ghost) {
    for (AvGhost *& slot : s_flagGhosts) {
        if (slot == ghost) {
            slot = nullptr;
            return;
        }
    }
    ErrorAssert("index != count", __FILE__, __LINE__);
}

} // namespace

void AvFlagSet (unsigned flag, const MapPoint & point) {
    if (flag >= AV_FLAGS) {
        LogPrintf(LOG_ERROR, "Flag %u beyond the %u slots dropped", flag, AV_FLAGS);
        return;
    }
    AvFlagClear(flag);
    if (!ManagerAgentsShown())
        return;
    const MathVec3 position = { point.x, point.y, MapGetAltitude(point) };
    AvGhost *      ghost    = AvGhostCreate(FLAG_MODELS[flag], 0, INFINITY, position, 0);
    if (!ghost) {
        // Its model is still loading; the window plants it again.
        LogPrintf(LOG_ERROR, "Flag %u model not loaded yet", flag);
        return;
    }
    AvGhostSetDestroyCallback(ghost, OnFlagDestroyed);
    s_flagGhosts[flag] = ghost;
}

void AvFlagClear (unsigned flag) {
    if (flag >= AV_FLAGS || !s_flagGhosts[flag])
        return;
    AvGhostDestroy(s_flagGhosts[flag]);
    s_flagGhosts[flag] = nullptr;
}

AvGhost * AvFlagGet (unsigned flag) {
    return flag < AV_FLAGS ? s_flagGhosts[flag] : nullptr;
}

// The ghosts themselves go with the others.
void AvFlagDestroyAll () {
    for (AvGhost *& slot : s_flagGhosts)
        slot = nullptr;
}
