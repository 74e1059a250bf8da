// The letter: the text of page 1 on a sheet of paper.

#include "client/ui/game/book/bklocal.h"

#include "engine/controls/ctltextml.h"

namespace {

enum : FrameChildCode {
    BOOK_LETTER_CLOSE = 0,
    BOOK_LETTER_PAGE  = 1,
};
constexpr FrameChildCode BOOK_LETTER_BODY = 1;
constexpr MathVec2       BOOK_LETTER_SIZE = { 400, 500 };
constexpr unsigned       BOOK_LETTER_SHOWN_PAGE = 1;

struct BookLetterPage : BookFrame {
    static void Layout (BookLayout & pass) {
        pass.Shrink(80, FRAME_EDGE_TOP);
        pass.Shrink(30, FRAME_EDGE_LEFT);
        pass.Shrink(30, FRAME_EDGE_RIGHT);
        pass.Shrink(80, FRAME_EDGE_BOTTOM);
        pass.Place(BOOK_LETTER_BODY, 0x30);
    }

    void Create (const FrameMsgHdr & hdr, void *) {
        BookCreateView(hdr.frameId, BOOK_VIEW_STYLES, BOOK_LETTER_BODY, BookTextMlProc);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_REDRAW_PAGES: {
                BookPageInfo info;
                BookGetPageInfo(*(const uint32_t *) msg, &info);
                const FrameId   view = FrameGetChild(hdr.frameId, BOOK_LETTER_BODY);
                const wchar_t * body = info.Text(BOOK_TEXT_BODY);
                if (body)
                    CtlTextMlSetCodedText(BookViewPage(view), body);
                if (BookShow(view, body != nullptr))
                    FrameInvalidateLayout(hdr.frameId);
                return *result = 1, true;
            }
            case FRAME_MSG_PAINT: {
                const auto & paint = *(const FrameMsgPaint *) msg;
                if (paint.layerMask & 1)
                    BookArtDraw(hdr.frameId, BOOK_ART_LETTER, paint.frameRect, { 400.0f / 512, 500.0f / 512 }, 0);
                return false;
            }
        }
        return false;
    }
};

int BookLetterPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookLetterPage>(hdr, msg, reply);
}

struct BookLetter : BookFrame {
    void Create (const FrameMsgHdr & hdr, void *) {
        BookArtLoad(3);
        const FrameId close = FrameCreate(hdr.frameId, BOOK_STYLE_CLOSE, BOOK_LETTER_CLOSE, BookButtonProc, nullptr, nullptr);
        FrameSetLayer(close, 0);
        FrameSetRect(close, { 391, 450 }, { 64, 36 });
        const FrameId page = FrameCreate(hdr.frameId, 0, BOOK_LETTER_PAGE, BookLetterPageProc, nullptr, nullptr);
        FrameSetLayer(page, 1);
        FrameSetRect(page, { 0, 0 }, BOOK_LETTER_SIZE);
    }

    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        switch (hdr.msgId) {
            case BOOK_MSG_OPEN:
            case BOOK_MSG_REFRESH:
                BookSend(FrameGetChild(hdr.frameId, BOOK_LETTER_PAGE), BOOK_MSG_REDRAW_PAGES, BOOK_LETTER_SHOWN_PAGE);
                return *result = 1, true;
            case FRAME_MSG_MEASURE:
                *((const FrameMsgMeasure *) msg)->answer = BOOK_LETTER_SIZE;
                return *result = 1, true;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto & notify = *(const FrameNotifyMsg *) msg;
                if (notify.childCode == BOOK_LETTER_CLOSE && notify.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(hdr.frameId, BOOK_NOTIFY_CLOSE, 0, nullptr);
                return *result = 1, true;
            }
        }
        return false;
    }
};

} // namespace

int BookLetterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookInstanceProc<BookLetter>(hdr, msg, reply);
}
