// The cipher page of the model book: the player drops a loose page item on
// the book, and the page lists the places that item fits, with the chosen
// place's cipher text and picture; choosing a place puts the item in.

#include "client/ui/game/book/bklocal.h"

#include "client/item/itcli.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    BOOK_CIPHER_TEXT     = 0,
    BOOK_CIPHER_DIVIDER  = 1,
    BOOK_CIPHER_SLOT     = 2,
    BOOK_CIPHER_LIST     = 3,
    BOOK_CIPHER_HEADING  = 4,
    BOOK_CIPHER_HINT     = 5,
};
enum : unsigned {
    BOOK_SLOT_NOTIFY_DROPPED  = 6,
    BOOK_SLOT_NOTIFY_SELECTED = 7,
};
constexpr unsigned BOOK_TEXT_CIPHER_NONE = 72194;
constexpr unsigned BOOK_TEXT_CIPHER_HINT = 77603;
constexpr int      BOOK_NO_SELECTION     = -1;
constexpr MathVec2 BOOK_CIPHER_ITEM_SIZE = { 39, 48 };
constexpr MathVec2 BOOK_CIPHER_ITEM_GRAB = { 19.5f, 24 };

void BookCipherLayout (BookLayout & pass) {
    const float half = pass.TextHeight() / 2;
    pass.Place(BOOK_CIPHER_HEADING, 0x130);
    pass.Place(BOOK_CIPHER_DIVIDER, 0x130);
    pass.Shrink(half, FRAME_EDGE_TOP);
    pass.Place(BOOK_CIPHER_SLOT, 0x112);
    pass.Shrink(half, FRAME_EDGE_TOP);
    pass.Shrink(32, FRAME_EDGE_BOTTOM);
    pass.Shrink(20, FRAME_EDGE_LEFT);
    pass.Shrink(10, FRAME_EDGE_RIGHT);
    pass.Place(BOOK_CIPHER_TEXT, 0x130);
    pass.Shrink(half, FRAME_EDGE_TOP);
    pass.Place(BOOK_CIPHER_HINT, 0x114);
    pass.Shrink(half, FRAME_EDGE_TOP);
    pass.Place(BOOK_CIPHER_LIST, 0x30);
}

// The item dropped on the book, as the frame's parent tells it.
int BookAskSelected (FrameId frame, unsigned notifyId) {
    int selected = 0;
    FrameNotify(frame, notifyId, 0, &selected);
    return selected;
}

struct BookCipherPage : BookFrame {
    uint32_t side = 2;

    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = BookPageBackgroundProc; }
    static void Layout (BookLayout & pass) { BookCipherLayout(pass); }

    void Create (const FrameMsgHdr & hdr, void *) {
        FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
        BookCreateTextChild(hdr.frameId, BookText14Proc, BOOK_CIPHER_HEADING, TextEncode(BOOK_TEXT_CONTENTS));
        FrameCreate(hdr.frameId, BOOK_DIVIDER_STYLES, BOOK_CIPHER_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
        const FrameId hint = FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, BOOK_CIPHER_HINT, BookTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(hint, TextEncode(BOOK_TEXT_CIPHER_HINT));
        FrameCreate(hdr.frameId, 0, BOOK_CIPHER_TEXT, BookTextMlProc, nullptr, nullptr);
        FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, BOOK_CIPHER_SLOT, BookCipherSlotProc, nullptr, nullptr);
        BookCreateView(hdr.frameId, BOOK_VIEW_STYLES, BOOK_CIPHER_LIST, CtlFrameListProc);
    }

    // Whether one of the inventory's items of the page's value is the selected one.
    static bool HoldsSelected (const ConstItemPageDef & page, int selected) {
        if (page.itemValue == ITEM_PAGE_VALUE_NONE)
            return false;
        for (unsigned item = ItemCliFindInBags(page.itemValue, 0); item; item = ItemCliFindInBags(page.itemValue, item))
            if ((int) item == selected)
                return true;
        return false;
    }

    void Refresh (const BookTocDef & toc) {
        side                = toc.side;
        const FrameId list  = BookViewPage(FrameGetChild(m_frameId, BOOK_CIPHER_LIST));
        FrameSendMsg(list, CTL_FRAMELIST_MSG_REMOVE_ALL, nullptr, nullptr);
        const int selected = BookAskSelected(m_frameId, BOOK_NOTIFY_INSERT_PAGE);
        UI_ASSERT_NAMED(toc.min < toc.max, "tocDef.pageRange.min < tocDef.pageRange.max");
        const unsigned count  = BookContextGet()->bookDef.pageCount;
        const unsigned first  = std::min(toc.min, count);
        const unsigned end    = std::min(toc.max + 1, count);
        unsigned       chosen = first;
        for (unsigned page = first; page < end; ++page) {
            BookPageInfo info;
            BookGetPageInfo(page, &info);
            if (selected != 0 && !HoldsSelected(*info.pageDef, selected))
                continue;
            BookListEntry(list, page);
            chosen = page;
        }
        BookSend(FrameGetChild(m_frameId, BOOK_CIPHER_SLOT), BOOK_MSG_OPEN, chosen);
        const FrameId text = FrameGetChild(m_frameId, BOOK_CIPHER_TEXT);
        bool          changed;
        if (selected == BOOK_NO_SELECTION) {
            CtlTextMlSetCodedText(text, TextEncode(BOOK_TEXT_CIPHER_NONE));
            changed = BookShow(FrameGetChild(m_frameId, BOOK_CIPHER_HINT), false);
        }
        else {
            BookPageInfo info;
            BookGetPageInfo(chosen, &info);
            const wchar_t * cipher = info.Text(BOOK_TEXT_CIPHER);
            CtlTextMlSetCodedText(text, cipher ? cipher : L"");
            changed = BookShow(FrameGetChild(m_frameId, BOOK_CIPHER_HINT), true);
        }
        BookSend(m_frameId, BOOK_MSG_REFRESH, side);
        CtlTextSetCodedText(FrameGetChild(m_frameId, BOOK_CIPHER_HEADING), BookGetTitle());
        if (changed)
            FrameInvalidateLayout(m_frameId);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REDRAW_PAGES:
                Refresh(*(const BookTocDef *) msg);
                return *result = 1, true;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.childCode == BOOK_CIPHER_SLOT) {
                    if (notify.notifyId == BOOK_SLOT_NOTIFY_SELECTED)
                        *(int *) notify.param = BookAskSelected(hdr.frameId, BOOK_NOTIFY_INSERT_PAGE);
                    else if (notify.notifyId == BOOK_SLOT_NOTIFY_DROPPED)
                        FrameNotify(hdr.frameId, BOOK_NOTIFY_SELECTED, 0, nullptr);
                }
                else if (notify.childCode == BOOK_CIPHER_LIST && notify.notifyId == CTL_FRAMELIST_NOTIFY_ITEM) {
                    const auto & item = *(const FrameNotifyMsg *) notify.value;
                    if (item.notifyId == BOOK_ENTRY_NOTIFY_MARKER || item.notifyId == BOOK_ENTRY_NOTIFY_TITLE)
                        FrameNotify(hdr.frameId, item.notifyId, item.childCode, nullptr);
                }
                return *result = 1, true;
            }
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// The slot showing the chosen place's picture; the dropped item is dragged
// from it.
// ---------------------------------------------------------------------------

struct BookCipherSlot : BookFrame {
    BookPress press;

    void Create (const FrameMsgHdr & hdr, void *) {
        const FrameId picture = FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, 0, BookPagePictureProc, nullptr, nullptr);
        FrameSetMouseFlags(picture, 0, (uint32_t) -1);
    }

    static void Layout (BookLayout & pass) {
        FrameMarginsParams size = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, 52, 64 };
        pass.Place(0, FRAME_PLACE_CENTER, &size);
    }

    void Show (unsigned page) {
        BookPageInfo info;
        BookGetPageInfo(page, &info);
        UI_ASSERT_NAMED(info.pageDef && info.pageDef->fileId, "itemPageDef.fileId");
        const bool    greyed  = !info.present && BookAskSelected(m_frameId, BOOK_SLOT_NOTIFY_SELECTED) == BOOK_NO_SELECTION;
        const FrameId picture = FrameGetChild(m_frameId, 0);
        BookPictureOfPage(picture, *info.pageDef, BOOK_PICTURE_ICON, greyed);
        FrameSetOpacity(picture, greyed ? 0.5f : 1);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
                Show(*(const uint32_t *) msg);
                return *result = 1, true;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = { 64, 64 };
                return *result = 1, true;
            case FRAME_MSG_PAINT:
                if (((const FrameMsgPaint *) msg)->layerMask & 1)
                    BookArtDraw(hdr.frameId, BOOK_ART_SLOT, ((const FrameMsgPaint *) msg)->frameRect, { 1, 1 }, 0);
                return false;
            case FRAME_MSG_MOUSE_DOWN: {
                const auto & mouse = *(const FrameMouseMsg *) msg;
                if (mouse.button == 0 && BookAskSelected(hdr.frameId, BOOK_SLOT_NOTIFY_SELECTED) != BOOK_NO_SELECTION)
                    press.Press(mouse);
                return false;
            }
            case FRAME_MSG_MOUSE_MOVE: {
                if (!press.Moved(*(const FrameMouseMsg *) msg))
                    return false;
                const int selected = BookAskSelected(hdr.frameId, BOOK_SLOT_NOTIFY_SELECTED);
                if (selected == BOOK_NO_SELECTION)
                    return false;
                GmCtlItemImageCreate image = { 10, 0, (uint32_t) selected, 0 };
                FrameDragFrameCreate(0, GmCtlItemImageProc, &image, BOOK_CIPHER_ITEM_SIZE, BOOK_CIPHER_ITEM_GRAB);
                const uint32_t item = (uint32_t) selected;
                FrameDragStart(hdr.frameId, 0, 0, BOOK_DRAG_ITEM, &item, sizeof(item));
                return false;
            }
            case FRAME_MSG_MOUSE_UP:
                if (((const FrameMouseMsg *) msg)->button == 0)
                    press.pressed = false;
                return false;
            case FRAME_MSG_DRAG_FEEDBACK: {
                const auto & drag = *(const FrameDragMsg *) msg;
                if (drag.type == BOOK_DRAG_ITEM)
                    BookDragFeedback(hdr.frameId, drag);
                return *result = 1, true;
            }
            case FRAME_MSG_DRAG_END: {
                const auto & drag = *(const FrameDragMsg *) msg;
                if (drag.result)
                    FrameNotify(hdr.frameId, BOOK_SLOT_NOTIFY_DROPPED, 0, nullptr);
                FrameDragFrameDestroy();
                FrameClearCursor(hdr.frameId);
                return *result = 1, true;
            }
        }
        return false;
    }
};

} // namespace

int BookCipherPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookCipherPage>(hdr, msg, reply);
}

int BookCipherSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookCipherSlot>(hdr, msg, reply);
}
