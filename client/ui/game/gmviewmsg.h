#pragma once
// The UI messages the game view answers for the party, quest, template and
// vendor windows, and the records they carry. Records belong to the sender
// for the duration of the broadcast; a single word goes as a pointer to it.

#include "base/rtl/array.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_CHAT_WHISPER_TO             = 0x10000090,  // UiMsgChatWhisperTo: the chat starts a whisper
    UI_MSG_GAME_SELECT_PLAYER          = 0x100000b2,  // UiMsgGameSelectPlayer
    UI_MSG_HERO_COMMANDER_CLOSED       = 0x10000181,  // const uint32_t *: agent; sent by the commander
    UI_MSG_HERO_ENTRY_COMMAND          = 0x10000182,  // UiMsgCommanderQuery: open commanders answer 1
    UI_MSG_HERO_COMMANDER_OPENED       = 0x10000183,  // const uint32_t *: agent; sent by the commander
    UI_MSG_BATTLE_SELECTION            = 0x10000187,  // const uint32_t *: tournament id
    UI_MSG_CHAT_INSERT_TEMPLATE        = 0x10000189,  // const wchar_t *: "[name;code]"
    UI_MSG_HERO_COMMANDER_CLOSE_REQ    = 0x10000197,  // const uint32_t *: hero id
    UI_MSG_HERO_COMMANDER_OPEN_REQ     = 0x10000198,  // const uint32_t *: hero id
    UI_MSG_PARTY_BUTTON_ACTION         = 0x1000019f,  // none; nobody acts on it
    UI_MSG_JOIN_TOURNAMENT_BATTLE      = 0x100001a2,  // const uint32_t *: tournament id
    UI_MSG_SHOW_PARTY_BATTLE           = 0x100001a3,  // const uint32_t *: 1 open, 0 close
    UI_MSG_PET_NUMBER_QUERY            = 0x100001a4,  // UiMsgCommanderQuery: the pet's number
    UI_MSG_TOGGLE_PARTY_SEARCH         = 0x100001a8,  // none
    UI_MSG_PET_COMMANDER_CLOSE_REQ     = 0x100001aa,  // const uint32_t *: pet agent
    UI_MSG_PET_COMMANDER_CLOSED        = 0x100001ab,  // const uint32_t *: pet agent; sent by the commander
    UI_MSG_PET_COMMANDER_QUERY         = 0x100001ac,  // UiMsgCommanderQuery: open commanders answer 1
    UI_MSG_PET_COMMANDER_OPEN_REQ      = 0x100001ad,  // const uint32_t *: pet agent
    UI_MSG_PET_COMMANDER_OPENED        = 0x100001ae,  // const uint32_t *: pet agent; sent by the commander
    // The party search window's life; no fixed ids elsewhere, so the
    // first free ones after the template messages.
    UI_MSG_PARTY_SEARCH_OPENED         = 0x100001ba,  // none
    UI_MSG_PARTY_SEARCH_CLOSED         = 0x100001bb,  // none
    UI_MSG_PARTY_SEARCH_IS_OPEN        = 0x100001bc,  // uint32_t *: the open window answers 1
    UI_MSG_CLOSE_TEMPLATE_DIALOG       = 0x100001b4,  // const uint32_t *: TemplatesDialog
    UI_MSG_TEMPLATE_DIALOG_SHOWN       = 0x100001b5,  // UiMsgTemplateDialogShown
    UI_MSG_OPEN_TEMPLATE_LOAD          = 0x100001b6,  // TemplateDialogOpenMsg
    UI_MSG_OPEN_TEMPLATE_MANAGE        = 0x100001b7,  // TemplateManageOpenMsg
    UI_MSG_OPEN_TEMPLATE_SAVE          = 0x100001b8,  // TemplateSaveOpenMsg
    UI_MSG_OPEN_TEMPLATE_CODE          = 0x100001b9,  // TemplateCodeOpenMsg
};

// selectFlags of UiMsgGameSelect and UiMsgGameSelectPlayer.
constexpr uint32_t GM_SELECT_FLAG_DUE_TO_CLICK = 0x1;
constexpr uint32_t GM_SELECT_FLAG_DBL_CLICK    = 0x2;
constexpr uint32_t GM_SELECT_FLAG_NO_INTERACT  = 0x4;

struct UiMsgGameSelectPlayer {
    uint32_t selectFlags;
    uint32_t playerId;
};

struct UiMsgChatWhisperTo {
    const wchar_t * name;
};

// A query about one agent; the answer starts at 0.
struct UiMsgCommanderQuery {
    uint32_t agent;
    uint32_t answer;
};

// The template dialogs, each one floating dialog of the game view.
enum TemplatesDialog : uint32_t {
    TEMPLATES_DIALOG_CODE_EQUIP,
    TEMPLATES_DIALOG_CODE_SKILL,
    TEMPLATES_DIALOG_LOAD_EQUIP,
    TEMPLATES_DIALOG_LOAD_SKILL,
    TEMPLATES_DIALOG_MANAGE,
    TEMPLATES_DIALOG_SAVE_EQUIP,
    TEMPLATES_DIALOG_SAVE_SKILL,
    GM_INT_TEMPLATES_DIALOGS
};

struct UiMsgTemplateDialogShown {
    TemplatesDialog dialog;
    uint32_t        isShown;
};

struct TemplateDialogOpenMsg {
    uint32_t type;  // ACCOUNT_TEMPLATE_TYPE_*
    uint32_t agent;
};

struct TemplateManageOpenMsg {
    uint32_t type;  // ACCOUNT_TEMPLATE_TYPES: skills
};

// The template data follows when there is no source agent; the save dialog
// reads it by type.
struct TemplateSaveOpenMsg {
    uint32_t type;
    uint32_t agent;  // 0: none
};

struct TemplateCodeOpenMsg {
    uint32_t                agent;  // 0: none
    uint32_t                type;
    const TArray<wchar_t> * code;
    const wchar_t *         name;  // null: empty
};
