// The pages of the page-turning book: the holder that a sheet's half keeps
// its content in, the page background, and the left and right halves of a
// content page.

#include "client/ui/game/book/bklocal.h"

#include "client/mission/mscli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictldecor.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

namespace {

constexpr float    BOOK_PAGE_WIDTH   = 256;
constexpr float    BOOK_PAGE_HEIGHT  = 450;
constexpr uint32_t BOOK_PAGE_ROLE_LEFT  = 0;
constexpr uint32_t BOOK_PAGE_ROLE_RIGHT = 1;
constexpr uint32_t BOOK_PAGE_ROLE_NONE  = 2;
constexpr unsigned BOOK_TEXT_HAND_IN    = 31437;
constexpr unsigned BOOK_TEXT_PUT_IN     = 69948;
constexpr unsigned BOOK_TEXT_MISSING    = 69949;
constexpr float    BOOK_BUTTON_WIDTH    = 100;

// ---------------------------------------------------------------------------
// Content host
// ---------------------------------------------------------------------------

int BookHostProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetScrollOffset(hdr.frameId, { 0, 0 });
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case FRAME_MSG_RECT_CHANGED:
            if (const FrameId child = FrameGetChild(hdr.frameId, 0))
                FrameSetRect(child, { 0, 0 }, { BOOK_PAGE_WIDTH, BOOK_PAGE_HEIGHT });
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { BOOK_PAGE_WIDTH, BOOK_PAGE_HEIGHT };
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.notifyId >= FRAME_NOTIFY_EX)
                return FrameNotify(hdr.frameId, notify.notifyId, notify.value, notify.param);
            break;
        }
        case BOOK_MSG_HOST_SET: {
            const auto & child = *(const BookHostChild *) msg;
            if (const FrameId old = FrameGetChild(hdr.frameId, 0))
                FrameDestroy(old);
            const FrameId content = FrameCreate(hdr.frameId, child.styles, 0, child.proc, child.createParam, nullptr);
            FrameSetRect(content, { 0, 0 }, { BOOK_PAGE_WIDTH, BOOK_PAGE_HEIGHT });
            return 1;
        }
        default:
            if (hdr.msgId >= FRAME_MSG_EX && hdr.msgId < FRAME_MSG_UI_FIRST)
                if (const FrameId child = FrameGetChild(hdr.frameId, 0))
                    return FrameSendMsg(child, hdr.msgId, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

// ---------------------------------------------------------------------------
// Page background
// ---------------------------------------------------------------------------

struct BookPageBackground : BookFrame {
    uint32_t noPicture = 0;
    uint32_t role      = BOOK_PAGE_ROLE_NONE;

    void Set (uint32_t * field, uint32_t value) {
        if (*field == value)
            return;
        *field = value;
        FrameInvalidateLayers(m_frameId, 1);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        const bool type1 = BookContextGet()->bookDef.bookType == 1;
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
                Set(&noPicture, *(const uint32_t *) msg);
                return *result = 1, true;
            case BOOK_MSG_REFRESH:
                Set(&role, *(const uint32_t *) msg);
                return *result = 1, true;
            case FRAME_MSG_PAINT: {
                const auto & paint = *(const FrameMsgPaint *) msg;
                if (!(paint.layerMask & 1) || role == BOOK_PAGE_ROLE_NONE)
                    break;
                const unsigned art = type1                          ? BOOK_ART_TYPE1_PAGE
                                     : role == BOOK_PAGE_ROLE_RIGHT ? BOOK_ART_RIGHT
                                     : noPicture                    ? BOOK_ART_LEFT_PLAIN
                                                                    : BOOK_ART_LEFT_PICTURE;
                const MathVec2 size = BookArtGetSize(art);
                BookArtDraw(hdr.frameId, art, paint.frameRect, { BOOK_PAGE_WIDTH / size.x, BOOK_PAGE_HEIGHT / size.y }, 0);
                break;
            }
            case FRAME_MSG_QUERY_INSETS:
                *(MathRect *) reply = type1 ? MathRect{ 8, 12, 16, 24 }
                                      : role == BOOK_PAGE_ROLE_LEFT ? MathRect{ 20, 12, 8, 24 }
                                                                    : MathRect{ 8, 20, 20, 24 };
                return *result = 1, true;
        }
        return false;
    }
};

// A page content class whose base is the page background.
void BookPageBase (FrameClassBaseQuery * query) {
    query->baseProc = BookPageBackgroundProc;
}

// ---------------------------------------------------------------------------
// Left page
// ---------------------------------------------------------------------------

enum : FrameChildCode {
    BOOK_LEFT_TAKE_OUT = 0,
    BOOK_LEFT_HAND_IN  = 1,
    BOOK_LEFT_DIVIDER  = 2,
    BOOK_LEFT_PICTURE  = 3,
    BOOK_LEFT_TITLE    = 4,
};

struct BookLeftPage : BookFrame {
    int page = -1;

    static void QueryBase (FrameClassBaseQuery * query) { BookPageBase(query); }

    void Create (const FrameMsgHdr & hdr, void *) {
        FrameCreate(hdr.frameId, BOOK_BUTTON_STYLES, BOOK_LEFT_TAKE_OUT, UiCtlBtnProc, (void *) TextEncode(BOOK_TEXT_TAKE_OUT), nullptr);
        FrameCreate(hdr.frameId, BOOK_BUTTON_STYLES, BOOK_LEFT_HAND_IN, UiCtlBtnProc, (void *) TextEncode(BOOK_TEXT_HAND_IN), nullptr);
        FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, BOOK_LEFT_PICTURE, BookPagePictureProc, nullptr, nullptr);
        BookCreateTextChild(hdr.frameId, BookText13Proc, BOOK_LEFT_TITLE, nullptr);
        FrameCreate(hdr.frameId, BOOK_DIVIDER_STYLES, BOOK_LEFT_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
        BookSend(hdr.frameId, BOOK_MSG_REFRESH, BOOK_PAGE_ROLE_LEFT);
    }

    static void Layout (BookLayout & pass) {
        FrameMarginsParams button = { FrameMarginsParams::WIDTH_MAX, BOOK_BUTTON_WIDTH };
        pass.Place(BOOK_LEFT_TITLE, 0x130);
        pass.Place(BOOK_LEFT_DIVIDER, 0x130);
        pass.Place(BOOK_LEFT_HAND_IN, 0x103, &button);
        pass.Place(BOOK_LEFT_TAKE_OUT, 0x103, &button);
        pass.Place(BOOK_LEFT_PICTURE, FRAME_PLACE_CENTER);
    }

    void Refresh (unsigned newPage) {
        page = (int) newPage;
        BookPageInfo info;
        BookGetPageInfo(newPage, &info);
        CtlTextSetCodedText(FrameGetChild(m_frameId, BOOK_LEFT_TITLE), BookGetTitle());
        const FrameId picture  = FrameGetChild(m_frameId, BOOK_LEFT_PICTURE);
        const bool    pictured = info.present && info.pageDef && info.pageDef->fileId;
        if (pictured)
            BookPictureOfPage(picture, *info.pageDef,
                              info.pageDef->flags & ITEM_PAGE_FLAG_ICON ? BOOK_PICTURE_ICON : BOOK_PICTURE_PAGE, false);
        bool changed = BookShow(picture, pictured);
        BookSend(m_frameId, BOOK_MSG_OPEN, !pictured);
        changed |= BookShow(FrameGetChild(m_frameId, BOOK_LEFT_TAKE_OUT),
                            info.present && info.pageDef && (info.pageDef->flags & ITEM_PAGE_FLAG_REMOVABLE));
        const FrameId handIn = FrameGetChild(m_frameId, BOOK_LEFT_HAND_IN);
        changed |= BookShow(handIn, (BookContextGet()->bookDef.flags & ITEM_BOOK_FLAG_HAND_IN) != 0);
        FrameEnable(handIn, MissionCliGetMap() == MISSION_MAP_OUTPOST);
        if (changed)
            FrameInvalidateLayout(m_frameId);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REDRAW_PAGES:
                Refresh(*(const uint32_t *) msg);
                return *result = 1, true;
            case FRAME_MSG_PAINT: {
                const auto & paint = *(const FrameMsgPaint *) msg;
                if (paint.layerMask & 2)
                    BookDrawCorner(hdr.frameId, true, paint.frameRect);
                return false;
            }
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.notifyId == CTL_NOTIFY_CLICKED && notify.childCode == BOOK_LEFT_TAKE_OUT)
                    FrameNotify(hdr.frameId, BOOK_NOTIFY_REMOVE_PAGE, 0, nullptr);
                else if (notify.notifyId == CTL_NOTIFY_CLICKED && notify.childCode == BOOK_LEFT_HAND_IN)
                    FrameNotify(hdr.frameId, BOOK_NOTIFY_HAND_IN, 0, nullptr);
                return *result = 1, true;
            }
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// Right page
// ---------------------------------------------------------------------------

enum : FrameChildCode {
    BOOK_RIGHT_MARKER   = 0,
    BOOK_RIGHT_DIVIDER  = 1,
    BOOK_RIGHT_STAMP    = 2,
    BOOK_RIGHT_BODY     = 3,
    BOOK_RIGHT_PUT_IN   = 4,
    BOOK_RIGHT_TITLE    = 5,
    BOOK_RIGHT_MISSING  = 6,
    BOOK_RIGHT_NUMBER   = 7,
};

struct BookRightPage : BookFrame {
    int page = -1;

    static void QueryBase (FrameClassBaseQuery * query) { BookPageBase(query); }

    void Create (const FrameMsgHdr & hdr, void *) {
        BookCreateView(hdr.frameId, BOOK_VIEW_STYLES, BOOK_RIGHT_BODY, BookTextMlProc);
        BookCreateTextChild(hdr.frameId, BookText13Proc, BOOK_RIGHT_TITLE, nullptr);
        FrameCreate(hdr.frameId, BOOK_DIVIDER_STYLES, BOOK_RIGHT_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
        const FrameId     stamp    = FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, BOOK_RIGHT_STAMP, CtlImgProc, nullptr, nullptr);
        const HGrMaterial material = BookArtGetMaterial(BOOK_ART_STAMP);
        CtlImgSetImage(stamp, material, { 101, 103 }, { 101.0f / 128, 103.0f / 128 }, { 0, 0 });
        HandleClose(material);
        BookCreateTextChild(hdr.frameId, BookText13Proc, BOOK_RIGHT_MISSING, TextEncode(BOOK_TEXT_MISSING));
        const FrameId marker = FrameCreate(hdr.frameId, BOOK_CHILD_STYLES, BOOK_RIGHT_MARKER, BookMarkerProc, nullptr, nullptr);
        BookSend(marker, BOOK_MSG_SET_ROW, BOOK_MARKER_HELD);
        BookCreateTextChild(hdr.frameId, BookText13Proc, BOOK_RIGHT_PUT_IN, TextEncode(BOOK_TEXT_PUT_IN));
        BookCreateTextChild(hdr.frameId, BookText14Proc, BOOK_RIGHT_NUMBER, nullptr);
        BookSend(hdr.frameId, BOOK_MSG_REFRESH, BOOK_PAGE_ROLE_RIGHT);
    }

    static void Layout (BookLayout & pass) {
        if (!pass.Shown(BOOK_RIGHT_STAMP)) {
            pass.Place(BOOK_RIGHT_TITLE, 0x130);
            pass.Place(BOOK_RIGHT_DIVIDER, 0x130);
            pass.Shrink(pass.TextHeight() / 2, FRAME_EDGE_TOP);
            pass.Place(BOOK_RIGHT_NUMBER, 3);
            pass.Shrink(32, FRAME_EDGE_BOTTOM);
            pass.Place(BOOK_RIGHT_BODY, 0x30);
            return;
        }
        pass.Place(BOOK_RIGHT_NUMBER, 3);
        pass.Shrink(100, FRAME_EDGE_TOP);
        pass.Place(BOOK_RIGHT_STAMP, 0x112);
        pass.Shrink(20, FRAME_EDGE_TOP);
        pass.Place(BOOK_RIGHT_MISSING, 0x112);
        pass.Shrink(20, FRAME_EDGE_TOP);
        if (!pass.Shown(BOOK_RIGHT_MARKER))
            return;
        MathRect &     r      = pass.Margins();
        const float    width  = r.x1 - r.x0;
        const MathVec2 marker = FrameMeasure(pass.Child(BOOK_RIGHT_MARKER), { 0, 0 });
        const MathVec2 label  = FrameMeasure(pass.Child(BOOK_RIGHT_PUT_IN), { width - marker.x - 10, width - marker.y - 10 });
        pass.Shrink((width - (marker.x + label.x + 10)) / 2, FRAME_EDGE_LEFT);
        pass.Place(BOOK_RIGHT_MARKER, 0x94);
        pass.Shrink(10, FRAME_EDGE_LEFT);
        pass.Shrink((marker.y - label.y) / 2, FRAME_EDGE_TOP);
        pass.Place(BOOK_RIGHT_PUT_IN, 0x14);
    }

    void Refresh (unsigned newPage) {
        const bool changedPage = page != (int) newPage;
        page                   = (int) newPage;
        BookPageInfo info;
        BookGetPageInfo(newPage, &info);
        const FrameId   view = FrameGetChild(m_frameId, BOOK_RIGHT_BODY);
        const wchar_t * body = info.Text(BOOK_TEXT_BODY);
        if (body) {
            CtlTextMlSetCodedText(BookViewPage(view), body);
            if (changedPage)
                CtlViewSetVertPos(view, 0);
        }
        CtlTextSetCodedText(FrameGetChild(m_frameId, BOOK_RIGHT_NUMBER), TextEncodeParams(BOOK_TEXT_PAGE_NUMBER, { { 1, newPage } }));
        const wchar_t * title = BookGetPageTitle(info);
        if (title)
            CtlTextSetCodedText(FrameGetChild(m_frameId, BOOK_RIGHT_TITLE), title);
        const bool missing = !info.present;
        const bool held    = missing && BookGetPageItem(newPage);
        for (FrameChildCode code : { BOOK_RIGHT_MARKER, BOOK_RIGHT_PUT_IN })
            BookShow(FrameGetChild(m_frameId, code), held);
        for (FrameChildCode code : { BOOK_RIGHT_MISSING, BOOK_RIGHT_STAMP })
            BookShow(FrameGetChild(m_frameId, code), missing);
        BookShow(FrameGetChild(m_frameId, BOOK_RIGHT_DIVIDER), !missing);
        BookShow(view, !missing && body);
        BookShow(FrameGetChild(m_frameId, BOOK_RIGHT_TITLE), !missing && title);
        FrameInvalidateLayout(m_frameId);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REDRAW_PAGES:
                Refresh(*(const uint32_t *) msg);
                return *result = 1, true;
            case FRAME_MSG_PAINT: {
                const auto & paint = *(const FrameMsgPaint *) msg;
                if ((paint.layerMask & 2) && page + 1 != (int) BookContextGet()->bookDef.pageCount)
                    BookDrawCorner(hdr.frameId, false, paint.frameRect);
                return false;
            }
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.childCode == BOOK_RIGHT_MARKER && notify.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(hdr.frameId, BOOK_NOTIFY_CLOSE, (uintptr_t) page, nullptr);
                return *result = 1, true;
            }
        }
        return false;
    }
};

} // namespace

int BookContentHostProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookHostProc(hdr, msg, reply);
}

FrameId BookHostCreate (FrameId parent, FrameChildCode code, FrameProc content) {
    const FrameId host  = FrameCreate(parent, 0, code, BookContentHostProc, nullptr, nullptr);
    BookHostChild child = { 0, content, nullptr };
    FrameSendMsg(host, BOOK_MSG_HOST_SET, &child, nullptr);
    return host;
}

int BookPageBackgroundProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookPageBackground>(hdr, msg, reply);
}

int BookLeftPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookLeftPage>(hdr, msg, reply);
}

int BookRightPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookRightPage>(hdr, msg, reply);
}
