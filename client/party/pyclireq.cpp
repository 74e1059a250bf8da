// The player's party requests: the local checks, the refusal texts and the
// messages to the game server.

#include "client/party/pycli_local.h"

#include "base/rtl/str.h"
#include "client/comm/commcli.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"

#include <cstring>

namespace {

constexpr unsigned PY_TEXT_NONE       = 100298;  // the code has no text of its own
constexpr unsigned PY_TEXT_FALLBACK   = 2599;
constexpr unsigned PY_TEXT_CODE70_ARG = 82779;

// String ids of the party result codes.
constexpr unsigned PARTY_TEXTS[PARTY_RESULT_CODES] = {
    59896, 63117, PY_TEXT_NONE, 2582, 2583, 2584, 62668, 55090, 55091, 2585,
    2587, 2588, 2589, 62670, 2590, 2591, 59836, 59837, 61676, 59897,
    64065, 64066, 64067, 61677, 59898, 59838, 59899, 61678, 59900, 64903,
    68607, 80958, 2592, PY_TEXT_NONE, 2593, 2594, 2595, 2596, 2597, 2598,
    PY_TEXT_NONE, PY_TEXT_NONE, 2599, 2600, 75274, 77637, 2601, 2602, 2603, 2604,
    2605, 2606, 2607, 2608, 2609, 2610, 2611, 2612, 2613, 2614,
    2615, 57807, 57808, 2616, 51802, 2617, 51803, 2618, 57809, 2619,
    82876, 83575, 83576, 85987, 88098, 88099, 89153, 89154, 89155, 89156,
    33746, 2620, 2621, 2622, 2623, 2624, 2625, 51804,
};

enum : unsigned {
    PY_MSG_GUIDE_OPEN   = 150,
    PY_MSG_GUIDE_CLOSE  = 151,
    PY_MSG_MISSIONS     = 152,
    PY_MSG_ALT_MODE     = 153,
    PY_MSG_ACCEPT       = 154,
    PY_MSG_CANCEL       = 155,
    PY_MSG_DECLINE      = 156,
    PY_MSG_INVITE_AGENT = 157,
    PY_MSG_INVITE_PLAYER = 158,
    PY_MSG_INVITE_NAME  = 159,
    PY_MSG_LEAVE        = 160,
    PY_MSG_CANCEL_ENTRY = 161,
    PY_MSG_CHALLENGE    = 162,
    PY_MSG_ENTER        = 163,
    PY_MSG_ENTER_EX     = 164,
    PY_MSG_REDIRECT     = 165,
    PY_MSG_DISMISS      = 166,
    PY_MSG_KICK         = 167,
    PY_MSG_OWN_TOGGLE   = 173,
    PY_MSG_TRAVEL_GUID  = 174,
    PY_MSG_TRAVEL_MAP   = 175,
    PY_MSG_TRAVEL_RETURN = 176,
};

constexpr unsigned PY_INVITE_NAME_CHARS   = 20;
constexpr unsigned PY_CHALLENGE_TEXT_CHARS = 64;

struct PyReqEmpty {
    uint32_t msgId;
};

struct PyReqValue {
    uint32_t msgId;
    uint32_t value;
};

struct PyReqName {
    uint32_t msgId;
    wchar_t  name[PY_INVITE_NAME_CHARS];
};

struct PyReqChallenge {
    uint32_t msgId;
    uint32_t entryIndex;
    wchar_t  text[PY_CHALLENGE_TEXT_CHARS];
};

struct PyReqEnterEx {
    uint32_t msgId;
    uint32_t missionId;
    uint32_t value;
    uint32_t option;
};

struct PyReqTravelGuid {
    uint32_t msgId;
    uint8_t  placeId[16];
    uint32_t option;
};

struct PyReqTravelMap {
    uint32_t msgId;
    uint32_t missionId;
    uint32_t territory;
    uint32_t district;
    uint32_t extra;
    uint32_t option;
};

void PySendEmpty (unsigned msgId) {
    PySend(PyReqEmpty{ msgId });
}

void PySendValue (unsigned msgId, uint32_t value) {
    PySend(PyReqValue{ msgId, value });
}

bool PyIsLeader () {
    return PartyCliGetContext()->partyFlags & PARTY_FLAG_LEADER;
}

bool PyIsInList (const TList<PyParty> & list, unsigned partyId) {
    for (PyParty * party = list.Head(); party; party = list.Next(party))
        if (party->id == partyId)
            return true;
    return false;
}

unsigned PyGuideCode (bool opening) {
    PartyCliContext * context = PartyCliGetContext();
    unsigned          code    = PyIsLeader() ? PARTY_RESULT_ALLOWED : PARTY_RESULT_NOT_LEADER;
    if (bool(context->partyFlags & PARTY_FLAG_GUIDE_OPEN) == opening)
        code = PARTY_RESULT_REFUSED;
    if (context->partyFlags & PARTY_FLAGS_PENDING)
        code = PARTY_RESULT_BUSY;
    return code;
}

void PyRequestGuide (bool opening) {
    PartyCliContext * context = PartyCliGetContext();
    ASSERT(context->m_partyClient);
    unsigned code = PyGuideCode(opening);
    if (code != PARTY_RESULT_ALLOWED) {
        PyPostRefusal(UI_MSG_PARTY_NOTICE, code);
        return;
    }
    PySendEmpty(opening ? PY_MSG_GUIDE_OPEN : PY_MSG_GUIDE_CLOSE);
    context->partyFlags |= PARTY_FLAG_GUIDE_PENDING;
}

// A refused challenge or entry prompts instead of posting to chat.
bool PyCheckEntryRequest (unsigned code) {
    if (code == PARTY_RESULT_ALLOWED)
        return true;
    PartyCliGetContext()->partyFlags &= ~PARTY_FLAG_ENTRY_PENDING;
    UiMsgPartyPrompt payload = { code, 8, PartyCliGetPartyText(code) };
    PyBroadcast(UI_MSG_PARTY_INVITE_PROMPT, &payload);
    return false;
}

unsigned PyChallengeCode (unsigned entryIndex) {
    PartyCliContext * context = PartyCliGetContext();
    if (context->partyFlags & PARTY_FLAGS_PENDING)
        return PARTY_RESULT_BUSY;
    if (!(context->partyFlags & PARTY_FLAG_GUIDE_OPEN) || context->entryState)
        return PARTY_RESULT_REFUSED;
    if (!PyIsLeader())
        return PARTY_RESULT_NOT_LEADER;
    bool exists = entryIndex && entryIndex < context->battles.Count() && context->battles[entryIndex];
    return exists ? PARTY_RESULT_ALLOWED : PARTY_RESULT_REFUSED;
}

unsigned PyEntryCode () {
    PartyCliContext * context = PartyCliGetContext();
    unsigned          code    = context->entryState ? PARTY_RESULT_REFUSED
                                : PyIsLeader()      ? PARTY_RESULT_ALLOWED
                                                    : PARTY_RESULT_NOT_LEADER;
    if (context->partyFlags & PARTY_FLAGS_PENDING)
        code = PARTY_RESULT_BUSY;
    return code;
}

const ConstMissionClientData * PyMissionRecord () {
    unsigned missionId = MissionCliGetMissionId();
    return missionId < MISSIONS ? &ConstMissionGetClientData(missionId) : nullptr;
}

} // namespace

CodedText PartyCliGetPartyText (unsigned code) {
    ASSERT(code < PARTY_RESULT_CODES);
    unsigned stringId = PARTY_TEXTS[code];
    if (stringId == PY_TEXT_NONE) {
        ASSERT(code < PARTY_RESULT_ALLOWED);
        stringId = PY_TEXT_FALLBACK;
    }
    const ConstMissionClientData * record = PyMissionRecord();
    switch (code) {
        case 46:
        case 47:
            return TextEncodeParams(stringId, { { 1, record ? record->oneOrTwenty : 0 },
                                                { 2, record ? record->levelValue : 0 } });
        case 68:
            return TextEncodeParams(stringId, { { 1, record ? record->partyValue1 - record->rangeValue : 0 } });
        case 70:
            return TextEncodeParams(stringId, { { TEXT_PARAM_CODED_FIRST, TextEncode(PY_TEXT_CODE70_ARG) } });
        default:
            return TextEncode(stringId);
    }
}

void PyPostRefusal (unsigned msgId, unsigned code) {
    CodedText text = PartyCliGetPartyText(code);
    CommCliPostCodedText(COMM_CHANNEL_NOTICE, text);
    UiMsgPartyCodeText payload = { code, text };
    PyBroadcast(msgId, &payload);
}

void PartyCliRequestBattleGuideOpen () {
    PyRequestGuide(true);
}

void PartyCliRequestBattleGuideClose () {
    PyRequestGuide(false);
}

void PartyCliRequestMissionList () {
    PartyCliContext * context = PartyCliGetContext();
    if (context->contextFlags & PARTY_CONTEXT_MISSIONS_KNOWN)
        PyBroadcast(UI_MSG_PARTY_MISSION_CHANGED, &context->missionList);
    else
        PySendEmpty(PY_MSG_MISSIONS);
}

void PartyCliSetAltModeActive (bool on) {
    PartyCliContext * context = PartyCliGetContext();
    if (!context->m_partyClient)
        return;
    if (on)
        context->partyFlags |= PARTY_FLAG_ALT_MODE;
    else
        context->partyFlags &= ~PARTY_FLAG_ALT_MODE;
    PySendValue(PY_MSG_ALT_MODE, on);
}

void PartyCliAcceptInvitation (unsigned partyId) {
    if (PyIsLeader() && PyIsInList(PartyCliGetContext()->invitesIn, partyId))
        PySendValue(PY_MSG_ACCEPT, partyId);
}

void PartyCliCancelInvitation (unsigned partyId) {
    if (PyIsLeader() && PyIsInList(PartyCliGetContext()->invitesOut, partyId))
        PySendValue(PY_MSG_CANCEL, partyId);
}

void PartyCliDeclineInvitation (unsigned partyId) {
    if (PyIsLeader() && PyIsInList(PartyCliGetContext()->invitesIn, partyId))
        PySendValue(PY_MSG_DECLINE, partyId);
}

void PartyCliInviteAgent (unsigned agentId) {
    if (PyIsLeader())
        PySendValue(PY_MSG_INVITE_AGENT, agentId);
}

void PartyCliInvitePlayer (unsigned playerId) {
    if (PyIsLeader())
        PySendValue(PY_MSG_INVITE_PLAYER, playerId);
}

void PartyCliInviteByName (const wchar_t name[]) {
    if (!PyIsLeader())
        return;
    PyReqName record = { PY_MSG_INVITE_NAME, {} };
    StrCopy(record.name, name, PY_INVITE_NAME_CHARS);
    PySend(record);
}

void PartyCliLeave () {
    PyParty * own = PartyCliGetContext()->m_partyClient;
    if (own && own->players.Count() + own->heroes.Count() + own->henchmen.Count() >= 2)
        PySendEmpty(PY_MSG_LEAVE);
}

void PartyCliCancelEntry () {
    PartyCliContext * context = PartyCliGetContext();
    ASSERT(context->m_partyClient);
    if (context->partyFlags & (PARTY_FLAG_CANCEL_PENDING | PARTY_FLAG_ENTRY_PENDING)) {
        PyPostRefusal(UI_MSG_PARTY_NOTICE, PARTY_RESULT_REFUSED);
        return;
    }
    PySendEmpty(PY_MSG_CANCEL_ENTRY);
    context->partyFlags |= PARTY_FLAG_CANCEL_PENDING;
}

void PartyCliChallengeBattle (unsigned entryIndex, const wchar_t text[]) {
    if (!PyCheckEntryRequest(PyChallengeCode(entryIndex)))
        return;
    PyReqChallenge record = { PY_MSG_CHALLENGE, entryIndex, {} };
    StrCopy(record.text, text ? text : L"", PY_CHALLENGE_TEXT_CHARS);
    PySend(record);
    PartyCliGetContext()->partyFlags |= PARTY_FLAG_ENTRY_PENDING;
}

void PartyCliChallengeTournamentBattle (unsigned tournamentBattleId) {
    unsigned index = 0;
    unsigned cursor = 0;
    while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor)) {
        if (entry->values[2] == tournamentBattleId) {
            index = entry->index;
            break;
        }
    }
    PartyCliChallengeBattle(index, L"");
}

void PartyCliEnterMission (unsigned option) {
    if (!PyCheckEntryRequest(PyEntryCode()))
        return;
    PySendValue(PY_MSG_ENTER, option);
    PartyCliGetContext()->partyFlags |= PARTY_FLAG_ENTRY_PENDING;
}

void PartyCliEnterMissionEx (unsigned missionId, uint32_t value, unsigned option) {
    if (missionId == MISSION_NONE) {
        PartyCliEnterMission(option);
        return;
    }
    if (!PyCheckEntryRequest(PyEntryCode()))
        return;
    PySend(PyReqEnterEx{ PY_MSG_ENTER_EX, missionId, value, option });
    PartyCliGetContext()->partyFlags |= PARTY_FLAG_ENTRY_PENDING;
}

void PartyCliAcceptRedirect () {
    PartyCliContext * context = PartyCliGetContext();
    constexpr uint32_t MASK     = PARTY_FLAG_LEADER | PARTY_FLAG_REDIRECT | PARTY_FLAGS_PENDING;
    constexpr uint32_t EXPECTED = PARTY_FLAG_LEADER | PARTY_FLAG_REDIRECT;
    if ((context->partyFlags & MASK) != EXPECTED || context->entryState)
        return;
    PySendEmpty(PY_MSG_REDIRECT);
    context->partyFlags |= PARTY_FLAG_ENTRY_PENDING;
}

void PartyCliDismissHenchman (unsigned agentId) {
    if (PyIsLeader())
        PySendValue(PY_MSG_DISMISS, agentId);
}

void PartyCliKickPlayer (unsigned playerId) {
    if (PyIsLeader())
        PySendValue(PY_MSG_KICK, playerId);
}

void PartyCliSetOwnToggle (bool on) {
    PySendValue(PY_MSG_OWN_TOGGLE, on);
}

void PartyCliTravelToGuid (const uint8_t placeId[16], unsigned option) {
    PyReqTravelGuid record = { PY_MSG_TRAVEL_GUID, {}, option };
    memcpy(record.placeId, placeId, sizeof(record.placeId));
    PySend(record);
}

void PartyCliTravelToMap (unsigned missionId, unsigned territory, unsigned district, unsigned extra, unsigned option) {
    PySend(PyReqTravelMap{ PY_MSG_TRAVEL_MAP, missionId, territory, district, extra, option });
}

void PartyCliTravelReturn (unsigned option) {
    PySendValue(PY_MSG_TRAVEL_RETURN, option);
}
