#pragma once
// Item rules: PvP items and unlocks, name parts, books, dye colours per
// material, elements, crafting formulas and the starter items of new
// characters. Text ids are coded text ids; 100298 is the empty text.

#include <cstdint>

#include "client/const/constcolor.h"

constexpr unsigned ITEM_PVP_ITEM_COUNT   = 340;  // record 0 is empty
constexpr unsigned ITEM_PVP_UNLOCK_COUNT = 390;  // record 0 is empty
constexpr unsigned ITEM_ATTRIBUTES       = 549;
constexpr unsigned ITEM_DESCRIPTIONS     = 355;
constexpr unsigned ITEM_BOOKS            = 33;
constexpr unsigned ITEM_COLORS           = 14;
constexpr unsigned ITEM_MATERIALS        = 50;
constexpr unsigned ITEM_ELEMENTS         = 41;
constexpr unsigned ITEM_FORMULAS         = 1498;
constexpr unsigned ITEM_STARTER_TYPES    = 6;

struct ConstItemPvpItem {
    uint32_t         fileId;  // 0 = none
    uint32_t         nameTextId;
    uint32_t         itemType;    // 2..46
    uint32_t         imageValue;  // 0..33, item image control
    uint32_t         profession;  // 1..10, 11 = any
    uint32_t         pageValue;   // 0..3, PvP item pages
    uint32_t         itemFlags;
    uint32_t         modifierCount;
    const uint32_t * modifiers;  // ItemCode modifier words
};

struct ConstItemPvpUnlock {
    uint32_t         word0;  // passed on when the unlock is gained
    uint32_t         nameTextId;
    uint32_t         itemType;
    uint32_t         value3;  // 0..3
    uint32_t         itemFlags;
    uint32_t         value2;  // 0..2
    uint32_t         profession;  // 1..10, 11 = any
    uint32_t         unlockId;
    uint32_t         modifierCount;  // 3 or 5
    const uint32_t * modifiers;      // defaults where the account stores none
};

constexpr unsigned ITEM_BOOK_PAGES_MAX    = 18;  // bits of the page mask
constexpr unsigned ITEM_BOOK_TYPE_NONE    = 4;
constexpr uint32_t ITEM_PAGE_VALUE_NONE   = 0xFFFFFFFF;

// A page of a book: the loose page item that belongs there (by item value)
// and its picture.
enum : uint32_t {
    ITEM_PAGE_FLAG_UI_TEXTURE = 0x1,
    ITEM_PAGE_FLAG_ICON       = 0x2,
    ITEM_PAGE_FLAG_REMOVABLE  = 0x4,
};
struct ConstItemPageDef {
    uint32_t itemValue;  // ITEM_PAGE_VALUE_NONE: no loose item
    uint32_t index;
    uint32_t flags;
    uint32_t fileId;     // 0 = no picture
};

enum : uint32_t { ITEM_BOOK_FLAG_HAND_IN = 0x2 };
struct ConstItemBook {
    uint32_t                 book;      // ITEM_BOOKS in an empty row
    uint32_t                 bookType;  // ITEM_BOOK_TYPE_NONE in an empty row
    uint32_t                 flags;
    uint32_t                 titleTextId;         // 100298 = none
    uint32_t                 illustrationFileId;  // 0 = none
    const ConstItemPageDef * pageStart;
    const ConstItemPageDef * pageTerm;
};

struct ConstItemElement {
    uint32_t nameTextId;
    uint32_t words[2];
};

// A crafting formula: the cost of one craft. A formula's material count
// is 1 to ITEM_FORMULA_MATERIALS.
constexpr unsigned ITEM_FORMULA_MATERIALS = 4;
struct ConstItemFormulaMaterial {
    uint32_t element;  // < ITEM_ELEMENTS
    uint32_t amount;   // per unit of the item's formula multiplier
};
struct ConstItemFormula {
    uint32_t                         gold;
    uint32_t                         skillPoints;
    uint32_t                         materialCount;
    const ConstItemFormulaMaterial * materials;
};

const ConstItemPvpItem & ConstItemGetPvpItem (unsigned index);
const ConstItemPvpUnlock & ConstItemGetPvpUnlock (unsigned unlockIndex);
unsigned ConstItemGetAttributeTextId (unsigned attribute);
unsigned ConstItemGetDescriptionTextId (unsigned description);
const ConstItemBook & ConstItemGetBook (unsigned book);
const ColorRecord & ConstItemGetColorMaterial (unsigned color, unsigned material);
unsigned ConstItemGetColorNameTextId (unsigned color);
const ConstItemElement & ConstItemGetElement (unsigned element);
const ConstItemFormula & ConstItemGetFormula (unsigned formula);
// chapter 1..MISSION_CHAPTER_COUNT; the second table's entry goes to
// outSecond when it is given.
unsigned ConstItemGetStarter (unsigned chapter, unsigned profession, unsigned type, unsigned * outSecond);
