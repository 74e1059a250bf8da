// The book context. The book item comes from the server: one without a book
// index, not yet detailed or with an empty definition is logged and not
// shown, and mask bits of pages the book lacks are ignored.

#include "client/ui/game/book/bkcontext.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/text/text.h"

#include <bit>
#include <cstring>

namespace {

BookContext * s_bookContext;

const ConstItemBook & BookDefinition () {
    return ConstItemGetBook(BookContextGet()->book);
}

} // namespace

void BookContextCreate () {
    UI_ASSERT_NAMED(!s_bookContext, "!s_context");
    s_bookContext = (BookContext *) MEM_ALLOC(sizeof(BookContext));
    *s_bookContext = { 0, ITEM_BOOKS, { 0, 0, 0, ITEM_BOOK_TYPE_NONE, 0, 0 } };
}

void BookContextDestroy () {
    MemFree(s_bookContext);
    s_bookContext = nullptr;
}

BookContext * BookContextGet () {
    UI_ASSERT_NAMED(s_bookContext, "s_context");
    return s_bookContext;
}

BookOpenResult BookContextOpen (unsigned itemId, bool refresh) {
    BookContext * context = BookContextGet();
    if (!ItemCliValidate(itemId) || !ItemCliIsDetailed(itemId)) {
        LogPrintf(LOG_ERROR, "Book: item %u is not a detailed item\n", itemId);
        return BOOK_OPEN_REFUSED;
    }
    const unsigned book = ItemCliGetBook(itemId);
    if (book >= ITEM_BOOKS || ConstItemGetBook(book).bookType >= BOOK_TYPES) {
        LogPrintf(LOG_ERROR, "Book: item %u has no book (%u)\n", itemId, book);
        return BOOK_OPEN_REFUSED;
    }
    if (!refresh && context->book != ITEM_BOOKS && context->itemId == itemId)
        return BOOK_OPEN_CLOSE;
    const ConstItemBook & def       = ConstItemGetBook(book);
    const unsigned        pageCount = (unsigned) (def.pageTerm - def.pageStart) + 1;
    const uint32_t        pageMask  = ItemCliGetBookValue(itemId);
    const uint32_t        kept      = pageMask & ((1u << (pageCount - 1)) - 1);
    if (kept != pageMask)
        LogPrintf(LOG_ERROR, "Book: item %u marks pages %#x that book %u lacks\n", itemId, pageMask & ~kept, book);
    context->itemId  = itemId;
    context->book    = book;
    context->bookDef = { def.flags, def.illustrationFileId, def.titleTextId, def.bookType, pageCount, kept };
    UI_ASSERT_NAMED((unsigned) std::popcount(context->bookDef.pageMask) <= context->bookDef.pageCount,
                    "MathBitCount(context->bookDef.pageMask) <= context->bookDef.pageCount");
    return BOOK_OPEN_FILLED;
}

void BookGetPageInfo (unsigned pageIndex, BookPageInfo * info) {
    const BookContext * context = BookContextGet();
    memset(info, 0, sizeof(*info));
    info->pageIndex = pageIndex;
    if (pageIndex == PAGE_INDEX_TOC) {
        info->present = context->bookDef.pageCount;
        return;
    }
    const ConstItemBook & def = BookDefinition();
    UI_ASSERT_NAMED(pageIndex - 1 + def.pageStart < def.pageTerm, "pageIndexConst + bookDef.pageStart < bookDef.pageTerm");
    info->present    = context->bookDef.pageMask & (1u << (pageIndex - 1));
    info->pageDef    = def.pageStart + (pageIndex - 1);
    info->pageItemId = BookGetPageItem(pageIndex);
    ItemCliGetBookPage(context->itemId, pageIndex - 1, info->texts);
}

unsigned BookGetPageItem (unsigned pageIndex) {
    if (pageIndex == PAGE_INDEX_TOC)
        return 0;
    const ConstItemBook & def = BookDefinition();
    UI_ASSERT_NAMED(pageIndex - 1 + def.pageStart < def.pageTerm, "pageIndexConst + bookDef.pageStart < bookDef.pageTerm");
    const uint32_t value = def.pageStart[pageIndex - 1].itemValue;
    return value == ITEM_PAGE_VALUE_NONE ? 0 : ItemCliFindInBags(value, 0);
}

int BookGetPageOfItem (unsigned itemId) {
    unsigned value;
    if (!ItemCliGetValue(itemId, &value))
        return -1;
    const ConstItemBook & def = BookDefinition();
    for (const ConstItemPageDef * page = def.pageStart; page < def.pageTerm; ++page)
        if (page->itemValue == value)
            return (int) (page - def.pageStart) + 1;
    return -1;
}

unsigned BookGetMissingPageOfItem (unsigned itemId) {
    const int page = BookGetPageOfItem(itemId);
    if (page <= 0)
        return 0;
    return BookContextGet()->bookDef.pageMask & (1u << (page - 1)) ? 0 : (unsigned) page;
}

const wchar_t * BookGetPageTitle (const BookPageInfo & info) {
    if (info.pageIndex == PAGE_INDEX_TOC)
        return TextEncode(BOOK_TEXT_CONTENTS);
    if (!info.present && info.Text(BOOK_TEXT_TITLE_MISSING))
        return info.Text(BOOK_TEXT_TITLE_MISSING);
    return info.Text(BOOK_TEXT_TITLE);
}

const wchar_t * BookGetTitle () {
    return ItemCliGetName(BookContextGet()->itemId, 0, 0);
}
