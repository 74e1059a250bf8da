#pragma once
// Icon textures of items, PvP items, PvP unlocks and skills, each kind in a
// small least-recently-used cache of its own, and the composition of skill
// and file icons into 56 x 56 images of a frame image list with the skill
// decorations drawn over them.
//
// The caches are process-wide and live across game sessions: the game view
// and the character-creation frame (never both at once) pair
// UiIconInitSkillOverlays with UiIconDestroyAll, which empties the caches.
// A load that yields no texture (an unknown item, an unreadable file) is not
// kept: the getter answers null, the next lookup loads again and the first
// failure of each cache is logged. Interactive thread only.

#include <cstdint>

#include "engine/frame/frdraw.h"

// Broadcast by UiIconInvalidate; the message value is the item id.
constexpr unsigned UI_MSG_ICON_INVALIDATED = 0x10000172;

// A new handle (the caller closes it), or null when the icon did not load.
HGrTexture UiIconGetItem (unsigned itemId);
// variant below 340: index 2 variant 5 and index 1 variant 345 would share a key.
HGrTexture UiIconGetPvpItem (unsigned pvpIndex, unsigned variant);
HGrTexture UiIconGetPvpUnlock (unsigned unlockIndex);

// Frees the item's cached icon, if any.
void UiIconDrop (unsigned itemId);
// As UiIconDrop, then tells every window (UI_MSG_ICON_INVALIDATED) to fetch
// the icon again.
void UiIconInvalidate (unsigned itemId);

// Once per owner, paired with UiIconDestroyAll.
void UiIconInitSkillOverlays ();
// Closes the skill decorations and the placeholder icon, and empties every cache.
void UiIconDestroyAll ();

// Skill composition flags.
enum : uint32_t {
    UI_ICON_SKILL_GREYED      = 0x1,
    UI_ICON_SKILL_PLACEHOLDER = 0x4,
    UI_ICON_SKILL_MARK_A      = 0x8,
    UI_ICON_SKILL_MARK_B      = 0x10,
};

// style bit 0: a DXT1 base layer with alpha blending, else a DXTL one.
HFrameImageList UiIconCreateSkillImage (unsigned imageCount, unsigned style);
// skillId 0 is an empty slot. Needs UiIconInitSkillOverlays.
void UiIconDrawSkill (HFrameImageList imgList, unsigned index, unsigned skillId, uint32_t flags);
// The icon at filename (not empty) under the skill frame.
void UiIconDrawFile (HFrameImageList imgList, unsigned index, const wchar_t filename[]);
