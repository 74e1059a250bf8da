// Stand-in until the model module is built.

#include "engine/model/model.h"
#include "engine/model/mdlintern.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

void ModelDisableImpostors (bool enable) {
    StandInLog("ModelDisableImpostors(%d)", enable ? 1 : 0);
}

void ModelForceFullLod (bool enable) {
    StandInLog("ModelForceFullLod(%d)", enable ? 1 : 0);
}

// The clock of the animation issue: here it only ages unused material sets
// and purges unused model data every 1,000,000 ticks.
void ModelAdvanceTime (float seconds) {
    static int32_t s_purgeTicks;
    StandInLog("ModelAdvanceTime(%g)", seconds);
    const auto ticks = (int32_t) (seconds * 100000.0f);
    ModelTexAdvance(ticks);
    s_purgeTicks += ticks > 0 ? ticks : 0;
    if (s_purgeTicks >= 1000000) {
        s_purgeTicks = 0;
        ModelPurgeExpired();
    }
}

void ModelImpostorsCreate () {
    StandInLog("ModelImpostorsCreate()");
}

void ModelImpostorsRelease () {
    StandInLog("ModelImpostorsRelease()");
}

void ModelEffectsLoad (uint32_t fileId, const char name[]) {
    StandInLog("ModelEffectsLoad(%u, %s)", fileId, name ? name : "");
}

void ModelViewSet (const MathVec3 & eye, const MathVec3 & direction) {
    StandInLog("ModelViewSet(%g %g %g, %g %g %g)", eye.x, eye.y, eye.z, direction.x, direction.y, direction.z);
}

void ModelSetWind (const MathVec3 & wind) {
    StandInLog("ModelSetWind(%g %g %g)", wind.x, wind.y, wind.z);
}
