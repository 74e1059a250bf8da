// The book's buttons: the close and contents buttons, and the marker that
// tells whether a page is in the book, can be put in or is missing.

#include "client/ui/game/book/bklocal.h"

#include "base/rtl/file.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr uint32_t BOOK_ART_CLOSE_BUTTON = 329767;  // 64 x 128: three 64 x 36 images
constexpr uint32_t BOOK_ART_TOC_BUTTON   = 332772;
constexpr uint32_t BOOK_ART_MARKER       = 329741;  // 15 images of 32 x 32
constexpr unsigned BOOK_MARKER_IMAGES    = 15;
constexpr float    BOOK_MARKER_SIZE      = 22;

HFrameImageList s_imgListClose;
HFrameImageList s_imgListToc;
HFrameImageList s_imgListMarker;

HFrameImageList BookImageListFromArt (uint32_t fileId, const Coord2u & image, const Coord2u & art, unsigned count) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return FrameImageListCreateFromArt(0, BOOK_TEX_OP, BOOK_LAYER_FLAGS, image, art, path, count);
}

void BookImageListClose (HFrameImageList * list) {
    HandleCloseSafe(*list);
    *list = nullptr;
}

// 2 disabled or pushed, 1 under the mouse, else 0.
unsigned BookButtonImage (FrameId frame) {
    if (!FrameIsEnabled(frame) || CtlBtnIsPushed(frame))
        return 2;
    return FrameIsMouseOver(frame) ? 1 : 0;
}

int BookButtonBase (const FrameMsgHdr & hdr, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
            return 1;
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_MOUSE_HOVER:
            FrameInvalidateLayers(hdr.frameId, 1);
            return 1;
    }
    return 0;
}

// The pictures fill the whole button: no label insets.
bool BookButtonInsets (const FrameMsgHdr & hdr, void * reply) {
    if (hdr.msgId != FRAME_MSG_QUERY_INSETS)
        return false;
    *(MathRect *) reply = {};
    return true;
}

struct BookMarker : BookFrame {
    uint32_t state = BOOK_MARKER_AUTO;
    uint32_t row   = BOOK_MARKER_HIDDEN;

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int *) {
        switch (hdr.msgId) {
            case BOOK_MSG_SET_STATE:
                state = *(const uint32_t *) msg;
                FrameInvalidateLayers(hdr.frameId, 1);
                break;
            case BOOK_MSG_SET_ROW:
                row = *(const uint32_t *) msg;
                FrameInvalidateLayers(hdr.frameId, 1);
                break;
            case FRAME_MSG_PAINT: {
                const auto & paint = *(const FrameMsgPaint *) msg;
                const unsigned image = row * 3 + (state == BOOK_MARKER_AUTO ? BookButtonImage(hdr.frameId) : state);
                if ((paint.layerMask & 1) && image < BOOK_MARKER_IMAGES) {
                    const MathRect & r = paint.frameRect;
                    FrameDrawImage(hdr.frameId, { r.x0 - 5, r.y0 - 6, r.x1 + 6, r.y1 + 5 }, s_imgListMarker, image, 0,
                                   nullptr);
                }
                break;
            }
        }
        return false;
    }
};

} // namespace

int BookButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (BookButtonBase(hdr, msg) && hdr.msgId == FRAME_MSG_CLASS_BASE)
        return FrameDefProc(hdr, msg, reply);
    if (BookButtonInsets(hdr, reply))
        return 1;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_imgListClose, "!s_imgListClose");
            UI_ASSERT_NAMED(!s_imgListToc, "!s_imgListToc");
            s_imgListClose = BookImageListFromArt(BOOK_ART_CLOSE_BUTTON, { 64, 36 }, { 64, 128 }, 3);
            s_imgListToc   = BookImageListFromArt(BOOK_ART_TOC_BUTTON, { 64, 36 }, { 64, 128 }, 3);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            BookImageListClose(&s_imgListClose);
            BookImageListClose(&s_imgListToc);
            break;
        case FRAME_MSG_PAINT:
            if (((const FrameMsgPaint *) msg)->layerMask & 1)
                FrameDrawImage(hdr.frameId, ((const FrameMsgPaint *) msg)->frameRect,
                               hdr.styles & BOOK_STYLE_CLOSE ? s_imgListClose : s_imgListToc, BookButtonImage(hdr.frameId),
                               0, nullptr);
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { 64, 36 };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int BookMarkerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (BookButtonBase(hdr, msg) && hdr.msgId == FRAME_MSG_CLASS_BASE)
        return FrameDefProc(hdr, msg, reply);
    if (BookButtonInsets(hdr, reply))
        return 1;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_imgListMarker = BookImageListFromArt(BOOK_ART_MARKER, { 32, 32 }, { 128, 128 }, BOOK_MARKER_IMAGES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            BookImageListClose(&s_imgListMarker);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { BOOK_MARKER_SIZE, BOOK_MARKER_SIZE };
            return 1;
    }
    return BookInstanceProc<BookMarker>(hdr, msg, reply);
}

void BookMarkerSet (FrameId marker, uint32_t state, uint32_t row, bool enabled) {
    BookSend(marker, BOOK_MSG_SET_STATE, state);
    BookSend(marker, BOOK_MSG_SET_ROW, row);
    FrameEnable(marker, enabled);
    if (enabled)
        FrameSetMouseFlags(marker, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, (uint32_t) -1);
    else
        FrameSetMouseFlags(marker, 0, (uint32_t) -1);
}
