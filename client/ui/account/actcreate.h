#pragma once
// Account creation: the game frame's child 1. Stand-in until it is built:
// an empty frame that records its creation and styles in the stand-in call
// log. It answers its parent with notify 6 when an account was made.

#include "engine/frame/frame.h"

int ActCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply);
