// The game frame's life, the UI state query, the download mode and the
// mission client's map messages. Which screen is up is read from the
// children themselves: a child being destroyed no longer counts.

#include "client/ui/uigame_local.h"

#include "base/os/errdump.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/char/chcliui.h"
#include "client/chat/ctchat.h"
#include "client/download/download.h"
#include "client/friend/friend.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmview.h"
#include "client/ui/loading/loading.h"
#include "client/pref/pref.h"
#include "client/ui/game/charcreate/charcreate.h"
#include "client/ui/game/gmhelpguide.h"
#include "client/ui/ui.h"
#include "client/ui/uipregame.h"
#include "client/ui/uistatus.h"
#include "engine/agent/agent.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/gr/gr.h"
#include "engine/gr/grfont.h"
#include "engine/map/map.h"
#include "engine/model/model.h"
#include "client/present/av.h"
#include "client/present/cps.h"
#include "engine/sound/snd.h"
#include "engine/frame/frdraw.h"
#include "net/gamelib/gmterritory.h"

namespace {

constexpr uint32_t UIGAME_SCREEN_STYLE      = FRAME_STYLE_FILL_PARENT;
constexpr unsigned UIGAME_TICKS_TO_MODE     = 2;
constexpr unsigned UIGAME_SOUND_FADE_MS     = 500;
constexpr MathVec3 UIGAME_CAMERA_UP         = { 0, 0, -1 };
constexpr uint32_t UIGAME_CONNECT_LOADING   = 0x1;
constexpr unsigned UIGAME_MAP_TYPE_HALL     = 4;
constexpr unsigned UIGAME_MAP_TYPE_ARENA    = 19;
constexpr unsigned UIGAME_PREF_LAST_LANGUAGE        = 3;
constexpr unsigned UIGAME_PREF_LAST_TERRITORY       = 4;
constexpr unsigned UIGAME_PREF_LAST_LOCAL_LANGUAGE  = 5;
constexpr unsigned UIGAME_PREF_LAST_LOCAL_TERRITORY = 6;
constexpr unsigned UIGAME_LANGUAGES                 = 18;
constexpr uint32_t UIGAME_INFO_DIALOG_STYLE         = 0x288000;
constexpr uint32_t UIGAME_NOTICE_DIALOG_STYLE       = 0x294000;
constexpr unsigned UIGAME_TEXT_OK                   = 23;
constexpr unsigned UIGAME_TEXT_TRAVEL               = 25;
constexpr unsigned UIGAME_TEXT_CANCEL               = 26;

const unsigned s_uiGameMessages[] = {
    UI_MSG_CONTROLLED_CHAR_INIT, UI_MSG_CAMERA_FOCUS_MARKER,  UI_MSG_CINEMATIC_START,  UI_MSG_CANCEL_GAME_CONNECT,
    UI_MSG_MISSION_RESET,        UI_MSG_MISSION_FILE_READY,   UI_MSG_MISSION_REDIRECT, UI_MSG_LEAVE_GAME,
    UI_MSG_GAME_CONNECTION_CLOSED, UI_MSG_MISSION_GAME_INFO,  UI_MSG_MISSION_PLAYERS_CHANGED,
    UI_MSG_MISSION_MAP_INFO,     UI_MSG_PARTY_TEXT_NOTICE,    UI_MSG_MISSION_INFO_TEXT, UI_MSG_QUERY_UI_STATE,
    UI_MSG_ATTRIB_FRAME_NOTIFY,  UI_MSG_TRAVEL_GUILD_HALL,    UI_MSG_PARTY_SPAWNED_NOTIFY, UI_MSG_TRAVEL_TO_MISSION,
    UI_MSG_TRAVEL_REQUEST,
};

unsigned s_instance;
uint32_t s_flags;
uint32_t s_missionConnectFlags;
unsigned s_downloadMode;
unsigned s_downloadModeFrameCount;

FrameId UiGameLiveChild (FrameId game, FrameChildCode childCode) {
    const FrameId child = FrameGetChild(game, childCode);
    return child && !FrameIsDestroying(child) ? child : 0;
}

void UiGameQueryState (FrameId game, uint32_t * out) {
    if (UiGameLiveChild(game, UI_GAME_CHILD_CHAR_CREATE))
        *out = UI_STATE_CHAR_CREATE;
    else if (UiGameLiveChild(game, UI_GAME_CHILD_STORE))
        *out = UI_STATE_STORE;
    else if (UiGameLiveChild(game, UI_GAME_CHILD_GAME_VIEW))
        *out = s_flags & UI_GAME_FLAG_LEAVING ? UI_STATE_GAME_LEAVING : UI_STATE_GAME;
    else if (UiGameLiveChild(game, UI_GAME_CHILD_LOADING))
        *out = UI_STATE_LOADING;
    else if (UiGameLiveChild(game, UI_GAME_CHILD_ACCOUNT_EDIT))
        *out = UI_STATE_ACCOUNT_EDIT;
    else if (const FrameId pregame = UiGameLiveChild(game, UI_GAME_CHILD_PREGAME))
        FrameSendMsg(pregame, UI_PREGAME_MSG_QUERY_STATE, out, nullptr);
    else
        *out = UI_STATE_NONE;
}

void UiGameOnTick (FrameId game) {
    ASSERT(s_downloadModeFrameCount < UIGAME_TICKS_TO_MODE);
    if (++s_downloadModeFrameCount < UIGAME_TICKS_TO_MODE)
        return;
    DownloadSetMode(s_downloadMode);
    if (s_downloadMode == UI_GAME_DOWNLOAD_PREGAME)
        DownloadRequestManifests();
    FrameUnregisterMsg(game, FRAME_MSG_TICK);
}

void UiGameOnCreate (FrameId game) {
    ASSERT(!s_instance++);
    FriendsStart();
    MissionCliGameInit();
    ASSERT(!MapIsCreated());
    for (unsigned msgId : s_uiGameMessages)
        FrameRegisterMsg(game, msgId);
    const wchar_t * email = UiStartupGetEmail();
    MissionCliSetAccountEmail(email);
    ErrDumpSetReplyAddress(email);
    GmApiSkillIconCacheAddRef();
    UiGameShowPregame(game);
}

void UiGameOnDestroy () {
    ASSERT(!--s_instance);
    UiGameUnload();
    MissionCliGameShutdown();
    FriendsStop();
    GmApiSkillIconCacheRelease();
}

// The outpost's district is remembered as the player's preferred one; the
// server's language and territory are checked before they are stored.
void UiGameRememberDistrict () {
    if (MissionCliGetMap() != MISSION_MAP_OUTPOST)
        return;
    const unsigned type = MissionCliGetMissionType();
    if (type == UIGAME_MAP_TYPE_HALL || type == UIGAME_MAP_TYPE_ARENA)
        return;
    const unsigned language  = MissionCliGetDistrictLanguage();
    const int32_t  territory = GcApiGetTerritory();
    const bool     international = territory == (int32_t) TERRITORY_INTERNATIONAL;
    if (language >= UIGAME_LANGUAGES || ((territory < 0 || territory >= (int32_t) TERRITORIES) && !international)) {
        LogPrintf(LOG_ERROR, "District language %u or territory %d out of range", language, territory);
        return;
    }
    PrefSetValue(UIGAME_PREF_LAST_LANGUAGE, language);
    PrefSetValue(UIGAME_PREF_LAST_TERRITORY, (uint32_t) territory);
    if (international)
        return;
    PrefSetValue(UIGAME_PREF_LAST_LOCAL_LANGUAGE, language);
    PrefSetValue(UIGAME_PREF_LAST_LOCAL_TERRITORY, (uint32_t) territory);
}

void UiGameCreateView (FrameId game) {
    ASSERT(!FrameGetChild(game, CONTROL_GAME_VIEW));
    UiGameDestroyChildren(game, UI_GAME_CHILD_ACCOUNT_CREATE, UI_GAME_CHILD_BOX);
    const FrameId view = FrameCreate(game, UIGAME_SCREEN_STYLE, CONTROL_GAME_VIEW, GmViewProc,
                                     FrameMsgFromValue(s_missionConnectFlags), nullptr);
    FrameSetLayer(view, -1);
    if (!(s_missionConnectFlags & UIGAME_CONNECT_LOADING)) {
        if (const FrameId loading = FrameGetChild(game, UI_GAME_CHILD_LOADING))
            FrameSendMsg(loading, LOADING_MSG_MAP_READY, nullptr, nullptr);
        else
            LogPrintf(LOG_ERROR,
                      "UI_MSG_AGENT_INIT_REPORTING was received while there was no load screen. (s_flags = %u) "
                      "(s_missionConnectFlags = %u)",
                      s_flags, s_missionConnectFlags);
    }
    UiStatusSetEnabled(true);
    UiGameRememberDistrict();
    // Each view stands for a map loaded: the help guide offers its pages.
    const unsigned missionId = MissionCliGetMissionId(), map = MissionCliGetMap();
    if (missionId < MISSIONS && map < MISSION_MAPS)
        HelpGuideSelectMission(missionId, map);
}

void UiGameOnMapFile (FrameId game, const MissionFileReady & ready) {
    FrameUnregisterMsg(game, FRAME_MSG_TICK);
    DownloadSetMode(UI_GAME_DOWNLOAD_MAP);
    SndStopAll(UIGAME_SOUND_FADE_MS);
    // No path (the server's file id names no file) loads nothing, and an
    // empty stand-in map is no place to play: the map failed, as a download
    // that fails does.
    *ready.result = ready.path[0] && MapLoad(ready.path, 0, nullptr, 0) != 0;
    if (*ready.result && MapIsFallback()) {
        MapClose();
        *ready.result = 0;
    }
    if (!*ready.result) {
        if (const FrameId loading = UiGameLiveChild(game, UI_GAME_CHILD_LOADING))
            FrameSendMsg(loading, LOADING_MSG_MAP_FAILED, nullptr, nullptr);
        return;
    }
    s_missionConnectFlags = ready.value;
    MapSetId(ready.missionId);
    SndSetMusicMapId(ready.missionId);
    SndSetMusicMode(ready.map == MISSION_MAP_OUTPOST, 0);
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldRect(rect);
    AvLevelLoad();
    MathVec3       eye, target;
    const MapPoint point = { ready.x, ready.y, 0, 0 };
    GmApiCameraFromMapPoint(point, ready.facing, &eye, &target);
    // One pass with simple materials builds the map's draw caches before the
    // first frame the player sees.
    ModelForceSimpleMaterials(true);
    MathVec3 direction;
    MapUpdate(0, eye, target, UIGAME_CAMERA_UP, &direction);
    MapDrawReflection(0, 0, nullptr);
    ModelViewSet(eye, direction);
    TArray<HGrModel> models;
    MapDraw(0, &models, nullptr, nullptr, nullptr);
    GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
    GrDeviceFlush(nullptr);
    ModelForceSimpleMaterials(false);
}

void UiGameOnTravelStart (FrameId game, const uint32_t words[3]) {
    if (s_flags & UI_GAME_FLAG_CHAR_CREATE)
        return;
    s_flags = 0;
    UiStatusSetEnabled(false);
    FrameDestroyChildren(game);
    uint32_t param[3] = { words[0], words[1], words[2] };
    const FrameId loading = FrameCreate(game, UIGAME_SCREEN_STYLE, UI_GAME_CHILD_LOADING, LoadingFrameProc, param,
                                        nullptr);
    FrameSetLayer(loading, 0);
    UiGameArmDownloadMode(game, UI_GAME_DOWNLOAD_LOADING);
}

void UiGameOnMissionReset (FrameId game) {
    UiGameDestroyChildren(game, UI_GAME_CHILD_CREATE_WAIT, UI_GAME_CHILD_CREATE_WAIT);
    if (!(s_flags & UI_GAME_FLAG_CHAR_CREATE))
        return;
    DownloadCancelAll();
    UiGameArmDownloadMode(game, UI_GAME_DOWNLOAD_CREATION);
    const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME);
    ASSERT(pregame);
    FrameSendMsg(pregame, UI_PREGAME_MSG_START_CHAR_CREATE, nullptr, nullptr);
    const FrameId createFrame = FrameGetChild(game, UI_GAME_CHILD_CHAR_CREATE);
    ASSERT(!createFrame);
    ASSERT(UiGetState() == UI_STATE_PREGAME_CHAR_CREATE_PREPARE);
    uint32_t param[2] = { (s_flags & UI_GAME_FLAG_SECOND_KIND) ? 1u : 0u, pregame };
    const FrameId creation = FrameCreate(game, UIGAME_SCREEN_STYLE, UI_GAME_CHILD_CHAR_CREATE, CharCreateProc, param,
                                         nullptr);
    FrameSetLayer(creation, 1);
}

// A message dialog of the game's look with the server's text.
void UiGameTextDialog (FrameId game, FrameChildCode childCode, uint32_t styles, const wchar_t text[],
                       std::initializer_list<std::pair<unsigned, unsigned>> buttons) {
    UiGameReplaceChild(game, childCode);
    const FrameId dialog = FrameCreate(game, styles, childCode, UiCharDlgProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    for (const auto & button : buttons)
        FrameSendMsg(dialog, button.first, (void *) TextEncode(button.second), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_TEXT, (void *) text, nullptr);
}

int UiGameOnUiMsg (FrameId game, unsigned msgId, void * msg) {
    switch (msgId) {
        case UI_MSG_CONTROLLED_CHAR_INIT: UiGameCreateView(game); return 1;
        case UI_MSG_CAMERA_FOCUS_MARKER:
            if (!FrameGetChild(game, CONTROL_GAME_VIEW))
                UiGameCreateView(game);
            return 1;
        case UI_MSG_CINEMATIC_START:
            if (s_missionConnectFlags & UIGAME_CONNECT_LOADING)
                if (const FrameId loading = FrameGetChild(game, UI_GAME_CHILD_LOADING))
                    FrameSendMsg(loading, LOADING_MSG_MAP_READY, nullptr, nullptr);
            return 1;
        case UI_MSG_CANCEL_GAME_CONNECT: MissionCliCancelGameConnect(); return 1;
        case UI_MSG_ENTER_GAME_DIRECT: {
            const wchar_t * email = UiStartupGetEmail();
            MissionCliSetAccountEmail(email);
            ErrDumpSetReplyAddress(email);
            MissionCliSetPlayerName(email);
            const uint32_t noKey[4] = {};
            UiGameEnterGame(game, UI_TRAVEL_MAP_NONE, noKey, UI_GAME_FRIEND_ENTER, 0, nullptr);
            return 1;
        }
        case UI_MSG_MISSION_RESET: UiGameOnMissionReset(game); return 1;
        case UI_MSG_MISSION_FILE_READY: UiGameOnMapFile(game, *(const MissionFileReady *) msg); return 1;
        case UI_MSG_MISSION_REDIRECT: {
            const uint32_t * words = (const uint32_t *) msg;
            UiGameUploadSummary(words[0], words[2]);
            return 1;
        }
        case UI_MSG_LEAVE_GAME: {
            const UiMsgLeaveGame & leave = *(const UiMsgLeaveGame *) msg;
            if (leave.leaving)
                s_flags = (s_flags & ~UI_GAME_FLAG_LOG_OUT) | UI_GAME_FLAG_LEAVING
                        | (leave.toCharacterSelect ? 0 : UI_GAME_FLAG_LOG_OUT);
            return 1;
        }
        case UI_MSG_MISSION_INFO_TEXT:
            if (msg)
                UiGameTextDialog(game, UI_GAME_CHILD_PLAYER_INFO, UIGAME_INFO_DIALOG_STYLE, (const wchar_t *) msg,
                                 { { DLG_MSG_SET_BTN5, UIGAME_TEXT_OK } });
            return 1;
        case UI_MSG_GAME_CONNECTION_CLOSED: UiGameOnConnectionClosed(game, *(const uint32_t *) msg); return 1;
        case UI_MSG_MISSION_PLAYERS_CHANGED: UiGameOnTravelStart(game, (const uint32_t *) msg); return 1;
        case UI_MSG_MISSION_GAME_INFO: UiGameOnTransferResult(game, (const uint32_t *) msg); return 1;
        case UI_MSG_MISSION_MAP_INFO: {
            const UiMsgMissionMapInfo & info = *(const UiMsgMissionMapInfo *) msg;
            GmApiSkillIconPreload(info.count, info.fileIds);
            return 1;
        }
        case UI_MSG_PARTY_TEXT_NOTICE: {
            const UiMsgPartyCodeText & notice = *(const UiMsgPartyCodeText *) msg;
            if (notice.text)
                UiGameTextDialog(game, UI_GAME_CHILD_PARTY_NOTICE, UIGAME_NOTICE_DIALOG_STYLE, notice.text,
                                 { { DLG_MSG_SET_BTN4, UIGAME_TEXT_CANCEL }, { DLG_MSG_SET_BTN6, UIGAME_TEXT_TRAVEL } });
            return 1;
        }
        case UI_MSG_QUERY_UI_STATE: UiGameQueryState(game, (uint32_t *) msg); return 1;
    }
    return UiGameOnTravelMsg(game, msgId, msg) ? 1 : 0;
}

} // namespace

uint32_t UiGameGetFlags () {
    return s_flags;
}

void UiGameSetFlags (uint32_t flags) {
    s_flags = flags;
}

UiState UiGetState () {
    uint32_t state = UI_STATE_NONE;
    FrameBroadcastMsg(UI_MSG_QUERY_UI_STATE, &state, nullptr);
    return (UiState) state;
}

void UiGameArmDownloadMode (FrameId game, unsigned mode) {
    s_downloadMode           = mode;
    s_downloadModeFrameCount = 0;
    FrameRegisterMsg(game, FRAME_MSG_TICK);
}

void UiGameDestroyChildren (FrameId game, FrameChildCode first, FrameChildCode last) {
    for (FrameChildCode code = first; code <= last; ++code)
        if (const FrameId child = FrameGetChild(game, code))
            FrameDestroy(child);
}

void UiGameEnableScreens (FrameId game, bool enable) {
    for (FrameChildCode code : { UI_GAME_CHILD_CHAR_CREATE, UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_GAME_VIEW })
        if (const FrameId child = FrameGetChild(game, code))
            FrameEnable(child, enable);
}

void UiGameReplaceChild (FrameId game, FrameChildCode childCode) {
    UiGameDestroyChildren(game, childCode, childCode);
}

void UiGameShowPregame (FrameId game) {
    s_flags = 0;
    UiGameArmDownloadMode(game, UI_GAME_DOWNLOAD_PREGAME);
    FrameDestroyChildren(game);
    const wchar_t * account = MissionCliGetAccountEmail();
    const FrameId   pregame = FrameCreate(game, UIGAME_SCREEN_STYLE, UI_GAME_CHILD_PREGAME, UiPregameProc,
                                          (void *) account, nullptr);
    const wchar_t * password  = UiStartupGetPassword();
    const wchar_t * character = UiStartupGetCharacter();
    if (account[0] && password[0] && character[0]) {
        UiPregameAutoLogin login = { account, password, character };
        FrameSendMsg(pregame, UI_PREGAME_MSG_AUTO_LOGIN, &login, nullptr);
        // Passed on once: a later log-out must not log straight in again.
        UiStartupWipePassword();
    }
    FrameBroadcastMsg(UI_MSG_PREGAME_MODELS_READY, nullptr, nullptr);
}

void UiGameBroadcastSession (uint32_t state) {
    uint32_t session[2] = { state, 0 };
    FrameBroadcastMsg(UI_MSG_SESSION_STATE_CHANGED, session, nullptr);
}

void UiGameBackToPregame (FrameId game) {
    FriendSetStatus(UI_GAME_FRIEND_OFFLINE);
    UiGameBroadcastSession(0);
    s_flags = 0;
    UiGameArmDownloadMode(game, UI_GAME_DOWNLOAD_PREGAME);
    FrameDestroyChildren(game);
    FrameCreate(game, UIGAME_SCREEN_STYLE, UI_GAME_CHILD_PREGAME, UiPregameProc, nullptr, nullptr);
}

void UiGameLogOut (FrameId game) {
    ChatReset();
    FriendSetStatus(UI_GAME_FRIEND_OFFLINE);
    GcApiLogout();
    UiGameBroadcastSession(0);
    UiGameShowPregame(game);
}

void UiGameUnload () {
    if (!(s_flags & UI_GAME_FLAG_CHAR_CREATE)) {
        uint32_t creating = 0;
        FrameBroadcastMsg(UI_MSG_CHAR_CREATE_START, &creating, nullptr);
        if (!creating)
            UiGameUploadSummary(UI_TRAVEL_MAP_NONE, 0);
    }
    CpsSetControlledPlayer(nullptr);
    if (MapIsCreated()) {
        AvDestroyAll();
        MapClose();
    }
    GrFontReleasePages();
}

int UiGameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: UiGameOnCreate(hdr.frameId); break;
        case FRAME_MSG_DESTROY: UiGameOnDestroy(); break;
        case FRAME_MSG_TICK: UiGameOnTick(hdr.frameId); return 1;
        case FRAME_MSG_CHILD_NOTIFY: UiGameOnChildNotify(hdr.frameId, *(const FrameNotifyMsg *) msg); return 1;
        default:
            if (hdr.msgId >= FRAME_MSG_UI_FIRST && hdr.msgId < FRAME_MSG_PRIVATE_FIRST
                && UiGameOnUiMsg(hdr.frameId, hdr.msgId, msg))
                return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
