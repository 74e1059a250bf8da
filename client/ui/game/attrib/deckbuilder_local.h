#pragma once
// The deck builder's parts.

#include "client/ui/game/attrib/deckbuilder.h"
#include "engine/frame/frame.h"

// Preference flags: the attribute list open; the skill list shown in place
// of the bar descriptions.
constexpr unsigned DECK_PREF_ATTRIBS_OPEN = 11;
constexpr unsigned DECK_PREF_SHOW_LIST    = 12;

// Every part takes its agent with message 70 (value: the agent, 0 none).
constexpr unsigned DECK_MSG_SET_AGENT = FRAME_MSG_EX;

enum : FrameChildCode {
    DECK_CHILD_ATTRIBS     = 0,
    DECK_CHILD_PROFESSIONS = 1,
    DECK_CHILD_DIVIDER     = 2,
    DECK_CHILD_HEADING     = 3,
    DECK_CHILD_HEROES      = 4,
    DECK_CHILD_SKILLS      = 5,
    DECK_CHILD_TEMPLATES   = 6,
};
enum : FrameChildCode {
    DECK_ATTRIBS_CHILD_LIST   = 0,
    DECK_ATTRIBS_CHILD_HEADER = 1,
};
enum : FrameChildCode {
    DECK_PANE_CHILD_TOGGLE = 0,
    DECK_PANE_CHILD_DESCS  = 1,
    DECK_PANE_CHILD_BAR    = 2,
    DECK_PANE_CHILD_LIST   = 3,
    DECK_PANE_CHILD_NOTE   = 4,
    DECK_PANE_CHILD_SHY    = 5,
};
// The bar descriptions: a picture and a text per hot key.
enum : FrameChildCode {
    DECK_BARDESC_CHILD_IMAGE = 0,
    DECK_BARDESC_CHILD_TEXT  = 8,
};

int DeckBuilderAttribProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int DeckBuilderSkillPaneProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The bar descriptions, the page of the pane's scroll view.
int DeckBuilderBarDescProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The look of the pane's toggle between the descriptions and the list, over
// a check box.
int DeckBuilderToggleLookProc (const FrameMsgHdr & hdr, void * msg, void * reply);
