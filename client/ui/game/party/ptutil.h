#pragma once
// The party windows' shared queries and helpers: member totals and map
// limits of the party client and the mission client, the search category
// order, hero keys and the party member message set. Party index 0 is the
// own party wherever one is taken.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

constexpr int      PT_SEARCH_CATEGORY_ABSENT = -1;
constexpr unsigned PT_SEARCH_CATEGORY_OTHER  = 5;  // every position past the ordered ones

// Mission types of the battle outposts.
constexpr unsigned PT_MISSION_TYPE_BATTLE     = 4;
constexpr unsigned PT_MISSION_TYPE_TOURNAMENT = 15;

bool PtCanFormParty ();
bool PtHasEnterButton ();
bool PtIsBattleOutpost ();
bool PtInTerritory2 ();

// Players, heroes, henchmen and the extra members the server counts.
unsigned PtGetPartySize (unsigned partyIndex);
unsigned PtGetPartySizeWithoutHenchmen (unsigned partyIndex);
// The current map's party limits.
unsigned PtGetMinPartySize ();
unsigned PtGetMaxPartySize ();
unsigned PtGetMaxPlayers ();
// The party must have a player.
CodedText PtGetPartyDisplayName (unsigned partyId);
CodedText PtGetLeaderName (unsigned partyIndex);
// *playerId gets the agent's player, 0 for other agents.
bool      PtCanInviteAgent (uint32_t agent, uint32_t * playerId);

unsigned PtSearchCategoryAt (unsigned position);
int      PtSearchCategoryIndex (unsigned category);
unsigned PtSearchCategoryTextId (unsigned category);

// Both ids below 0xFFFF (asserted: the server's ids are checked before).
uint32_t PtPackHeroKey (uint32_t playerId, uint32_t heroAgentId);
// Either out may be null.
void     PtUnpackHeroKey (uint32_t key, uint32_t * playerId, uint32_t * heroAgentId);
// An id the server gave, checked before it is packed.
bool     PtIsHeroKeyId (uint32_t id);

bool     PtIsPartyMemberMsg (unsigned msgId);
// The additions and removals of henchmen, heroes and players.
void     PtRegisterMemberChangeMsgs (FrameId frameId);
void     PtRegisterPartyMemberMsgs (FrameId frameId);
// Text flags of an agent status bar in the frame.
uint32_t PtAgentTextFlags (FrameId frameId);

// Sizes the party frame or the minion roster window to its content.
void PtFitToContent (FrameId frameId);
