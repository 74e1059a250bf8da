#pragma once
// The skill image control's class operations on its shared icon cache.
// Placeholder until the skill image control is built: each call is recorded
// in the stand-in call log and nothing is cached.

#include <cstdint>

void SkillImageIconCacheAddRef ();
void SkillImageIconCacheRelease ();
// Gives up unused icons, least recently used first, down to keep.
void SkillImageIconCacheTrim (unsigned keep);
void SkillImagePreloadIcons (unsigned count, const uint32_t fileIds[]);
