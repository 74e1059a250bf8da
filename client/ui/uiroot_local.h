#pragma once
// What the root frame's files share.

#include "client/ui/uiroot.h"

// The root's timers.
enum : uint32_t {
    UI_ROOT_TIMER_RATING = 0,
    UI_ROOT_TIMER_NOTICE = 1,  // the play-time notice in chat
    UI_ROOT_TIMER_GRAPHS = 2,
};

// The network graphs of the debug overlay (uirootgraph.cpp).
bool UiRootGraphsExist ();
void UiRootGraphsCreate ();
void UiRootGraphsClose ();
// One sample each, on the graph timer.
void UiRootGraphsUpdate ();

// Web pages and the notice dialog (uirooturl.cpp).
void UiRootOnOpenUrl (FrameId root, const char url[]);
// True when the notification came from the confirmation or the notice dialog.
bool UiRootOnDialogNotify (FrameId root, const FrameNotifyMsg & note);
void UiRootShowNotice (FrameId root);
// The notice flag: the last UI_MSG_ROOT_NOTICE_DIALOG value, or 1 once the
// player accepted the notice.
uint32_t UiRootGetNoticeFlag ();
void     UiRootSetNoticeFlag (uint32_t flag);
