#pragma once
// The network wait dialog: a waiting text and a cancel button, shown only
// once a server answer has taken longer than DLG_NET_CANCEL_DELAY. The
// owning screen creates it as its child (no create parameter), hears the
// cancel as the message box's notify 7 and destroys it when the answer
// arrives, maybe before it was ever shown.

#include "engine/frame/frame.h"

int DlgNetCancelProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr float DLG_NET_CANCEL_DELAY = 3.0f;
