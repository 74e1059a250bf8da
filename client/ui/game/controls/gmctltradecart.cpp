// The cart keeps its items in order and rebuilds its cells whenever one goes,
// so a cell's child code is always its place. Items the item client does not
// know are not shown: the cells read everything else from it.

#include "client/ui/game/controls/gmctltradecart.h"

#include "base/rtl/log.h"
#include "client/item/itcli.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "engine/controls/ctlinstance.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned CART_CELL_NOTIFY_TAKE_OUT = FRAME_NOTIFY_EX + 20;
constexpr uint32_t CART_CELL_FLAGS           = GM_CTL_ITEM_IMAGE_COUNT;

// Above a cell's item image: a double click asks the cart to take it out.
int TradeCartCellProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MOUSE_DOWN) {
        const auto & mouse = *(const FrameMouseMsg *) msg;
        if (mouse.button == 0 && mouse.doubleClick)
            FrameNotify(hdr.frameId, CART_CELL_NOTIFY_TAKE_OUT, 0, nullptr);
    }
    return FrameDefProc(hdr, msg, reply);
}

class CGmTradeCart : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void Place (const MathVec2 & size);

private:
    bool     AcceptsPlayer () const;
    int      Find (uint32_t itemId) const;
    void     Add (const GmTradeCartItem & item);
    void     Remove (unsigned index);
    void     Rebuild ();
    void     SetCell (FrameId cell, const GmTradeCartItem & item);
    uint32_t DragItem (const FrameDragMsg & drag) const;
    void     Drop (const FrameDragMsg & drag);
    void     TakeOut (FrameChildCode code);

    std::vector<GmTradeCartItem> m_items;
    uint32_t                     m_lastAdded = 0;
    bool                         m_disabled  = false;
    bool                         m_locked    = false;
};

void CGmTradeCart::Create (const FrameMsgHdr & hdr, void *) {
    if (!FrameTestStyles(hdr.frameId, GM_TRADE_CART_STYLE_PARTNER))
        FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
}

bool CGmTradeCart::AcceptsPlayer () const {
    return !m_disabled && !m_locked && !FrameTestStyles(m_frameId, GM_TRADE_CART_STYLE_PARTNER);
}

int CGmTradeCart::Find (uint32_t itemId) const {
    for (unsigned i = 0; i < (unsigned) m_items.size(); ++i) {
        if (m_items[i].itemId == itemId)
            return (int) i;
    }
    return -1;
}

void CGmTradeCart::SetCell (FrameId cell, const GmTradeCartItem & item) {
    const uint32_t flags = CART_CELL_FLAGS | (m_disabled ? GM_CTL_ITEM_IMAGE_FADED : 0);
    FrameSendMsg(cell, GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS, FrameMsgFromValue(flags), nullptr);
    const uint32_t count = std::min(item.quantity, GM_CTL_ITEM_STACK_MAX);
    FrameSendMsg(cell, GM_CTL_ITEM_IMAGE_MSG_SET_COUNT, FrameMsgFromValue(count), nullptr);
}

void CGmTradeCart::Add (const GmTradeCartItem & item) {
    if (!item.itemId || !ItemCliValidate(item.itemId)) {
        LogPrintf(LOG_ERROR, "Trade cart: item %u is not known", item.itemId);
        return;
    }
    m_lastAdded = item.itemId;
    const int found = Find(item.itemId);
    if (found >= 0) {
        m_items[(unsigned) found].quantity = item.quantity;
        SetCell(FrameGetChild(m_frameId, found), item);
        return;
    }
    const FrameChildCode       code   = (FrameChildCode) m_items.size();
    const GmCtlItemImageCreate create = { CART_CELL_FLAGS, 0, item.itemId, GM_CTL_ITEM_INVENTORY };
    m_items.push_back(item);
    const FrameId cell = FrameCreate(m_frameId, 0, code, GmCtlItemImageProc, (void *) &create, nullptr);
    FrameSubclass(cell, TradeCartCellProc, 0);
    SetCell(cell, item);
    FrameInvalidateLayout(m_frameId);
}

void CGmTradeCart::Rebuild () {
    FrameDestroyChildren(m_frameId);
    std::vector<GmTradeCartItem> items;
    items.swap(m_items);
    const uint32_t lastAdded = m_lastAdded;
    for (const GmTradeCartItem & item : items)
        Add(item);
    m_lastAdded = lastAdded;
}

void CGmTradeCart::Remove (unsigned index) {
    if (m_items[index].itemId == m_lastAdded)
        m_lastAdded = 0;
    m_items.erase(m_items.begin() + index);
    Rebuild();
}

void CGmTradeCart::Place (const MathVec2 & size) {
    const unsigned columns = std::max(1u, (unsigned) (size.x / GM_TRADE_CART_CELL.x));
    for (unsigned i = 0; i < (unsigned) m_items.size(); ++i) {
        const MathVec2 pos = { (float) (i % columns) * GM_TRADE_CART_CELL.x,
                               size.y - (float) (i / columns + 1) * GM_TRADE_CART_CELL.y };
        FrameSetRect(FrameGetChild(m_frameId, (FrameChildCode) i), pos, GM_TRADE_CART_CELL);
    }
}

// The dragged item when the player may drop it here, else 0.
uint32_t CGmTradeCart::DragItem (const FrameDragMsg & drag) const {
    if (drag.type != GM_DRAG_ITEM || !drag.data || !AcceptsPlayer())
        return 0;
    const uint32_t itemId = *(const uint32_t *) drag.data;
    return itemId && Find(itemId) < 0 && ItemCliValidate(itemId) ? itemId : 0;
}

void CGmTradeCart::Drop (const FrameDragMsg & drag) {
    const uint32_t itemId = DragItem(drag);
    if (!itemId)
        return;
    const GmTradeCartItem item = { itemId, ItemCliGetQuantity(itemId) };
    Add(item);
    FrameNotify(m_frameId, GM_TRADE_CART_NOTIFY_DROPPED_IN, itemId, (void *) &item);
}

void CGmTradeCart::TakeOut (FrameChildCode code) {
    if (!AcceptsPlayer() || code < 0 || (size_t) code >= m_items.size())
        return;
    const uint32_t itemId = m_items[(unsigned) code].itemId;
    Remove((unsigned) code);
    FrameNotify(m_frameId, GM_TRADE_CART_NOTIFY_TAKEN_OUT, itemId, (void *) &itemId);
}

void CGmTradeCart::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case GM_TRADE_CART_MSG_ADD:
            CTL_ASSERT_NAMED(msg, "data");
            Add(*(const GmTradeCartItem *) msg);
            break;
        case GM_TRADE_CART_MSG_KEEP_LAST:
            m_lastAdded = 0;
            break;
        case GM_TRADE_CART_MSG_EMPTY:
            m_items.clear();
            m_lastAdded = 0;
            Rebuild();
            break;
        case GM_TRADE_CART_MSG_DROP_LAST: {
            const int found = m_lastAdded ? Find(m_lastAdded) : -1;
            if (found >= 0)
                Remove((unsigned) found);
            break;
        }
        case GM_TRADE_CART_MSG_SET_DISABLED:
            m_disabled = FrameMsgValue(msg) != 0;
            for (unsigned i = 0; i < (unsigned) m_items.size(); ++i)
                SetCell(FrameGetChild(m_frameId, (FrameChildCode) i), m_items[i]);
            break;
        case GM_TRADE_CART_MSG_SET_LOCKED:
            m_locked = FrameMsgValue(msg) != 0;
            break;
        case FRAME_MSG_DRAG_OVER: {
            const auto & drag = *(const FrameDragMsg *) msg;
            *(uint32_t *) drag.result = DragItem(drag) ? 1 : 0;
            break;
        }
        case FRAME_MSG_DROP:
            Drop(*(const FrameDragMsg *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId == CART_CELL_NOTIFY_TAKE_OUT)
                TakeOut(note.childCode);
            break;
        }
    }
}

} // namespace

int GmTradeCartProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // The instance template lays out only what a layout holds; the cells follow the size.
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED && hdr.param && *hdr.param)
        CtlInstance::Ptr<CGmTradeCart>(hdr)->Place(((const FrameMsgRectChanged *) msg)->clientSize);
    return CtlInstance::Proc<CGmTradeCart>(hdr, msg, reply);
}
