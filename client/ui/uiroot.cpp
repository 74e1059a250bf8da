// The root frame. Until the game view takes them over (the controlled
// character's first appearance) and again after leaving the game, the root
// runs the per-frame services: downloads, the text cache's clock, the auth
// queue's flush interval and sound.

#include "client/ui/uiroot_local.h"

#include "base/os/oswindow.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/time.h"
#include "client/char/charcli.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/chat/ctchat.h"
#include "client/comm/commcli.h"
#include "client/const/consttime.h"
#include "client/download/download.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/uiapi_local.h"
#include "client/ui/uiart.h"
#include "client/ui/uicontext.h"
#include "client/ui/uigame.h"
#include "client/ui/uilanguage.h"
#include "client/ui/uiscreen.h"
#include "client/ui/uistatus.h"
#include "client/ui/uiurl.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/event/event.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"

#include <cmath>

namespace {

constexpr uint32_t ROOT_FILE_PRODUCT_FLAG = 4;
constexpr uint32_t ROOT_ART_MSG_ICONS     = 144535;  // 256 x 64: three 64 x 64 icons
constexpr unsigned ROOT_MSG_ICONS         = 3;

struct RootCursor {
    uint32_t     art;
    FrameHotSpot hotSpot;
};
constexpr RootCursor s_rootCursors[] = {
    { 8957, { 0, 0 } },      { 134682, { 8, 0 } },    { 134688, { 16, 16 } },
    { 134690, { 16, 16 } },  { 134692, { 16, 16 } }, { 134694, { 16, 16 } },
};

enum : uint32_t {
    ROOT_KEY_SCREENSHOT   = 174,
    ROOT_KEY_LANGUAGE     = 187,
    ROOT_KEY_HIDE_UI      = 72,   // H
    ROOT_KEY_DEBUG        = 41,   // F10
};

struct RootKey {
    uint32_t key, flags;
};
constexpr RootKey s_rootKeys[] = {
    { ROOT_KEY_SCREENSHOT, FRAME_KEY_PRIORITY | FRAME_KEY_IGNORE_MODIFIERS },
    { ROOT_KEY_LANGUAGE, FRAME_KEY_PRIORITY | FRAME_KEY_IGNORE_MODIFIERS },
    { ROOT_KEY_HIDE_UI, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT },
    { ROOT_KEY_DEBUG, FRAME_KEY_PRIORITY | FRAME_KEY_SHIFT },
};

// The services the game view runs while it exists, and the broadcasts that
// tell the root it does.
constexpr unsigned s_rootServiceMsgs[] = { FRAME_MSG_UPDATE, UI_MSG_CONTROLLED_CHAR_INIT, UI_MSG_CAMERA_FOCUS_MARKER };

constexpr unsigned s_rootMsgs[] = {
    UI_MSG_SESSION_STATE_CHANGED, UI_MSG_LEAVE_GAME,        UI_MSG_PREGAME_NOTIFY,
    UI_MSG_PREGAME_MODELS_READY,  UI_MSG_ROOT_NOTICE_DIALOG, UI_MSG_ROOT_NOTICE_QUERY,
    UI_MSG_GAME_CONNECTION_CLOSED,
};

constexpr unsigned s_rootChatMsgs[] = {
    UI_MSG_CHAT_MESSAGE, UI_MSG_CHAT_MESSAGE_FROM, UI_MSG_CHAT_MESSAGE_CODED, UI_MSG_CHAT_MESSAGE_PLAYER,
};

struct RootButton {
    const wchar_t * name;
    FrameChildCode  childCode;
    uint32_t        styles;
};
constexpr RootButton s_rootButtons[] = {
    { L"BtnExit", UI_ROOT_CHILD_BTN_EXIT, 0x20000 },
    { L"BtnRestore", UI_ROOT_CHILD_BTN_RESTORE, 0x1020000 },
    { L"BtnMin", UI_ROOT_CHILD_BTN_MIN, 0x820000 },
};

constexpr float    ROOT_RATING_PERIOD_S     = 3600.0f;
constexpr float    ROOT_RATING_FIRST_S      = 1.0f;
constexpr float    ROOT_NOTICE_PERIOD_S     = 300.0f;
constexpr float    ROOT_GRAPH_PERIOD_S      = 1.0f;
constexpr int32_t  ROOT_RATING_TERRITORY    = 1;
constexpr unsigned ROOT_PREF_RATING         = 18;
constexpr uint32_t ROOT_RATING_STYLE        = FRAME_STYLE_POPUP;
constexpr int      ROOT_RATING_LAYER        = 1;
constexpr float    ROOT_RATING_FADE_S       = 0.25f;
constexpr uint32_t ROOT_RATING_FADE_FLAGS   = 4;
constexpr unsigned ROOT_NOTICE_AFTER_MIN    = 59;
constexpr unsigned ROOT_NOTICE_LONG_MIN     = 120;
constexpr uint32_t ROOT_NOTICE_CHANNEL      = 2;
constexpr unsigned ROOT_TEXT_PLAYED         = 31476;
constexpr unsigned ROOT_TEXT_PLAYED_LONG    = 31477;
constexpr unsigned ROOT_TEXT_CHAT_FROM      = 1643;
constexpr unsigned ROOT_TEXT_CHAT_OBSERVED  = 1644;
constexpr unsigned ROOT_TEXT_CHAT_TAGGED    = 2067;
constexpr uint32_t ROOT_CHANNEL_OBSERVED    = 11;
constexpr int32_t  ROOT_FLUSH_MS_DEFAULT    = 16;
constexpr unsigned ROOT_UI_SMALL_CX         = 801;
constexpr unsigned ROOT_UI_SMALL_CY         = 601;
constexpr int      ROOT_UI_STEP_SMALL       = -1;
constexpr unsigned ROOT_PREF_WINDOWED       = 46;
constexpr unsigned ROOT_DEBUG_OVERLAY       = 1;

unsigned s_count;
uint32_t s_interfaceHidden;
bool     s_debugOverlay;

void RootOnWindowMove (const EventRecord *, const void *) {
    if (GrDeviceGetMode(nullptr) != GR_MODE_WINDOWED)
        return;
    PrefSetValue(PREF_VALUE_WINDOW_POS_X,
                 (uint32_t) GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X));
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y,
                 (uint32_t) GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y));
}

void RootRegister (FrameId root, const unsigned * ids, size_t count, bool on) {
    for (size_t i = 0; i < count; ++i) {
        if (on)
            FrameRegisterMsg(root, ids[i]);
        else
            FrameUnregisterMsg(root, ids[i]);
    }
}

template <size_t N>
void RootRegister (FrameId root, const unsigned (&ids)[N], bool on) {
    RootRegister(root, ids, N, on);
}

void RootCreateArt () {
    HFrameImageList icons = FrameImageListCreateFromArt(0, 0, 0, { 64, 64 }, { 256, 64 },
                                                        UiArtName(ROOT_ART_MSG_ICONS), ROOT_MSG_ICONS);
    DlgMsgSetImageList(icons);
    HandleClose(icons);
    for (unsigned cursor = 0; cursor < std::size(s_rootCursors); ++cursor)
        FrameLoadSystemCursor(cursor, UiArtName(s_rootCursors[cursor].art), s_rootCursors[cursor].hotSpot);
}

void RootOnCreate (FrameId root) {
    EventHandlerRegister(EVENT_WINDOW_MOVE, RootOnWindowMove, 0);
    AppSetName(UI_PRODUCT_NAME, ArchiveFileExists(nullptr, ROOT_FILE_PRODUCT_FLAG, 0));
    RootCreateArt();
    for (const RootKey & key : s_rootKeys)
        FrameRegisterKey(root, key.key, key.flags);
    RootRegister(root, s_rootMsgs, true);
    RootRegister(root, s_rootServiceMsgs, true);
    UiStatusSetEnabled(true);
    for (const RootButton & button : s_rootButtons)
        FrameCreate(root, button.styles, button.childCode, UiRootButtonProc, nullptr, button.name);
    const FrameId game = FrameCreate(root, 0, UI_ROOT_CHILD_GAME, UiGameProc, nullptr, L"Game");
    FrameSetLayer(game, -1);
    FrameSubclass(root, UiQuitOptionsProc, 0);
    FrameSetForm(root, L"UiRoot");
    FrameRegisterMsg(root, UI_MSG_OPEN_URL);
    FrameRegisterMsg(root, FRAME_MSG_SCREEN_SIZE);
}

void RootOnDestroy (FrameId root) {
    ChatReset();
    if (UiRootGraphsExist()) {
        UiRootGraphsClose();
        FrameKillTimer(root, UI_ROOT_TIMER_GRAPHS);
    }
    EventHandlerUnregister(EVENT_WINDOW_MOVE, RootOnWindowMove);
}

void RootToggleDebug (FrameId root) {
    s_debugOverlay = !s_debugOverlay;
    GrDeviceSetDebugMode(nullptr, s_debugOverlay ? ROOT_DEBUG_OVERLAY : 0);
    if (s_debugOverlay && !UiRootGraphsExist()) {
        UiRootGraphsCreate();
        FrameSetTimer(root, UI_ROOT_TIMER_GRAPHS, 0.0f);
    }
}

void RootToggleInterface () {
    s_interfaceHidden ^= 1;
    const bool shown = !(s_interfaceHidden & 1);
    FrameShowInterface(shown);
    if (shown)
        AvShowAgents();
    else
        AvHideAgents();
}

void RootOnKeyDown (FrameId root, const FrameKeyMsg & key) {
    switch (key.key) {
        case ROOT_KEY_DEBUG:
            if (key.modifiers == FRAME_MOD_SHIFT)
                RootToggleDebug(root);
            break;
        case ROOT_KEY_HIDE_UI:
            if (key.modifiers == (FRAME_MOD_CTRL | FRAME_MOD_SHIFT))
                RootToggleInterface();
            break;
        case ROOT_KEY_SCREENSHOT:
            UiScreenshotBegin(!(key.modifiers & FRAME_MOD_SHIFT));
            FrameRegisterMsg(root, FRAME_MSG_POST_RENDER);
            break;
        case ROOT_KEY_LANGUAGE:
            UiLanguageApplyDefaultAlternate();
            break;
    }
}

void RootOnChildNotify (FrameId root, const FrameNotifyMsg & note) {
    if (UiRootOnDialogNotify(root, note) || note.notifyId != FRAME_NOTIFY_EX)
        return;
    switch (note.childCode) {
        case UI_ROOT_CHILD_BTN_EXIT:
            EventQuit();
            break;
        case UI_ROOT_CHILD_BTN_RESTORE:
            if (GrDeviceGetMode(nullptr) == GR_MODE_WINDOWED)
                GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
            else
                GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
            break;
        case UI_ROOT_CHILD_BTN_MIN:
            OsWindowMinimize(GrDeviceGetWindow(nullptr));
            break;
    }
}

// The title-bar buttons stand in for the system's where it draws none.
void RootOnResize (FrameId root) {
    const unsigned mode       = GrDeviceGetMode(nullptr);
    const int      borderless = GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_BORDERLESS);
    const bool     buttons    = mode == GR_MODE_FULLSCREEN || borderless;
    for (const RootButton & button : s_rootButtons)
        FrameShow(FrameGetChild(root, button.childCode), buttons);
    PrefSetFlag(ROOT_PREF_WINDOWED, mode == GR_MODE_WINDOWED);
    PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, (uint32_t) borderless);
    const uint32_t cx = (uint32_t) GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_SCREEN_CX);
    const uint32_t cy = (uint32_t) GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_SCREEN_CY);
    PrefSetValue(mode == GR_MODE_FULLSCREEN ? PREF_VALUE_SCREEN_SIZE_X : PREF_VALUE_WINDOW_SIZE_X, cx);
    PrefSetValue(mode == GR_MODE_FULLSCREEN ? PREF_VALUE_SCREEN_SIZE_Y : PREF_VALUE_WINDOW_SIZE_Y, cy);
}

void RootOnScreenSize () {
    const unsigned mode = GrDeviceGetMode(nullptr);
    const unsigned cx   = (unsigned) GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_SCREEN_CX);
    const unsigned cy   = (unsigned) GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_SCREEN_CY);
    const int step = cx < ROOT_UI_SMALL_CX || cy < ROOT_UI_SMALL_CY ? ROOT_UI_STEP_SMALL
                                                                    : PrefGetEnum(PREF_ENUM_UI_SCALE);
    if (step != FrameUpdateUiScale())
        FrameSetUiScale(step);
}

void RootOnRatingTimer (FrameId root) {
    FrameSetTimer(root, UI_ROOT_TIMER_RATING, ROOT_RATING_PERIOD_S);
    if (GcApiGetHomeTerritory() != ROOT_RATING_TERRITORY || !PrefGetFlag(ROOT_PREF_RATING))
        return;
    FrameId rating = FrameGetChild(root, UI_ROOT_CHILD_RATING);
    if (!rating)
        rating = FrameCreate(root, ROOT_RATING_STYLE, UI_ROOT_CHILD_RATING, UiRootRatingProc, nullptr,
                             L"RatingKorea");
    FrameSetLayer(rating, ROOT_RATING_LAYER);
    FrameFadeOpacity(rating, 0.0f, 1.0f, ROOT_RATING_FADE_S, ROOT_RATING_FADE_FLAGS);
    FrameSetForm(root, L"UiRoot");
}

void RootOnNoticeTimer (FrameId root) {
    FrameSetTimer(root, UI_ROOT_TIMER_NOTICE, ROOT_NOTICE_PERIOD_S);
    UiContext *    context = UiContextGet();
    const unsigned now     = TimeGetMinutes();
    if (now - context->lastNoticeMinute <= ROOT_NOTICE_AFTER_MIN)
        return;
    context->lastNoticeMinute = now;
    const unsigned played     = now - context->sessionStartMinute;
    const unsigned text       = played > ROOT_NOTICE_LONG_MIN ? ROOT_TEXT_PLAYED_LONG : ROOT_TEXT_PLAYED;
    CommCliPostCodedText(ROOT_NOTICE_CHANNEL,
                         TextEncodeParams(text, { { TEXT_PARAM_CODED_FIRST, ConstTimeFormatElapsed(played * 60) } }));
}

void RootOnTimer (FrameId root, uint32_t code) {
    switch (code) {
        case UI_ROOT_TIMER_RATING:
            RootOnRatingTimer(root);
            break;
        case UI_ROOT_TIMER_NOTICE:
            RootOnNoticeTimer(root);
            break;
        case UI_ROOT_TIMER_GRAPHS:
            FrameSetTimer(root, UI_ROOT_TIMER_GRAPHS, ROOT_GRAPH_PERIOD_S);
            UiRootGraphsUpdate();
            break;
    }
}

void RootOnSessionState (FrameId root, const uint32_t words[2]) {
    CommCliClearSentLog();
    FrameKillTimer(root, UI_ROOT_TIMER_NOTICE);
    if (!words[0] && !words[1])
        return;
    ChatInit();
    RootRegister(root, s_rootChatMsgs, true);
    FrameSetTimer(root, UI_ROOT_TIMER_NOTICE, ROOT_NOTICE_PERIOD_S);
}

void RootAddChat (uint32_t channel, unsigned textId, TextParams params) {
    ChatLogAdd(TextEncodeParams(textId, params), channel);
}

void RootOnChat (unsigned msgId, const void * msg) {
    switch (msgId) {
        case UI_MSG_CHAT_MESSAGE: {
            const UiMsgChatMessage & chat = *(const UiMsgChatMessage *) msg;
            ChatLogAdd(chat.text, chat.channel);
            break;
        }
        case UI_MSG_CHAT_MESSAGE_FROM: {
            const UiMsgChatMessageFrom & chat = *(const UiMsgChatMessageFrom *) msg;
            RootAddChat(chat.channel, ROOT_TEXT_CHAT_FROM, { { TEXT_PARAM_CODED_FIRST, chat.sender },
                                                             { TEXT_PARAM_CODED_FIRST + 1, chat.text } });
            break;
        }
        case UI_MSG_CHAT_MESSAGE_CODED: {
            const UiMsgChatMessageCoded & chat = *(const UiMsgChatMessageCoded *) msg;
            if (chat.tag && chat.tag[0]) {
                const CodedText tagged = TextEncodeParams(ROOT_TEXT_CHAT_TAGGED,
                                                          { { TEXT_PARAM_LITERAL_FIRST, chat.sender },
                                                            { TEXT_PARAM_LITERAL_FIRST + 1, chat.tag } });
                RootAddChat(chat.channel, ROOT_TEXT_CHAT_FROM, { { TEXT_PARAM_CODED_FIRST, tagged },
                                                                 { TEXT_PARAM_CODED_FIRST + 1, chat.text } });
            } else {
                RootAddChat(chat.channel, ROOT_TEXT_CHAT_FROM, { { TEXT_PARAM_LITERAL_FIRST, chat.sender },
                                                                 { TEXT_PARAM_CODED_FIRST + 1, chat.text } });
            }
            break;
        }
        case UI_MSG_CHAT_MESSAGE_PLAYER: {
            const UiMsgChatMessagePlayer & chat = *(const UiMsgChatMessagePlayer *) msg;
            const bool observed = chat.channel == ROOT_CHANNEL_OBSERVED && MissionCliIsObserver();
            RootAddChat(chat.channel, observed ? ROOT_TEXT_CHAT_OBSERVED : ROOT_TEXT_CHAT_FROM,
                        { { TEXT_PARAM_CODED_FIRST, CharCliPlayerGetName(chat.playerId) },
                          { TEXT_PARAM_CODED_FIRST + 1, chat.text } });
            break;
        }
    }
}

} // namespace

int UiRootProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(!s_count++);
            RootOnCreate(hdr.frameId);
            break;
        case FRAME_MSG_DESTROY:
            RootOnDestroy(hdr.frameId);
            ASSERT(!--s_count);
            break;
        case FRAME_MSG_KEY_DOWN:
            RootOnKeyDown(hdr.frameId, *(const FrameKeyMsg *) msg);
            return 1;
        case FRAME_MSG_KEY_UP:
            if (((const FrameKeyMsg *) msg)->key == ROOT_KEY_LANGUAGE)
                UiLanguageDropAlternates();
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            RootOnChildNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            RootOnResize(hdr.frameId);
            break;
        case FRAME_MSG_TIMER:
            RootOnTimer(hdr.frameId, ((const FrameMsgTimer *) msg)->code);
            return 1;
        case FRAME_MSG_UPDATE:
            UiRootRunServices(*(const FrameMsgUpdate *) msg);
            break;
        case FRAME_MSG_POST_RENDER:
            UiScreenshotTake();
            FrameUnregisterMsg(hdr.frameId, FRAME_MSG_POST_RENDER);
            break;
        case FRAME_MSG_SCREEN_SIZE:
            RootOnScreenSize();
            break;
        case UI_MSG_CONTROLLED_CHAR_INIT:
        case UI_MSG_CAMERA_FOCUS_MARKER:
            RootRegister(hdr.frameId, s_rootServiceMsgs, false);
            ChatLogReleaseWhispers();
            break;
        case UI_MSG_LEAVE_GAME:
            ChatLogHoldWhispers();
            MissionCliCancelGameConnect();
            RootRegister(hdr.frameId, s_rootServiceMsgs, true);
            break;
        case UI_MSG_GAME_CONNECTION_CLOSED:
            // A lost connection takes the game view without a leave: the
            // services, the account connection's flush among them, come back
            // here all the same.
            ChatLogHoldWhispers();
            RootRegister(hdr.frameId, s_rootServiceMsgs, true);
            break;
        case UI_MSG_SESSION_STATE_CHANGED:
            RootOnSessionState(hdr.frameId, (const uint32_t *) msg);
            break;
        case UI_MSG_CHAT_MESSAGE:
        case UI_MSG_CHAT_MESSAGE_FROM:
        case UI_MSG_CHAT_MESSAGE_CODED:
        case UI_MSG_CHAT_MESSAGE_PLAYER:
            RootOnChat(hdr.msgId, msg);
            break;
        case UI_MSG_PREGAME_NOTIFY:
            FrameKillTimer(hdr.frameId, UI_ROOT_TIMER_RATING);
            FrameSetTimer(hdr.frameId, UI_ROOT_TIMER_RATING, ROOT_RATING_FIRST_S);
            break;
        case UI_MSG_PREGAME_MODELS_READY:
            FrameKillTimer(hdr.frameId, UI_ROOT_TIMER_RATING);
            break;
        case UI_MSG_OPEN_URL:
            UiRootOnOpenUrl(hdr.frameId, ((const UiMsgOpenUrl *) msg)->url);
            break;
        case UI_MSG_ROOT_NOTICE_DIALOG:
            UiRootSetNoticeFlag((uint32_t) FrameMsgValue(msg));
            if (UiRootGetNoticeFlag())
                UiRootShowNotice(hdr.frameId);
            break;
        case UI_MSG_ROOT_NOTICE_QUERY:
            *(uint32_t *) msg = UiRootGetNoticeFlag();
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void UiRootRunServices (const FrameMsgUpdate & update) {
    DownloadPoll();
    TextUpdate((unsigned) std::lround(update.raw * 1000.0f));
    TextReleaseBuffers();
    GcApiSetFlushInterval((unsigned) MissionCliGetConfigValue("MsgQueueFlushMs", ROOT_FLUSH_MS_DEFAULT));
    SndUpdate();
}

void UiCreateRoot () {
    const FrameId root = FrameCreate(0, 0, 0, UiRootProc, nullptr, L"Root");
    // The whole window, whatever its size and the UI scale: unplaced, the
    // root would measure to its form's design size.
    FrameSetPosition(root, { FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM | FRAME_ANCHOR_TOP, 0, 0, 0, 0 });
    FrameSetForm(root, L"SCREEN");
}
