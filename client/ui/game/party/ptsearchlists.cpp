// The party search window's hero and henchman pages: selectable lists of the
// account's heroes, grouped by profession, and of the henchmen for hire
// here, marking those out with the party. A removal of a henchman the list
// does not show is logged and ignored.

#include "client/ui/game/party/ptsearch_local.h"

#include "base/rtl/log.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chcliui.h"
#include "client/char/charagent.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr FrameChildCode PT_LISTS_CHILD_VIEW  = 0;
constexpr uint32_t       PT_LISTS_VIEW_STYLES = 0x20000;
constexpr uint32_t       PT_LISTS_PAGE_STYLES = 0x1c000;
constexpr uint32_t       PT_SEARCH_PROFESSION_FIRST  = 1;
constexpr uint32_t       PT_SEARCH_PROFESSION_LAST   = 10;

class PtSearchMemberList : public PtLaidOut {
public:
    void OnChildNotify (void * msg) override;

protected:
    ~PtSearchMemberList () = default;
    void    Layout (PtPlacer * placer) override {
        placer->Place(FrameGetChild(m_frameId, PT_LISTS_CHILD_VIEW), 0x60, 0x130);
    }
    FrameId List () const { return CtlViewGetPage(FrameGetChild(m_frameId, PT_LISTS_CHILD_VIEW)); }
    FrameId Item (uint32_t code) const { return CtlFrameListGetItemFrameId(List(), (FrameChildCode) code); }
    void    CreateView ();
    void    Add (uint32_t code, FrameProc proc);
    void    Mark (uint32_t code, bool mark) const;
    void    UnmarkAll () const;
    // The selection reply of the list pages; false for other messages.
    bool    AnswerSelection (const FrameMsgHdr & hdr, void * reply) const;
};

void PtSearchMemberList::CreateView () {
    const FrameId view = FrameCreate(m_frameId, PT_LISTS_VIEW_STYLES, PT_LISTS_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, PT_LISTS_PAGE_STYLES, CtlFrameListSelectProc, nullptr);
}

void PtSearchMemberList::Add (uint32_t code, FrameProc proc) {
    if (!Item(code))
        CtlFrameListAddItem(List(), 0, (FrameChildCode) code, proc, FrameMsgFromValue(code));
}

void PtSearchMemberList::Mark (uint32_t code, bool mark) const {
    if (const FrameId item = Item(code))
        FrameSendMsg(item, PT_SEARCH_MEMBER_MSG_MARK, FrameMsgFromValue(mark), nullptr);
}

void PtSearchMemberList::UnmarkAll () const {
    FrameChildCode code = 0;
    FrameId        item = 0;
    for (bool more = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, &item, &code) != 0; more;
         more      = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, &item, &code) != 0)
        FrameSendMsg(item, PT_SEARCH_MEMBER_MSG_MARK, nullptr, nullptr);
}

bool PtSearchMemberList::AnswerSelection (const FrameMsgHdr & hdr, void * reply) const {
    if (hdr.msgId != PT_SEARCH_LIST_MSG_SELECTION)
        return false;
    PT_ASSERT_NAMED(reply, "selection");
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    *(uint32_t *) reply = selection.selected ? (uint32_t) selection.code : 0;
    return true;
}

void PtSearchMemberList::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.notifyId) {
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameNotify(m_frameId, PT_NOTIFY_SELECT, 0, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT:
            FrameNotify(m_frameId, PT_NOTIFY_SELECT, notify.value, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_ITEM: {
            const auto * item = (const FrameNotifyMsg *) notify.value;
            if (item && item->notifyId == PT_NOTIFY_FIT)
                FrameNotify(m_frameId, PT_NOTIFY_VALUE, 0, nullptr);
        } break;
    }
}

class PtSearchHeroList : public PtSearchMemberList {
public:
    void OnCreate (void *) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void AddHero (const CharHeroData & data) {
        if (data.primary >= PT_SEARCH_PROFESSION_FIRST && data.primary <= PT_SEARCH_PROFESSION_LAST)
            Add(data.hero, PtSearchHeroEntryProc);
    }
    void Remark () const;
};

void PtSearchHeroList::OnCreate (void *) {
    CreateView();
    for (uint32_t profession = PT_SEARCH_PROFESSION_FIRST; profession <= PT_SEARCH_PROFESSION_LAST; ++profession) {
        unsigned cursor = 0;
        while (const CharHeroData * data = CharCliEnumHeroData(&cursor))
            if (data->primary == profession)
                AddHero(*data);
    }
    Remark();
    for (unsigned msgId : { (unsigned) UI_MSG_HERO_ACTIVATED, (unsigned) UI_MSG_HERO_DEACTIVATED,
                            (unsigned) UI_MSG_HERO_DATA_ADDED, (unsigned) UI_MSG_PARTY_CLIENT_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
}

// A hero out with the party whose profession has no group has no row.
void PtSearchHeroList::Remark () const {
    UnmarkAll();
    unsigned cursor = 0;
    while (const CharHero * hero = CharCliEnumHeroes(&cursor))
        Mark(hero->hero, true);
}

bool PtSearchHeroList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    if (AnswerSelection(hdr, reply))
        return true;
    switch (hdr.msgId) {
        case UI_MSG_HERO_ACTIVATED:
        case UI_MSG_HERO_DEACTIVATED:
            Mark(((const CharHero *) msg)->hero, hdr.msgId == UI_MSG_HERO_ACTIVATED);
            return true;
        case UI_MSG_HERO_DATA_ADDED:
            AddHero(*(const CharHeroData *) msg);
            return true;
        case UI_MSG_PARTY_CLIENT_CHANGED:
            Remark();
            return true;
    }
    return false;
}

class PtSearchHenchmanList : public PtSearchMemberList {
public:
    void OnCreate (void *) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Remark () const;
};

void PtSearchHenchmanList::OnCreate (void *) {
    CreateView();
    unsigned cursor = 0;
    while (const uint32_t agent = CharCliEnumListedAgents(&cursor))
        Add(agent, PtSearchHenchmanEntryProc);
    Remark();
    for (unsigned msgId : { (unsigned) UI_MSG_CHAR_LIST_ADDED, (unsigned) UI_MSG_CHAR_LIST_REMOVED,
                            (unsigned) UI_MSG_PARTY_MEMBER_ADDED, (unsigned) UI_MSG_PARTY_MEMBER_REMOVED,
                            (unsigned) UI_MSG_PARTY_MEMBER_CHANGED, (unsigned) UI_MSG_PARTY_CLIENT_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
}

void PtSearchHenchmanList::Remark () const {
    UnmarkAll();
    for (unsigned n = 0, count = PartyCliGetHenchmanCount(0); n < count; ++n)
        if (const PartyHenchman * henchman = PartyCliGetHenchman(0, n))
            Mark(henchman->agentId, true);
}

bool PtSearchHenchmanList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    if (AnswerSelection(hdr, reply))
        return true;
    const uint32_t * words = (const uint32_t *) msg;
    switch (hdr.msgId) {
        case UI_MSG_CHAR_LIST_ADDED:
            Add(words[0], PtSearchHenchmanEntryProc);
            return true;
        case UI_MSG_CHAR_LIST_REMOVED:
            if (Item(words[0]))
                CtlFrameListRemoveItem(List(), (FrameChildCode) words[0]);
            else
                LogPrintf(LOG_ERROR, "Party search: removal of unlisted henchman %u ignored", words[0]);
            return true;
        case UI_MSG_PARTY_MEMBER_ADDED:
            if (words[0] == 0)
                Mark(((const UiMsgPartyHenchman *) msg)->henchman.agentId, true);
            return true;
        case UI_MSG_PARTY_MEMBER_REMOVED:
            if (words[0] == 0)
                Mark(words[1], false);
            return true;
        case UI_MSG_PARTY_MEMBER_CHANGED:
            if (words[0] == 0)
                UnmarkAll();
            return true;
        case UI_MSG_PARTY_CLIENT_CHANGED:
            Remark();
            return true;
    }
    return false;
}

} // namespace

int PtSearchHeroListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchHeroList>(hdr, msg, reply);
}

int PtSearchHenchmanListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchHenchmanList>(hdr, msg, reply);
}
