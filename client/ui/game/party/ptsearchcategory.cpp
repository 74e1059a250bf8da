// A category of the party search list: a collapsible header with the
// category's name and counts over a selectable list of advertised parties,
// requests first. In territory 2 the language filter hides parties of
// other languages that have no request either way; they still count.

#include "client/ui/game/party/ptsearch_local.h"

#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlframelist.h"
#include "engine/frame/frinput.h"

namespace {

enum : FrameChildCode {
    SC_HEADER = 0,
    SC_LIST   = 1,
};

constexpr uint32_t PT_CATEGORY_HEADER_STYLES = 768;
constexpr uint32_t PT_CATEGORY_LIST_STYLES   = 0x4200;
constexpr unsigned PT_TEXT_CATEGORY          = 57884;
constexpr unsigned PT_TEXT_CATEGORY_FILTERED = 57885;
// The flag set while a category is collapsed, by category.
constexpr unsigned PT_PREF_FLAG_COLLAPSED[PT_SEARCH_CATEGORIES] = { 39, 40, 41, 42, 38 };

unsigned PtCategoryPrefFlag (uint32_t category) {
    const unsigned flag = category < PT_SEARCH_CATEGORIES ? PT_PREF_FLAG_COLLAPSED[category] : PREF_FLAGS;
    PT_ASSERT_NAMED(flag != PREF_FLAGS, "prefFlag != PREF_FLAGS");
    return flag;
}

// Requests both ways first, then only the own, only theirs, none.
unsigned PtRequestClass (uint32_t id) {
    const bool from = PartyCliSearchHasRequestFrom(id), to = PartyCliSearchHasRequestTo(id);
    return from && to ? 0 : to ? 1 : from ? 2 : 3;
}

int PtSearchSort (FrameId a, FrameId b) {
    const uint32_t idA = (uint32_t) FrameGetChildCode(a), idB = (uint32_t) FrameGetChildCode(b);
    const unsigned classA = PtRequestClass(idA), classB = PtRequestClass(idB);
    if (classA != classB)
        return classA > classB;
    const PartySearchEntry * partyA = PartyCliGetSearchParty(idA);
    const PartySearchEntry * partyB = PartyCliGetSearchParty(idB);
    return partyA && partyB && partyA->value > partyB->value;
}

class PtSearchCategory : public PtLaidOut {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

protected:
    void Layout (PtPlacer * placer) override {
        placer->Place(Child(SC_HEADER), 304, 304);
        placer->Place(Child(SC_LIST), 96, 304);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Item (uint32_t id) const { return CtlFrameListGetItemFrameId(Child(SC_LIST), (FrameChildCode) id); }
    template <class F>
    void    ForEachItem (F apply) const;
    void    Add (uint32_t id);
    uint32_t Remove (uint32_t id);
    // Shows or hides the item by the filter; true when that changed.
    bool    Filter (uint32_t id);
    void    RefreshHeader ();
    void    Resized ();

    uint32_t m_markedId        = 0;
    uint32_t m_countTotal      = 0;
    uint32_t m_countUnfiltered = 0;
    uint32_t m_category        = PT_SEARCH_CATEGORIES;
};

template <class F>
void PtSearchCategory::ForEachItem (F apply) const {
    const FrameId  list = Child(SC_LIST);
    FrameChildCode code = 0;
    FrameId        item = 0;
    for (bool more = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, &item, &code) != 0; more;) {
        const FrameChildCode current = code;
        const FrameId        frame   = item;
        more = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, current, &item, &code) != 0;
        apply(frame, (uint32_t) current);
    }
}

void PtSearchCategory::OnCreate (void * msg) {
    const uint32_t * category = *(const uint32_t * const *) msg;
    PT_ASSERT_NAMED(category, "msg.createParam");
    m_category = *category;
    const bool expanded = !PrefGetFlag(PtCategoryPrefFlag(m_category));
    const FrameId header = FrameCreate(m_frameId, PT_CATEGORY_HEADER_STYLES, SC_HEADER, UiCtlGroupHeaderProc,
                                       nullptr, nullptr);
    const FrameId list = FrameCreate(m_frameId, PT_CATEGORY_LIST_STYLES, SC_LIST, CtlFrameListSelectProc, nullptr,
                                     nullptr);
    FrameSetMouseFlags(list, 0, ~0u);
    FrameSetMouseFlags(m_frameId, 0, ~0u);
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(expanded), nullptr);
    FrameShow(list, expanded);
    RefreshHeader();
    Resized();
}

void PtSearchCategory::Resized () {
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void PtSearchCategory::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == SC_HEADER) {
        if (notify.notifyId != FRAME_NOTIFY_EX)
            return;
        const bool expanded = notify.value != 0;
        PrefSetFlag(PtCategoryPrefFlag(m_category), !expanded);
        FrameShow(Child(SC_LIST), expanded);
        Resized();
        return;
    }
    switch (notify.notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM: {
            const auto * item = (const FrameNotifyMsg *) notify.value;
            if (item && item->notifyId == PT_NOTIFY_FIT)
                FrameNotify(m_frameId, PT_NOTIFY_VALUE, 0, nullptr);
        } break;
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameNotify(m_frameId, PT_NOTIFY_SELECT, 0, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT:
            FrameNotify(m_frameId, PT_NOTIFY_SELECT, notify.value, nullptr);
            break;
    }
}

void PtSearchCategory::Add (uint32_t id) {
    CtlFrameListAddItem(Child(SC_LIST), 0, (FrameChildCode) id, PtSearchPartyEntryProc, &id);
    ++m_countTotal;
    if (PtSearchFiltered(id))
        CtlFrameListShowItem(Child(SC_LIST), (FrameChildCode) id, false);
    else
        ++m_countUnfiltered;
}

uint32_t PtSearchCategory::Remove (uint32_t id) {
    if (!Item(id))
        return 0;
    const bool shown = CtlFrameListIsItemShown(Child(SC_LIST), (FrameChildCode) id);
    CtlFrameListRemoveItem(Child(SC_LIST), (FrameChildCode) id);
    PT_ASSERT_NAMED(m_countTotal, "m_countTotal");
    --m_countTotal;
    if (shown) {
        PT_ASSERT_NAMED(m_countUnfiltered, "m_countUnfiltered");
        --m_countUnfiltered;
    }
    if (m_markedId == id)
        m_markedId = 0;
    RefreshHeader();
    return 1;
}

bool PtSearchCategory::Filter (uint32_t id) {
    const bool shown = !PtSearchFiltered(id);
    if (CtlFrameListIsItemShown(Child(SC_LIST), (FrameChildCode) id) == shown)
        return false;
    CtlFrameListShowItem(Child(SC_LIST), (FrameChildCode) id, shown);
    if (shown)
        ++m_countUnfiltered;
    else
        --m_countUnfiltered;
    return true;
}

void PtSearchCategory::RefreshHeader () {
    const CodedText name = TextEncode(PtSearchCategoryTextId(m_category));
    const CodedText text = m_countUnfiltered < m_countTotal
                               ? TextEncodeParams(PT_TEXT_CATEGORY_FILTERED, { { TEXT_PARAM_CODED_FIRST, name },
                                                                               { TEXT_PARAM_NUMBER_FIRST, m_countUnfiltered },
                                                                               { TEXT_PARAM_NUMBER_FIRST + 1, m_countTotal } })
                               : TextEncodeParams(PT_TEXT_CATEGORY, { { TEXT_PARAM_CODED_FIRST, name },
                                                                      { TEXT_PARAM_NUMBER_FIRST, m_countTotal } });
    FrameSendMsg(Child(SC_HEADER), UI_GROUPHEADER_MSG_SET_NAME, (void *) text, nullptr);
}

bool PtSearchCategory::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    const FrameId list = Child(SC_LIST);
    switch (hdr.msgId) {
        case PT_SEARCH_CAT_MSG_ADD:
        case PT_SEARCH_CAT_MSG_FILL:
            Add(*(const uint32_t *) msg);
            if (hdr.msgId == PT_SEARCH_CAT_MSG_ADD)
                RefreshHeader();
            break;
        case PT_SEARCH_CAT_MSG_MARK: {
            // A new listing: no request stands; the entries marked before
            // and now show themselves again as own or other.
            const PtSearchRequestState none = { 0, 0, 0, ~0u };
            ForEachItem([&](FrameId item, uint32_t) { FrameSendMsg(item, PT_SEARCH_ENTRY_MSG_REQUEST, (void *) &none, nullptr); });
            const uint32_t marked = (uint32_t) FrameMsgValue(msg);
            for (uint32_t id : { m_markedId, marked })
                if (const FrameId item = id ? Item(id) : 0)
                    FrameSendMsg(item, PT_SEARCH_ENTRY_MSG_PARTS, nullptr, nullptr);
            m_markedId = marked;
            RefreshHeader();
        } break;
        case PT_SEARCH_CAT_MSG_SIZE:
            ForEachItem([](FrameId item, uint32_t) { FrameSendMsg(item, PT_SEARCH_ENTRY_MSG_SIZE, nullptr, nullptr); });
            RefreshHeader();
            break;
        case PT_SEARCH_CAT_MSG_FINISH:
            CtlFrameListSetSortFunc(list, PtSearchSort);
            RefreshHeader();
            break;
        case PT_SEARCH_CAT_MSG_SHOWN:
            PT_ASSERT_NAMED(reply, "countUnfiltered");
            *(uint32_t *) reply = m_countUnfiltered;
            break;
        case PT_SEARCH_CAT_MSG_REMOVE:
            PT_ASSERT_NAMED(reply, "wasRemoved");
            *(uint32_t *) reply = Remove((uint32_t) FrameMsgValue(msg));
            break;
        case PT_SEARCH_CAT_MSG_FIRST: {
            FrameChildCode first = 0;
            const bool     any   = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &first) != 0;
            if (any)
                CtlFrameListSelectItem(list, first);
            if (reply)
                *(uint32_t *) reply = any ? (uint32_t) first : 0;
        } break;
        case PT_SEARCH_CAT_MSG_REQUEST: {
            const auto &  state = *(const PtSearchRequestState *) msg;
            const FrameId item  = Item(state.id);
            PT_ASSERT_NAMED(item, "partyFrame");
            FrameSendMsg(item, PT_SEARCH_ENTRY_MSG_REQUEST, msg, nullptr);
            CtlFrameListResortItem(list, (FrameChildCode) state.id);
            if (Filter(state.id))
                RefreshHeader();
        } break;
        case PT_SEARCH_CAT_MSG_SELECT:
            if (const uint32_t id = (uint32_t) FrameMsgValue(msg))
                CtlFrameListSelectItem(list, (FrameChildCode) id);
            else
                CtlFrameListClearSelection(list);
            break;
        case PT_SEARCH_CAT_MSG_PARTS:
            ForEachItem([msg](FrameId item, uint32_t) { FrameSendMsg(item, PT_SEARCH_ENTRY_MSG_PARTS, msg, nullptr); });
            RefreshHeader();
            break;
        case PT_SEARCH_CAT_MSG_FILTER:
            ForEachItem([this](FrameId, uint32_t id) { Filter(id); });
            RefreshHeader();
            break;
        case PT_SEARCH_CAT_MSG_CHANGED: {
            const auto &  change = *(const PtSearchEntryChange *) msg;
            const FrameId item   = Item(change.id);
            if (item)
                FrameSendMsg(item, PT_SEARCH_ENTRY_MSG_PARTS, FrameMsgFromValue(change.changes), nullptr);
            if (reply)
                *(uint32_t *) reply = item ? 1 : 0;
        } break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

bool PtSearchFiltered (uint32_t id) {
    const PartySearchEntry * party = PartyCliGetSearchParty(id);
    PT_ASSERT_NAMED(party, "party");
    return PtInTerritory2() && !PartyCliSearchHasRequestFrom(id) && !PartyCliSearchHasRequestTo(id)
           && !PrefGetFlag(PT_SEARCH_PREF_SHOW_ALL) && party->districtLanguage != MissionCliGetDistrictLanguage();
}

int PtSearchCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchCategory>(hdr, msg, reply);
}
