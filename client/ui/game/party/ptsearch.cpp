// The party search window. Every action is a request of the party client
// or the character client; the window keeps only each list's selection, the
// shown list and the own party's size, and reflects the clients' state.

#include "client/ui/game/party/ptsearch_local.h"

#include "base/rtl/str.h"
#include "client/char/charquestui.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/char/charagent.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <iterator>

namespace {

enum : FrameChildCode {
    SW_ACCEPT    = 0,
    SW_ADD_HERO  = 1,
    SW_HIRE      = 2,
    SW_DECLINE   = 3,
    SW_CLOSE     = 4,
    SW_REQUEST   = 5,
    SW_REMOVE    = 6,
    SW_WITHDRAW  = 7,
    SW_WHISPER   = 8,
    SW_VOTE      = 9,
    SW_FILTER    = 10,
    SW_ADVERTISE = 11,
    SW_DESC      = 12,
    SW_PAGES     = 13,
    SW_HEADER    = 14,
};

// The action buttons by bit of the show and disable masks.
constexpr FrameChildCode PT_SEARCH_BUTTON_OF_BIT[] = {
    SW_ADD_HERO, SW_HIRE, SW_ACCEPT, SW_DECLINE, SW_REQUEST,
    SW_REMOVE,   SW_WITHDRAW, SW_WHISPER, SW_VOTE,
};
enum : uint32_t {
    SW_BIT_ADD_HERO = 1u << 0,
    SW_BIT_HIRE     = 1u << 1,
    SW_BIT_ACCEPT   = 1u << 2,
    SW_BIT_DECLINE  = 1u << 3,
    SW_BIT_REQUEST  = 1u << 4,
    SW_BIT_REMOVE   = 1u << 5,
    SW_BIT_WITHDRAW = 1u << 6,
    SW_BIT_WHISPER  = 1u << 7,
    SW_BIT_VOTE     = 1u << 8,
};

constexpr uint32_t PT_SEARCH_HEADER_STYLES = 0x100;
constexpr uint32_t PT_SEARCH_CHECK_STYLES  = 0x8100;
constexpr uint32_t PT_SEARCH_PANEL_STYLES   = 0x100;
constexpr uint32_t PT_SEARCH_BUTTON_STYLES = 0x20100;

struct PtSearchChild {
    FrameChildCode code;
    unsigned       textId;
};
// In the order of creation; the header, the check boxes and the buttons.
constexpr PtSearchChild PT_SEARCH_CHECKS[] = { { SW_FILTER, 57829 }, { SW_ADVERTISE, 53637 } };
constexpr PtSearchChild PT_SEARCH_BUTTONS[] = {
    { SW_ACCEPT, 1219 },  { SW_HIRE, 57765 },    { SW_ADD_HERO, 57768 }, { SW_DECLINE, 1220 },
    { SW_CLOSE, 40 },     { SW_REQUEST, 1210 },  { SW_REMOVE, 1209 },    { SW_WITHDRAW, 1211 },
    { SW_WHISPER, 39926 }, { SW_VOTE, 77606 },
};
constexpr unsigned PT_TEXT_PAGE[PT_SEARCH_LISTS] = { 52140, 52139, 52138 };
constexpr FrameProc PT_SEARCH_PAGE_PROCS[PT_SEARCH_LISTS] = { PtSearchPartyListProc, PtSearchHeroListProc,
                                                              PtSearchHenchmanListProc };

constexpr unsigned PT_TEXT_HEADER_LEADER      = 52135;
constexpr unsigned PT_TEXT_HEADER_HEROES      = 57769;
constexpr unsigned PT_TEXT_HEADER_HIRE        = 57766;
constexpr unsigned PT_TEXT_HEADER_HIRE_MEMBER = 57767;
constexpr unsigned PT_TEXT_HEADER_LISTED      = 57317;
constexpr unsigned PT_TEXT_HEADER_LISTED_BARE = 57764;
constexpr unsigned PT_TEXT_HEADER_UNLISTED    = 57318;

constexpr uint32_t PT_MISSION_FLAG_NO_HEROES = 0x4000000;
constexpr uint32_t PT_NOTICE_POST_REFUSED[] = { 62, 72 };
constexpr float    PT_SEARCH_PANEL_WIDTH     = 400;
constexpr float    PT_SEARCH_BUTTON_WIDTH   = 100;

constexpr unsigned PT_SEARCH_WINDOW_MSGS[] = {
    UI_MSG_CHAR_LIST_ADDED,          UI_MSG_CHAR_LIST_REMOVED,          UI_MSG_HERO_DATA_ADDED,
    UI_MSG_PARTY_CLIENT_CHANGED,     UI_MSG_PARTY_NOTICE,               UI_MSG_PARTY_FLAGS_CHANGED,
    UI_MSG_PARTY_SEARCH_CREATED,     UI_MSG_PARTY_SEARCH_ENTRY_CHANGED, UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED,
    UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, UI_MSG_PARTY_SEARCH_REQUEST_SENT, UI_MSG_PREF_FLAG_CHANGED,
    UI_MSG_PARTY_SEARCH_IS_OPEN,
};

// The map allows parties at all.
bool PtSearchMapHasParties () {
    return MissionCliGetMissionType() != PT_MISSION_TYPE_BATTLE && PtGetMaxPartySize() != 1 && PtGetMaxPlayers() != 1;
}

bool PtSearchHeroesAllowed () {
    unsigned cursor = 0;
    return !(MissionCliGetMissionFlags() & PT_MISSION_FLAG_NO_HEROES) && CharCliEnumHeroData(&cursor);
}

bool PtSearchHenchmenListed () {
    unsigned cursor = 0;
    return CharCliEnumListedAgents(&cursor) != 0;
}

const PartySearchEntry * PtSearchOwnEntry () {
    const unsigned id = PartyCliGetOwnSearchEntryId();
    return id ? PartyCliGetSearchParty(id) : nullptr;
}

// The leader may not be known to the character client (yet).
CodedText PtSearchLeaderName () {
    const CodedText name = PartyCliGetPlayer(0, 0) ? PtGetLeaderName(0) : nullptr;
    return name ? name : TextEncode(GM_TEXT_MISSING);
}

class PtSearchWindow : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnDestroy () override { FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_CLOSED, nullptr, nullptr); }
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Page (uint32_t list) const { return CtlPageGetPageFrame(Child(SW_PAGES), (FrameChildCode) list); }
    bool    PageEnabled (uint32_t list) const { return CtlPageIsPageEnabled(Child(SW_PAGES), (FrameChildCode) list); }
    void    EnablePage (uint32_t list, bool enable) const;
    uint32_t NextEnabledPage (uint32_t from) const;
    void    Activate (uint32_t list);
    void    MoveOnFrom (uint32_t list);
    void    UpdateButtons ();
    void    ShowButtons (uint32_t show, uint32_t disable);
    void    UpdateHeader ();
    void    UpdateSize ();
    void    UpdateFilterBox ();
    void    Post (uint32_t target);
    const PartySearchEntry * SelectedParty () const;
    void    Click (FrameChildCode code);
    void    ClickDefault ();

    uint32_t m_selection[PT_SEARCH_LISTS] = {};
    uint32_t m_activeList                 = PT_SEARCH_LIST_PARTIES;
    uint32_t ownSize                      = 0;
};

void PtSearchWindow::OnCreate (void *) {
    FrameCreate(m_frameId, PT_SEARCH_HEADER_STYLES, SW_HEADER, CtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(Child(SW_HEADER), TextEncode(PT_TEXT_HEADER_LEADER));
    // The game look keeps a create param to itself: the labels are set after.
    for (const PtSearchChild & check : PT_SEARCH_CHECKS)
        CtlBtnSetText(FrameCreate(m_frameId, PT_SEARCH_CHECK_STYLES, check.code, UiCtlBtnProc, nullptr, nullptr),
                      TextEncode(check.textId));
    FrameCreate(m_frameId, PT_SEARCH_PANEL_STYLES, SW_DESC, PtSearchDescriptionProc, nullptr, nullptr);
    for (const PtSearchChild & button : PT_SEARCH_BUTTONS)
        CtlBtnSetText(FrameCreate(m_frameId, PT_SEARCH_BUTTON_STYLES, button.code, UiCtlBtnProc, nullptr, nullptr),
                      TextEncode(button.textId));
    for (FrameChildCode code : PT_SEARCH_BUTTON_OF_BIT)
        FrameShow(Child(code), false);
    const FrameId pages   = FrameCreate(m_frameId, 0, SW_PAGES, UiCtlPageProc, nullptr, nullptr);
    const bool    parties = PtSearchMapHasParties();
    for (uint32_t list = 0; list < PT_SEARCH_LISTS; ++list) {
        const bool without = list == PT_SEARCH_LIST_PARTIES && !parties;
        CtlPageAddPage(pages, { TextEncode(PT_TEXT_PAGE[list]), 0, (FrameChildCode) list,
                                without ? FrameDefProc : PT_SEARCH_PAGE_PROCS[list], nullptr });
    }
    EnablePage(PT_SEARCH_LIST_PARTIES, parties);
    EnablePage(PT_SEARCH_LIST_HEROES, PtSearchHeroesAllowed());
    EnablePage(PT_SEARCH_LIST_HENCHMEN, PtSearchHenchmenListed());

    GmContext * context = GmContextGet();
    PT_ASSERT_NAMED(context->partySearchTab < PT_SEARCH_LISTS, "context->partySearchTab < LISTS");
    const uint32_t start = PageEnabled(context->partySearchTab) ? context->partySearchTab
                                                                : NextEnabledPage(context->partySearchTab);
    FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue(start), nullptr);
    Activate(start);
    UpdateSize();
    UpdateFilterBox();
    for (unsigned msgId : PT_SEARCH_WINDOW_MSGS)
        FrameRegisterMsg(m_frameId, msgId);
    PtRegisterPartyMemberMsgs(m_frameId);
    FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_OPENED, nullptr, nullptr);
}

void PtSearchWindow::EnablePage (uint32_t list, bool enable) const {
    FrameSendMsg(Child(SW_PAGES), enable ? CTL_PAGE_MSG_ENABLE_TAB : CTL_PAGE_MSG_DISABLE_TAB, FrameMsgFromValue(list),
                 nullptr);
}

// The first enabled page after from, going round; from itself when none is.
uint32_t PtSearchWindow::NextEnabledPage (uint32_t from) const {
    for (uint32_t step = 1; step < PT_SEARCH_LISTS; ++step) {
        const uint32_t list = (from + step) % PT_SEARCH_LISTS;
        if (PageEnabled(list))
            return list;
    }
    return from;
}

void PtSearchWindow::Activate (uint32_t list) {
    const FrameId page = Page(list);
    PT_ASSERT_NAMED(page, "listFrame");
    m_selection[list] = 0;
    FrameSendMsg(page, PT_SEARCH_LIST_MSG_SELECTION, nullptr, &m_selection[list]);
    GmContextGet()->partySearchTab = list;
    m_activeList                   = list;
    UpdateButtons();
    UpdateHeader();
}

// The page went disabled while shown.
void PtSearchWindow::MoveOnFrom (uint32_t list) {
    if (m_activeList != list || PageEnabled(list))
        return;
    const uint32_t next = NextEnabledPage(list);
    FrameSendMsg(Child(SW_PAGES), CTL_PAGE_MSG_SELECT, FrameMsgFromValue(next), nullptr);
    Activate(next);
}

const PartySearchEntry * PtSearchWindow::SelectedParty () const {
    const uint32_t id = m_selection[PT_SEARCH_LIST_PARTIES];
    return id ? PartyCliGetSearchParty(id) : nullptr;
}

void PtSearchWindow::UpdateButtons () {
    uint32_t       show = 0, disable = 0;
    const uint32_t selected = m_selection[m_activeList];
    switch (m_activeList) {
        case PT_SEARCH_LIST_PARTIES: {
            const PartySearchEntry * party = SelectedParty();
            if (!party)
                break;
            const uint32_t own = PartyCliGetOwnSearchEntryId();
            if (selected != own) {
                show |= SW_BIT_VOTE;
                if ((int32_t) party->district != MissionCliGetDistrict())
                    disable |= SW_BIT_VOTE;
            }
            show |= SW_BIT_WHISPER;
            if (!PartyCliIsLeader())
                break;
            if (selected == own) {
                disable |= SW_BIT_WHISPER;
                break;
            }
            const bool sent = PartyCliSearchHasRequestTo(selected), received = PartyCliSearchHasRequestFrom(selected);
            if (sent && !received)
                show |= SW_BIT_WITHDRAW;
            else if (received && !sent)
                show |= SW_BIT_ACCEPT | SW_BIT_DECLINE;
            else if (!sent)
                show |= SW_BIT_REQUEST;
            if (!sent && PtGetMaxPartySize() < PtGetPartySizeWithoutHenchmen(0) + party->counts[0])
                disable |= received ? SW_BIT_ACCEPT : SW_BIT_REQUEST;
        } break;
        case PT_SEARCH_LIST_HEROES:
            if (selected) {
                const CharHeroData * hero = CharCliFindHeroByHeroId(selected);
                PT_ASSERT_NAMED(hero, "heroData");
                show    = SW_BIT_ADD_HERO | SW_BIT_REMOVE;
                disable = hero->agent ? SW_BIT_ADD_HERO : SW_BIT_REMOVE;
            }
            break;
        case PT_SEARCH_LIST_HENCHMEN:
            if (selected && PartyCliIsLeader()) {
                unsigned index = 0;
                show    = SW_BIT_HIRE | SW_BIT_REMOVE;
                disable = PartyCliFindHenchman(0, selected, &index) ? SW_BIT_HIRE : SW_BIT_REMOVE;
            }
            break;
        default:
            PT_ASSERT_NAMED(false, "No valid case for switch variable 'm_activeList'");
    }
    ShowButtons(show, disable);
}

void PtSearchWindow::ShowButtons (uint32_t show, uint32_t disable) {
    bool moved = false;
    for (unsigned bit = 0; bit < std::size(PT_SEARCH_BUTTON_OF_BIT); ++bit) {
        const FrameId button = Child(PT_SEARCH_BUTTON_OF_BIT[bit]);
        const bool    shown  = show & (1u << bit);
        moved |= FrameIsShown(button) != shown;
        FrameShow(button, shown);
        FrameEnable(button, shown && !(disable & (1u << bit)));
    }
    if (moved)
        FrameInvalidateLayout(m_frameId);
}

void PtSearchWindow::UpdateHeader () {
    const bool               leader  = PartyCliIsLeader();
    const bool               allowed = PtSearchMapHasParties() && leader;
    const PartySearchEntry * own     = PtSearchOwnEntry();
    const FrameId            box     = Child(SW_ADVERTISE);
    const FrameId            desc    = Child(SW_DESC);
    const bool               moved   = FrameIsShown(box) != allowed || FrameIsShown(desc) != allowed;
    CtlBtnSetChecked(box, own != nullptr);
    FrameShow(box, allowed);
    FrameSendMsg(desc, PT_SEARCH_PANEL_MSG_RESET, FrameMsgFromValue(allowed && !FrameIsShown(desc)), nullptr);
    FrameShow(desc, allowed);
    if (moved)
        FrameInvalidateLayout(m_frameId);

    CodedText text = nullptr;
    switch (m_activeList) {
        case PT_SEARCH_LIST_HEROES:
            text = TextEncode(PT_TEXT_HEADER_HEROES);
            break;
        case PT_SEARCH_LIST_HENCHMEN:
            text = leader ? TextEncode(PT_TEXT_HEADER_HIRE)
                          : TextEncodeParams(PT_TEXT_HEADER_HIRE_MEMBER, { { TEXT_PARAM_CODED_FIRST, PtSearchLeaderName() } });
            break;
        default:
            if (leader)
                text = TextEncode(PT_TEXT_HEADER_LEADER);
            else if (own) {
                const PtSearchPlain name(own->leaderName);
                const PtSearchPlain description(own->description);
                text = TextEncodeParams(description.text[0] ? PT_TEXT_HEADER_LISTED : PT_TEXT_HEADER_LISTED_BARE,
                                        { { TEXT_PARAM_LITERAL_FIRST, name.text },
                                          { TEXT_PARAM_LITERAL_FIRST + 1, description.text } });
            }
            else
                text = TextEncodeParams(PT_TEXT_HEADER_UNLISTED, { { TEXT_PARAM_CODED_FIRST, PtSearchLeaderName() } });
            break;
    }
    CtlTextSetCodedText(Child(SW_HEADER), text);
}

void PtSearchWindow::UpdateSize () {
    ownSize = PtGetPartySizeWithoutHenchmen(0);
    for (uint32_t list = 0; list < PT_SEARCH_LISTS; ++list)
        FrameSendMsg(Page(list), PT_SEARCH_LIST_MSG_SIZE, FrameMsgFromValue(ownSize), nullptr);
}

void PtSearchWindow::UpdateFilterBox () {
    const FrameId box   = Child(SW_FILTER);
    const bool    shown = PtInTerritory2();
    if (FrameIsShown(box) != shown) {
        FrameShow(box, shown);
        FrameInvalidateLayout(m_frameId);
    }
    CtlBtnSetChecked(box, PrefGetFlag(PT_SEARCH_PREF_SHOW_ALL) != 0);
    FrameSendMsg(Page(PT_SEARCH_LIST_PARTIES), PT_SEARCH_LIST_MSG_FILTER, nullptr, nullptr);
}

// The same text and category as listed send nothing; only a new category
// is sent alone.
void PtSearchWindow::Post (uint32_t target) {
    wchar_t  description[PARTY_SEARCH_DESC_CHARS] = {};
    uint32_t category                             = 0;
    FrameSendMsg(Child(SW_DESC), PT_SEARCH_PANEL_MSG_TEXT, FrameMsgFromValue(PARTY_SEARCH_DESC_CHARS), description);
    FrameSendMsg(Child(SW_DESC), PT_SEARCH_PANEL_MSG_CATEGORY, nullptr, &category);
    const PartySearchEntry * own = PtSearchOwnEntry();
    if (own && StrCmp(own->description, description, PARTY_SEARCH_DESC_CHARS) == 0) {
        if (own->category != category)
            PartyCliSearchSetCategory(category);
        return;
    }
    PartyCliSearchPost(category, description, target);
}

void PtSearchWindow::Click (FrameChildCode code) {
    const uint32_t selected = m_selection[m_activeList];
    switch (code) {
        case SW_ACCEPT:
            PartyCliSearchSendRequest(m_selection[PT_SEARCH_LIST_PARTIES]);
            break;
        case SW_ADD_HERO:
            PT_ASSERT_NAMED(m_activeList == PT_SEARCH_LIST_HEROES, "m_activeList == LIST_HEROES");
            PT_ASSERT_NAMED(selected, "hero");
            CharCliRequestHeroAdd(selected);
            break;
        case SW_HIRE:
            PT_ASSERT_NAMED(m_activeList == PT_SEARCH_LIST_HENCHMEN, "m_activeList == LIST_HENCHMEN");
            PT_ASSERT_NAMED(selected, "agentId");
            PartyCliInviteAgent(selected);
            break;
        case SW_DECLINE:
        case SW_WITHDRAW:
            PartyCliSearchCancelRequest(m_selection[PT_SEARCH_LIST_PARTIES]);
            break;
        case SW_CLOSE:
            FrameClose(m_frameId);
            break;
        case SW_REQUEST:
            PT_ASSERT_NAMED(selected, "selectionId");
            if (m_activeList != PT_SEARCH_LIST_PARTIES)
                break;
            if (PtSearchOwnEntry())
                PartyCliSearchSendRequest(selected);
            else
                Post(selected);
            break;
        case SW_REMOVE:
            if (m_activeList == PT_SEARCH_LIST_HEROES)
                CharCliRequestHeroRemove(selected);
            else if (m_activeList == PT_SEARCH_LIST_HENCHMEN)
                PartyCliDismissHenchman(selected);
            break;
        case SW_WHISPER:
        case SW_VOTE: {
            const PartySearchEntry * party = SelectedParty();
            PT_ASSERT_NAMED(party, "party");
            const PtSearchPlain name(party->leaderName);
            if (code == SW_WHISPER) {
                UiMsgChatWhisperTo whisper = { name.text };
                FrameBroadcastMsg(UI_MSG_CHAT_WHISPER_TO, &whisper, nullptr);
            }
            else {
                UiMsgOpenVote vote = { name.text, 0 };
                FrameBroadcastMsg(UI_MSG_OPEN_VOTE, &vote, nullptr);
            }
        } break;
    }
}

// A double click acts through the page's first usable button.
void PtSearchWindow::ClickDefault () {
    constexpr FrameChildCode defaults[PT_SEARCH_LISTS][2] = {
        { SW_REQUEST, SW_ACCEPT }, { SW_ADD_HERO, SW_REMOVE }, { SW_HIRE, SW_REMOVE } };
    for (FrameChildCode code : defaults[m_activeList]) {
        const FrameId button = Child(code);
        if (FrameIsShown(button) && FrameIsEnabled(button)) {
            FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            return;
        }
    }
}

void PtSearchWindow::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case SW_FILTER:
            if (notify.notifyId == CTL_NOTIFY_CHECKED || notify.notifyId == CTL_NOTIFY_UNCHECKED)
                PrefSetFlag(PT_SEARCH_PREF_SHOW_ALL, notify.notifyId == CTL_NOTIFY_CHECKED);
            break;
        case SW_ADVERTISE:
            if (notify.notifyId == CTL_NOTIFY_CHECKED)
                Post(0);
            else if (notify.notifyId == CTL_NOTIFY_UNCHECKED)
                PartyCliSearchWithdraw();
            break;
        case SW_DESC:
            if (notify.notifyId == PT_SEARCH_PANEL_NOTIFY_ENTER) {
                CtlBtnSetChecked(Child(SW_ADVERTISE), true);
                Post(0);
            }
            else if (notify.notifyId == PT_SEARCH_PANEL_NOTIFY_CATEGORY) {
                uint32_t length = 0;
                FrameSendMsg(Child(SW_DESC), PT_SEARCH_PANEL_MSG_LENGTH, nullptr, &length);
                if (PtSearchOwnEntry() || length)
                    Post(0);
            }
            break;
        case SW_PAGES:
            if (notify.notifyId == CTL_PAGE_NOTIFY_SELECTED)
                Activate((uint32_t) notify.value);
            else if (notify.notifyId == CTL_PAGE_NOTIFY_FORWARDED) {
                const auto & page = *(const CtlPageNotify *) notify.value;
                if (page.notifyId == PT_NOTIFY_VALUE)
                    ClickDefault();
                else if (page.notifyId == PT_NOTIFY_SELECT) {
                    PT_ASSERT_NAMED((uint32_t) page.code < PT_SEARCH_LISTS, "list < arrsize(m_selection)");
                    if (m_selection[page.code] != (uint32_t) page.value) {
                        m_selection[page.code] = (uint32_t) page.value;
                        if ((uint32_t) page.code == m_activeList)
                            UpdateButtons();
                    }
                }
            }
            break;
        default:
            if (notify.notifyId == CTL_NOTIFY_CLICKED)
                Click(notify.childCode);
            break;
    }
}

bool PtSearchWindow::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_CHAR_LIST_ADDED:
        case UI_MSG_CHAR_LIST_REMOVED:
            EnablePage(PT_SEARCH_LIST_HENCHMEN, PtSearchHenchmenListed());
            MoveOnFrom(PT_SEARCH_LIST_HENCHMEN);
            return true;
        case UI_MSG_HERO_DATA_ADDED:
            EnablePage(PT_SEARCH_LIST_HEROES, PtSearchHeroesAllowed());
            MoveOnFrom(PT_SEARCH_LIST_HEROES);
            return true;
        case UI_MSG_PARTY_NOTICE: {
            const uint32_t code = ((const UiMsgPartyCodeText *) msg)->code;
            if (std::find(std::begin(PT_NOTICE_POST_REFUSED), std::end(PT_NOTICE_POST_REFUSED), code)
                != std::end(PT_NOTICE_POST_REFUSED)) {
                CtlBtnSetChecked(Child(SW_ADVERTISE), PtSearchOwnEntry() != nullptr);
                FrameSendMsg(Child(SW_DESC), PT_SEARCH_PANEL_MSG_RESET, nullptr, nullptr);
            }
        } return true;
        case UI_MSG_PARTY_FLAGS_CHANGED:
        case UI_MSG_PARTY_SEARCH_CREATED:
            UpdateButtons();
            UpdateHeader();
            return true;
        case UI_MSG_PARTY_CLIENT_CHANGED:
            UpdateButtons();
            return true;
        case UI_MSG_PARTY_SEARCH_ENTRY_CHANGED: {
            const uint32_t id = ((const UiMsgPartySearchChanged *) msg)->entry->id;
            if (m_activeList == PT_SEARCH_LIST_PARTIES && id == m_selection[PT_SEARCH_LIST_PARTIES])
                UpdateButtons();
            if (id == PartyCliGetOwnSearchEntryId())
                UpdateHeader();
        } return true;
        case UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED:
        case UI_MSG_PARTY_SEARCH_REQUEST_CLEARED:
        case UI_MSG_PARTY_SEARCH_REQUEST_SENT:
            if (m_activeList == PT_SEARCH_LIST_PARTIES && *(const uint32_t *) msg == m_selection[PT_SEARCH_LIST_PARTIES])
                UpdateButtons();
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (*(const uint32_t *) msg == PT_SEARCH_PREF_SHOW_ALL)
                UpdateFilterBox();
            return true;
        case UI_MSG_PARTY_SEARCH_IS_OPEN:
            if (msg)
                *(uint32_t *) msg = 1;
            return true;
    }
    if (!PtIsPartyMemberMsg(hdr.msgId))
        return false;
    if (msg && *(const uint32_t *) msg == 0) {
        UpdateSize();
        UpdateButtons();
    }
    return true;
}

void PtSearchWindow::OnResize (void * msg) {
    MathRect    rect = PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize);
    const float gap  = FrameGetTextHeight(m_frameId);
    FramePlaceInMargins(Child(SW_HEADER), 0x130, &rect, nullptr);
    FrameMarginsShrink(gap, FRAME_EDGE_TOP, &rect);
    const FrameId box = Child(SW_ADVERTISE), desc = Child(SW_DESC);
    if (FrameIsShown(box)) {
        const float height = std::max(FrameMeasure(box, { 0, 0 }).y, FrameMeasure(desc, { PT_SEARCH_PANEL_WIDTH, 0 }).y);
        MathRect    row    = { rect.x0, std::max(rect.y0, rect.y1 - height), rect.x1, rect.y1 };
        FramePlaceInMargins(box, 0x86, &row, nullptr);
        FrameMarginsParams width = { FrameMarginsParams::WIDTH_GIVEN, PT_SEARCH_PANEL_WIDTH, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(desc, 0x0a, &row, &width);
        FrameMarginsShrink(height, FRAME_EDGE_TOP, &rect);
    }
    if (FrameIsShown(Child(SW_FILTER)))
        FramePlaceInMargins(Child(SW_FILTER), 0x114, &rect, nullptr);
    FrameMarginsShrink(gap, FRAME_EDGE_TOP, &rect);

    FrameMarginsParams wide   = { FrameMarginsParams::WIDTH_MAX, PT_SEARCH_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    const float        height = FrameMeasure(Child(SW_CLOSE), { 0, 0 }).y;
    MathRect           row    = { rect.x0, rect.y0, rect.x1, std::min(rect.y1, rect.y0 + height) };
    for (FrameChildCode code : { SW_WHISPER, SW_VOTE })
        if (FrameIsShown(Child(code)))
            FramePlaceInMargins(Child(code), 0x85, &row, &wide);
    for (FrameChildCode code : { SW_CLOSE, SW_REMOVE, SW_HIRE, SW_ADD_HERO, SW_REQUEST, SW_WITHDRAW,
                                 SW_DECLINE, SW_ACCEPT })
        if (FrameIsShown(Child(code)))
            FramePlaceInMargins(Child(code), 0x89, &row, &wide);
    FrameMarginsShrink(height, FRAME_EDGE_BOTTOM, &rect);
    FramePlaceInMargins(Child(SW_PAGES), 0x60, &rect, nullptr);
}

} // namespace

int PtSearchWindowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchWindow>(hdr, msg, reply);
}
