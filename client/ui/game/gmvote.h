#pragma once
// The vote window: starts a vote against a named player for one of six
// reasons. Its create param is the UiMsgOpenVote record (client/char/
// charquestui.h): the name and whether the leech reason may be picked. The
// reason last picked is kept in the account's value preference PREF_VALUE_VOTE.

#include "engine/frame/frame.h"

int VoteProc (const FrameMsgHdr & hdr, void * msg, void * reply);
