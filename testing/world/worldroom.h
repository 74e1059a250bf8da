#pragma once
// The game map every player's connection enters: one clock, each player's
// agent and a villager walking a loop. The world keeps every agent's track
// and sends each change to every client on the map, in one order for all.
// Functions may be called from any game peer's hook; nothing here sends
// from the caller's thread.

#include "net/msg/tests/msgtestpeer.h"

#include <cstdint>
#include <string>

// A player id (its agent's id too) for the peer's current connection, kept
// until the connection ends; 0 when every id is taken.
uint32_t WorldRoomReserve (CMsgTestPeer & peer);
// The connection's map is loaded: it gets the clock, the player record and
// agent of its own and of every other player, the hand-over of its agent,
// the villager, and the end of the opening; the others get its player.
void     WorldRoomEnter (CMsgTestPeer & peer, const std::wstring & character, uint32_t appearance);
// The connection's own agent walks to a point, walks along a direction from
// where its client had it, or stops where its client stopped it. A reported
// place far from the world's track is refused: the agent is put back.
void     WorldRoomWalkTo (CMsgTestPeer & peer, float x, float y, uint32_t plane);
void     WorldRoomWalkAlong (CMsgTestPeer & peer, float x, float y, float dx, float dy, uint32_t code);
void     WorldRoomStop (CMsgTestPeer & peer, float x, float y);
