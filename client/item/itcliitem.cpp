// Item records, item codes and the item type table; the context in property
// slot 16.

#include "client/item/itcli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/const/constitem.h"
#include "engine/frame/frame.h"
#include "client/present/av.h"
#include "client/present/cps.h"
#include "client/net/cli/gcgame.h"
#include "net/msg/msg.h"

#include <cstring>

namespace {

struct ItemTypeInfo {
    uint8_t  equipSlot;
    uint32_t typeTextId;
    uint32_t upgradeGroups;
};

constexpr unsigned ITEM_TEXT_NONE = 100298;

constexpr ItemTypeInfo ITEM_TYPE_INFO[ITEM_TYPES] = {
    { 2, 37284, 0 },     { 0, ITEM_TEXT_NONE, 0x400 }, { 0, 37285, 0x1E9 }, { 9, ITEM_TEXT_NONE, 0 },
    { 5, 37287, 0x182 }, { 0, 37288, 0x1E9 },          { 0, ITEM_TEXT_NONE, 0x400 }, { 2, 37289, 0x182 },
    { 9, 37290, 0 },     { 9, 37291, 0 },              { 9, 37292, 0 },     { 9, 37293, 0 },
    { 1, 37294, 0x351 }, { 6, 37295, 0x182 },          { 9, ITEM_TEXT_NONE, 0 }, { 0, 37297, 0x1E9 },
    { 4, 37308, 0x182 }, { 9, 37309, 0 },              { 9, 37310, 0 },     { 3, 37311, 0x182 },
    { 9, 37312, 0 },     { 9, 37313, 0 },              { 0, 37314, 0x365 }, { 9, ITEM_TEXT_NONE, 0 },
    { 1, 37316, 0x351 }, { 2, ITEM_TEXT_NONE, 0x400 }, { 0, 37317, 0x1E5 }, { 0, 37318, 0x1E9 },
    { 0, 37319, 0x400 }, { 9, 37320, 0 },              { 9, 37322, 0 },     { 9, 37379, 0 },
    { 0, 37380, 0x1E9 }, { 9, ITEM_TEXT_NONE, 0 },     { 9, 37381, 0 },     { 0, 37382, 0x1E9 },
    { 0, 37383, 0x1E9 }, { 9, 37395, 0x400 },          { 9, 37384, 0x400 }, { 9, 37403, 0x400 },
    { 9, 37397, 0x400 }, { 9, 56061, 0x400 },          { 0, 57908, 0x400 }, { 9, 69414, 0 },
    { 7, 89031, 0x2 },   { 8, 89032, 0x2 },
};

void * ItContextCreate () {
    ItAgentDefRegister();
    return new (MEM_ALLOC_ZERO(sizeof(ItemCliContext))) ItemCliContext();
}

void ItContextDestroy (void * value) {
    ItemCliContext * context = (ItemCliContext *) value;
    ItemCliReset();
    ItBookTextFree(context);
    ItTimersDestroyAll(context);
    context->~ItemCliContext();
    MemFree(context);
}

struct CItRegisterSlot {
    CItRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_ITEM, ItContextCreate);
        PropRegisterDestroy(PROP_SLOT_ITEM, ItContextDestroy);
    }
} s_itRegisterSlot;

void ItItemFreeTexts (ItCItem * item) {
    for (wchar_t ** text : { &item->inscription, &item->description, &item->nameParts, &item->name,
                             &item->singularName }) {
        MemFree(*text);
        *text = nullptr;
    }
    MemFree(item->code);
    item->code      = nullptr;
    item->codeCount = 0;
}

ItCItem * ItItemGet (unsigned itemId) {
    ItCItem * item = ItItemFind(itemId);
    ASSERT(item);
    return item;
}

ItCItem * ItItemGetDetailed (unsigned itemId) {
    ItCItem * item = ItItemGet(itemId);
    ASSERT(item->IsDetailHigh());
    return item;
}

const ItemTypeInfo & ItTypeInfo (unsigned type) {
    static constexpr ItemTypeInfo NONE = { 9, ITEM_TEXT_NONE, 0 };
    return type < ITEM_TYPES ? ITEM_TYPE_INFO[type] : NONE;
}

bool ItUpgradeFlagTest (uint32_t componentFlags, unsigned baseType, uint32_t baseFlags) {
    uint32_t groups = ItTypeInfo(baseType).upgradeGroups;
    switch (componentFlags & 0x4110000) {
        case 0x4000000:
            return (baseFlags & 0x8000000) && (groups & 0x40);
        case 0x10000:
            if ((baseFlags & 0x4000) || (baseFlags & 0x442) == 0x42)
                return false;
            return groups & 0x80;
        case 0x100000:
            if ((baseFlags & 0x8000) || ((groups & 0x200) && !(baseFlags & 0x400)))
                return false;
            return groups & 0x100;
        default:
            return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Context
// ---------------------------------------------------------------------------

ItemCliContext * ItemCliGetContext () {
    ItemCliContext * context = (ItemCliContext *) PropGet(PROP_SLOT_ITEM);
    ASSERT(context);
    return context;
}

void ItBroadcast (unsigned msgId, void * payload) {
    FrameBroadcastMsg(msgId, payload, nullptr);
}

void ItSend (const void * record, unsigned bytes) {
    MsgConn * conn = GcApiGetGameConnection();
    if (conn)
        MsgConnSendPacked(conn, bytes, record);
}

void ItemCliReset () {
    ItemCliContext * context = ItemCliGetContext();
    for (ItemCliInventory *& inventory : context->inventoryTable)
        if (inventory)
            ItInvDestroy(inventory);
    context->inventoryTable.Destroy();
    ItBagTableClear(context);
    ItItemDestroyAll(context);
    ItFileTableReset(&context->fileTable);
    ItMarketFree(&context->market);
}

// ---------------------------------------------------------------------------
// Item type table
// ---------------------------------------------------------------------------

unsigned ItemTypeGetEquipSlot (unsigned type) {
    return ItTypeInfo(type).equipSlot;
}

unsigned ItemTypeGetEquipSlotMask (unsigned type) {
    unsigned slot = ItemTypeGetEquipSlot(type);
    return slot < ITEM_EQUIP_SLOTS ? 1u << slot : 0;
}

unsigned ItemTypeGetTextId (unsigned type) {
    return ItTypeInfo(type).typeTextId;
}

bool ItemTypeMatchesUpgradeGroup (unsigned arg, unsigned type) {
    if (arg == type)
        return true;
    uint32_t groups = ItTypeInfo(type).upgradeGroups;
    switch (arg) {
        case 0: return groups & 0x2;
        case 37: return groups & 0x20;
        case 38: return groups & 0x8;
        case 39: return groups & 0x10;
        case 40: return groups & 0x1;
        case 41: return groups & 0x4;
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// Item codes
// ---------------------------------------------------------------------------

uint32_t ItemCodeFindValue (const ItCItem * item, unsigned modifierId, uint32_t def) {
    for (unsigned i = 0; i < item->codeCount && item->code[i] != ITEM_CODE_TERMINATOR; ++i)
        if (((item->code[i] >> 20) & 0x3FF) == modifierId)
            return item->code[i] & 0x3FFFF;
    return def;
}

uint32_t ItemCodeFindArg (const ItCItem * item, unsigned modifierId, uint32_t def) {
    for (unsigned i = 0; i < item->codeCount && item->code[i] != ITEM_CODE_TERMINATOR; ++i)
        if (((item->code[i] >> 20) & 0x3FF) == modifierId)
            return (item->code[i] >> 8) & 0x3FF;
    return def;
}

bool ItemUpgradeIsApplicable (const ItCItem * base, const ItCItem * component) {
    if (component->data.type != ITEM_TYPE_UPGRADE)
        return false;
    if (component->profession != ITEM_PROFESSION_NONE && component->profession != base->profession)
        return false;
    if (!ItUpgradeFlagTest(component->data.flags, base->data.type, base->data.flags))
        return false;
    for (unsigned i = 0; i < component->codeCount && component->code[i] != ITEM_CODE_TERMINATOR; ++i) {
        uint32_t word = component->code[i];
        if (((word >> 20) & 0x3FF) == ITEM_MOD_UPGRADE_TYPE
            && ItemTypeMatchesUpgradeGroup((word >> 8) & 0x3FF, base->data.type))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

ItCItem * ItItemFind (unsigned itemId) {
    TArray<ItCItem *> & table = ItemCliGetContext()->itemTable;
    return itemId < table.Count() ? table[itemId] : nullptr;
}

ItCItem * ItItemCreate (unsigned itemId) {
    if (!itemId || itemId >= ITEM_ID_LIMIT) {
        LogPrintf(LOG_ERROR, "Item id %u out of range\n", itemId);
        return nullptr;
    }
    TArray<ItCItem *> & table = ItemCliGetContext()->itemTable;
    if (table.Count() <= itemId) {
        unsigned old = table.Count();
        table.SetCount(itemId + 1);
        table.ZeroRange(old, itemId + 1 - old);
    }
    ASSERT(!table[itemId]);
    ItCItem * item = new ItCItem();
    item->itemId   = itemId;
    table[itemId]  = item;
    return item;
}

void ItItemDestroy (ItCItem * item) {
    ItItemUnassign(item);
    ItItemDetachAll(item);
    ItItemFreeTexts(item);
    TArray<ItCItem *> & table = ItemCliGetContext()->itemTable;
    ASSERT(table[item->itemId] == item);
    table[item->itemId] = nullptr;
    delete item;
}

void ItItemDestroyAll (ItemCliContext * context) {
    for (ItCItem * item : context->itemTable)
        if (item)
            ItItemDestroy(item);
    context->itemTable.Destroy();
}

void ItItemNotifyChanged (ItCItem * item) {
    if (item->agentId)
        AvItemViewRelease(item->agentId);
    uint32_t payload = item->itemId;
    ItBroadcast(UI_MSG_ITEM_CHANGED, &payload);
    CpsRefreshItem(item->itemId);
}

void ItItemApplyGeneral (ItCItem * item, uint32_t fileIdWord, unsigned type, unsigned dyeTint, unsigned dye,
                         unsigned formulaWord, unsigned formulaArg, uint32_t flags, uint32_t price) {
    ItItemUnassign(item);
    item->internalFlags &= ITEM_FLAG_INTERNAL_INVENTORY;
    ItItemFreeTexts(item);
    item->data.type    = (uint8_t) type;
    item->data.dyeTint = (uint8_t) dyeTint;
    item->data.dye     = (uint16_t) dye;
    item->data.price   = price;
    item->data.flags   = flags;
    item->data.fileId  = fileIdWord & 0x7FFFFFFF;
    item->quantity     = 1;
    if (formulaWord) {
        item->formula    = (uint16_t) (formulaWord - 1);
        item->formulaArg = (uint8_t) formulaArg;
    } else {
        item->formula    = ITEM_FORMULA_NONE;
        item->formulaArg = 0;
    }
    item->profession = ITEM_PROFESSION_NONE;
    if (!item->IsInInventory()) {
        item->parentBag    = nullptr;
        item->slot         = 0;
        item->equipSetMask = 0;
    }
    if ((fileIdWord & 0x80000000) && !(flags & ITEM_FLAG_COMPOSITE)) {
        uint32_t fileId = item->data.fileId;
        ItemCliFileTableRequest(item->itemId, 1, &fileId);
    }
}

void ItItemApplyDetails (ItCItem * item, uint32_t value, uint32_t quantity, const wchar_t nameParts[],
                         unsigned count, const uint32_t modifiers[]) {
    item->value    = value;
    item->quantity = (uint16_t) quantity;
    MemFree(item->code);
    item->code = (uint32_t *) MEM_ALLOC((count + 1) * sizeof(uint32_t));
    if (count)
        memcpy(item->code, modifiers, count * sizeof(uint32_t));
    item->code[count] = ITEM_CODE_TERMINATOR;
    item->codeCount   = count + 1;
    MemFree(item->nameParts);
    item->nameParts = StrDup(nameParts);
    item->internalFlags |= ITEM_FLAG_INTERNAL_DETAILED;
    if (item->data.type == ITEM_TYPE_BOOK) {
        unsigned book = ItemCodeFindValue(item, ITEM_MOD_BOOK, ITEM_BOOKS);
        if (book < ITEM_BOOKS) {
            const ConstItemBook & record = ConstItemGetBook(book);
            TArray<uint32_t>      files(8);
            for (const ConstItemPageDef * page = record.pageStart; page < record.pageTerm; ++page)
                if (page->fileId)
                    files.Add(page->fileId);
            if (record.illustrationFileId)
                files.Add(record.illustrationFileId);
            if (files.Count())
                ItemCliFileTableRequest(item->itemId, files.Count(), files.Ptr());
        }
    }
    ItItemComposeNames(item);
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

bool ItemCliValidate (unsigned itemId) {
    return ItItemFind(itemId) != nullptr;
}

const ItemData & ItemCliGetData (unsigned itemId) {
    return ItItemGet(itemId)->data;
}

const ItemData * ItemCliFindData (unsigned itemId) {
    const ItCItem * item = PropGet(PROP_SLOT_ITEM) ? ItItemFind(itemId) : nullptr;
    return item ? &item->data : nullptr;
}

unsigned ItemCliGetQuantity (unsigned itemId) {
    return ItItemGet(itemId)->quantity;
}

unsigned ItemCliGetFormula (unsigned itemId) {
    return ItItemGet(itemId)->formula;
}

unsigned ItemCliGetFormulaArg (unsigned itemId) {
    ItCItem * item = ItItemGet(itemId);
    return item->formula == ITEM_FORMULA_NONE ? 0 : item->formulaArg;
}

unsigned ItemCliGetProfession (unsigned itemId) {
    return ItItemGetDetailed(itemId)->profession;
}

unsigned ItemCliGetEquipSetMask (unsigned itemId) {
    return ItItemGet(itemId)->equipSetMask;
}

unsigned ItemCliGetSlot (unsigned itemId) {
    return ItItemGet(itemId)->slot;
}

bool ItemCliIsInInventory (unsigned itemId) {
    return ItItemGet(itemId)->IsInInventory();
}

bool ItemCliIsDetailed (unsigned itemId) {
    return ItItemGet(itemId)->IsDetailHigh();
}

bool ItemCliHasInscription (unsigned itemId) {
    return ItItemGetDetailed(itemId)->inscription != nullptr;
}

bool ItemCliIsPlainItem (unsigned itemId) {
    ItCItem * item = ItItemGet(itemId);
    return item->quantity <= 1 && !item->inscription && !(item->data.flags & ITEM_FLAG_NOT_PLAIN);
}

bool ItemCliGetValue (unsigned itemId, unsigned * value) {
    ItCItem * item = ItItemFind(itemId);
    bool      ok   = item && item->IsDetailHigh() && !(item->data.flags & ITEM_FLAG_SPECIAL_VALUE);
    *value = ok ? item->value : 0;
    return ok;
}

bool ItemCliGetSpecialValue (unsigned itemId, unsigned * value) {
    ItCItem * item = ItItemFind(itemId);
    bool      ok   = item && item->IsDetailHigh() && (item->data.flags & ITEM_FLAG_SPECIAL_VALUE);
    *value = ok ? item->value : 0;
    return ok;
}

bool ItemCliIsEquippable (unsigned itemId) {
    ItCItem * item = ItItemGetDetailed(itemId);
    if (item->parentBag && item->parentBag->bagSlot == ITEM_BAG_SLOT_AUX)
        return false;
    return ItemTypeGetEquipSlotMask(item->data.type) && item->data.type != 0;
}

unsigned ItemCliGetEquipSlotMask (unsigned itemId) {
    return ItemTypeGetEquipSlotMask(ItItemGetDetailed(itemId)->data.type);
}

unsigned ItemCliGetTypeEquipSlot (unsigned type) {
    return ItemTypeGetEquipSlot(type);
}

unsigned ItemCliGetDamageType (unsigned itemId) {
    return ItemCodeFindArg(ItItemGetDetailed(itemId), ITEM_MOD_DAMAGE_TYPE, ITEM_DAMAGE_TYPE_NONE);
}

unsigned ItemCliGetDyeColors (unsigned itemId, unsigned * components) {
    ASSERT(components);
    ItCItem * item = ItItemGetDetailed(itemId);
    *components = ItemCodeFindValue(item, ITEM_MOD_DYE, 0);
    return ItemCodeFindValue(item, ITEM_MOD_DYE, 14);
}

unsigned ItemCliGetElement (unsigned itemId) {
    return ItemCodeFindArg(ItItemGetDetailed(itemId), ITEM_MOD_ELEMENT, ITEM_ELEMENTS);
}

unsigned ItemCliGetUpgradeTargetType (unsigned itemId) {
    ItCItem * item = ItItemGetDetailed(itemId);
    return item->data.type == ITEM_TYPE_UPGRADE ? ItemCodeFindArg(item, ITEM_MOD_UPGRADE_TYPE, ITEM_TYPES)
                                                : ITEM_TYPES;
}

unsigned ItemCliGetModelIndex (unsigned itemId) {
    return ItemCodeFindArg(ItItemGetDetailed(itemId), ITEM_MOD_MODEL, ITEM_MODELS);
}

unsigned ItemCliGetBook (unsigned itemId) {
    return ItemCodeFindValue(ItItemGetDetailed(itemId), ITEM_MOD_BOOK, ITEM_BOOKS);
}

unsigned ItemCliGetBookValue (unsigned itemId) {
    return ItemCodeFindValue(ItItemGetDetailed(itemId), ITEM_MOD_BOOK_VALUE, 0);
}

unsigned ItemCliGetDyeValue (unsigned itemId) {
    return ItemCodeFindValue(ItItemGetDetailed(itemId), ITEM_MOD_DYE_VALUE, 0);
}

unsigned ItemCliGetVendorValue (unsigned itemId) {
    return ItemCodeFindValue(ItItemGetDetailed(itemId), ITEM_MOD_VENDOR, 0);
}

unsigned ItemCliGetPvpItemIndex (unsigned itemId) {
    ItCItem * item = ItItemGetDetailed(itemId);
    if (!(item->data.flags & ITEM_FLAG_PVP))
        return 0;
    unsigned index = ItemCodeFindValue(item, ITEM_MOD_PVP_ITEM, 0);
    if (index >= ITEM_PVP_ITEM_COUNT || !ConstItemGetPvpItem(index).fileId)
        return 0;
    return index;
}

bool ItemCliIsUpgradeApplicable (unsigned baseItemId, unsigned componentItemId) {
    return ItemUpgradeIsApplicable(ItItemGetDetailed(baseItemId), ItItemGetDetailed(componentItemId));
}

unsigned ItemCliGetQuotedPrice (unsigned itemId) {
    return ItItemGet(itemId)->quotedPrice;
}

const uint32_t * ItemCliGetCode (unsigned itemId, unsigned * count) {
    ItCItem * item = ItItemGet(itemId);
    *count = item->codeCount;
    return item->code;
}
