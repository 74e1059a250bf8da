// The model book: a turning model beside one page that unrolls. While the
// book is empty the page is the cipher page; once a page is in, that page is
// shown with a button to take it out. Every request closes the page, which
// opens again once the server's answer has made the book consistent.

#include "client/ui/game/book/bklocal.h"

#include "base/rtl/file.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictldecor.h"
#include "engine/controls/ctl3dmodel.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/services/mathsmooth.h"
#include "engine/text/text.h"

#include <algorithm>
#include <bit>

namespace {

enum : FrameChildCode {
    BOOK_MODEL_CLOSE  = 0,
    BOOK_MODEL_VIEW   = 1,
    BOOK_MODEL_CIPHER = 2,
    BOOK_MODEL_PAGE   = 3,
    BOOK_MODEL_SPINE  = 4,
};
enum : FrameChildCode {
    BOOK_SINGLE_TAKE_OUT = 0,
    BOOK_SINGLE_DIVIDER  = 1,
    BOOK_SINGLE_BODY     = 2,
    BOOK_SINGLE_TITLE    = 4,
};
constexpr uint32_t BOOK_MODEL_FILE      = 329762;
constexpr MathVec2 BOOK_MODEL_SIZE      = { 512, 490 };
constexpr uint32_t BOOK_MODEL_ACCEPT    = 3;
constexpr float    BOOK_MODEL_SETTLE    = 0.1f;
constexpr float    BOOK_MODEL_UNROLL    = 0.75f;
constexpr float    BOOK_MODEL_MARGIN    = 20;
constexpr BookTocDef BOOK_CIPHER_RANGE  = { 1, 9, 1 };
constexpr uint32_t BOOK_MODEL_CLOSING_SEQUENCE = 0x30502bc2;
constexpr unsigned BOOK_MODEL_CLOSING_FLAGS    = 4;

struct BookModelBook : BookFrame {
    uint32_t    settled      = 1;
    int         selectedItem = -1;
    uint32_t    shownPage    = 0;
    SmoothFloat progress{ 1.0f, 1.0f, 1.0f, 0.0f };

    void Create (const FrameMsgHdr & hdr, void *) {
        BookArtLoad(1);
        const FrameId view = FrameCreate(hdr.frameId, 0x140, BOOK_MODEL_VIEW, CtlModelViewProc, nullptr, nullptr);
        FrameSetLayer(view, 3);
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, BOOK_MODEL_FILE);
        CtlModelViewSetModel(view, path);
        CtlModelViewSetEye(view, { 0, 39.5f, 0 });
        const uint8_t white[3] = { 255, 255, 255 };
        CtlModelViewSetLight(view, { 1, -1, -1 }, white, 0.75f, white, 0.1f);
        const FrameId     spine    = FrameCreate(hdr.frameId, 0, BOOK_MODEL_SPINE, CtlImgProc, nullptr, nullptr);
        const HGrMaterial material = BookArtGetMaterial(BOOK_ART_SPINE);
        CtlImgSetImage(spine, material, { 128, 450 }, { 1, 450.0f / 512 }, { 0, 0 });
        HandleClose(material);
        FrameSetLayer(spine, 1);
        FrameSetLayer(FrameCreate(hdr.frameId, BOOK_STYLE_CLOSE, BOOK_MODEL_CLOSE, BookButtonProc, nullptr, nullptr), 2);
        FrameShow(BookHostCreate(hdr.frameId, BOOK_MODEL_CIPHER, BookCipherPageProc), false);
        FrameShow(BookHostCreate(hdr.frameId, BOOK_MODEL_PAGE, BookSinglePageProc), false);
        FrameRegisterMsg(hdr.frameId, FRAME_MSG_TICK);
        FrameRegisterMsg(hdr.frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
        FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
        FrameFadeOpacity(hdr.frameId, 0, 1, 0.5f, FRAME_FADE_FROM_SOURCE);
    }

    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Mask () const { return BookContextGet()->bookDef.pageMask; }

    void RedrawCipher () {
        FrameSendMsg(Child(BOOK_MODEL_CIPHER), BOOK_MSG_REDRAW_PAGES, (void *) &BOOK_CIPHER_RANGE, nullptr);
    }

    void Refresh () {
        if (Mask())
            BookSend(Child(BOOK_MODEL_PAGE), BOOK_MSG_REDRAW_PAGES, shownPage);
        else {
            shownPage = 0;
            RedrawCipher();
        }
    }

    void StartClosing () {
        CtlModelViewPlaySequence(Child(BOOK_MODEL_VIEW), BOOK_MODEL_CLOSING_SEQUENCE, BOOK_MODEL_CLOSING_FLAGS);
        progress.target = 0;
        settled         = 0;
        BookSend(Child(BOOK_MODEL_PAGE), BOOK_MSG_ENABLE, 0);
        FrameEnable(Child(BOOK_MODEL_CIPHER), false);
    }

    // The page the item fits when it is missing from this empty book; 0 none.
    unsigned DropPage (uint32_t item) const {
        return Mask() || (int) item == selectedItem ? 0 : BookGetMissingPageOfItem(item);
    }

    void Tick (float dt) {
        progress.Update(dt);
        const bool consistent = (shownPage != 0) == (Mask() != 0);
        if (!settled && progress.value < BOOK_MODEL_SETTLE && consistent) {
            progress.target = 1;
            progress.value  = BOOK_MODEL_SETTLE;
            settled         = 1;
            FrameShow(Child(BOOK_MODEL_CIPHER), Mask() == 0);
            FrameShow(Child(BOOK_MODEL_PAGE), Mask() != 0);
            BookSend(Child(BOOK_MODEL_PAGE), BOOK_MSG_ENABLE, 1);
            FrameEnable(Child(BOOK_MODEL_CIPHER), true);
        }
        const MathRect client    = FrameGetClientRect(m_frameId);
        const float    w         = client.x1 - client.x0;
        const float    h         = client.y1 - client.y0;
        const float    pageWidth = BOOK_MODEL_UNROLL * w;
        const float    spine     = std::max(0.0f, (progress.value - BOOK_MODEL_UNROLL) * 4);
        const FrameId  spineId   = Child(BOOK_MODEL_SPINE);
        const float    spineW    = 0.25f * w * spine;
        if (spine >= 0.1f) {
            FrameSetSize(spineId, { spineW, h - 2 * BOOK_MODEL_MARGIN });
            FrameSetScrollOffset(spineId, { -(1 - progress.value) * 0.25f * w, 0 });
        }
        FrameShow(spineId, spine >= 0.1f);
        const float   open = progress.value < BOOK_MODEL_UNROLL ? progress.value * 1.3333334f : 1;
        const FrameId host = FrameIsShown(Child(BOOK_MODEL_CIPHER)) ? Child(BOOK_MODEL_CIPHER) : Child(BOOK_MODEL_PAGE);
        const MathVec2 pos  = { 0.25f * w + (spine >= 0.1f ? spineW : 0) - 0.5f, BOOK_MODEL_MARGIN };
        const MathVec2 size = { open * pageWidth, h - 2 * BOOK_MODEL_MARGIN };
        FrameSetRect(host, pos, size);
        FrameSetScrollOffset(host, { -pageWidth * (1 - open), 0 });
        FrameSetPos(Child(BOOK_MODEL_CLOSE), { pos.x + size.x - 139, 400 });
    }

    void ChildNotify (const FrameNotifyMsg & notify) {
        switch (notify.childCode) {
            case BOOK_MODEL_CLOSE:
                if (notify.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, BOOK_NOTIFY_CLOSE, 0, nullptr);
                break;
            case BOOK_MODEL_CIPHER:
                if (notify.notifyId == BOOK_ENTRY_NOTIFY_MARKER || notify.notifyId == BOOK_ENTRY_NOTIFY_TITLE) {
                    StartClosing();
                    FrameNotify(m_frameId, BOOK_NOTIFY_INSERT_PAGE, notify.value, nullptr);
                    shownPage = (uint32_t) notify.value;
                    BookSend(Child(BOOK_MODEL_PAGE), BOOK_MSG_REDRAW_PAGES, shownPage);
                }
                else if (notify.notifyId == BOOK_NOTIFY_INSERT_PAGE)
                    *(int *) notify.param = selectedItem;
                else if (notify.notifyId == BOOK_NOTIFY_SELECTED)
                    selectedItem = -1;
                break;
            case BOOK_MODEL_PAGE:
                if (notify.notifyId == BOOK_NOTIFY_INSERT_PAGE) {
                    StartClosing();
                    FrameNotify(m_frameId, BOOK_NOTIFY_REMOVE_PAGE, shownPage, nullptr);
                    selectedItem = -1;
                    shownPage    = 0;
                    RedrawCipher();
                }
                break;
        }
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
                if (Mask())
                    shownPage = std::bit_width(Mask());
                Refresh();
                FrameShow(Child(BOOK_MODEL_PAGE), Mask() != 0);
                FrameShow(Child(BOOK_MODEL_CIPHER), Mask() == 0);
                return *result = 1, true;
            case BOOK_MSG_REFRESH:
                Refresh();
                return *result = 1, true;
            case BOOK_MSG_REDRAW_PAGES:
                RedrawCipher();
                return *result = 1, true;
            case UI_MSG_ITEM_REMOVED_FROM_BAG:
                if ((int) ((const uint32_t *) msg)[1] == selectedItem) {
                    selectedItem = -1;
                    RedrawCipher();
                }
                return *result = 1, true;
            case FRAME_MSG_TICK:
                Tick(((const FrameMsgUpdate *) msg)->smoothed);
                return false;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = BOOK_MODEL_SIZE;
                return *result = 1, true;
            case FRAME_MSG_RECT_CHANGED: {
                const MathVec2     size   = ((const FrameMsgRectChanged *) msg)->clientSize;
                MathRect           rect   = { 0, 0, size.x, size.y };
                FrameMarginsParams params = { FrameMarginsParams::WIDTH_GIVEN, size.x * 0.5f };
                FramePlaceInMargins(Child(BOOK_MODEL_VIEW), 0xc4, &rect, &params);
                FrameSetPos(Child(BOOK_MODEL_SPINE), { size.x * 0.25f, BOOK_MODEL_MARGIN });
                return false;
            }
            case FRAME_MSG_DRAG_OVER: {
                const auto & drag = *(const FrameDragMsg *) msg;
                *(uint32_t *) drag.result =
                    drag.type == BOOK_DRAG_ITEM && drag.data && DropPage(*(const uint32_t *) drag.data) ? BOOK_MODEL_ACCEPT : 0;
                return *result = 1, true;
            }
            case FRAME_MSG_DROP: {
                const auto & drag = *(const FrameDragMsg *) msg;
                if (drag.type != BOOK_DRAG_ITEM || !drag.data)
                    return *result = 1, true;
                const uint32_t item = *(const uint32_t *) drag.data;
                if ((int) item != selectedItem && BookGetPageOfItem(item) > 0) {
                    selectedItem = (int) item;
                    RedrawCipher();
                }
                return *result = 1, true;
            }
            case FRAME_MSG_CHILD_NOTIFY:
                ChildNotify(*(const FrameNotifyMsg *) msg);
                return *result = 1, true;
        }
        (void) reply;
        return false;
    }
};

// ---------------------------------------------------------------------------
// The single page
// ---------------------------------------------------------------------------

struct BookSinglePage : BookFrame {
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = BookPageBackgroundProc; }

    static void Layout (BookLayout & pass) {
        pass.Place(BOOK_SINGLE_TITLE, 0x130);
        pass.Place(BOOK_SINGLE_DIVIDER, 0x130);
        pass.Shrink(pass.TextHeight() / 2, FRAME_EDGE_TOP);
        pass.Place(BOOK_SINGLE_TAKE_OUT, 0x103);
        pass.Place(BOOK_SINGLE_BODY, 0x30);
    }

    void Create (const FrameMsgHdr & hdr, void *) {
        BookCreateView(hdr.frameId, BOOK_VIEW_STYLES, BOOK_SINGLE_BODY, BookTextMlProc);
        BookCreateTextChild(hdr.frameId, BookText13Proc, BOOK_SINGLE_TITLE, nullptr);
        FrameCreate(hdr.frameId, BOOK_DIVIDER_STYLES, BOOK_SINGLE_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
        FrameCreate(hdr.frameId, BOOK_BUTTON_STYLES, BOOK_SINGLE_TAKE_OUT, UiCtlBtnProc,
                    (void *) TextEncode(BOOK_TEXT_TAKE_OUT), nullptr);
        BookSend(hdr.frameId, BOOK_MSG_REFRESH, 1);
    }

    void Show (unsigned page) {
        if (!page)
            return;
        BookPageInfo info;
        BookGetPageInfo(page, &info);
        const FrameId   view  = FrameGetChild(m_frameId, BOOK_SINGLE_BODY);
        const wchar_t * body  = info.Text(BOOK_TEXT_BODY);
        const FrameId   title = FrameGetChild(m_frameId, BOOK_SINGLE_TITLE);
        const wchar_t * text  = BookGetPageTitle(info);
        if (body)
            CtlTextMlSetCodedText(BookViewPage(view), body);
        if (text)
            CtlTextSetCodedText(title, text);
        const bool bodyChanged  = BookShow(view, body != nullptr);
        const bool titleChanged = BookShow(title, text != nullptr);
        if (bodyChanged || titleChanged)
            FrameInvalidateLayout(m_frameId);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REDRAW_PAGES:
                Show(*(const uint32_t *) msg);
                return *result = 1, true;
            case BOOK_MSG_ENABLE:
                FrameEnable(FrameGetChild(hdr.frameId, BOOK_SINGLE_TAKE_OUT), *(const uint32_t *) msg != 0);
                return *result = 1, true;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.childCode == BOOK_SINGLE_TAKE_OUT && notify.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(hdr.frameId, BOOK_NOTIFY_INSERT_PAGE, 0, nullptr);
                return *result = 1, true;
            }
        }
        return false;
    }
};

} // namespace

int BookModelBookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookModelBook>(hdr, msg, reply);
}

int BookSinglePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookSinglePage>(hdr, msg, reply);
}
