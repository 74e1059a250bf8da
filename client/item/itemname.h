#pragma once
// Item names and descriptions. The server sends name parts and an item code,
// never finished text: the name builder turns them into coded texts (name for
// a quantity, singular name, description) that the text system renders.

#include <cstdint>

using CodedText = const wchar_t *;

// Composer options.
enum : unsigned {
    ITEM_NAME_OPT_COLOR        = 0x1,
    ITEM_NAME_OPT_QUANTITY     = 0x2,
    ITEM_NAME_OPT_INSCRIPTION  = 0x4,
    ITEM_NAME_OPT_QUOTED_PRICE = 0x8,
    ITEM_NAME_OPT_PVP_NOTE     = 0x10,
    ITEM_NAME_OPT_TYPE_LINES   = 0x20,
    ITEM_NAME_OPT_TYPE_HEADER  = 0x40,
    ITEM_NAME_OPT_VALUE        = 0x80,
    ITEM_NAME_OPT_NO_NAME_PART = 0x100,
    ITEM_NAME_OPT_REQUIREMENT  = 0x200,
    ITEM_NAME_OPT_ALWAYS_COUNT = 0x400,
    ITEM_NAME_OPT_CACHED       = 255,
};

// Each output is optional; results live in the thread's text buffers. An
// empty description is null. Returns the last text built.
CodedText ItemNameCompose (CodedText nameParts, unsigned quantity, unsigned type, unsigned extra, unsigned options,
                           uint32_t itemFlags, uint32_t price, uint32_t quotedPrice, unsigned codeCount,
                           const uint32_t code[], CodedText * outName, CodedText * outSingular,
                           CodedText * outDescription);

// Detailed items. quantity 0 = the item's.
CodedText ItemCliGetName (unsigned itemId, unsigned options, unsigned quantity);
void      ItemCliBuildNameText (unsigned itemId, unsigned options, unsigned quantity, unsigned extra,
                                CodedText * outName, CodedText * outDescription);
void      ItemCliGetNameText (unsigned itemId, unsigned options, unsigned quantity, CodedText * outName,
                              CodedText * outDescription);
CodedText ItemCliGetDescription (unsigned itemId, unsigned options, unsigned extra);

CodedText ItemCliGetPvpItemName (unsigned pvpItemIndex, unsigned options, CodedText * outName,
                                 CodedText * outDescription);
CodedText ItemCliGetPvpUnlockName (unsigned unlockIndex, unsigned options, unsigned codeCount,
                                   const uint32_t code[], CodedText * outName, CodedText * outDescription);
// True when the PvP item's code holds an attribute requirement.
bool      ItemCliGetPvpItemAttribute (unsigned pvpItemIndex, unsigned * attribute, unsigned * rank);

CodedText ItemCliFormatMoney (unsigned amount, bool shortForm);
