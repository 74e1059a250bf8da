#pragma once
// The speech bubble: a heads-up notice of a frame queue with the speaker's
// portrait, name and line. It fades in when the queue shows it, stays for
// the line's reading time (shorter while other notices wait) and fades out.
// Its create param is the UiMsgCharSpeech record (client/char/charquestui.h);
// a duration of 0 takes the time from the decoded line.

#include "engine/frame/frame.h"

#include <cstdint>

// The portrait on the right (the game view's second queue), else the left.
constexpr uint32_t GM_AGENT_DIALOGUE_STYLE_RIGHT = 0x1000;

int GmAgentDialogueProc (const FrameMsgHdr & hdr, void * msg, void * reply);
