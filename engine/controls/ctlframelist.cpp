// The frame list control. The items are the list frame's children in child
// order; sorting only relinks that order (FrameSetChildOrder), so the depth
// order, and with it the drawing, stays as it was.

#include "engine/controls/ctlframelist.h"

#include <algorithm>
#include <vector>

namespace {

struct CCtlFrameList {
    FrameId                 listId      = 0;
    CtlFrameListLayoutProc  layoutProc  = nullptr;
    CtlFrameListMeasureProc measureProc = nullptr;
    CtlFrameListSortFunc    m_sortHandler = nullptr;
};

struct CCtlFrameListSelect {
    FrameId               listId = 0;
    CtlFrameListSelection selection = {};
};

FrameChildCode CtlFrameListCode (const void * msg) {
    return (FrameChildCode) (intptr_t) FrameMsgValue(msg);
}

void * CtlFrameListCodeMsg (FrameChildCode code) {
    return FrameMsgFromValue((uintptr_t) (intptr_t) code);
}

FrameId CtlFrameListNeighbour (FrameId listId, FrameId itemId, bool next) {
    return FrameGetRelative(listId, next ? FRAME_REL_CHILD_NEXT : FRAME_REL_CHILD_PREV, itemId);
}

// The items that layout and measuring see, in child order.
void CtlFrameListCollect (FrameId listId, uint32_t styles, TArray<FrameId> * items) {
    const bool all = (styles & CTL_FRAMELIST_STYLE_KEEP_HIDDEN) != 0;
    for (FrameId id = FrameGetRelative(listId, FRAME_REL_CHILD_FIRST, 0); id; id = CtlFrameListNeighbour(listId, id, true)) {
        if (all || FrameIsShown(id))
            items->Add(id);
    }
}

void CtlFrameListLayout (const FrameMsgHdr & hdr, const CCtlFrameList & list, const FrameMsgRectChanged & msg) {
    TArray<FrameId> items(50);
    CtlFrameListCollect(hdr.frameId, hdr.styles, &items);
    if (list.layoutProc) {
        list.layoutProc(items, msg);
        return;
    }
    const float width = msg.clientSize.x;
    float       y     = msg.clientSize.y;
    for (FrameId id : items) {
        const float height = FrameMeasure(id, { width, 0 }).y;
        y -= height;
        FrameSetRect(id, { 0, y }, { width, height });
    }
}

void CtlFrameListMeasure (const FrameMsgHdr & hdr, const CCtlFrameList & list, const FrameMsgMeasure & msg) {
    TArray<FrameId> items(50);
    CtlFrameListCollect(hdr.frameId, hdr.styles, &items);
    if (list.measureProc) {
        list.measureProc(items, msg);
        return;
    }
    MathVec2 answer = { 0, 0 };
    for (FrameId id : items) {
        const MathVec2 size = FrameMeasure(id, { msg.availableWidth, 0 });
        answer.x = std::max(answer.x, size.x);
        answer.y += size.y;
    }
    if (!(hdr.styles & CTL_FRAMELIST_STYLE_ITEM_WIDTH))
        answer.x = msg.availableWidth;
    *msg.answer = answer;
}

FrameId CtlFrameListWalk (FrameId listId, const CtlFrameListRelated & msg, bool shownOnly) {
    FrameId id   = 0;
    bool    next = true;
    switch (msg.relation) {
        case CTL_FRAMELIST_REL_NEXT:
        case CTL_FRAMELIST_REL_PREV:
            next = msg.relation == CTL_FRAMELIST_REL_NEXT;
            if (FrameId sibling = FrameGetChild(listId, msg.siblingCode))
                id = CtlFrameListNeighbour(listId, sibling, next);
            break;
        case CTL_FRAMELIST_REL_FIRST:
            id = FrameGetRelative(listId, FRAME_REL_CHILD_FIRST, 0);
            break;
        case CTL_FRAMELIST_REL_LAST:
            next = false;
            id   = FrameGetRelative(listId, FRAME_REL_CHILD_LAST, 0);
            break;
        default:
            ASSERT_SWITCH(msg.relation);
    }
    while (shownOnly && id && !FrameIsShown(id))
        id = CtlFrameListNeighbour(listId, id, next);
    if (msg.itemFrameId)
        *msg.itemFrameId = id;
    if (msg.itemCode)
        *msg.itemCode = id ? FrameGetChildCode(id) : 0;
    return id;
}

// Moves the item to its sorted place among its neighbours.
void CtlFrameListResort (FrameId listId, const CCtlFrameList & list, FrameId itemId) {
    CTL_ASSERT_NAMED(itemId, "itemFrameId");
    CTL_ASSERT_NAMED(list.m_sortHandler, "m_sortHandler");
    const auto after = list.m_sortHandler;
    FrameId    next  = CtlFrameListNeighbour(listId, itemId, true);
    if (next && after(itemId, next)) {
        for (FrameId more; (more = CtlFrameListNeighbour(listId, next, true)) && after(itemId, more);)
            next = more;
        FrameSetChildOrder(itemId, 0, next);
        FrameInvalidateLayout(listId);
        return;
    }
    FrameId prev = CtlFrameListNeighbour(listId, itemId, false);
    if (prev && after(prev, itemId)) {
        for (FrameId more; (more = CtlFrameListNeighbour(listId, prev, false)) && after(more, itemId);)
            prev = more;
        FrameSetChildOrder(itemId, 1, prev);
        FrameInvalidateLayout(listId);
    }
}

void CtlFrameListInsertSorted (FrameId listId, const CCtlFrameList & list, FrameId itemId) {
    const auto    after = list.m_sortHandler;
    const FrameId first = FrameGetRelative(listId, FRAME_REL_CHILD_FIRST, 0);
    const FrameId last  = FrameGetRelative(listId, FRAME_REL_CHILD_LAST, 0);
    if (!first || first == itemId || after(itemId, first)) {
        if (!last || last == itemId || after(last, itemId)) {
            CtlFrameListResort(listId, list, itemId);
            return;
        }
        FrameSetChildOrder(itemId, 0, last);
    }
    else {
        FrameSetChildOrder(itemId, 1, first);
    }
    FrameInvalidateLayout(listId);
}

// Bottom-up merge sort, merging neighbouring runs in place.
void CtlFrameListSortAll (FrameId listId, const CCtlFrameList & list) {
    CTL_ASSERT_NAMED(list.m_sortHandler, "m_sortHandler");
    std::vector<FrameId> items;
    for (FrameId id = FrameGetRelative(listId, FRAME_REL_CHILD_FIRST, 0); id; id = CtlFrameListNeighbour(listId, id, true))
        items.push_back(id);
    const size_t count = items.size();
    bool         moved = false;
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t start = 0; start + width < count; start += 2 * width) {
            size_t left = start, leftEnd = start + width, right = leftEnd;
            const size_t rightEnd = std::min(start + 2 * width, count);
            while (left < leftEnd && right < rightEnd) {
                if (list.m_sortHandler(items[left], items[right])) {
                    FrameSetChildOrder(items[right], 1, items[left]);
                    std::rotate(items.begin() + (ptrdiff_t) left, items.begin() + (ptrdiff_t) right,
                                items.begin() + (ptrdiff_t) right + 1);
                    ++leftEnd;
                    ++right;
                    moved = true;
                }
                ++left;
            }
        }
    }
    if (moved)
        FrameInvalidateLayout(listId);
}

FrameId CtlFrameListItemId (FrameId listId, const void * msg) {
    return FrameGetChild(listId, CtlFrameListCode(msg));
}

void CtlFrameListMoveTo (FrameId listId, const CtlFrameListMove & move) {
    const FrameId itemId = FrameGetChild(listId, move.code);
    CTL_ASSERT_NAMED(itemId, "itemFrameId");
    switch (move.relation) {
        case CTL_FRAMELIST_REL_NEXT: FrameSetChildOrder(itemId, 0, FrameGetChild(listId, move.siblingCode)); break;
        case CTL_FRAMELIST_REL_PREV: FrameSetChildOrder(itemId, 1, FrameGetChild(listId, move.siblingCode)); break;
        case CTL_FRAMELIST_REL_FIRST: FrameSetChildOrder(itemId, 0, 0); break;
        case CTL_FRAMELIST_REL_LAST: FrameSetChildOrder(itemId, 1, 0); break;
        default: ASSERT_SWITCH(move.relation);
    }
    FrameInvalidateLayout(listId);
}

void CtlFrameListShowOne (const FrameMsgHdr & hdr, const CtlFrameListShow & show) {
    const FrameId itemId = FrameGetChild(hdr.frameId, show.code);
    CTL_ASSERT_NAMED(itemId, "itemFrameId");
    const bool was = FrameIsShown(itemId);
    FrameShow(itemId, show.show != 0);
    if (!(hdr.styles & CTL_FRAMELIST_STYLE_KEEP_HIDDEN) && FrameIsValid(itemId) && was != FrameIsShown(itemId)) {
        FrameSizeChanged(hdr.frameId);
        FrameInvalidateLayout(hdr.frameId);
    }
}

MathRect CtlFrameListItemRect (FrameId itemId) {
    const MathRect window = FrameGetWindowRect(itemId);
    const float    pixel  = FrameGetPixelSize();
    return { window.x0 / pixel, window.y0 / pixel, window.x1 / pixel, window.y1 / pixel };
}

int CtlFrameListHandle (const FrameMsgHdr & hdr, CCtlFrameList * list, void * msg, void * reply) {
    const FrameId listId = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_RECT_CHANGED:
            CtlFrameListLayout(hdr, *list, *(const FrameMsgRectChanged *) msg);
            break;
        case FRAME_MSG_MEASURE:
            CtlFrameListMeasure(hdr, *list, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId >= FRAME_NOTIFY_EX)
                return FrameNotify(listId, CTL_FRAMELIST_NOTIFY_ITEM, (uintptr_t) &note, nullptr);
            // A list of a fixed size hears of its items' sizes only here.
            if (note.notifyId >= FRAME_NOTIFY_CREATED && note.notifyId <= FRAME_NOTIFY_RECT)
                FrameInvalidateLayout(listId);
            break;
        }
        case CTL_FRAMELIST_MSG_REMOVE_ALL:
            FrameDestroyChildren(listId);
            break;
        case CTL_FRAMELIST_MSG_ADD_ITEM: {
            const CtlFrameListItem & item = *(const CtlFrameListItem *) msg;
            const FrameId itemId = FrameCreate(listId, item.styles | FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE,
                                               item.code, item.proc, item.createParam, nullptr);
            if (itemId && FrameIsValid(itemId) && list->m_sortHandler)
                CtlFrameListInsertSorted(listId, *list, itemId);
            if (reply)
                *(FrameId *) reply = itemId;
            break;
        }
        case CTL_FRAMELIST_MSG_REMOVE_ITEM: {
            const FrameId itemId = CtlFrameListItemId(listId, msg);
            CTL_ASSERT_NAMED(itemId, "itemFrameId");
            FrameDestroy(itemId);
            break;
        }
        case CTL_FRAMELIST_MSG_GET_RELATED:
        case CTL_FRAMELIST_MSG_GET_RELATED_SHOWN: {
            const FrameId id = CtlFrameListWalk(listId, *(const CtlFrameListRelated *) msg,
                                                hdr.msgId == CTL_FRAMELIST_MSG_GET_RELATED_SHOWN);
            if (reply)
                *(FrameId *) reply = id;
            break;
        }
        case CTL_FRAMELIST_MSG_GET_ITEM_FRAME:
            *(FrameId *) reply = CtlFrameListItemId(listId, msg);
            break;
        case CTL_FRAMELIST_MSG_GET_ITEM_RECT: {
            const FrameId itemId = CtlFrameListItemId(listId, msg);
            CTL_ASSERT_NAMED(itemId, "itemFrameId");
            *(MathRect *) reply = CtlFrameListItemRect(itemId);
            break;
        }
        case CTL_FRAMELIST_MSG_IS_EMPTY:
            *(uint32_t *) reply = FrameGetRelative(listId, FRAME_REL_CHILD_FIRST, 0) ? 0 : 1;
            break;
        case CTL_FRAMELIST_MSG_IS_ITEM_SHOWN: {
            const FrameId itemId = CtlFrameListItemId(listId, msg);
            CTL_ASSERT_NAMED(itemId, "itemFrameId");
            *(uint32_t *) reply = FrameIsShown(itemId);
            break;
        }
        case CTL_FRAMELIST_MSG_MOVE_ITEM:
            CtlFrameListMoveTo(listId, *(const CtlFrameListMove *) msg);
            break;
        case CTL_FRAMELIST_MSG_SORT:
            if (list->m_sortHandler)
                CtlFrameListSortAll(listId, *list);
            break;
        case CTL_FRAMELIST_MSG_RESORT_ITEM:
            if (list->m_sortHandler)
                CtlFrameListResort(listId, *list, CtlFrameListItemId(listId, msg));
            break;
        case CTL_FRAMELIST_MSG_SET_LAYOUT_PROC: {
            const auto proc = (CtlFrameListLayoutProc) msg;
            if (proc != list->layoutProc) {
                list->layoutProc = proc;
                FrameInvalidateLayout(listId);
            }
            break;
        }
        case CTL_FRAMELIST_MSG_SET_MEASURE_PROC: {
            const auto proc = (CtlFrameListMeasureProc) msg;
            if (proc != list->measureProc) {
                list->measureProc = proc;
                FrameSizeChanged(listId);
            }
            break;
        }
        case CTL_FRAMELIST_MSG_SET_SORT_FUNC:
            list->m_sortHandler = (CtlFrameListSortFunc) msg;
            if (list->m_sortHandler)
                CtlFrameListSortAll(listId, *list);
            break;
        case CTL_FRAMELIST_MSG_SHOW_ITEM:
            CtlFrameListShowOne(hdr, *(const CtlFrameListShow *) msg);
            break;
    }
    return 0;
}

// --- The selection subclass ------------------------------------------------

void CtlFrameListClear (CCtlFrameListSelect * sel) {
    if (!sel->selection.selected)
        return;
    sel->selection.selected = 0;
    const FrameChildCode code = sel->selection.code;
    if (FrameId itemId = FrameGetChild(sel->listId, code))
        FrameSendMsg(itemId, CTL_FRAMELIST_ITEM_MSG_DESELECTED, nullptr, nullptr);
    FrameNotify(sel->listId, CTL_FRAMELIST_NOTIFY_DESELECT, (uintptr_t) (intptr_t) code, nullptr);
}

void CtlFrameListSelect (CCtlFrameListSelect * sel, FrameChildCode code) {
    if (sel->selection.selected && sel->selection.code == code)
        return;
    CtlFrameListClear(sel);
    sel->selection = { 1, code };
    const FrameId itemId = FrameGetChild(sel->listId, code);
    CTL_ASSERT_NAMED(itemId, "itemFrameId");
    CTL_ASSERT_NAMED(FrameIsShown(itemId), "FrameIsShown(itemFrameId)");
    FrameSendMsg(itemId, CTL_FRAMELIST_ITEM_MSG_SELECTED, nullptr, nullptr);
    FrameNotify(sel->listId, CTL_FRAMELIST_NOTIFY_SELECT, (uintptr_t) (intptr_t) code, nullptr);
}

// Before the selected item goes away or is hidden.
void CtlFrameListLose (CCtlFrameListSelect * sel, uint32_t styles, FrameChildCode code) {
    if (!sel->selection.selected || sel->selection.code != code)
        return;
    if (styles & CTL_FRAMELIST_STYLE_SELECT_NEXT) {
        FrameChildCode other = 0;
        if (CtlFrameListGetRelatedShownItem(sel->listId, CTL_FRAMELIST_REL_NEXT, code, nullptr, &other)
            || CtlFrameListGetRelatedShownItem(sel->listId, CTL_FRAMELIST_REL_PREV, code, nullptr, &other)) {
            CtlFrameListSelect(sel, other);
            return;
        }
    }
    CtlFrameListClear(sel);
}

// True when the message ends here.
bool CtlFrameListSelectHandle (const FrameMsgHdr & hdr, CCtlFrameListSelect * sel, void * msg, void * reply) {
    switch (hdr.msgId) {
        case CTL_FRAMELIST_MSG_REMOVE_ALL:
            CtlFrameListClear(sel);
            return false;
        case CTL_FRAMELIST_MSG_ADD_ITEM: {
            FrameId itemId = 0;
            FrameDefProc(hdr, msg, &itemId);
            if (reply)
                *(FrameId *) reply = itemId;
            if ((hdr.styles & CTL_FRAMELIST_STYLE_AUTO_SELECT) && itemId && FrameIsValid(itemId)
                && FrameGetRelative(hdr.frameId, FRAME_REL_CHILD_FIRST, 0) == itemId
                && FrameGetRelative(hdr.frameId, FRAME_REL_CHILD_LAST, 0) == itemId)
                CtlFrameListSelect(sel, FrameGetChildCode(itemId));
            return true;
        }
        case CTL_FRAMELIST_MSG_REMOVE_ITEM:
            CtlFrameListLose(sel, hdr.styles, CtlFrameListCode(msg));
            return false;
        case CTL_FRAMELIST_MSG_SHOW_ITEM: {
            const CtlFrameListShow & show = *(const CtlFrameListShow *) msg;
            if (!show.show)
                CtlFrameListLose(sel, hdr.styles, show.code);
            return false;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId == CTL_FRAMELIST_ITEM_NOTIFY_LOST)
                CtlFrameListLose(sel, hdr.styles, note.childCode);
            else if (note.notifyId == CTL_FRAMELIST_ITEM_NOTIFY_SELECT)
                CtlFrameListSelect(sel, note.childCode);
            else
                return false;
            return true;
        }
        case CTL_FRAMELIST_MSG_CLEAR_SELECTION:
            CtlFrameListClear(sel);
            return true;
        case CTL_FRAMELIST_MSG_GET_SELECTION:
            CTL_ASSERT_NAMED(reply, "selection");
            *(CtlFrameListSelection *) reply = sel->selection;
            return true;
        case CTL_FRAMELIST_MSG_SELECT_ITEM:
            CtlFrameListSelect(sel, CtlFrameListCode(msg));
            return true;
    }
    return false;
}

} // namespace

int CtlFrameListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * list = new CCtlFrameList;
            list->listId = hdr.frameId;
            *hdr.param   = list;
            return 0;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlFrameList *) *hdr.param;
            *hdr.param = nullptr;
            return 0;
    }
    if (hdr.param && *hdr.param)
        return CtlFrameListHandle(hdr, (CCtlFrameList *) *hdr.param, msg, reply);
    return 0;
}

int CtlFrameListSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlFrameListProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * sel = new CCtlFrameListSelect;
            sel->listId = hdr.frameId;
            *hdr.param  = sel;
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlFrameListSelect *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param && CtlFrameListSelectHandle(hdr, (CCtlFrameListSelect *) *hdr.param, msg, reply))
                return 0;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlFrameListRemoveAll (FrameId listId) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_REMOVE_ALL, nullptr, nullptr);
}

FrameId CtlFrameListAddItem (FrameId listId, uint32_t styles, FrameChildCode code, FrameProc proc, void * createParam) {
    CtlFrameListItem item   = { styles, code, proc, createParam };
    FrameId          itemId = 0;
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_ADD_ITEM, &item, &itemId);
    return itemId;
}

void CtlFrameListRemoveItem (FrameId listId, FrameChildCode code) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_REMOVE_ITEM, CtlFrameListCodeMsg(code), nullptr);
}

FrameId CtlFrameListGetRelatedItem (FrameId listId, unsigned relation, FrameChildCode siblingCode,
                                    FrameId * itemFrameId, FrameChildCode * itemCode) {
    CtlFrameListRelated msg = { relation, siblingCode, itemFrameId, itemCode };
    FrameId             id  = 0;
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_GET_RELATED, &msg, &id);
    return id;
}

FrameId CtlFrameListGetRelatedShownItem (FrameId listId, unsigned relation, FrameChildCode siblingCode,
                                         FrameId * itemFrameId, FrameChildCode * itemCode) {
    CtlFrameListRelated msg = { relation, siblingCode, itemFrameId, itemCode };
    FrameId             id  = 0;
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_GET_RELATED_SHOWN, &msg, &id);
    return id;
}

FrameId CtlFrameListGetItemFrameId (FrameId listId, FrameChildCode code) {
    FrameId id = 0;
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, CtlFrameListCodeMsg(code), &id);
    return id;
}

MathRect CtlFrameListGetItemRect (FrameId listId, FrameChildCode code) {
    MathRect rect = {};
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_GET_ITEM_RECT, CtlFrameListCodeMsg(code), &rect);
    return rect;
}

bool CtlFrameListIsEmpty (FrameId listId) {
    uint32_t empty = 0;
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_IS_EMPTY, nullptr, &empty);
    return empty != 0;
}

bool CtlFrameListIsItemShown (FrameId listId, FrameChildCode code) {
    uint32_t shown = 0;
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_IS_ITEM_SHOWN, CtlFrameListCodeMsg(code), &shown);
    return shown != 0;
}

void CtlFrameListMoveItem (FrameId listId, FrameChildCode code, unsigned relation, FrameChildCode siblingCode) {
    CtlFrameListMove move = { code, relation, siblingCode };
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_MOVE_ITEM, &move, nullptr);
}

void CtlFrameListSort (FrameId listId) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_SORT, nullptr, nullptr);
}

void CtlFrameListResortItem (FrameId listId, FrameChildCode code) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_RESORT_ITEM, CtlFrameListCodeMsg(code), nullptr);
}

void CtlFrameListSetLayoutProc (FrameId listId, CtlFrameListLayoutProc proc) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_SET_LAYOUT_PROC, (void *) proc, nullptr);
}

void CtlFrameListSetMeasureProc (FrameId listId, CtlFrameListMeasureProc proc) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_SET_MEASURE_PROC, (void *) proc, nullptr);
}

void CtlFrameListSetSortFunc (FrameId listId, CtlFrameListSortFunc func) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_SET_SORT_FUNC, (void *) func, nullptr);
}

void CtlFrameListShowItem (FrameId listId, FrameChildCode code, bool show) {
    CtlFrameListShow msg = { code, show ? 1u : 0u };
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_SHOW_ITEM, &msg, nullptr);
}

void CtlFrameListClearSelection (FrameId listId) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
}

CtlFrameListSelection CtlFrameListGetSelection (FrameId listId) {
    CtlFrameListSelection selection = {};
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_GET_SELECTION, nullptr, &selection);
    return selection;
}

void CtlFrameListSelectItem (FrameId listId, FrameChildCode code) {
    FrameSendMsg(listId, CTL_FRAMELIST_MSG_SELECT_ITEM, CtlFrameListCodeMsg(code), nullptr);
}
