#pragma once
// The party of a player in the world's outpost: a party of one that the
// player leads, the missions and foe options the party may choose from, and
// the request that enters the chosen one, noted in the transcript.

#include "net/msg/tests/msgtestpeer.h"

#include <cstdint>

// The mission ids and foe options the outpost offers (their texts are in
// testing/world/content/strings.txt).
constexpr uint32_t WORLD_PARTY_MISSIONS[] = { 1, 2, 3 };
struct WorldPartyFoe {
    uint32_t value;
    uint32_t nameTextId;
    uint32_t descTextId;
};
constexpr WorldPartyFoe WORLD_PARTY_FOES[] = { { 11, 1670, 1671 }, { 12, 1672, 1673 }, { 13, 1674, 1675 } };

// The player's party, after all the room queued for the player: assembled
// empty, made the player's own, led by the player, then joined by the
// player.
void WorldPartyOpen (CMsgTestPeer & peer, uint32_t player);
// The client asks for the missions on offer (152): the list (470).
bool WorldPartyOnMissionList (CMsgTestPeer & peer);
// The leader enters the chosen mission (164): noted.
bool WorldPartyOnEnterChosen (const CMsgTestPeer::Message & msg);
