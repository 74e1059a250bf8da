// The inventory window: which bag is open, the layout of its parts, and the
// notifications that keep the game view's aggregate bag view apart from it.

#include "client/ui/game/inv.h"

#include "base/rtl/error.h"
#include "client/char/charagent.h"
#include "client/item/itcli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/game/gmposseroster.h"
#include "client/ui/game/invbag.h"
#include "client/ui/game/invequipment.h"
#include "client/ui/game/invslot.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr uint32_t INV_CHILD_STYLES       = 0x300;
constexpr unsigned INV_PREF_BAG_NONE      = 22;
constexpr unsigned INV_TEXT_TITLE         = 849;
constexpr unsigned INV_TEXT_TITLE_AGENT   = 51772;
constexpr uint32_t INV_KEY_FLAGS          = FRAME_KEY_IGNORE_MODIFIERS;

void InvDestroyChild (FrameId frameId, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(frameId, code))
        FrameDestroy(child);
}

struct InventoryWindow {
    uint32_t m_bagSlot = INV_BAG_NONE;
    FrameId  m_frameId = 0;

    // remember: the bag becomes the one the window re-opens; not for the
    // equipment bag shown beside the aggregate view.
    void SelectBag (unsigned bagSlot, bool remember = true);
    bool AggregateOpen () const;
    void SetAgent (uint32_t agent) const;
};

bool InventoryWindow::AggregateOpen () const {
    uint32_t open = 0;
    FrameNotify(m_frameId, INV_NOTIFY_AGGREGATE_QUERY, 0, &open);
    return open != 0;
}

void InventoryWindow::SelectBag (unsigned bagSlot, bool remember) {
    if (m_bagSlot != INV_BAG_NONE)
        InvDestroyChild(m_frameId, (FrameChildCode) m_bagSlot);
    if (bagSlot == m_bagSlot || bagSlot >= INV_CARRIED_BAGS || !InvOwnBagItem(bagSlot)) {
        m_bagSlot = INV_BAG_NONE;
        FrameSendMsg(FrameGetChild(m_frameId, INV_CHILD_BAG_BAR), INV_BAG_BAR_MSG_MARK_OPEN,
                     FrameMsgFromValue(INV_BAG_NONE), nullptr);
        FrameInvalidateLayout(m_frameId);
        FrameSizeChanged(m_frameId);
        return;
    }
    m_bagSlot = bagSlot;
    FrameSendMsg(FrameGetChild(m_frameId, INV_CHILD_BAG_BAR), INV_BAG_BAR_MSG_MARK_OPEN, FrameMsgFromValue(bagSlot), nullptr);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
    if (const FrameId bag = FrameGetChild(m_frameId, (FrameChildCode) bagSlot))
        FrameShow(bag, true);
    else
        FrameCreate(m_frameId, INV_CHILD_STYLES, (FrameChildCode) bagSlot, InvBagProc, FrameMsgFromValue(bagSlot), nullptr);
    FrameNotify(m_frameId, INV_NOTIFY_BAG_OPENED, bagSlot, nullptr);
    if (remember)
        PrefSetValue(INV_PREF_LAST_BAG, bagSlot + 1);
}

void InventoryWindow::SetAgent (uint32_t agent) const {
    FrameSendMsg(FrameGetChild(m_frameId, INV_CHILD_EQUIPMENT), INV_EQUIPMENT_MSG_SHOW_AGENT, &agent, nullptr);
    if (!agent) {
        FrameSetTitle(m_frameId, TextEncode(INV_TEXT_TITLE));
        return;
    }
    const CodedText name = CharCliAgentGetName(agent);
    FrameSetTitle(m_frameId, TextEncodeParams(INV_TEXT_TITLE_AGENT, { { TEXT_PARAM_CODED_FIRST, TextEncode(INV_TEXT_TITLE) },
                                                                      { TEXT_PARAM_CODED_FIRST + 1, name ? name : L"" } }));
}

// The bag of a key or a click: the game view closes its aggregate view.
void InvSelectSingleBag (InventoryWindow * window, unsigned bagSlot) {
    FrameNotify(window->m_frameId, INV_NOTIFY_SINGLE_BAG, 0, nullptr);
    if (bagSlot != window->m_bagSlot)
        window->SelectBag(bagSlot);
}

void InvCreate (const FrameMsgHdr & hdr) {
    ASSERT(!*hdr.param);
    FrameAssertValid(hdr.frameId);
    auto * window      = new InventoryWindow;
    window->m_frameId  = hdr.frameId;
    *hdr.param         = window;
    FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    FrameCreate(hdr.frameId, INV_CHILD_STYLES, INV_CHILD_BAG_BAR, InvBagBarProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, INV_CHILD_STYLES, INV_CHILD_EQUIPMENT, InvEquipmentProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, INV_CHILD_STYLES, INV_CHILD_DIVIDER, UiCtlDecorProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, INV_CHILD_STYLES, INV_CHILD_ROSTER, GmPosseRosterProc, nullptr, nullptr);
    const uint32_t last = PrefGetValue(INV_PREF_LAST_BAG);
    if (last && last != INV_PREF_BAG_NONE && !window->AggregateOpen()) {
        if (last - 1 != window->m_bagSlot)
            window->SelectBag(last - 1);
    }
    else if (window->AggregateOpen() && window->m_bagSlot != INV_BAG_SLOT_EQUIPMENT) {
        window->SelectBag(INV_BAG_SLOT_EQUIPMENT, false);
    }
    uint32_t agent = 0;
    FrameSendMsg(FrameGetChild(hdr.frameId, INV_CHILD_ROSTER), GM_POSSE_MSG_GET_SELECTED, &agent, nullptr);
    window->SetAgent(agent);
    for (unsigned key = INV_KEY_BAG_FIRST; key <= INV_KEY_BAG_LAST; ++key)
        FrameRegisterKey(hdr.frameId, key, INV_KEY_FLAGS);
    FrameRegisterMsg(hdr.frameId, UI_MSG_BAG_SLOTS_SWAPPED);
    FrameRegisterMsg(hdr.frameId, UI_MSG_BAG_CHANGED);
}

void InvChildNotify (InventoryWindow * window, const FrameNotifyMsg & note) {
    const FrameId frameId = window->m_frameId;
    if (note.childCode >= INV_CHILD_BAG_FIRST && note.childCode < (FrameChildCode) INV_CARRIED_BAGS) {
        if (note.notifyId == INV_BAG_NOTIFY_DRAG_ENDED) {
            for (unsigned bag = 0; bag < INV_CARRIED_BAGS; ++bag) {
                if (bag != window->m_bagSlot)
                    InvDestroyChild(frameId, (FrameChildCode) bag);
            }
        }
        else if (note.notifyId == INV_BAG_NOTIFY_RESIZED) {
            FrameSizeChanged(frameId);
        }
        return;
    }
    switch (note.childCode) {
        case INV_CHILD_BAG_BAR: {
            const unsigned bagSlot = (unsigned) note.value;
            if (note.notifyId == INV_BAG_BAR_NOTIFY_CLICK) {
                if (bagSlot != INV_BAG_SLOT_EQUIPMENT)
                    FrameNotify(frameId, INV_NOTIFY_SINGLE_BAG, 0, nullptr);
                if (bagSlot != window->m_bagSlot)
                    window->SelectBag(bagSlot);
            }
            else if (note.notifyId == INV_BAG_BAR_NOTIFY_HOVER && bagSlot != window->m_bagSlot &&
                     InvOwnBagItem(bagSlot) && !window->AggregateOpen()) {
                if (const FrameId open = window->m_bagSlot != INV_BAG_NONE ? FrameGetChild(frameId, (FrameChildCode) window->m_bagSlot) : 0)
                    FrameShow(open, false);
                window->m_bagSlot = INV_BAG_NONE;
                FrameInvalidateLayout(frameId);
                FrameSizeChanged(frameId);
                window->SelectBag(bagSlot);
            }
        } break;
        case INV_CHILD_EQUIPMENT:
            if (note.notifyId == INV_EQUIPMENT_NOTIFY_EQUIP_SETS)
                FrameNotify(frameId, INV_NOTIFY_EQUIP_SETS, 0, nullptr);
            else if (note.notifyId == INV_EQUIPMENT_NOTIFY_PVP_ITEMS)
                FrameNotify(frameId, INV_NOTIFY_PVP_ITEMS, 0, nullptr);
            break;
        case INV_CHILD_ROSTER:
            if (note.notifyId == GM_POSSE_NOTIFY_SELECTED)
                window->SetAgent((uint32_t) note.value);
            break;
    }
}

// From the top down: roster, divider, equipment pane, bag bar, then the
// open bag below them. measure: only sizes, into *occupied.
void InvPlace (const InventoryWindow & window, const MathVec2 & size, MathVec2 * occupied) {
    const FrameId frameId = window.m_frameId;
    MathRect      margins = { 0, 0, size.x, size.y };
    float         widest  = 0;
    for (FrameChildCode code : { INV_CHILD_BAG_BAR, INV_CHILD_EQUIPMENT, INV_CHILD_DIVIDER })
        widest = std::max(widest, FrameMeasure(FrameGetChild(frameId, code), { 0, 0 }).x);
    if (widest < margins.x1)
        margins.x1 = widest;
    const MathRect sides = margins;
    auto place = [&](FrameChildCode code, uint32_t flags) {
        const FrameId child = FrameGetChild(frameId, code);
        if (occupied)
            FrameMeasureInMargins(child, flags, &margins, occupied, nullptr);
        else
            FramePlaceInMargins(child, flags, &margins, nullptr);
    };
    auto shrink = [&](float amount) {
        if (occupied)
            FrameMarginsShrinkOccupied(amount, FRAME_EDGE_TOP, &margins, occupied);
        else
            FrameMarginsShrink(amount, FRAME_EDGE_TOP, &margins);
    };
    place(INV_CHILD_ROSTER, 0x112);
    shrink(2);
    place(INV_CHILD_DIVIDER, 0x130);
    place(INV_CHILD_EQUIPMENT, 0x130);
    shrink(5);
    place(INV_CHILD_BAG_BAR, 0x130);
    margins.x0 = sides.x0;
    margins.x1 = sides.x1;
    if (window.m_bagSlot == INV_BAG_NONE || !FrameGetChild(frameId, (FrameChildCode) window.m_bagSlot))
        return;
    shrink(8);
    place((FrameChildCode) window.m_bagSlot, occupied ? 0x114 : 0x112);
}

void InvOnKey (InventoryWindow * window, uint32_t key) {
    const unsigned bagSlot = key - INV_KEY_BAG_FIRST;
    if (!InvOwnBagItem(bagSlot))
        return;
    InvSelectSingleBag(window, bagSlot);
}

} // namespace

int InventoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * window = hdr.param ? (InventoryWindow *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete window;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_KEY_DOWN: {
            const uint32_t key = ((const FrameKeyMsg *) msg)->key;
            if (key < INV_KEY_BAG_FIRST || key > INV_KEY_BAG_LAST)
                break;
            InvOnKey(window, key);
        } return 1;
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            if (drag.type == INV_DRAG_GOLD_STORED)
                *(uint32_t *) drag.result = 5;
        } return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            InvChildNotify(window, *(const FrameNotifyMsg *) msg);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            InvPlace(*window, ((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            break;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            MathVec2 occupied = { 0, 0 };
            InvPlace(*window, { measure.availableWidth, measure.availableHeight }, &occupied);
            *measure.answer = occupied;
        } return 1;
        case INV_MSG_AGGREGATE_OPENED:
            if (window->m_bagSlot != INV_BAG_NONE && window->m_bagSlot != INV_BAG_SLOT_EQUIPMENT)
                window->SelectBag(INV_BAG_SLOT_EQUIPMENT, false);
            return 1;
        case INV_MSG_AGGREGATE_CLOSED: {
            const uint32_t last = PrefGetValue(INV_PREF_LAST_BAG);
            if (last && last - 1 != INV_BAG_NONE && last - 1 != window->m_bagSlot)
                window->SelectBag(last - 1);
        } return 1;
        case INV_MSG_OPEN_BAG_KEY: {
            const unsigned bagSlot = (unsigned) FrameMsgValue(msg);
            if (!window->AggregateOpen() && bagSlot != window->m_bagSlot)
                window->SelectBag(bagSlot);
        } return 1;
        case INV_MSG_SELECT_BAG:
            if (!window->AggregateOpen())
                window->SelectBag((unsigned) FrameMsgValue(msg));
            return 1;
        case UI_MSG_BAG_SLOTS_SWAPPED:
        case UI_MSG_BAG_CHANGED: {
            const uint32_t * words = (const uint32_t *) msg;
            const bool ours = ItemCliHasOwnInventory() && words[0] == ItemCliGetOwnInventoryId();
            const bool hit  = words[1] == window->m_bagSlot ||
                             (hdr.msgId == UI_MSG_BAG_SLOTS_SWAPPED && words[2] == window->m_bagSlot);
            if (ours && hit && window->m_bagSlot != INV_BAG_NONE)
                window->SelectBag(window->m_bagSlot);
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
