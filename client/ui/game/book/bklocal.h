#pragma once
// What the book window's frames share: their instance template, the
// step-by-step placement of children, the text styles, the art and the
// pictures of pages.

#include "client/ui/game/book/bkcontext.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctlinstance.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <new>

// Messages between the book's frames.
enum : unsigned {
    BOOK_MSG_OPEN         = 70,  // the first open of a book; a page picture: BookPicture
    BOOK_MSG_REFRESH      = 71,  // the same book after a change; a page background: its role
    BOOK_MSG_REDRAW_PAGES = 72,  // the inventory changed; to a page: show that page
    BOOK_MSG_ENABLE       = 73,
    BOOK_MSG_SET_STATE    = 81,
    BOOK_MSG_SET_ROW      = 82,
    BOOK_MSG_HOST_SET     = 0x7fffffff,  // to a content host: BookHostChild
};

// Notifications up to the book window.
enum : unsigned {
    BOOK_NOTIFY_CLOSE       = 6,
    BOOK_NOTIFY_HAND_IN     = 7,
    BOOK_NOTIFY_REMOVE_PAGE = 8,
    BOOK_NOTIFY_INSERT_PAGE = 9,
    BOOK_NOTIFY_SELECTED    = 10,
};

// A table-of-contents entry's notifications: its marker, its title.
enum : unsigned {
    BOOK_ENTRY_NOTIFY_MARKER = 6,
    BOOK_ENTRY_NOTIFY_TITLE  = 7,
};

// Drags of the book's pages and items.
enum : uint32_t {
    BOOK_DRAG_PAGE = 1,  // {book item id, page - 1}
    BOOK_DRAG_ITEM = 5,  // the item id
};
struct BookPageDrag {
    uint32_t bookItemId;
    uint32_t page;
};

constexpr uint32_t BOOK_STYLE_CLOSE   = 0x800000;   // the close button; else contents
constexpr uint32_t BOOK_CHILD_STYLES   = 0x100;
constexpr uint32_t BOOK_BUTTON_STYLES  = 0x20100;
constexpr uint32_t BOOK_DIVIDER_STYLES = 0x1100;
constexpr uint32_t BOOK_VIEW_STYLES    = 0x20100;
constexpr unsigned BOOK_TEXT_CONTENTS    = 71972;
constexpr unsigned BOOK_TEXT_TAKE_OUT    = 69950;
constexpr unsigned BOOK_TEXT_PAGE_NUMBER = 4;
constexpr uint32_t BOOK_TEXTURE_FLAGS = 48;
constexpr uint32_t BOOK_TEXTURE_GREY  = 112;
constexpr unsigned BOOK_TEX_OP        = 7;
constexpr uint32_t BOOK_LAYER_FLAGS   = 402;
constexpr uint32_t BOOK_MATERIAL_FLAGS = 992;
constexpr uint32_t BOOK_DRAG_DISTANCE_SQ = 9;
constexpr unsigned BOOK_CURSOR_ACCEPT = 9075;
constexpr unsigned BOOK_CURSOR_REFUSE = 8957;
constexpr unsigned BOOK_CURSOR_FILE   = 89820;

class BookFrame : public CtlInstance::CBase {
public:
    static void QueryBase (FrameClassBaseQuery *) {}
    void Create (const FrameMsgHdr &, void *) {}
    void Destroy () {}
    bool Handle (const FrameMsgHdr &, void *, void *, int *) { return false; }
};

// One pass of a step-by-step layout: places the children, or measures what
// the same steps need.
class BookLayout {
public:
    BookLayout (FrameId frameId, const MathRect & rect, bool measure)
        : m_frameId(frameId), m_margins(rect), m_measure(measure) {}
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    Shown (FrameChildCode code) const;
    void    Place (FrameChildCode code, uint32_t flags, FrameMarginsParams * params = nullptr);
    void    Shrink (float amount, uint32_t edge);
    float   TextHeight () const;
    MathRect & Margins () { return m_margins; }
    MathVec2   Occupied () const { return m_occupied; }

private:
    FrameId  m_frameId;
    MathRect m_margins;
    bool     m_measure;
    MathVec2 m_occupied{};
};

// Runs layout on FRAME_MSG_RECT_CHANGED and FRAME_MSG_MEASURE; false for any
// other message.
bool BookLayoutMsg (const FrameMsgHdr & hdr, void * msg, void (*layout)(BookLayout & pass));

// The instance pattern of the book's frames: T derives from CtlInstance::CBase
// and has bool Handle (hdr, msg, reply, int * result); true answers with result.
// A static Layout (BookLayout &) places its children, and measures them
// unless Handle answers the measure itself.
template <class T>
int BookInstanceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_SHUTDOWN:
            return FrameDefProc(hdr, msg, reply);
        case FRAME_MSG_CLASS_BASE:
            T::QueryBase((FrameClassBaseQuery *) msg);
            return FrameDefProc(hdr, msg, reply);
        case FRAME_MSG_CREATE: {
            UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            T * ptr        = new T{};
            *hdr.param     = static_cast<CtlInstance::CBase *>(ptr);
            ptr->m_frameId = hdr.frameId;
            ptr->Create(hdr, msg);
            break;
        }
        case FRAME_MSG_DESTROY: {
            T * ptr = CtlInstance::Ptr<T>(hdr);
            ptr->Destroy();
            delete ptr;
            *hdr.param = nullptr;
            break;
        }
        default:
            if (hdr.param && *hdr.param) {
                int result = 0;
                if (CtlInstance::Ptr<T>(hdr)->Handle(hdr, msg, reply, &result))
                    return result;
            }
            if constexpr (requires (BookLayout & pass) { T::Layout(pass); }) {
                if (BookLayoutMsg(hdr, msg, T::Layout) && hdr.msgId == FRAME_MSG_MEASURE)
                    return 1;
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

// Text controls in the book's styles.
int BookText13Proc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookText14Proc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookText12Proc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookTextMlProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A text child showing text (when not null).
FrameId BookCreateTextChild (FrameId parent, FrameProc proc, FrameChildCode code, const wchar_t text[],
                             uint32_t styles = BOOK_CHILD_STYLES);
// A scroll view with the book's scroll bars; its page is made with proc.
FrameId BookCreateView (FrameId parent, uint32_t styles, FrameChildCode code, FrameProc pageProc);
FrameId BookViewPage (FrameId view);

// Art.
enum : unsigned {
    BOOK_ART_TYPE1_PAGE    = 0,
    BOOK_ART_SPINE         = 1,
    BOOK_ART_SLOT          = 2,
    BOOK_ART_LEFT_PICTURE  = 3,
    BOOK_ART_LEFT_PLAIN    = 4,
    BOOK_ART_STAMP         = 5,
    BOOK_ART_RIGHT         = 6,
    BOOK_ART_LETTER        = 7,
    BOOK_ART_SHADE_FIRST   = 8,
    BOOK_ART_SHADE_SECOND  = 9,
    BOOK_ART_CORNER        = 10,
    ART_FILES              = 11,
};
void        BookArtLoad (unsigned bookType);
void        BookArtFree ();
HGrMaterial BookArtGetMaterial (unsigned file);
MathVec2    BookArtGetSize (unsigned file);
// The art stretched over rect, the part texSize of the texture from (0, 0).
void        BookArtDraw (FrameId frame, unsigned art, const MathRect & rect, const MathVec2 & texSize, unsigned layer);
void        BookDrawCorner (FrameId frame, bool mirrored, const MathRect & rect);
// A texture file of the archive as a material of the book's kind.
HGrMaterial BookMaterialFromTexture (HGrTexture texture, uint32_t layerFlags);
HGrMaterial BookMaterialLoad (uint32_t fileId, uint32_t layerFlags);

// A page's picture (BookPagePictureProc, message BOOK_MSG_OPEN).
enum : uint32_t { BOOK_PICTURE_ICON = 0, BOOK_PICTURE_PAGE = 1 };
struct BookPicture {
    uint32_t fromArchive;
    uint32_t fileId;
    uint32_t mode;
    uint32_t greyed;
};
int  BookPagePictureProc (const FrameMsgHdr & hdr, void * msg, void * reply);
void BookPictureOfPage (FrameId picture, const ConstItemPageDef & page, uint32_t mode, bool greyed);

// Buttons.
int BookButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookMarkerProc (const FrameMsgHdr & hdr, void * msg, void * reply);
enum : uint32_t {
    BOOK_MARKER_NORMAL   = 0,
    BOOK_MARKER_AUTO     = 3,
    BOOK_MARKER_PRESENT  = 3,  // rows
    BOOK_MARKER_HELD     = 4,
    BOOK_MARKER_HELD_T1  = 2,
    BOOK_MARKER_HIDDEN   = 5,
};
void BookMarkerSet (FrameId marker, uint32_t state, uint32_t row, bool enabled);

// Pages.
struct BookHostChild {
    uint32_t  styles;
    FrameProc proc;
    void *    createParam;
};
int BookContentHostProc (const FrameMsgHdr & hdr, void * msg, void * reply);
FrameId BookHostCreate (FrameId parent, FrameChildCode code, FrameProc content);
int BookPageBackgroundProc (const FrameMsgHdr & hdr, void * msg, void * reply);
struct BookTocDef {
    uint32_t min;
    uint32_t max;
    uint32_t side;  // 0 left, 1 right
};
// The list's entry of the page, made when missing, shown for that page.
void BookListEntry (FrameId list, unsigned page);
int BookTocHalfProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookTocEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookCipherPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookCipherSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookLeftPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookRightPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookSinglePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A press that becomes a drag once the pointer has moved 3 pixels.
struct BookPress {
    float pressX  = 0;
    float pressY  = 0;
    bool  pressed = false;

    void Press (const FrameMouseMsg & mouse) {
        pressX  = mouse.x;
        pressY  = mouse.y;
        pressed = true;
    }
    // True once, when the press has moved far enough.
    bool Moved (const FrameMouseMsg & mouse) {
        const float dx = mouse.x - pressX, dy = mouse.y - pressY;
        if (!pressed || dx * dx + dy * dy < BOOK_DRAG_DISTANCE_SQ)
            return false;
        pressed = false;
        return true;
    }
};

// Drags of page items: the cursor while the drag moves.
void BookDragFeedback (FrameId source, const FrameDragMsg & drag);

// The four book types.
int BookTurnBookProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookModelBookProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookSlotBookProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int BookLetterProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Sends a message with a 32-bit value as its record.
int BookSend (FrameId frame, unsigned msgId, uint32_t value);
// A frame shown or hidden; true when that changed.
bool BookShow (FrameId frame, bool show);
