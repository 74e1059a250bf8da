#pragma once
// The open book: which item, its definition and the pages put into it; the
// queries the book's pages share; the art and buttons of the book window.

#include "client/const/constitem.h"
#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned PAGE_INDEX_TOC = 0;  // page 0: the table of contents
constexpr unsigned BOOK_TYPES     = 4;

struct BookDef {
    uint32_t flags;
    uint32_t illustrationFileId;
    uint32_t titleTextId;
    uint32_t bookType;   // ITEM_BOOK_TYPE_NONE until a book is open
    uint32_t pageCount;  // page definitions + 1 (the table of contents)
    uint32_t pageMask;   // bit i - 1: page i is in the book
};

struct BookContext {
    unsigned itemId;
    unsigned book;  // ITEM_BOOKS: none
    BookDef  bookDef;
};

void          BookContextCreate ();
void          BookContextDestroy ();
BookContext * BookContextGet ();

enum BookOpenResult {
    BOOK_OPEN_REFUSED,  // not a book the client can show
    BOOK_OPEN_CLOSE,    // the book asked for is the one open
    BOOK_OPEN_FILLED,
};
// Fills the context from the item; a refresh never closes.
BookOpenResult BookContextOpen (unsigned itemId, bool refresh);

constexpr unsigned BOOK_PAGE_TEXTS = 4;
enum : unsigned {
    BOOK_TEXT_TITLE         = 0,
    BOOK_TEXT_TITLE_MISSING = 1,
    BOOK_TEXT_BODY          = 2,
    BOOK_TEXT_CIPHER        = 3,
};

struct BookPageInfo {
    unsigned                 pageIndex;
    unsigned                 pageItemId;  // first inventory item of the page's value; 0 none
    uint32_t                 present;     // page 0: the page count
    wchar_t                  texts[BOOK_PAGE_TEXTS][8];
    const ConstItemPageDef * pageDef;     // null for page 0

    // Null when the server sent no such text.
    const wchar_t * Text (unsigned which) const { return texts[which][0] ? texts[which] : nullptr; }
};

void            BookGetPageInfo (unsigned pageIndex, BookPageInfo * info);
unsigned        BookGetPageItem (unsigned pageIndex);
int             BookGetPageOfItem (unsigned itemId);
// The page the item belongs to when the book lacks it; 0 otherwise.
unsigned        BookGetMissingPageOfItem (unsigned itemId);
const wchar_t * BookGetPageTitle (const BookPageInfo & info);
const wchar_t * BookGetTitle ();
