#pragma once
// Records of the quest, map, stat, relay and vendor broadcasts
// (client/char/chcliui.h); each is valid only during the broadcast. The
// challenge and completion records are in client/char/charquest.h. A record
// named "{id}" below is a single word: UI_MSG_QUEST_DELETED,
// UI_MSG_HINT_REMOVE, UI_MSG_QUEST_ENTRY_VALUE, UI_MSG_QUEST_ENTRY_TEXT,
// UI_MSG_MERCHANT_DONE; UI_MSG_OPEN_ANNOUNCEMENT carries UiMsgCharText.

#include "base/rtl/error.h"

#include <cstdint>

struct UiMsgCharWord {
    uint32_t value;
};

struct UiMsgCharText {
    const wchar_t * text;
};

struct UiMsgCompassPing {
    uint32_t        kind;
    uint32_t        value;
    uint32_t        count;
    const int32_t (*knots)[2];  // {x, y}
};

struct UiMsgCompassPoint {
    int32_t  x;
    int32_t  y;
    uint32_t value;
};

struct UiMsgCharSkillUnlocked {
    uint32_t id;
    uint32_t value;
};

struct UiMsgCharFlagsChanged {
    uint32_t mask;
    uint32_t flags;
};

struct UiMsgChatMessageFrom {
    uint32_t        channel;
    const wchar_t * text;
    const wchar_t * sender;
    uint32_t        agent;
    uint32_t        unused;
};

struct UiMsgChatMessageCoded {
    uint32_t        channel;
    const wchar_t * text;
    const wchar_t * sender;
    const wchar_t * tag;
};

struct UiMsgChatMessagePlayer {
    uint32_t        channel;
    const wchar_t * text;
    uint32_t        playerId;
};

struct UiMsgOpenNpcInteract {
    uint32_t        kind;
    uint32_t        agent;
    const wchar_t * text;  // null when none
};

struct UiMsgOpenSkillPlace {
    uint32_t agent;
    uint32_t skill;
    uint32_t owned;  // 1 when the own character owns the skill
};

struct UiMsgShowLabel {
    const wchar_t * title;  // null when empty
    const wchar_t * text;   // null when empty
    uint32_t        style;
    float           seconds;
    uint32_t        value;
};

struct UiMsgCameraEffect {
    float a;
    float b;
};

struct UiMsgAgentPulse {
    float    a;
    float    b;
    uint32_t agent;
};

struct UiMsgCharPositionEvent {
    float    a;
    float    b;
    float    x;
    float    y;
    uint32_t plane;
    uint32_t unused;
};

struct UiMsgHint {
    uint32_t        hintId;
    const wchar_t * text;
    uint32_t        value;
    uint32_t        ms;
    uint32_t        extra;
};

struct UiMsgOpenAgentValue {
    uint32_t agent;
    uint32_t value;
    uint32_t value2;
};

struct UiMsgCharSpeech {
    uint32_t        agent;
    const wchar_t * name;
    const wchar_t * text;
    uint32_t        unused;
    uint32_t        value;
};

struct UiMsgAgentMonolog {
    uint32_t        agent;
    const wchar_t * text;
};

struct UiMsgPromotionPopup {
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

struct UiMsgBlurbAdded {
    const wchar_t * text;
    uint32_t        value;
};

struct UiMsgQuestEntryChanged {
    uint32_t        key;
    uint32_t        value;
    const wchar_t * text;
};

struct UiMsgOpenVote {
    const wchar_t * text;
    uint32_t        value;
};

// Vendor and service lists.
struct UiMsgUnlockHeroResult {
    uint32_t         kind;
    uint32_t         count;
    const uint32_t (*records)[30];
};

struct UiMsgCharList {
    uint32_t         kind;
    uint32_t         count;
    const uint32_t * words;
};

struct UiMsgTraderQuoteList {
    uint32_t         kind;
    uint32_t         count;
    const uint32_t * items;
    const uint32_t * prices;
};

struct UiMsgOpenSkillCapture {
    uint32_t         count;
    const uint32_t * words;
    uint32_t         count2;
    const uint32_t * words2;
};

struct UiMsgCharTwoLists {
    uint32_t         kind;
    uint32_t         count;
    const uint32_t * words;
    uint32_t         count2;
    const uint32_t * words2;
};

struct UiMsgMerchantResult {
    uint32_t a;
    uint32_t b;
};

struct UiMsgUnlockItemResult {
    uint32_t kind;
    uint32_t a;
    uint32_t b;
};

// UI_MSG_CHAR_ACCUM_STAT: the offer's head, then words that depend on the
// message (CharCliOffer*).
struct CharCliOfferRecord {
    uint32_t type;
    uint32_t merchantAgent;
    uint32_t word2;
    uint32_t merchantAgentPending;
};

STATIC_ASSERT(sizeof(CharCliOfferRecord) == 16);

struct CharCliOfferValue {  // 194
    CharCliOfferRecord head;
};

struct CharCliOfferText {  // 196
    CharCliOfferRecord head;
    float              scale;
    uint32_t           count;
    const uint32_t *   words;
    const wchar_t *    text;
    uint32_t           first;
};

struct CharCliOfferList {  // 198
    CharCliOfferRecord head;
    uint32_t           count;
    const uint32_t *   words;
};

struct CharCliOfferWords {  // 199, 200, 204: the words the message carries
    CharCliOfferRecord head;
    uint32_t           word[3];
};

struct CharCliOfferScaled {  // 201
    CharCliOfferRecord head;
    float              value;
    uint32_t           count;
    const uint32_t *   words;
};

struct CharCliOfferPair {
    uint32_t value;
    uint32_t flag;
};

struct CharCliOfferPairs {  // 202
    CharCliOfferRecord       head;
    uint32_t                 count;
    const CharCliOfferPair * pairs;
};
