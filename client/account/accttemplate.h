#pragma once
// Build templates and their shareable codes: base64 digits that carry a bit
// stream, grouped least significant bit first. Codes are pasted by other
// players, so every reader validates before it looks anything up.

#include <cstdint>

#include "base/rtl/array.h"

struct BitReader;
struct BitWriter;

constexpr unsigned TEMPLATE_ATTRIBS     = 12;
constexpr unsigned TEMPLATE_SKILLS      = 8;
constexpr unsigned TEMPLATE_ITEMS       = 7;
constexpr unsigned TEMPLATE_UPGRADES    = 3;
constexpr unsigned TEMPLATE_PVP_ITEMS   = 340;
constexpr unsigned TEMPLATE_PVP_UNLOCKS = 390;
constexpr unsigned TEMPLATE_COLORS      = 14;

struct AccountTemplateDataSkill {
    uint32_t profPrimary;
    uint32_t profSecondary;  // 0 = none
    uint32_t attribCount;
    uint32_t attrib[TEMPLATE_ATTRIBS];
    uint32_t attribValue[TEMPLATE_ATTRIBS];
    uint32_t skill[TEMPLATE_SKILLS];  // 0 = empty slot
};

struct AccountTemplateItem {
    uint32_t slot;
    uint32_t pvpItem;
    uint32_t upgradeCount;
    uint32_t upgrade[TEMPLATE_UPGRADES];
    uint32_t color;  // never 1
};

struct AccountTemplateDataEquip {
    uint32_t            itemCount;
    AccountTemplateItem item[TEMPLATE_ITEMS];
};

void TemplateCodeFromBase64 (TArray<uint8_t> * bytes, const char text[]);
void TemplateCodeToBase64 (TArray<char> * text, const TArray<uint8_t> & bytes);

void AccountTemplateWriteSkillData (BitWriter * writer, const AccountTemplateDataSkill & data);
void AccountTemplateWriteEquipData (BitWriter * writer, const AccountTemplateDataEquip & data);
// Bodies without header; true when valid and the reader did not run out.
bool AccountTemplateReadSkillData (AccountTemplateDataSkill * data, BitReader * reader);
bool AccountTemplateReadEquipData (AccountTemplateDataEquip * data, BitReader * reader);
bool AccountTemplateReadSkillCode (AccountTemplateDataSkill * data, BitReader * reader);
bool AccountTemplateReadEquipCode (AccountTemplateDataEquip * data, BitReader * reader);

enum { TEMPLATE_CODE_SKILL, TEMPLATE_CODE_EQUIP, TEMPLATE_CODE_INVALID };
unsigned AccountTemplateReadCode (BitReader * reader, AccountTemplateDataSkill * skill, AccountTemplateDataEquip * equip);

// Replace the array with the terminated code; its count includes the terminator.
void AccountTemplateEncodeSkill (const AccountTemplateDataSkill & data, TArray<wchar_t> * code);
void AccountTemplateEncodeEquip (const AccountTemplateDataEquip & data, TArray<wchar_t> * code);
// False for an invalid code, with the template cleared and *error 0; else *error is 3.
bool AccountTemplateDecodeSkill (const wchar_t code[], AccountTemplateDataSkill * data, unsigned * error);
bool AccountTemplateDecodeEquip (const wchar_t code[], AccountTemplateDataEquip * data, unsigned * error);

bool AccountTemplateUsesSecondaryProfession (const AccountTemplateDataSkill & data);
void AccountTemplateFixSecondaryProfession (AccountTemplateDataSkill * data);
