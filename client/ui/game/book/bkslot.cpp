// The slot book: a small dialog with a grid of page slots. Loose page items
// dropped on the book go into their places; present pages that may leave the
// book are dragged out of their slots onto a bag slot.

#include "client/ui/game/book/bklocal.h"

#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmtipitem.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"

#include <cmath>
#include <cwchar>

namespace {

enum : FrameChildCode {
    BOOK_SLOTS_IMAGE = 0,
    BOOK_SLOTS_GRID  = 1,
};
enum : FrameChildCode {
    BOOK_SLOT_FRAME   = 0,
    BOOK_SLOT_PICTURE = 3,
};
constexpr uint32_t BOOK_SLOTS_STYLES      = 0x300;
constexpr uint32_t BOOK_SLOTS_DIALOG      = 0x41;
constexpr uint32_t BOOK_SLOTS_ART         = 332773;  // 256 x 512
constexpr uint32_t BOOK_SLOT_ART          = 332775;
constexpr uint32_t BOOK_SLOTS_LAYER_FLAGS = 18;
constexpr MathVec2 BOOK_SLOTS_SIZE        = { 256, 256 };
constexpr MathVec2 BOOK_SLOT_SIZE         = { 64, 64 };
constexpr uint32_t BOOK_SLOTS_ACCEPT      = 3;
constexpr unsigned BOOK_SLOTS_PER_ROW     = 3;
constexpr uint32_t BOOK_TIP_ALL_OPTIONS   = 0xff;

FrameId BookImageChild (FrameId parent, FrameChildCode code, uint32_t fileId, const MathVec2 & size,
                        const MathVec2 & texSize) {
    const FrameId     image    = FrameCreate(parent, BOOK_SLOTS_STYLES, code, CtlImgProc, nullptr, nullptr);
    const HGrMaterial material = BookMaterialLoad(fileId, BOOK_SLOTS_LAYER_FLAGS);
    CtlImgSetImage(image, material, size, texSize, { 0, 0 });
    HandleCloseSafe(material);
    return image;
}

// The page a dragged item fills when it is missing from the book; 0 none.
unsigned BookSlotsDropPage (const FrameDragMsg & drag) {
    return drag.type == BOOK_DRAG_ITEM && drag.data ? BookGetMissingPageOfItem(*(const uint32_t *) drag.data) : 0;
}

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

void BookGridMeasure (const TArray<FrameId> & items, const FrameMsgMeasure & msg) {
    if (!items.Count())
        return;
    const MathVec2 s    = FrameMeasure(items[0], { 0, 0 });
    const unsigned rows = (BookContextGet()->bookDef.pageCount - 1 + BOOK_SLOTS_PER_ROW - 1) / BOOK_SLOTS_PER_ROW;
    *msg.answer         = { BOOK_SLOTS_PER_ROW * s.x, rows * s.y };
}

void BookGridArrange (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    if (!items.Count())
        return;
    const MathVec2 s = FrameMeasure(items[0], { 0, 0 });
    for (unsigned i = 0; i < items.Count(); ++i)
        FrameSetRect(items[i], { (i % BOOK_SLOTS_PER_ROW) * s.x, msg.clientSize.y - s.y * (1 + i / BOOK_SLOTS_PER_ROW) },
                     s);
}

int BookSlotGridProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId list = FrameCreate(hdr.frameId, BOOK_SLOTS_STYLES, 0, CtlFrameListProc, nullptr, nullptr);
            FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_LAYOUT_PROC, (void *) BookGridArrange, nullptr);
            FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_MEASURE_PROC, (void *) BookGridMeasure, nullptr);
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            FrameSetRect(FrameGetChild(hdr.frameId, 0), { 0, 0 }, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(FrameGetChild(hdr.frameId, 0), { measure.availableWidth, measure.availableHeight });
            return 1;
        }
        case BOOK_MSG_OPEN: {
            const FrameId list = FrameGetChild(hdr.frameId, 0);
            FrameSendMsg(list, CTL_FRAMELIST_MSG_REMOVE_ALL, nullptr, nullptr);
            for (unsigned page = 1; page < BookContextGet()->bookDef.pageCount; ++page) {
                CtlFrameListItem add  = { BOOK_SLOTS_STYLES, (FrameChildCode) page, BookSlotProc, nullptr };
                FrameId          item = 0;
                FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, &add, &item);
                BookSend(item, BOOK_MSG_OPEN, page);
            }
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

// ---------------------------------------------------------------------------
// A slot
// ---------------------------------------------------------------------------

struct BookSlot : BookFrame {
    BookPress press;
    int       page = -1;

    void Create (const FrameMsgHdr & hdr, void *) {
        const FrameId frame = BookImageChild(hdr.frameId, BOOK_SLOT_FRAME, BOOK_SLOT_ART, BOOK_SLOT_SIZE, { 1, 1 });
        FrameSetMouseFlags(frame, 0, (uint32_t) -1);
        const FrameId picture = FrameCreate(hdr.frameId, BOOK_SLOTS_STYLES, BOOK_SLOT_PICTURE, BookPagePictureProc, nullptr, nullptr);
        FrameSetLayer(picture, 1);
    }

    static void Layout (BookLayout & pass) {
        pass.Place(BOOK_SLOT_FRAME, FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V);
        pass.Place(BOOK_SLOT_PICTURE, FRAME_PLACE_CENTER);
    }

    void Show (unsigned newPage) {
        page = (int) newPage;
        BookPageInfo info;
        BookGetPageInfo(newPage, &info);
        const FrameId picture = FrameGetChild(m_frameId, BOOK_SLOT_PICTURE);
        BookPictureOfPage(picture, *info.pageDef, BOOK_PICTURE_ICON, !info.present);
        FrameSetOpacity(picture, info.present ? 1 : 0.5f);
        const wchar_t * text = nullptr;
        if (info.present)
            text = BookGetPageTitle(info);
        else if (info.pageItemId)
            text = ItemCliGetName(info.pageItemId, 0, 0);
        if (text)
            FrameSetTooltip(m_frameId, 0, UiTipTextProc, text, (unsigned) ((wcslen(text) + 1) * sizeof(wchar_t)));
        else if (info.pageItemId) {
            const GmTipItemParam tip = { info.pageItemId, BOOK_TIP_ALL_OPTIONS };
            FrameSetTooltip(m_frameId, 0, ItemTipProc, &tip, sizeof(tip));
        }
        else
            FrameClearTooltip(m_frameId);
    }

    bool Draggable () const {
        if (page <= 0)
            return false;
        BookPageInfo info;
        BookGetPageInfo((unsigned) page, &info);
        return info.present && (info.pageDef->flags & ITEM_PAGE_FLAG_REMOVABLE);
    }

    void StartDrag () {
        BookPageInfo info;
        BookGetPageInfo((unsigned) page, &info);
        const FrameId drag = FrameDragFrameCreate(0, BookPagePictureProc, nullptr, BOOK_SLOT_SIZE, { 32, 32 });
        BookPictureOfPage(drag, *info.pageDef, BOOK_PICTURE_ICON, false);
        const BookPageDrag payload = { BookContextGet()->itemId, (uint32_t) page - 1 };
        FrameDragStart(m_frameId, 0, 0, BOOK_DRAG_PAGE, &payload, sizeof(payload));
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
                Show(*(const uint32_t *) msg);
                return *result = 1, true;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = BOOK_SLOT_SIZE;
                return *result = 1, true;
            case FRAME_MSG_MOUSE_DOWN: {
                const auto & mouse = *(const FrameMouseMsg *) msg;
                if (mouse.button == 0 && Draggable())
                    press.Press(mouse);
                return false;
            }
            case FRAME_MSG_MOUSE_UP:
                if (((const FrameMouseMsg *) msg)->button == 0)
                    press.pressed = false;
                return false;
            case FRAME_MSG_MOUSE_MOVE:
                if (press.Moved(*(const FrameMouseMsg *) msg) && Draggable())
                    StartDrag();
                return false;
            case FRAME_MSG_DRAG_FEEDBACK: {
                const auto & drag = *(const FrameDragMsg *) msg;
                if (drag.type == BOOK_DRAG_PAGE)
                    BookDragFeedback(hdr.frameId, drag);
                return *result = 1, true;
            }
            case FRAME_MSG_DRAG_END:
                FrameDragFrameDestroy();
                FrameClearCursor(hdr.frameId);
                return *result = 1, true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// The slot book
// ---------------------------------------------------------------------------

struct BookSlotBook : BookFrame {
    static void QueryBase (FrameClassBaseQuery * query) { *query->styles |= 0x20; }

    static void Layout (BookLayout & pass) {
        pass.Place(BOOK_SLOTS_IMAGE, FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V);
        pass.Place(BOOK_SLOTS_GRID, FRAME_PLACE_CENTER);
    }

    void Create (const FrameMsgHdr & hdr, void *) {
        BookArtLoad(2);
        FrameCreate(hdr.frameId, BOOK_SLOTS_STYLES, BOOK_SLOTS_GRID, BookSlotGridProc, nullptr, nullptr);
        BookImageChild(hdr.frameId, BOOK_SLOTS_IMAGE, BOOK_SLOTS_ART, { 256, 512 }, { 1, 0.5f });
        FrameSubclass(hdr.frameId, UiCtlDlgProc, BOOK_SLOTS_DIALOG);
        FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    }

    void Open (bool first) {
        if (first)
            FrameSetTitle(m_frameId, BookGetTitle());
        const FrameId grid = FrameGetChild(m_frameId, BOOK_SLOTS_GRID);
        FrameEnable(grid, true);
        BookSend(grid, BOOK_MSG_OPEN, 0);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
            case BOOK_MSG_REFRESH:
            case BOOK_MSG_REDRAW_PAGES:
                Open(hdr.msgId == BOOK_MSG_OPEN);
                return *result = 1, true;
            case FRAME_MSG_CLOSE_QUERY:
                *(uint32_t *) reply = 1;
                FrameNotify(hdr.frameId, BOOK_NOTIFY_CLOSE, 0, nullptr);
                return *result = 1, true;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = BOOK_SLOTS_SIZE;
                return *result = 1, true;
            case FRAME_MSG_DRAG_OVER: {
                const auto & drag = *(const FrameDragMsg *) msg;
                *(uint32_t *) drag.result = BookSlotsDropPage(drag) ? BOOK_SLOTS_ACCEPT : 0;
                return *result = 1, true;
            }
            case FRAME_MSG_DROP:
                if (const unsigned page = BookSlotsDropPage(*(const FrameDragMsg *) msg))
                    FrameNotify(hdr.frameId, BOOK_NOTIFY_INSERT_PAGE, page, nullptr);
                return *result = 1, true;
        }
        return false;
    }
};

} // namespace

int BookSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookSlot>(hdr, msg, reply);
}

int BookSlotBookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookSlotBook>(hdr, msg, reply);
}
