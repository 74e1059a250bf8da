// Handlers of the game server's item messages 308 to 364. Server input that
// names an unknown item, bag or inventory where one must exist, or that would
// break the bag invariants, is logged and dropped; the connection goes on.

#include "client/item/itcli_local.h"
#include "client/item/itclirecv.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/present/av.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned ITEM_NAME_PARTS_CHARS  = 64;
constexpr unsigned ITEM_INSCRIPTION_CHARS = 32;
constexpr unsigned ITEM_CODE_MAX          = 64;

struct ItMsgGeneral {
    uint32_t item;
    uint32_t fileId;
    uint32_t type;
    uint32_t dyeTint;
    uint32_t dye;
    uint32_t formulaWord;
    uint32_t formulaArg;
    uint32_t flags;
    uint32_t price;
};

struct ItMsgDetails {
    uint32_t value;
    uint32_t quantity;
    wchar_t  nameParts[ITEM_NAME_PARTS_CHARS];
    uint32_t codeCount;
    uint32_t code[ITEM_CODE_MAX];
};

struct ItMsg349 {
    uint32_t     msgId;
    ItMsgGeneral general;
};

struct ItMsg351 {
    uint32_t     msgId;
    uint32_t     item;
    ItMsgDetails details;
};

struct ItMsg352 {
    uint32_t     msgId;
    ItMsgGeneral general;
    ItMsgDetails details;
};

struct ItMsg313 {
    uint32_t msgId;
    uint32_t item;
    wchar_t  inscription[ITEM_INSCRIPTION_CHARS];
};

struct ItMsg311 {
    uint32_t msgId;
    uint32_t book;
    uint32_t page;
    wchar_t  texts[4][8];
};

struct ItMsg347 {
    uint32_t msgId;
    uint32_t inventory;
    uint32_t count;
    uint32_t entries[ITEM_EQUIP_SPEC_ENTRIES * 7];
};

// Messages whose fields are all 32-bit slots.
struct ItMsgWords {
    uint32_t msgId;
    uint32_t w[8];
};

const ItMsgWords & Words (const void * record) {
    return *(const ItMsgWords *) record;
}

ItCItem * ItFindLogged (unsigned itemId, unsigned msgId) {
    ItCItem * item = ItItemFind(itemId);
    if (!item)
        LogPrintf(LOG_ERROR, "Item message %u: unknown item %u\n", msgId, itemId);
    return item;
}

ItCItem * ItFindDetailed (unsigned itemId, unsigned msgId) {
    ItCItem * item = ItFindLogged(itemId, msgId);
    if (item && !item->IsDetailHigh()) {
        LogPrintf(LOG_ERROR, "Item message %u: item %u has no details\n", msgId, itemId);
        return nullptr;
    }
    return item;
}

ItemCliInventory * ItInvLogged (unsigned inventoryId, unsigned msgId) {
    ItemCliInventory * inventory = ItInvFind(inventoryId);
    if (!inventory)
        LogPrintf(LOG_ERROR, "Item message %u: unknown inventory %u\n", msgId, inventoryId);
    return inventory;
}

ItCBag * ItBagLogged (ItemCliInventory * inventory, unsigned bagId, unsigned msgId) {
    ItCBag * bag = ItBagFind(bagId);
    if (!bag || bag->inventory != inventory) {
        LogPrintf(LOG_ERROR, "Item message %u: unknown bag %u\n", msgId, bagId);
        return nullptr;
    }
    return bag;
}

void ItBroadcastWords (unsigned msgId, const uint32_t * words) {
    ItBroadcast(msgId, (void *) words);
}

// General information, with the item destroyed first for the replace forms.
// Null when the message is dropped; existed tells whether the item was known.
ItCItem * ItApplyGeneral (unsigned msgId, const ItMsgGeneral & msg, const wchar_t nameParts[], bool replace,
                          bool * existed) {
    if (!msg.fileId) {
        if (nameParts) {
            uint32_t first = 0;
            MemCopy(&first, nameParts, sizeof(first));
            LogPrintf(LOG_ERROR, "FileId=0, item name=%d. type=%d\n", (int) first, (int) msg.type);
        } else {
            LogPrintf(LOG_ERROR, "FileId=0, type=%d\n", (int) msg.type);
        }
        return nullptr;
    }
    ItCItem * item = ItItemFind(msg.item);
    if (item && replace) {
        ItMarketRemoveItem(msg.item);
        ItItemDestroy(item);
        item = nullptr;
    }
    *existed = item != nullptr;
    if (!item && !(item = ItItemCreate(msg.item)))
        return nullptr;
    ItItemApplyGeneral(item, msg.fileId, msg.type, msg.dyeTint, msg.dye, msg.formulaWord, msg.formulaArg,
                       msg.flags, msg.price);
    return item;
}

void ItApplyDetails (ItCItem * item, const ItMsgDetails & msg) {
    unsigned count = msg.codeCount < ITEM_CODE_MAX ? msg.codeCount : ITEM_CODE_MAX;
    // A code that carries its own terminator would end early; it is stored as sent up to it.
    if (count && msg.code[count - 1] == ITEM_CODE_TERMINATOR)
        --count;
    ItItemApplyDetails(item, msg.value, msg.quantity, msg.nameParts, count, msg.code);
}

} // namespace

int ItOnAssign (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    ItCItem *          item = ItFindDetailed(msg.w[0], 308);
    if (!item)
        return 1;
    float seconds;
    MemCopy(&seconds, &msg.w[2], sizeof(seconds));
    unsigned ms = seconds > 0 ? (unsigned) (seconds * 1000.0f + 0.5f) : 0;
    ItemCliAssign(ms, msg.w[1], item->itemId);
    return 1;
}

int ItOnForward (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    switch (msg.msgId) {
        case 309: ItBroadcastWords(UI_MSG_ITEM_LIST_NEXT, msg.w); break;
        case 310: ItBroadcastWords(UI_MSG_OPEN_BOOK, msg.w); break;
        case 315:
            if (msg.w[0] == 3) {
                uint32_t payload[2] = { 0, msg.w[1] };
                ItBroadcast(UI_MSG_EQUIP_SET_VALUE, payload);
            }
            break;
        case 339: ItBroadcastWords(UI_MSG_ITEM_USE_TOME, msg.w); break;
        case 346:
            if (msg.w[0] && msg.w[0] == msg.w[1])
                ItBroadcastWords(UI_MSG_CHAR_CREATE_ITEM1, msg.w);
            break;
        case 354:
        case 361: {
            // a, b, then the counted array of three: its count is not passed on.
            uint32_t payload[5] = { msg.w[0], msg.w[1], 0, 0, 0 };
            for (unsigned i = 0; i < msg.w[2] && i < 3; ++i)
                payload[2 + i] = msg.w[3 + i];
            ItBroadcast(msg.msgId == 354 ? UI_MSG_ITEM_ACTION_PROMPT : UI_MSG_ITEM_ACTION_TARGET, payload);
            break;
        }
        case 355: ItBroadcast(UI_MSG_SALVAGE_CLOSE, nullptr); break;
        case 356: ItBroadcast(UI_MSG_ITEM_EVENT_FD, nullptr); break;
        case 357: ItBroadcast(UI_MSG_ITEM_REQUEST_CANCEL, nullptr); break;
        case 358: ItBroadcastWords(UI_MSG_ITEM_LIST_CANCEL, msg.w); break;
        case 360: ItBroadcastWords(UI_MSG_OPEN_INV_UPGRADE, msg.w); break;
        case 362: ItBroadcast(UI_MSG_CLOSE_INV_UPGRADE, nullptr); break;
        case 363: ItBroadcast(UI_MSG_ITEM_EVENT_109, nullptr); break;
        case 364: ItBroadcastWords(UI_MSG_ITEM_EVENT_10A, msg.w); break;
        default: break;
    }
    return 1;
}

int ItOnBookText (const void * record, void *) {
    const ItMsg311 & msg = *(const ItMsg311 *) record;
    if (!ItemCliSetBookPage(msg.book, msg.page, msg.texts))
        LogPrintf(LOG_ERROR, "Item message 311: book %u out of range\n", msg.book);
    return 1;
}

int ItOnItemValue (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    ItCItem *          item;
    switch (msg.msgId) {
        case 312:
            if (!(item = ItFindDetailed(msg.w[0], 312)))
                return 1;
            item->quantity = (uint16_t) msg.w[1];
            ItItemComposeNames(item);
            break;
        case 314:
            if (!(item = ItFindLogged(msg.w[0], 314)))
                return 1;
            ItemCliFileTableRequest(item->itemId, 1, &msg.w[1]);
            return 1;
        case 340:
        case 341:
            if (!(item = ItFindLogged(msg.w[0], msg.msgId)))
                return 1;
            item->quotedPrice = msg.msgId == 340 ? msg.w[1] : 0;
            ItItemComposeNames(item);
            break;
        case 344:
            if (!(item = ItFindLogged(msg.w[0], 344)))
                return 1;
            ItItemUnassign(item);
            item->data.flags &= ~ITEM_FLAG_GROUND_OWNED;
            if (item->agentId)
                AvItemViewSetOwner(item->agentId, msg.w[1]);
            return 1;
        case 345:
            if ((item = ItFindLogged(msg.w[0], 345)))
                item->profession = (uint8_t) msg.w[1];
            return 1;
        default: return 1;
    }
    ItItemNotifyChanged(item);
    return 1;
}

int ItOnInscription (const void * record, void *) {
    const ItMsg313 & msg  = *(const ItMsg313 *) record;
    ItCItem *        item = ItFindLogged(msg.item, 313);
    if (!item)
        return 1;
    MemFree(item->inscription);
    item->inscription = StrDup(TextScreenLiteral(msg.inscription, "Inscription", msg.msgId));
    ItItemNotifyChanged(item);
    return 1;
}

int ItOnInventory (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    if (msg.msgId == 323) {
        ItInvCreate(msg.w[0], msg.w[1] != 0);
        return 1;
    }
    ItemCliInventory * inventory = ItInvLogged(msg.w[0], msg.msgId);
    if (!inventory)
        return 1;
    ItCItem * item;
    ItCBag *  bag;
    switch (msg.msgId) {
        case 317:
            if (!(item = ItFindLogged(msg.w[1], 317)) || !(bag = ItBagLogged(inventory, msg.w[2], 317)))
                break;
            if (item->parentBag) {
                LogPrintf(LOG_ERROR, "Item message 317: item %u lies in a bag\n", item->itemId);
                break;
            }
            if (ItItemPut(item, bag, msg.w[3]) && (item->data.flags & ITEM_FLAG_COMPOSITE))
                ItemCliFileTableRequestComposite(item->data.fileId);
            break;
        case 318:
            ItBagCreate(inventory, msg.w[1], msg.w[2], msg.w[3], msg.w[4], msg.w[5]);
            break;
        case 319: ItGoldChange(inventory, false, msg.w[1], true); break;
        case 320: ItGoldChange(inventory, true, msg.w[1], true); break;
        case 334: ItGoldChange(inventory, false, msg.w[1], false); break;
        case 335: ItGoldChange(inventory, true, msg.w[1], false); break;
        case 321:
        case 324: ItInvDestroy(inventory); break;
        case 322:
            if ((bag = ItBagLogged(inventory, msg.w[1], 322)))
                ItBagCompact(inventory, bag);
            break;
        case 325: ItBagPlaceItem(inventory, msg.w[1], msg.w[2], msg.w[3], msg.w[4]); break;
        case 326: {
            ItCItem * main = msg.w[2] ? ItFindLogged(msg.w[2], 326) : nullptr;
            ItCItem * off  = msg.w[3] ? ItFindLogged(msg.w[3], 326) : nullptr;
            if ((msg.w[2] && !main) || (msg.w[3] && !off))
                break;
            ItEquipSetSet(inventory, msg.w[1], main, off);
            break;
        }
        case 327: ItEquipSetSelect(inventory, msg.w[1]); break;
        case 328:
            if ((bag = ItBagLogged(inventory, msg.w[1], 328)))
                ItBagResize(inventory, bag, msg.w[2]);
            break;
        case 330:
            if ((item = ItFindLogged(msg.w[1], 330)) && (bag = ItBagLogged(inventory, msg.w[2], 330)))
                ItItemMove(inventory, item, bag, msg.w[3]);
            break;
        case 331: ItBagSlotsSwap(inventory, msg.w[1], msg.w[2]); break;
        case 332:
            if (!(item = ItItemFind(msg.w[1])))
                break;
            if (!item->IsInInventory())
                LogPrintf(LOG_ERROR, "Item message 332: item %u is in no inventory\n", item->itemId);
            else
                ItItemRemove(inventory, item);
            break;
        case 333:
            if ((bag = ItBagLogged(inventory, msg.w[1], 333)))
                ItBagRemove(inventory, bag);
            break;
        case 336:
            if (!msg.w[1])
                ItSetBundle(inventory, nullptr);
            else if ((item = ItFindLogged(msg.w[1], 336)))
                ItSetBundle(inventory, item);
            break;
        case 337: {
            ItCItem * first  = ItFindLogged(msg.w[1], 337);
            ItCItem * second = ItFindLogged(msg.w[2], 337);
            if (first && second)
                ItItemSwap(inventory, first, second);
            break;
        }
        case 338:
            if ((item = ItFindLogged(msg.w[1], 338)) && (bag = ItBagLogged(inventory, msg.w[2], 338)))
                ItBagItemTakeBack(inventory, item, bag, msg.w[3]);
            break;
        default: break;
    }
    return 1;
}

int ItOnMarket (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    if (msg.msgId == 342)
        ItMarketAppend(msg.w[0], msg.w[1], msg.w[2], msg.w[3]);
    else
        ItMarketCommit(msg.w[0], msg.w[1]);
    return 1;
}

int ItOnEquipSpec (const void * record, void *) {
    const ItMsg347 &   msg       = *(const ItMsg347 *) record;
    ItemCliInventory * inventory = ItInvFind(msg.inventory);
    if (inventory && inventory->m_equipSpec)
        ItEquipSpecSet(inventory, msg.count, msg.entries);
    return 1;
}

int ItOnDelete (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    uint32_t           a   = msg.w[0];
    uint32_t           b   = msg.w[1];
    if (a && a == b) {
        ItBroadcastWords(UI_MSG_CHAR_CREATE_ITEM4, &msg.w[0]);
        return 1;
    }
    if (b) {
        if (ItCItem * item = ItFindLogged(b, 348)) {
            if (item->IsInInventory() && item->parentBag)
                ItItemTakeOut(item);
            ItItemDestroy(item);
            ItBroadcastWords(UI_MSG_CHAR_CREATE_ITEM3, &msg.w[1]);
        }
    }
    if (a)
        ItBroadcastWords(UI_MSG_CHAR_CREATE_ITEM2, &msg.w[0]);
    return 1;
}

int ItOnGeneral (const void * record, void *) {
    const ItMsg349 & msg = *(const ItMsg349 *) record;
    bool             existed;
    ItCItem *        item = ItApplyGeneral(msg.msgId, msg.general, nullptr, msg.msgId == 350, &existed);
    if (item && existed)
        ItItemNotifyChanged(item);
    return 1;
}

int ItOnDetails (const void * record, void *) {
    const ItMsg351 & msg  = *(const ItMsg351 *) record;
    if (ItCItem * item = ItFindLogged(msg.item, 351))
        ItApplyDetails(item, msg.details);
    return 1;
}

int ItOnGeneralDetails (const void * record, void *) {
    const ItMsg352 & msg = *(const ItMsg352 *) record;
    bool             existed;
    ItCItem * item = ItApplyGeneral(msg.msgId, msg.general, msg.details.nameParts, msg.msgId == 353, &existed);
    if (!item)
        return 1;
    ItApplyDetails(item, msg.details);
    if (existed)
        ItItemNotifyChanged(item);
    return 1;
}

int ItOnViewList (const void * record, void *) {
    const ItMsgWords & msg = Words(record);
    AvViewApplyList(msg.w[0], msg.w[1]);
    return 1;
}
