// The drop-down list. Its items live here; the dropped-down list control
// holds copies of their coded texts and decodes them itself. Open means the
// child CTL_LIST exists; everything that closes the list destroys it.

#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctllist.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

enum : uint32_t {
    DROPLIST_KEY_ESCAPE       = 9,
    DROPLIST_KEY_ENTER        = 20,
    DROPLIST_KEY_SPACE        = 21,
    DROPLIST_KEY_DOWN         = 28,
    DROPLIST_KEY_LEFT         = 29,
    DROPLIST_KEY_RIGHT        = 30,
    DROPLIST_KEY_UP           = 31,
    DROPLIST_KEY_NUMPAD_ENTER = 105,
};

constexpr uint32_t DROPLIST_LIST_STYLES   = FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP | FRAME_STYLE_PARENT_LAYOUT;
constexpr unsigned DROPLIST_TYPED_CHARS   = 32;
constexpr uint32_t DROPLIST_TYPE_TIMER    = 0;
constexpr float    DROPLIST_TYPE_SECONDS  = 1;
constexpr float    DROPLIST_LIST_HEIGHT   = 2000;
constexpr unsigned DROPLIST_LAYER         = 6;
constexpr unsigned DROPLIST_UNRESOLVED    = (unsigned) -1;
constexpr int32_t  DROPLIST_NONE          = -1;
constexpr Argb     DROPLIST_BUTTON_OPEN   = 0xff8080ff;
constexpr Argb     DROPLIST_BUTTON        = 0xff404040;
constexpr Argb     DROPLIST_FIELD         = 0xff202020;
constexpr Argb     DROPLIST_LIST_BACK     = 0xff000000;

uintptr_t s_dropListRequestId;

struct CDropListItem {
    uintptr_t       requestId  = 0;
    unsigned        resolved   = DROPLIST_UNRESOLVED;
    uint32_t        value      = 0;
    TArray<wchar_t> text{ 128 };  // the coded text, then the decoded one
    bool            selectable = true;

    bool            Decoded () const { return resolved != DROPLIST_UNRESOLVED; }
    const wchar_t * DecodedText () const { return text.Ptr() + resolved; }
};

struct CDropList {
    ~CDropList () {
        for (CDropListItem * item : items)
            delete item;
    }
    TArray<CDropListItem *> items{ 8 };
    wchar_t                 typed[DROPLIST_TYPED_CHARS] = {};
    unsigned                typedCount = 0;
    float                   listHeight = DROPLIST_LIST_HEIGHT;
    int32_t                 selection  = DROPLIST_NONE;
    FCtlDropListSort        sortFunc   = nullptr;
};

CDropList * DropListPtr (const FrameMsgHdr & hdr) {
    CTL_ASSERT_NAMED(hdr.param && *hdr.param, "prop");
    return (CDropList *) *hdr.param;
}

FrameId DropListChild (FrameId frameId) {
    return FrameGetChild(frameId, CTL_LIST);
}

void DropListRequest (FrameId frameId, CDropListItem * item) {
    item->requestId = s_dropListRequestId++;
    item->resolved  = DROPLIST_UNRESOLVED;
    FrameRequestText(frameId, item->text.Ptr(), item->requestId);
}

void DropListAdd (FrameId frameId, CDropList * drop, const wchar_t text[], uint32_t value, bool selectable) {
    CTL_ASSERT_NAMED(text, "text");
    CDropListItem * item = new CDropListItem;
    item->value          = value;
    item->selectable     = selectable;
    CtlAppendText(&item->text, text);
    drop->items.Add(item);
    DropListRequest(frameId, item);
}

// The larger part of each split waits on the stack, so it never holds more
// than log2(count) ranges; items still waiting for their text are never
// compared, so they stay where the swaps put them.
void DropListSort (CDropList * drop) {
    CTL_ASSERT_NAMED(drop->sortFunc, "prop->sortFunc");
    TArray<CDropListItem *> & items = drop->items;
    if (items.Count() < 2)
        return;
    auto after = [&](const CDropListItem * a, const CDropListItem * b) {
        return a->Decoded() && b->Decoded()
            && drop->sortFunc(a->DecodedText(), a->value, b->DecodedText(), b->value) != 0;
    };
    auto swap = [&](unsigned i, unsigned j) {
        CDropListItem * held = items[i];
        items[i]             = items[j];
        items[j]             = held;
    };
    struct Range {
        int lo;
        int hi;
    };
    TArray<Range> stack(16);
    stack.Add({ 0, (int) items.Count() - 1 });
    while (stack.Count()) {
        Range range = stack.Pop();
        while (range.lo < range.hi) {
            swap((unsigned) range.lo, (unsigned) ((range.lo + range.hi) / 2));
            const CDropListItem * pivot = items[(unsigned) range.lo];
            int                   last  = range.lo;
            for (int i = range.lo + 1; i <= range.hi; ++i) {
                if (after(pivot, items[(unsigned) i]))
                    swap((unsigned) ++last, (unsigned) i);
            }
            swap((unsigned) range.lo, (unsigned) last);
            if (last - range.lo > range.hi - last) {
                stack.Add({ range.lo, last - 1 });
                range.lo = last + 1;
            } else {
                stack.Add({ last + 1, range.hi });
                range.hi = last - 1;
            }
        }
    }
}

void DropListChanged (FrameId frameId) {
    FrameInvalidate(frameId);
    FrameSizeChanged(frameId);
}

void DropListSelectInList (FrameId frameId, const CDropList & drop) {
    if (FrameId list = DropListChild(frameId))
        CtlListSetSelection(list, drop.selection);
}

void DropListOpenList (FrameId frameId, const CDropList & drop, uint32_t styles) {
    CTL_ASSERT_NAMED(!DropListChild(frameId), "!FrameGetChild(frameId, CTL_LIST)");
    CtlDropListQuery query = {};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_QUERY_LIST, nullptr, &query);
    const FrameId list = FrameCreate(frameId, DROPLIST_LIST_STYLES, CTL_LIST,
                                     query.listProc ? query.listProc : CtlDropListProcList, nullptr, nullptr);
    if (!FrameIsValid(list))
        return;
    FrameSubclass(list, CtlDropListHoverSelect, 0);
    for (const CDropListItem * item : drop.items) {
        CtlListItem row = { CtlListItem::FIELD_TEXT | CtlListItem::FIELD_FLAGS };
        row.text        = (wchar_t *) item->text.Ptr();
        row.flags       = ((styles & CTL_DROPLIST_STYLE_NO_WRAP) ? CTL_LIST_ITEM_FLAG_NO_WRAP : 0)
                  | (item->selectable ? 0 : CTL_LIST_ITEM_FLAG_DISABLED);
        CtlListInsertRow(list, &row);
    }
    if (drop.selection != DROPLIST_NONE)
        CtlListSetSelection(list, drop.selection);
}

void DropListClose (const FrameMsgHdr & hdr) {
    const FrameId list = DropListChild(hdr.frameId);
    if (!list)
        return;
    FrameDestroy(list);
    if (hdr.styles & FRAME_STYLE_CLICK_FOCUS)
        FrameUnregisterAnyKey(hdr.frameId);
}

void DropListPlace (const FrameMsgHdr & hdr, const CDropList & drop, const MathRect & rect) {
    const FrameId list = DropListChild(hdr.frameId);
    if (!list)
        return;
    CTL_ASSERT_NAMED(MathRectIsValid(rect), "MathRectIsValid(rect)");
    CtlDropListQuery query = {};
    FrameSendMsg(hdr.frameId, CTL_DROPLIST_MSG_QUERY_LIST, nullptr, &query);
    const float    width    = rect.x1 - rect.x0;
    const MathVec2 measured = FrameMeasure(list, { width, drop.listHeight });
    const MathVec2 size     = { width - query.dx + query.dw, measured.y };
    MathVec2       pos      = { rect.x0 + query.dx, rect.y0 + query.dy - size.y };
    if (FrameMapPoint(hdr.frameId, pos, 0).y < 0)
        pos.y = rect.y1 + query.dyAbove;
    FrameSetRect(list, pos, size);
}

// The user's choice: notifies only a change.
void DropListChoose (const FrameMsgHdr & hdr, CDropList * drop, int32_t row) {
    if (row == drop->selection)
        return;
    drop->selection = row;
    FrameInvalidate(hdr.frameId);
    FrameNotify(hdr.frameId, CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) row, nullptr);
}

int32_t DropListRowAt (FrameId frameId, float x, float y) {
    const FrameId list = DropListChild(frameId);
    if (!list)
        return DROPLIST_NONE;
    const MathVec2    point = FrameMapPoint(frameId, { x, y }, list);
    CtlListHitTestMsg test  = { point.x, point.y, DROPLIST_NONE, DROPLIST_NONE };
    CtlListHitTest(list, &test);
    return test.row;
}

void DropListMouse (const FrameMsgHdr & hdr, CDropList * drop, const FrameMouseMsg & mouse) {
    const bool open = DropListChild(hdr.frameId) != 0;
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (mouse.button != 0)
                return;
            if (open) {
                DropListClose(hdr);
            } else {
                DropListOpenList(hdr.frameId, *drop, hdr.styles);
                FrameNotify(hdr.frameId, CTL_DROPLIST_NOTIFY_OPENED, 0, nullptr);
            }
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (open && (mouse.buttonState & FRAME_MOUSE_LEFT)) {
                const int32_t row = DropListRowAt(hdr.frameId, mouse.x, mouse.y);
                if (row != DROPLIST_NONE)
                    CtlListSetSelection(DropListChild(hdr.frameId), row);
            }
            break;
        case FRAME_MSG_MOUSE_UP: {
            if (!open || mouse.button != 0)
                return;
            const int32_t row = DropListRowAt(hdr.frameId, mouse.x, mouse.y);
            if (row == DROPLIST_NONE)
                return;
            DropListChoose(hdr, drop, row);
            DropListClose(hdr);
            break;
        }
    }
}

bool DropListTypeAhead (const FrameMsgHdr & hdr, CDropList * drop, uint32_t key) {
    if (drop->typedCount < DROPLIST_TYPED_CHARS)
        drop->typed[drop->typedCount++] = key == DROPLIST_KEY_SPACE ? L' ' : (wchar_t) key;
    for (unsigned i = 0; i < drop->items.Count(); ++i) {
        wchar_t text[DROPLIST_TYPED_CHARS + 1];
        CtlDropListGetItemText(hdr.frameId, i, DROPLIST_TYPED_CHARS + 1, text);
        if (StrLen(text) >= drop->typedCount && !StrCmpI(text, drop->typed, drop->typedCount)) {
            drop->selection = (int32_t) i;
            break;
        }
    }
    FrameKillTimer(hdr.frameId, DROPLIST_TYPE_TIMER);
    FrameSetTimer(hdr.frameId, DROPLIST_TYPE_TIMER, DROPLIST_TYPE_SECONDS);
    return true;
}

// True when the key was consumed.
bool DropListKey (const FrameMsgHdr & hdr, CDropList * drop, uint32_t key) {
    const bool    open  = DropListChild(hdr.frameId) != 0;
    const int32_t count = (int32_t) drop->items.Count();
    const int32_t old   = drop->selection;
    bool          used  = true;
    switch (key) {
        case DROPLIST_KEY_ESCAPE:
        case DROPLIST_KEY_ENTER:
        case DROPLIST_KEY_NUMPAD_ENTER:
            if (!open)
                return false;
            DropListClose(hdr);
            break;
        case DROPLIST_KEY_DOWN:
        case DROPLIST_KEY_RIGHT:
            if (!open) {
                DropListOpenList(hdr.frameId, *drop, hdr.styles);
                FrameNotify(hdr.frameId, CTL_DROPLIST_NOTIFY_OPENED, 0, nullptr);
                return true;
            }
            if (drop->selection + 1 < count)
                ++drop->selection;
            break;
        case DROPLIST_KEY_UP:
        case DROPLIST_KEY_LEFT:
            if (!open)
                return false;
            if (drop->selection == DROPLIST_NONE)
                drop->selection = count - 1;
            else if (drop->selection > 0)
                --drop->selection;
            break;
        default:
            if (!open || !(hdr.styles & FRAME_STYLE_CLICK_FOCUS))
                return false;
            used = DropListTypeAhead(hdr, drop, key);
            break;
    }
    if (drop->selection != old && FrameIsValid(hdr.frameId)) {
        FrameInvalidate(hdr.frameId);
        FrameNotify(hdr.frameId, CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) drop->selection, nullptr);
        if (FrameIsValid(hdr.frameId))
            DropListSelectInList(hdr.frameId, *drop);
    }
    return used;
}

void DropListChildNotify (const FrameMsgHdr & hdr, CDropList * drop, const FrameNotifyMsg & note) {
    if (note.childCode != CTL_LIST || note.childId != DropListChild(hdr.frameId))
        return;
    switch (note.notifyId) {
        case FRAME_NOTIFY_CREATED:
            FrameInvalidate(hdr.frameId);
            FrameInvalidateLayout(hdr.frameId);
            break;
        case FRAME_NOTIFY_DESTROYED:
            FrameInvalidate(hdr.frameId);
            FrameInvalidateLayout(hdr.frameId);
            FrameNotify(hdr.frameId, CTL_DROPLIST_NOTIFY_CLOSED, 0, nullptr);
            break;
        case CTL_LIST_NOTIFY_ACTIVATE:
        case CTL_LIST_NOTIFY_CONTEXT:
            DropListChoose(hdr, drop, ((const CtlListRowNotify *) note.value)->row);
            DropListClose(hdr);
            break;
    }
}

void DropListDraw (const FrameMsgHdr & hdr, const FrameMsgDraw & draw) {
    const MathRect & r      = draw.rect;
    const float      h      = r.y1 - r.y0;
    const bool       open   = DropListChild(hdr.frameId) != 0;
    CtlDrawSolid(hdr.frameId, { r.x1 - h, r.y0, r.x1, r.y1 }, open ? DROPLIST_BUTTON_OPEN : DROPLIST_BUTTON, draw.layer,
                 nullptr);
    CtlDrawSolid(hdr.frameId, { r.x0, r.y0, r.x1 - h, r.y1 }, DROPLIST_FIELD, draw.layer, draw.out);
}

void DropListPaint (const FrameMsgHdr & hdr, const CDropList & drop, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & (1u << DROPLIST_LAYER)) || drop.selection == DROPLIST_NONE
        || (unsigned) drop.selection >= drop.items.Count())
        return;
    const CDropListItem & item = *drop.items[(unsigned) drop.selection];
    if (item.Decoded())
        FrameSendTextMsg(hdr.frameId, CTL_DROPLIST_MSG_DRAW_TEXT, item.DecodedText(), -1, paint.clientRect, 0, 0, 0,
                         nullptr, nullptr);
}

void DropListMeasure (const FrameMsgHdr & hdr, const CDropList & drop, const FrameMsgMeasure & measure) {
    const float height = FrameGetTextHeight(hdr.frameId);
    float       width  = height;
    for (const CDropListItem * item : drop.items) {
        if (item->Decoded())
            width = std::max(width, FrameMeasureText(hdr.frameId, item->DecodedText(), -1,
                                                     { 0, 0, measure.availableWidth, measure.availableHeight }, 0,
                                                     FRAME_TEXT_STYLE_DEFAULT, 0, nullptr).x);
    }
    *measure.answer = { width, height };
}

void DropListDecoded (const FrameMsgHdr & hdr, CDropList * drop, const FrameMsgTextDecoded & decoded) {
    for (CDropListItem * item : drop->items) {
        if (item->requestId != decoded.param)
            continue;
        CTL_ASSERT_NAMED(!item->Decoded(), "ptr->offset == (unsigned)-1");
        item->resolved = item->text.Count();
        CtlAppendText(&item->text, decoded.text);
        if (drop->sortFunc)
            DropListSort(drop);
        DropListChanged(hdr.frameId);
        return;
    }
}

void DropListCreate (const FrameMsgHdr & hdr, void * msg) {
    CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    CDropList * drop = new CDropList;
    *hdr.param       = drop;
    for (const wchar_t * text = (const wchar_t *) *(void **) msg; text && *text; text += StrLen(text) + 1)
        DropListAdd(hdr.frameId, drop, text, 0, true);
    drop->selection = drop->items.Count() ? 0 : DROPLIST_NONE;
    FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
}

// True when the message is answered and goes no further.
bool DropListHandle (const FrameMsgHdr & hdr, CDropList * drop, void * msg, void * reply) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_DRAW:
            if (((const FrameMsgDraw *) msg)->element != 0)
                return false;
            DropListDraw(hdr, *(const FrameMsgDraw *) msg);
            return true;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 0, 0, 16, 0 };
            break;
        case FRAME_MSG_PAINT:
            DropListPaint(hdr, *drop, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            DropListPlace(hdr, *drop, ((const FrameMsgRectChanged *) msg)->window);
            break;
        case FRAME_MSG_MEASURE:
            DropListMeasure(hdr, *drop, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_KEY_DOWN:
            return DropListKey(hdr, drop, ((const FrameKeyMsg *) msg)->key);
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
            DropListMouse(hdr, drop, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            DropListChildNotify(hdr, drop, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_FOCUS:
            if (FrameMsgValue(msg) != 1)
                DropListClose(hdr);
            break;
        case FRAME_MSG_SHOW:
            if (!FrameMsgValue(msg))
                DropListClose(hdr);
            break;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == DROPLIST_TYPE_TIMER)
                drop->typedCount = 0;
            break;
        case FRAME_MSG_TEXT_DECODED:
            DropListDecoded(hdr, drop, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            for (CDropListItem * item : drop->items) {
                if (item->Decoded())
                    item->text.ShrinkCount(item->resolved);
                DropListRequest(id, item);
            }
            break;
        case CTL_DROPLIST_MSG_ADD_ITEM:
        case CTL_DROPLIST_MSG_ADD_ITEM_DISABLED: {
            const auto * add = (const CtlDropListAddMsg *) msg;
            DropListAdd(id, drop, add->text, add->value, hdr.msgId == CTL_DROPLIST_MSG_ADD_ITEM);
            break;
        }
        case CTL_DROPLIST_MSG_CLEAR:
            DropListClose(hdr);
            for (CDropListItem * item : drop->items)
                delete item;
            drop->items.ShrinkCount(0);
            drop->selection = DROPLIST_NONE;
            DropListChanged(id);
            break;
        case CTL_DROPLIST_MSG_CLOSE:
            DropListClose(hdr);
            break;
        case CTL_DROPLIST_MSG_GET_COUNT:
            *(uint32_t *) reply = drop->items.Count();
            break;
        case CTL_DROPLIST_MSG_GET_SELECTION:
            *(uint32_t *) reply = (uint32_t) drop->selection;
            break;
        case CTL_DROPLIST_MSG_GET_ITEM_TEXT: {
            const auto * get = (const CtlDropListTextMsg *) msg;
            if (!get->chars)
                break;
            const CDropListItem * item = get->index < drop->items.Count() ? drop->items[get->index] : nullptr;
            StrCopy(get->buffer, item && item->Decoded() ? item->DecodedText() : L"", get->chars);
            break;
        }
        case CTL_DROPLIST_MSG_GET_ITEM_VALUE: {
            auto * get = (CtlDropListValueMsg *) msg;
            CTL_ASSERT_NAMED(get->index < drop->items.Count(), "msg->index < prop->items.Count()");
            get->value = drop->items[get->index]->value;
            break;
        }
        case CTL_DROPLIST_MSG_OPEN:
            if (DropListChild(id))
                break;
            DropListOpenList(id, *drop, hdr.styles);
            if (hdr.styles & FRAME_STYLE_CLICK_FOCUS) {
                FrameRegisterAnyKey(id, FRAME_KEY_PRIORITY);
                FrameSetFocus(id);
            }
            break;
        case CTL_DROPLIST_MSG_SET_LIST_HEIGHT:
            drop->listHeight = *(const float *) msg;
            if (DropListChild(id))
                FrameInvalidateLayout(id);
            break;
        case CTL_DROPLIST_MSG_SET_SELECTION: {
            int32_t index = (int32_t) FrameMsgValue(msg);
            if (index == DROPLIST_NONE)
                index = (int32_t) drop->items.Count() - 1;
            CTL_ASSERT_NAMED(index == DROPLIST_NONE || (uint32_t) index < drop->items.Count(),
                             "index < prop->items.Count()");
            if (index != drop->selection) {
                drop->selection = index;
                FrameInvalidate(id);
                DropListSelectInList(id, *drop);
            }
            break;
        }
        case CTL_DROPLIST_MSG_SET_SORT_FUNC: {
            const auto sortFunc = (FCtlDropListSort) msg;
            if (sortFunc == drop->sortFunc)
                break;
            drop->sortFunc = sortFunc;
            if (sortFunc) {
                DropListSort(drop);
                FrameInvalidate(id);
            }
            break;
        }
        case CTL_DROPLIST_MSG_SET_ITEM_VALUE: {
            const auto * set   = (const CtlDropListValueMsg *) msg;
            const uint32_t index = set->index == (uint32_t) DROPLIST_NONE ? drop->items.Count() - 1 : set->index;
            CTL_ASSERT_NAMED(index < drop->items.Count(), "msg->index < prop->items.Count()");
            drop->items[index]->value = set->value;
            break;
        }
        case CTL_DROPLIST_MSG_DRAW_TEXT:
            FrameDrawTextParams(id, *(const FrameMsgText *) msg);
            break;
    }
    return false;
}

} // namespace

int CtlDropListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_SHUTDOWN:
            break;
        case FRAME_MSG_CREATE:
            DropListCreate(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            delete DropListPtr(hdr);
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param) {
                if (DropListHandle(hdr, (CDropList *) *hdr.param, msg, reply))
                    return 1;
            } else if (hdr.msgId >= FRAME_MSG_EX) {
                DropListPtr(hdr);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int CtlDropListProcList (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlListProc;
            break;
        case FRAME_MSG_DRAW: {
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != 0)
                break;
            CtlDrawSolid(hdr.frameId, draw.rect, DROPLIST_LIST_BACK, draw.layer, draw.out);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int CtlDropListHoverSelect (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MOUSE_MOVE) {
        const auto &      mouse = *(const FrameMouseMsg *) msg;
        CtlListHitTestMsg test  = { mouse.x, mouse.y, DROPLIST_NONE, DROPLIST_NONE };
        if (!mouse.buttonState) {
            CtlListHitTest(hdr.frameId, &test);
            if (test.row != DROPLIST_NONE)
                CtlListSetSelection(hdr.frameId, test.row);
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlDropListAddItem (FrameId frameId, const wchar_t codedText[], uint32_t value) {
    CtlDropListAddMsg msg = { codedText, value };
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_ADD_ITEM, &msg, nullptr);
}
void CtlDropListAddItemDisabled (FrameId frameId, const wchar_t codedText[], uint32_t value) {
    CtlDropListAddMsg msg = { codedText, value };
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_ADD_ITEM_DISABLED, &msg, nullptr);
}
void CtlDropListClear (FrameId frameId) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_CLEAR, nullptr, nullptr);
}
void CtlDropListClose (FrameId frameId) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr);
}
unsigned CtlDropListGetCount (FrameId frameId) {
    uint32_t count = 0;
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_COUNT, nullptr, &count);
    return count;
}
int32_t CtlDropListGetSelection (FrameId frameId) {
    uint32_t index = (uint32_t) DROPLIST_NONE;
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_SELECTION, nullptr, &index);
    return (int32_t) index;
}
void CtlDropListGetItemText (FrameId frameId, unsigned index, unsigned chars, wchar_t buffer[]) {
    CtlDropListTextMsg msg = { index, chars, buffer };
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_ITEM_TEXT, &msg, nullptr);
}
uint32_t CtlDropListGetItemValue (FrameId frameId, unsigned index) {
    CtlDropListValueMsg msg = { index, 0 };
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_ITEM_VALUE, &msg, nullptr);
    return msg.value;
}
bool CtlDropListIsOpen (FrameId frameId) {
    CTL_ASSERT_NAMED(frameId, "frameId");
    return DropListChild(frameId) != 0;
}
void CtlDropListOpen (FrameId frameId) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_OPEN, nullptr, nullptr);
}
void CtlDropListSetListHeight (FrameId frameId, float height) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_LIST_HEIGHT, &height, nullptr);
}
void CtlDropListSetSelection (FrameId frameId, int32_t index) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_SELECTION, FrameMsgFromValue((uintptr_t) (intptr_t) index), nullptr);
}
void CtlDropListSetSortFunc (FrameId frameId, FCtlDropListSort sortFunc) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_SORT_FUNC, (void *) sortFunc, nullptr);
}
void CtlDropListSetItemValue (FrameId frameId, int32_t index, uint32_t value) {
    CtlDropListValueMsg msg = { (uint32_t) index, value };
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_ITEM_VALUE, &msg, nullptr);
}
