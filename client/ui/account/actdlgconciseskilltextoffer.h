#pragma once
// The offer of concise skill texts after a login: the game frame's child 7.
// Stand-in until it is built: an empty frame that records its creation in
// the stand-in call log.

#include "engine/frame/frame.h"

int ActDlgConciseSkillTextOfferProc (const FrameMsgHdr & hdr, void * msg, void * reply);
