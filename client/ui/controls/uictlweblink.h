#pragma once
// The web link control: a text button linked to a site page or to the wiki
// page of a game object (challenge, guild, mission, skill, profession), with
// the page's address as its tooltip. Child 0 is the button.

#include "engine/frame/frame.h"

template <class T> class TArray;

enum : unsigned {
    UI_WEBLINK_TYPE_URL,
    UI_WEBLINK_TYPE_CHALLENGE,
    UI_WEBLINK_TYPE_GUILD,
    UI_WEBLINK_TYPE_MISSION,
    UI_WEBLINK_TYPE_SKILL,
    UI_WEBLINK_TYPE_PROFESSION,
    UI_WEBLINK_TYPES,  // none
};

// Challenge ids a link can name.
constexpr unsigned UI_WEBLINK_CHALLENGES = 1440;

// The mission's outpost (0) or its explorable or mission map (1).
constexpr unsigned UI_WEBLINK_MISSION_MAPS = 2;

// A button frame style of the link: its measured height grows by 8.
constexpr uint32_t UI_WEBLINK_STYLE_TALL = 0x1000;

enum : unsigned {
    UI_WEBLINK_MSG_SET_URL        = FRAME_MSG_EX,      // value: URL id
    UI_WEBLINK_MSG_SET_CHALLENGE  = FRAME_MSG_EX + 1,  // value: challenge id
    UI_WEBLINK_MSG_SET_GUILD      = FRAME_MSG_EX + 2,  // const wchar_t * guild name
    UI_WEBLINK_MSG_SET_MISSION    = FRAME_MSG_EX + 3,  // const UiWebLinkMission *
    UI_WEBLINK_MSG_SET_SKILL      = FRAME_MSG_EX + 4,  // value: skill id
    UI_WEBLINK_MSG_SET_PROFESSION = FRAME_MSG_EX + 5,  // value: profession id
    UI_WEBLINK_MSG_GET_TEXT       = FRAME_MSG_EX + 6,  // TArray<wchar_t> *, receives the button's decoded text
    UI_WEBLINK_MSG_GET_AVAILABLE  = FRAME_MSG_EX + 7,  // uint32_t *, receives the page-available flag
    UI_WEBLINK_MSG_SET_TEXT       = FRAME_MSG_EX + 8,  // coded text of the button
};

struct UiWebLinkMission {
    unsigned missionId;
    unsigned missionMap;
};

int UiCtlWebLinkProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The tooltip of an address: without its scheme, and a wiki address only by
// its host.
void UiCtlWebLinkTipText (const char url[], TArray<wchar_t> * text);
