// The parties of one tournament instance, in up to two collapsible
// categories by how far the tournament has come, paired with their
// opponents or listed plainly, under a header that names the columns.

#include "client/ui/game/tourn/atn_local.h"

#include "base/rtl/array.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictldecor.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode { PLIST_VIEW = 0, PLIST_EMPTY = 1 };
enum : FrameChildCode { HEADER_DECOR = 0, HEADER_NUMBER = 1, HEADER_NAME = 2, HEADER_SECOND = 3, HEADER_FIRST = 4,
                        HEADER_STATUS = 5 };

constexpr unsigned ATN_TEXT_NO_PARTIES[2] = { 61758, 61759 };  // in registration, later

constexpr int32_t ATN_MODE_NONE = 2;

struct AtnColumn {
    FrameChildCode code;
    uint32_t       styles;
    unsigned       text;
    unsigned       tip;
};
constexpr AtnColumn ATN_COLUMNS[] = {
    { HEADER_NUMBER, 0x84000, 59851, 61752 },
    { HEADER_NAME, 0x82000, 59850, 61750 },
    { HEADER_SECOND, 0x84000, 59853, 61751 },
    { HEADER_FIRST, 0x84000, 59852, 61753 },
    { HEADER_STATUS, 0x84000, 61754, 61755 },
};
constexpr unsigned ATN_NAME_TYPE1_TEXT = 59849;
constexpr unsigned ATN_NAME_TYPE1_TIP  = 61749;

// The columns from the right at fixed widths, the name in the rest; the
// party lines place theirs the same way.
struct AtnColumnPlace {
    FrameChildCode code;
    uint32_t       place;
    float          width;
    uint32_t       gapEdge;
};
constexpr AtnColumnPlace ATN_HEADER_PLACES[] = {
    { HEADER_NUMBER, 0x94, 40, FRAME_EDGE_LEFT },
    { HEADER_STATUS, 0x98, 100, FRAME_EDGE_RIGHT },
    { HEADER_FIRST, 0x98, 80, FRAME_EDGE_RIGHT },
    { HEADER_SECOND, 0x98, 80, FRAME_EDGE_RIGHT },
};

void AtnHeaderSetColumn (FrameId text, unsigned textId, unsigned tipId) {
    CtlTextSetCodedText(text, TextEncode(textId));
    FrameSetMouseFlags(text, FRAME_MOUSE_HOVER, 0);
    AtnSetTooltip(text, 4096, TextEncode(tipId));
    FrameSetTooltipPlacement(text, 10, 3, { 0, 0 });
}

class AtnPartyListHeader : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameSetTextStyle(m_frameId, 3);
        // First, so that the columns draw over it.
        FrameCreate(m_frameId, 0, HEADER_DECOR, UiCtlDecorProc, nullptr, nullptr);
        for (const AtnColumn & column : ATN_COLUMNS)
            AtnHeaderSetColumn(FrameCreate(m_frameId, column.styles, column.code, CtlTextProc, nullptr, nullptr),
                               column.text, column.tip);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != ATN_HEADER_MSG_TYPE)
            return false;
        const bool type1 = FrameMsgValue(msg) == 1;
        AtnHeaderSetColumn(Child(HEADER_NAME), type1 ? ATN_NAME_TYPE1_TEXT : ATN_COLUMNS[1].text,
                           type1 ? ATN_NAME_TYPE1_TIP : ATN_COLUMNS[1].tip);
        *result = 1;
        return true;
    }
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        MathRect       all  = rect;
        FramePlaceInMargins(Child(HEADER_DECOR), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &all, nullptr);
        FrameMarginsShrink(4, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &rect);
        for (const AtnColumnPlace & place : ATN_HEADER_PLACES) {
            FrameMarginsParams fixed = { FrameMarginsParams::WIDTH_GIVEN, place.width, 0, 0, 0, 0, 0 };
            FramePlaceInMargins(Child(place.code), place.place, &rect, &fixed);
            FrameMarginsShrink(2, place.gapEdge, &rect);
        }
        FramePlaceInMargins(Child(HEADER_NAME), 0x30, &rect, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth, FrameGetTextHeight(m_frameId) + 6 };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

class AtnPartyList : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId view = FrameCreate(m_frameId, 0x20000, PLIST_VIEW, UiCtlViewProc, nullptr, nullptr);
        FrameSubclass(view, UiCtlPanelProc, 0);
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
        CtlViewSetHeader(view, 0, AtnPartyListHeaderProc, nullptr);
        const FrameId empty = FrameCreate(m_frameId, 0x20000, PLIST_EMPTY, UiCtlViewProc, nullptr, nullptr);
        FrameSubclass(empty, UiCtlPanelProc, 0);
        CtlViewSetPage(empty, 0, CtlTextProc, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result);
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        for (FrameChildCode code : { PLIST_VIEW, PLIST_EMPTY }) {
            MathRect rect = { 0, 0, size.x, size.y };
            FramePlaceInMargins(Child(code), 0x60, &rect, nullptr);
        }
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Categories () const { return CtlViewGetPage(Child(PLIST_VIEW)); }
    void    Refresh ();
    void    AddLine (const AtnPartyEntryDef & line);
    void    ListPlain (int32_t category);
    void    ListPaired (int32_t category);
    bool    Excluded (int32_t category, const AtnParty & party) const { return category == 1 && !party.active; }

    uint32_t m_instance = 0;
    int32_t  m_state    = ATN_STATE_NONE;
    int32_t  m_mode     = ATN_MODE_NONE;
    uint32_t m_tournId  = 0;
    // The parties of the last refresh, which the lines point into.
    TArray<AtnParty> m_parties;
};

bool AtnPartyList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case ATN_PARTIES_MSG_REFRESH:
            Refresh();
            break;
        case ATN_PARTIES_MSG_SET: {
            const uint32_t * set = (const uint32_t *) msg;
            m_tournId            = set[0];
            m_instance           = set[1];
            CtlFrameListRemoveAll(Categories());
            FrameSendMsg(CtlViewGetHeader(Child(PLIST_VIEW)), ATN_HEADER_MSG_TYPE,
                         FrameMsgFromValue(AtnTournamentGet(m_tournId).type), nullptr);
        } break;
        case ATN_PARTIES_MSG_MODE:
            m_mode = (int32_t) FrameMsgValue(msg);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void AtnPartyList::Refresh () {
    CtlFrameListRemoveAll(Categories());
    const unsigned count = AtnGetPartyCount(m_tournId, m_instance);
    m_state              = AtnGetTournamentState(AtnTournamentGet(m_tournId));
    m_parties.SetCount(0);
    AtnParty party;
    while (AtnGetParty(m_tournId, m_instance, m_parties.Count(), &party))
        m_parties.Add(party);
    CtlViewShowHeader(Child(PLIST_VIEW), count && m_state);
    if (count) {
        switch (m_state) {
            case 0:
                ListPlain(0);
                break;
            case 1:
            case 2:
                if (m_mode)
                    ListPlain(1);
                else
                    ListPaired(1);
                if (m_state == 2)
                    ListPlain(2);
                break;
            case 3:
                if (m_mode)
                    ListPlain(2);
                else
                    ListPaired(2);
                break;
        }
    }
    FrameShow(Child(PLIST_VIEW), count != 0);
    FrameShow(Child(PLIST_EMPTY), count == 0);
    if (!count)
        CtlTextSetCodedText(CtlViewGetPage(Child(PLIST_EMPTY)), TextEncode(ATN_TEXT_NO_PARTIES[m_state != 0]));
}

void AtnPartyList::AddLine (const AtnPartyEntryDef & line) {
    const FrameId list     = Categories();
    FrameId       category = CtlFrameListGetItemFrameId(list, line.category);
    if (!category) {
        category = CtlFrameListAddItem(list, 0, line.category, AtnPartyCategoryProc, nullptr);
        const int32_t setup[2] = { line.category, line.state };
        FrameSendMsg(category, ATN_CATEGORY_MSG_SETUP, (void *) setup, nullptr);
    }
    FrameSendMsg(category, ATN_CATEGORY_MSG_ADD, (void *) &line, nullptr);
}

void AtnPartyList::ListPlain (int32_t category) {
    for (const AtnParty & party : m_parties)
        if (!Excluded(category, party))
            AddLine({ category, m_state, ATN_SLOT_SINGLE, &party });
}

// Mutual opponents side by side, the pairs' bands alternating; parties
// without a partner after them. The opponent of a pair is listed even where
// its own flag would leave it out.
void AtnPartyList::ListPaired (int32_t category) {
    BitArray done, single;
    int32_t  slot  = 0;
    const unsigned count = m_parties.Count();
    for (unsigned i = 0; i < count; ++i) {
        const AtnParty & party = m_parties[i];
        if (Excluded(category, party) || done.BitTest(i))
            continue;
        const int32_t o = party.opponentIndex;
        if (o < 0 || (unsigned) o >= count || m_parties[(unsigned) o].opponentIndex != (int32_t) i ||
            (party.status == 5 && m_parties[(unsigned) o].status == 5)) {
            single.SetBit(i);
            continue;
        }
        AddLine({ category, m_state, slot, &party });
        AddLine({ category, m_state, slot + 1, &m_parties[(unsigned) o] });
        done.SetBit(i);
        done.SetBit((unsigned) o);
        slot = slot == 0 ? 2 : 0;
    }
    for (int bit = single.FindSet(0); bit >= 0; bit = single.FindSet((unsigned) bit + 1)) {
        UI_ASSERT_NAMED((unsigned) bit < count, "party");
        AddLine({ category, m_state, ATN_SLOT_SINGLE, &m_parties[(unsigned) bit] });
    }
}

} // namespace

int AtnPartyListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnPartyList>(hdr, msg, reply);
}

int AtnPartyListHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnPartyListHeader>(hdr, msg, reply);
}
