// The game list of the selection window: the categories in a scrolling
// list and, under it, the card of the selected game.

#include "client/ui/game/observe/oblocal.h"

#include "base/rtl/str.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

namespace {

enum : FrameChildCode { LIST_VIEW = 0, LIST_CARD = 1 };

constexpr uint32_t LIST_VIEW_STYLES = 0x20000;
constexpr uint32_t LIST_CARD_STYLES = 0x300;
constexpr uint32_t LIST_CARD_MEASURE = 0x21;
constexpr uint32_t LIST_CARD_PLACE   = 0x121;
constexpr uint32_t LIST_VIEW_PLACE   = 0x60;

// Categories go by their number, their item code, then by name.
int ObCategorySortsAfter (FrameId a, FrameId b) {
    if (FrameGetChildCode(a) != FrameGetChildCode(b))
        return FrameGetChildCode(a) > FrameGetChildCode(b);
    TArray<wchar_t> nameA, nameB;
    FrameSendMsg(a, OB_CATEGORY_MSG_NAME, &nameA, nullptr);
    FrameSendMsg(b, OB_CATEGORY_MSG_NAME, &nameB, nullptr);
    return StrCmp(nameA.Count() ? nameA.Ptr() : L"", nameB.Count() ? nameB.Ptr() : L"") > 0;
}

class ObGameList final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return CtlViewGetPage(Child(LIST_VIEW)); }
    void    Add (const ObGame & game);
    void    Remove (uint32_t key);
    void    Keys (ObKeysQuery * query) const;
    uint32_t SelectDefault ();
    void    Select (uint32_t key, FrameChildCode category, bool notify);
    // The categories' codes in list order.
    void    Categories (TArray<FrameChildCode> * codes) const;

    uint32_t m_selected = 0;
};

void ObGameList::OnCreate (void *) {
    const FrameId view = FrameCreate(m_frameId, LIST_VIEW_STYLES, LIST_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlViewFrameProc, 0);
    CtlFrameListSetSortFunc(List(), ObCategorySortsAfter);
    FrameCreate(m_frameId, LIST_CARD_STYLES, LIST_CARD, ObGameCardProc, nullptr, nullptr);
}

void ObGameList::Categories (TArray<FrameChildCode> * codes) const {
    FrameChildCode code = 0;
    for (FrameId item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
         item = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
        codes->Add(code);
}

void ObGameList::Add (const ObGame & game) {
    const unsigned category = ObGameCategory(game.type, game.subtype);
    FrameId        item     = CtlFrameListGetItemFrameId(List(), (FrameChildCode) category);
    if (!item) {
        const ObCategoryCreate create = { category, ObGameCategoryName(category, game) };
        item = CtlFrameListAddItem(List(), 0, (FrameChildCode) category, ObGameCategoryProc, (void *) &create);
        CtlFrameListResortItem(List(), (FrameChildCode) category);
    }
    FrameSendMsg(item, OB_CATEGORY_MSG_ADD, (void *) &game, nullptr);
}

void ObGameList::Remove (uint32_t key) {
    TArray<FrameChildCode> codes;
    Categories(&codes);
    for (const FrameChildCode code : codes) {
        const FrameId item = CtlFrameListGetItemFrameId(List(), code);
        FrameSendMsg(item, OB_CATEGORY_MSG_REMOVE, FrameMsgFromValue(key), nullptr);
        uint32_t empty = 0;
        FrameSendMsg(item, OB_CATEGORY_MSG_IS_EMPTY, nullptr, &empty);
        if (empty)
            CtlFrameListRemoveItem(List(), code);
    }
    if (key == m_selected)
        Select(0, 0, true);
}

void ObGameList::Keys (ObKeysQuery * query) const {
    TArray<FrameChildCode> codes;
    Categories(&codes);
    for (const FrameChildCode code : codes)
        FrameSendMsg(CtlFrameListGetItemFrameId(List(), code), OB_CATEGORY_MSG_KEYS, query, nullptr);
}

uint32_t ObGameList::SelectDefault () {
    FrameChildCode code = 0;
    const FrameId  item = CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
    if (!item)
        return 0;
    uint32_t key = 0;
    FrameSendMsg(item, OB_CATEGORY_MSG_SELECT_FIRST, nullptr, &key);
    Select(key, code, false);
    return key;
}

void ObGameList::Select (uint32_t key, FrameChildCode category, bool notify) {
    m_selected = key;
    if (key)
        CtlFrameListSelectItem(List(), category);
    else
        CtlFrameListClearSelection(List());
    FrameSendMsg(Child(LIST_CARD), OB_CARD_MSG_SHOW, FrameMsgFromValue(key), nullptr);
    if (notify)
        FrameNotify(m_frameId, OB_LIST_NOTIFY_SELECTED, key, nullptr);
}

void ObGameList::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != LIST_VIEW || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
    switch (inner.notifyId) {
        case OB_CATEGORY_NOTIFY_WATCH:
            FrameNotify(m_frameId, OB_LIST_NOTIFY_WATCH, 0, nullptr);
            break;
        case OB_CATEGORY_NOTIFY_EXPANDED:
            FrameNotify(m_frameId, OB_LIST_NOTIFY_EXPANDED, inner.value, nullptr);
            break;
        case OB_CATEGORY_NOTIFY_REPLACE:
            CtlFrameListResortItem(List(), inner.childCode);
            break;
        case OB_CATEGORY_NOTIFY_SELECTED:
            Select((uint32_t) inner.value, inner.childCode, true);
            break;
    }
}

bool ObGameList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case OB_LIST_MSG_ADD:
            Add(*(const ObGame *) msg);
            break;
        case OB_LIST_MSG_CLEAR:
            CtlFrameListRemoveAll(List());
            break;
        case OB_LIST_MSG_KEYS:
            Keys((ObKeysQuery *) msg);
            break;
        case OB_LIST_MSG_REMOVE:
            Remove((uint32_t) FrameMsgValue(msg));
            break;
        case OB_LIST_MSG_SELECT_DEFAULT:
            *(uint32_t *) reply = SelectDefault();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void ObGameList::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    const FrameId  card = Child(LIST_CARD);
    MathRect       probe    = rect;
    MathVec2       occupied = { 0, 0 };
    FrameMeasureInMargins(card, LIST_CARD_MEASURE, &probe, &occupied, nullptr);
    // The card gives way to the list when the window is less than twice its height.
    const bool shown = occupied.y <= size.y / 2;
    FrameShow(card, shown);
    if (shown) {
        FrameMarginsParams height = { FrameMarginsParams::HEIGHT_GIVEN, 0, occupied.y, 0, 0, 0, 0 };
        FramePlaceInMargins(card, LIST_CARD_PLACE, &rect, &height);
    }
    FramePlaceInMargins(Child(LIST_VIEW), LIST_VIEW_PLACE, &rect, nullptr);
}

void ObGameList::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer      = { measure.availableWidth, measure.availableHeight };
}

} // namespace

int ObGameListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ObGameList>(hdr, msg, reply);
}
