// The party search window's party list: the advertised parties in their
// five categories under a column header, one selection across all of them.
// A listing of a category the list does not know is logged and left out.

#include "client/ui/game/party/ptsearch_local.h"

#include "base/rtl/log.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlseparator.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode {
    SL_HEADER = 0,
    SL_VIEW   = 1,
};

constexpr uint32_t PT_LIST_VIEW_STYLES = 0x20000;
constexpr uint32_t PT_LIST_PAGE_STYLES = 0x4000;
constexpr uint32_t PT_NO_CATEGORY      = PT_SEARCH_CATEGORIES;

// The column header: leader, size, place, description.
constexpr FrameChildCode PT_COLUMN_SEPARATOR = 0;
struct PtColumn {
    FrameChildCode code;
    uint32_t       styles;
    unsigned       textId;
    float          width;  // 0: the rest
};
constexpr PtColumn PT_COLUMNS[] = {
    { 1, 0x82000, 47766, 200 },
    { 2, 0x84000, 47767, 50 },
    { 3, 0x84000, 47768, 60 },
    { 4, 0x82000, 47769, 0 },
};
constexpr int   PT_COLUMN_TEXT_STYLE = 3;
constexpr float PT_COLUMN_INSET      = 38;
constexpr float PT_COLUMN_GAP        = 2;
constexpr float PT_COLUMN_EXTRA      = 6;

class PtSearchColumns : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameSetTextStyle(m_frameId, PT_COLUMN_TEXT_STYLE);
        for (const PtColumn & column : PT_COLUMNS)
            CtlTextSetCodedText(FrameCreate(m_frameId, column.styles, column.code, CtlTextProc, nullptr, nullptr),
                                TextEncode(column.textId));
        FrameCreate(m_frameId, 0, PT_COLUMN_SEPARATOR, UiCtlSeparatorProc, nullptr, nullptr);
    }
    void OnResize (void * msg) override {
        MathRect rect = PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize);
        FramePlaceInMargins(FrameGetChild(m_frameId, PT_COLUMN_SEPARATOR), 0x21, &rect, nullptr);
        FrameMarginsShrink(PT_COLUMN_INSET, FRAME_EDGE_LEFT, &rect);
        for (const PtColumn & column : PT_COLUMNS) {
            const FrameId text = FrameGetChild(m_frameId, column.code);
            if (!column.width) {
                FramePlaceInMargins(text, 0x30, &rect, nullptr);
                break;
            }
            FrameMarginsParams width = { FrameMarginsParams::WIDTH_GIVEN, column.width, 0, 0, 0, 0, 0 };
            FramePlaceInMargins(text, 0x94, &rect, &width);
            FrameMarginsShrink(PT_COLUMN_GAP, FRAME_EDGE_LEFT, &rect);
        }
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth, FrameGetTextHeight(m_frameId) + PT_COLUMN_EXTRA };
    }
};

int PtSearchColumnsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchColumns>(hdr, msg, reply);
}

constexpr unsigned PT_LIST_MSGS[] = {
    UI_MSG_PARTY_SEARCH_ENTRY_ADDED, UI_MSG_PARTY_SEARCH_CREATED,          UI_MSG_PARTY_SEARCH_ENTRY_DELETED,
    UI_MSG_PARTY_SEARCH_ENTRY_CHANGED, UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED, UI_MSG_PARTY_SEARCH_REQUEST_CLEARED,
    UI_MSG_PARTY_SEARCH_REQUEST_SENT,
};

class PtSearchPartyList : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  List () const { return CtlViewGetPage(FrameGetChild(m_frameId, SL_VIEW)); }
    FrameId  Section (uint32_t category) const;
    uint32_t Ask (uint32_t category, unsigned msgId, void * msg = nullptr) const;
    void     Broadcast (unsigned msgId, void * msg = nullptr) const;
    // The entry's category, or PT_NO_CATEGORY (logged) for a foreign one.
    static uint32_t CategoryOf (const PartySearchEntry & party);
    void     UpdateShown (uint32_t category);
    void     RefreshFilter ();
    void     Add (const PartySearchEntry & party);
    uint32_t Remove (uint32_t id);
    void     Changed (const UiMsgPartySearchChanged & change);
    void     SetRequest (uint32_t id, uint32_t bits, uint32_t mask);
    void     Select (uint32_t category, uint32_t id, bool notify);

    uint32_t m_selectedEntry    = 0;
    uint32_t m_selectedCategory = PT_NO_CATEGORY;
    // The list moves sections' selections itself: their reports of it are
    // not requests.
    bool     m_selecting        = false;
};

FrameId PtSearchPartyList::Section (uint32_t category) const {
    const FrameId section = CtlFrameListGetItemFrameId(List(), (FrameChildCode) category);
    PT_ASSERT_NAMED(section, "categoryFrame");
    return section;
}

uint32_t PtSearchPartyList::Ask (uint32_t category, unsigned msgId, void * msg) const {
    uint32_t answer = 0;
    FrameSendMsg(Section(category), msgId, msg, &answer);
    return answer;
}

void PtSearchPartyList::Broadcast (unsigned msgId, void * msg) const {
    for (uint32_t category = 0; category < PT_SEARCH_CATEGORIES; ++category)
        FrameSendMsg(Section(category), msgId, msg, nullptr);
}

uint32_t PtSearchPartyList::CategoryOf (const PartySearchEntry & party) {
    if (party.category < PT_SEARCH_CATEGORIES)
        return party.category;
    LogPrintf(LOG_ERROR, "Party search: entry %u of category %u left out", party.id, party.category);
    return PT_NO_CATEGORY;
}

void PtSearchPartyList::UpdateShown (uint32_t category) {
    CtlFrameListShowItem(List(), (FrameChildCode) category, Ask(category, PT_SEARCH_CAT_MSG_SHOWN) != 0);
}

void PtSearchPartyList::RefreshFilter () {
    for (uint32_t category = 0; category < PT_SEARCH_CATEGORIES; ++category) {
        FrameSendMsg(Section(category), PT_SEARCH_CAT_MSG_FILTER, nullptr, nullptr);
        UpdateShown(category);
    }
}

void PtSearchPartyList::OnCreate (void *) {
    FrameCreate(m_frameId, 0, SL_HEADER, PtSearchColumnsProc, nullptr, nullptr);
    const FrameId view = FrameCreate(m_frameId, PT_LIST_VIEW_STYLES, SL_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, PT_LIST_PAGE_STYLES, CtlFrameListProc, nullptr);
    for (unsigned position = 0; position < PT_SEARCH_CATEGORIES; ++position) {
        const uint32_t category = PtSearchCategoryAt(position);
        CtlFrameListAddItem(List(), 0, (FrameChildCode) category, PtSearchCategoryProc, (void *) &category);
        CtlFrameListShowItem(List(), (FrameChildCode) category, false);
    }
    m_selecting = true;
    unsigned cursor = 0;
    while (const PartySearchEntry * party = PartyCliSearchEnum(&cursor)) {
        const uint32_t category = CategoryOf(*party);
        if (category == PT_NO_CATEGORY)
            continue;
        uint32_t id = party->id;
        FrameSendMsg(Section(category), PT_SEARCH_CAT_MSG_FILL, &id, nullptr);
        UpdateShown(category);
    }
    Broadcast(PT_SEARCH_CAT_MSG_FINISH);
    for (uint32_t category = 0; category < PT_SEARCH_CATEGORIES; ++category) {
        if (!CtlFrameListIsItemShown(List(), (FrameChildCode) category))
            continue;
        if (const uint32_t first = Ask(category, PT_SEARCH_CAT_MSG_FIRST)) {
            m_selecting = false;
            Select(category, first, false);
            break;
        }
    }
    m_selecting = false;
    for (unsigned msgId : PT_LIST_MSGS)
        FrameRegisterMsg(m_frameId, msgId);
}

void PtSearchPartyList::Add (const PartySearchEntry & party) {
    const uint32_t category = CategoryOf(party);
    if (category == PT_NO_CATEGORY)
        return;
    uint32_t id = party.id;
    FrameSendMsg(Section(category), PT_SEARCH_CAT_MSG_ADD, &id, nullptr);
    UpdateShown(category);
}

// The category that held it, or PT_NO_CATEGORY.
uint32_t PtSearchPartyList::Remove (uint32_t id) {
    for (uint32_t category = 0; category < PT_SEARCH_CATEGORIES; ++category)
        if (Ask(category, PT_SEARCH_CAT_MSG_REMOVE, FrameMsgFromValue(id))) {
            UpdateShown(category);
            return category;
        }
    return PT_NO_CATEGORY;
}

void PtSearchPartyList::Changed (const UiMsgPartySearchChanged & change) {
    const PartySearchEntry & party = *change.entry;
    const bool     own      = party.id == PartyCliGetOwnSearchEntryId();
    const bool     moved    = own && (change.changes & 4);
    const bool     infos    = own && (change.changes & 2);
    const uint32_t category = CategoryOf(party);
    PtSearchEntryChange record = { party.id, change.changes };
    if (moved || category == PT_NO_CATEGORY || !Ask(category, PT_SEARCH_CAT_MSG_CHANGED, &record)) {
        Remove(party.id);
        Add(party);
    }
    if (infos)
        Broadcast(PT_SEARCH_CAT_MSG_PARTS, FrameMsgFromValue(PT_SEARCH_PART_INFO));
}

void PtSearchPartyList::SetRequest (uint32_t id, uint32_t bits, uint32_t mask) {
    const PartySearchEntry * party = PartyCliGetSearchParty(id);
    if (!party) {
        LogPrintf(LOG_ERROR, "Party search: request state of unknown entry %u ignored", id);
        return;
    }
    const uint32_t category = CategoryOf(*party);
    if (category == PT_NO_CATEGORY)
        return;
    PtSearchRequestState state = { id, 0, bits, mask };
    FrameSendMsg(Section(category), PT_SEARCH_CAT_MSG_REQUEST, &state, nullptr);
    UpdateShown(category);
}

void PtSearchPartyList::Select (uint32_t category, uint32_t id, bool notify) {
    m_selecting = true;
    if (category != PT_NO_CATEGORY)
        FrameSendMsg(Section(category), PT_SEARCH_CAT_MSG_SELECT, FrameMsgFromValue(id), nullptr);
    if (m_selectedCategory != PT_NO_CATEGORY && m_selectedCategory != category)
        FrameSendMsg(Section(m_selectedCategory), PT_SEARCH_CAT_MSG_SELECT, nullptr, nullptr);
    m_selecting        = false;
    m_selectedCategory = category;
    m_selectedEntry    = id;
    if (notify)
        FrameNotify(m_frameId, PT_NOTIFY_SELECT, id, nullptr);
}

void PtSearchPartyList::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (m_selecting || notify.childCode != SL_VIEW || notify.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const auto * section = (const FrameNotifyMsg *) notify.value;
    if (!section)
        return;
    const uint32_t category = (uint32_t) section->childCode;
    if (section->notifyId == PT_NOTIFY_VALUE)
        FrameNotify(m_frameId, PT_NOTIFY_VALUE, 0, nullptr);
    else if (section->notifyId == PT_NOTIFY_SELECT) {
        const uint32_t id = (uint32_t) section->value;
        if (id)
            Select(category, id, true);
        else if (category == m_selectedCategory)  // its selected entry went away
            Select(PT_NO_CATEGORY, 0, true);
    }
}

bool PtSearchPartyList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case PT_SEARCH_LIST_MSG_SELECTION:
            PT_ASSERT_NAMED(reply, "selection");
            *(uint32_t *) reply = m_selectedEntry;
            break;
        case PT_SEARCH_LIST_MSG_SIZE:
            Broadcast(PT_SEARCH_CAT_MSG_SIZE, msg);
            break;
        case PT_SEARCH_LIST_MSG_FILTER:
            RefreshFilter();
            break;
        case UI_MSG_PARTY_SEARCH_ENTRY_ADDED:
            Add(*(const PartySearchEntry *) msg);
            break;
        case UI_MSG_PARTY_SEARCH_CREATED:
            Broadcast(PT_SEARCH_CAT_MSG_MARK, FrameMsgFromValue(*(const uint32_t *) msg));
            RefreshFilter();
            break;
        case UI_MSG_PARTY_SEARCH_ENTRY_DELETED:
            Remove(*(const uint32_t *) msg);
            break;
        case UI_MSG_PARTY_SEARCH_ENTRY_CHANGED:
            Changed(*(const UiMsgPartySearchChanged *) msg);
            break;
        case UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED:
            SetRequest(*(const uint32_t *) msg, PT_SEARCH_REQUEST_FROM, 0);
            break;
        case UI_MSG_PARTY_SEARCH_REQUEST_SENT:
            SetRequest(*(const uint32_t *) msg, PT_SEARCH_REQUEST_TO, 0);
            break;
        case UI_MSG_PARTY_SEARCH_REQUEST_CLEARED: {
            // One direction ended: the other may still stand.
            const uint32_t id = *(const uint32_t *) msg;
            SetRequest(id, (PartyCliSearchHasRequestFrom(id) ? PT_SEARCH_REQUEST_FROM : 0)
                               | (PartyCliSearchHasRequestTo(id) ? PT_SEARCH_REQUEST_TO : 0), ~0u);
        } break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void PtSearchPartyList::OnResize (void * msg) {
    MathRect rect = PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize);
    FrameMarginsShrink(FrameGetInsets(List()).x0, FRAME_EDGE_LEFT, &rect);
    FramePlaceInMargins(FrameGetChild(m_frameId, SL_HEADER), 0x130, &rect, nullptr);
    FramePlaceInMargins(FrameGetChild(m_frameId, SL_VIEW), 0x60, &rect, nullptr);
}

void PtSearchPartyList::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = PtMeasureMargins(measure);
    MathVec2     measured = { 0, 0 };
    FrameMeasureInMargins(FrameGetChild(m_frameId, SL_HEADER), 0x114, &rect, &measured, nullptr);
    FrameMeasureInMargins(FrameGetChild(m_frameId, SL_VIEW), 0x130, &rect, &measured, nullptr);
    *measure.answer = measured;
}

} // namespace

int PtSearchPartyListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchPartyList>(hdr, msg, reply);
}
