// Item tables.

#include "client/const/constitem.h"

#include "client/const/constchar.h"
#include "client/const/constmission.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct ColorRow {
    ColorRecord colors[ITEM_COLORS];
};

#include "constitem_tables.inc"

STATIC_ASSERT(arrsize(s_pvpItem) == ITEM_PVP_ITEM_COUNT);
STATIC_ASSERT(arrsize(s_pvpUnlock) == ITEM_PVP_UNLOCK_COUNT);
STATIC_ASSERT(arrsize(s_attributeTextId) == ITEM_ATTRIBUTES);
STATIC_ASSERT(arrsize(s_descriptionTextId) == ITEM_DESCRIPTIONS);
STATIC_ASSERT(arrsize(s_book) == ITEM_BOOKS);
STATIC_ASSERT(arrsize(s_itemColor) == ITEM_MATERIALS);
STATIC_ASSERT(arrsize(s_colorNameTextId) == ITEM_COLORS);
STATIC_ASSERT(arrsize(s_element) == ITEM_ELEMENTS);
STATIC_ASSERT(arrsize(s_formula) == ITEM_FORMULAS);
STATIC_ASSERT(arrsize(s_starterFirst) == (MISSION_CHAPTER_COUNT + 1) * ITEM_STARTER_TYPES * CHAR_PROFESSIONS);
STATIC_ASSERT(arrsize(s_starterSecond) == arrsize(s_starterFirst));
STATIC_ASSERT(sizeof(ColorRecord) == 5);
STATIC_ASSERT(sizeof(ConstItemPageDef) == 16);
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(ConstItemPvpItem) == 9 * 4);
STATIC_ASSERT(sizeof(ConstItemPvpUnlock) == 10 * 4);
STATIC_ASSERT(sizeof(ConstItemBook) == 7 * 4);
STATIC_ASSERT(sizeof(ConstItemFormula) == 4 * 4);
#endif

} // namespace

const ConstItemPvpItem & ConstItemGetPvpItem (unsigned index) {
    ASSERT(index < ITEM_PVP_ITEM_COUNT);
    return s_pvpItem[index];
}

const ConstItemPvpUnlock & ConstItemGetPvpUnlock (unsigned unlockIndex) {
    ASSERT(unlockIndex < ITEM_PVP_UNLOCK_COUNT);
    return s_pvpUnlock[unlockIndex];
}

unsigned ConstItemGetAttributeTextId (unsigned attribute) {
    ASSERT(attribute < ITEM_ATTRIBUTES);
    return s_attributeTextId[attribute];
}

unsigned ConstItemGetDescriptionTextId (unsigned description) {
    ASSERT(description < ITEM_DESCRIPTIONS);
    return s_descriptionTextId[description];
}

const ConstItemBook & ConstItemGetBook (unsigned book) {
    ASSERT(book < ITEM_BOOKS);
    return s_book[book];
}

const ColorRecord & ConstItemGetColorMaterial (unsigned color, unsigned material) {
    ASSERT(color < ITEM_COLORS);
    ASSERT(material < ITEM_MATERIALS);
    return s_itemColor[material].colors[color];
}

unsigned ConstItemGetColorNameTextId (unsigned color) {
    ASSERT(color < ITEM_COLORS);
    return s_colorNameTextId[color];
}

const ConstItemElement & ConstItemGetElement (unsigned element) {
    ASSERT(element < ITEM_ELEMENTS);
    return s_element[element];
}

const ConstItemFormula & ConstItemGetFormula (unsigned formula) {
    ASSERT(formula < ITEM_FORMULAS);
    return s_formula[formula];
}

unsigned ConstItemGetStarter (unsigned chapter, unsigned profession, unsigned type, unsigned * outSecond) {
    ASSERT(chapter);
    ASSERT(chapter <= MISSION_CHAPTER_COUNT);
    ASSERT(profession < CHAR_PROFESSIONS);
    ASSERT(type < ITEM_STARTER_TYPES);
    unsigned index = (chapter * ITEM_STARTER_TYPES + type) * CHAR_PROFESSIONS + profession;
    if (outSecond)
        *outSecond = s_starterSecond[index];
    return s_starterFirst[index];
}
