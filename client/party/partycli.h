#pragma once
// The party client: the client's copy of the parties the game server tells it
// about (the own party and the other parties of the map that matter to it),
// the battle guide's list, the party's mission list, the party-wide states and
// the party search board. The state lives in property slot 19 of the calling
// thread's context; the game server fills it through the party channel, the
// windows read it here and hear of changes through the UI broadcasts below.
//
// Wherever an operation takes a party, 0 names the own party and any other
// value a party id; every broadcast names the own party 0, except
// UI_MSG_PARTY_CLIENT_CHANGED, which carries the id as the server sent it.

#include "base/rtl/array.h"
#include "engine/text/text.h"

#include <cstdint>

constexpr unsigned PARTY_HENCHMAN_NAME_CHARS = 20;
constexpr unsigned PARTY_BATTLE_NAME_CHARS   = 32;
constexpr unsigned PARTY_MISSIONS_MAX        = 16;
constexpr unsigned PARTY_RESULT_CODES        = 88;
constexpr unsigned PARTY_RESULT_ALLOWED      = 80;
constexpr unsigned PARTY_SEARCH_DESC_CHARS   = 32;
constexpr unsigned PARTY_SEARCH_NAME_CHARS   = 20;

// Player flags.
enum : uint32_t {
    PARTY_PLAYER_FLAG_0       = 0x1,  // messages 461 and 462
    PARTY_PLAYER_FLAG_TOGGLED = 0x2,  // the player's own toggle
    PARTY_PLAYER_FLAG_2       = 0x4,  // messages 459 and 460
};

// Display entry kinds.
enum : uint32_t {
    PARTY_DISPLAY_PLAYER = 0,
    PARTY_DISPLAY_AGENT  = 1,
};

struct PartyPlayer {
    uint32_t playerId;
    uint32_t calledTarget;  // agent id, 0 = none
    uint32_t flags;
};

struct PartyHenchman {
    uint32_t agentId;
    wchar_t  name[PARTY_HENCHMAN_NAME_CHARS];
    uint32_t values[2];
};

struct PartyHero {
    uint32_t agentId;
    uint32_t ownerPlayerId;
    uint32_t heroId;  // never 0 in a valid entry
    uint32_t zero[2];
    uint32_t value;
};

struct PartyDisplayEntry {
    uint32_t index;
    uint32_t kind;
    uint32_t id;  // player id or agent id
};

struct PartyBattleEntry {
    uint32_t index;
    uint32_t type;
    wchar_t  name[PARTY_BATTLE_NAME_CHARS];
    uint32_t values[3];  // values[2]: a tournament battle id, 0 = none
};

struct PartyMissionList {
    TArray<uint32_t> missions;  // 16-bit ids
    TArray<uint32_t> triples;   // three values per entry
};

struct PartySearchEntry {
    uint32_t id;
    uint32_t category;
    uint32_t secondValue;
    uint32_t district;
    uint32_t districtLanguage;
    uint32_t counts[2];
    wchar_t  description[PARTY_SEARCH_DESC_CHARS];
    wchar_t  leaderName[PARTY_SEARCH_NAME_CHARS];
    uint32_t leaderPrimary;
    uint32_t leaderSecondary;
    uint32_t leaderLevel;
    uint32_t value;
};

namespace PartyClient {
struct Party;
}

// ---------------------------------------------------------------------------
// UI broadcasts and their payloads
// ---------------------------------------------------------------------------

enum : unsigned {
    UI_MSG_PARTY_CLIENT_CHANGED        = 0x10000112,  // UiMsgPartyWords {party id, leader}
    UI_MSG_PARTY_TARGET_CALL           = 0x10000113,  // {player id, target, cleared player id}
    UI_MSG_BATTLE_LIST_CHANGED         = 0x10000114,  // no payload
    UI_MSG_PARTY_GUIDE_REFUSED         = 0x10000115,  // UiMsgPartyCodeText
    UI_MSG_PARTY_MEMBERSHIP_CHANGED    = 0x10000116,  // {open}
    UI_MSG_PARTY_NOTICE                = 0x10000117,  // UiMsgPartyCodeText
    UI_MSG_PARTY_MODE_CHANGED          = 0x10000118,  // {flag}
    UI_MSG_PARTY_MEMBER_ADDED          = 0x10000119,  // UiMsgPartyHenchman
    UI_MSG_PARTY_MEMBER_REMOVED        = 0x1000011a,  // {party, agent id}
    UI_MSG_PARTY_MEMBER_CHANGED        = 0x1000011b,  // {party}
    UI_MSG_PARTY_HERO_ADDED            = 0x1000011c,  // UiMsgPartyHero
    UI_MSG_PARTY_HERO_REMOVED          = 0x1000011d,  // {party, hero agent id, owner player id, hero id}
    UI_MSG_PARTY_INVITE_IN_ADDED       = 0x1000011e,  // {party}
    UI_MSG_PARTY_INVITE_OUT_ADDED      = 0x1000011f,  // {party}
    UI_MSG_PARTY_FLAGS_CHANGED         = 0x10000120,  // no payload
    UI_MSG_PARTY_PLAYER_ADDED          = 0x10000121,  // UiMsgPartyPlayer
    UI_MSG_PARTY_PLAYER_CHANGED        = 0x10000122,  // UiMsgPartyPlayer
    UI_MSG_PARTY_PLAYER_FLAG2_CLEARED  = 0x10000123,  // UiMsgPartyPlayer
    UI_MSG_PARTY_PLAYER_VALUE          = 0x10000124,  // UiMsgPartyPlayer
    UI_MSG_PARTY_PLAYER_FLAG2_SET      = 0x10000125,  // UiMsgPartyPlayer
    UI_MSG_PARTY_PLAYER_REMOVED        = 0x10000126,  // {party, player id}
    UI_MSG_PARTY_PLAYER_STATUS         = 0x10000127,  // UiMsgPartyPlayer
    UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED = 0x10000128,  // {locked}
    UI_MSG_OBSERVED_PARTY_CHANGED      = 0x10000129,  // no payload
    UI_MSG_PARTY_CANCEL_REFUSED        = 0x1000012a,  // UiMsgPartyCodeText
    UI_MSG_PARTY_STATE_CHANGED         = 0x1000012b,  // UiMsgPartyState
    UI_MSG_PARTY_MISSION_CHANGED       = 0x1000012c,  // const PartyMissionList *
    UI_MSG_PARTY_REDIRECT              = 0x1000012d,  // no payload
    UI_MSG_PARTY_ENTRY_STATE_CHANGED   = 0x1000012e,  // {entering}
    UI_MSG_PARTY_INVITES_CHANGED       = 0x1000012f,  // {party, reason}
    UI_MSG_PARTY_MISSION_PLAYER        = 0x10000130,  // {party, extra member count}
    UI_MSG_PARTY_SEARCH_ENTRY_ADDED    = 0x10000131,  // const PartySearchEntry *
    UI_MSG_PARTY_SEARCH_CREATED        = 0x10000132,  // {own entry id}
    UI_MSG_PARTY_SEARCH_ENTRY_DELETED  = 0x10000133,  // {entry id}
    UI_MSG_PARTY_SEARCH_ENTRY_CHANGED  = 0x10000134,  // UiMsgPartySearchChanged
    UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED = 0x10000135,  // {from, to}
    UI_MSG_PARTY_SEARCH_REQUEST_CLEARED = 0x10000136,  // {other entry id}
    UI_MSG_PARTY_SEARCH_REQUEST_SENT   = 0x10000137,  // {to, to}
    UI_MSG_PARTY_INVITE_PROMPT         = 0x10000138,  // UiMsgPartyPrompt
    UI_MSG_PARTY_MINION_ADDED          = 0x10000139,  // UiMsgPartyMinion
    UI_MSG_PARTY_MINION_REMOVED        = 0x1000013a,  // {party, agent id}
    UI_MSG_PARTY_TEXT_NOTICE           = 0x1000013c,  // UiMsgPartyCodeText {prompt index, text}
};

// Reasons of UI_MSG_PARTY_INVITES_CHANGED.
enum : uint32_t {
    PARTY_INVITE_IN_DECLINED  = 0,  // 454
    PARTY_INVITE_OUT_REMOVED  = 1,  // 453
    PARTY_INVITE_IN_REMOVED   = 2,  // 455
    PARTY_INVITE_OUT_DECLINED = 3,  // 456
};

struct UiMsgPartyCodeText {
    uint32_t  code;
    CodedText text;
};

struct UiMsgPartyPrompt {
    uint32_t  code;
    uint32_t  promptIndex;  // 8 except for message 483
    CodedText text;
};

struct UiMsgPartyState {
    CodedText text;
    uint32_t  flag;
    uint32_t  value;
};

struct UiMsgPartyPlayer {
    uint32_t    party;
    PartyPlayer player;
};

struct UiMsgPartyHenchman {
    uint32_t      party;
    PartyHenchman henchman;
};

struct UiMsgPartyHero {
    uint32_t  party;
    PartyHero hero;
};

struct UiMsgPartyMinion {
    uint32_t         party;
    const uint32_t * minion;  // the new slot of the party's minion list
};

struct UiMsgPartySearchChanged {
    const PartySearchEntry * entry;
    uint32_t                 changes;  // 1 counts, 2 second value, 4 category; 0 replaced
};

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

unsigned PartyCliGetPartyId ();
PartyClient::Party * PartyCliFindParty (unsigned partyId);
bool PartyCliIsLeader ();
bool PartyCliIsBattleGuideOpen ();
bool PartyCliIsAltModeActive ();
bool PartyCliIsObserved ();
bool PartyCliIsMembershipLocked ();
bool PartyCliIsEntering ();
bool PartyCliIsEntryLocked ();

unsigned              PartyCliGetPlayerCount (unsigned party);
const PartyPlayer *   PartyCliGetPlayer (unsigned party, unsigned n);
bool                  PartyCliFindPlayer (unsigned party, unsigned playerId, unsigned * outIndex);
unsigned              PartyCliGetHenchmanCount (unsigned party);
const PartyHenchman * PartyCliGetHenchman (unsigned party, unsigned n);
bool                  PartyCliFindHenchman (unsigned party, unsigned agentId, unsigned * outIndex);
unsigned              PartyCliGetHeroCount (unsigned party);
const PartyHero *     PartyCliGetHero (unsigned party, unsigned n);
bool                  PartyCliFindHero (unsigned party, unsigned agentId, unsigned * outOwner);
unsigned              PartyCliGetMinionCount (unsigned party);
const uint32_t *      PartyCliGetMinion (unsigned party, unsigned n);
unsigned              PartyCliGetExtraMemberCount (unsigned party);
// True when the party is unknown.
bool                  PartyCliIsPlayerToggled (unsigned party, unsigned playerId);
bool                  PartyCliIsPlayerInvited (unsigned playerId);

const PartyDisplayEntry * PartyCliGetDisplayEntry (unsigned party, unsigned n);
const PartyDisplayEntry * PartyCliFindDisplayEntryByAgent (unsigned party, unsigned agentId);
const PartyDisplayEntry * PartyCliFindDisplayEntryByPlayer (unsigned party, unsigned playerId);

// n = 0: the newest call.
const PartyPlayer * PartyCliGetTargetCall (unsigned n);
void PartyCliGetInvitationsIn (TArray<uint32_t> * partyIds);
void PartyCliGetInvitationsOut (TArray<uint32_t> * partyIds);
// The next shown battle entry at or after *index; *index moves past it.
const PartyBattleEntry * PartyCliEnumBattles (unsigned * index);

// The coded text of a party result code (below PARTY_RESULT_CODES).
CodedText PartyCliGetPartyText (unsigned code);

// ---------------------------------------------------------------------------
// Requests of the player
// ---------------------------------------------------------------------------

void PartyCliRequestBattleGuideOpen ();
void PartyCliRequestBattleGuideClose ();
void PartyCliRequestMissionList ();
void PartyCliSetAltModeActive (bool on);
void PartyCliAcceptInvitation (unsigned partyId);
void PartyCliCancelInvitation (unsigned partyId);
void PartyCliDeclineInvitation (unsigned partyId);
void PartyCliInviteAgent (unsigned agentId);
void PartyCliInvitePlayer (unsigned playerId);
void PartyCliInviteByName (const wchar_t name[]);
void PartyCliLeave ();
void PartyCliCancelEntry ();
void PartyCliChallengeBattle (unsigned entryIndex, const wchar_t text[]);
void PartyCliChallengeTournamentBattle (unsigned tournamentBattleId);
void PartyCliEnterMission (unsigned option);
void PartyCliEnterMissionEx (unsigned missionId, uint32_t value, unsigned option);
void PartyCliAcceptRedirect ();
void PartyCliDismissHenchman (unsigned agentId);
void PartyCliKickPlayer (unsigned playerId);
void PartyCliSetOwnToggle (bool on);
void PartyCliTravelToGuid (const uint8_t placeId[16], unsigned option);
void PartyCliTravelToMap (unsigned missionId, unsigned territory, unsigned district, unsigned extra, unsigned option);
void PartyCliTravelReturn (unsigned option);

// ---------------------------------------------------------------------------
// Fed by other modules
// ---------------------------------------------------------------------------

// The character client, for every party of an allied agent's team.
void PartyCliAddMinion (unsigned partyId, unsigned agentId);
void PartyCliRemoveMinion (unsigned partyId, unsigned agentId);
// The character client's target call message.
void PartyCliCallUpdate (unsigned playerId, unsigned targetAgentId);
// The mission client, when the map instance is left.
void PartyCliReset ();

// ---------------------------------------------------------------------------
// Party search
// ---------------------------------------------------------------------------

unsigned                 PartyCliGetOwnSearchEntryId ();
const PartySearchEntry * PartyCliGetSearchParty (unsigned id);
const PartySearchEntry * PartyCliSearchEnum (unsigned * id);
bool PartyCliSearchHasRequestFrom (unsigned id);
bool PartyCliSearchHasRequestTo (unsigned id);
void PartyCliSearchPost (unsigned category, const wchar_t description[], unsigned ownEntryId);
void PartyCliSearchWithdraw ();
void PartyCliSearchSendRequest (unsigned id);
void PartyCliSearchCancelRequest (unsigned id);
void PartyCliSearchSetCategory (unsigned category);
