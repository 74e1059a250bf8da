// The element lists are singly linked through a node array whose node 0
// stands for "no node"; released nodes are reused last in first out. An
// element the server gives out of range is logged and the item left out:
// it cannot be crafted with, but it must not break the page.

#include "client/ui/game/vendor/vnelementcache.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"

namespace {

struct VnElementEntry {
    uint32_t total;
    uint32_t first;
};

struct VnElementNode {
    uint32_t itemId;
    uint32_t quantity;
    uint32_t next;
};

struct VnElementTable {
    VnElementEntry         m_elementCache[ITEM_ELEMENTS] = {};
    TArray<VnElementNode>  m_nodes{ 21 };
    TArray<uint32_t>       m_free{ 64 };
};

VnElementTable * s_elementTable;

VnElementTable & Table () {
    UI_ASSERT_NAMED(s_elementTable, "s_elementTable");
    return *s_elementTable;
}

VnElementEntry & Entry (unsigned element) {
    UI_ASSERT_NAMED(element < ITEM_ELEMENTS, "element < arrsize(m_elementCache)");
    return Table().m_elementCache[element];
}

// The material's element entry, or null for an item that is no material.
VnElementEntry * MaterialEntry (uint32_t itemId) {
    VnElementTable & table = Table();
    if (!itemId || !ItemCliValidate(itemId) || !ItemCliIsDetailed(itemId) ||
        ItemCliGetData(itemId).type != VN_ELEMENT_ITEM_TYPE)
        return nullptr;
    const unsigned element = ItemCliGetElement(itemId);
    if (element >= ITEM_ELEMENTS) {
        LogPrintf(LOG_ERROR, "Element cache: material %u has no element\n", itemId);
        return nullptr;
    }
    return &table.m_elementCache[element];
}

void Insert (VnElementEntry * entry, uint32_t itemId, uint32_t node) {
    TArray<VnElementNode> & nodes    = Table().m_nodes;
    const uint32_t          quantity = ItemCliGetQuantity(itemId);
    uint32_t                prev     = 0;
    uint32_t                next     = entry->first;
    while (next && nodes[next].quantity <= quantity) {
        prev = next;
        next = nodes[next].next;
    }
    (prev ? nodes[prev].next : entry->first) = node;
    nodes[node]  = { itemId, quantity, next };
    entry->total += quantity;
}

// The item's node and the node before it (0: the item is first).
bool Find (const VnElementEntry & entry, uint32_t itemId, uint32_t * prev, uint32_t * node) {
    const TArray<VnElementNode> & nodes = Table().m_nodes;
    *prev = 0;
    for (*node = entry.first; *node; *node = nodes[*node].next) {
        if (nodes[*node].itemId == itemId)
            return true;
        *prev = *node;
    }
    return false;
}

void Unlink (VnElementEntry * entry, uint32_t prev, uint32_t node) {
    VnElementNode & n = Table().m_nodes[node];
    (prev ? Table().m_nodes[prev].next : entry->first) = n.next;
    n.next        = 0;
    entry->total -= n.quantity;
}

} // namespace

void VnElementCacheCreate () {
    UI_ASSERT_NAMED(!s_elementTable, "!s_elementTable");
    s_elementTable = new VnElementTable;
    s_elementTable->m_nodes.Add({});
    if (!ItemCliHasOwnInventory())
        return;
    uint32_t ids[VN_ELEMENT_FILL_MAX];
    unsigned count = 0;
    ItemCliEnumInventoryItems(ItemCliGetOwnInventoryId(), VN_ELEMENT_FILL_MAX, ids, &count);
    for (unsigned i = 0; i < count; ++i)
        VnElementCacheAddItem(ids[i]);
}

void VnElementCacheDestroy () {
    delete &Table();
    s_elementTable = nullptr;
}

uint32_t VnElementCacheGetTotal (unsigned element) {
    return Entry(element).total;
}

uint32_t VnElementCacheEnum (unsigned element, int * cursor) {
    const VnElementEntry & entry = Entry(element);
    const uint32_t         node  = *cursor == 0 ? entry.first : *cursor < 0 ? 0 : (uint32_t) *cursor;
    const VnElementNode &  n     = Table().m_nodes[node];
    *cursor = n.next ? (int) n.next : -1;
    return n.itemId;
}

bool VnElementCacheAddItem (uint32_t itemId) {
    VnElementEntry * entry = MaterialEntry(itemId);
    if (!entry)
        return false;
    VnElementTable & table = Table();
    uint32_t         node  = 0;
    if (table.m_free.Count()) {
        node = table.m_free[table.m_free.Count() - 1];
        table.m_free.SetCount(table.m_free.Count() - 1);
    } else {
        node = table.m_nodes.Add({});
    }
    Insert(entry, itemId, node);
    return true;
}

bool VnElementCacheUpdateItem (uint32_t itemId) {
    VnElementEntry * entry = MaterialEntry(itemId);
    uint32_t         prev = 0, node = 0;
    if (!entry || !Find(*entry, itemId, &prev, &node))
        return false;
    if (Table().m_nodes[node].quantity == ItemCliGetQuantity(itemId))
        return false;
    Unlink(entry, prev, node);
    Insert(entry, itemId, node);
    return true;
}

bool VnElementCacheRemoveItem (uint32_t itemId) {
    VnElementEntry * entry = MaterialEntry(itemId);
    uint32_t         prev = 0, node = 0;
    if (!entry || !Find(*entry, itemId, &prev, &node))
        return false;
    Unlink(entry, prev, node);
    Table().m_nodes[node] = {};
    Table().m_free.Add(node);
    return true;
}
