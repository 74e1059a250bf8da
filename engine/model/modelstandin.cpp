// Stand-in until the model module is built.

#include "engine/model/model.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

void ModelSetKeepUnused (bool keep) {
    StandInLog("ModelSetKeepUnused(%d)", keep ? 1 : 0);
}

void ModelDisableImpostors (bool enable) {
    StandInLog("ModelDisableImpostors(%d)", enable ? 1 : 0);
}

void ModelForceFullLod (bool enable) {
    StandInLog("ModelForceFullLod(%d)", enable ? 1 : 0);
}

void ModelShutdown () {
    StandInLog("ModelShutdown()");
}

namespace {

unsigned s_modelShaderQuality = 1;

} // namespace

void ModelAdvanceTime (float seconds) {
    StandInLog("ModelAdvanceTime(%g)", seconds);
}

void ModelSetShaderQuality (unsigned quality) {
    ASSERT(quality <= 1);
    s_modelShaderQuality = quality;
    StandInLog("ModelSetShaderQuality(%u)", quality);
}

unsigned ModelGetShaderQuality () {
    return s_modelShaderQuality;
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

void ModelForceSimpleMaterials (bool enable) {
    StandInLog("ModelForceSimpleMaterials(%d)", enable ? 1 : 0);
}

void ModelViewSet (const MathVec3 & eye, const MathVec3 & direction) {
    StandInLog("ModelViewSet(%g %g %g, %g %g %g)", eye.x, eye.y, eye.z, direction.x, direction.y, direction.z);
}

void ModelSetWind (const MathVec3 & wind) {
    StandInLog("ModelSetWind(%g %g %g)", wind.x, wind.y, wind.z);
}
