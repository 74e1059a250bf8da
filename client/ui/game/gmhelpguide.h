#pragma once
// The help guide's memory of the maps and skills the player met most
// recently, kept with the game UI context (gmsubcontext.h) so that it
// outlives the window and map changes. Each list holds its most recent entry
// first and drops its oldest beyond its limit.

#include "base/rtl/list.h"
#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_HELP_GUIDE_MISSIONS_CHANGED = 0x10000194,  // no payload
    UI_MSG_HELP_GUIDE_SKILLS_CHANGED   = 0x10000195,  // no payload
};

constexpr unsigned HELP_GUIDE_MISSIONS_MAX = 5;
constexpr unsigned HELP_GUIDE_SKILLS_MAX   = 18;

struct HelpGuideMission {
    TLink    link;
    uint32_t missionId;
    uint32_t mapKind;  // 0 outpost, 1 game
};

struct HelpGuideSkill {
    TLink    link;
    uint32_t skillId;
};

// After each map load; missionId < MISSIONS.
void HelpGuideSelectMission (uint32_t missionId, uint32_t mapKind);
// For a skill shown to the player; skillId < SKILLS.
void HelpGuideSelectSkill (uint32_t skillId);

// The lists, most recent first; null after the last.
const HelpGuideMission * HelpGuideEnumMissions (const HelpGuideMission * previous);
const HelpGuideSkill *   HelpGuideEnumSkills (const HelpGuideSkill * previous);

// ---------------------------------------------------------------------------
// The window, floating dialog 16: a search box for the web encyclopedia
// under a scrolled list of page links.
// ---------------------------------------------------------------------------

enum : FrameChildCode {
    HELP_GUIDE_CHILD_SEARCH = 0,  // button
    HELP_GUIDE_CHILD_EDIT   = 1,
    HELP_GUIDE_CHILD_VIEW   = 3,
};

int HelpGuideDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
