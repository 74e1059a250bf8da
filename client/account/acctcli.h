#pragma once
// The account client: account-wide state that the game server sends outside
// any character (feature counters, timed promotion offers, unlocked content)
// and the build templates kept on the player's disk. One per property context
// (slot 10), fed by the game protocol's messages 15 to 29; it sends nothing.
// Every change is announced by a UI broadcast. UI thread only.

#include "base/rtl/array.h"
#include "client/char/chcliui.h"
#include "client/account/accttemplate.h"
#include "client/const/constaccount.h"  // ACCOUNT_PROMOTIONS, also "no promotion"
#include "engine/text/text.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_ACCOUNT_COUNTER_CHANGED    = 0x10000001,  // {featureId, total, used}
    UI_MSG_TEMPLATE_STORE_CHANGED     = 0x10000002,  // value: the new template id
    UI_MSG_TEMPLATE_CHANGED           = 0x10000003,  // value: the destroyed template id
    UI_MSG_TEMPLATES_LOADED           = 0x10000004,  // value: the type
    UI_MSG_TEMPLATE_OVERWRITTEN       = 0x10000005,  // value: the template id
    UI_MSG_ACCOUNT_UNLOCK_FLAG_CLEARED = 0x100000a5,  // {unlock}
    UI_MSG_PVP_UNLOCK_REMOVED         = 0x100000a6,  // {unlockIndex}
    UI_MSG_ACCOUNT_SKILL_LOCKED       = 0x100000a7,  // {skill}
    UI_MSG_ACCOUNT_UNLOCK_ADDED       = 0x100000bc,  // {unlock, value1, value2, value3}
    UI_MSG_ACCOUNT_UNLOCK_FLAGS_SET   = 0x100000bd,  // no payload
    UI_MSG_PVP_ITEM_UNLOCKED          = 0x100000be,  // UiMsgPvpItemUnlocked
    UI_MSG_ACCOUNT_SKILL_UNLOCKED     = 0x100000c1,  // {skill, 0}
    UI_MSG_ACCOUNT_SKILLS_SET         = 0x100000c2,  // no payload
    UI_MSG_ACCOUNT_SERVER_TEXT        = 0x100000c4,  // the received string
    UI_MSG_PVP_UNLOCKS_LOADED         = 0x100000fa,  // no payload
    UI_MSG_PROMOTION_REMOVED          = 0x10000144,  // {key}
    UI_MSG_PROMOTION_OFFER            = 0x10000145,  // {key, remaining s, s until expiry, expiryTime}
};
// UI_MSG_PROMOTION_POPUP {key, remaining s, 0} is shared with the character
// client, which declares it.

struct UiMsgPvpItemUnlocked {
    uint32_t  unlockIndex;
    CodedText text;
    CodedText value;
    uint32_t  word0;  // of the unlock's rule-table record
};

// Counters: 0 for a feature the server never reported.
uint32_t AccountCliGetCounterRemaining (uint32_t featureId);
uint32_t AccountCliGetCounterLimit (uint32_t featureId);
// The key of the running promotion, ACCOUNT_PROMOTIONS when none.
uint32_t AccountCliGetActivePromotion ();
// Empties the counters, the promotions and a PvP unlock batch still being
// received; the mission client calls it whenever the game connection opens,
// closes or the map is left. The committed unlocks and the templates stay.
void     AccountCliReset ();

// Unlocks. The bit sets are the context's own and change with every message.
// The name text of PvP unlock unlockIndex (< ITEM_PVP_UNLOCK_COUNT) with the
// account's modifiers where it has them, else the rule table's defaults.
CodedText AccountCliPvpUnlockGetText (unsigned unlockIndex, unsigned textFlags, CodedText * outText,
                                      CodedText * outValue);
void      AccountCliGetPvpUnlockBits (const BitArray ** out);
bool      AccountCliArePvpUnlocksLoaded ();
void      AccountCliGetSkillUnlockBits (const BitArray ** out);
void      AccountCliGetUnlockFlagBits (const BitArray ** out);

// ---------------------------------------------------------------------------
// Build templates: one file per template below the user data folder, its
// whole content the template code. Names are relative paths that may hold
// backslashes (sub-folders). Failing operations return false and write one
// of the error codes through the optional error pointer.
// ---------------------------------------------------------------------------

enum : unsigned {
    ACCOUNT_TEMPLATE_TYPE_SKILL = 0,
    ACCOUNT_TEMPLATE_TYPE_EQUIP = 1,
    ACCOUNT_TEMPLATE_TYPES      = 2,
};
enum : unsigned {
    ACCOUNT_TEMPLATE_STORE_LOCAL = 0,
    ACCOUNT_TEMPLATE_STORES      = 1,
};
enum : unsigned {
    ACCOUNT_TEMPLATE_ERR_CODE = 0,  // the file holds no valid template of the type
    ACCOUNT_TEMPLATE_ERR_NAME = 1,  // nothing is left of the name after cleaning
    ACCOUNT_TEMPLATE_ERR_FILE = 2,  // read, create, write or delete failed, or the target exists
    ACCOUNT_TEMPLATE_ERR_NONE = 3,
};

// Lists the type's folders and files (reads none) unless already listed.
void AccountCliTemplateLoad (unsigned type);
bool AccountCliTemplateIsReady (unsigned type);
// Forgets the type's records so that the next load lists the disk again.
void AccountCliTemplateClear (unsigned type);
// Iterations start and end at id 0. They yield the records whose name
// contains filterPath with no backslash after it: "" gives the top level,
// "Folder\" the direct contents of Folder.
bool AccountCliTemplateDirNext (unsigned type, const wchar_t filterPath[], unsigned * dirId);
bool AccountCliTemplateNextInDir (unsigned type, const wchar_t filterPath[], unsigned * templateId);
const wchar_t * AccountCliTemplateDirGetName (unsigned dirId);
// The name after its last backslash.
const wchar_t * AccountCliTemplateGetName (unsigned templateId);
unsigned AccountCliTemplateGetStore (unsigned templateId);
unsigned AccountCliTemplateGetType (unsigned templateId);
// outPath holds OS_MAX_PATH units.
void     AccountCliTemplateGetFolderPath (unsigned type, unsigned ignored, wchar_t outPath[]);
// TEMPLATE_CODE_SKILL, TEMPLATE_CODE_EQUIP or TEMPLATE_CODE_INVALID.
unsigned AccountCliTemplateGetCodeType (const wchar_t codeText[]);

// Reads the file the first time; a skill players cannot use reads as 0.
bool AccountCliTemplateGetSkill (unsigned templateId, AccountTemplateDataSkill * out, unsigned * error);
bool AccountCliTemplateGetEquip (unsigned templateId, AccountTemplateDataEquip * out, unsigned * error);
// Saves over an existing template of that name.
bool AccountCliTemplateSaveSkill (unsigned store, const wchar_t name[], const AccountTemplateDataSkill & data,
                                  unsigned * error);
bool AccountCliTemplateSaveEquip (unsigned store, const wchar_t name[], const AccountTemplateDataEquip & data,
                                  unsigned * error);
bool AccountCliTemplateDelete (unsigned templateId, unsigned * error);
// Fails, keeping the template, when a file of the new name exists.
bool AccountCliTemplateRename (unsigned templateId, const wchar_t newName[], unsigned * error);

// The template codec's entries for the windows.
void AccountCliTemplateEncodeSkill (const AccountTemplateDataSkill & data, TArray<wchar_t> * code);
void AccountCliTemplateEncodeEquip (const AccountTemplateDataEquip & data, TArray<wchar_t> * code);
bool AccountCliTemplateDecodeSkill (const wchar_t code[], AccountTemplateDataSkill * data, unsigned * error);
bool AccountCliTemplateDecodeEquip (const wchar_t code[], AccountTemplateDataEquip * data, unsigned * error);
bool AccountCliTemplateUsesSecondaryProfession (const AccountTemplateDataSkill & data);
void AccountCliTemplateFixSecondaryProfession (AccountTemplateDataSkill * data);
