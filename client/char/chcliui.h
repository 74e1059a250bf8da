#pragma once
// The UI broadcasts of the character client (FrameBroadcastMsg). A payload is
// a record on the sender's stack or a pointer into the context, valid only
// during the broadcast ("record"); the number itself passed in place of the
// pointer ("value"); or null ("none"). The chat stream's UI_MSG_CHAT_MESSAGE
// is the comm module's (client/comm/commcli.h).

#include <cstdint>

#include "client/present/av.h"

enum : unsigned {
    UI_MSG_CHAR_SPEECH                       = 0x1000000C,  // record
    UI_MSG_PLAYER_ID_CHANGED                 = 0x10000012,  // record: {player id}
    UI_MSG_CONTROLLED_CHAR_INIT              = 0x10000013,  // none
    UI_MSG_AGENT_MONOLOG                     = 0x10000017,  // record
    UI_MSG_CHAR_RECORD_CHANGED               = 0x1000001E,  // record
    UI_MSG_AGENT_SKILL_NOTIFY                = 0x10000025,  // record
    UI_MSG_OPEN_ANNOUNCEMENT                 = 0x10000028,  // record
    UI_MSG_SHOW_LABEL                        = 0x10000029,  // record
    UI_MSG_ACCT_NAME_DATA_CREATED            = 0x1000002A,  // record
    UI_MSG_ACCT_NAME_DATA_CHANGED            = 0x1000002B,  // record
    UI_MSG_ACCT_NAME_DATA_VALUES_CHANGED     = 0x1000002C,  // record
    UI_MSG_BUNDLE_EQUIPPED                   = 0x10000031,  // record
    UI_MSG_BUNDLE_REMOVED                    = 0x10000032,  // record
    UI_MSG_CHAR_TIMED_VALUE                  = 0x10000034,  // UiMsgCharTimedValue
    UI_MSG_CHAR_PARTY_VALUE_CHANGED          = 0x10000035,  // UiMsgCharPartyValue
    UI_MSG_CHAR_LIST_ADDED                   = 0x10000036,  // record
    UI_MSG_CHAR_LIST_REMOVED                 = 0x10000037,  // record
    UI_MSG_OPEN_INV_ACCOUNT                  = 0x10000040,  // record
    UI_MSG_OPEN_AUTO_TOURN                   = 0x10000041,  // record
    UI_MSG_OPEN_FEAT_BOARD                   = 0x10000042,  // record
    UI_MSG_OPEN_HAIR_STYLE                   = 0x10000043,  // record
    UI_MSG_OPEN_MERCENARY_ROSTER             = 0x10000044,  // record
    UI_MSG_REQUEST_ROOT_NOTICE               = 0x10000045,  // record
    UI_MSG_EFFECT_ADDED                      = 0x10000046,  // record
    UI_MSG_AGENT_NAME_CHANGED                = 0x10000048,  // value: player id
    UI_MSG_CONTROLLED_MOVE_STOPPED           = 0x1000004F,  // none
    UI_MSG_OPEN_SKILL_CAPTURE                = 0x10000052,  // record
    UI_MSG_SKILL_CAPTURE_DONE                = 0x10000053,  // record
    UI_MSG_SKILL_REPLACED                    = 0x10000054,  // value: skill
    UI_MSG_SKILL_BAR_CHANGED                 = 0x1000005E,  // UiMsgSkillBarChanged
    UI_MSG_SKILL_BAR_LOADED                  = 0x10000061,  // value
    UI_MSG_TITLE_VALUE_CHANGED               = 0x10000064,  // UiMsgTitleValue
    UI_MSG_TITLE_CHANGED                     = 0x10000065,  // value: title index
    UI_MSG_CHAR_POINTS_CHANGED               = 0x10000066,  // value: stat index
    UI_MSG_FACTION_VALUE1_CHANGED            = 0x10000067,  // none
    UI_MSG_FACTION_VALUE2_CHANGED            = 0x10000068,  // none
    UI_MSG_FACTION_VALUE3_CHANGED            = 0x10000069,  // none
    UI_MSG_FACTION_VALUE4_CHANGED            = 0x1000006A,  // none
    UI_MSG_CHAR_FLAGS_CHANGED                = 0x1000006B,  // record
    UI_MSG_CHAR_EFFECT_STATE                 = 0x1000006C,  // record
    UI_MSG_OPEN_VOTE                         = 0x1000006D,  // record
    UI_MSG_CAMERA_EFFECT                     = 0x10000070,  // record
    UI_MSG_CHAR_POSITION_EVENT               = 0x10000073,  // record
    UI_MSG_CHAT_MESSAGE_FROM                 = 0x1000007F,  // record
    UI_MSG_CHAT_MESSAGE_CODED                = 0x10000080,  // record
    UI_MSG_CHAT_MESSAGE_PLAYER               = 0x10000081,  // record
    UI_MSG_EXPLORED_MAP_CHANGED              = 0x1000008E,  // none
    UI_MSG_MAP_MARKER_CHANGED                = 0x1000008F,  // value: marker id
    UI_MSG_COMPASS_PING                      = 0x1000009C,  // record
    UI_MSG_COMPASS_POINT                     = 0x1000009D,  // record
    UI_MSG_COMPASS_MARKER                    = 0x1000009F,  // record
    UI_MSG_NPC_INTERACT                      = 0x100000A1,  // record
    UI_MSG_OPEN_SKILL_PLACE                  = 0x100000A3,  // record
    UI_MSG_OPEN_NPC_INTERACT                 = 0x100000A4,  // record
    UI_MSG_CHAR_ACCUM_STAT                   = 0x100000B3,  // record
    UI_MSG_MERCHANT_RESULT                   = 0x100000B4,  // record
    UI_MSG_UNLOCK_HERO_RESULT                = 0x100000B5,  // record
    UI_MSG_UNLOCK_ITEM_LIST                  = 0x100000B6,  // record
    UI_MSG_TRADER_QUOTE_LIST                 = 0x100000B7,  // record
    UI_MSG_UNLOCK_SKILL_LIST                 = 0x100000B8,  // record
    UI_MSG_MERCHANT_DONE                     = 0x100000B9,  // record
    UI_MSG_UNLOCK_ITEM_RESULT                = 0x100000BA,  // record
    UI_MSG_TRADER_QUOTE                      = 0x100000BB,  // UiMsgTraderQuote
    UI_MSG_CHAR_SKILL_UNLOCKED               = 0x100000C0,  // record
    UI_MSG_CHAR_BITS_CHANGED                 = 0x100000C5,  // none
    UI_MSG_HINT                              = 0x100000DF,  // record
    UI_MSG_HINT_REMOVE                       = 0x100000E0,  // record
    UI_MSG_PROMOTION_POPUP                   = 0x10000146,  // record
    UI_MSG_BLURB_ADDED                       = 0x10000147,  // record
    UI_MSG_BLURB_CLEARED                     = 0x10000148,  // none
    UI_MSG_QUEST_CHANGED                     = 0x10000149,  // record
    UI_MSG_QUEST_CHALLENGE_CHANGED           = 0x1000014A,  // record
    UI_MSG_QUEST_ACTIVE_CLEARED              = 0x1000014B,  // none
    UI_MSG_QUEST_MARKER_MOVED                = 0x1000014C,  // record
    UI_MSG_QUEST_DELETED                     = 0x1000014D,  // record
    UI_MSG_QUEST_MARKER_ACTIVATED            = 0x1000014E,  // record
    UI_MSG_QUEST_MARKER_SET                  = 0x1000014F,  // record
    UI_MSG_QUEST_COMPLETE_QUEST              = 0x10000150,  // record
    UI_MSG_QUEST_COMPLETE_REWARD             = 0x10000151,  // record
    UI_MSG_QUEST_COMPLETE_MISSION_MEDAL      = 0x10000152,  // record
    UI_MSG_QUEST_COMPLETE_MISSION_NON_MEDAL  = 0x10000153,  // record
    UI_MSG_QUEST_COMPLETE_BONUS              = 0x10000154,  // record
    UI_MSG_QUEST_ENTRY_CHANGED               = 0x10000155,  // record
    UI_MSG_QUEST_ENTRY_VALUE                 = 0x10000156,  // record: the key
    UI_MSG_QUEST_ENTRY_TEXT                  = 0x10000157,  // record: the key
    UI_MSG_SCORE_SUMMARY                     = 0x10000158,  // UiMsgScoreSummary
    UI_MSG_SCORE_HISTORY_RESET               = 0x10000159,  // none
    UI_MSG_SCORE_HISTORY_SLICE_ADDED         = 0x1000015A,  // value: time-slice count
};

struct UiMsgCharTimedValue {
    uint32_t value;
    float    scaled;  // the raw byte / 5
};

struct UiMsgCharPartyValue {
    uint32_t value;
};

struct UiMsgSkillBarChanged {
    uint32_t agent;
};

struct UiMsgTitleValue {
    uint32_t playerId;
    uint32_t rank;
};

struct UiMsgTraderQuote {
    uint32_t item;
    uint32_t price;
};

// Team colour ids 1 to 7 (0: none) and coded texts of the two sides; the
// summary is two-sided when either colour id is set.
struct UiMsgScoreSummary {
    uint32_t        colorId1;
    const wchar_t * text1;
    uint32_t        colorId2;
    const wchar_t * text2;
    uint32_t        value;
};

// Broadcast helpers: a record, a value in place of the pointer, or none.
void CharCliBroadcast (unsigned msgId, const void * record);
void CharCliBroadcastValue (unsigned msgId, uintptr_t value);
