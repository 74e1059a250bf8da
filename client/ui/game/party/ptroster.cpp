// The party roster. Its lists mirror the party client: filled once at
// creation, then following the broadcasts in arrival order. The party
// client's data come from the server, so an add of a member already listed
// or the removal of one never listed is logged and dropped here.

#include "client/ui/game/party/ptroster.h"

#include "base/rtl/log.h"
#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/chcliquerysub.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptentries.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <tuple>
#include <utility>

namespace {

constexpr uint32_t PT_ROSTER_CHILD_STYLES    = 8960;
constexpr float    PT_ROSTER_NAME_OPACITY    = 0.7f;
constexpr float    PT_ROSTER_NAME_INDENT     = 8;
constexpr float    PT_ROSTER_NAME_GAP        = 2;
constexpr unsigned PT_TEXT_AGENTS            = 56559;
constexpr unsigned PT_TEXT_PETS              = 51862;
constexpr uint32_t PT_CLASS_FLAG_LISTED      = 0x400;
constexpr uint32_t PT_CLASS_FLAGS_UNLISTED   = 0x4100;

constexpr unsigned s_memberMsgs[] = {
    UI_MSG_PARTY_MEMBER_ADDED,   UI_MSG_PARTY_MEMBER_REMOVED,  UI_MSG_PARTY_MEMBER_CHANGED, UI_MSG_PARTY_PLAYER_ADDED,
    UI_MSG_PARTY_PLAYER_REMOVED, UI_MSG_PARTY_MINION_ADDED,    UI_MSG_PARTY_MINION_REMOVED,
};

class PtRoster : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnEnable (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool     IncomingOnly () const { return FrameTestStyles(m_frameId, PT_ROSTER_STYLE_INCOMING_INVITES_ONLY) != 0; }
    uint32_t EntryStyles () const { return FrameTestStyles(m_frameId, PT_ENTRY_STYLES_INHERITED); }
    FrameId  AddItem (FrameChildCode list, uint32_t styles, uint32_t id, FrameProc proc, const void * param);

    void Count (uint32_t memberType);
    void Uncount (uint32_t memberType, uint32_t count);

    void AddInvite (FrameChildCode list, uint32_t memberType, uint32_t partyId);
    void OnInvitesChanged (uint32_t partyId, uint32_t kind);
    void AddHenchman (const UiMsgPartyHenchman & add);
    void RemoveHenchman (uint32_t agent);
    void ClearHenchmen ();
    void AddPlayer (const UiMsgPartyPlayer & add);
    void RemovePlayer (uint32_t playerId);
    void AddMinion (const UiMsgPartyMinion & add);
    void RemoveMinion (uint32_t agent);
    void MinionBecamePet (uint32_t agent);
    void OnHeader (FrameChildCode header, bool expanded);

    FrameId EntryOf (const PtRosterSelection & record) const;
    void    SendSelection (const PtRosterSelection & record) const;
    void    SetSelection (const PtRosterSelection & request);
    void    ClearSelection ();
    bool    AutoSelect ();
    bool    IsSelected (uint32_t memberType, uint32_t id) const {
        return m_selection.memberType == memberType && m_selection.id == id;
    }

    float Stack (float width, bool place);

    uint32_t          m_partyId    = 0;
    uint32_t          m_changed    = 0;
    PtRosterSelection m_selection  = {};
    uint32_t          m_count[PT_MEMBER_TYPES] = {};
    uint32_t          m_totalCount = 0;
};

FrameId PtRoster::AddItem (FrameChildCode list, uint32_t styles, uint32_t id, FrameProc proc, const void * param) {
    const FrameId item = CtlFrameListAddItem(Child(list), styles, (FrameChildCode) id, proc, (void *) param);
    FrameEnable(item, FrameIsEnabled(m_frameId));
    m_changed = 1;
    return item;
}

void PtRoster::OnCreate (void * msg) {
    const auto * party = (const uint32_t *) *(void **) msg;
    m_partyId          = party ? *party : 0;
    if (!IncomingOnly()) {
        FrameCreate(m_frameId, 0, PT_ROSTER_CHILD_PLAYERS, CtlFrameListProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0, PT_ROSTER_CHILD_HENCHMEN, CtlFrameListProc, nullptr, nullptr);
        for (auto [list, header, text] : { std::tuple{ PT_ROSTER_CHILD_PETS, PT_ROSTER_CHILD_PETS_HEADER, PT_TEXT_PETS },
                                           std::tuple{ PT_ROSTER_CHILD_AGENTS, PT_ROSTER_CHILD_AGENTS_HEADER, PT_TEXT_AGENTS } }) {
            FrameCreate(m_frameId, 0, list, CtlFrameListProc, nullptr, nullptr);
            const FrameId headerId = FrameCreate(m_frameId, PT_ROSTER_CHILD_STYLES, header, UiCtlGroupHeaderProc,
                                                 (void *) TextEncode(text), nullptr);
            FrameSendMsg(headerId, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(1), nullptr);
            FrameShow(headerId, false);
        }
    }
    if (FrameTestStyles(m_frameId, PT_ROSTER_STYLE_NAME)) {
        const FrameId name = FrameCreate(m_frameId, PT_ROSTER_CHILD_STYLES, PT_ROSTER_CHILD_NAME, CtlTextMlProc,
                                         (void *) PtGetPartyDisplayName(m_partyId), nullptr);
        if (FrameTestStyles(m_frameId, PT_ROSTER_STYLE_NAME_FADED))
            FrameSetOpacity(name, PT_ROSTER_NAME_OPACITY);
    }
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST) {
        TArray<uint32_t> parties;
        if (IncomingOnly()) {
            FrameCreate(m_frameId, 0, PT_ROSTER_CHILD_INVITES_IN, CtlFrameListProc, nullptr, nullptr);
            PartyCliGetInvitationsIn(&parties);
            for (uint32_t partyId : parties)
                AddInvite(PT_ROSTER_CHILD_INVITES_IN, PT_MEMBER_INVITE_IN, partyId);
            AutoSelect();
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_INVITE_IN_ADDED);
        }
        else {
            FrameCreate(m_frameId, 0, PT_ROSTER_CHILD_INVITES_OUT, CtlFrameListProc, nullptr, nullptr);
            PartyCliGetInvitationsOut(&parties);
            for (uint32_t partyId : parties)
                AddInvite(PT_ROSTER_CHILD_INVITES_OUT, PT_MEMBER_INVITE_OUT, partyId);
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_INVITE_OUT_ADDED);
        }
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_INVITES_CHANGED);
    }
    if (IncomingOnly())
        return;
    for (unsigned i = 0; i < PartyCliGetPlayerCount(m_partyId); ++i) {
        const PartyPlayer * player = PartyCliGetPlayer(m_partyId, i);
        PT_ASSERT_NAMED(player, "addMsg.member");
        AddPlayer({ m_partyId, *player });
    }
    for (unsigned i = 0; i < PartyCliGetHenchmanCount(m_partyId); ++i) {
        const PartyHenchman * henchman = PartyCliGetHenchman(m_partyId, i);
        PT_ASSERT_NAMED(henchman, "addMsg.henchman");
        AddHenchman({ m_partyId, *henchman });
    }
    for (unsigned i = 0; i < PartyCliGetMinionCount(m_partyId); ++i) {
        const uint32_t * minion = PartyCliGetMinion(m_partyId, i);
        PT_ASSERT_NAMED(minion, "addMsg.teamAgent");
        AddMinion({ m_partyId, minion });
    }
    for (unsigned msgId : s_memberMsgs)
        FrameRegisterMsg(m_frameId, msgId);
}

void PtRoster::Count (uint32_t memberType) {
    PT_ASSERT_NAMED(memberType < PT_MEMBER_TYPES, "memberType < arrsize(m_count)");
    ++m_count[memberType];
    m_changed = 1;
    if (m_totalCount++ == 0)
        FrameNotify(m_frameId, PT_NOTIFY_VALUE, 1, nullptr);
}

void PtRoster::Uncount (uint32_t memberType, uint32_t count) {
    PT_ASSERT_NAMED(memberType < PT_MEMBER_TYPES, "memberType < arrsize(m_count)");
    PT_ASSERT_NAMED(m_count[memberType] >= count, "m_count[memberType] >= count");
    PT_ASSERT_NAMED(m_totalCount >= count, "m_totalCount >= count");
    m_count[memberType] -= count;
    m_totalCount        -= count;
    m_changed            = 1;
    if (count && !m_totalCount)
        FrameNotify(m_frameId, PT_NOTIFY_VALUE, 0, nullptr);
}

void PtRoster::AddInvite (FrameChildCode list, uint32_t memberType, uint32_t partyId) {
    PT_ASSERT_NAMED(partyId, "msg.partyId");
    PT_ASSERT_NAMED(Child(list), "listFrame");
    AddItem(list, memberType == PT_MEMBER_INVITE_IN ? PT_PARTY_ENTRY_STYLE_INCOMING : 0, partyId, PtPartyEntryProc,
            FrameMsgFromValue(partyId));
    Count(memberType);
}

void PtRoster::OnInvitesChanged (uint32_t partyId, uint32_t kind) {
    const bool incoming = kind == PARTY_INVITE_IN_DECLINED || kind == PARTY_INVITE_IN_REMOVED;
    if (!incoming && kind != PARTY_INVITE_OUT_REMOVED && kind != PARTY_INVITE_OUT_DECLINED)
        return;
    const FrameId  list       = Child(incoming ? PT_ROSTER_CHILD_INVITES_IN : PT_ROSTER_CHILD_INVITES_OUT);
    const uint32_t memberType = incoming ? PT_MEMBER_INVITE_IN : PT_MEMBER_INVITE_OUT;
    if (!list)
        return;
    if (!CtlFrameListGetItemFrameId(list, (FrameChildCode) partyId)) {
        LogPrintf(LOG_ERROR, "Party roster: invitation of party %u not listed\n", partyId);
        return;
    }
    if (IsSelected(memberType, partyId))
        ClearSelection();
    CtlFrameListRemoveItem(list, (FrameChildCode) partyId);
    Uncount(memberType, 1);
}

void PtRoster::AddHenchman (const UiMsgPartyHenchman & add) {
    const uint32_t agent = add.henchman.agentId;
    if (CtlFrameListGetItemFrameId(Child(PT_ROSTER_CHILD_HENCHMEN), (FrameChildCode) agent)) {
        LogPrintf(LOG_ERROR, "Party roster: henchman %u listed twice\n", agent);
        return;
    }
    AddItem(PT_ROSTER_CHILD_HENCHMEN, EntryStyles(), agent, PtHenchmanEntryProc, &add);
    Count(PT_MEMBER_HENCHMAN);
}

void PtRoster::RemoveHenchman (uint32_t agent) {
    const FrameId list = Child(PT_ROSTER_CHILD_HENCHMEN);
    if (!CtlFrameListGetItemFrameId(list, (FrameChildCode) agent)) {
        LogPrintf(LOG_ERROR, "Party roster: removed henchman %u not listed\n", agent);
        return;
    }
    CtlFrameListRemoveItem(list, (FrameChildCode) agent);
    if (IsSelected(PT_MEMBER_HENCHMAN, agent))
        ClearSelection();
    Uncount(PT_MEMBER_HENCHMAN, 1);
}

void PtRoster::ClearHenchmen () {
    CtlFrameListRemoveAll(Child(PT_ROSTER_CHILD_HENCHMEN));
    if (m_selection.memberType == PT_MEMBER_HENCHMAN) {
        m_selection = {};
        PtNotifySelect(m_frameId, m_selection);
    }
    Uncount(PT_MEMBER_HENCHMAN, m_count[PT_MEMBER_HENCHMAN]);
}

void PtRoster::AddPlayer (const UiMsgPartyPlayer & add) {
    const uint32_t playerId = add.player.playerId;
    if (CtlFrameListGetItemFrameId(Child(PT_ROSTER_CHILD_PLAYERS), (FrameChildCode) playerId)) {
        LogPrintf(LOG_ERROR, "Party roster: player %u listed twice\n", playerId);
        return;
    }
    AddItem(PT_ROSTER_CHILD_PLAYERS, EntryStyles(), playerId, PtPlayerEntryProc, &add);
    Count(PT_MEMBER_PLAYER);
}

void PtRoster::RemovePlayer (uint32_t playerId) {
    const FrameId list = Child(PT_ROSTER_CHILD_PLAYERS);
    if (!CtlFrameListGetItemFrameId(list, (FrameChildCode) playerId)) {
        LogPrintf(LOG_ERROR, "Party roster: removed player %u not listed\n", playerId);
        return;
    }
    CtlFrameListRemoveItem(list, (FrameChildCode) playerId);
    if (IsSelected(PT_MEMBER_PLAYER, playerId))
        ClearSelection();
    Uncount(PT_MEMBER_PLAYER, 1);
}

// Pets go to their own list; other team agents whose class marks them as
// not for the list are left out.
void PtRoster::AddMinion (const UiMsgPartyMinion & add) {
    if (!add.minion) {
        LogPrintf(LOG_ERROR, "Party roster: team agent add without its record\n");
        return;
    }
    const uint32_t           agent = *add.minion;
    const CharCliClassData * data  = CharCliAgentHasDisplay(agent) ? CharCliAgentGetDisplayClass(agent) : nullptr;
    const uint32_t           flags = data ? data->word[CHAR_CLASS_WORD_FLAGS] : 0;
    if (FrameTestStyles(m_frameId, PT_ROSTER_STYLE_FLAGGED_AGENTS) && !(flags & PT_CLASS_FLAG_LISTED))
        return;
    CharPet        pet;
    const bool     isPet  = CharCliGetPetInfo(agent, &pet) != 0;
    if (!isPet && (flags & PT_CLASS_FLAGS_UNLISTED))
        return;
    const FrameChildCode list = isPet ? PT_ROSTER_CHILD_PETS : PT_ROSTER_CHILD_AGENTS;
    if (CtlFrameListGetItemFrameId(Child(list), (FrameChildCode) agent)) {
        LogPrintf(LOG_ERROR, "Party roster: team agent %u listed twice\n", agent);
        return;
    }
    FrameShow(Child(isPet ? PT_ROSTER_CHILD_PETS_HEADER : PT_ROSTER_CHILD_AGENTS_HEADER), true);
    AddItem(list, EntryStyles(), agent, PtTeamAgentEntryProc, &add);
    FrameInvalidateLayout(m_frameId);
}

void PtRoster::RemoveMinion (uint32_t agent) {
    for (auto [list, header] : { std::pair{ PT_ROSTER_CHILD_AGENTS, PT_ROSTER_CHILD_AGENTS_HEADER },
                                 std::pair{ PT_ROSTER_CHILD_PETS, PT_ROSTER_CHILD_PETS_HEADER } }) {
        const FrameId listId = Child(list);
        if (!CtlFrameListGetItemFrameId(listId, (FrameChildCode) agent))
            continue;
        CtlFrameListRemoveItem(listId, (FrameChildCode) agent);
        if (CtlFrameListIsEmpty(listId))
            FrameShow(Child(header), false);
        m_changed = 1;
        FrameInvalidateLayout(m_frameId);
        return;
    }
}

void PtRoster::MinionBecamePet (uint32_t agent) {
    const FrameId agents = Child(PT_ROSTER_CHILD_AGENTS);
    if (!CtlFrameListGetItemFrameId(agents, (FrameChildCode) agent)
        || CtlFrameListGetItemFrameId(Child(PT_ROSTER_CHILD_PETS), (FrameChildCode) agent))
        return;
    RemoveMinion(agent);
    AddMinion({ m_partyId, &agent });
}

void PtRoster::OnHeader (FrameChildCode header, bool expanded) {
    FrameShow(Child(header == PT_ROSTER_CHILD_AGENTS_HEADER ? PT_ROSTER_CHILD_AGENTS : PT_ROSTER_CHILD_PETS), expanded);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
    m_changed = 1;
}

FrameId PtRoster::EntryOf (const PtRosterSelection & record) const {
    FrameChildCode list = 0;
    uint32_t       item = record.id;
    switch (record.memberType) {
        case PT_MEMBER_HENCHMAN:
            list = PT_ROSTER_CHILD_HENCHMEN;
            break;
        case PT_MEMBER_HERO:
            list = PT_ROSTER_CHILD_PLAYERS;
            PtUnpackHeroKey(record.id, &item, nullptr);
            break;
        case PT_MEMBER_INVITE_IN:
            list = PT_ROSTER_CHILD_INVITES_IN;
            break;
        case PT_MEMBER_INVITE_OUT:
            list = PT_ROSTER_CHILD_INVITES_OUT;
            break;
        case PT_MEMBER_PLAYER:
            list = PT_ROSTER_CHILD_PLAYERS;
            break;
        default:
            ErrorAssert("No valid case for switch variable 'selection.memberType'", __FILE__, __LINE__);
    }
    const FrameId listFrame = Child(list);
    PT_ASSERT_NAMED(listFrame, "listFrame");
    const FrameId entry = CtlFrameListGetItemFrameId(listFrame, (FrameChildCode) item);
    PT_ASSERT_NAMED(entry, "childFrame");
    return entry;
}

void PtRoster::SendSelection (const PtRosterSelection & record) const {
    FrameSendMsg(EntryOf(record), PT_MSG_SELECTION, (void *) &record, nullptr);
}

// PtRosterSetSelection.
void PtRoster::SetSelection (const PtRosterSelection & request) {
    if (!request.selected && !IsSelected(request.memberType, request.id))
        return;
    if (m_selection.selected) {
        m_selection.selected = 0;
        SendSelection(m_selection);
    }
    if (request.selected) {
        m_selection = request;
        SendSelection(m_selection);
    }
    else {
        m_selection = {};
    }
    PtNotifySelect(m_frameId, m_selection);
}

// A declined invitation hands the selection to its neighbour.
void PtRoster::ClearSelection () {
    if (m_selection.memberType == PT_MEMBER_INVITE_IN && m_selection.selected && AutoSelect())
        return;
    m_selection = {};
    PtNotifySelect(m_frameId, m_selection);
}

bool PtRoster::AutoSelect () {
    PT_ASSERT_NAMED(IncomingOnly(), "FrameTestStyles(ThisFrame(), ROSTER_STYLE_INCOMING_INVITES_ONLY)");
    const FrameId  list = Child(PT_ROSTER_CHILD_INVITES_IN);
    FrameChildCode code = 0;
    FrameId        item = 0;
    if (m_selection.selected) {
        const FrameChildCode current = (FrameChildCode) m_selection.id;
        item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, current, nullptr, &code);
        if (!item)
            item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_PREV, current, nullptr, &code);
    }
    else {
        item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
    }
    if (!item)
        return false;
    SetSelection({ PT_MEMBER_INVITE_IN, 1, (uint32_t) code });
    return true;
}

void PtRoster::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == PT_ROSTER_CHILD_AGENTS_HEADER || notify.childCode == PT_ROSTER_CHILD_PETS_HEADER) {
        if (notify.notifyId == FRAME_NOTIFY_EX)
            OnHeader(notify.childCode, notify.value != 0);
        return;
    }
    if (notify.notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !notify.value)
        return;
    const auto & item = *(const FrameNotifyMsg *) notify.value;
    if (item.notifyId == PT_NOTIFY_SELECT)
        SetSelection(PtNotifiedSelection(item));
    else if (item.notifyId == PT_NOTIFY_VALUE && notify.childCode == PT_ROSTER_CHILD_AGENTS)
        MinionBecamePet((uint32_t) item.value);
}

void PtRoster::OnEnable (void * msg) {
    const bool enable = FrameMsgValue(msg) != 0;
    FrameSetMouseFlags(m_frameId, enable ? PT_MOUSE_ENABLED : 0, enable ? 0 : (uint32_t) -1);
    for (FrameChildCode code = PT_ROSTER_CHILD_PLAYERS; code <= PT_ROSTER_CHILD_INVITES_OUT; ++code) {
        const FrameId list = Child(code);
        if (!list)
            continue;
        FrameSetMouseFlags(list, enable ? PT_MOUSE_ENABLED : 0, enable ? 0 : (uint32_t) -1);
        FrameChildCode item = 0;
        for (FrameId id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &item); id;
             id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, item, nullptr, &item))
            FrameEnable(id, enable);
    }
    if (const FrameId name = Child(PT_ROSTER_CHILD_NAME)) {
        FrameSetMouseFlags(name, enable ? PT_MOUSE_ENABLED : 0, enable ? 0 : (uint32_t) -1);
        FrameEnable(name, enable);
    }
}

bool PtRoster::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_MSG_SELECTION:
            PT_ASSERT_NAMED(reply, "selection");
            *(PtRosterSelection *) reply = m_selection;
            return true;
        case PT_MSG_CHANGED:
            *(uint32_t *) reply = m_changed;
            m_changed           = 0;
            return true;
        case UI_MSG_PARTY_INVITE_IN_ADDED:
            AddInvite(PT_ROSTER_CHILD_INVITES_IN, PT_MEMBER_INVITE_IN, *(const uint32_t *) msg);
            if (m_count[PT_MEMBER_INVITE_IN] == 1)
                AutoSelect();
            return true;
        case UI_MSG_PARTY_INVITE_OUT_ADDED:
            AddInvite(PT_ROSTER_CHILD_INVITES_OUT, PT_MEMBER_INVITE_OUT, *(const uint32_t *) msg);
            return true;
        case UI_MSG_PARTY_INVITES_CHANGED: {
            const uint32_t * words = (const uint32_t *) msg;  // party, kind
            OnInvitesChanged(words[0], words[1]);
            return true;
        }
    }
    bool member = false;
    for (unsigned msgId : s_memberMsgs)
        member |= msgId == hdr.msgId;
    if (!member)
        return false;
    const uint32_t * words = (const uint32_t *) msg;  // party first
    if (words[0] != m_partyId)
        return true;
    switch (hdr.msgId) {
        case UI_MSG_PARTY_MEMBER_ADDED:
            AddHenchman(*(const UiMsgPartyHenchman *) msg);
            break;
        case UI_MSG_PARTY_MEMBER_REMOVED:
            RemoveHenchman(words[1]);
            break;
        case UI_MSG_PARTY_MEMBER_CHANGED:
            ClearHenchmen();
            break;
        case UI_MSG_PARTY_PLAYER_ADDED:
            AddPlayer(*(const UiMsgPartyPlayer *) msg);
            break;
        case UI_MSG_PARTY_PLAYER_REMOVED:
            RemovePlayer(words[1]);
            break;
        case UI_MSG_PARTY_MINION_ADDED:
            AddMinion(*(const UiMsgPartyMinion *) msg);
            break;
        case UI_MSG_PARTY_MINION_REMOVED:
            RemoveMinion(words[1]);
            break;
    }
    return true;
}

// Top down: the name, then each shown list with its header before it.
float PtRoster::Stack (float width, bool place) {
    float y = 0;
    auto  put = [&](FrameId child, float x, float w) {
        if (!child || !FrameIsShown(child))
            return;
        const float h = FrameMeasure(child, { w, 0 }).y;
        y += h;
        if (place) {
            MathVec2 size;
            FrameGetLayoutInfo(m_frameId, nullptr, &size, nullptr, nullptr);
            FrameSetRect(child, { x, size.y - y }, { w, h });
        }
    };
    if (const FrameId name = Child(PT_ROSTER_CHILD_NAME)) {
        put(name, PT_ROSTER_NAME_INDENT / 2, width - PT_ROSTER_NAME_INDENT);
        y += PT_ROSTER_NAME_GAP;
    }
    for (FrameChildCode list = PT_ROSTER_CHILD_PLAYERS; list <= PT_ROSTER_CHILD_INVITES_OUT; ++list) {
        if (list == PT_ROSTER_CHILD_PETS)
            put(Child(PT_ROSTER_CHILD_PETS_HEADER), 0, width);
        else if (list == PT_ROSTER_CHILD_AGENTS)
            put(Child(PT_ROSTER_CHILD_AGENTS_HEADER), 0, width);
        put(Child(list), 0, width);
    }
    return y;
}

void PtRoster::OnResize (void * msg) {
    Stack(((const FrameMsgRectChanged *) msg)->clientSize.x, true);
}

void PtRoster::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer      = { measure.availableWidth, Stack(measure.availableWidth, false) };
}

} // namespace

int PtRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtRoster>(hdr, msg, reply);
}
