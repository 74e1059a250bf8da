// Placeholder until the skill image control is built.

#include "client/ui/game/controls/gmctlskimage.h"

#include "engine/standin/standin.h"

void SkillImageIconCacheAddRef () {
    StandInLog("SkillImageIconCacheAddRef()");
}

void SkillImageIconCacheRelease () {
    StandInLog("SkillImageIconCacheRelease()");
}

void SkillImageIconCacheTrim (unsigned keep) {
    StandInLog("SkillImageIconCacheTrim(%u)", keep);
}

void SkillImagePreloadIcons (unsigned count, const uint32_t fileIds[]) {
    StandInLog("SkillImagePreloadIcons(%u, %u)", count, count ? fileIds[0] : 0u);
}

int GmCtlSkillImageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return FrameDefProc(hdr, msg, reply);
}

HGrModel SkillImageDrawQuad (const MathRect &, HGrMaterial, const MathVec2 &, const MathVec2 &) {
    StandInLog("SkillImageDrawQuad()");
    return nullptr;
}
