#pragma once
// The auto-tournament window (floating dialog 9): the tournament list with
// the selected tournament's detail, and a tournament's parties page with its
// instances, listing mode and parties. The game view opens it and keeps the
// heads-up panel that follows it.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_TOGGLE_AUTO_TOURN   = 0x1000016a,  // none
    UI_MSG_IS_AUTO_TOURN_SHOWN = 0x10000186,  // uint32_t *: the open window answers 1
    UI_MSG_AUTO_TOURN_NOTIFY   = 0x10000188,  // const uint32_t *: 1 opened, 0 closed
};

// Message of the window: shows a tournament (const uint32_t * id) without the
// way back to the list.
constexpr unsigned ATN_MSG_SHOW_TOURNAMENT = FRAME_MSG_EX;

// Create param: the const UiMsgOpenAgentValue * of the opening message, or
// null; its agent names the window.
int AutoTournProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The game view's side: the open, toggle and battle selection messages and
// the mission status panel (a child of the view that knows whether the
// window is shown).
void AtnViewRegister (FrameId view);
bool AtnViewRoute (FrameId view, unsigned msgId, void * msg);
bool AtnStatusPanelIsWindowShown (FrameId view);
