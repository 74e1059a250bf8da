// The party client's descriptions of the game protocol (requests 150 to 176 to
// the server; messages 433 to 484 from it) and the handlers of the messages.
// A message that breaks the protocol (an unknown party or player where the
// server must have sent it first, an assembly out of order) is logged and
// dropped, leaving the state as it was.

#include "client/party/pyclimsg.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/rtl/mem.h"
#include "client/mission/mscligame.h"
#include "client/mission/mscliserver.h"
#include "client/party/pycli_local.h"
#include "client/present/avteam.h"
#include "net/msg/msg.h"

#include <cstring>
#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_150[] = { 150 };
constexpr MsgField CMSG_151[] = { 151 };
constexpr MsgField CMSG_152[] = { 152 };
constexpr MsgField CMSG_153[] = { 153, MsgFieldInt(1) };
constexpr MsgField CMSG_154[] = { 154, MsgFieldInt(2) };
constexpr MsgField CMSG_155[] = { 155, MsgFieldInt(2) };
constexpr MsgField CMSG_156[] = { 156, MsgFieldInt(2) };
constexpr MsgField CMSG_157[] = { 157, MsgFieldInt(2) };
constexpr MsgField CMSG_158[] = { 158, MsgFieldInt(2) };
constexpr MsgField CMSG_159[] = { 159, MsgFieldStr(20) };
constexpr MsgField CMSG_160[] = { 160 };
constexpr MsgField CMSG_161[] = { 161 };
constexpr MsgField CMSG_162[] = { 162, MsgFieldInt(1), MsgFieldStr(64) };
constexpr MsgField CMSG_163[] = { 163, MsgFieldInt(1) };
constexpr MsgField CMSG_164[] = { 164, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_165[] = { 165 };
constexpr MsgField CMSG_166[] = { 166, MsgFieldInt(2) };
constexpr MsgField CMSG_167[] = { 167, MsgFieldInt(2) };
constexpr MsgField CMSG_168[] = { 168, MsgFieldInt(1), MsgFieldStr(32), MsgFieldInt(2) };
constexpr MsgField CMSG_169[] = { 169 };
constexpr MsgField CMSG_170[] = { 170, MsgFieldInt(2) };
constexpr MsgField CMSG_171[] = { 171, MsgFieldInt(2) };
constexpr MsgField CMSG_172[] = { 172, MsgFieldInt(1) };
constexpr MsgField CMSG_173[] = { 173, MsgFieldInt(1) };
constexpr MsgField CMSG_174[] = { 174, MsgFieldBytes(16), MsgFieldInt(1) };
constexpr MsgField CMSG_175[] = {
    175, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField CMSG_176[] = { 176, MsgFieldInt(1) };

// Server to client.
constexpr MsgField SMSG_433[] = { 433, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_434[] = {
    434, MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(32), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_435[] = { 435 };
constexpr MsgField SMSG_436[] = {
    436, MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(32), MsgFieldInt(4), MsgFieldInt(1),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_437[] = { 437 };
constexpr MsgField SMSG_438[] = { 438, MsgFieldInt(1) };
constexpr MsgField SMSG_439[] = { 439, MsgFieldInt(1) };
constexpr MsgField SMSG_440[] = { 440 };
constexpr MsgField SMSG_441[] = { 441 };
constexpr MsgField SMSG_442[] = { 442, MsgFieldInt(2), MsgFieldInt(1), MsgFieldStr(122) };
constexpr MsgField SMSG_443[] = { 443, MsgFieldInt(1) };
constexpr MsgField SMSG_444[] = { 444, MsgFieldInt(4) };
constexpr MsgField SMSG_445[] = { 445, MsgFieldInt(1) };
constexpr MsgField SMSG_446[] = {
    446, MsgFieldInt(2), MsgFieldInt(2), MsgFieldStr(20), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_447[] = { 447, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_448[] = { 448, MsgFieldInt(2) };
constexpr MsgField SMSG_449[] = {
    449, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_450[] = { 450, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_451[] = { 451, MsgFieldInt(2) };
constexpr MsgField SMSG_452[] = { 452, MsgFieldInt(2) };
constexpr MsgField SMSG_453[] = { 453, MsgFieldInt(2) };
constexpr MsgField SMSG_454[] = { 454, MsgFieldInt(2) };
constexpr MsgField SMSG_455[] = { 455, MsgFieldInt(2) };
constexpr MsgField SMSG_456[] = { 456, MsgFieldInt(2) };
constexpr MsgField SMSG_457[] = { 457, MsgFieldInt(1) };
constexpr MsgField SMSG_458[] = { 458, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_459[] = { 459, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_460[] = { 460, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_461[] = { 461, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_462[] = { 462, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_463[] = { 463, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_464[] = { 464, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_465[] = { 465, MsgFieldInt(2) };
constexpr MsgField SMSG_466[] = { 466, MsgFieldInt(2) };
constexpr MsgField SMSG_467[] = { 467, MsgFieldStr(122) };
constexpr MsgField SMSG_468[] = { 468 };
constexpr MsgField SMSG_469[] = { 469, MsgFieldInt(1) };
constexpr MsgField SMSG_470[] = {
    470, MsgFieldCount(16, 2), MsgFieldVar(), MsgFieldStruct(16), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_471[] = { 471 };
constexpr MsgField SMSG_472[] = { 472, MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(122) };
constexpr MsgField SMSG_473[] = { 473, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_474[] = { 474, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_475[] = { 475, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_476[] = {
    476, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(32), MsgFieldStr(20), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_477[] = { 477, MsgFieldInt(2) };
constexpr MsgField SMSG_478[] = { 478, MsgFieldInt(2) };
constexpr MsgField SMSG_479[] = { 479, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_480[] = { 480, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_481[] = { 481, MsgFieldInt(1) };
constexpr MsgField SMSG_482[] = { 482, MsgFieldStr(122) };
constexpr MsgField SMSG_483[] = { 483, MsgFieldInt(1) };
constexpr MsgField SMSG_484[] = { 484, MsgFieldInt(1) };

constexpr unsigned PY_SERVER_TEXT_CHARS = 122;

struct PyMsgPartyClient {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t leader;
};

struct PyMsgBattle {
    uint32_t msgId;
    uint32_t index;
    uint32_t type;
    wchar_t  name[PARTY_BATTLE_NAME_CHARS];
    uint32_t values[3];
};

struct PyMsgValue {
    uint32_t msgId;
    uint32_t value;
};

struct PyMsgState {
    uint32_t msgId;
    uint32_t value;
    uint32_t flag;
    wchar_t  text[PY_SERVER_TEXT_CHARS];
};

struct PyMsgHenchman {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t agentId;
    wchar_t  name[PARTY_HENCHMAN_NAME_CHARS];
    uint32_t values[2];
};

struct PyMsgMember {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t id;  // agent or player id
    uint32_t value;
};

struct PyMsgHero {
    uint32_t msgId;
    uint32_t partyId;
    uint32_t ownerPlayerId;
    uint32_t agentId;
    uint32_t heroId;
    uint32_t value;
};

struct PyMsgEntryState {
    uint32_t msgId;
    uint32_t state;
    uint32_t flag;
    wchar_t  text[PY_SERVER_TEXT_CHARS];
};

struct PyMsgText {
    uint32_t msgId;
    wchar_t  text[PY_SERVER_TEXT_CHARS];
};

struct PyMsgMissionList {
    uint32_t msgId;
    uint32_t missionCount;
    uint16_t missions[PARTY_MISSIONS_MAX];
    uint32_t tripleCount;
    uint32_t triples[PARTY_MISSIONS_MAX][3];
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(PyMsgBattle) == 88);
STATIC_ASSERT(sizeof(PyMsgHenchman) == 60);
STATIC_ASSERT(sizeof(PyMsgMissionList) == 236);
#endif

PartyCliContext * Context () {
    return PartyCliGetContext();
}

// A text of the server that the windows treat as coded: an empty one stays
// empty, a malformed one is dropped to empty.
const wchar_t * PyServerText (const wchar_t text[], unsigned msgId) {
    if (!text[0] || TextValidateCoded(text))
        return text;
    LogPrintf(2, "Party: malformed text of message %u dropped", msgId);
    return L"";
}

// The party a member message names, null (logged) when the server has not
// sent it first.
PyParty * PyRequireParty (unsigned partyId, unsigned msgId) {
    PyParty * party = PyPartyFind(partyId);
    if (!party)
        LogPrintf(2, "Party: message %u names unknown party %u; dropped", msgId, partyId);
    return party;
}

PartyPlayer * PyRequirePlayer (const PyMsgMember & msg) {
    PyParty * party = PyRequireParty(msg.partyId, msg.msgId);
    if (!party)
        return nullptr;
    for (PartyPlayer & player : party->players)
        if (player.playerId == msg.id)
            return &player;
    LogPrintf(2, "Party: message %u names player %u not in party %u; dropped", msg.msgId, msg.id, msg.partyId);
    return nullptr;
}

// Additions go to the party being assembled when it carries the id.
PyParty * PyAdditionTarget (unsigned partyId) {
    PyParty * building = Context()->m_partyBuilding;
    if (building && building->id == partyId)
        return building;
    return PyPartyFind(partyId);
}

bool PyIsBuilding (const PyParty * party) {
    return party == Context()->m_partyBuilding;
}

void PyStoreBattle (const PyMsgBattle & msg) {
    PartyCliContext * context = Context();
    unsigned          count   = context->battles.Count();
    if (msg.index >= count) {
        context->battles.SetCount(msg.index + 1);
        context->battles.ZeroRange(count, msg.index + 1 - count);
    }
    PartyBattleEntry *& slot = context->battles[msg.index];
    MemFree(slot);
    slot        = (PartyBattleEntry *) MEM_ALLOC_ZERO(sizeof(PartyBattleEntry));
    slot->index = msg.index;
    slot->type  = msg.type;
    StrCopy(slot->name, TextScreenLiteral(msg.name, "Battle name", msg.msgId), PARTY_BATTLE_NAME_CHARS);
    memcpy(slot->values, msg.values, sizeof(slot->values));
}

void PyBroadcastWord (unsigned msgId, uint32_t word) {
    PyBroadcast(msgId, &word);
}

void PyBroadcastPlayer (unsigned msgId, const PyParty * party, const PartyPlayer & player) {
    UiMsgPartyPlayer payload = { PyPartyPayloadId(party), player };
    PyBroadcast(msgId, &payload);
}

void PyDropCall (uint32_t playerId) {
    TArray<uint32_t> & calls = Context()->callOrder;
    for (unsigned i = 0; i < calls.Count(); ++i)
        if (calls[i] == playerId) {
            calls.DeleteOrdered(i);
            return;
        }
}

int OnPartyClient (const void * record, void *) {
    const PyMsgPartyClient & msg     = *(const PyMsgPartyClient *) record;
    PartyCliContext *        context = Context();
    if (msg.partyId) {
        PyParty * party = PyRequireParty(msg.partyId, msg.msgId);
        if (!party)
            return 1;
        if (party != context->m_partyClient)
            context->callOrder.SetCount(0);
        context->m_partyClient = party;
    }
    context->partyFlags &= ~PARTY_FLAGS_PENDING;
    if (msg.leader)
        context->partyFlags |= PARTY_FLAG_LEADER;
    else
        context->partyFlags &= ~PARTY_FLAG_LEADER;
    uint32_t payload[2] = { msg.partyId, msg.leader };
    PyBroadcast(UI_MSG_PARTY_CLIENT_CHANGED, payload);
    if (msg.leader)
        PyBroadcast(UI_MSG_PARTY_FLAGS_CHANGED, nullptr);
    AvCharRefreshAllTeamStates();
    return 1;
}

int OnBattleAdded (const void * record, void *) {
    const PyMsgBattle & msg = *(const PyMsgBattle *) record;
    PyStoreBattle(msg);
    if (msg.type != 6)
        PyBroadcast(UI_MSG_BATTLE_LIST_CHANGED, nullptr);
    return 1;
}

int OnBattlesCleared (const void *, void *) {
    PyBattlesClear(Context());
    PyBroadcast(UI_MSG_BATTLE_LIST_CHANGED, nullptr);
    return 1;
}

int OnBattleStored (const void * record, void *) {
    PyStoreBattle(*(const PyMsgBattle *) record);
    return 1;
}

int OnBattlesChanged (const void *, void *) {
    PyBroadcast(UI_MSG_BATTLE_LIST_CHANGED, nullptr);
    return 1;
}

int OnBattleRemoved (const void * record, void *) {
    const PyMsgValue & msg     = *(const PyMsgValue *) record;
    PartyCliContext *  context = Context();
    if (msg.value >= context->battles.Count()) {
        LogPrintf(2, "Party: removal of battle %u beyond the list dropped", msg.value);
        return 1;
    }
    MemFree(context->battles[msg.value]);
    context->battles[msg.value] = nullptr;
    PyBroadcast(UI_MSG_BATTLE_LIST_CHANGED, nullptr);
    return 1;
}

// A result code the table does not know is a protocol error: logged, dropped.
bool PyCheckCode (unsigned code, unsigned msgId) {
    if (code < PARTY_RESULT_CODES)
        return true;
    LogPrintf(2, "Party: message %u with unknown result code %u dropped", msgId, code);
    return false;
}

int OnGuideRefused (const void * record, void *) {
    const PyMsgValue & msg = *(const PyMsgValue *) record;
    Context()->partyFlags &= ~PARTY_FLAG_GUIDE_PENDING;
    if (PyCheckCode(msg.value, msg.msgId))
        PyPostRefusal(UI_MSG_PARTY_GUIDE_REFUSED, msg.value);
    return 1;
}

int OnGuideOpened (const void *, void *) {
    PartyCliContext * context = Context();
    PyMembershipLock();
    context->partyFlags = (context->partyFlags & ~PARTY_FLAG_GUIDE_PENDING) | PARTY_FLAG_GUIDE_OPEN;
    PyBroadcastWord(UI_MSG_PARTY_MEMBERSHIP_CHANGED, 1);
    return 1;
}

int OnGuideClosed (const void *, void *) {
    PartyCliContext * context = Context();
    PyBattlesClear(context);
    PyBroadcast(UI_MSG_BATTLE_LIST_CHANGED, nullptr);
    context->partyFlags &= ~(PARTY_FLAG_GUIDE_PENDING | PARTY_FLAG_GUIDE_OPEN);
    PyBroadcastWord(UI_MSG_PARTY_MEMBERSHIP_CHANGED, 0);
    PyMembershipRelease();
    return 1;
}

int OnPartyState (const void * record, void *) {
    const PyMsgState & msg     = *(const PyMsgState *) record;
    PartyCliContext *  context = Context();
    if (msg.flag)
        context->partyFlags |= PARTY_FLAG_STATE;
    else
        context->partyFlags &= ~PARTY_FLAG_STATE;
    UiMsgPartyState payload = { PyServerText(msg.text, msg.msgId), msg.flag, msg.value };
    PyBroadcast(UI_MSG_PARTY_STATE_CHANGED, &payload);
    return 1;
}

int OnNotice (const void * record, void *) {
    const PyMsgValue & msg = *(const PyMsgValue *) record;
    if (PyCheckCode(msg.value, msg.msgId))
        PyPostRefusal(UI_MSG_PARTY_NOTICE, msg.value);
    return 1;
}

int OnStateWord (const void * record, void *) {
    Context()->stateWord = ((const PyMsgValue *) record)->value;
    MissionCliUpdateTournamentTimer();
    return 1;
}

int OnAltMode (const void * record, void *) {
    const PyMsgValue & msg     = *(const PyMsgValue *) record;
    PartyCliContext *  context = Context();
    if (msg.value)
        context->partyFlags |= PARTY_FLAG_ALT_MODE;
    else
        context->partyFlags &= ~PARTY_FLAG_ALT_MODE;
    PyBroadcastWord(UI_MSG_PARTY_MODE_CHANGED, msg.value);
    return 1;
}

int OnHenchmanAdded (const void * record, void *) {
    const PyMsgHenchman & msg   = *(const PyMsgHenchman *) record;
    PyParty *             party = PyAdditionTarget(msg.partyId);
    if (!party)
        return 1;
    for (const PartyHenchman & henchman : party->henchmen)
        if (henchman.agentId == msg.agentId)
            return 1;
    PartyHenchman henchman = { msg.agentId, {}, { msg.values[0], msg.values[1] } };
    StrCopy(henchman.name, TextScreenLiteral(msg.name, "Henchman name", msg.msgId), PARTY_HENCHMAN_NAME_CHARS);
    party->henchmen.Add(henchman);
    party->stale = true;
    if (PyIsBuilding(party))
        return 1;
    UiMsgPartyHenchman payload = { PyPartyPayloadId(party), henchman };
    PyBroadcast(UI_MSG_PARTY_MEMBER_ADDED, &payload);
    AvCharRefreshTeamState(msg.agentId);
    return 1;
}

int OnHenchmanRemoved (const void * record, void *) {
    const PyMsgMember & msg   = *(const PyMsgMember *) record;
    PyParty *           party = PyPartyFind(msg.partyId);
    if (!party)
        return 1;
    for (unsigned i = 0; i < party->henchmen.Count(); ++i) {
        if (party->henchmen[i].agentId != msg.id)
            continue;
        party->henchmen.DeleteOrdered(i);
        party->stale = true;
        uint32_t payload[2] = { PyPartyPayloadId(party), msg.id };
        PyBroadcast(UI_MSG_PARTY_MEMBER_REMOVED, payload);
        AvCharRefreshTeamState(msg.id);
        break;
    }
    return 1;
}

int OnHenchmenCleared (const void * record, void *) {
    PyParty * party = PyPartyFind(((const PyMsgValue *) record)->value);
    if (!party)
        return 1;
    party->henchmen.SetCount(0);
    party->stale = true;
    PyBroadcastWord(UI_MSG_PARTY_MEMBER_CHANGED, PyPartyPayloadId(party));
    AvCharRefreshAllTeamStates();
    return 1;
}

int OnHeroAdded (const void * record, void *) {
    const PyMsgHero & msg   = *(const PyMsgHero *) record;
    PyParty *         party = PyAdditionTarget(msg.partyId);
    if (!party)
        return 1;
    PartyHero hero = { msg.agentId, msg.ownerPlayerId, msg.heroId, { 0, 0 }, msg.value };
    party->heroes.Add(hero);
    party->stale = true;
    if (PyIsBuilding(party))
        return 1;
    UiMsgPartyHero payload = { PyPartyPayloadId(party), hero };
    PyBroadcast(UI_MSG_PARTY_HERO_ADDED, &payload);
    AvCharRefreshTeamState(msg.agentId);
    return 1;
}

int OnHeroRemoved (const void * record, void *) {
    const PyMsgHero & msg   = *(const PyMsgHero *) record;
    PyParty *         party = PyPartyFind(msg.partyId);
    if (!party)
        return 1;
    for (unsigned i = 0; i < party->heroes.Count(); ++i) {
        if (party->heroes[i].agentId != msg.agentId)
            continue;
        uint32_t heroId = party->heroes[i].heroId;
        party->heroes.DeleteOrdered(i);
        party->stale = true;
        if (heroId) {
            uint32_t payload[4] = { PyPartyPayloadId(party), msg.agentId, msg.ownerPlayerId, heroId };
            PyBroadcast(UI_MSG_PARTY_HERO_REMOVED, payload);
        }
        break;
    }
    AvCharRefreshTeamState(msg.agentId);
    return 1;
}

void PyInviteLink (const void * record, bool outgoing) {
    const PyMsgValue & msg   = *(const PyMsgValue *) record;
    PyParty *          party = msg.value ? PyRequireParty(msg.value, msg.msgId) : nullptr;
    if (!party || party == Context()->m_partyClient || party->link.IsLinked()) {
        LogPrintf(2, "Party: invitation message %u for party %u dropped", msg.msgId, msg.value);
        return;
    }
    PartyCliContext * context = Context();
    if (outgoing) {
        context->invitesOut.LinkTail(party);
        ++context->invitesOutCount;
    }
    else {
        context->invitesIn.LinkTail(party);
        ++context->invitesInCount;
    }
    PyBroadcastWord(outgoing ? UI_MSG_PARTY_INVITE_OUT_ADDED : UI_MSG_PARTY_INVITE_IN_ADDED, party->id);
}

void PyInviteUnlink (const void * record, bool outgoing, uint32_t reason) {
    const PyMsgValue & msg     = *(const PyMsgValue *) record;
    PartyCliContext *  context = Context();
    TList<PyParty> &   list    = outgoing ? context->invitesOut : context->invitesIn;
    PyParty *          party   = list.Head();
    while (party && party->id != msg.value)
        party = list.Next(party);
    if (!party) {
        LogPrintf(2, "Party: message %u for party %u not in the list dropped", msg.msgId, msg.value);
        return;
    }
    list.Unlink(party);
    --(outgoing ? context->invitesOutCount : context->invitesInCount);
    uint32_t payload[2] = { party->id, reason };
    PyBroadcast(UI_MSG_PARTY_INVITES_CHANGED, payload);
}

int OnInviteOutAdded (const void * record, void *) {
    PyInviteLink(record, true);
    return 1;
}

int OnInviteInAdded (const void * record, void *) {
    PyInviteLink(record, false);
    return 1;
}

int OnInviteOutRemoved (const void * record, void *) {
    PyInviteUnlink(record, true, PARTY_INVITE_OUT_REMOVED);
    return 1;
}

int OnInviteInDeclined (const void * record, void *) {
    PyInviteUnlink(record, false, PARTY_INVITE_IN_DECLINED);
    return 1;
}

int OnInviteInRemoved (const void * record, void *) {
    PyInviteUnlink(record, false, PARTY_INVITE_IN_REMOVED);
    return 1;
}

int OnInviteOutDeclined (const void * record, void *) {
    PyInviteUnlink(record, true, PARTY_INVITE_OUT_DECLINED);
    return 1;
}

int OnLeader (const void * record, void *) {
    PartyCliContext * context = Context();
    if (((const PyMsgValue *) record)->value)
        context->partyFlags |= PARTY_FLAG_LEADER;
    else
        context->partyFlags &= ~PARTY_FLAG_LEADER;
    PyBroadcast(UI_MSG_PARTY_FLAGS_CHANGED, nullptr);
    return 1;
}

int OnPlayerAdded (const void * record, void *) {
    const PyMsgMember & msg   = *(const PyMsgMember *) record;
    PyParty *           party = PyAdditionTarget(msg.partyId);
    if (!party) {
        PyRequireParty(msg.partyId, msg.msgId);
        return 1;
    }
    PartyPlayer player = { msg.id, 0, msg.value & (PARTY_PLAYER_FLAG_0 | PARTY_PLAYER_FLAG_TOGGLED) };
    party->players.Add(player);
    party->stale = true;
    if (!PyIsBuilding(party))
        PyBroadcastPlayer(UI_MSG_PARTY_PLAYER_ADDED, party, player);
    return 1;
}

void PyPlayerFlag (const void * record, uint32_t flag, bool set, unsigned uiMsgId) {
    const PyMsgMember & msg    = *(const PyMsgMember *) record;
    PartyPlayer *       player = PyRequirePlayer(msg);
    if (!player)
        return;
    if (set)
        player->flags |= flag;
    else
        player->flags &= ~flag;
    PyBroadcastPlayer(uiMsgId, PyPartyFind(msg.partyId), *player);
}

int OnPlayerFlag2Cleared (const void * record, void *) {
    PyPlayerFlag(record, PARTY_PLAYER_FLAG_2, false, UI_MSG_PARTY_PLAYER_FLAG2_CLEARED);
    return 1;
}

int OnPlayerFlag2Set (const void * record, void *) {
    PyPlayerFlag(record, PARTY_PLAYER_FLAG_2, true, UI_MSG_PARTY_PLAYER_FLAG2_SET);
    return 1;
}

int OnPlayerFlag0Set (const void * record, void *) {
    PyPlayerFlag(record, PARTY_PLAYER_FLAG_0, true, UI_MSG_PARTY_PLAYER_CHANGED);
    return 1;
}

int OnPlayerFlag0Cleared (const void * record, void *) {
    PyPlayerFlag(record, PARTY_PLAYER_FLAG_0, false, UI_MSG_PARTY_PLAYER_VALUE);
    return 1;
}

int OnPlayerToggle (const void * record, void *) {
    PyPlayerFlag(record, PARTY_PLAYER_FLAG_TOGGLED, ((const PyMsgMember *) record)->value,
                 UI_MSG_PARTY_PLAYER_STATUS);
    return 1;
}

int OnPlayerRemoved (const void * record, void *) {
    const PyMsgMember & msg    = *(const PyMsgMember *) record;
    PartyPlayer *       player = PyRequirePlayer(msg);
    if (!player)
        return 1;
    PyParty * party = PyPartyFind(msg.partyId);
    if (party == Context()->m_partyClient)
        PyDropCall(msg.id);
    party->players.DeleteOrdered((unsigned) (player - party->players.Ptr()));
    party->stale = true;
    uint32_t payload[2] = { PyPartyPayloadId(party), msg.id };
    PyBroadcast(UI_MSG_PARTY_PLAYER_REMOVED, payload);
    return 1;
}

int OnAssemblyStart (const void * record, void *) {
    const PyMsgValue & msg     = *(const PyMsgValue *) record;
    PartyCliContext *  context = Context();
    if (context->m_partyBuilding) {
        LogPrintf(2, "Party: assembly of party %u while %u is assembled dropped", msg.value,
                  context->m_partyBuilding->id);
        return 1;
    }
    context->m_partyBuilding = PyPartyCreate(msg.value);
    return 1;
}

template <class T>
void PyTakeArray (TArray<T> * target, TArray<T> * source) {
    unsigned count = source->Count();
    target->Attach(source->Detach(), count);
}

int OnAssemblyEnd (const void * record, void *) {
    const PyMsgValue & msg      = *(const PyMsgValue *) record;
    PartyCliContext *  context  = Context();
    PyParty *          building = context->m_partyBuilding;
    if (!building || building->id != msg.value) {
        LogPrintf(2, "Party: end of assembly of party %u without its start dropped", msg.value);
        return 1;
    }
    PyParty * target = PyPartyFind(msg.value);
    if (target) {
        PyTakeArray(&target->players, &building->players);
        PyTakeArray(&target->henchmen, &building->henchmen);
        PyTakeArray(&target->heroes, &building->heroes);
        target->stale    = true;
        if (target == context->m_partyClient) {
            // Calls of players who left with the replacement end here.
            for (unsigned i = context->callOrder.Count(); i-- > 0;) {
                bool kept = false;
                for (const PartyPlayer & player : target->players)
                    kept |= player.playerId == context->callOrder[i] && player.calledTarget;
                if (!kept)
                    context->callOrder.DeleteOrdered(i);
            }
        }
        PyPartyRelease(context, building);
    }
    else {
        PyPartyStore(building);
    }
    context->m_partyBuilding = nullptr;
    AvCharRefreshAllTeamStates();
    return 1;
}

int OnObserved (const void *, void *) {
    Context()->partyFlags |= PARTY_FLAG_OBSERVED;
    PyBroadcast(UI_MSG_OBSERVED_PARTY_CHANGED, nullptr);
    return 1;
}

int OnCancelRefused (const void * record, void *) {
    const PyMsgValue & msg = *(const PyMsgValue *) record;
    Context()->partyFlags &= ~PARTY_FLAG_CANCEL_PENDING;
    if (PyCheckCode(msg.value, msg.msgId))
        PyPostRefusal(UI_MSG_PARTY_CANCEL_REFUSED, msg.value);
    return 1;
}

int OnMissionList (const void * record, void *) {
    const PyMsgMissionList & msg     = *(const PyMsgMissionList *) record;
    PartyCliContext *        context = Context();
    PartyMissionList &       list    = context->missionList;
    list.missions.SetCount(0);
    list.triples.SetCount(0);
    for (unsigned i = 0; i < msg.missionCount && i < PARTY_MISSIONS_MAX; ++i)
        list.missions.Add(msg.missions[i]);
    for (unsigned i = 0; i < msg.tripleCount && i < PARTY_MISSIONS_MAX; ++i)
        for (uint32_t value : msg.triples[i])
            list.triples.Add(value);
    context->contextFlags |= PARTY_CONTEXT_MISSIONS_KNOWN;
    PyBroadcast(UI_MSG_PARTY_MISSION_CHANGED, &list);
    return 1;
}

int OnRedirect (const void *, void *) {
    Context()->partyFlags |= PARTY_FLAG_REDIRECT;
    PyBroadcast(UI_MSG_PARTY_REDIRECT, nullptr);
    return 1;
}

int OnEntryState (const void * record, void *) {
    const PyMsgEntryState & msg     = *(const PyMsgEntryState *) record;
    PartyCliContext *       context = Context();
    context->partyFlags &= ~(PARTY_FLAG_CANCEL_PENDING | PARTY_FLAG_ENTRY_PENDING);
    if (msg.state && msg.flag)
        context->partyFlags |= PARTY_FLAG_STATE;
    else
        context->partyFlags &= ~PARTY_FLAG_STATE;
    if (msg.state == context->entryState)
        return 1;
    if (!context->entryState) {
        PyMembershipLock();
        PyBroadcastWord(UI_MSG_PARTY_ENTRY_STATE_CHANGED, 1);
        const wchar_t * text = PyServerText(msg.text, msg.msgId);
        if (text[0]) {
            UiMsgPartyState payload = { text, msg.flag, 0 };
            PyBroadcast(UI_MSG_PARTY_STATE_CHANGED, &payload);
        }
    }
    else if (!msg.state) {
        PyBroadcastWord(UI_MSG_PARTY_ENTRY_STATE_CHANGED, 0);
        PyMembershipRelease();
    }
    context->entryState = msg.state;
    MissionCliUpdateTournamentTimer();
    return 1;
}

int OnExtraMembers (const void * record, void *) {
    const PyMsgMember & msg   = *(const PyMsgMember *) record;
    PyParty *           party = PyPartyFind(msg.partyId);
    if (!party)
        return 1;
    party->extraMemberCount = msg.id;
    uint32_t payload[2] = { PyPartyPayloadId(party), msg.id };
    PyBroadcast(UI_MSG_PARTY_MISSION_PLAYER, payload);
    return 1;
}

void PyPrompt (uint32_t code, uint32_t promptIndex, CodedText text) {
    Context()->partyFlags &= ~PARTY_FLAG_ENTRY_PENDING;
    UiMsgPartyPrompt payload = { code, promptIndex, text };
    PyBroadcast(UI_MSG_PARTY_INVITE_PROMPT, &payload);
}

constexpr unsigned PY_PROMPTS = 8;

int OnPromptCode (const void * record, void *) {
    const PyMsgValue & msg = *(const PyMsgValue *) record;
    if (PyCheckCode(msg.value, msg.msgId))
        PyPrompt(msg.value, 8, PartyCliGetPartyText(msg.value));
    else
        Context()->partyFlags &= ~PARTY_FLAG_ENTRY_PENDING;
    return 1;
}

int OnPromptText (const void * record, void *) {
    const PyMsgText & msg = *(const PyMsgText *) record;
    PyPrompt(PARTY_RESULT_ALLOWED, 8, PyServerText(msg.text, msg.msgId));
    return 1;
}

int OnPromptIndex (const void * record, void *) {
    const PyMsgValue & msg = *(const PyMsgValue *) record;
    if (msg.value >= PY_PROMPTS) {
        LogPrintf(2, "Party: prompt %u dropped", msg.value);
        Context()->partyFlags &= ~PARTY_FLAG_ENTRY_PENDING;
        return 1;
    }
    PyPrompt(PARTY_RESULT_ALLOWED, msg.value, PartyCliGetPartyText(PARTY_RESULT_ALLOWED + msg.value));
    return 1;
}

int OnTextNotice (const void * record, void *) {
    const PyMsgValue & msg = *(const PyMsgValue *) record;
    if (msg.value >= PY_PROMPTS) {
        LogPrintf(2, "Party: text notice %u dropped", msg.value);
        return 1;
    }
    UiMsgPartyCodeText payload = { msg.value, PartyCliGetPartyText(PARTY_RESULT_ALLOWED + msg.value) };
    PyBroadcast(UI_MSG_PARTY_TEXT_NOTICE, &payload);
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_150),
    MSG_SEND_DEF(CMSG_151),
    MSG_SEND_DEF(CMSG_152),
    MSG_SEND_DEF(CMSG_153),
    MSG_SEND_DEF(CMSG_154),
    MSG_SEND_DEF(CMSG_155),
    MSG_SEND_DEF(CMSG_156),
    MSG_SEND_DEF(CMSG_157),
    MSG_SEND_DEF(CMSG_158),
    MSG_SEND_DEF(CMSG_159),
    MSG_SEND_DEF(CMSG_160),
    MSG_SEND_DEF(CMSG_161),
    MSG_SEND_DEF(CMSG_162),
    MSG_SEND_DEF(CMSG_163),
    MSG_SEND_DEF(CMSG_164),
    MSG_SEND_DEF(CMSG_165),
    MSG_SEND_DEF(CMSG_166),
    MSG_SEND_DEF(CMSG_167),
    MSG_SEND_DEF(CMSG_168),
    MSG_SEND_DEF(CMSG_169),
    MSG_SEND_DEF(CMSG_170),
    MSG_SEND_DEF(CMSG_171),
    MSG_SEND_DEF(CMSG_172),
    MSG_SEND_DEF(CMSG_173),
    MSG_SEND_DEF(CMSG_174),
    MSG_SEND_DEF(CMSG_175),
    MSG_SEND_DEF(CMSG_176),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_433, OnPartyClient),
    MSG_RECV_DEF(SMSG_434, OnBattleAdded),
    MSG_RECV_DEF(SMSG_435, OnBattlesCleared),
    MSG_RECV_DEF(SMSG_436, OnBattleStored),
    MSG_RECV_DEF(SMSG_437, OnBattlesChanged),
    MSG_RECV_DEF(SMSG_438, OnBattleRemoved),
    MSG_RECV_DEF(SMSG_439, OnGuideRefused),
    MSG_RECV_DEF(SMSG_440, OnGuideOpened),
    MSG_RECV_DEF(SMSG_441, OnGuideClosed),
    MSG_RECV_DEF(SMSG_442, OnPartyState),
    MSG_RECV_DEF(SMSG_443, OnNotice),
    MSG_RECV_DEF(SMSG_444, OnStateWord),
    MSG_RECV_DEF(SMSG_445, OnAltMode),
    MSG_RECV_DEF(SMSG_446, OnHenchmanAdded),
    MSG_RECV_DEF(SMSG_447, OnHenchmanRemoved),
    MSG_RECV_DEF(SMSG_448, OnHenchmenCleared),
    MSG_RECV_DEF(SMSG_449, OnHeroAdded),
    MSG_RECV_DEF(SMSG_450, OnHeroRemoved),
    MSG_RECV_DEF(SMSG_451, OnInviteOutAdded),
    MSG_RECV_DEF(SMSG_452, OnInviteInAdded),
    MSG_RECV_DEF(SMSG_453, OnInviteOutRemoved),
    MSG_RECV_DEF(SMSG_454, OnInviteInDeclined),
    MSG_RECV_DEF(SMSG_455, OnInviteInRemoved),
    MSG_RECV_DEF(SMSG_456, OnInviteOutDeclined),
    MSG_RECV_DEF(SMSG_457, OnLeader),
    MSG_RECV_DEF(SMSG_458, OnPlayerAdded),
    MSG_RECV_DEF(SMSG_459, OnPlayerFlag2Cleared),
    MSG_RECV_DEF(SMSG_460, OnPlayerFlag2Set),
    MSG_RECV_DEF(SMSG_461, OnPlayerFlag0Set),
    MSG_RECV_DEF(SMSG_462, OnPlayerFlag0Cleared),
    MSG_RECV_DEF(SMSG_463, OnPlayerRemoved),
    MSG_RECV_DEF(SMSG_464, OnPlayerToggle),
    MSG_RECV_DEF(SMSG_465, OnAssemblyStart),
    MSG_RECV_DEF(SMSG_466, OnAssemblyEnd),
    MSG_RECV_DEF(SMSG_467, MissionCliOnInfoText),
    MSG_RECV_DEF(SMSG_468, OnObserved),
    MSG_RECV_DEF(SMSG_469, OnCancelRefused),
    MSG_RECV_DEF(SMSG_470, OnMissionList),
    MSG_RECV_DEF(SMSG_471, OnRedirect),
    MSG_RECV_DEF(SMSG_472, OnEntryState),
    MSG_RECV_DEF(SMSG_473, OnExtraMembers),
    MSG_RECV_DEF(SMSG_474, PySearchOnRequest),
    MSG_RECV_DEF(SMSG_475, PySearchOnRequestEnded),
    MSG_RECV_DEF(SMSG_476, PySearchOnEntry),
    MSG_RECV_DEF(SMSG_477, PySearchOnCreated),
    MSG_RECV_DEF(SMSG_478, PySearchOnDeleted),
    MSG_RECV_DEF(SMSG_479, PySearchOnCounts),
    MSG_RECV_DEF(SMSG_480, PySearchOnCategory),
    MSG_RECV_DEF(SMSG_481, OnPromptCode),
    MSG_RECV_DEF(SMSG_482, OnPromptText),
    MSG_RECV_DEF(SMSG_483, OnPromptIndex),
    MSG_RECV_DEF(SMSG_484, OnTextNotice),
};

} // namespace

void PartyCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
