// The book's art, page pictures, text styles, scroll bars and the
// step-by-step layout its pages share.

#include "client/ui/game/book/bklocal.h"

#include "base/rtl/file.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"

#include <cstring>

namespace {

struct BookArtFile {
    uint16_t width;
    uint16_t height;
    uint32_t typeMask;  // bit t: loaded for book type t
    uint32_t fileId;
};
const BookArtFile s_artFiles[ART_FILES] = {
    { 256, 512, 0x2, 332762 }, { 128, 512, 0x2, 329763 }, { 64, 64, 0x2, 335309 },
    { 256, 512, 0x1, 329742 }, { 256, 512, 0x1, 329744 }, { 128, 128, 0x1, 329765 },
    { 256, 512, 0x3, 329746 }, { 512, 512, 0x8, 329768 }, { 128, 512, 0x1, 332766 },
    { 128, 512, 0x1, 332768 }, { 64, 64, 0x1, 332770 },
};

struct BookArtManager {
    HGrMaterial m_materials[ART_FILES];
};
BookArtManager * s_artManager;

constexpr float    BOOK_CORNER_SIZE  = 64;
constexpr float    BOOK_CORNER_TOP   = 2;
constexpr float    BOOK_CORNER_INSET = 4;
constexpr int      BOOK_TEXT_STYLE_BODY  = 12;
constexpr int      BOOK_TEXT_STYLE_TITLE = 13;
constexpr int      BOOK_TEXT_STYLE_HEAD  = 14;

// Scroll bar pictures.
constexpr uint32_t BOOK_SCROLL_ARROWS = 329770;  // 64 x 16: four 16 x 16 arrows
constexpr uint32_t BOOK_SCROLL_TRACK  = 329771;
constexpr uint32_t BOOK_SCROLL_THUMB  = 329772;
constexpr float    BOOK_SCROLL_SIZE   = 16;
HFrameImageList    s_btnImage;

int BookTextProcOf (const FrameMsgHdr & hdr, void * msg, void * reply, FrameProc base, int style, bool mouseClear) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query            = (FrameClassBaseQuery *) msg;
            query->baseProc         = base;
            query->baseCreateParam  = query->createParam;
            break;
        }
        case FRAME_MSG_CREATE:
            FrameSetTextStyle(hdr.frameId, style);
            if (mouseClear)
                FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void BookArtPath (wchar_t path[FILE_ID_MAX_PATH], uint32_t fileId) {
    MakeArchiveFilePath(path, fileId);
}

int BookScrollBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT: {
            UI_ASSERT_NAMED(!s_btnImage, "!s_btnImage");
            wchar_t path[FILE_ID_MAX_PATH];
            BookArtPath(path, BOOK_SCROLL_ARROWS);
            s_btnImage = FrameImageListCreateFromArt(0, BOOK_TEX_OP, BOOK_LAYER_FLAGS, { 16, 16 }, { 64, 16 }, path, 4);
            break;
        }
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_btnImage);
            s_btnImage = nullptr;
            break;
        case CTL_SCROLL_MSG_QUERY_METRICS:
            *(CtlScrollMetrics *) reply = { BOOK_SCROLL_SIZE, BOOK_SCROLL_SIZE };
            return 1;
        case FRAME_MSG_DRAW: {
            const auto &   draw    = *(const FrameMsgDraw *) msg;
            uint32_t       pressed = 0;
            FrameSendMsg(hdr.frameId, CTL_SCROLL_MSG_GET_PRESSED, nullptr, &pressed);
            wchar_t path[FILE_ID_MAX_PATH];
            switch (draw.element) {
                case CTL_SCROLL_ELEMENT_ARROW_MAX:
                    FrameDrawImage(hdr.frameId, draw.rect, s_btnImage, pressed == 1 ? 3 : 1, draw.layer, draw.out);
                    return 1;
                case CTL_SCROLL_ELEMENT_ARROW_MIN:
                    FrameDrawImage(hdr.frameId, draw.rect, s_btnImage, pressed == 2 ? 2 : 0, draw.layer, draw.out);
                    return 1;
                case CTL_SCROLL_ELEMENT_TRACK:
                    BookArtPath(path, BOOK_SCROLL_TRACK);
                    FrameDrawArt(hdr.frameId, draw.rect, path, { 16, 16 }, { 0, 0 }, { 16, 16 }, BOOK_TEX_OP,
                                 BOOK_LAYER_FLAGS, draw.layer, draw.out);
                    return 1;
                case CTL_SCROLL_ELEMENT_THUMB:
                    BookArtPath(path, BOOK_SCROLL_THUMB);
                    FrameDrawArtFrame(hdr.frameId, draw.rect, path, { 16, 16 }, BOOK_TEX_OP, BOOK_LAYER_FLAGS,
                                      draw.layer, draw.out);
                    return 1;
            }
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int BookViewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query           = (FrameClassBaseQuery *) msg;
            query->baseProc        = CtlViewProc;
            query->baseCreateParam = query->createParam;
            break;
        }
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case CTL_VIEW_MSG_QUERY_SCROLL_CLASS:
            *(FrameProc *) reply = BookScrollBarProc;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

bool BookLayout::Shown (FrameChildCode code) const {
    const FrameId child = Child(code);
    return child && FrameIsShown(child);
}

void BookLayout::Place (FrameChildCode code, uint32_t flags, FrameMarginsParams * params) {
    if (!Shown(code))
        return;
    if (m_measure)
        FrameMeasureInMargins(Child(code), flags, &m_margins, &m_occupied, params);
    else
        FramePlaceInMargins(Child(code), flags, &m_margins, params);
}

void BookLayout::Shrink (float amount, uint32_t edge) {
    if (m_measure)
        FrameMarginsShrinkOccupied(amount, edge, &m_margins, &m_occupied);
    else
        FrameMarginsShrink(amount, edge, &m_margins);
}

float BookLayout::TextHeight () const {
    return FrameGetTextStyleHeight(BOOK_TEXT_STYLE_BODY);
}

bool BookLayoutMsg (const FrameMsgHdr & hdr, void * msg, void (*layout)(BookLayout & pass)) {
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED) {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        BookLayout     pass(hdr.frameId, { 0, 0, size.x, size.y }, false);
        layout(pass);
        return true;
    }
    if (hdr.msgId == FRAME_MSG_MEASURE) {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        BookLayout   pass(hdr.frameId, { 0, 0, measure.availableWidth, measure.availableHeight }, true);
        layout(pass);
        if (pass.Occupied().x || pass.Occupied().y)
            *measure.answer = pass.Occupied();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Texts and views
// ---------------------------------------------------------------------------

int BookText13Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookTextProcOf(hdr, msg, reply, CtlTextProc, BOOK_TEXT_STYLE_TITLE, false);
}

int BookText14Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookTextProcOf(hdr, msg, reply, CtlTextProc, BOOK_TEXT_STYLE_HEAD, false);
}

int BookText12Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookTextProcOf(hdr, msg, reply, CtlTextProc, BOOK_TEXT_STYLE_BODY, false);
}

int BookTextMlProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return BookTextProcOf(hdr, msg, reply, CtlTextMlProc, BOOK_TEXT_STYLE_BODY, true);
}

FrameId BookCreateTextChild (FrameId parent, FrameProc proc, FrameChildCode code, const wchar_t text[], uint32_t styles) {
    const FrameId frame = FrameCreate(parent, styles, code, proc, nullptr, nullptr);
    if (text)
        CtlTextSetCodedText(frame, text);
    return frame;
}

FrameId BookCreateView (FrameId parent, uint32_t styles, FrameChildCode code, FrameProc pageProc) {
    CtlViewFrame page = { 0, pageProc, nullptr };
    const FrameId view = FrameCreate(parent, styles, code, BookViewProc, &page, nullptr);
    FrameSetMouseFlags(BookViewPage(view), 0, (uint32_t) -1);
    return view;
}

FrameId BookViewPage (FrameId view) {
    return CtlViewGetPage(view);
}

// ---------------------------------------------------------------------------
// Art
// ---------------------------------------------------------------------------

HGrMaterial BookMaterialFromTexture (HGrTexture texture, uint32_t layerFlags) {
    const unsigned texOp = BOOK_TEX_OP;
    return GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, BOOK_MATERIAL_FLAGS, 0);
}

HGrMaterial BookMaterialLoad (uint32_t fileId, uint32_t layerFlags) {
    wchar_t path[FILE_ID_MAX_PATH];
    BookArtPath(path, fileId);
    const HGrTexture  texture  = GrTextureLoad(path, BOOK_TEXTURE_FLAGS);
    const HGrMaterial material = BookMaterialFromTexture(texture, layerFlags);
    HandleCloseSafe(texture);
    return material;
}

void BookArtLoad (unsigned bookType) {
    BookArtFree();
    s_artManager = new BookArtManager{};
    for (unsigned art = 0; art < ART_FILES; ++art)
        if (s_artFiles[art].typeMask & (1u << bookType))
            s_artManager->m_materials[art] = BookMaterialLoad(s_artFiles[art].fileId, BOOK_LAYER_FLAGS);
}

void BookArtFree () {
    if (!s_artManager)
        return;
    for (HGrMaterial material : s_artManager->m_materials)
        HandleCloseSafe(material);
    delete s_artManager;
    s_artManager = nullptr;
}

HGrMaterial BookArtGetMaterial (unsigned file) {
    UI_ASSERT_NAMED(s_artManager, "s_artManager");
    UI_ASSERT_NAMED(file < arrsize(s_artManager->m_materials), "file < arrsize(m_materials)");
    UI_ASSERT_NAMED(s_artManager->m_materials[file], "m_materials[file]");
    return (HGrMaterial) HandleDuplicate(s_artManager->m_materials[file]);
}

MathVec2 BookArtGetSize (unsigned file) {
    UI_ASSERT_NAMED(file < ART_FILES, "file < ART_FILES");
    return { (float) s_artFiles[file].width, (float) s_artFiles[file].height };
}

void BookArtDraw (FrameId frame, unsigned art, const MathRect & rect, const MathVec2 & texSize, unsigned layer) {
    const HGrMaterial material = BookArtGetMaterial(art);
    FrameDrawMaterial(frame, rect, material, texSize, { 0, 0 }, layer, nullptr);
    HandleClose(material);
}

void BookDrawCorner (FrameId frame, bool mirrored, const MathRect & rect) {
    MathRect corner = { rect.x1 - BOOK_CORNER_SIZE, rect.y0 + BOOK_CORNER_TOP, rect.x1,
                        rect.y0 + BOOK_CORNER_TOP + BOOK_CORNER_SIZE };
    if (mirrored) {
        corner.x0 = rect.x0 + BOOK_CORNER_SIZE - BOOK_CORNER_INSET;
        corner.x1 = rect.x0 - BOOK_CORNER_INSET;
    }
    BookArtDraw(frame, BOOK_ART_CORNER, corner, { 1, 1 }, 1);
}

// ---------------------------------------------------------------------------
// Page pictures
// ---------------------------------------------------------------------------

int BookPagePictureProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            FrameSetMouseFlags(FrameCreate(hdr.frameId, 0x380, 0, CtlImgProc, nullptr, nullptr), 0, (uint32_t) -1);
            break;
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = { 0, 0, ((const FrameMsgRectChanged *) msg)->clientSize.x,
                                 ((const FrameMsgRectChanged *) msg)->clientSize.y };
            FramePlaceInMargins(FrameGetChild(hdr.frameId, 0), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(FrameGetChild(hdr.frameId, 0), { measure.availableWidth, measure.availableHeight });
            return 1;
        }
        case BOOK_MSG_OPEN: {
            const auto &     picture = *(const BookPicture *) msg;
            wchar_t          path[FILE_ID_MAX_PATH];
            HGrTexture       texture = nullptr;
            if (picture.fromArchive) {
                BookArtPath(path, picture.fileId);
                texture = GrTextureLoad(path, picture.greyed ? BOOK_TEXTURE_GREY : BOOK_TEXTURE_FLAGS);
            }
            else
                texture = CpsLoadUiTextureFile(picture.fileId);
            if (picture.greyed && texture)
                GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
            const HGrMaterial material = BookMaterialFromTexture(texture, BOOK_LAYER_FLAGS);
            MathVec2          size{}, texSize{ 1, 1 };
            if (picture.mode == BOOK_PICTURE_ICON)
                size = { 64, 64 };
            else if (picture.mode == BOOK_PICTURE_PAGE) {
                size    = { 240, 330 };
                texSize = { 0.9375f, 0.64453125f };
            }
            CtlImgSetImage(FrameGetChild(hdr.frameId, 0), material, size, texSize, { 0, 0 });
            HandleCloseSafe(material);
            HandleCloseSafe(texture);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

void BookPictureOfPage (FrameId picture, const ConstItemPageDef & page, uint32_t mode, bool greyed) {
    BookPicture record = { !(page.flags & ITEM_PAGE_FLAG_UI_TEXTURE), page.fileId, mode, greyed };
    FrameSendMsg(picture, BOOK_MSG_OPEN, &record, nullptr);
}

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

void BookDragFeedback (FrameId source, const FrameDragMsg & drag) {
    wchar_t path[FILE_ID_MAX_PATH];
    if (drag.result) {
        BookArtPath(path, BOOK_CURSOR_ACCEPT);
        FrameSetCursorArt(source, path, { 0, 0 });
        return;
    }
    BookArtPath(path, BOOK_CURSOR_REFUSE);
    FrameSetCursorArt(source, path, { 0, 0 });
    BookArtPath(path, BOOK_CURSOR_FILE);
    FrameSetCursorFile(source, path);
}

int BookSend (FrameId frame, unsigned msgId, uint32_t value) {
    return FrameSendMsg(frame, msgId, &value, nullptr);
}

bool BookShow (FrameId frame, bool show) {
    if (!frame || FrameIsShown(frame) == show)
        return false;
    FrameShow(frame, show);
    return true;
}
