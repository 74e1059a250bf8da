#pragma once
// What the battle guide and its list items share: the battles that can be
// listed, their tournaments, and the outpost the guide is open in.

#include "client/mission/mscligame.h"
#include "client/party/partycli.h"
#include "engine/frame/frame.h"

// Battle types of the guide's entries.
enum : uint32_t {
    PT_BATTLE_TOURNAMENT_JOIN = 6,
    PT_BATTLE_TOURNAMENT      = 7,
    PT_BATTLE_UNAVAILABLE     = 10,
    PT_BATTLE_TYPES           = 11,
};

// The shown battle entry of the party id, or null.
const PartyBattleEntry * PtBattleFind (uint32_t partyId);
// Whether the guide lists the entry; entries the server sent that the guide
// cannot describe are logged and left out.
bool PtBattleListed (const PartyBattleEntry & entry);
// The entry's tournament battle, null for none or unknown.
const MissionTournament * PtBattleTournament (const PartyBattleEntry & entry);
// The tournament's ticket kind.
uint32_t PtTournamentTicketKind (const MissionTournament & tournament);
// A type-4 battle outpost (else one of type 15).
bool PtInBattleOutpost4 ();

// A list item of the guide: the entry's icon, title and description.
// Create param: const uint32_t * to the party id, also the item's code.
int PtBattleItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The list's order: nonzero when item a belongs after item b.
int PtBattleSort (FrameId a, FrameId b);
