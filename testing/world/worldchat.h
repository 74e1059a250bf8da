#pragma once
// Chat among the players on the world's map: a game map's connection joins
// once its map is loaded and leaves when it ends; a line that one of them
// sends (98) reaches each of them, the sender too, under the name of the
// sender's own character, never a name the line claims.

#include "net/msg/tests/msgtestpeer.h"

#include <string>

void WorldChatJoin (CMsgTestPeer & peer, const std::wstring & character);
void WorldChatLeave (CMsgTestPeer & peer);
bool WorldChatOnText (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg);
