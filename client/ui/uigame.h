#pragma once
// The game frame ("Game", the root's child 2): the switchboard of the
// client's screens. Its children are the screens (pre-game scene, account
// screens, character creation, store, loading screen, game view) and the
// small dialogs between them; it follows the mission client's transfers and
// map loads, keeps the pending travel request, drives the download mode and
// answers the UI state query. UiQuitOptionsProc, pushed on the root, handles
// the quit and options commands. Interactive thread only.

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "engine/frame/frame.h"

#include <cstdint>

enum UiState : unsigned {
    UI_STATE_ACCOUNT_EDIT                = 0,
    UI_STATE_PREGAME_LOGIN               = 1,
    UI_STATE_PREGAME_CHAR_SELECT         = 2,
    UI_STATE_PREGAME_CHAR_CREATE_PREPARE = 3,
    UI_STATE_CHAR_CREATE                 = 4,
    UI_STATE_PREGAME                     = 5,
    UI_STATE_STORE                       = 6,
    UI_STATE_LOADING                     = 7,
    UI_STATE_GAME                        = 8,
    UI_STATE_GAME_LEAVING                = 9,
    UI_STATE_NONE                        = 10,
};

// UI broadcasts the game frame and its neighbours exchange (and the agent
// views' UI_MSG_CAMERA_FOCUS_MARKER). The mission
// client's travel start (UI_MSG_MISSION_PLAYERS_CHANGED), transfer result
// (UI_MSG_MISSION_GAME_INFO) and closed connection come from
// client/mission/mscliserver.h.
enum : unsigned {
    UI_MSG_SESSION_STATE_CHANGED = 0x10000050,  // {state, value}
    UI_MSG_CINEMATIC_START       = 0x10000075,
    UI_MSG_CANCEL_GAME_CONNECT   = 0x1000008d,
    UI_MSG_LEAVE_GAME            = 0x1000009b,  // UiMsgLeaveGame
    UI_MSG_MISSION_MAP_INFO      = 0x10000111,  // UiMsgMissionMapInfo
    UI_MSG_PREGAME_NOTIFY        = 0x10000142,
    UI_MSG_PREGAME_MODELS_READY  = 0x10000143,
    UI_MSG_CHAR_CREATE_START     = 0x10000167,  // uint32_t * out, nonzero while creation goes on
    UI_MSG_CHAR_CREATE_PREPARE   = 0x10000168,  // uint32_t * out, nonzero while it prepares
    UI_MSG_REQUEST_QUIT          = 0x1000016c,
    UI_MSG_TOGGLE_OPTIONS        = 0x1000016d,
    UI_MSG_ENTER_GAME_DIRECT     = 0x1000016f,  // sent to the game frame, not broadcast
    UI_MSG_QUERY_UI_STATE        = 0x10000170,  // uint32_t * out, preset to UI_STATE_NONE
    UI_MSG_UI_NOTIFY_171         = 0x10000171,  // a travel ended without a map change
    UI_MSG_ATTRIB_FRAME_NOTIFY   = 0x10000176,
    UI_MSG_TRAVEL_GUILD_HALL     = 0x10000177,  // const uint8_t[16] key
    UI_MSG_PARTY_SPAWNED_NOTIFY  = 0x10000178,
    UI_MSG_TRAVEL_TO_MISSION     = 0x10000179,
    UI_MSG_TRAVEL_REQUEST        = 0x1000017a,  // UiMsgTravelRequest
};

struct UiMsgLeaveGame {
    uint32_t leaving;
    uint32_t toCharacterSelect;
};

struct UiMsgMissionMapInfo {
    uint32_t         count;
    const uint32_t * fileIds;  // archive file ids of the map's skill icons
};

struct UiMsgTravelRequest {
    uint32_t language;
    int32_t  territory;
    uint32_t map;
    uint32_t district;
};

// The game frame's children by child code.
enum : FrameChildCode {
    UI_GAME_CHILD_LOADING         = 0,
    UI_GAME_CHILD_ACCOUNT_CREATE  = 1,
    UI_GAME_CHILD_ACCOUNT_EDIT    = 2,
    UI_GAME_CHILD_CHAR_CREATE     = 3,
    UI_GAME_CHILD_STORE           = 4,
    UI_GAME_CHILD_PREGAME         = 5,
    UI_GAME_CHILD_GAME_VIEW       = 6,
    UI_GAME_CHILD_CONCISE_OFFER   = 7,
    UI_GAME_CHILD_CREATE_WAIT     = 8,
    UI_GAME_CHILD_RECONNECT       = 9,
    UI_GAME_CHILD_RECONNECT_LOGIN = 10,
    UI_GAME_CHILD_PLAYER_INFO     = 11,
    UI_GAME_CHILD_PARTY_NOTICE    = 12,
    UI_GAME_CHILD_TRAVEL_WAIT     = 13,
    UI_GAME_CHILD_ACCOUNT_BOX     = 14,
    UI_GAME_CHILD_TRANSFER_ERROR  = 16,
    UI_GAME_CHILD_BOX             = 17,
    UI_GAME_CHILDREN              = 18,
};

// The root's children that the quit and options commands own.
enum : FrameChildCode {
    UI_ROOT_CHILD_OPTIONS = 0,
    UI_ROOT_CHILD_QUIT    = 1,
    UI_ROOT_CHILD_GAME    = 2,
};

// Messages of the pre-game scene (the game frame's child 5).
enum : unsigned {
    UI_PREGAME_MSG_LEAVE_CHAR_CREATE = 70,
    UI_PREGAME_MSG_START_CHAR_CREATE = 71,
    UI_PREGAME_MSG_QUERY_STATE       = 78,  // uint32_t * out: a UiState
    UI_PREGAME_MSG_AUTO_LOGIN        = 79,  // const UiPregameAutoLogin *
    UI_PREGAME_MSG_LOGIN_COMPLETED   = 80,  // const GcLoginResult *
    UI_PREGAME_MSG_STORE_CLOSED      = 82,
    UI_PREGAME_MSG_SHOW_PAGE         = 83,  // value: show flag
};

// The texts stay valid during the message only; the receiver passes them on
// and keeps no copy of the password.
struct UiPregameAutoLogin {
    const wchar_t * accountName;
    const wchar_t * password;
    const wchar_t * characterName;
};

// Notifications the pre-game scene sends the game frame.
enum : unsigned {
    UI_PREGAME_NOTIFY_CREATE_ACCOUNT    = 6,   // param: the create param
    UI_PREGAME_NOTIFY_EDIT_ACCOUNT      = 7,
    UI_PREGAME_NOTIFY_CREATE_ACCOUNT_EX = 8,
    UI_PREGAME_NOTIFY_EDIT_ACCOUNT_EX   = 9,
    UI_PREGAME_NOTIFY_OPEN_STORE        = 10,  // param: const uint32_t[3]
    UI_PREGAME_NOTIFY_LOGIN_COMPLETED   = 11,  // param: const GcLoginResult *
    UI_PREGAME_NOTIFY_PLAY              = 12,  // param: const GcCharacterEntry *
    UI_PREGAME_NOTIFY_ACCOUNT_NAME      = 13,  // param: const wchar_t *
    UI_PREGAME_NOTIFY_CREATE_CHARACTER  = 14,  // value: second kind flag
};

struct GcCharacterEntry;

// The pre-game scene's play request (its notify 12).
struct UiPregamePlay {
    const GcCharacterEntry * character;
    uint32_t                 friendStatus;
};

// A character made by character creation (its notify 8).
struct UiCharCreated {
    uint8_t         characterId[16];
    const wchar_t * name;
    uint32_t        map;
    uint32_t        summaryBytes;
    const void *    summary;
};

// The last travel request.
enum : unsigned {
    UI_TRAVEL_BY_KEY      = 0,
    UI_TRAVEL_BY_DISTRICT = 1,
    UI_TRAVEL_DEFAULT     = 2,
    UI_TRAVEL_NONE        = 3,
};
constexpr uint32_t UI_TRAVEL_MAP_NONE        = 877;
constexpr int32_t  UI_TRAVEL_TERRITORY_ANY   = -3;
constexpr int32_t  UI_TRAVEL_LANGUAGE_ANY    = -1;

struct UiTravelRecord {
    uint32_t key[4];     // all zero: none
    uint32_t district;   // 0: any
    int32_t  language;
    uint32_t map;
    int32_t  territory;
    uint32_t kind;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(UiTravelRecord) == 36);
#endif

UiTravelRecord UiTravelNone ();
UiTravelRecord UiTravelByKey (const uint32_t key[4]);
UiTravelRecord UiTravelByMap (uint32_t map);
UiTravelRecord UiTravelByDistrict (uint32_t district, int32_t language, uint32_t map, int32_t territory);

int UiGameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiQuitOptionsProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Asks the game frame; UI_STATE_NONE without one.
UiState UiGetState ();
