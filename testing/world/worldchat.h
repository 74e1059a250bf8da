#pragma once
// Chat among the players on the world's map: a line that one of them sends
// (98) reaches each of them, the sender too, under the name of the sender's
// own character, never a name the line claims; a line from off the map goes
// nowhere.

#include "net/msg/tests/msgtestpeer.h"

bool WorldChatOnText (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg);
