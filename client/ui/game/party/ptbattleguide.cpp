// The battle guide: the battles a party in battle mode can choose in a
// battle outpost, with the selected one's details and a party name where the
// battle needs one. Choosing a battle closes the guide and keeps the battle
// mode; leaving or closing the guide ends it.

#include "client/ui/game/party/ptoutpost.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptbattle.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <iterator>

namespace {

enum : FrameChildCode {
    PT_GUIDE_CHILD_ACTION  = 0,
    PT_GUIDE_CHILD_LEAVE   = 1,
    PT_GUIDE_CHILD_DETAILS = 2,
    PT_GUIDE_CHILD_CONFIRM = 3,
    PT_GUIDE_CHILD_NAME    = 4,
    PT_GUIDE_CHILD_LIST    = 5,
    PT_GUIDE_CHILD_LABEL   = 6,
};

constexpr uint32_t PT_GUIDE_BUTTON_STYLES = 0x20100;
constexpr uint32_t PT_GUIDE_EDIT_STYLES   = 0x2c100;
constexpr uint32_t PT_GUIDE_LIST_STYLES   = 0x20000;
constexpr uint32_t PT_GUIDE_LABEL_STYLES  = 0x100;
constexpr uint32_t PT_GUIDE_PLACE_BUTTON  = 0x89;
constexpr float    PT_GUIDE_BUTTON_WIDTH  = 100;
constexpr float    PT_GUIDE_ROW_GAP       = 3;
constexpr float    PT_GUIDE_LABEL_GAP     = 5;
constexpr unsigned PT_GUIDE_NAME_CHARS_4  = 32;
constexpr unsigned PT_GUIDE_NAME_CHARS_15 = 20;

constexpr unsigned PT_TEXT_LEAVE        = 24;
constexpr unsigned PT_TEXT_DETAILS      = 63141;
constexpr unsigned PT_TEXT_NO_BATTLE    = 59780;
constexpr unsigned PT_TEXT_FIGHT        = 59871;
constexpr unsigned PT_TEXT_NAMED        = 63140;
constexpr unsigned PT_TEXT_JOIN         = 59783;
constexpr unsigned PT_TEXT_TOURNAMENT   = 59784;
constexpr uint32_t PT_TICKET_BLOCKED    = 1;
constexpr unsigned PT_BATTLE_NAMED      = 3;
constexpr unsigned s_labelText[2]   = { 59813, 59814 };
constexpr unsigned s_titleText[2]   = { 61770, 61771 };
constexpr unsigned s_confirmText[2] = { 63142, 63143 };

unsigned PtOutpostIndex () {
    return PtInBattleOutpost4() ? 0 : 1;
}

class PtBattleGuide : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnCloseQuery (void * reply) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result);

private:
    FrameId                  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId                  List () const { return CtlViewGetPage(Child(PT_GUIDE_CHILD_LIST)); }
    wchar_t *                StoredName () const;
    const PartyBattleEntry * Selected () const;
    bool                     NameEmpty () const;
    void                     Fill ();
    void                     Update ();
    void                     OnList (const FrameNotifyMsg & notify);
    void                     Act ();
    void                     Confirm (const PartyBattleEntry & entry);
    void                     OnListChanged ();
    void                     Layout (MathRect * margins, MathVec2 * measured);
};

void PtBattleGuide::OnCreate (void *) {
    const bool outpost4 = PtInBattleOutpost4();
    FrameCreate(m_frameId, PT_GUIDE_BUTTON_STYLES, PT_GUIDE_CHILD_ACTION, UiCtlBtnProc, nullptr, nullptr);
    FrameCreate(m_frameId, PT_GUIDE_BUTTON_STYLES, PT_GUIDE_CHILD_LEAVE, UiCtlBtnProc, (void *) TextEncode(PT_TEXT_LEAVE),
                nullptr);
    FrameCreate(m_frameId, PT_GUIDE_BUTTON_STYLES, PT_GUIDE_CHILD_DETAILS, UiCtlBtnProc,
                (void *) TextEncode(PT_TEXT_DETAILS), nullptr);
    const FrameId edit = FrameCreate(m_frameId, PT_GUIDE_EDIT_STYLES, PT_GUIDE_CHILD_NAME, UiCtlEditProc, nullptr, nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS,
                 FrameMsgFromValue((outpost4 ? PT_GUIDE_NAME_CHARS_4 : PT_GUIDE_NAME_CHARS_15) + 1), nullptr);
    const FrameId view = FrameCreate(m_frameId, PT_GUIDE_LIST_STYLES, PT_GUIDE_CHILD_LIST, UiCtlViewProc, nullptr, nullptr);
    FrameSubclass(view, UiCtlPanelProc, 0);
    CtlViewSetPage(view, 0, CtlFrameListSelectProc, nullptr);
    const FrameId label = FrameCreate(m_frameId, PT_GUIDE_LABEL_STYLES, PT_GUIDE_CHILD_LABEL, CtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(label, TextEncode(s_labelText[PtOutpostIndex()]));
    CtlFrameListSetSortFunc(List(), PtBattleSort);
    Fill();
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_TEXT, StoredName(), nullptr);
    const unsigned lastType = GmContextGet()->battleType;
    unsigned cursor = 0;
    while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor)) {
        if (entry->type == lastType && CtlFrameListGetItemFrameId(List(), entry->index)) {
            CtlFrameListSelectItem(List(), entry->index);
            break;
        }
    }
    FrameSetTitle(m_frameId, TextEncode(s_titleText[PtOutpostIndex()]));
    Update();
    FrameRegisterMsg(m_frameId, UI_MSG_BATTLE_LIST_CHANGED);
}

wchar_t * PtBattleGuide::StoredName () const {
    GmContext * context = GmContextGet();
    PT_ASSERT_NAMED(context, "gameContext");
    return context->battleNames[PtOutpostIndex()];
}

const PartyBattleEntry * PtBattleGuide::Selected () const {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    return selection.selected ? PtBattleFind(selection.code) : nullptr;
}

bool PtBattleGuide::NameEmpty () const {
    uint32_t length = 0;
    FrameSendMsg(Child(PT_GUIDE_CHILD_NAME), CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    return length == 0;
}

void PtBattleGuide::Fill () {
    const FrameId               list     = List();
    const CtlFrameListSelection selected = CtlFrameListGetSelection(list);
    CtlFrameListRemoveAll(list);
    unsigned cursor = 0;
    while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor)) {
        if (!PtBattleListed(*entry))
            continue;
        uint32_t battleId = entry->index;
        CtlFrameListAddItem(list, 0, entry->index, PtBattleItemProc, &battleId);
    }
    if (selected.selected && CtlFrameListGetItemFrameId(list, selected.code))
        CtlFrameListSelectItem(list, selected.code);
}

void PtBattleGuide::Update () {
    const PartyBattleEntry * entry   = Selected();
    const FrameId            action  = Child(PT_GUIDE_CHILD_ACTION);
    bool                     enabled = entry != nullptr;
    unsigned                 textId  = PT_TEXT_NO_BATTLE;
    if (entry) {
        switch (entry->type) {
            case PT_BATTLE_NAMED:
                enabled = !NameEmpty();
                [[fallthrough]];
            case 5:
                textId = PT_TEXT_NAMED;
                break;
            case PT_BATTLE_TOURNAMENT_JOIN:
                textId = PT_TEXT_JOIN;
                break;
            case PT_BATTLE_TOURNAMENT: {
                const MissionTournament * tournament = PtBattleTournament(*entry);
                enabled = tournament && PtTournamentTicketKind(*tournament) != PT_TICKET_BLOCKED;
                textId  = PT_TEXT_TOURNAMENT;
            } break;
            case PT_BATTLE_UNAVAILABLE:
                enabled = false;
                textId  = PT_TEXT_JOIN;
                break;
            default:
                textId = PT_TEXT_FIGHT;
                break;
        }
    }
    else {
        enabled = false;
    }
    FrameEnable(action, enabled);
    CtlBtnSetText(action, TextEncode(textId));
    FrameShow(Child(PT_GUIDE_CHILD_DETAILS), entry && entry->type >= PT_BATTLE_TOURNAMENT_JOIN);
    const bool named = entry && entry->type == PT_BATTLE_NAMED;
    FrameShow(Child(PT_GUIDE_CHILD_NAME), named);
    FrameShow(Child(PT_GUIDE_CHILD_LABEL), named);
    FrameInvalidateLayout(m_frameId);
}

void PtBattleGuide::Confirm (const PartyBattleEntry & entry) {
    const MissionTournament * tournament = PtBattleTournament(entry);
    PT_ASSERT_NAMED(tournament, "missionTournament");
    const FrameId box = PtConfirmOpen(m_frameId, PT_GUIDE_CHILD_CONFIRM,
                                      TextEncodeParams(s_confirmText[PtOutpostIndex()],
                                                       { { TEXT_PARAM_CODED_FIRST, TextEncode(tournament->nameText) } }));
    FrameSetUserData(box, entry.values[2]);
}

void PtBattleGuide::Act () {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    PT_ASSERT_NAMED(selection.selected, "haveSelection");
    const PartyBattleEntry * entry = PtBattleFind(selection.code);
    PT_ASSERT_NAMED(entry, "partyBattle");
    if (entry->type == PT_BATTLE_TOURNAMENT) {
        Confirm(*entry);
        return;
    }
    wchar_t name[PARTY_BATTLE_NAME_CHARS + 1] = {};
    if (entry->type == PT_BATTLE_NAMED)
        FrameSendMsg(Child(PT_GUIDE_CHILD_NAME), CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(std::size(name)), name);
    PartyCliChallengeBattle(entry->index, name);
    FrameDestroy(m_frameId);
}

void PtBattleGuide::OnList (const FrameNotifyMsg & notify) {
    switch (notify.notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM:
            if (((const FrameNotifyMsg *) notify.value)->notifyId == PT_NOTIFY_FIT)
                FrameSendMsg(Child(PT_GUIDE_CHILD_ACTION), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT:
        case CTL_FRAMELIST_NOTIFY_DESELECT: {
            const PartyBattleEntry * entry = Selected();
            GmContextGet()->battleType     = entry ? entry->type : GM_BATTLE_TYPE_NONE;
            Update();
        } break;
    }
}

void PtBattleGuide::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PT_GUIDE_CHILD_ACTION:
            if (notify.notifyId == CTL_NOTIFY_CLICKED)
                Act();
            break;
        case PT_GUIDE_CHILD_LEAVE:
            if (notify.notifyId == CTL_NOTIFY_CLICKED) {
                PartyCliRequestBattleGuideClose();
                FrameDestroy(m_frameId);
            }
            break;
        case PT_GUIDE_CHILD_DETAILS:
            if (notify.notifyId == CTL_NOTIFY_CLICKED) {
                const PartyBattleEntry * entry      = Selected();
                uint32_t                 tournament = entry ? entry->values[2] : 0;
                FrameBroadcastMsg(UI_MSG_BATTLE_SELECTION, &tournament, nullptr);
            }
            break;
        case PT_GUIDE_CHILD_CONFIRM:
            if (notify.notifyId == PT_NOTIFY_CONFIRMED) {
                const uint32_t tournament = (uint32_t) FrameGetUserData(notify.childId);
                unsigned       cursor     = 0;
                while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor))
                    if (entry->values[2] == tournament) {
                        PartyCliChallengeBattle(entry->index, L"");
                        FrameDestroy(m_frameId);
                        return;
                    }
                PT_ASSERT_NAMED(false, "battleId");
            }
            break;
        case PT_GUIDE_CHILD_NAME:
            if (notify.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                FrameSendMsg(notify.childId, CTL_EDIT_MSG_GET_TEXT, FrameMsgFromValue(GM_BATTLE_NAME_CHARS), StoredName());
                Update();
            }
            else if (notify.notifyId == CTL_EDIT_NOTIFY_ENTER) {
                FrameSendMsg(Child(PT_GUIDE_CHILD_ACTION), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            }
            break;
        case PT_GUIDE_CHILD_LIST:
            OnList(notify);
            break;
    }
}

// A box whose tournament left the list can no longer be answered.
void PtBattleGuide::OnListChanged () {
    Fill();
    if (const FrameId box = Child(PT_GUIDE_CHILD_CONFIRM)) {
        const uint32_t tournament = (uint32_t) FrameGetUserData(box);
        bool           listed     = false;
        unsigned       cursor     = 0;
        while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor))
            listed |= entry->values[2] == tournament;
        if (!listed)
            FrameDestroy(box);
    }
    Update();
}

void PtBattleGuide::OnCloseQuery (void * reply) {
    PT_ASSERT_NAMED(reply, "breakClose");
    *(uint32_t *) reply = 0;
    PartyCliRequestBattleGuideClose();
}

bool PtBattleGuide::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != UI_MSG_BATTLE_LIST_CHANGED)
        return false;
    OnListChanged();
    *result = 1;
    return true;
}

// The buttons along the bottom from the right, the name row above them, the
// list over the rest.
void PtBattleGuide::Layout (MathRect * margins, MathVec2 * measured) {
    constexpr FrameChildCode buttons[] = { PT_GUIDE_CHILD_LEAVE, PT_GUIDE_CHILD_ACTION, PT_GUIDE_CHILD_DETAILS };
    float                    height    = 0;
    for (FrameChildCode code : buttons)
        if (FrameIsShown(Child(code)))
            height = std::max(height, FrameMeasure(Child(code), { 0, 0 }).y);
    if (!measured) {
        FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, PT_GUIDE_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
        MathRect           row  = { margins->x0, margins->y0, margins->x1, margins->y0 + height };
        for (FrameChildCode code : buttons)
            if (FrameIsShown(Child(code)))
                FramePlaceInMargins(Child(code), PT_GUIDE_PLACE_BUTTON, &row, &wide);
    }
    FrameMarginsShrink(height + PT_GUIDE_ROW_GAP, FRAME_EDGE_BOTTOM, margins);
    float used = height + PT_GUIDE_ROW_GAP;
    const FrameId label = Child(PT_GUIDE_CHILD_LABEL);
    const FrameId edit  = Child(PT_GUIDE_CHILD_NAME);
    if (FrameIsShown(label)) {
        const MathVec2 labelSize = FrameMeasure(label, { 0, 0 });
        const float    nameRow   = std::max(labelSize.y, FrameMeasure(edit, { 0, 0 }).y);
        if (!measured) {
            FrameSetRect(label, { margins->x0, margins->y0 + (nameRow - labelSize.y) / 2 }, labelSize);
            const float editX = margins->x0 + labelSize.x + PT_GUIDE_LABEL_GAP;
            FrameSetRect(edit, { editX, margins->y0 }, { std::max(0.0f, margins->x1 - editX), nameRow });
        }
        FrameMarginsShrink(nameRow + PT_GUIDE_ROW_GAP, FRAME_EDGE_BOTTOM, margins);
        used += nameRow + PT_GUIDE_ROW_GAP;
    }
    const FrameId list = Child(PT_GUIDE_CHILD_LIST);
    if (measured)
        *measured = { measured->x, used + FrameMeasure(list, { margins->x1 - margins->x0, 0 }).y };
    else
        FramePlaceInMargins(list, FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, margins, nullptr);
}

void PtBattleGuide::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    Layout(&margins, nullptr);
}

void PtBattleGuide::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     margins  = PtMeasureMargins(measure);
    MathVec2     measured = { measure.availableWidth, 0 };
    Layout(&margins, &measured);
    *measure.answer = measured;
}

} // namespace

int PtBattleGuideProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtBattleGuide>(hdr, msg, reply);
}
