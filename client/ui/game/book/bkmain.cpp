// The book window's frame: it keeps the open book, rebuilds the content of
// the book's type and turns the page notifications into item requests.

#include "client/ui/game/book/book.h"
#include "client/ui/game/book/bklocal.h"

#include "base/rtl/file.h"
#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/pref/pref.h"
#include "client/present/avchar.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllocal.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"


namespace {

// The item module names the server's "close the book" broadcast by its
// message; its record is {sound file id}.
constexpr unsigned UI_MSG_BOOK_CLOSE     = UI_MSG_ITEM_LIST_NEXT;
constexpr unsigned BOOK_PREF_FLAG_CLOSE  = 69;
constexpr unsigned BOOK_OPEN_SOUND_FLAGS = 4;
constexpr uint32_t BOOK_CONTENT_STYLES   = 0x200;
constexpr uint32_t BOOK_WINDOW_STYLES    = 0x20;
constexpr unsigned BOOK_ROW_NPC_INTERACT   = 25;
constexpr unsigned BOOK_ROW_VENDOR_NPC     = 55;

const unsigned s_bookMsgs[] = { UI_MSG_ITEM_ADDED_TO_BAG, UI_MSG_ITEM_REMOVED_FROM_BAG, UI_MSG_BOOK_CLOSE,
                                UI_MSG_ITEM_CHANGED, UI_MSG_PREF_FLAG_CHANGED };

const FrameProc s_bookProc[] = { BookTurnBookProc, BookModelBookProc, BookSlotBookProc, BookLetterProc };
static_assert(arrsize(s_bookProc) == BOOK_TYPES);

struct BookOpenMsg {
    uint32_t itemId;
    uint32_t soundFileId;
};

void BookPlayOpenSound (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    AvCharPlaySound(CharCliAgentGetControlled(), path, BOOK_OPEN_SOUND_FLAGS);
}

void BookOpen (FrameId frame, const BookOpenMsg & open, bool refresh) {
    const BookOpenResult result = BookContextOpen(open.itemId, refresh);
    if (result == BOOK_OPEN_REFUSED) {
        if (!FrameGetChild(frame, 0))
            FrameClose(frame);
        return;
    }
    if (result == BOOK_OPEN_CLOSE) {
        FrameClose(frame);
        return;
    }
    if (open.soundFileId)
        BookPlayOpenSound(open.soundFileId);
    const BookDef & def = BookContextGet()->bookDef;
    UI_ASSERT_NAMED(def.bookType < arrsize(s_bookProc), "bookType < arrsize(s_bookProc)");
    const FrameProc proc    = s_bookProc[def.bookType];
    FrameId         content = FrameGetChild(frame, 0);
    if (!content || !FrameHasClass(content, proc)) {
        if (content)
            FrameDestroy(content);
        content               = FrameCreate(frame, BOOK_CONTENT_STYLES, 0, proc, nullptr, nullptr);
        const MathRect client = FrameGetClientRect(frame);
        FrameSetRect(content, { 0, 0 }, { client.x1 - client.x0, client.y1 - client.y0 });
    }
    BookSend(content, refresh ? BOOK_MSG_REFRESH : BOOK_MSG_OPEN, 0);
}

void BookPageRequest (unsigned notifyId, unsigned pageIndex) {
    const BookContext * context = BookContextGet();
    UI_ASSERT_NAMED(pageIndex != PAGE_INDEX_TOC, "pageIndex != PAGE_INDEX_TOC");
    UI_ASSERT_NAMED(pageIndex < context->bookDef.pageCount, "pageIndex < context->bookDef.pageCount");
    if (notifyId == BOOK_NOTIFY_REMOVE_PAGE) {
        ItemCliRequestBookPageToBag(context->itemId, pageIndex - 1, -1, (unsigned) -1);
        return;
    }
    if (const unsigned pageItem = BookGetPageItem(pageIndex))
        ItemCliRequestBookPageItem(context->itemId, pageItem, pageIndex - 1);
}

void BookChildNotify (FrameId frame, const FrameNotifyMsg & notify) {
    switch (notify.notifyId) {
        case BOOK_NOTIFY_CLOSE:
            FrameClose(frame);
            break;
        case BOOK_NOTIFY_HAND_IN:
            ItemCliRequestBookItem(BookContextGet()->itemId);
            break;
        case BOOK_NOTIFY_REMOVE_PAGE:
        case BOOK_NOTIFY_INSERT_PAGE:
            BookPageRequest(notify.notifyId, (unsigned) notify.value);
            break;
    }
}

void BookSetCloseKey (FrameId frame) {
    UiCtlDlgSetEscapeKey(frame, true, true);
}

bool BookUiMsg (FrameId frame, unsigned msgId, const uint32_t * words) {
    if (msgId < FRAME_MSG_UI_FIRST)
        return false;
    const FrameId content = FrameGetChild(frame, 0);
    switch (msgId) {
        case UI_MSG_ITEM_ADDED_TO_BAG:
            BookSend(content, BOOK_MSG_REDRAW_PAGES, 0);
            return true;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (words[1] == BookContextGet()->itemId)
                FrameClose(frame);
            else
                BookSend(content, BOOK_MSG_REDRAW_PAGES, 0);
            return true;
        case UI_MSG_BOOK_CLOSE:
            if (words[0])
                UiPlaySound(UiArtName(words[0]), nullptr);
            FrameClose(frame);
            return true;
        case UI_MSG_ITEM_CHANGED:
            if (words[0] == BookContextGet()->itemId)
                BookOpen(frame, { words[0], 0 }, true);
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words[0] == BOOK_PREF_FLAG_CLOSE)
                BookSetCloseKey(frame);
            return true;
    }
    return false;
}

} // namespace

int BookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            BookContextCreate();
            for (unsigned id : s_bookMsgs)
                FrameRegisterMsg(hdr.frameId, id);
            BookSetCloseKey(hdr.frameId);
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case FRAME_MSG_DESTROY:
            BookArtFree();
            BookContextDestroy();
            break;
        case FRAME_MSG_KEY_DOWN:
            if (((const FrameKeyMsg *) msg)->key == UICTL_KEY_ESCAPE) {
                FrameClose(hdr.frameId);
                return 1;
            }
            break;
        case FRAME_MSG_RECT_CHANGED:
            if (const FrameId content = FrameGetChild(hdr.frameId, 0))
                FrameSetRect(content, { 0, 0 }, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            if (const FrameId content = FrameGetChild(hdr.frameId, 0)) {
                const auto & measure = *(const FrameMsgMeasure *) msg;
                *measure.answer      = FrameMeasure(content, { measure.availableWidth, measure.availableHeight });
            }
            return 1;
        case BOOK_MSG_OPEN:
            BookOpen(hdr.frameId, *(const BookOpenMsg *) msg, false);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            BookChildNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            return 1;
        default:
            if (BookUiMsg(hdr.frameId, hdr.msgId, (const uint32_t *) msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void GmViewBookRegister (FrameId view) {
    FrameRegisterMsg(view, UI_MSG_OPEN_BOOK);
}

bool GmViewBookRoute (FrameId view, unsigned msgId, void * msg) {
    if (msgId != UI_MSG_OPEN_BOOK)
        return false;
    GmFloatingDialogClose(view, BOOK_ROW_NPC_INTERACT);
    GmFloatingDialogClose(view, BOOK_ROW_VENDOR_NPC);
    FrameId book = FrameGetChild(view, GM_VIEW_CHILD_BOOK);
    if (!book) {
        book = FrameCreate(view, BOOK_WINDOW_STYLES, GM_VIEW_CHILD_BOOK, BookProc, nullptr, L"Book");
        FrameSetForm(view, L"GmView");
    }
    FrameSendMsg(book, BOOK_MSG_OPEN, msg, nullptr);
    return true;
}
