// Stand-in of the sounds that models name under their hashed keys until the
// model files' sound lists are read: the calls are logged and nothing plays.

#include "engine/present/avsound.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

HSound AvSoundPlayModelKey (HModel, unsigned index, const MathVec3 & position, bool own) {
    ASSERT(index < AV_SOUND_KEYS);
    StandInLog("AvSoundPlayModelKey(%u, %g %g %g, %d)", index, position.x, position.y, position.z, own ? 1 : 0);
    return nullptr;
}

// The model files' sound lists are not read yet: no model names a sound.
bool AvSoundPickFile (HModel, uint32_t key, wchar_t[]) {
    StandInLog("AvSoundPickFile(0x%08x)", key);
    return false;
}
