#pragma once
// What the game frame's files share: its flag word, the screens it opens and
// the steps that more than one message takes.

#include "client/ui/uigame.h"

#include <cstdint>

enum : uint32_t {
    UI_GAME_FLAG_CHAR_CREATE = 0x1,  // character creation requested
    UI_GAME_FLAG_SECOND_KIND = 0x2,  // the requested character is of the second kind
    UI_GAME_FLAG_LOG_OUT     = 0x4,  // log out rather than return to character select
    UI_GAME_FLAG_LEAVING     = 0x8,
};

// Friend-list online states the game frame sets; entering the game with
// UI_GAME_FRIEND_ENTER shows the player online.
enum : uint32_t {
    UI_GAME_FRIEND_OFFLINE = 0,
    UI_GAME_FRIEND_ONLINE  = 1,
    UI_GAME_FRIEND_ENTER   = 4,
};

// Download modes the game frame arms.
enum : unsigned {
    UI_GAME_DOWNLOAD_PREGAME  = 1,
    UI_GAME_DOWNLOAD_CREATION = 2,  // character creation and the store
    UI_GAME_DOWNLOAD_LOADING  = 3,
    UI_GAME_DOWNLOAD_MAP      = 4,  // a map is loaded
};

// s_flags of the one game frame.
uint32_t UiGameGetFlags ();
void     UiGameSetFlags (uint32_t flags);

// The mode reaches the download module on the second tick after the last arming.
void UiGameArmDownloadMode (FrameId game, unsigned mode);

// UI_MSG_SESSION_STATE_CHANGED {state, 0}: 1 entering the game, 0 leaving the account.
void UiGameBroadcastSession (uint32_t state);
void UiGameShowPregame (FrameId game);
void UiGameBackToPregame (FrameId game);
void UiGameLogOut (FrameId game);
// Leaves the map: summary upload, models and map released.
void UiGameUnload ();
void UiGameDestroyChildren (FrameId game, FrameChildCode first, FrameChildCode last);
// Enables or disables children 3, 5 and 6, the screens a wait dialog covers.
void UiGameEnableScreens (FrameId game, bool enable);
// A message or error box is a child of the game frame's, replaced when present.
void UiGameReplaceChild (FrameId game, FrameChildCode childCode);
void UiGameOpenAccountCreate (FrameId game, uint32_t styles, void * createParam);
void UiGameOpenAccountEdit (FrameId game, uint32_t styles);

// Travel (uigametravel.cpp).
const UiTravelRecord & UiGameGetTravel ();
void UiGameTravel (FrameId game, const UiTravelRecord & record, unsigned flag);
void UiGameEnterGame (FrameId game, uint32_t map, const uint32_t key[4], uint32_t friendStatus, unsigned summaryBytes,
                      const void * summary);
// True when msgId was one of the travel messages.
bool UiGameOnTravelMsg (FrameId game, unsigned msgId, const void * msg);

// Results and notifications (uigamenotify.cpp).
void UiGameOnChildNotify (FrameId game, const FrameNotifyMsg & note);
void UiGameOnConnectionClosed (FrameId game, uint32_t reason);
// record: {code, six address words, value}.
void UiGameOnTransferResult (FrameId game, const uint32_t record[8]);

// The current character's summary (uigamesummary.cpp).
// False when the bytes do not parse; the summary then shows a default character.
bool UiGameParseSummary (unsigned bytes, const void * data);
uint32_t UiGameSummaryMap ();
void UiGameSummaryKey (uint32_t key[4]);
void UiGameUploadSummary (uint32_t map, uint32_t value);
