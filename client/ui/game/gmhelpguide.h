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
    HELP_GUIDE_CHILD_SEARCH  = 0,  // button
    HELP_GUIDE_CHILD_EDIT    = 1,
    HELP_GUIDE_CHILD_DIVIDER = 2,
    HELP_GUIDE_CHILD_VIEW    = 3,  // its page is HelpGuidePageProc
};

int HelpGuideDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The page: the general pages (list 0) above the pages that fit the player
// (list 1), each a frame list of groups; a group shows only while it has an
// available page. Item codes count up across both lists.
enum : FrameChildCode {
    HELP_GUIDE_PAGE_CHILD_GENERAL_LIST  = 0,
    HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST = 1,
    HELP_GUIDE_PAGE_CHILD_GENERAL_TEXT  = 2,
    HELP_GUIDE_PAGE_CHILD_PERSONAL_TEXT = 3,
};

int HelpGuidePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A group of links on one topic. Create param: the group type. With
// HELP_GUIDE_GROUP_STYLE_HEADER it has a header that opens and closes it,
// and each type stays open or closed for the program's life.
enum : unsigned {
    HELP_GUIDE_GROUP_QUESTS,      // the character's quests and the current map
    HELP_GUIDE_GROUP_GUILDS,      // the map's guilds and the invitations
    HELP_GUIDE_GROUP_MAPS,        // recent maps
    HELP_GUIDE_GROUP_SKILLS,      // recent skills not on the skill bar
    HELP_GUIDE_GROUP_CHARACTER,   // the controlled agent's professions and skill bar
    HELP_GUIDE_GROUP_GENERAL,     // fixed site pages
    HELP_ENTRY_GROUP_TYPES,
};

constexpr uint32_t HELP_GUIDE_GROUP_STYLE_HEADER = 0x1000;
constexpr unsigned HELP_GUIDE_SKILL_LINKS_MAX    = 10;

enum : FrameChildCode {
    HELP_GUIDE_GROUP_CHILD_HEADER = 0,
    HELP_GUIDE_GROUP_CHILD_LIST   = 1,  // its items are web links
};

enum : unsigned {
    HELP_GUIDE_GROUP_MSG_HAS_PAGES = FRAME_MSG_EX,  // uint32_t *, receives whether a page is available
};

// FRAME_NOTIFY_EX with 1: the group's first page became available; with 0:
// its last one went.
int HelpGuideGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply);
