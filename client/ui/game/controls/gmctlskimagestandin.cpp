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
