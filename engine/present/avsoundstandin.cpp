// Stand-in of the agent sounds until they are built: the calls are logged
// and nothing plays.

#include "engine/present/avsound.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

HSound AvSoundPlayModelKey (HModel, unsigned index, const MathVec3 & position, bool own) {
    ASSERT(index < AV_SOUND_KEYS);
    StandInLog("AvSoundPlayModelKey(%u, %g %g %g, %d)", index, position.x, position.y, position.z, own ? 1 : 0);
    return nullptr;
}

void AvSoundPlayArrow (float flightTime, const MathVec3 & source, const MathVec3 & target, bool own) {
    StandInLog("AvSoundPlayArrow(%g, %g %g %g, %g %g %g, %d)", flightTime, source.x, source.y, source.z, target.x,
               target.y, target.z, own ? 1 : 0);
}
