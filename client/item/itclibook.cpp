// The texts of book pages (message 311), by book index and page.

#include "client/item/itcli_local.h"

#include "client/const/constitem.h"

#include <cstring>

bool ItemCliSetBookPage (unsigned book, unsigned page, const wchar_t texts[4][8]) {
    if (book >= ITEM_BOOK_INDEX_LIMIT)
        return false;
    TArray<TArray<ItemCliBookPage> *> & rows = ItemCliGetContext()->bookText;
    if (rows.Count() <= book) {
        unsigned old = rows.Count();
        rows.SetCount(book + 1);
        rows.ZeroRange(old, book + 1 - old);
    }
    if (!rows[book])
        rows[book] = new TArray<ItemCliBookPage>(4);
    TArray<ItemCliBookPage> & pages = *rows[book];
    if (pages.Count() <= page) {
        unsigned old = pages.Count();
        pages.SetCount(page + 1);
        pages.ZeroRange(old, page + 1 - old);
    }
    memcpy(pages[page].texts, texts, sizeof(pages[page].texts));
    for (auto & text : pages[page].texts)
        text[7] = 0;
    return true;
}

bool ItemCliGetBookPage (unsigned itemId, unsigned page, wchar_t texts[4][8]) {
    memset(texts, 0, sizeof(ItemCliBookPage));
    unsigned book = ItemCliGetBook(itemId);
    TArray<TArray<ItemCliBookPage> *> & rows = ItemCliGetContext()->bookText;
    if (book >= rows.Count() || !rows[book] || page >= rows[book]->Count())
        return false;
    memcpy(texts, (*rows[book])[page].texts, sizeof(ItemCliBookPage));
    return true;
}

void ItBookTextFree (ItemCliContext * context) {
    for (TArray<ItemCliBookPage> * pages : context->bookText)
        delete pages;
    context->bookText.Destroy();
}
