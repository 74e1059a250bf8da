// The mission messages about the instance, the player's identity, texts for
// the player, the environment and the server's settings.

#include "client/mission/mscli_local.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/chcliui.h"
#include "client/const/constcolor.h"
#include "client/const/constmission.h"
#include "client/item/itcli.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "client/present/av.h"
#include "engine/agent/agent.h"
#include "engine/frame/frame.h"
#include "engine/map/map.h"
#include "engine/text/text.h"
#include "net/msg/msg.h"

#include <cstring>
#include <iterator>
#include <numbers>

namespace {

constexpr unsigned MS_INFO_TEXT_CHARS     = 122;
constexpr unsigned MS_CONFIG_NAME_CHARS   = 128;
constexpr unsigned MS_CONFIG_VALUE_CHARS  = 256;
constexpr unsigned MS_CHAR_CREATE_BYTES   = 1024;
constexpr unsigned MS_MSG_RESET_ACK       = 136;
constexpr uint32_t MS_COLOR_GREEN         = 0xff00ff00;
constexpr uint32_t MS_COLOR_RED           = 0xffff0000;
constexpr uint32_t MS_COLOR_WHITE         = 0xffffffff;
constexpr unsigned MS_STRING_NO_TEAM      = 3;
constexpr unsigned MS_STRING_OUTCOME_NUMBER = 2652;

// The fireworks' files: launch, trail, burst, trail, trail, sound.
constexpr uint32_t MS_FIREWORK_FILES[] = { 158346, 277110, 33265, 277110, 277110, 158358 };

struct MsByteMsg {
    uint32_t msgId;
    uint32_t value;
};

struct MsMasksMsg {
    uint32_t msgId;
    uint32_t mask[4];  // A, B, C, D
};

struct MsNameMsg {
    uint32_t msgId;
    wchar_t  name[MISSION_PLAYER_NAME_CHARS];
};

struct MsInfoTextMsg {
    uint32_t msgId;
    wchar_t  text[MS_INFO_TEXT_CHARS];
};

struct MsCharCreateMsg {
    uint32_t msgId;
    uint32_t id[4];
    wchar_t  name[MISSION_PLAYER_NAME_CHARS];
    uint32_t value;
    uint32_t count;
    uint8_t  bytes[MS_CHAR_CREATE_BYTES];
};

struct MsTwoWordMsg {
    uint32_t msgId;
    uint32_t first;
    uint32_t second;
};

struct MsThreeWordMsg {
    uint32_t msgId;
    uint32_t words[3];
};

struct MsConfigIntMsg {
    uint32_t msgId;
    wchar_t  name[MS_CONFIG_NAME_CHARS];
    int32_t  value;
};

struct MsConfigStringMsg {
    uint32_t msgId;
    wchar_t  name[MS_CONFIG_NAME_CHARS];
    wchar_t  value[MS_CONFIG_VALUE_CHARS];
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(MsCharCreateMsg) == 1092);
STATIC_ASSERT(sizeof(MsConfigStringMsg) == 772);
#endif

MissionCliContext * MsCtx () {
    return MissionCliGetContext();
}

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------

void MsConfigFree (TArray<MsConfigEntry> * table) {
    for (MsConfigEntry & entry : *table) {
        MemFree(entry.name);
        MemFree(entry.text);
    }
    table->SetCount(0);
}

MsConfigEntry * MsConfigFind (TArray<MsConfigEntry> * table, const char name[]) {
    for (MsConfigEntry & entry : *table)
        if (!StrCmpA(entry.name, name))
            return &entry;
    return nullptr;
}

// The entry of the message's name, created when absent.
MsConfigEntry * MsConfigEntryFor (TArray<MsConfigEntry> * table, const wchar_t wideName[]) {
    char name[MS_CONFIG_NAME_CHARS * 3];
    StrToUtf8(name, wideName, sizeof(name));
    if (MsConfigEntry * entry = MsConfigFind(table, name))
        return entry;
    unsigned index = table->Add({ StrDupA(name), 0, nullptr });
    return &(*table)[index];
}

// ---------------------------------------------------------------------------
// Texts for the player
// ---------------------------------------------------------------------------

void MsShowLabel (const wchar_t text[], const wchar_t second[], uint32_t colour) {
    MissionShowLabel label = { text, second, 0, -1.0f, colour };
    FrameBroadcastMsg(UI_MSG_SHOW_LABEL, &label, nullptr);
}

void MsPendingTerminate (TArray<wchar_t> * pending) {
    pending->Add(L'\0');
}

struct MsOutcomeRow {
    unsigned ownText;
    unsigned otherText;   // 0: nothing
    unsigned observeText; // 0: nothing
    bool     observeName; // the observer's text names the team
    bool     otherName;   // the other team's text names the team
};

constexpr unsigned MS_OUTCOME_TYPES = 18;
// Types 4, 11, 12 and 14 have special rules below; 13 shows nothing.
constexpr MsOutcomeRow MS_OUTCOME_ROWS[MS_OUTCOME_TYPES] = {
    { 2628, 0, 0, false, false },         { 2629, 0, 0, false, false },
    { 2630, 2631, 2632, true, false },    { 37712, 54519, 54520, true, false },
    { 2636, 2638, 2638, true, true },     { 2633, 2634, 2635, true, false },
    { 2639, 0, 2640, true, false },       { 2641, 2641, 2641, false, false },
    { 2642, 2642, 2642, false, false },   { 2643, 2644, 2645, true, false },
    { 28139, 28139, 28139, false, false }, { 54746, 54745, 54747, true, false },
    { 58608, 58608, 58608, false, false }, { 0, 0, 0, false, false },
    { 2646, 2646, 2646, false, false },   { 2647, 2647, 2647, false, false },
    { 2648, 0, 2649, true, false },       { 2650, 0, 2651, true, false },
};

bool MsIsOwnTeam (uint32_t token) {
    unsigned partyId = PartyCliGetPartyId();
    for (const MsTeamParty * party : MsCtx()->scoreTeams.teams)
        if (party->partyId == partyId && party->teamToken == token)
            return true;
    return false;
}

} // namespace

MissionConfig::~MissionConfig () {
    MsConfigFree(&ints);
    MsConfigFree(&values);
    MsConfigFree(&strings);
}

void MsSendRecord (unsigned bytes, const void * record) {
    if (MsgConn * conn = GcApiGetGameConnection())
        MsgConnSendPacked(conn, bytes, record);
}

int32_t MissionCliGetConfigValue (const char name[], int32_t defaultValue) {
    const MsConfigEntry * entry = MsConfigFind(&MsCtx()->config.values, name);
    return entry ? entry->value : defaultValue;
}

int MsConfigOnInt (const void * record, void *) {
    const MsConfigIntMsg & msg = *(const MsConfigIntMsg *) record;
    MsConfigEntryFor(&MsCtx()->config.ints, msg.name)->value = msg.value;
    return 1;
}

int MsConfigOnValue (const void * record, void *) {
    const MsConfigIntMsg & msg = *(const MsConfigIntMsg *) record;
    MsConfigEntryFor(&MsCtx()->config.values, msg.name)->value = msg.value;
    return 1;
}

int MsConfigOnString (const void * record, void *) {
    const MsConfigStringMsg & msg   = *(const MsConfigStringMsg *) record;
    MsConfigEntry *           entry = MsConfigEntryFor(&MsCtx()->config.strings, msg.name);
    MemFree(entry->text);
    entry->text = StrDup(msg.value);
    return 1;
}

int MsOnPlayerFlags (const void * record, void *) {
    const MsByteMsg & msg     = *(const MsByteMsg *) record;
    MissionCliContext * context = MsCtx();
    uint32_t from = (msg.value & 1 ? PLAYER_FLAG_MSG_BIT0 : 0) | (msg.value & 2 ? PLAYER_FLAG_DEVELOPER : 0)
                  | (msg.value & 4 ? PLAYER_FLAG_GAMEMASTER : 0);
    context->playerFlags = (context->playerFlags & ~(PLAYER_FLAG_MSG_BIT0 | PLAYER_FLAG_DEVELOPER | PLAYER_FLAG_GAMEMASTER))
                         | from;
    if (!MapIsPathingValid()) {
        LogPrintf(LOG_ERROR, "Client pathing data out of sync with server.  You may observe your character 'warping' "
                             "during movement.");
        AgentDisableSyncWarning();
    }
    FrameBroadcastMsg(UI_MSG_PLAYER_FLAGS_CHANGED, nullptr, nullptr);
    return 1;
}

int MsOnChapterMasks (const void * record, void *) {
    const MsMasksMsg &  msg     = *(const MsMasksMsg *) record;
    MissionCliContext * context = MsCtx();
    context->chapterMask[MISSION_MASK_BASE] = msg.mask[0];
    context->chapterMask[MISSION_MASK_ALT]  = msg.mask[1];
    context->chapterMask[MISSION_MASK_C]    = msg.mask[2];
    context->chapterMask[MISSION_MASK_D]    = msg.mask[3];
    FrameBroadcastMsg(UI_MSG_MISSION_CLIENT_INFO, nullptr, nullptr);
    return 1;
}

int MsOnPlayerName (const void * record, void *) {
    const MsNameMsg & msg = *(const MsNameMsg *) record;
    MissionCliSetPlayerName(TextScreenLiteral(msg.name, "Own player name", msg.msgId));
    return 1;
}

int MsOnOutcomeNumber (const void * record, void *) {
    MsCtx()->outcomeNumber = ((const MsByteMsg *) record)->value;
    return 1;
}

int MsOnReset (const void *, void *) {
    uint32_t ack = MS_MSG_RESET_ACK;
    MsSendRecord(sizeof(ack), &ack);
    FrameBroadcastMsg(UI_MSG_MISSION_RESET, nullptr, nullptr);
    return 1;
}

int MsOnCharCreateParams (const void * record, void *) {
    const MsCharCreateMsg & msg = *(const MsCharCreateMsg *) record;
    struct {
        uint32_t        id[4];
        const wchar_t * name;
        uint32_t        value;
        uint32_t        count;
        const uint8_t * bytes;
    } payload = { { msg.id[0], msg.id[1], msg.id[2], msg.id[3] }, msg.name, msg.value, msg.count, msg.bytes };
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_PARAMS, &payload, nullptr);
    return 1;
}

int MsOnCharCreateListNext (const void * record, void *) {
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_LIST_NEXT, (void *) &((const MsByteMsg *) record)->value, nullptr);
    return 1;
}

int MsOnMissionListNext (const void * record, void *) {
    FrameBroadcastMsg(UI_MSG_MISSION_LIST_NEXT, (void *) &((const MsByteMsg *) record)->value, nullptr);
    return 1;
}

int MsOnStateByte (const void * record, void *) {
    uint32_t payload[2] = { 0, ((const MsByteMsg *) record)->value == 2 ? 1u : 0u };
    FrameBroadcastMsg(UI_MSG_MISSION_STATE_BYTE, payload, nullptr);
    return 1;
}

int MsOnPingStats (const void * record, void *) {
    const MsTwoWordMsg & msg = *(const MsTwoWordMsg *) record;
    float                value;
    memcpy(&value, &msg.first, sizeof(value));
    GcApiSetPingStats(value, msg.second);
    return 1;
}

int MsOnMusicState (const void * record, void *) {
    AvMusicSetState(((const MsByteMsg *) record)->value);
    return 1;
}

// The text is a coded text of the server's, shown in a box: one that does
// not decode is refused.
int MissionCliOnInfoText (const void * record, void *) {
    const MsInfoTextMsg & msg = *(const MsInfoTextMsg *) record;
    if (TextCheckCoded(msg.text, "Information text", msg.msgId))
        FrameBroadcastMsg(UI_MSG_MISSION_INFO_TEXT, (void *) msg.text, nullptr);
    return 1;
}

int MsOnItemRefresh (const void * record, void *) {
    ItemCliEnableIconRefresh();
    MsCtx()->itemRefreshValue = ((const MsByteMsg *) record)->value;
    return 1;
}

int MsOnDistrict (const void * record, void *) {
    uint32_t district = ((const MsByteMsg *) record)->value;
    MsCtx()->district = (int32_t) district;
    FrameBroadcastMsg(UI_MSG_DISTRICT_CHANGED, (void *) (uintptr_t) district, nullptr);
    return 1;
}

int MsOnRedirectInfo (const void * record, void *) {
    const MsThreeWordMsg & msg        = *(const MsThreeWordMsg *) record;
    uint32_t               payload[3] = { msg.words[0], msg.words[1], msg.words[2] };
    FrameBroadcastMsg(UI_MSG_MISSION_REDIRECT, payload, nullptr);
    return 1;
}

int MsOnPendingText (const void * record, void *) {
    const MsInfoTextMsg & msg     = *(const MsInfoTextMsg *) record;
    TArray<wchar_t> &     pending = MsCtx()->pendingText;
    unsigned              chars   = StrLen(msg.text);
    if (pending.Count() + chars > MISSION_PENDING_TEXT_CHARS) {
        LogPrintf(LOG_ERROR, "Mission message %u: pending text over %u units, dropped", msg.msgId,
                  MISSION_PENDING_TEXT_CHARS);
        return 1;
    }
    for (unsigned i = 0; i < chars; ++i)
        pending.Add(msg.text[i]);
    return 1;
}

int MsOnShowPendingLabel (const void * record, void *) {
    TArray<wchar_t> & pending = MsCtx()->pendingText;
    MsPendingTerminate(&pending);
    MsShowLabel(pending.Ptr(), nullptr, ((const MsByteMsg *) record)->value ? MS_COLOR_GREEN : MS_COLOR_RED);
    pending.SetCount(0);
    return 1;
}

int MsOnShowPendingNotify (const void *, void *) {
    TArray<wchar_t> & pending = MsCtx()->pendingText;
    MsPendingTerminate(&pending);
    const wchar_t * text = pending.Ptr();
    FrameBroadcastMsg(UI_MSG_NOTIFY_TEXT, &text, nullptr);
    pending.SetCount(0);
    return 1;
}

int MsOnEnvFade (const void * record, void *) {
    const MsThreeWordMsg & msg = *(const MsThreeWordMsg *) record;
    MapEnvFade(msg.words[0], msg.words[1], (float) msg.words[2] / 1000.0f);
    return 1;
}

int MsOnFireworks (const void * record, void *) {
    uint32_t show = ((const MsByteMsg *) record)->value;
    if (show == 2) {
        MapEnvFireworksStop();
        return 1;
    }
    if (show > 1)
        return 1;
    wchar_t         paths[std::size(MS_FIREWORK_FILES)][4];
    const wchar_t * pointers[std::size(MS_FIREWORK_FILES)];
    for (unsigned i = 0; i < std::size(MS_FIREWORK_FILES); ++i) {
        MakeArchiveFilePath(paths[i], MS_FIREWORK_FILES[i]);
        pointers[i] = paths[i];
    }
    MapEnvFireworksStart((unsigned) std::size(pointers), pointers, show);
    return 1;
}

void MissionCliOutcomeMessage (unsigned type, uint32_t token) {
    const MsTeamParty * team = nullptr;
    if (token && !(team = MsTeamFind(token)))
        return;
    if (type >= MS_OUTCOME_TYPES || type == 13)
        return;
    bool observing = MissionCliIsObserver() != 0;
    bool own       = team && MsIsOwnTeam(token);

    uint32_t colour;
    if (!observing || !team)
        colour = own || observing ? MS_COLOR_GREEN : MS_COLOR_RED;
    else
        colour = team->colour ? ConstColorGetTeamTextColor(team->colour) : MS_COLOR_GREEN;

    const MsOutcomeRow & row = MS_OUTCOME_ROWS[type];
    unsigned stringId;
    bool     named;
    if (observing) {
        stringId = type == 4 && own ? row.ownText : row.observeText;
        named    = row.observeName && !(type == 4 && own);
    } else {
        stringId = own ? row.ownText : row.otherText;
        named    = !own && row.otherName;
    }
    if (!stringId)
        return;

    switch (type) {
        case 0: case 1: colour = MS_COLOR_RED; break;
        case 6: if (own && !observing) colour = MS_COLOR_RED; break;
        case 7: case 8: case 14: case 15: colour = MS_COLOR_WHITE; break;
        case 11: case 12: colour = own ? MS_COLOR_RED : observing ? MS_COLOR_WHITE : MS_COLOR_GREEN; break;
        default: break;
    }

    TArray<wchar_t> text, second;
    if (named) {
        CodedText name = team && team->colour ? TextEncode(ConstColorGetTeamNameTextId(team->colour))
                                              : TextEncode(MS_STRING_NO_TEAM);
        TextEncodeParamsToBuffer(&text, stringId, { { TEXT_PARAM_CODED_FIRST, name } });
    } else {
        TextEncodeToBuffer(&text, stringId);
    }
    if (type == 14) {
        TextEncodeToBuffer(&second, 2653);
    } else if ((type == 16 || type == 17) && own && !observing) {
        unsigned missionType = MissionCliGetMissionType();
        if (missionType != 0 && missionType != 3 && missionType != 16)
            TextEncodeParamsToBuffer(&second, MS_STRING_OUTCOME_NUMBER,
                                     { { TEXT_PARAM_NUMBER_FIRST, MsCtx()->outcomeNumber } });
    }
    MsShowLabel(text.Ptr(), second.Count() ? second.Ptr() : nullptr, colour);
}

int MsOnOutcome (const void * record, void *) {
    const MsTwoWordMsg & msg = *(const MsTwoWordMsg *) record;
    MissionCliOutcomeMessage(msg.first, msg.second);
    return 1;
}
