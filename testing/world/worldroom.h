#pragma once
// The game map every player's connection enters: one clock, each player's
// agent and a villager walking a loop. The world keeps every agent's track
// and sends each change to every client on the map, in one order for all.
// Functions may be called from any game peer's hook; nothing here sends
// from the caller's thread.

#include "net/msg/tests/msgtestpeer.h"
#include "testing/world/worldoutfit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A message as the peer packs it: words, one of them the text's address
// when text is given (the last, or the word at textAt), or a record packed
// by hand.
struct WorldRoomOut {
    std::vector<uintptr_t> words;
    std::wstring           text;
    std::vector<uint8_t>   packed;
    size_t                 textAt = SIZE_MAX;
};

// A player id (its agent's id too) for the peer's current connection, kept
// until the connection ends; 0 when every id is taken.
uint32_t WorldRoomReserve (CMsgTestPeer & peer);
// The connection's map is loaded: it gets the clock, the player record and
// agent of its own and of every other player, each agent in its outfit, the
// hand-over of its agent, the villager, its inventory with its own outfit in
// the equipment bag, and the end of the opening; the others get its player.
void     WorldRoomEnter (CMsgTestPeer & peer, const std::wstring & character, const WorldLook & look);
// The connection's own agent walks to a point, walks along a direction from
// where its client had it, or stops where its client stopped it. A reported
// place far from the world's track is refused: the agent is put back.
void     WorldRoomWalkTo (CMsgTestPeer & peer, float x, float y, uint32_t plane);
void     WorldRoomWalkAlong (CMsgTestPeer & peer, float x, float y, float dx, float dy, uint32_t code);
void     WorldRoomStop (CMsgTestPeer & peer, float x, float y);
// The connection's player on the map speaks: the messages say makes of its
// character's name go to every player on the map, the speaker too, after
// all the room queued before. False off the map.
bool     WorldRoomSpeak (CMsgTestPeer & peer,
                         const std::function<std::vector<WorldRoomOut>(const std::wstring & character)> & say);
// Messages to the connection's own player on the map, after all the room
// queued before. False off the map.
bool     WorldRoomTell (CMsgTestPeer & peer, const std::vector<WorldRoomOut> & out);

// The villager's agent, past the players' ids.
constexpr uint32_t WORLD_ROOM_VILLAGER_AGENT = 9;
