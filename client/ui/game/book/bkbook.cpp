// The page-turning book: two sheets of two halves each. The front sheet
// shows the open spread; the back sheet is the turning leaf, folded by
// moving and clipping its halves. Content is rebuilt only when a sheet's
// page changes.

#include "client/ui/game/book/bklocal.h"
#include "client/ui/game/book/bkturn.h"

#include "base/rtl/file.h"
#include "base/rtl/time.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"

#include <cmath>

namespace {

enum : FrameChildCode {
    BOOK_CHILD_SHEET_0 = 0,
    BOOK_CHILD_SHEET_1 = 1,
    BOOK_CHILD_CLOSE   = 2,
    BOOK_CHILD_TOC     = 3,
};
enum : FrameChildCode {
    SHEET_CHILD_LEFT      = 0,
    SHEET_CHILD_RIGHT     = 1,
    SHEET_CHILD_SHADE_1   = 2,
    SHEET_CHILD_SHADE_2   = 3,
    SHEET_CHILD_TOC_LEFT  = 4,
    SHEET_CHILD_TOC_RIGHT = 5,
};
enum : unsigned {
    SHEET_NOTIFY_INSERT_PAGE   = 9,
    SHEET_NOTIFY_HAND_IN       = 6,
    SHEET_NOTIFY_REMOVE_PAGE   = 10,
    SHEET_NOTIFY_TOC_INSERT    = 12,
    SHEET_NOTIFY_TOC_GO_TO     = 13,
};
constexpr uint32_t BOOK_TOC_BUTTON_STYLE = 0x1000000;
constexpr uint32_t BOOK_CURSOR_ART       = 134684;
constexpr int      BOOK_PAGE_NONE        = -1;

struct BookFoldMsg {
    float    x;
    uint32_t isFront;
    uint32_t direction;
};

void BookPlayTurnSound (unsigned fileId) {
    if (fileId)
        UiPlaySound(UiArtName(fileId), nullptr);
}

// ---------------------------------------------------------------------------
// Shade strips
// ---------------------------------------------------------------------------

bool s_shadeMirrored[2];

int BookShadeProcOf (const FrameMsgHdr & hdr, void * msg, void * reply, unsigned variant) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case BOOK_MSG_OPEN: {
            const bool mirrored = *(const uint32_t *) msg != 0;
            if (mirrored != s_shadeMirrored[variant]) {
                s_shadeMirrored[variant] = mirrored;
                FrameInvalidateLayers(hdr.frameId, 1);
            }
            return 1;
        }
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1) {
                MathRect rect = paint.frameRect;
                if (s_shadeMirrored[variant])
                    std::swap(rect.x0, rect.x1);
                BookArtDraw(hdr.frameId, BOOK_ART_SHADE_FIRST + variant, rect, { 1, 1 }, 0);
            }
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int BookShadeFirstProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookShadeProcOf(hdr, msg, reply, 0);
}

int BookShadeSecondProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookShadeProcOf(hdr, msg, reply, 1);
}

// ---------------------------------------------------------------------------
// Sheets
// ---------------------------------------------------------------------------

struct BookSheet : BookFrame {
    int page = BOOK_PAGE_NONE;

    void Create (const FrameMsgHdr & hdr, void *) {
        FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
        for (FrameChildCode code : { SHEET_CHILD_SHADE_1, SHEET_CHILD_SHADE_2 }) {
            const FrameId strip = FrameCreate(hdr.frameId, 0, code,
                                              code == SHEET_CHILD_SHADE_1 ? BookShadeFirstProc : BookShadeSecondProc,
                                              nullptr, nullptr);
            FrameShow(strip, false);
            FrameSetLayer(strip, 1);
        }
    }

    void DestroyChild (FrameChildCode code) {
        if (const FrameId child = FrameGetChild(m_frameId, code))
            FrameDestroy(child);
    }

    void Show (int newPage) {
        page = newPage;
        if (page == BOOK_PAGE_NONE) {
            for (FrameChildCode code : { SHEET_CHILD_LEFT, SHEET_CHILD_RIGHT, SHEET_CHILD_TOC_LEFT, SHEET_CHILD_TOC_RIGHT })
                DestroyChild(code);
            return;
        }
        if (page == (int) PAGE_INDEX_TOC) {
            DestroyChild(SHEET_CHILD_LEFT);
            DestroyChild(SHEET_CHILD_RIGHT);
            const unsigned count = BookContextGet()->bookDef.pageCount;
            const BookTocDef halves[2] = { { std::min(1u, count), std::min(10u, count), 0 },
                                           { std::min(10u, count), std::min(19u, count), 1 } };
            for (unsigned side = 0; side < 2; ++side) {
                const FrameChildCode code = side ? SHEET_CHILD_TOC_RIGHT : SHEET_CHILD_TOC_LEFT;
                FrameId              host = FrameGetChild(m_frameId, code);
                if (!host)
                    host = BookHostCreate(m_frameId, code, BookTocHalfProc);
                FrameSendMsg(host, BOOK_MSG_REDRAW_PAGES, (void *) &halves[side], nullptr);
            }
            return;
        }
        DestroyChild(SHEET_CHILD_TOC_LEFT);
        DestroyChild(SHEET_CHILD_TOC_RIGHT);
        for (FrameChildCode code : { SHEET_CHILD_LEFT, SHEET_CHILD_RIGHT }) {
            FrameId host = FrameGetChild(m_frameId, code);
            if (!host)
                host = BookHostCreate(m_frameId, code, code == SHEET_CHILD_LEFT ? BookLeftPageProc : BookRightPageProc);
            BookSend(host, BOOK_MSG_REDRAW_PAGES, (uint32_t) page);
        }
        FrameInvalidateLayout(m_frameId);
    }

    void Fold (const BookFoldMsg & msg) {
        const bool    toc = page == (int) PAGE_INDEX_TOC;
        const FrameId a   = FrameGetChild(m_frameId, toc ? SHEET_CHILD_TOC_LEFT : SHEET_CHILD_LEFT);
        const FrameId b   = FrameGetChild(m_frameId, toc ? SHEET_CHILD_TOC_RIGHT : SHEET_CHILD_RIGHT);
        if (!a || !b)
            return;
        const BookFold fold = BookFoldGeometry(msg.x, msg.isFront != 0, msg.direction);
        const FrameId  first  = FrameGetChild(m_frameId, SHEET_CHILD_SHADE_1);
        const FrameId  second = FrameGetChild(m_frameId, SHEET_CHILD_SHADE_2);
        if (!fold.shown) {
            for (FrameId frame : { a, b, first, second })
                FrameShow(frame, false);
            return;
        }
        const float width = std::round(fold.width);
        FrameShow(a, fold.showA);
        FrameShow(b, fold.showB);
        if (fold.showA) {
            FrameSetRect(a, { std::round(fold.posA) + 0.5f, 0 }, { width, BOOK_SPREAD_HEIGHT });
            FrameSetScrollOffset(a, { 0, 0 });
        }
        if (fold.showB) {
            FrameSetRect(b, { std::round(fold.foldX), 0 }, { width, BOOK_SPREAD_HEIGHT });
            FrameSetScrollOffset(b, { fold.scrollB, 0 });
        }
        if (!fold.strips) {
            FrameShow(first, false);
            FrameShow(second, false);
            return;
        }
        const FrameId leaf = fold.leafIsFirst ? first : second;
        const FrameId far  = fold.leafIsFirst ? second : first;
        FrameShow(leaf, fold.showA);
        FrameShow(far, fold.showB);
        FrameSetRect(leaf, { fold.foldX - fold.stripWidth + 0.5f, 0 }, { fold.stripWidth, BOOK_SPREAD_HEIGHT });
        FrameSetRect(far, { fold.foldX - 0.5f, 0 }, { fold.stripWidth, BOOK_SPREAD_HEIGHT });
        for (FrameId strip : { leaf, far }) {
            BookSend(strip, BOOK_MSG_OPEN, fold.mirrored);
            FrameInvalidate(strip);
            FrameSetOpacity(strip, fold.opacity);
        }
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REFRESH:
                Show(*(const int32_t *) msg);
                return *result = 1, true;
            case BOOK_MSG_OPEN:
                Fold(*(const BookFoldMsg *) msg);
                return *result = 1, true;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = { BOOK_SPREAD_WIDTH, BOOK_SPREAD_HEIGHT };
                return *result = 1, true;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                const bool   toc    = notify.childCode == SHEET_CHILD_TOC_LEFT || notify.childCode == SHEET_CHILD_TOC_RIGHT;
                unsigned     id     = 0;
                if (toc)
                    id = notify.notifyId == BOOK_ENTRY_NOTIFY_MARKER ? SHEET_NOTIFY_TOC_INSERT
                         : notify.notifyId == BOOK_ENTRY_NOTIFY_TITLE ? SHEET_NOTIFY_TOC_GO_TO : 0;
                else if (notify.childCode == SHEET_CHILD_LEFT || notify.childCode == SHEET_CHILD_RIGHT)
                    id = notify.notifyId == BOOK_NOTIFY_CLOSE        ? SHEET_NOTIFY_INSERT_PAGE
                         : notify.notifyId == BOOK_NOTIFY_HAND_IN    ? SHEET_NOTIFY_HAND_IN
                         : notify.notifyId == BOOK_NOTIFY_REMOVE_PAGE ? SHEET_NOTIFY_REMOVE_PAGE : 0;
                if (id)
                    FrameNotify(hdr.frameId, id, notify.value, nullptr);
                return *result = 1, true;
            }
        }
        return false;
    }
};

int BookSheetProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookSheet>(hdr, msg, reply);
}

// ---------------------------------------------------------------------------
// The book
// ---------------------------------------------------------------------------

struct BookSheetState {
    uint32_t isFront;
    int      page;
};

struct BookTurnBook : BookFrame {
    BookTurnModel model;
    BookSheetState    sheets[2] = { { 1, BOOK_PAGE_NONE }, { 0, BOOK_PAGE_NONE } };

    void Create (const FrameMsgHdr & hdr, void *) {
        BookArtLoad(0);
        FrameRegisterMsg(hdr.frameId, FRAME_MSG_TICK);
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, BOOK_CURSOR_ART);
        FrameSetCursorArt(hdr.frameId, path, { 7, 14 });
        for (FrameChildCode code : { BOOK_CHILD_SHEET_0, BOOK_CHILD_SHEET_1 }) {
            const FrameId sheet = FrameCreate(hdr.frameId, 0, code, BookSheetProc, nullptr, nullptr);
            FrameSetRect(sheet, { 0, 0 }, { BOOK_SPREAD_WIDTH, BOOK_SPREAD_HEIGHT });
            if (code == BOOK_CHILD_SHEET_1)
                FrameSetLayer(sheet, -1);
        }
        const FrameId close = FrameCreate(hdr.frameId, BOOK_STYLE_CLOSE, BOOK_CHILD_CLOSE, BookButtonProc, nullptr, nullptr);
        const FrameId toc = FrameCreate(hdr.frameId, BOOK_TOC_BUTTON_STYLE, BOOK_CHILD_TOC, BookButtonProc, nullptr, nullptr);
        FrameSetLayer(close, 1);
        FrameSetLayer(toc, 1);
        FrameSetRect(close, { 506, 380 }, { 64, 36 });
        FrameSetRect(toc, { -58, 380 }, { 64, 36 });
    }

    FrameId Sheet (unsigned index) const { return FrameGetChild(m_frameId, index); }

    void RefreshSheets () {
        for (unsigned i = 0; i < 2; ++i)
            BookSend(Sheet(i), BOOK_MSG_REFRESH, (uint32_t) sheets[i].page);
    }

    void Assign () {
        const int front = model.m_pageFront;
        const int back  = model.back;
        int       f     = sheets[0].page == front ? 0 : sheets[1].page == front ? 1 : -1;
        int       b     = sheets[0].page == back && f != 0 ? 0 : sheets[1].page == back && f != 1 ? 1 : -1;
        if (b < 0)
            b = f == 1 || f < 0 ? 0 : 1;
        if (f < 0)
            f = b == 0 ? 1 : 0;
        UI_ASSERT_NAMED(f != b, "sheetCodeFront != sheetCodeBack");
        const BookSheetState next[2] = { { 0, back }, { 1, front } };
        const int        codes[2] = { b, f };
        for (unsigned i = 0; i < 2; ++i) {
            BookSheetState & sheet   = sheets[codes[i]];
            const bool   changed = sheet.page != next[i].page;
            sheet                = next[i];
            if (changed)
                BookSend(Sheet(codes[i]), BOOK_MSG_REFRESH, (uint32_t) sheet.page);
        }
        FrameSetLayer(Sheet(b), 0);
        FrameSetLayer(Sheet(f), -1);
        for (unsigned i = 0; i < 2; ++i) {
            BookFoldMsg fold = { model.leaf.value, sheets[codes[i]].isFront, model.direction };
            FrameSendMsg(Sheet(codes[i]), BOOK_MSG_OPEN, &fold, nullptr);
        }
    }

    void Tick (float dt) {
        if (BookContextGet()->book == ITEM_BOOKS)
            return;
        BookPlayTurnSound(BookTurnUpdate(&model, dt));
        Assign();
    }

    void GoTo (unsigned page) {
        if (page < model.m_pageCount)
            BookPlayTurnSound(BookTurnGoToShortcut(&model, page));
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
                model.m_pageCount = BookContextGet()->bookDef.pageCount;
                BookTurnGoToNow(&model, PAGE_INDEX_TOC);
                Tick(0);
                RefreshSheets();
                return *result = 1, true;
            case BOOK_MSG_REFRESH:
                model.m_pageCount = BookContextGet()->bookDef.pageCount;
                RefreshSheets();
                return *result = 1, true;
            case BOOK_MSG_REDRAW_PAGES:
                RefreshSheets();
                return *result = 1, true;
            case FRAME_MSG_TICK:
                Tick(((const FrameMsgUpdate *) msg)->smoothed);
                return false;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = { BOOK_SPREAD_WIDTH, BOOK_SPREAD_HEIGHT };
                return *result = 1, true;
            case FRAME_MSG_MOUSE_DOWN: {
                const auto & mouse = *(const FrameMouseMsg *) msg;
                if (mouse.button == 0)
                    BookTurnPress(&model, mouse.x, mouse.y, TimeGetMs());
                return false;
            }
            case FRAME_MSG_MOUSE_MOVE: {
                const auto & mouse = *(const FrameMouseMsg *) msg;
                if (mouse.buttonState & FRAME_MOUSE_LEFT)
                    BookTurnMove(&model, mouse.x);
                return false;
            }
            case FRAME_MSG_MOUSE_UP: {
                const auto & mouse = *(const FrameMouseMsg *) msg;
                if (mouse.button == 0)
                    BookPlayTurnSound(BookTurnRelease(&model, mouse.x, mouse.y, TimeGetMs()));
                return false;
            }
            case FRAME_MSG_CHILD_NOTIFY:
                ChildNotify(*(const FrameNotifyMsg *) msg);
                return *result = 1, true;
        }
        return false;
    }

    void ChildNotify (const FrameNotifyMsg & notify) {
        if (notify.childCode == BOOK_CHILD_CLOSE) {
            if (notify.notifyId == BOOK_NOTIFY_CLOSE)
                FrameNotify(m_frameId, BOOK_NOTIFY_CLOSE, 0, nullptr);
            return;
        }
        if (notify.childCode == BOOK_CHILD_TOC) {
            if (notify.notifyId == BOOK_NOTIFY_CLOSE)
                GoTo(PAGE_INDEX_TOC);
            return;
        }
        switch (notify.notifyId) {
            case SHEET_NOTIFY_HAND_IN:
                FrameNotify(m_frameId, BOOK_NOTIFY_HAND_IN, 0, nullptr);
                break;
            case SHEET_NOTIFY_INSERT_PAGE:
            case SHEET_NOTIFY_TOC_INSERT:
                FrameNotify(m_frameId, BOOK_NOTIFY_INSERT_PAGE, notify.value, nullptr);
                break;
            case SHEET_NOTIFY_REMOVE_PAGE:
                FrameNotify(m_frameId, BOOK_NOTIFY_REMOVE_PAGE, (uintptr_t) sheets[notify.childCode].page, nullptr);
                break;
            case SHEET_NOTIFY_TOC_GO_TO:
                GoTo((unsigned) notify.value);
                break;
        }
    }
};

} // namespace

int BookTurnBookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookTurnBook>(hdr, msg, reply);
}
