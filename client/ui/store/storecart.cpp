// The cart's lines, the exclusive group's full-price choice, the dependent
// lines that leave with what they need, and the edition swap.

#include "client/ui/store/storelocal.h"

#include "base/rtl/error.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

namespace {

// Re-checked after every removal, in this order.
const unsigned s_storeDependents[] = { 87, 88, 89, 84, 80, 85, 81, 82, 86, 83, 74, 75, 76,
                                       77, 78, 79, 73, 71, 72, 70, 68, 69, 61, 58, 59, 60,
                                       62, 19, 56, 17, 49, 50, 51, 52, 53, 55, 57 };

void StoreBroadcast (unsigned msgId, int entry) {
    FrameBroadcastMsg(msgId, FrameMsgFromValue((uintptr_t) (intptr_t) entry), nullptr);
}

void StoreBroadcastQuantity (unsigned entry, unsigned quantity) {
    StoreCartQuantityMsg msg = { (int) entry, quantity };
    FrameBroadcastMsg(StoreMsgCartQuantity, &msg, nullptr);
}

unsigned StoreFirstGroupLine (const StoreCart & cart) {
    for (unsigned member : s_storeSlotGroup)
        if (StoreCartFind(cart, member) >= 0)
            return member;
    return STORE_NO_ENTRY;
}

void StoreRemoveLine (StoreCart * cart, unsigned entry) {
    int index = StoreCartFind(*cart, entry);
    ASSERT(index != -1);
    cart->m_lines.DeleteUnordered((unsigned) index);
    if (cart->m_groupChoice == entry)
        cart->m_groupChoice = StoreFirstGroupLine(*cart);
    StoreBroadcast(StoreMsgCartRemoved, (int) entry);
    for (unsigned dependent : s_storeDependents) {
        if (StoreCartFind(*cart, dependent) < 0)
            continue;
        StoreAddResult result = StoreCartCheckAdd(*cart, dependent);
        if (result != STORE_ADD_OK && result != STORE_ADD_UNAVAILABLE)
            StoreRemoveLine(cart, dependent);
    }
}

} // namespace

const ConstStoreRecord * StoreFindEdition (const ConstStoreRecord & entry, unsigned edition) {
    const unsigned     product = StoreEntryGetProductCode(entry.id);
    const ConstStoreRun run    = ConstStoreGetCategory(entry.category);
    for (unsigned at = run.first; at <= run.last; ++at) {
        const ConstStoreRecord & candidate = ConstStoreGetSorted(at);
        if ((candidate.edition == edition || !candidate.edition) && StoreEntryGetProductCode(candidate.id) == product)
            return &candidate;
    }
    return nullptr;
}

bool StoreIsGroupMember (unsigned entry) {
    for (unsigned member : s_storeSlotGroup)
        if (member == entry)
            return true;
    return false;
}

StoreCart * StoreCartGetContext () {
    StoreCart * cart = nullptr;
    FrameBroadcastMsg(StoreMsgGetContext, nullptr, &cart);
    return cart;
}

unsigned StoreGetEdition () {
    return ConstStoreGetEdition((unsigned) GcApiGetHomeTerritory(), TextGetLanguage());
}

int StoreCartFind (const StoreCart & cart, unsigned entry) {
    ASSERT(entry < STORE_RECORDS);
    for (unsigned i = 0; i < cart.m_lines.Count(); ++i)
        if (cart.m_lines[i].entry->id == entry)
            return (int) i;
    return -1;
}

unsigned StoreCartGetQuantity (const StoreCart & cart, unsigned entry) {
    int index = StoreCartFind(cart, entry);
    return index < 0 ? 0 : cart.m_lines[(unsigned) index].quantity;
}

const StoreCartLine * StoreCartLinesBegin (const StoreCart & cart) {
    return cart.m_lines.begin();
}

const StoreCartLine * StoreCartLinesEnd (const StoreCart & cart) {
    return cart.m_lines.end();
}

void StoreCartAdd (StoreCart * cart, unsigned entry) {
    int index = StoreCartFind(*cart, entry);
    if (index >= 0) {
        StoreCartLine & line = cart->m_lines[(unsigned) index];
        StoreBroadcastQuantity(entry, ++line.quantity);
        return;
    }
    cart->m_lines.Add({ &ConstStoreGet(entry), 1 });
    if (StoreIsGroupMember(entry))
        cart->m_groupChoice = cart->m_groupChoice == STORE_NO_ENTRY ? entry : StoreFirstGroupLine(*cart);
    StoreBroadcast(StoreMsgCartAdded, (int) entry);
}

void StoreCartRemove (StoreCart * cart, unsigned entry) {
    StoreRemoveLine(cart, entry);
}

void StoreCartSetQuantity (StoreCart * cart, unsigned entry, unsigned quantity) {
    int index = StoreCartFind(*cart, entry);
    ASSERT(index != -1);
    unsigned limit = StoreCartGetBuyLimit(*cart, entry, false);
    if (quantity > limit)
        quantity = limit;
    cart->m_lines[(unsigned) index].quantity = quantity;
    StoreBroadcastQuantity(entry, quantity);
}

void StoreCartClear (StoreCart * cart) {
    for (const StoreCartLine & line : cart->m_lines)
        StoreBroadcast(StoreMsgCartRemoved, (int) line.entry->id);
    cart->m_lines.Destroy();
    StoreBroadcast(StoreMsgCartRemoved, -1);
    cart->m_groupChoice = STORE_NO_ENTRY;
    if (!cart->m_paid)
        cart->m_discount = 2;
}

void StoreCartSetStoreFlags (StoreCart * cart, uint32_t flags) {
    cart->m_storeFlags = flags;
}

uint32_t StoreCartTestFlags (const StoreCart & cart, uint32_t mask) {
    return cart.m_storeFlags & mask;
}

void StoreCartSetCurrentEntry (StoreCart * cart, unsigned entry) {
    ASSERT(entry < STORE_RECORDS);
    cart->m_currentEntry = entry;
    StoreBroadcast(StoreMsgBuyNow, (int) entry);
}

unsigned StoreCartGetCurrentEntry (const StoreCart & cart) {
    return cart.m_currentEntry;
}

unsigned StoreCartGetCurrentProduct (const StoreCart & cart) {
    return StoreEntryGetProductCode(cart.m_currentEntry);
}

void StoreCartApplyEdition (StoreCart * cart) {
    const unsigned edition = StoreGetEdition();
    if (cart->m_lines.Count() && cart->m_lines[0].entry->edition == edition)
        return;
    for (StoreCartLine & line : cart->m_lines) {
        const ConstStoreRecord * match = StoreFindEdition(*line.entry, edition);
        if (!match)
            continue;
        StoreCartReplacedMsg msg = { (int) line.entry->id, (int) match->id };
        if (cart->m_groupChoice == line.entry->id)
            cart->m_groupChoice = match->id;
        line.entry = match;
        FrameBroadcastMsg(StoreMsgCartReplaced, &msg, nullptr);
    }
    FrameBroadcastMsg(StoreMsgCartReplaceDone, nullptr, nullptr);
}
