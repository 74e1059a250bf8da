// The entry list of a store category and its tiles: the list slides out of
// view when the category changes, is refilled once out of view and slides
// back; a tile shows its entry's art once the file is present.

#include "client/ui/store/storelocal.h"
#include "client/ui/store/storeui.h"

#include "client/const/constaccount.h"
#include "client/mission/mscliserver.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grtex.h"
#include "engine/services/mathsmooth.h"
#include "base/rtl/handle.h"

namespace {

constexpr unsigned STORE_ORDER_KEYS = 100;
const uint8_t s_storeOrder[STORE_ORDER_KEYS] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0,  10, 99, 99, 99, 99, 99,
    99, 99, 38, 39, 40, 41, 2,  3,  4,  5,  6,  7,  50, 50, 50, 50, 50, 50, 48, 49, 50, 51, 52, 53, 54,
    55, 56, 57, 58, 59, 60, 29, 50, 20, 21, 22, 11, 61, 1,  2,  3,  4,  1,  30, 31, 0,  36, 37, 0,  45,
    46, 0,  32, 33, 0,  40, 41, 42, 0,  43, 44, 0,  23, 24, 25, 38, 39, 0,  47, 48, 0,  34, 35, 0,  0,
};

enum : FrameChildCode {
    LIST_CHILD_VIEW     = 0,
    HEADER_CHILD_NAME   = 0,
    HEADER_CHILD_ICON   = 1,
    TILE_CHILD_ART      = 0,
    TILE_CHILD_NAME     = 1,
    TILE_CHILD_SELECTED = 2,
    TILE_CHILD_ICON     = 3,
};

constexpr unsigned STORE_CATEGORY_NONE    = 2;
constexpr float    STORE_SLIDE_SMOOTHING  = 0.125f;
constexpr float    STORE_SLIDE_OUT        = 0.01f;
constexpr float    STORE_LIST_X           = 10;
constexpr uint32_t STORE_VIEW_STYLES      = 0x20300;
constexpr unsigned STORE_CATEGORY_TEXT[2] = { 32943, 32944 };
constexpr float    STORE_NAME_FADE        = 0.125f;
constexpr int      STORE_HEADER_TEXT_STYLE = 8;
constexpr uint32_t STORE_ICON_ART         = 200619;
constexpr Coord2u  STORE_ICON_DIMS        = { 16, 16 };
constexpr MathVec2 STORE_ICON_SIZE        = { 16, 16 };
constexpr unsigned STORE_ICON_LAYER       = 1;
constexpr uint32_t STORE_TILE_COMPACT     = 0x2000;
constexpr uint32_t STORE_TILE_TALL        = 0x4000;
constexpr uint32_t STORE_TILE_NAME_STYLES = 0x4300;
constexpr int      STORE_TILE_TEXT_STYLE  = 1;
constexpr uint32_t STORE_TILE_ART_MOUSE   = 0x10;
constexpr uint32_t STORE_HIGHLIGHT_STYLES = 0x1380;
constexpr float    STORE_ART_TALL         = 200;
constexpr float    STORE_ART_HEIGHT       = 128;
constexpr uint32_t STORE_ART_TEX          = 48;
constexpr uint32_t STORE_ART_TEX_GREY     = 112;
constexpr unsigned STORE_ART_OP           = 7;
constexpr uint32_t STORE_ART_LAYER        = 18;
constexpr uint32_t STORE_ART_MATERIAL     = 992;

int StoreIconProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << STORE_ICON_LAYER)
            UiArtDrawImage(hdr.frameId, paint.frameRect, STORE_ICON_ART, STORE_ICON_DIMS, STORE_ICON_LAYER);
    }
    return FrameDefProc(hdr, msg, reply);
}


// The category header: the store icon and the category's name, faded.
int StoreCategoryHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            StoreCreateIcon(hdr.frameId, HEADER_CHILD_ICON);
            const FrameId name = FrameCreate(hdr.frameId, 0, HEADER_CHILD_NAME, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(name, STORE_HEADER_TEXT_STYLE);
            FrameSetOpacity(name, 0);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = { measure.availableWidth, FrameGetTextHeight(hdr.frameId) * 1.5f };
            return 1;
        }
        case FRAME_MSG_RECT_CHANGED: {
            MathRect           margins = StoreLocalRect(hdr.frameId);
            FrameMarginsParams icon    = {};
            icon.inputMask = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
            icon.width     = STORE_ICON_SIZE.x;
            icon.height    = STORE_ICON_SIZE.y;
            FramePlaceInMargins(FrameGetChild(hdr.frameId, HEADER_CHILD_ICON), FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W,
                                &margins, &icon);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, HEADER_CHILD_NAME), FRAME_PLACE_LEFT | FRAME_PLACE_FILL_V,
                                &margins, nullptr);
            break;
        }
        case STORE_HEADER_MSG_CATEGORY: {
            const unsigned category = (unsigned) FrameMsgValue(msg);
            const FrameId  name     = FrameGetChild(hdr.frameId, HEADER_CHILD_NAME);
            if (category >= STORE_CATEGORY_NONE) {
                FrameFadeOpacity(name, 1, 0, STORE_NAME_FADE, 0);
            }
            else {
                CtlTextSetCodedText(name, TextEncode(STORE_CATEGORY_TEXT[category]));
                FrameFadeOpacity(name, 0, 1, STORE_NAME_FADE, 0);
            }
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

class StoreEntryList final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId view = FrameCreate(m_frameId, STORE_VIEW_STYLES, LIST_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
        CtlViewSetHeader(view, 0, StoreCategoryHeaderProc, nullptr);
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_SET_SORT_FUNC, (void *) StoreEntryTileOrder, nullptr);
        for (unsigned msgId : { (unsigned) FRAME_MSG_PRE_RENDER, (unsigned) UI_MSG_MISSION_CLIENT_INFO,
                                (unsigned) StoreMsgCartAdded, (unsigned) StoreMsgCategoryChanged,
                                (unsigned) StoreMsgEntrySelected, (unsigned) StoreMsgCartRemoved,
                                (unsigned) StoreMsgCartQuantity, (unsigned) StoreMsgCartReplaceDone })
            FrameRegisterMsg(m_frameId, msgId);
    }
    void OnPreRender (void * msg) override {
        m_slide.Update(((const FrameMsgPreRender *) msg)->elapsed);
        if (m_slide.target == 0 && m_slide.value < STORE_SLIDE_OUT) {
            m_slide.target = 1;
            Fill();
            for (FrameChildCode code = 0; code < (FrameChildCode) STORE_ORDER_KEYS; ++code) {
                if (const FrameId tile = Item(code))
                    FrameSendMsg(tile, STORE_TILE_MSG_SELECTED, FrameMsgFromValue(m_selected), nullptr);
            }
        }
        const float    height = FrameGetScreenSize().y;
        const FrameId  view   = FrameGetChild(m_frameId, LIST_CHILD_VIEW);
        const MathRect rect   = FrameGetClientRect(m_frameId);
        FrameSetRect(view, { STORE_LIST_X, height * m_slide.value - height }, { rect.x1 - rect.x0, rect.y1 - rect.y0 });
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case UI_MSG_MISSION_CLIENT_INFO:
            case StoreMsgCartAdded:
            case StoreMsgCartRemoved:
            case StoreMsgCartQuantity: {
                const FrameId     view = FrameGetChild(m_frameId, LIST_CHILD_VIEW);
                const int32_t     pos  = CtlViewGetVertScroll(view).position;
                Fill();
                CtlViewSetVertPos(view, pos);
                return true;
            }
            case StoreMsgCartReplaceDone: Fill(); return true;
            case StoreMsgCategoryChanged: {
                const unsigned category = (unsigned) FrameMsgValue(msg);
                if (category == m_category)
                    return true;
                m_category = category;
                if (m_slide.target != 0) {
                    m_slide.target = 0;
                    FrameSendMsg(CtlViewGetHeader(FrameGetChild(m_frameId, LIST_CHILD_VIEW)), STORE_HEADER_MSG_CATEGORY,
                                 FrameMsgFromValue(STORE_CATEGORY_NONE), nullptr);
                }
                return true;
            }
            case StoreMsgEntrySelected: m_selected = (unsigned) FrameMsgValue(msg); return true;
            default: *result = 0; return false;
        }
    }

private:
    FrameId List () const { return CtlViewGetPage(FrameGetChild(m_frameId, LIST_CHILD_VIEW)); }
    FrameId Item (FrameChildCode code) const {
        FrameId item = 0;
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, FrameMsgFromValue((uintptr_t) code), &item);
        return item;
    }
    void Fill () {
        if (m_category >= STORE_CATEGORY_NONE)
            return;
        const FrameId view = FrameGetChild(m_frameId, LIST_CHILD_VIEW);
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_REMOVE_ALL, nullptr, nullptr);
        CtlViewSetVertPos(view, 0);
        const ConstStoreRun run = ConstStoreGetCategory(m_category);
        for (unsigned at = run.first; at <= run.last; ++at) {
            const unsigned entry = ConstStoreGetSorted(at).id;
            if (!StoreEntryIsOffered(entry))
                continue;
            const CtlFrameListItem item = { 0, (FrameChildCode) entry, StoreEntryTileProc, (void *) (uintptr_t) entry };
            FrameSendMsg(List(), CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, nullptr);
        }
        FrameSendMsg(CtlViewGetHeader(view), STORE_HEADER_MSG_CATEGORY, FrameMsgFromValue(m_category), nullptr);
    }

    SmoothFloat m_slide{ STORE_SLIDE_SMOOTHING, 0, 0, 0 };
    unsigned    m_category = STORE_CATEGORY_NONE;
    unsigned    m_selected = (unsigned) -1;
};

class StoreEntryTile final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_entry = (unsigned) (uintptr_t) *(void **) msg;
        UI_ASSERT_NAMED(m_entry < STORE_RECORDS, "entry < STORE_RECORDS");
        const ConstStoreRecord & record = ConstStoreGet(m_entry);
        const FrameId name = FrameCreate(m_frameId, STORE_TILE_NAME_STYLES, TILE_CHILD_NAME, CtlTextProc,
                                         (void *) TextEncode(record.nameTextId), nullptr);
        FrameSetTextStyle(name, STORE_TILE_TEXT_STYLE);
        if (!Compact())
            StoreCreateIcon(m_frameId, TILE_CHILD_ICON);
        const FrameId art = FrameCreate(m_frameId, 0, TILE_CHILD_ART, CtlImgProc, nullptr, L"ImgItem");
        FrameSubclass(art, StoreHoverFrameProc, 0);
        FrameSetMouseFlags(art, STORE_TILE_ART_MOUSE, 0);
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_LEFT, 0);
        FrameRegisterMsg(m_frameId, StoreMsgFileReady);
        FrameRegisterMsg(m_frameId, StoreMsgEntrySelected);
        if (record.fileIds[0] && StoreFilePrefetch(record.fileIds[0], true))
            ShowArt();
    }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        const float             line    = FrameGetTextHeight(m_frameId);
        const MathVec2          name    = FrameMeasure(FrameGetChild(m_frameId, TILE_CHILD_NAME), { 0, 0 });
        const MathVec2          art     = ArtSize();
        if (Compact())
            *measure.answer = { (art.x > name.x ? art.x : name.x) + line, art.y + name.y + 1.5f * line };
        else
            *measure.answer = { measure.availableWidth, art.y + STORE_ICON_SIZE.y + line };
    }
    void OnResize (void *) override {
        const float        half    = FrameGetTextHeight(m_frameId) / 2;
        MathRect           margins = StoreLocalRect(m_frameId);
        margins = { margins.x0 + half, margins.y0 + half, margins.x1 - half, margins.y1 - half };
        const MathVec2     art     = ArtSize();
        FrameMarginsParams size    = {};
        size.inputMask = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
        size.width     = art.x;
        size.height    = art.y;
        if (Compact()) {
            FramePlaceInMargins(FrameGetChild(m_frameId, TILE_CHILD_ART),
                                FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &margins, &size);
            FramePlaceInMargins(FrameGetChild(m_frameId, TILE_CHILD_NAME), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H,
                                &margins, nullptr);
            return;
        }
        FrameMarginsParams icon = {};
        icon.inputMask = FrameMarginsParams::HEIGHT_GIVEN;
        icon.height    = STORE_ICON_SIZE.y;
        FramePlaceInMargins(FrameGetChild(m_frameId, TILE_CHILD_ICON), 0x121, &margins, &icon);
        FramePlaceInMargins(FrameGetChild(m_frameId, TILE_CHILD_ART), 0x94, &margins, &size);
        FramePlaceInMargins(FrameGetChild(m_frameId, TILE_CHILD_NAME), 0x06, &margins, nullptr);
    }
    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button != 0)
            return;
        FrameBroadcastMsg(StoreMsgSelectCategory, FrameMsgFromValue(ConstStoreGet(m_entry).category), nullptr);
        FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(m_entry), nullptr);
        StorePlayClick();
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case STORE_TILE_MSG_GET_ENTRY: *(unsigned *) reply = m_entry; return true;
            case STORE_TILE_MSG_SELECTED:
            case StoreMsgEntrySelected: Select((unsigned) FrameMsgValue(msg)); return true;
            case StoreMsgFileReady:
                if ((uint32_t) FrameMsgValue(msg) == ConstStoreGet(m_entry).fileIds[0])
                    ShowArt();
                return true;
            default: *result = 0; return false;
        }
    }

private:
    bool Compact () const { return FrameTestStyles(m_frameId, STORE_TILE_COMPACT) != 0; }
    MathVec2 ArtSize () const {
        const MathVec2 art    = StoreTileArtSize(m_entry);
        const float    height = Compact() && FrameTestStyles(m_frameId, STORE_TILE_TALL) ? STORE_ART_TALL : STORE_ART_HEIGHT;
        return { art.x * height / art.y, height };
    }
    void Select (unsigned entry) {
        if (Compact())
            return;
        const FrameId highlight = FrameGetChild(m_frameId, TILE_CHILD_SELECTED);
        if (entry == m_entry && !highlight) {
            const FrameId made = FrameCreate(m_frameId, STORE_HIGHLIGHT_STYLES, TILE_CHILD_SELECTED, GmCtlSelectionProc,
                                             nullptr, nullptr);
            FrameSetLayer(made, 1);
            FrameSendMsg(made, GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(1), nullptr);
        }
        else if (entry != m_entry && highlight) {
            FrameDestroy(highlight);
        }
    }
    void ShowArt () {
        UiArtName      path(ConstStoreGet(m_entry).fileIds[0]);
        HGrMaterial    material = StoreArtMaterial(path, false);
        const MathVec2 size     = StoreTileArtSize(m_entry);
        CtlImgSetImage(FrameGetChild(m_frameId, TILE_CHILD_ART), material, size, { size.x / 256, size.y / 256 },
                       { 0, 0 });
        HandleClose(material);
    }

    unsigned m_entry = 0;
};

} // namespace

FrameId StoreCreateIcon (FrameId parent, FrameChildCode code) {
    const FrameId icon = FrameCreate(parent, 0, code, StoreIconProc, nullptr, nullptr);
    FrameSetMouseFlags(icon, 0, FRAME_MOUSE_DEFAULT);
    return icon;
}

unsigned StoreOrderKey (unsigned entry) {
    return entry < STORE_ORDER_KEYS ? s_storeOrder[entry] : STORE_ORDER_KEYS;
}

int StoreEntryTileOrder (FrameId p, FrameId q) {
    return StoreOrderKey((unsigned) FrameGetChildCode(q)) < StoreOrderKey((unsigned) FrameGetChildCode(p));
}

MathVec2 StoreTileArtSize (unsigned entry) {
    if (entry == 54)
        return { 230, 230 };
    if (entry == 56)
        return { 256, 256 };
    const uint32_t layout = entry < STORE_RECORDS ? ConstStoreGet(entry).layout : 0;
    if ((entry >= 37 && entry <= 42) || layout == 1 || layout == 3)
        return { 185, 256 };
    return { 256, 256 };
}

HGrMaterial StoreArtMaterial (const wchar_t path[], bool grey) {
    HGrTexture texture = GrTextureLoad(path, grey ? STORE_ART_TEX_GREY : STORE_ART_TEX);
    if (grey)
        GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
    const unsigned op         = STORE_ART_OP;
    const uint32_t layerFlags = STORE_ART_LAYER;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, STORE_ART_MATERIAL, 0);
    HandleClose(texture);
    return material;
}

int StoreEntryListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreEntryList>(hdr, msg, reply);
}

int StoreEntryTileProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreEntryTile>(hdr, msg, reply);
}
