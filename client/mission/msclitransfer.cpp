// Map transfers and the game connection: the three transfer requests, the
// connect with its deferral while another connect runs, the results the
// network client posts, the map-file and language steps, and the leave-game
// reset of every game-state module.

#include "client/mission/mscli_local.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/cinematic/cinecli.h"
#include "client/comm/commcli.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/item/itcli.h"
#include "client/lang/langapi.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcgame.h"
#include "client/net/cli/gctrans.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/trade/trdcli.h"
#include "engine/event/event.h"
#include "engine/frame/frame.h"
#include "engine/map/map.h"
#include "engine/text/text.h"
#include "net/msg/msg.h"

#include <cstring>
#include <new>
#include <numbers>

namespace {

constexpr unsigned MS_KIND_DEFAULT  = 1;
constexpr unsigned MS_KIND_MAP      = 2;
constexpr unsigned MS_KIND_REDIRECT = 3;
constexpr unsigned MS_CANCEL_TRANSFER = 15;
constexpr unsigned MS_CANCEL_CONNECT  = 16;
constexpr int      MS_RESULT_CANCELLED   = 1;
constexpr int      MS_RESULT_UNAVAILABLE = 20;
constexpr unsigned MS_MISSION_TYPES   = 21;
constexpr uint8_t  MS_NO_GAME         = GAME_TYPES;
constexpr unsigned MS_MSG_MAP_LOAD_FAILED  = 138;
constexpr unsigned MS_MSG_MAP_LOADED       = 142;
constexpr unsigned MS_MSG_FLAGGED_LANGUAGE = 135;
constexpr unsigned MS_MSG_LANGUAGES        = 143;
constexpr unsigned MS_LANGUAGE_MAX         = 10;

// Game type by mission type, for kind flag 0 and 1.
constexpr uint8_t MS_GAME_KINDS[2][MS_MISSION_TYPES] = {
    { 5, 5, MS_NO_GAME, MS_NO_GAME, 2, 3, 5, 5, 3, 3, 3, 3, 7, 0, MS_NO_GAME, 5, MS_NO_GAME, MS_NO_GAME,
      MS_NO_GAME, 15, MS_NO_GAME },
    { 6, 6, 1, 10, MS_NO_GAME, 4, 6, 6, 4, 4, MS_NO_GAME, 4, 8, MS_NO_GAME, 1, MS_NO_GAME, 6, MS_NO_GAME, 1,
      MS_NO_GAME, 16 },
};

struct MsMissionMsg {
    uint32_t msgId;
    uint32_t mission;
};

struct MsRedirectMsg {
    uint32_t msgId;
    uint8_t  address[24];
    uint32_t serverWord;
    uint32_t territory;  // signed 8-bit
    uint32_t mission;
    uint32_t kindFlag;
    uint32_t key;
};

struct MsMapFileMsg {
    uint32_t msgId;
    uint32_t fileId;
    float    x;
    float    y;
    uint32_t plane;
    uint32_t rotation;
    uint32_t value;
    uint8_t  serverTime[8];
};

struct MsInstanceFields {
    uint32_t playerId;
    uint32_t mission;
    uint32_t map;
    uint32_t district;
    uint32_t districtLanguage;
    uint32_t observer;
};

struct MsInstanceMsg {
    uint32_t         msgId;
    MsInstanceFields fields;
};

struct MsInstanceMapMsg {
    uint32_t         msgId;
    MsInstanceFields fields;
    uint32_t         fileId;
    float            x;
    float            y;
    uint32_t         plane;
    uint32_t         rotation;
    uint32_t         value;
    wchar_t          playerName[MISSION_PLAYER_NAME_CHARS];
    uint8_t          serverTime[8];
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(MsRedirectMsg) == 48);
STATIC_ASSERT(sizeof(MsInstanceMapMsg) == 100);
#endif

MissionCliContext * MsTrCtx () {
    return MissionCliGetContext();
}

void MsRequestTransfer (unsigned gameType, unsigned mission, int32_t territory, uint32_t district, uint32_t extra) {
    static const uint8_t noRecord[16] = {};
    MissionCliContext * context = MsTrCtx();
    GcApiRequestMapTransfer((int32_t) gameType, mission, district, territory, context->playerName,
                            context->characterId, noRecord, extra);
}

// Every argument kept for a retry.
void MsRedirectMission (unsigned gameType, unsigned mission, int32_t territory, uint32_t district, uint32_t extra) {
    if (gameType >= GAME_TYPES) {
        LogPrintf(LOG_ERROR, "RedirectMission: %d %08x", mission, gameType);
        return;
    }
    MissionCliContext * context = MsTrCtx();
    context->stateFlags |= MISSION_STATE_TRANSFERRING;
    MissionTransfer & last = context->transfer.lastTransfer;
    last            = {};
    last.kind       = MS_KIND_REDIRECT;
    last.targetWord = gameType;
    last.mission    = mission;
    last.territory  = territory;
    last.district   = district;
    last.extra      = extra;
    MsRequestTransfer(gameType, mission, territory, district, extra);
}

void MsRequestMapById (uint32_t map, const uint32_t words[4]) {
    MissionCliContext * context = MsTrCtx();
    context->stateFlags |= MISSION_STATE_TRANSFERRING;
    MissionTransfer & last = context->transfer.lastTransfer;
    uint32_t kept[4];
    memcpy(kept, words, sizeof(kept));
    last            = {};
    last.kind       = MS_KIND_MAP;
    last.targetWord = map;
    memcpy(last.selectors, kept, sizeof(kept));
    uint8_t record[16];
    memcpy(record, kept, sizeof(record));
    GcApiRequestMapTransfer((int32_t) map, 0, 0, GC_TERRITORY_CURRENT, context->playerName, context->characterId,
                            record, 0xFFFFFFFF);
}

void MsConnectGame (const MissionConnect & connect, unsigned announce) {
    MissionCliContext * context = MsTrCtx();
    uint32_t same = MapIsCreated() && context->missionId == connect.mission && context->map == MISSION_MAP_OUTPOST
                 && connect.kindFlag == 1;
    uint32_t players[3] = { connect.mission, same, announce };
    FrameBroadcastMsg(UI_MSG_MISSION_PLAYERS_CHANGED, players, nullptr);

    context->stateFlags = (context->stateFlags & ~MISSION_STATE_MAP_LOADED) | MISSION_STATE_CONNECTING;
    context->transfer.pendingConnect           = connect;
    context->transfer.pendingConnect.guildWord = GuildCliGetMaxValue();
    if (EventContextGetActive())
        EventContextSetMapId(connect.mission);
    NetAddress address;
    memcpy(&address, connect.address, sizeof(address));
    GcApiConnectGame(connect.serverWord, connect.mission, address, connect.key,
                     context->transfer.pendingConnect.guildWord, connect.extra);
}

void MsBroadcastGameInfo (int32_t result, const uint32_t words[6], uint32_t last) {
    uint32_t payload[8] = { (uint32_t) result, words[0], words[1], words[2], words[3], words[4], words[5], last };
    FrameBroadcastMsg(UI_MSG_MISSION_GAME_INFO, payload, nullptr);
}

void MsOnTransferResult (const GcMapTransferResult & result) {
    MissionCliContext * context = MsTrCtx();
    context->stateFlags &= ~(MISSION_STATE_TRANSFERRING | MISSION_STATE_TRANSFER_CANCELLED);
    const MissionTransfer & last = context->transfer.lastTransfer;
    // A grant to a map the client has no entry for could never load: the
    // player is told as of a map that is not available.
    if (result.error == 0 && result.words[1] >= MISSIONS) {
        LogPrintf(LOG_ERROR, "Map transfer to map %u, which does not exist: refused", result.words[1]);
        uint32_t words[6];
        memcpy(words, &result.address, sizeof(words));
        MsBroadcastGameInfo(MS_RESULT_UNAVAILABLE, words, result.grantWord);
        return;
    }
    if (result.error == 0) {
        MissionConnect connect = {};
        connect.serverWord     = result.words[0];
        connect.mission        = result.words[1];
        connect.kindFlag       = MissionCliGetMapKindFlag(result.words[1]);
        memcpy(connect.address, &result.address, sizeof(connect.address));
        connect.key   = result.grantWord;
        connect.extra = last.keepFlag;
        MsConnectGame(connect, 1);
        return;
    }
    if (result.error == MS_RESULT_CANCELLED)
        return;
    if (result.error == MS_RESULT_UNAVAILABLE && (last.kind == MS_KIND_MAP || last.mission)) {
        MsRedirectMission(1, 0, GC_TERRITORY_CURRENT, 0, 0xFFFFFFFF);
        return;
    }
    uint32_t words[6];
    memcpy(words, &result.address, sizeof(words));
    MsBroadcastGameInfo(result.error, words, result.grantWord);
}

void MsOnConnectResult (const GcConnectGameResult & result) {
    MissionCliContext * context = MsTrCtx();
    context->stateFlags &= ~(MISSION_STATE_CONNECTING | MISSION_STATE_CONNECT_CANCELLED);
    if (result.error == 0) {
        if (context->playerFlags & PLAYER_FLAG_CONNECTED)
            LogPrintf(LOG_ERROR, "Game connected twice without leaving");
        context->playerFlags |= PLAYER_FLAG_CONNECTED;
        GuildCliClearOwnGuild();
        MissionSkillFilesBuild();
    }
    uint32_t words[6] = { result.words[0], result.words[1] };
    memcpy(words + 2, &result.address, sizeof(uint32_t) * 4);
    MsBroadcastGameInfo(result.error, words, 0);
    if (context->stateFlags & MISSION_STATE_REDIRECT_DEFERRED) {
        context->stateFlags &= ~MISSION_STATE_REDIRECT_DEFERRED;
        MsConnectGame(context->transfer.deferredConnect, 1);
        return;
    }
    context->stateFlags |= MISSION_STATE_CONNECT_RESULT;
    MissionCliSendLanguages();
}

void MsOnGameClosed (uint32_t reason) {
    MissionCliContext * context = MsTrCtx();
    context->stateFlags |= MISSION_STATE_CONNECT_RESULT;
    if (reason == 7 && (context->stateFlags & MISSION_STATE_KEEP_RECONNECT))
        MissionReconnectWrite();
    else
        MissionCliClearReconnect();
    MissionReconnectStop();
    FrameBroadcastMsg(UI_MSG_GAME_CONNECTION_CLOSED, &reason, nullptr);
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        MissionCliLeaveGame();
}

void MsOnPostedEvent (const EventRecord *, const void * data) {
    const EventPostedData & posted = *(const EventPostedData *) data;
    MissionCliOnPostedEvent(posted.code, posted.origin, &posted + 1, posted.bytes);
}

// A posted result shorter than its record is ignored.
template <class T>
bool MsReadPosted (const void * body, unsigned bytes, T * out) {
    if (bytes < sizeof(T))
        return false;
    memcpy(out, body, sizeof(T));
    return true;
}

template <class T>
void MsResetMember (T * member) {
    member->~T();
    new (member) T();
}

} // namespace

void MissionCliOnPostedEvent (unsigned code, unsigned origin, const void * body, unsigned bytes) {
    if (origin != 0)
        return;
    GcMapTransferResult transfer;
    GcConnectGameResult connect;
    uint32_t            reason;
    if (code == NET_EVENT_MAP_TRANSFER && MsReadPosted(body, bytes, &transfer))
        MsOnTransferResult(transfer);
    else if (code == NET_EVENT_GAME_CONNECTED && MsReadPosted(body, bytes, &connect))
        MsOnConnectResult(connect);
    else if (code == NET_EVENT_GAME_CLOSED && MsReadPosted(body, bytes, &reason))
        MsOnGameClosed(reason);
}

namespace {

void MsApplyInstance (const MsInstanceFields & fields) {
    MissionCliContext * context = MsTrCtx();
    if (fields.map >= MISSION_MAPS || fields.mission >= MISSIONS) {
        LogPrintf(LOG_ERROR, "Mission instance %u of map kind %u out of range", fields.mission, fields.map);
        return;
    }
    context->playerId         = fields.playerId;
    context->missionId        = fields.mission;
    context->map              = fields.map;
    context->district         = (int32_t) fields.district;
    context->districtLanguage = fields.districtLanguage;
    if (fields.observer) {
        context->playerFlags |= PLAYER_FLAG_OBSERVER;
    } else {
        context->playerMissionId = fields.mission;
        context->playerMap       = fields.map;
    }
}

// A game connection has one map: another would be loaded under the player,
// the agents and their marks on the ground, so the message is dropped.
bool MsMapAlreadyLoaded (uint32_t fileId) {
    if (!(MsTrCtx()->stateFlags & MISSION_STATE_MAP_LOADED))
        return false;
    LogPrintf(LOG_ERROR, "Mission: map file %#x sent while the map is loaded: dropped", fileId);
    return true;
}

// The rotation byte turned into radians: 255 is a full turn.
float MsFacing (uint32_t rotation) {
    return (float) rotation * 2.0f * std::numbers::pi_v<float> / 255.0f;
}

} // namespace

unsigned MissionCliGameKindLookup (unsigned kindFlag, unsigned missionType) {
    if (kindFlag > 1 || missionType >= MS_MISSION_TYPES)
        return GAME_TYPES;
    return MS_GAME_KINDS[kindFlag][missionType];
}

unsigned MissionCliGetMapKindFlag (unsigned mission) {
    if (mission >= MISSIONS)
        return 0;
    const unsigned type = ConstMissionGetClientData(mission).mapType;
    return type == 2 || type == 14 || type == 18 ? 1 : 0;
}

unsigned MissionCliGetGameKind (unsigned mission, unsigned kindFlag) {
    if (mission >= MISSIONS)
        return GAME_TYPES;
    return MissionCliGameKindLookup(kindFlag, ConstMissionGetClientData(mission).mapType);
}

void MissionCliRequestDefaultMap (unsigned keepFlag) {
    MissionCliContext * context = MsTrCtx();
    context->stateFlags |= MISSION_STATE_TRANSFERRING;
    context->transfer.lastTransfer          = {};
    context->transfer.lastTransfer.kind     = MS_KIND_DEFAULT;
    context->transfer.lastTransfer.keepFlag = keepFlag ? 1 : 0;
    GcApiRequestMapTransferDefault();
}

void MissionCliRequestMap (uint32_t map, const uint32_t words[4]) {
    MsRequestMapById(map, words);
}

void MissionCliRedirect (unsigned gameType, unsigned mission, int32_t territory, uint32_t district, uint32_t extra) {
    MsRedirectMission(gameType, mission, territory, district, extra);
}

unsigned MissionCliRetryTransfer () {
    MissionTransfer last = MsTrCtx()->transfer.lastTransfer;
    switch (last.kind) {
        case MS_KIND_DEFAULT: MissionCliRequestDefaultMap(last.keepFlag); break;
        case MS_KIND_MAP: MsRequestMapById(last.targetWord, last.selectors); break;
        case MS_KIND_REDIRECT:
            MsRedirectMission(last.targetWord, last.mission, last.territory, last.district, last.extra);
            break;
        default: return 0;
    }
    return last.kind;
}

namespace {

// Cancels the request of that kind once while it is under way.
void MsCancelOnce (uint32_t underWay, uint32_t cancelled, unsigned kind) {
    MissionCliContext * context = MsTrCtx();
    if (!(context->stateFlags & underWay) || (context->stateFlags & cancelled))
        return;
    context->stateFlags |= cancelled;
    GcApiCancel(kind);
}

} // namespace

void MissionCliCancelTransfer () {
    MsCancelOnce(MISSION_STATE_TRANSFERRING, MISSION_STATE_TRANSFER_CANCELLED, MS_CANCEL_TRANSFER);
    MsCancelOnce(MISSION_STATE_CONNECTING, MISSION_STATE_CONNECT_CANCELLED, MS_CANCEL_CONNECT);
}

void MissionCliCancelGameConnect () {
    MsCancelOnce(MISSION_STATE_CONNECTING, MISSION_STATE_CONNECT_CANCELLED, MS_CANCEL_CONNECT);
    GcGameLeave();
}

void MissionCliGetGameAddress (uint8_t address[24]) {
    memcpy(address, MsTrCtx()->transfer.pendingConnect.address, 24);
}

void MissionCliConnectGame (const MissionConnect & connect, unsigned announce) {
    MsConnectGame(connect, announce);
}

// The network client's results reach the mission client through the
// application's event context.
void MissionCliGameInit () {
    EventHandlerRegister(EVENT_POSTED, MsOnPostedEvent, 0);
}

void MissionCliGameShutdown () {
    EventHandlerUnregister(EVENT_POSTED, MsOnPostedEvent);
    if (MsTrCtx()->playerFlags & PLAYER_FLAG_CONNECTED)
        MissionCliLeaveGame();
    MissionCliClearReconnect();
}

void MissionCliSendLanguages () {
    MissionCliContext * context = MsTrCtx();
    constexpr uint32_t  both    = MISSION_STATE_CONNECT_RESULT | MISSION_STATE_INSTANCE_INFO;
    if ((context->stateFlags & both) != both)
        return;
    if (context->stateFlags & MISSION_STATE_FLAGGED_INSTANCE) {
        uint32_t request = MS_MSG_FLAGGED_LANGUAGE;
        MsSendRecord(sizeof(request), &request);
        return;
    }
    uint32_t text  = PrefGetValue(PREF_VALUE_LANGUAGE);
    uint32_t audio = PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO);
    if (text > MS_LANGUAGE_MAX || !LangIsTextLanguage(text))
        text = 0;
    if (audio > MS_LANGUAGE_MAX || !LangIsAudioLanguage(audio))
        audio = 0;
    uint32_t request[3] = { MS_MSG_LANGUAGES, text, audio };
    MsSendRecord(sizeof(request), request);
}

void MissionCliMapFileReady (uint32_t fileId, float x, float y, float facing, uint32_t value, bool reply) {
    // An id that names no archive file is a map that cannot be had: the game
    // frame gets an empty path and fails it as a file that does not load.
    const bool named = ArchiveFileIdValid(fileId);
    wchar_t    path[FILE_ID_MAX_PATH] = L"";
    if (named)
        MakeArchiveFilePath(path, fileId);
    else
        LogPrintf(LOG_ERROR, "Mission: map file id %u has no file: the map fails to load", fileId);
    MissionCliContext * context = MsTrCtx();
    uint32_t            result  = 0;
    MissionFileReady    ready   = { path, context->missionId, context->map, x, y, facing, value, &result };
    FrameBroadcastMsg(UI_MSG_MISSION_FILE_READY, &ready, nullptr);
    if (!result) {
        uint32_t lowest = 0, highest = 0;
        if (named && ArchiveGetLinkedFileIds(nullptr, fileId, &lowest, &highest)) {
            ArchiveDeleteFile(nullptr, lowest);
            ArchiveDeleteFile(nullptr, highest);
        }
        uint32_t request = MS_MSG_MAP_LOAD_FAILED;
        MsSendRecord(sizeof(request), &request);
        return;
    }
    context->stateFlags |= MISSION_STATE_MAP_LOADED;
    if (reply) {
        struct {
            uint32_t msgId;
            uint8_t  accountId[16];
        } loaded = { MS_MSG_MAP_LOADED, {} };
        GcApiGetClientId(loaded.accountId);
        MsSendRecord(sizeof(loaded), &loaded);
    }
}

void MissionCliLeaveGame () {
    MissionManifestCancel();
    MissionCliResetContext();
    AccountCliReset();
    CineCliReset();
    CommCliClearSentLog();
    PartyCliReset();
    CharCliReset();
    ItemCliReset();
    GuildCliResetMap();
    TradeCliReset();
    MsTrCtx()->playerFlags &= ~PLAYER_FLAG_CONNECTED;
}

void MissionCliResetContext () {
    MissionCliContext * context = MsTrCtx();
    context->clockState.Clear();
    context->playerName[0] = L'\0';
    context->download.downloadType    = MANIFEST_TYPES;
    context->download.downloadMission = MISSION_NONE;
    context->download.downloadVersion = 0;
    context->stateFlags               = 0;
    context->district                 = MISSION_DISTRICT_NONE;
    context->districtLanguage         = MISSION_DISTRICT_LANGUAGE_NONE;
    context->missionId                = MISSION_NONE;
    context->map                      = MISSION_MAPS;
    context->observeRequestTime       = 0;
    context->playerFlags              = 0;
    context->serverTimeOffset         = 0;
    context->itemRefreshValue         = 0;
    context->pendingText.SetCount(0);
    MsResetMember(&context->tournTables);
    MsResetMember(&context->feats);
    MsResetMember(&context->scoreTeams);
    MsResetMember(&context->observeTable);
    MsResetMember(&context->progress);
}

int MsTransferOnErrorRedirect (const void * record, void *) {
    const MsMissionMsg & msg      = *(const MsMissionMsg *) record;
    unsigned             kindFlag = MissionCliGetMapKindFlag(msg.mission);
    unsigned             gameType = MissionCliGetGameKind(msg.mission, kindFlag);
    if (gameType >= GAME_TYPES) {
        LogPrintf(LOG_ERROR, "OnErrorRedirect: ms%d mp%d", msg.mission, kindFlag);
        return 1;
    }
    MsRedirectMission(gameType, msg.mission, GC_TERRITORY_CURRENT, 0, 0xFFFFFFFF);
    return 1;
}

int MsTransferOnRedirect (const void * record, void *) {
    const MsRedirectMsg & msg     = *(const MsRedirectMsg *) record;
    MissionCliContext *   context = MsTrCtx();
    GcApiSetTerritory((int8_t) msg.territory);
    MissionConnect connect = {};
    connect.serverWord     = msg.serverWord;
    connect.mission        = msg.mission;
    connect.kindFlag       = msg.kindFlag;
    memcpy(connect.address, msg.address, sizeof(connect.address));
    connect.key = msg.key;
    if (!(context->stateFlags & MISSION_STATE_CONNECTING)) {
        MsConnectGame(connect, 1);
        return 1;
    }
    context->stateFlags |= MISSION_STATE_REDIRECT_DEFERRED;
    connect.guildWord                 = GuildCliGetMaxValue();
    context->transfer.deferredConnect = connect;
    return 1;
}

int MsTransferOnMapFile (const void * record, void *) {
    const MsMapFileMsg & msg = *(const MsMapFileMsg *) record;
    if (MsMapAlreadyLoaded(msg.fileId))
        return 1;
    MissionCliSetServerTime(MissionGet64(msg.serverTime));
    MissionCliMapFileReady(msg.fileId, msg.x, msg.y, MsFacing(msg.rotation), msg.value, true);
    return 1;
}

int MsTransferOnInstance (const void * record, void *) {
    const MsInstanceMsg & msg = *(const MsInstanceMsg *) record;
    MsApplyInstance(msg.fields);
    MsTrCtx()->stateFlags |= MISSION_STATE_INSTANCE_INFO;
    MissionCliSendLanguages();
    return 1;
}

int MsTransferOnInstanceMap (const void * record, void *) {
    const MsInstanceMapMsg & msg = *(const MsInstanceMapMsg *) record;
    if (MsMapAlreadyLoaded(msg.fileId))
        return 1;
    MsApplyInstance(msg.fields);
    MissionCliSetServerTime(MissionGet64(msg.serverTime));
    MissionCliSetPlayerName(TextScreenLiteral(msg.playerName, "Own player name", msg.msgId));
    MissionCliMapFileReady(msg.fileId, msg.x, msg.y, MsFacing(msg.rotation), msg.value, false);
    return 1;
}

int MsTransferOnFlaggedInstance (const void *, void *) {
    MsTrCtx()->stateFlags |= MISSION_STATE_FLAGGED_INSTANCE | MISSION_STATE_INSTANCE_INFO;
    MissionCliSendLanguages();
    return 1;
}

int MsTransferOnVersionsDone (const void *, void *) {
    MissionCliContext * context = MsTrCtx();
    if (context->map == MISSION_MAP_OUTPOST && !(context->playerFlags & PLAYER_FLAG_OBSERVER))
        MissionVersionsRequestNext();
    MissionReconnectTimerStart();
    return 1;
}
