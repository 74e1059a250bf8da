// The table of contents: two halves listing pages 1 to 9 and 10 to 18, each
// entry with its title, a dot leader, its number and a marker telling whether
// the page is in the book, can be put in from the inventory, or is missing.

#include "client/ui/game/book/bklocal.h"

#include "client/ui/controls/uictldecor.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    BOOK_TOC_DIVIDER  = 0,
    BOOK_TOC_PICTURE  = 1,
    BOOK_TOC_LIST     = 2,
    BOOK_TOC_TITLE    = 3,
    BOOK_TOC_HEADING  = 4,
};
enum : FrameChildCode {
    BOOK_ENTRY_MARKER = 0,
    BOOK_ENTRY_TITLE  = 1,
    BOOK_ENTRY_LEADER = 2,
    BOOK_ENTRY_NUMBER = 3,
};
constexpr uint32_t BOOK_TOC_SIDE_NONE    = 2;
constexpr unsigned BOOK_TEXT_NONE        = 100298;
constexpr unsigned BOOK_TEXT_LEADER      = 8;
constexpr Argb     BOOK_ENTRY_COLOR      = 0xff054b50;
constexpr Argb     BOOK_ENTRY_HOVER      = 0xff09828b;
constexpr const wchar_t BOOK_LEADER_DOTS[] =
    L" . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .";

void BookTocLayout (BookLayout & pass) {
    const float half = pass.TextHeight() / 2;
    pass.Place(BOOK_TOC_HEADING, 0x130);
    pass.Place(BOOK_TOC_DIVIDER, 0x130);
    pass.Shrink(half, FRAME_EDGE_TOP);
    if (pass.Shown(BOOK_TOC_LIST)) {
        pass.Shrink(32, FRAME_EDGE_BOTTOM);
        pass.Place(BOOK_TOC_LIST, 0x30);
    }
    if (pass.Shown(BOOK_TOC_PICTURE)) {
        pass.Place(BOOK_TOC_PICTURE, 0x112);
        pass.Shrink(half, FRAME_EDGE_TOP);
    }
    pass.Place(BOOK_TOC_TITLE, 0x30);
}

struct BookTocHalf : BookFrame {
    uint32_t empty = 0;
    uint32_t side  = BOOK_TOC_SIDE_NONE;

    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = BookPageBackgroundProc; }
    static void Layout (BookLayout & pass) { BookTocLayout(pass); }

    void Create (const FrameMsgHdr & hdr, void *) {
        BookCreateTextChild(hdr.frameId, BookText13Proc, BOOK_TOC_TITLE, nullptr, 0x24000);
        FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, BOOK_TOC_PICTURE, BookPagePictureProc, nullptr, nullptr);
        BookCreateTextChild(hdr.frameId, BookText14Proc, BOOK_TOC_HEADING, TextEncode(BOOK_TEXT_CONTENTS));
        FrameCreate(hdr.frameId, BOOK_DIVIDER_STYLES, BOOK_TOC_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
        BookCreateView(hdr.frameId, BOOK_VIEW_STYLES, BOOK_TOC_LIST, CtlFrameListProc);
        FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
    }

    void Refresh (const BookTocDef & toc) {
        const BookDef & def = BookContextGet()->bookDef;
        empty               = toc.min == toc.max;
        side                = toc.side;
        BookSend(m_frameId, BOOK_MSG_REFRESH, side);
        bool          changed = false;
        const FrameId picture = FrameGetChild(m_frameId, BOOK_TOC_PICTURE);
        const bool    illustrated = empty && def.illustrationFileId;
        if (illustrated) {
            BookPicture record = { 1, def.illustrationFileId, BOOK_PICTURE_PAGE, 0 };
            FrameSendMsg(picture, BOOK_MSG_OPEN, &record, nullptr);
        }
        changed |= BookShow(picture, illustrated);
        const FrameId view = FrameGetChild(m_frameId, BOOK_TOC_LIST);
        const FrameId list = BookViewPage(view);
        UI_ASSERT_NAMED(toc.min <= toc.max, "tocDef.pageRange.min <= tocDef.pageRange.max");
        FrameSendMsg(list, CTL_FRAMELIST_MSG_REMOVE_ALL, nullptr, nullptr);
        for (unsigned page = toc.min; page < toc.max; ++page)
            BookListEntry(list, page);
        changed |= BookShow(view, !empty);
        const FrameId title = FrameGetChild(m_frameId, BOOK_TOC_TITLE);
        const bool    titled = empty && def.titleTextId != BOOK_TEXT_NONE;
        if (titled)
            CtlTextSetCodedText(title, TextEncode(def.titleTextId));
        changed |= BookShow(title, titled);
        CtlTextSetCodedText(FrameGetChild(m_frameId, BOOK_TOC_HEADING), BookGetTitle());
        if (changed)
            FrameInvalidateLayout(m_frameId);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REDRAW_PAGES:
                Refresh(*(const BookTocDef *) msg);
                return *result = 1, true;
            case FRAME_MSG_PAINT:
                if (side == 1 && (((const FrameMsgPaint *) msg)->layerMask & 2))
                    BookDrawCorner(hdr.frameId, false, ((const FrameMsgPaint *) msg)->frameRect);
                return false;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.childCode == BOOK_TOC_LIST && notify.notifyId == CTL_FRAMELIST_NOTIFY_ITEM) {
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
// Entries
// ---------------------------------------------------------------------------

void BookEntryLayout (BookLayout & pass) {
    const float half = pass.TextHeight() / 2;
    pass.Place(BOOK_ENTRY_MARKER, 0x86);
    pass.Shrink(2, FRAME_EDGE_LEFT);
    const bool numbered = pass.Shown(BOOK_ENTRY_NUMBER);
    if (numbered) {
        const MathVec2     number = FrameMeasure(pass.Child(BOOK_ENTRY_NUMBER), { 0, 0 });
        FrameMarginsParams params = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, number.x + 4,
                                      number.y };
        pass.Place(BOOK_ENTRY_NUMBER, 0x8a, &params);
        pass.Shrink(half, FRAME_EDGE_RIGHT);
    }
    FrameMarginsParams title = { FrameMarginsParams::HEIGHT_MIN, 0, 4 * half };
    pass.Place(BOOK_ENTRY_TITLE, 0x86, &title);
    const MathRect & r      = pass.Margins();
    const bool       leader = numbered && r.x1 - r.x0 > 4 * half;
    BookShow(pass.Child(BOOK_ENTRY_LEADER), leader);
    if (leader) {
        pass.Shrink(half, FRAME_EDGE_LEFT);
        pass.Place(BOOK_ENTRY_LEADER, 0x22);
    }
}

struct BookTocEntry : BookFrame {
    unsigned page = (unsigned) -1;

    static void Layout (BookLayout & pass) { BookEntryLayout(pass); }

    void Create (const FrameMsgHdr & hdr, void *) {
        FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
        const FrameId title = FrameCreate(hdr.frameId, 0x300, BOOK_ENTRY_TITLE, CtlTextBtnProc, nullptr, nullptr);
        FrameSendMsg(title, CTL_TEXTBTN_MSG_SET_COLOR, (void *) &BOOK_ENTRY_COLOR, nullptr);
        FrameSendMsg(title, CTL_TEXTBTN_MSG_SET_HOVER_COLOR, (void *) &BOOK_ENTRY_HOVER, nullptr);
        BookCreateTextChild(hdr.frameId, BookText12Proc, BOOK_ENTRY_LEADER,
                            TextEncodeParams(BOOK_TEXT_LEADER, { { TEXT_PARAM_LITERAL_FIRST, BOOK_LEADER_DOTS } }),
                            0x80000);
        BookCreateTextChild(hdr.frameId, BookText12Proc, BOOK_ENTRY_NUMBER, nullptr, 0x300);
        FrameCreate(hdr.frameId, 0x20300, BOOK_ENTRY_MARKER, BookMarkerProc, nullptr, nullptr);
    }

    void Refresh (unsigned newPage) {
        page = newPage;
        BookPageInfo info;
        BookGetPageInfo(page, &info);
        const bool    type1  = BookContextGet()->bookDef.bookType == 1;
        const FrameId marker = FrameGetChild(m_frameId, BOOK_ENTRY_MARKER);
        if (info.present)
            BookMarkerSet(marker, BOOK_MARKER_NORMAL, BOOK_MARKER_PRESENT, false);
        else if (info.pageItemId)
            BookMarkerSet(marker, BOOK_MARKER_AUTO, type1 ? BOOK_MARKER_HELD_T1 : BOOK_MARKER_HELD, true);
        else
            BookMarkerSet(marker, BOOK_MARKER_AUTO, BOOK_MARKER_HIDDEN, false);
        const FrameId number = FrameGetChild(m_frameId, BOOK_ENTRY_NUMBER);
        BookShow(number, !type1);
        if (type1)
            BookShow(FrameGetChild(m_frameId, BOOK_ENTRY_LEADER), false);
        else
            CtlTextSetCodedText(number, TextEncodeParams(BOOK_TEXT_PAGE_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, page } }));
        const FrameId   title = FrameGetChild(m_frameId, BOOK_ENTRY_TITLE);
        const wchar_t * text  = BookGetPageTitle(info);
        if (text)
            CtlTextBtnSetText(title, text);
        BookShow(title, text != nullptr);
        FrameInvalidateLayout(m_frameId);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
                Refresh(*(const uint32_t *) msg);
                return *result = 1, true;
            case FRAME_MSG_QUERY_INSETS:
                *(MathRect *) reply = { 0, 4, 0, 4 };
                return *result = 1, true;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.notifyId == CTL_NOTIFY_CLICKED && notify.childCode == BOOK_ENTRY_MARKER)
                    FrameNotify(hdr.frameId, BOOK_ENTRY_NOTIFY_MARKER, 0, nullptr);
                else if (notify.notifyId == CTL_NOTIFY_CLICKED && notify.childCode == BOOK_ENTRY_TITLE)
                    FrameNotify(hdr.frameId, BOOK_ENTRY_NOTIFY_TITLE, 0, nullptr);
                return *result = 1, true;
            }
        }
        return false;
    }
};

} // namespace

void BookListEntry (FrameId list, unsigned page) {
    FrameId item = 0;
    FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void *) (uintptr_t) page, &item);
    if (!item) {
        CtlFrameListItem add = { 0, (FrameChildCode) page, BookTocEntryProc, nullptr };
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, &add, &item);
    }
    BookSend(item, BOOK_MSG_OPEN, page);
}

int BookTocHalfProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookTocHalf>(hdr, msg, reply);
}

int BookTocEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookTocEntry>(hdr, msg, reply);
}
