// What the game frame does with its children's answers, a completed login,
// a closed game connection and a map transfer's result.

#include "client/ui/uigame_local.h"

#include "base/os/errdump.h"
#include "base/os/install.h"
#include "base/rtl/error.h"
#include "client/download/download.h"
#include "client/friend/friend.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcaccount.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "client/ui/account/actcreate.h"
#include "client/ui/account/actdlgconciseskilltextoffer.h"
#include "client/ui/account/actedit.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/store/store.h"
#include "client/ui/uicontext.h"
#include "client/ui/uidistrictcountscontext.h"
#include "client/ui/uierror.h"
#include "client/ui/uilanguage.h"
#include "client/ui/uireconnect.h"
#include "client/ui/uiurl.h"
#include "engine/text/text.h"

#include <cstring>

namespace {

constexpr uint32_t UINOTE_STYLE_ACCOUNT_NEW_KIND   = 0x8000;
constexpr uint32_t UINOTE_STYLE_ACCOUNT_EDIT_KIND  = 0x2000;
constexpr uint32_t UINOTE_STYLE_ACCOUNT_EDIT_FIRST = 0x4000;
constexpr uint32_t UINOTE_STYLE_STORE              = FRAME_STYLE_UNIT_POINTS;
constexpr uint32_t UINOTE_STYLE_RECONNECT          = FRAME_STYLE_POPUP;
constexpr unsigned UINOTE_URL_ACCOUNT              = 48;
constexpr unsigned UINOTE_URL_ACCOUNT_CREATE       = 26;
constexpr unsigned UINOTE_LANGUAGE_RESTRICTED      = 7;
constexpr int      UINOTE_TERRITORY_RESTRICTED_A   = 5;
constexpr int      UINOTE_TERRITORY_RESTRICTED_B   = 6;
constexpr int32_t  UINOTE_TERRITORY_UNKNOWN        = -1;
constexpr unsigned UINOTE_PREF_FLAG_CONCISE_OFFER  = 37;
constexpr unsigned UINOTE_TEXT_RECONNECT_CLOSED    = 47342;
constexpr unsigned UINOTE_TEXT_RECONNECT_TRANSFER  = 47343;
constexpr unsigned UINOTE_TEXT_RECONNECT_LOGIN     = 47344;
constexpr unsigned UINOTE_TEXT_RECONNECT_FAILED    = 47358;
constexpr unsigned UINOTE_TEXT_ACCOUNT_REQUIRED    = 1260;
constexpr unsigned UINOTE_KIND_TRANSFER            = 29;
constexpr unsigned UINOTE_KIND_CLOSED              = 31;
constexpr uint32_t UINOTE_TRANSFER_LOG_OUT         = 1;
constexpr uint32_t UINOTE_TRANSFER_BUSY            = 5;
constexpr uint32_t UINOTE_TRANSFER_IN_GAME         = 187;
constexpr uint32_t UINOTE_TRANSFER_ACCOUNT_A       = 106;
constexpr uint32_t UINOTE_TRANSFER_ACCOUNT_B       = 116;
constexpr uint32_t UINOTE_CLOSED_RECONNECTABLE     = 7;

enum : unsigned {
    UINOTE_LOG_OUT       = 6,   // character creation, transfer error
    UINOTE_BACK          = 7,   // character creation, wait dialogs, reconnect offers
    UINOTE_CHAR_CREATED  = 8,
    UINOTE_RETRY         = 7,   // transfer error box: its second answer
    UINOTE_PARTY_TRAVEL  = 11,  // party notice: travel again
    UINOTE_PARTY_DECLINE = 9,
};

void UiNoteSendPregame (FrameId game, unsigned msgId, uintptr_t value) {
    if (const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME))
        FrameSendMsg(pregame, msgId, FrameMsgFromValue(value), nullptr);
}

bool UiNoteHasReconnect (const uint8_t characterId[16]) {
    return MissionCliHasReconnect(characterId) != 0;
}

void UiNoteReconnectOffer (FrameId game, FrameChildCode childCode, bool withTimer, unsigned textId) {
    UiGameReplaceChild(game, childCode);
    UiReconnectCreate create = { withTimer ? 1u : 0u, TextEncode(textId) };
    FrameCreate(game, UINOTE_STYLE_RECONNECT, childCode, UiReconnectDialogProc, &create, nullptr);
}

void UiNoteMessageBox (FrameId game, FrameChildCode childCode, unsigned textId) {
    UiGameReplaceChild(game, childCode);
    UiMsgBoxCreate(game, childCode, TextEncode(textId), 0, 0);
}

void UiNoteNetWait (FrameId game, FrameChildCode childCode) {
    UiGameReplaceChild(game, childCode);
    FrameCreate(game, 0, childCode, DlgNetCancelProc, nullptr, nullptr);
    UiGameEnableScreens(game, false);
}

void UiNoteBroadcast171 () {
    FrameBroadcastMsg(UI_MSG_UI_NOTIFY_171, nullptr, nullptr);
}

void UiNoteEnterWithCharacter (FrameId game, const uint8_t characterId[16], const wchar_t name[], uint32_t map,
                               uint32_t friendStatus, unsigned summaryBytes, const void * summary) {
    MissionCliSetCharacterId(characterId);
    MissionCliSetPlayerName(name);
    const uint32_t noKey[4] = {};
    UiGameEnterGame(game, map, noKey, friendStatus, summaryBytes, summary);
}

void UiNoteOnReconnectAnswer (FrameId game, FrameId child, unsigned notifyId, bool afterLogin) {
    if (notifyId == UINOTE_BACK) {
        MissionCliClearReconnect();
        if (afterLogin)
            FrameDestroy(child);
        else
            UiGameLogOut(game);
        return;
    }
    if (notifyId != UI_RECONNECT_NOTIFY_YES)
        return;
    FrameDestroy(child);
    if (afterLogin) {
        GcCharacterEntry current;
        GcApiFindCharacter(nullptr, &current);
        MissionCliSetCharacterId(current.characterId);
        MissionCliSetPlayerName(current.name);
        UiGameBroadcastSession(1);
        FriendSetStatus(UI_GAME_FRIEND_ONLINE);
        if (!MissionCliReconnect())
            UiNoteMessageBox(game, UI_GAME_CHILD_BOX, UINOTE_TEXT_RECONNECT_FAILED);
        return;
    }
    if (MissionCliReconnect())
        return;
    UiGameLogOut(game);
    UiNoteMessageBox(game, UI_GAME_CHILD_BOX, UINOTE_TEXT_RECONNECT_FAILED);
}

void UiNoteOnLoginCompleted (FrameId game, const GcLoginResult & login) {
    uint32_t account[UI_ACCOUNT_WORDS];
    memcpy(account, login.accountId, sizeof(account));
    UiContextSetAccount(account);
    PrefResetRemote();
    GuildCliClear();
    MissionCliSetAccountEmail(login.accountName);
    ErrDumpSetReplyAddress(login.accountName);
    unsigned     bytes = 0;
    const void * data  = GcApiGetAccountData(&bytes);
    PrefSetAccountData(bytes, data);
    UiNoteSendPregame(game, UI_PREGAME_MSG_LOGIN_COMPLETED, (uintptr_t) &login);
    const int32_t home = GcApiGetHomeTerritory();
    if (home == UINOTE_TERRITORY_UNKNOWN && !(account[0] | account[1] | account[2] | account[3]))
        UiGameOpenAccountEdit(game, UINOTE_STYLE_ACCOUNT_EDIT_FIRST);
    InstallRegSetTerritory(home);
    PrefSetValue(PREF_VALUE_TERRITORY, (uint32_t) home);
    UiLanguageCheckAfterLogin(FrameGetParent(game));
    if (UiNoteHasReconnect(login.characterId))
        UiNoteReconnectOffer(game, UI_GAME_CHILD_RECONNECT_LOGIN, false, UINOTE_TEXT_RECONNECT_LOGIN);
    if (PrefGetFlag(UINOTE_PREF_FLAG_CONCISE_OFFER)) {
        UiGameReplaceChild(game, UI_GAME_CHILD_CONCISE_OFFER);
        FrameCreate(game, 0, UI_GAME_CHILD_CONCISE_OFFER, ActDlgConciseSkillTextOfferProc, nullptr, nullptr);
    }
}

void UiNoteOnPregame (FrameId game, unsigned notifyId, uintptr_t value, void * param) {
    switch (notifyId) {
        case UI_PREGAME_NOTIFY_CREATE_ACCOUNT: UiGameOpenAccountCreate(game, 0, param); break;
        case UI_PREGAME_NOTIFY_EDIT_ACCOUNT: UiGameOpenAccountEdit(game, 0); break;
        case UI_PREGAME_NOTIFY_CREATE_ACCOUNT_EX: UiGameOpenAccountCreate(game, UINOTE_STYLE_ACCOUNT_NEW_KIND, nullptr); break;
        case UI_PREGAME_NOTIFY_EDIT_ACCOUNT_EX: UiGameOpenAccountEdit(game, UINOTE_STYLE_ACCOUNT_EDIT_KIND); break;
        case UI_PREGAME_NOTIFY_OPEN_STORE: {
            DownloadCancelAll();
            UiGameArmDownloadMode(game, UI_GAME_DOWNLOAD_CREATION);
            const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME);
            FrameSetStateBit1000(pregame, false);
            FrameSendMsg(pregame, UI_PREGAME_MSG_SHOW_PAGE, FrameMsgFromValue(0), nullptr);
            uint32_t words[3];
            memcpy(words, param, sizeof(words));
            FrameCreate(game, UINOTE_STYLE_STORE, UI_GAME_CHILD_STORE, StoreFrameProc, words, nullptr);
            break;
        }
        case UI_PREGAME_NOTIFY_LOGIN_COMPLETED: UiNoteOnLoginCompleted(game, *(const GcLoginResult *) param); break;
        case UI_PREGAME_NOTIFY_PLAY: {
            const UiPregamePlay &    play      = *(const UiPregamePlay *) param;
            const GcCharacterEntry & character = *play.character;
            // The byte count comes from the server: one beyond the record's
            // summary leaves the character without one.
            const bool fits = character.summaryBytes <= sizeof(character.summary);
            UiNoteEnterWithCharacter(game, character.characterId, character.name, UI_TRAVEL_MAP_NONE,
                                     play.friendStatus, fits ? character.summaryBytes : 0,
                                     fits ? character.summary : nullptr);
            break;
        }
        case UI_PREGAME_NOTIFY_ACCOUNT_NAME:
            MissionCliSetAccountEmail((const wchar_t *) param);
            ErrDumpSetReplyAddress((const wchar_t *) param);
            break;
        case UI_PREGAME_NOTIFY_CREATE_CHARACTER:
            UiNoteNetWait(game, UI_GAME_CHILD_CREATE_WAIT);
            UiGameSetFlags(UI_GAME_FLAG_CHAR_CREATE | (value ? UI_GAME_FLAG_SECOND_KIND : 0));
            MissionCliRequestDefaultMap(value ? 1 : 0);
            break;
    }
}

void UiNoteOnCharCreate (FrameId game, unsigned notifyId, void * param) {
    switch (notifyId) {
        case UINOTE_LOG_OUT: UiGameLogOut(game); break;
        case UINOTE_BACK: {
            UiGameSetFlags(UiGameGetFlags() & ~UI_GAME_FLAG_CHAR_CREATE);
            UiMsgLeaveGame leave = { 0, 0 };
            FrameBroadcastMsg(UI_MSG_LEAVE_GAME, &leave, nullptr);
            break;
        }
        case UINOTE_CHAR_CREATED: {
            UiGameSetFlags(UiGameGetFlags() & ~UI_GAME_FLAG_CHAR_CREATE);
            const UiCharCreated & created = *(const UiCharCreated *) param;
            UiNoteEnterWithCharacter(game, created.characterId, created.name, created.map, UI_GAME_FRIEND_ENTER,
                                     created.summaryBytes, created.summary);
            break;
        }
    }
}

// The wait dialogs: cancelled, or gone.
void UiNoteOnWait (FrameId game, FrameId child, unsigned notifyId, bool travel) {
    if (notifyId == FRAME_NOTIFY_DESTROYED) {
        UiGameEnableScreens(game, true);
        return;
    }
    if (notifyId != UINOTE_BACK)
        return;
    MissionCliCancelTransfer();
    UiGameEnableScreens(game, true);
    FrameDestroy(child);
    if (travel)
        UiNoteBroadcast171();
}

} // namespace

void UiGameOpenAccountCreate (FrameId game, uint32_t styles, void * createParam) {
    const int territory = InstallRegGetTerritory();
    if (TextGetLanguage() == UINOTE_LANGUAGE_RESTRICTED
        && (territory == UINOTE_TERRITORY_RESTRICTED_A || territory == UINOTE_TERRITORY_RESTRICTED_B)) {
        UiOpenUrlId(UINOTE_URL_ACCOUNT_CREATE);
        return;
    }
    UiNoteSendPregame(game, UI_PREGAME_MSG_SHOW_PAGE, 0);
    UiGameReplaceChild(game, UI_GAME_CHILD_ACCOUNT_CREATE);
    FrameCreate(game, styles, UI_GAME_CHILD_ACCOUNT_CREATE, ActCreateProc, createParam, nullptr);
}

void UiGameOpenAccountEdit (FrameId game, uint32_t styles) {
    UiNoteSendPregame(game, UI_PREGAME_MSG_SHOW_PAGE, 0);
    UiGameReplaceChild(game, UI_GAME_CHILD_ACCOUNT_EDIT);
    FrameCreate(game, styles, UI_GAME_CHILD_ACCOUNT_EDIT, ActEditProc, nullptr, nullptr);
}

void UiGameOnChildNotify (FrameId game, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case UI_GAME_CHILD_ACCOUNT_CREATE:
        case UI_GAME_CHILD_ACCOUNT_EDIT:
            if (note.notifyId == FRAME_NOTIFY_EX)
                UiNoteSendPregame(game, UI_PREGAME_MSG_SHOW_PAGE, 1);
            else if (note.notifyId == UINOTE_BACK && note.childCode == UI_GAME_CHILD_ACCOUNT_EDIT)
                UiOpenUrlId(UINOTE_URL_ACCOUNT);
            break;
        case UI_GAME_CHILD_CHAR_CREATE: UiNoteOnCharCreate(game, note.notifyId, note.param); break;
        case UI_GAME_CHILD_STORE:
            if (note.notifyId == STORE_NOTIFY_CLOSED) {
                const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME);
                if (pregame)
                    FrameSetStateBit1000(pregame, true);
                UiNoteSendPregame(game, UI_PREGAME_MSG_SHOW_PAGE, 1);
                UiNoteSendPregame(game, UI_PREGAME_MSG_STORE_CLOSED, 0);
            }
            break;
        case UI_GAME_CHILD_PREGAME: UiNoteOnPregame(game, note.notifyId, note.value, note.param); break;
        case UI_GAME_CHILD_CREATE_WAIT: UiNoteOnWait(game, note.childId, note.notifyId, false); break;
        case UI_GAME_CHILD_TRAVEL_WAIT: UiNoteOnWait(game, note.childId, note.notifyId, true); break;
        case UI_GAME_CHILD_RECONNECT: UiNoteOnReconnectAnswer(game, note.childId, note.notifyId, false); break;
        case UI_GAME_CHILD_RECONNECT_LOGIN: UiNoteOnReconnectAnswer(game, note.childId, note.notifyId, true); break;
        case UI_GAME_CHILD_PARTY_NOTICE:
            if (note.notifyId == UINOTE_PARTY_TRAVEL) {
                const UiTravelRecord travel = UiGameGetTravel();
                UiGameTravel(game, travel, 0);
            } else if (note.notifyId == UINOTE_PARTY_DECLINE) {
                UiNoteBroadcast171();
            }
            break;
        case UI_GAME_CHILD_TRANSFER_ERROR:
            if (note.notifyId == UI_BOX_NOTIFY_ACCEPT) {
                UiGameLogOut(game);
                UiNoteBroadcast171();
            } else if (note.notifyId == UINOTE_RETRY) {
                UiNoteNetWait(game, UI_GAME_CHILD_TRAVEL_WAIT);
                MissionCliRetryTransfer();
            }
            break;
    }
}

void UiGameOnConnectionClosed (FrameId game, uint32_t reason) {
    UiGameDestroyChildren(game, UI_GAME_CHILD_GAME_VIEW, UI_GAME_CHILD_GAME_VIEW);
    GmApiSkillIconCacheTrim();
    DistrictCountsTrim();
    UiGameUnload();
    uint32_t preparing = 0;
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_PREPARE, &preparing, nullptr);
    if (preparing || MissionCliIsTransferPending())
        return;
    uint32_t creating = 0;
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_START, &creating, nullptr);
    if (creating) {
        const FrameId createFrame = FrameGetChild(game, UI_GAME_CHILD_CHAR_CREATE);
        ASSERT(createFrame);
        FrameDestroy(createFrame);
        const FrameId pregameFrame = FrameGetChild(game, UI_GAME_CHILD_PREGAME);
        ASSERT(pregameFrame);
        FrameSendMsg(pregameFrame, UI_PREGAME_MSG_LEAVE_CHAR_CREATE, nullptr, nullptr);
        UiGameArmDownloadMode(game, UI_GAME_DOWNLOAD_PREGAME);
    } else if (reason == UINOTE_CLOSED_RECONNECTABLE && UiNoteHasReconnect(MissionCliGetCharacterId())) {
        UiNoteReconnectOffer(game, UI_GAME_CHILD_RECONNECT, false, UINOTE_TEXT_RECONNECT_CLOSED);
        return;
    } else if (UiGameGetFlags() & (UI_GAME_FLAG_CHAR_CREATE | UI_GAME_FLAG_LOG_OUT)) {
        UiGameSetFlags(UiGameGetFlags() & ~(UI_GAME_FLAG_CHAR_CREATE | UI_GAME_FLAG_LOG_OUT));
        UiGameLogOut(game);
    } else {
        UiGameBackToPregame(game);
    }
    if (reason > 1) {
        UiErrorRecord record = {};
        record.code          = reason;
        UiGameReplaceChild(game, UI_GAME_CHILD_BOX);
        UiErrorBoxCreate(game, UI_GAME_CHILD_BOX, UINOTE_KIND_CLOSED, record);
    }
}

void UiGameOnTransferResult (FrameId game, const uint32_t record[8]) {
    UiGameDestroyChildren(game, UI_GAME_CHILD_TRAVEL_WAIT, UI_GAME_CHILD_TRAVEL_WAIT);
    const uint32_t code = record[0];
    if (code == 0)
        return;
    UiGameDestroyChildren(game, UI_GAME_CHILD_CREATE_WAIT, UI_GAME_CHILD_CREATE_WAIT);
    if ((code == UINOTE_TRANSFER_BUSY || code == UINOTE_TRANSFER_IN_GAME)
        && UiNoteHasReconnect(MissionCliGetCharacterId())) {
        UiNoteReconnectOffer(game, UI_GAME_CHILD_RECONNECT, true, UINOTE_TEXT_RECONNECT_TRANSFER);
        return;
    }
    MissionCliClearReconnect();
    if (code == UINOTE_TRANSFER_LOG_OUT) {
        if (!(UiGameGetFlags() & UI_GAME_FLAG_CHAR_CREATE))
            UiGameLogOut(game);
    } else if (code == UINOTE_TRANSFER_ACCOUNT_A || code == UINOTE_TRANSFER_ACCOUNT_B) {
        UiGameOpenAccountEdit(game, UINOTE_STYLE_ACCOUNT_EDIT_FIRST);
        UiNoteMessageBox(game, UI_GAME_CHILD_ACCOUNT_BOX, UINOTE_TEXT_ACCOUNT_REQUIRED);
    } else {
        UiErrorRecord error = {};
        error.code          = code;
        memcpy(&error.address, record + 1, sizeof(error.address));
        error.flags = record[7];
        UiGameReplaceChild(game, UI_GAME_CHILD_TRANSFER_ERROR);
        UiErrorBoxCreate(game, UI_GAME_CHILD_TRANSFER_ERROR, UINOTE_KIND_TRANSFER, error);
    }
}
