#pragma once
// What the skill image control and its effect frames share.

#include "client/ui/game/controls/gmctlskimage.h"
#include "engine/controls/ctllocal.h"
#include "engine/frame/frdraw.h"

// The effects' own messages.
enum : unsigned {
    GM_SKILL_EFFECT_MSG_SET_FILL    = FRAME_MSG_EX,      // adrenaline: const float * fill
    GM_SKILL_EFFECT_MSG_SET_TIMER   = FRAME_MSG_EX + 1,  // adrenaline: const float * seconds
    GM_SKILL_EFFECT_MSG_SET_COLOR   = FRAME_MSG_EX,      // countdown bar: const Argb *
    GM_SKILL_EFFECT_MSG_SET_TIME    = FRAME_MSG_EX + 1,  // countdown bar: const GmCtlSkillImageTime *
    GM_SKILL_EFFECT_MSG_START_CLOCK = FRAME_MSG_EX,      // clock: const GmCtlSkillImageTime *
    GM_SKILL_EFFECT_MSG_SET_KEY     = FRAME_MSG_EX,      // key hint: value
    GM_SKILL_EFFECT_MSG_GET_FAILED  = FRAME_MSG_EX,      // requirements: reply int
    GM_SKILL_EFFECT_MSG_SET_MARKS   = FRAME_MSG_EX + 1,  // requirements: const GmSkillRequirements *, reply int or null
};

// The clock's notification when its time is up.
constexpr unsigned GM_SKILL_EFFECT_NOTIFY_DONE = FRAME_NOTIFY_EX;

constexpr uint32_t GM_SKILL_COMBO_NONE  = 6;
constexpr uint32_t GM_SKILL_WEAPON_NONE = 9;  // also the highest weapon type accepted

// The requirement marks: provided and required combo links (GM_SKILL_COMBO_NONE
// none), the required weapon type (GM_SKILL_WEAPON_NONE none), a failure flag.
struct GmSkillRequirements {
    uint32_t providedComboLink;
    uint32_t requiredComboLink;
    uint32_t requiredWeaponType;
    uint32_t requirementsFailed;
};

int GmSkillEffectAdrenalineProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmSkillEffectAnimationProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmSkillEffectKeyHintProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the archive file id as a value, nonzero.
int GmSkillEffectPendingDownloadProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmSkillEffectPlaceholderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmSkillEffectClockProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmSkillEffectCountdownBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int GmSkillEffectRequirementsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The fixed overlay of the child code (0, 5, 8, 10, 11 or 14); each is a class of its own.
FrameProc GmSkillEffectOverlayProc (FrameChildCode childCode);

// ---------------------------------------------------------------------------
// The class-wide state of the skill image (gmctlskimageclass.cpp)
// ---------------------------------------------------------------------------

class CtlTextureCache;

// Cells of the frame atlas, each with its quad geoset.
constexpr unsigned GM_SKILL_IMAGE_CELLS = 12;

void GmSkillImageClassInit ();
void GmSkillImageClassShutdown ();
// The shared icon cache; it must exist.
CtlTextureCache * GmSkillImageIconCache ();
uint32_t          GmSkillImageIconCacheReferences ();
// The stored material description of a skill picture.
const uint8_t * GmSkillImageMaterialBlob (bool desaturated, unsigned * bytes);
// A new material of the icon under the frame atlas; the caller closes it.
HGrMaterial GmSkillImageMaterialCreate (HGrTexture icon, bool desaturated);
// A new handle to the empty slot's material.
HGrMaterial GmSkillImageEmptyMaterial (bool desaturated);
// A new model of the cell's quad, render layer 6.
HGrModel    GmSkillImageModelCreate (unsigned cell, HGrMaterial material);
