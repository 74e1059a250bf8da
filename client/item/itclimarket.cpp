// Market pages and the item file table: the pages the server lists entry by
// entry and commits, and the file ids already asked for so that each file
// is downloaded once.

#include "client/item/itcli_local.h"

#include "base/rtl/time.h"
#include "client/download/download.h"
#include "client/present/cps.h"

#include <algorithm>

namespace {

constexpr unsigned ITEM_DOWNLOAD_FLAGS           = 0x14;
constexpr unsigned ITEM_DOWNLOAD_FLAGS_COMPOSITE = 0x10;

void ItBroadcastPage (unsigned page) {
    uint32_t payload = page;
    ItBroadcast(UI_MSG_MARKET_PAGE_CHANGED, &payload);
}

void ItOnDownloadsDone () {
    ItemCliFileTable & table = ItemCliGetContext()->fileTable;
    if (table.iconRefresh)
        for (uint32_t itemId : table.pendingItems) {
            uint32_t payload = itemId;
            ItBroadcast(UI_MSG_ITEM_ICONS_CHANGED, &payload);
        }
    table.pendingItems.SetCount(0);
    table.completionRegistered = 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Market
// ---------------------------------------------------------------------------

void ItMarketAppend (uint32_t a, uint32_t b, uint32_t c, uint32_t age) {
    ItemCliGetContext()->market.pending.Add({ a, { b, c }, TimeGetSeconds() - age });
}

void ItMarketCommit (unsigned page, unsigned value) {
    if (page >= ITEM_MARKET_PAGES)
        return;
    ItemCliMarket & market = ItemCliGetContext()->market;
    ItemCliMarketPage *& target = market.pages[page];
    if (!target)
        target = new ItemCliMarketPage();
    target->entries.SetCount(0);
    if (market.pending.Count()) {
        unsigned count = market.pending.Count();
        target->entries.Attach(market.pending.Detach(), count);
    }
    target->value = value;
    ItBroadcastPage(page);
}

void ItMarketRemoveItem (unsigned itemId) {
    ItemCliMarket & market = ItemCliGetContext()->market;
    for (unsigned page = 0; page < ITEM_MARKET_PAGES; ++page) {
        ItemCliMarketPage * entries = market.pages[page];
        if (!entries)
            continue;
        for (unsigned i = 0; i < entries->entries.Count(); ++i)
            if (entries->entries[i].itemId == itemId) {
                entries->entries.DeleteUnordered(i);
                ItBroadcastPage(page);
                break;
            }
    }
}

void ItMarketFree (ItemCliMarket * market) {
    for (unsigned page = 0; page < ITEM_MARKET_PAGES; ++page)
        if (market->pages[page]) {
            delete market->pages[page];
            market->pages[page] = nullptr;
            ItBroadcastPage(page);
        }
    market->pending.Destroy();
}

bool ItemCliGetMarketPage (unsigned page, const TArray<ItemCliMarketEntry> ** entries, unsigned * value) {
    ItemCliMarketPage * found = page < ITEM_MARKET_PAGES ? ItemCliGetContext()->market.pages[page] : nullptr;
    *entries = found ? &found->entries : nullptr;
    *value   = found ? found->value : 0;
    return found != nullptr;
}

// ---------------------------------------------------------------------------
// File table
// ---------------------------------------------------------------------------

void ItemCliFileTableRequest (unsigned itemId, unsigned count, const uint32_t fileIds[]) {
    ItemCliFileTable & table = ItemCliGetContext()->fileTable;
    bool               added = false;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t * at = std::lower_bound(table.files.begin(), table.files.end(), fileIds[i]);
        if (at != table.files.end() && *at == fileIds[i])
            continue;
        table.files.Insert((unsigned) (at - table.files.begin()), fileIds[i]);
        added = true;
    }
    if (!added)
        return;
    DownloadRequest(count, fileIds, ITEM_DOWNLOAD_FLAGS);
    if (!table.iconRefresh)
        return;
    table.pendingItems.Add(itemId);
    if (!table.completionRegistered) {
        table.completionRegistered = 1;
        DownloadRegisterCompletion(ItOnDownloadsDone, true);
    }
}

void ItemCliFileTableRequestComposite (unsigned compositeFileId) {
    ItemCliFileTable & table = ItemCliGetContext()->fileTable;
    table.scratch.SetCount(0);
    CpsAddManifestFiles(1, &compositeFileId, &table.scratch);
    DownloadRequest(table.scratch.Count(), table.scratch.Ptr(), ITEM_DOWNLOAD_FLAGS_COMPOSITE);
}

void ItemCliEnableIconRefresh () {
    ItemCliGetContext()->fileTable.iconRefresh = 1;
}

void ItFileTableReset (ItemCliFileTable * table) {
    table->files.Destroy();
    table->scratch.Destroy();
    table->iconRefresh = 0;
    if (table->completionRegistered) {
        DownloadUnregisterCompletion(ItOnDownloadsDone);
        table->completionRegistered = 0;
    }
    table->pendingItems.Destroy();
}
