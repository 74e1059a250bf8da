#pragma once
// The crafter page: items made from the player's crafting materials (by
// element, from the element cache), gold and sometimes skill points; and
// the small controls that show what a craft costs, each warning of a
// shortfall in colour and, in tooltip mode, in words.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

// ---- Cost widgets -------------------------------------------------------------

// What one material costs: its record is the argument of the icon's
// VN_CRAFT_COST_MSG_SET and its create parameter (or null).
struct VnCraftMaterialCost {
    uint32_t element;
    uint32_t needed;
    uint32_t available;
};

// What a formula costs at that quantity: the row's VN_CRAFT_COST_MSG_SET
// argument and create parameter (or null).
struct VnCraftFormulaCost {
    uint32_t formula;  // < ITEM_FORMULAS
    uint32_t multiplier;
    uint32_t quantity;
};

enum : uint32_t {
    VN_CRAFT_COST_STYLE_AMOUNT  = 0x1000,  // icon: the amount text; row: given to its icons
    VN_CRAFT_COST_STYLE_TOOLTIP = 0x2000,  // explains the cost, and a shortfall, in a tooltip
};

enum : unsigned {
    // Icon: const VnCraftMaterialCost *; row: const VnCraftFormulaCost *;
    // skill point cost: value, the points.
    VN_CRAFT_COST_MSG_SET = FRAME_MSG_EX,
};

enum : FrameChildCode {
    VN_CRAFT_ICON_CHILD_AMOUNT = 0,
    VN_CRAFT_ICON_CHILD_IMAGE  = 1,
    VN_CRAFT_POINTS_CHILD_TEXT = 0,
    VN_CRAFT_POINTS_CHILD_ICON = 1,
};

constexpr uint32_t VN_CRAFT_COLOR_SHORT        = 0xFFFC423B;
constexpr uint32_t VN_CRAFT_COLOR_ENOUGH       = 0xFFFFEAB8;
constexpr uint32_t VN_CRAFT_POINTS_COLOR_SHORT = 0xFFFF0000;
constexpr uint32_t VN_CRAFT_POINTS_COLOR       = 0xFFFFFFFF;
// The character's stat of unspent skill points.
constexpr unsigned VN_CRAFT_STAT_SKILL_POINTS = 13;

// The image of an element's icon; the sheet swaps 38 and 40.
unsigned VnCraftElementIconIndex (unsigned element);
// A cost's tooltip: the line alone when have covers needed, else the line
// with what is missing.
CodedText VnCraftCostTip (const wchar_t line[], uint32_t needed, uint32_t have);

int VnCraftMaterialIconProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Its children are material icons 0 to 3.
int VnCraftFormulaRowProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnCraftSkillPointProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---- The crafter page -----------------------------------------------------------

enum : FrameChildCode {
    VN_CRAFT_CHILD_CRAFT   = 0,
    VN_CRAFT_CHILD_EXIT    = 1,
    VN_CRAFT_CHILD_LIST    = 2,
    VN_CRAFT_CHILD_GOLD    = 3,
    VN_CRAFT_CHILD_DETAIL  = 4,
    VN_CRAFT_CHILD_HELP    = 5,
    VN_CRAFT_CHILD_TXTGOLD = 6,
    VN_CRAFT_CHILD_MSG_BOX = 7,
};

// Children of a craft item entry beside the base entry's.
enum : FrameChildCode {
    VN_CRAFT_ITEM_CHILD_FORMULA     = 4,
    VN_CRAFT_ITEM_CHILD_GOLD        = 5,
    VN_CRAFT_ITEM_CHILD_QUANTITY    = 6,  // detail form only
    VN_CRAFT_ITEM_CHILD_SKILL_POINT = 7,
};

enum : unsigned {
    VN_CRAFT_ITEM_MSG_GET_QUANTITY = FRAME_MSG_EX + 7,  // reply: uint32_t
    VN_CRAFT_ITEM_MSG_ELEMENT      = FRAME_MSG_EX + 8,  // value: the element whose total changed
};
// An element message for every element.
constexpr unsigned VN_CRAFT_ELEMENT_ALL = 41;

// The detail entry tells the page whether its item can be crafted; value 0/1.
constexpr unsigned VN_CRAFT_ITEM_NOTIFY_CRAFTABLE = FRAME_NOTIFY_EX + 3;

// The most a craft may ask for: the item's multiplier of its formula's
// costs against the gold, skill points and materials carried, then its stack
// rule (VN_CRAFT_FLAG_SINGLE: exactly one). 0 for an item that cannot be
// crafted at all (no formula, a material costing nothing).
constexpr uint32_t VN_CRAFT_FLAG_SINGLE = 0x2;
uint32_t VnCraftMaxQuantity (uint32_t itemId);

int VnCraftProc (const FrameMsgHdr & hdr, void * msg, void * reply);
