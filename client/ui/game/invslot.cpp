// The item slot control: its record, mouse and drag handling, and the drops
// it turns into notifications or item requests.

#include "client/ui/game/invslot.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uiicon.h"
#include "engine/frame/frdraw.h"
#include "client/present/cps.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t INV_ART_SLOTS_DYED   = 157726;  // 260 x 256, 20 images of 52 x 64
constexpr uint32_t INV_ART_SLOTS        = 157728;
constexpr uint32_t INV_CURSOR_ITEM      = 134684;
constexpr uint32_t INV_SLOT_HOVER_TIMER = 0;
constexpr float    INV_SLOT_HOVER_SECS  = 0.5f;
constexpr float    INV_DRAG_MIN_SQUARED = 9;     // three pixels
constexpr uint32_t INV_DRAG_IMAGE_FLAGS = 0x2a;
constexpr uint32_t INV_MODIFIER_SHIFT   = 0x4;
constexpr unsigned INV_APPEARANCE_SLOT  = 6;

enum : uint32_t {
    INV_MOUSE_PRESSED  = 0x1,
    INV_MOUSE_DRAGGING = 0x2,
};

struct InvSlot {
    uint32_t   m_background = INV_SLOT_BACKGROUND_NONE;
    MathVec2   m_pressPoint = {};
    HGrTexture m_dragOverlayTexture = nullptr;
    uint32_t   m_equipMask  = 0;
    FrameId    m_frameId    = 0;
    uint32_t   m_itemId     = 0;
    uint32_t   m_flags      = 0;
    uint32_t   m_mouseState = 0;
    uint32_t   m_dropHover  = 0;
    uint32_t   m_highlight  = 0;
    uint32_t   m_dropItem   = 0;
};

// Shared by every slot: the empty-slot images.
HFrameImageList s_backgroundImageList;
unsigned        s_slotCount;

void InvSlotImageListOpen () {
    if (s_slotCount++)
        return;
    CpsSummary summary;
    const bool dyed = CpsGetSummary(nullptr, &summary) && CharCliAppearanceSlotUnpack(INV_APPEARANCE_SLOT, summary.appearance);
    s_backgroundImageList = FrameImageListCreateFromArt(19, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 52, 64 }, { 260, 256 },
                                                        UiArtName(dyed ? INV_ART_SLOTS_DYED : INV_ART_SLOTS),
                                                        INV_SLOT_IMAGES);
}

void InvSlotImageListClose () {
    if (--s_slotCount)
        return;
    HandleClose(s_backgroundImageList);
    s_backgroundImageList = nullptr;
}

void InvSlotSendImageFlags (const InvSlot & slot) {
    const uint32_t flags = InvSlotImageFlags(slot.m_flags, slot.m_background, slot.m_itemId, slot.m_dropHover != 0,
                                             slot.m_highlight != 0);
    FrameSendMsg(slot.m_frameId, GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS, FrameMsgFromValue(flags), nullptr);
}

void InvSlotResetCursor (const InvSlot & slot) {
    if (slot.m_itemId)
        FrameSetCursorArt(slot.m_frameId, UiArtName(INV_CURSOR_ITEM), { 7, 14 });
    else
        FrameClearCursor(slot.m_frameId);
}

// The drag this slot started is over, ended or cancelled.
void InvSlotDragDone (InvSlot * slot) {
    slot->m_flags &= ~INV_SLOT_FLAG_DRAGGING;
    slot->m_mouseState = 0;
    if (slot->m_dragOverlayTexture) {
        HandleClose(slot->m_dragOverlayTexture);
        slot->m_dragOverlayTexture = nullptr;
    }
    FrameDragFrameDestroy();
    InvSlotResetCursor(*slot);
    InvSlotSendImageFlags(*slot);
}

void InvSlotStartItemDrag (InvSlot * slot) {
    const GmCtlItemImageCreate image = { INV_DRAG_IMAGE_FLAGS, 0, slot->m_itemId, GM_CTL_ITEM_INVENTORY };
    FrameDragFrameCreate(0, GmCtlItemImageProc, (void *) &image, { INV_SLOT_WIDTH, INV_SLOT_HEIGHT }, { 19.5f, 24 });
    const bool bag = ItemCliGetData(slot->m_itemId).type == ITEM_TYPE_BAG;
    slot->m_flags |= INV_SLOT_FLAG_DRAGGING;
    slot->m_mouseState |= INV_MOUSE_DRAGGING;
    FrameDragStart(slot->m_frameId, 0, 0, bag ? INV_DRAG_BAG : INV_DRAG_ITEM, &slot->m_itemId, sizeof(slot->m_itemId));
    InvSlotSendImageFlags(*slot);
}

void InvSlotStartToolDrag (InvSlot * slot, const InvSlotToolDrag & tool) {
    ASSERT(!slot->m_dragOverlayTexture);
    slot->m_dragOverlayTexture = tool.texture ? GrTextureClone(tool.texture) : nullptr;
    slot->m_flags |= INV_SLOT_FLAG_DRAGGING;
    FrameDragStart(slot->m_frameId, 0, 1, tool.dragType, &slot->m_itemId, sizeof(slot->m_itemId));
    InvSlotSendImageFlags(*slot);
}

void InvSlotMouseMove (InvSlot * slot, const FrameMouseMsg & mouse) {
    if (slot->m_mouseState != INV_MOUSE_PRESSED || !slot->m_itemId || (slot->m_flags & INV_SLOT_FLAG_LOCKED))
        return;
    const float dx = mouse.x - slot->m_pressPoint.x, dy = mouse.y - slot->m_pressPoint.y;
    if (dx * dx + dy * dy >= INV_DRAG_MIN_SQUARED && ItemCliValidate(slot->m_itemId))
        InvSlotStartItemDrag(slot);
}

MathVec2 InvSlotPointInParent (const InvSlot & slot, const FrameMouseMsg & mouse) {
    return FrameMapPoint(slot.m_frameId, { mouse.x, mouse.y }, FrameGetParent(slot.m_frameId));
}

void InvSlotMouseDown (InvSlot * slot, const FrameMouseMsg & mouse) {
    if (mouse.button != 0)
        return;
    if (mouse.doubleClick) {
        if (slot->m_itemId) {
            MathVec2 point = InvSlotPointInParent(*slot, mouse);
            FrameNotify(slot->m_frameId, INV_SLOT_NOTIFY_DOUBLE_CLICK, 0, &point);
        }
        return;
    }
    slot->m_pressPoint = { mouse.x, mouse.y };
    slot->m_mouseState |= INV_MOUSE_PRESSED;
}

void InvSlotMouseUp (InvSlot * slot, const FrameMouseMsg & mouse) {
    if (mouse.button != 0)
        return;
    const bool click = slot->m_mouseState == INV_MOUSE_PRESSED && mouse.value;
    slot->m_mouseState = 0;
    if (click) {
        MathVec2 point = InvSlotPointInParent(*slot, mouse);
        FrameNotify(slot->m_frameId, INV_SLOT_NOTIFY_CLICK, 0, &point);
    }
}

bool InvSlotFillsEquipmentBag (const InvSlot & slot) {
    return slot.m_itemId && ItemCliValidate(slot.m_itemId) &&
           ItemCliGetData(slot.m_itemId).type == ITEM_TYPE_BAG &&
           InvBagItemSlot(slot.m_itemId, nullptr) == INV_BAG_SLOT_EQUIPMENT;
}

void InvSlotQueryDrag (InvSlot * slot, const FrameDragMsg & drag) {
    const uint32_t     item  = drag.data && drag.type != INV_DRAG_BOOK_PAGE ? *(const uint32_t *) drag.data : 0;
    const InvSlotQuery query = { slot->m_itemId, slot->m_flags, slot->m_equipMask, drag.type, item };
    const uint32_t     answer = InvSlotAnswerDrag(query, &slot->m_dropItem);
    *(uint32_t *) drag.result = answer;
    if ((answer != 0) != (slot->m_dropHover != 0)) {
        slot->m_dropHover = answer != 0;
        InvSlotSendImageFlags(*slot);
    }
}

void InvSlotBeginUpgrade (uint32_t target, uint32_t component) {
    const uint32_t flags = ItemCliGetData(component).flags;
    UiPlaySound(UiArtName(InvUpgradeSound(ItemCliGetUpgradeTargetType(component), flags)), nullptr);
    UiMsgUpgradeBegin begin = { 0, InvUpgradeRarity(flags), target, component };
    FrameBroadcastMsg(UI_MSG_UPGRADE_BEGIN, &begin, nullptr);
}

void InvSlotDropTool (const InvSlot & slot, uint32_t type, uint32_t tool) {
    switch (type) {
        case INV_DRAG_UPGRADE:
            InvSlotBeginUpgrade(slot.m_itemId, tool);
            break;
        case INV_DRAG_DYE:
            if (ItemCliGetTypeEquipSlot(ItemCliGetData(slot.m_itemId).type) == ITEM_EQUIP_SLOTS) {
                const unsigned dyes[] = { tool };
                ItemCliRequestDye(slot.m_itemId, 1, dyes);
                UiPlaySound(UiArtName(91632), nullptr);
            }
            else {
                uint32_t open[2] = { tool, slot.m_itemId };
                FrameBroadcastMsg(UI_MSG_OPEN_DYE, open, nullptr);
            }
            break;
        case INV_DRAG_KIT:
            ItemCliRequestUseOnItem(tool, slot.m_itemId);
            UiPlaySound(UiArtName(91622), nullptr);
            break;
        case INV_DRAG_SALVAGE_KIT: {
            uint32_t state[2] = { slot.m_itemId, tool };
            FrameBroadcastMsg(UI_MSG_ITEM_DRAG_STATE, state, nullptr);
            ItemCliRequestApplyToItem(tool, ItemCliGetItemOwnerAgent(slot.m_itemId), slot.m_itemId);
            UiPlaySound(UiArtName(91622), nullptr);
        } break;
    }
}

void InvSlotOnDrop (InvSlot * slot, const FrameDragMsg & drag) {
    const uint32_t accept = *(const uint32_t *) drag.result;
    if (accept == INV_ACCEPT_BAG_IN_USE)
        return;
    const uint32_t item  = drag.data && drag.type != INV_DRAG_BOOK_PAGE ? *(const uint32_t *) drag.data : 0;
    const bool     valid = item && ItemCliValidate(item);
    // Requests only for items that still exist: the slot must still hold
    // another item.
    const bool other = valid && slot->m_itemId && slot->m_itemId != item && ItemCliValidate(slot->m_itemId);
    InvSlotDrop drop = { item, (drag.modifiers & INV_MODIFIER_SHIFT) ? 1u : 0u };
    switch (drag.type) {
        case INV_DRAG_BOOK_PAGE:
            FrameNotify(slot->m_frameId, INV_SLOT_NOTIFY_BOOK_PAGE, (uintptr_t) drag.data, nullptr);
            break;
        case INV_DRAG_ITEM:
            if (!valid)
                break;
            if (InvSlotCanEquip(item, slot->m_equipMask, slot->m_flags))
                FrameNotify(slot->m_frameId, INV_SLOT_NOTIFY_EQUIP_HERE, item, nullptr);
            else if (slot->m_flags & INV_SLOT_FLAG_ITEMS)
                FrameNotify(slot->m_frameId, INV_SLOT_NOTIFY_MOVE_HERE, 0, &drop);
            break;
        case INV_DRAG_BAG:
            if (valid)
                FrameNotify(slot->m_frameId, INV_SLOT_NOTIFY_MOVE_HERE, 0, &drop);
            break;
        case INV_DRAG_UPGRADE:
        case INV_DRAG_DYE:
        case INV_DRAG_KIT:
        case INV_DRAG_SALVAGE_KIT:
            if (other)
                InvSlotDropTool(*slot, drag.type, item);
            break;
    }
    if (FrameIsValid(slot->m_frameId) && slot->m_dropHover) {
        slot->m_dropHover = 0;
        InvSlotSendImageFlags(*slot);
    }
}

void InvSlotFeedback (const InvSlot & slot, const FrameDragMsg & drag) {
    ASSERT(drag.type == INV_DRAG_ITEM || drag.type == INV_DRAG_BAG ||
           (drag.type >= INV_DRAG_UPGRADE && drag.type <= INV_DRAG_KEY));
    const InvDragCursor cursor = InvSlotDragCursor(drag.type, (uint32_t) drag.result);
    FrameSetCursorArt(slot.m_frameId, UiArtName(cursor.art), { 0, 0 });
    if (cursor.overlay && slot.m_dragOverlayTexture)
        FrameSetCursorTexture(slot.m_frameId, slot.m_dragOverlayTexture);
    if (cursor.file)
        FrameSetCursorFile(slot.m_frameId, UiArtName(cursor.file));
}

void InvSlotHoverTimer (const InvSlot & slot) {
    if (InvSlotFillsEquipmentBag(slot) && slot.m_dropItem && ItemCliValidate(slot.m_dropItem) &&
        !ItemCliIsEquippable(slot.m_dropItem))
        return;
    FrameNotify(slot.m_frameId, INV_SLOT_NOTIFY_HOVER, slot.m_itemId, nullptr);
}

void InvSlotSetItem (InvSlot * slot, uint32_t item) {
    if (item == slot->m_itemId)
        return;
    slot->m_itemId    = item;
    slot->m_highlight = 0;
    const GmCtlItemImageItem image = { 0, item, GM_CTL_ITEM_INVENTORY };
    FrameSendMsg(slot->m_frameId, GM_CTL_ITEM_IMAGE_MSG_SET_ITEM, (void *) &image, nullptr);
    InvSlotSendImageFlags(*slot);
    InvSlotResetCursor(*slot);
}

void InvSlotPaint (const InvSlot & slot, const FrameMsgPaint & paint) {
    if (slot.m_background != INV_SLOT_BACKGROUND_NONE && s_backgroundImageList && (paint.layerMask & 1))
        FrameDrawImage(slot.m_frameId, paint.frameRect, s_backgroundImageList, slot.m_background, 0, nullptr);
}

void InvSlotCreate (const FrameMsgHdr & hdr) {
    ASSERT(!*hdr.param);
    InvSlotImageListOpen();
    auto * slot      = new InvSlot;
    slot->m_frameId  = hdr.frameId;
    *hdr.param       = slot;
    FrameRegisterMsg(hdr.frameId, UI_MSG_ICON_INVALIDATED);
    FrameRegisterMsg(hdr.frameId, UI_MSG_ITEM_REMOVED_FROM_BAG);
    FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    FrameSubclass(hdr.frameId, GmCtlItemImageProc, 0);
    InvSlotSendImageFlags(*slot);
}

} // namespace

int InvSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * slot = hdr.param ? (InvSlot *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvSlotCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            if (slot->m_dragOverlayTexture)
                HandleClose(slot->m_dragOverlayTexture);
            delete slot;
            *hdr.param = nullptr;
            InvSlotImageListClose();
            break;
        case FRAME_MSG_PAINT:
            InvSlotPaint(*slot, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            InvSlotMouseDown(slot, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_MOVE:
            InvSlotMouseMove(slot, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_UP:
            InvSlotMouseUp(slot, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_OVER:
            InvSlotQueryDrag(slot, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_DROP:
            InvSlotOnDrop(slot, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_FEEDBACK:
            InvSlotFeedback(*slot, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_END:
            InvSlotDragDone(slot);
            FrameNotify(hdr.frameId, INV_SLOT_NOTIFY_DRAG_ENDED, 0, nullptr);
            return 1;
        case FRAME_MSG_DRAG_HOVER:
            if (FrameMsgValue(msg)) {
                FrameSetTimer(hdr.frameId, INV_SLOT_HOVER_TIMER, INV_SLOT_HOVER_SECS);
            }
            else {
                FrameKillTimer(hdr.frameId, INV_SLOT_HOVER_TIMER);
                slot->m_dropHover = 0;
                InvSlotSendImageFlags(*slot);
            }
            return 1;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == INV_SLOT_HOVER_TIMER)
                InvSlotHoverTimer(*slot);
            return 1;
        case INV_SLOT_MSG_TOOL_DRAG:
            InvSlotStartToolDrag(slot, *(const InvSlotToolDrag *) msg);
            return 1;
        case INV_SLOT_MSG_SET_BACKGROUND:
            ASSERT(s_backgroundImageList);
            slot->m_background = (uint32_t) FrameMsgValue(msg);
            InvSlotSendImageFlags(*slot);
            FrameInvalidate(hdr.frameId);
            return 1;
        case INV_SLOT_MSG_SET_EQUIP_MASK:
            slot->m_equipMask = (uint32_t) FrameMsgValue(msg);
            return 1;
        case INV_SLOT_MSG_SET_FLAGS: {
            // The dragging bit stays the slot's own.
            const uint32_t flags = ((uint32_t) FrameMsgValue(msg) & ~INV_SLOT_FLAG_DRAGGING) |
                                   (slot->m_flags & INV_SLOT_FLAG_DRAGGING);
            if (flags != slot->m_flags) {
                slot->m_flags = flags;
                InvSlotSendImageFlags(*slot);
            }
        } return 1;
        case INV_SLOT_MSG_SET_KEY:
            FrameSendMsg(hdr.frameId, GM_CTL_ITEM_IMAGE_MSG_SET_KEY, msg, nullptr);
            return 1;
        case INV_SLOT_MSG_SET_ITEM:
            InvSlotSetItem(slot, (uint32_t) FrameMsgValue(msg));
            return 1;
        case INV_SLOT_MSG_SET_HIGHLIGHT:
            if ((FrameMsgValue(msg) != 0) != (slot->m_highlight != 0)) {
                slot->m_highlight = FrameMsgValue(msg) != 0;
                InvSlotSendImageFlags(*slot);
            }
            return 1;
        case UI_MSG_ICON_INVALIDATED:
            if (*(const uint32_t *) msg == slot->m_itemId)
                FrameInvalidate(hdr.frameId);
            return 1;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (((const uint32_t *) msg)[1] == slot->m_itemId && (slot->m_flags & INV_SLOT_FLAG_DRAGGING)) {
                InvSlotDragDone(slot);
                FrameDragCancel();
            }
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
