// The element slot: an element's icon and the quantity held, three looks of
// the icon (under a matching drag, holding, empty) built once for all slots
// from the shared background and the icon sheet.

#include "client/ui/game/invelementbag.h"

#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t INV_ART_ELEMENT_BACK   = 199313;
constexpr uint32_t INV_ART_ELEMENT_ICONS  = 143027;  // 16 x 16 icons, eight to a row
constexpr uint32_t INV_ELEMENT_CURSOR        = 134684;
constexpr unsigned INV_ELEMENT_IMAGES     = 38;
constexpr unsigned INV_ELEMENT_ICON_SIDE  = 16;
constexpr unsigned INV_ELEMENT_ICONS_ROW  = 8;
constexpr uint32_t INV_ELEMENT_TEX_FLAGS  = 64;
constexpr uint32_t INV_ELEMENT_LIST_LAYER = 0x180;
constexpr unsigned INV_ELEMENT_ICON_LAYER = 8;
constexpr uint32_t INV_ELEMENT_TEXT_STYLE = 0x28000;
constexpr FrameChildCode INV_ELEMENT_CHILD_COUNT = 1;
constexpr float    INV_ELEMENT_DRAG_MIN_SQUARED   = 9;
constexpr uint32_t INV_ELEMENT_NAME_FLAGS     = 255;

enum : unsigned {
    INV_ELEMENT_LOOK_BRIGHT = 0,
    INV_ELEMENT_LOOK_PLAIN  = 1,
    INV_ELEMENT_LOOK_DIM    = 2,
    INV_ELEMENT_LOOKS       = 3,
};
// Brightness-free adjustments of each look: saturation and value.
constexpr float INV_ELEMENT_LOOK_ADJUST[INV_ELEMENT_LOOKS][2] = { { 1, 1.25f }, { 0, 0 }, { 0.3f, 0.8f } };

enum : uint32_t {
    INV_ELEMENT_PRESSED  = 0x1,
    INV_ELEMENT_DRAGGING = 0x4,
};

struct InvElementSlot {
    MathVec2 m_pressPoint = {};
    uint32_t m_mouseState = 0;
    FrameId  m_frameId    = 0;
    uint32_t m_element    = 0;
    uint32_t m_itemId     = 0;
    uint32_t m_flags      = 0;
    uint32_t m_highlight  = 0;
};

HFrameImageList s_elementImageLists[INV_ELEMENT_LOOKS];
unsigned        s_elementSlotCount;

HGrTexture InvElementAdjusted (HGrTexture texture, unsigned look) {
    HGrTexture clone = GrTextureClone(texture);
    if (look != INV_ELEMENT_LOOK_PLAIN)
        GrTextureAdjustColor(clone, 0, 1, 0, INV_ELEMENT_LOOK_ADJUST[look][0], INV_ELEMENT_LOOK_ADJUST[look][1]);
    return clone;
}

void InvElementImageListsOpen () {
    if (s_elementSlotCount++)
        return;
    HGrTexture back  = GrTextureLoad(UiArtName(INV_ART_ELEMENT_BACK), INV_ELEMENT_TEX_FLAGS);
    HGrTexture icons = GrTextureLoad(UiArtName(INV_ART_ELEMENT_ICONS), INV_ELEMENT_TEX_FLAGS);
    for (unsigned look = 0; look < INV_ELEMENT_LOOKS; ++look) {
        HFrameImageList & list = s_elementImageLists[look];
        list = FrameImageListCreate(19, UI_ART_TEX_OP, INV_ELEMENT_LIST_LAYER, { INV_ELEMENT_ICON_SIDE, INV_ELEMENT_ICON_SIDE });
        HGrTexture lookBack  = InvElementAdjusted(back, look);
        HGrTexture lookIcons = InvElementAdjusted(icons, look);
        for (unsigned i = 0; i < INV_ELEMENT_IMAGES; ++i) {
            const unsigned index = FrameImageListAlloc(list);
            const unsigned x = (i % INV_ELEMENT_ICONS_ROW) * INV_ELEMENT_ICON_SIDE;
            const unsigned y = (i / INV_ELEMENT_ICONS_ROW) * INV_ELEMENT_ICON_SIDE;
            FrameImageListBltFrom(list, index, lookBack, { 0, 0 }, 0, 0);
            FrameImageListBlt(list, index, { 0, 0 }, lookIcons,
                              { x, y, x + INV_ELEMENT_ICON_SIDE, y + INV_ELEMENT_ICON_SIDE },
                              0, 1);
        }
        HandleClose(lookBack);
        HandleClose(lookIcons);
    }
    HandleClose(back);
    HandleClose(icons);
}

void InvElementImageListsClose () {
    if (--s_elementSlotCount)
        return;
    for (HFrameImageList & list : s_elementImageLists) {
        HandleClose(list);
        list = nullptr;
    }
}

void InvElementSlotResetCursor (const InvElementSlot & slot) {
    if (slot.m_itemId)
        FrameSetCursorArt(slot.m_frameId, UiArtName(INV_ELEMENT_CURSOR), { 7, 14 });
    else
        FrameClearCursor(slot.m_frameId);
}

void InvElementSlotSetItem (InvElementSlot * slot, uint32_t item) {
    slot->m_itemId = item;
    FrameInvalidate(slot->m_frameId);
    if (item) {
        const GmTipItemParam tip = { item, INV_ELEMENT_NAME_FLAGS };
        FrameSetTooltip(slot->m_frameId, 0, ItemTipProc, &tip, sizeof(tip));
    }
    else {
        FrameSetTooltip(slot->m_frameId, 0, ItemTipElementProc, FrameMsgFromValue(slot->m_element), 0);
    }
    FrameSetTooltipPlacement(slot->m_frameId, 12, 3, { 0, 0 });
    InvElementSlotResetCursor(*slot);
}

void InvElementSlotPaint (const InvElementSlot & slot, const FrameMsgPaint & paint) {
    const unsigned quantity = slot.m_itemId && ItemCliValidate(slot.m_itemId) ? ItemCliGetQuantity(slot.m_itemId) : 0;
    FrameId text = FrameGetChild(slot.m_frameId, INV_ELEMENT_CHILD_COUNT);
    if (!text) {
        text = FrameCreate(slot.m_frameId, INV_ELEMENT_TEXT_STYLE, INV_ELEMENT_CHILD_COUNT, CtlTextProc, nullptr, nullptr);
        FrameSizeChanged(slot.m_frameId);
    }
    CtlTextSetCodedText(text, TextEncodeParams(4, { { 1, quantity } }));
    const unsigned look = InvElementSlotLook(slot.m_highlight != 0, quantity);
    CtlTextSetColor(text, InvElementSlotColor(look));
    if ((paint.layerMask & (1u << INV_ELEMENT_ICON_LAYER)) && slot.m_element < INV_ELEMENT_IMAGES) {
        const MathRect square = { paint.width - paint.height, 0, paint.width, paint.height };
        FrameDrawImage(slot.m_frameId, square, s_elementImageLists[look], slot.m_element, INV_ELEMENT_ICON_LAYER, nullptr);
    }
}

void InvElementSlotMouseMove (InvElementSlot * slot, const FrameMouseMsg & mouse) {
    if (slot->m_mouseState != INV_ELEMENT_PRESSED || !slot->m_itemId || !ItemCliValidate(slot->m_itemId))
        return;
    const float dx = mouse.x - slot->m_pressPoint.x, dy = mouse.y - slot->m_pressPoint.y;
    if (dx * dx + dy * dy < INV_ELEMENT_DRAG_MIN_SQUARED)
        return;
    const GmCtlItemImageCreate image = { 0x2a, 0, slot->m_itemId, GM_CTL_ITEM_INVENTORY };
    FrameDragFrameCreate(0, GmCtlItemImageProc, (void *) &image, { INV_SLOT_WIDTH, INV_SLOT_HEIGHT }, { 19.5f, 24 });
    const bool bag = ItemCliGetData(slot->m_itemId).type == ITEM_TYPE_BAG;
    slot->m_flags |= INV_SLOT_FLAG_DRAGGING;
    slot->m_mouseState |= INV_ELEMENT_DRAGGING;
    FrameDragStart(slot->m_frameId, 0, 0, bag ? INV_DRAG_BAG : INV_DRAG_ITEM, &slot->m_itemId, sizeof(slot->m_itemId));
}

void InvElementSlotMouseUp (InvElementSlot * slot, const FrameMouseMsg & mouse) {
    if (mouse.button != 0)
        return;
    if (mouse.value && slot->m_mouseState == INV_ELEMENT_PRESSED) {
        MathVec2 point = FrameMapPoint(slot->m_frameId, { mouse.x, mouse.y }, FrameGetParent(slot->m_frameId));
        FrameNotify(slot->m_frameId, INV_ELEMENT_SLOT_NOTIFY_CLICK, 0, &point);
    }
    slot->m_mouseState &= ~(INV_ELEMENT_PRESSED | INV_ELEMENT_DRAGGING);
}

void InvElementSlotDragEnded (InvElementSlot * slot) {
    slot->m_flags &= ~INV_SLOT_FLAG_DRAGGING;
    FrameInvalidate(slot->m_frameId);
    FrameDragFrameDestroy();
    InvElementSlotResetCursor(*slot);
    FrameNotify(slot->m_frameId, INV_ELEMENT_SLOT_NOTIFY_DRAG_ENDED, 0, nullptr);
}

void InvElementSlotFeedback (const InvElementSlot & slot, const FrameDragMsg & drag) {
    ASSERT(drag.type == INV_DRAG_ITEM || drag.type == INV_DRAG_BAG);
    const InvDragCursor cursor = InvSlotDragCursor(drag.type, (uint32_t) drag.result);
    FrameSetCursorArt(slot.m_frameId, UiArtName(cursor.art), { 0, 0 });
    if (cursor.file)
        FrameSetCursorFile(slot.m_frameId, UiArtName(cursor.file));
}

} // namespace

unsigned InvElementSlotLook (bool highlight, unsigned quantity) {
    return highlight ? INV_ELEMENT_LOOK_BRIGHT : quantity ? INV_ELEMENT_LOOK_PLAIN : INV_ELEMENT_LOOK_DIM;
}

uint32_t InvElementSlotColor (unsigned look) {
    static constexpr uint32_t colors[INV_ELEMENT_LOOKS] = { 0xffffffff, 0xffffeab8, 0xffa0a0a0 };
    return colors[look];
}

int InvElementSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * slot = hdr.param ? (InvElementSlot *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(!*hdr.param);
            slot            = new InvElementSlot;
            *hdr.param      = slot;
            slot->m_frameId = hdr.frameId;
            slot->m_element = (uint32_t) FrameMsgValue(*(void **) msg);
            InvElementImageListsOpen();
            break;
        case FRAME_MSG_DESTROY:
            delete slot;
            *hdr.param = nullptr;
            InvElementImageListsClose();
            break;
        case FRAME_MSG_PAINT:
            InvElementSlotPaint(*slot, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0 && !mouse.doubleClick) {
                slot->m_pressPoint = { mouse.x, mouse.y };
                slot->m_mouseState |= INV_ELEMENT_PRESSED;
            }
        } return 1;
        case FRAME_MSG_MOUSE_MOVE:
            InvElementSlotMouseMove(slot, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_UP:
            InvElementSlotMouseUp(slot, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_END:
            InvElementSlotDragEnded(slot);
            return 1;
        case FRAME_MSG_DRAG_FEEDBACK:
            InvElementSlotFeedback(*slot, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            if (const FrameId text = FrameGetChild(hdr.frameId, INV_ELEMENT_CHILD_COUNT)) {
                const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
                FrameSetRect(text, { 0, -3 }, { size.x - 23, size.y });
            }
            break;
        case INV_ELEMENT_SLOT_MSG_HIGHLIGHT:
            slot->m_highlight = FrameMsgValue(msg) != 0;
            FrameInvalidate(hdr.frameId);
            return 1;
        case INV_ELEMENT_SLOT_MSG_SET_ITEM:
            InvElementSlotSetItem(slot, (uint32_t) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
