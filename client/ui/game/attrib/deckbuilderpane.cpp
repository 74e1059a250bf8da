// The deck builder's skill pane: the skills an agent may put on its bar,
// with the skill each agent last selected kept across agents and windows.

#include "client/ui/game/attrib/deckbuilder_local.h"

#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/account/acctcli.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/comm/commcli.h"
#include "client/const/constsealeddeck.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlfade.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/controls/gmctlsklistcontext.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmskillbar.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t PANE_TOGGLE_STYLES = CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_CLICK_ON_DOWN;
constexpr uint32_t PANE_DESCS_STYLES  = 0x20000;
constexpr uint32_t PANE_BAR_STYLES    = 0x11100;
constexpr uint32_t PANE_LIST_STYLES   = 0x1100;
constexpr uint32_t PANE_NOTE_STYLES   = 0x24100;
constexpr unsigned PANE_TEXT_TITLE    = 44160;
constexpr unsigned PANE_TEXT_NOTE     = 43670;
constexpr unsigned PANE_TEXT_SHY      = 43669;
constexpr unsigned PANE_TEXT_SHY_CH5  = 78941;
constexpr unsigned PANE_TEXT_SEALED   = 82871;
constexpr unsigned PANE_TEXT_NONE     = 3;
constexpr uint32_t PANE_CHAT_CHANNEL  = 10;
constexpr unsigned PANE_PREF_SEED     = 34;
constexpr unsigned PANE_PREF_COUNT    = 35;
constexpr unsigned PANE_PREF_C0       = 73;

struct DeckPane {
    FrameId            frameId;
    uint32_t           agent;
    DeckSealedSettings sealed;
    bool               refilling;  // the list's own selection changes meanwhile are not the player's
};

FrameId PaneChild (const DeckPane & pane, FrameChildCode code) {
    return FrameGetChild(pane.frameId, code);
}

// The agent's selection slot: the controlled character first, then the
// heroes in the character client's order; none for other agents.
unsigned * PaneSlot (uint32_t agent) {
    if (!agent)
        return nullptr;
    GmContext * context = GmContextGet();
    if (agent == CharCliAgentGetControlled())
        return &context->deckSelectedSkill[0];
    unsigned iterator = 0;
    for (unsigned slot = 1; slot < GM_DECK_AGENTS; ++slot) {
        const CharHero * hero = CharCliEnumHeroes(&iterator);
        if (!hero)
            break;
        if (hero->agent == agent)
            return &context->deckSelectedSkill[slot];
    }
    return nullptr;
}

void PaneSaveSelection (const DeckPane & pane) {
    unsigned * slot = PaneSlot(pane.agent);
    if (!slot)
        return;
    GmCtlSkillEntry entry = {};
    FrameSendMsg(PaneChild(pane, DECK_PANE_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
    *slot = entry.skillId ? entry.skillId : SKILLS;
}

// The skill list with the bar, or the bar's descriptions; the toggle stays.
void PaneApplyVisibility (const DeckPane & pane) {
    const bool    list = PrefGetFlag(DECK_PREF_SHOW_LIST) != 0;
    const FrameId note = PaneChild(pane, DECK_PANE_CHILD_NOTE);
    FrameShow(PaneChild(pane, DECK_PANE_CHILD_DESCS), !list);
    FrameShow(PaneChild(pane, DECK_PANE_CHILD_BAR), list);
    if (const FrameId shy = PaneChild(pane, DECK_PANE_CHILD_SHY))
        FrameShow(shy, list);
    if (note)
        FrameShow(note, list);
    FrameShow(PaneChild(pane, DECK_PANE_CHILD_LIST), list && !note);
    FrameInvalidateLayout(pane.frameId);
}

void PaneRefill (DeckPane & pane) {
    pane.refilling     = true;
    const FrameId list = PaneChild(pane, DECK_PANE_CHILD_LIST);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
    TArray<unsigned> skills;
    DeckBuilderCollectSkills(pane.agent, pane.sealed, &skills);
    for (unsigned skill : skills) {
        const GmCtlSkillEntry entry = { skill, 0 };
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
    }
    uint32_t empty = 0;
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_IS_EMPTY, nullptr, &empty);
    const FrameId note = PaneChild(pane, DECK_PANE_CHILD_NOTE);
    if (empty && !note) {
        const FrameId created = FrameCreate(pane.frameId, PANE_NOTE_STYLES, DECK_PANE_CHILD_NOTE, CtlTextProc,
                                            nullptr, nullptr);
        CtlTextSetCodedText(created, TextEncode(PANE_TEXT_NOTE));
    }
    else if (!empty && note)
        FrameDestroy(note);
    PaneApplyVisibility(pane);
    if (const unsigned * slot = PaneSlot(pane.agent); slot && *slot < SKILLS)
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(*slot), nullptr);
    pane.refilling = false;
}

bool PaneIsOwn (const DeckPane & pane) {
    return pane.agent && pane.agent == CharCliAgentGetControlled();
}

bool PaneIsHero (const DeckPane & pane) {
    return pane.agent && CharCliGetHero(pane.agent);
}

void PaneAddEntry (const DeckPane & pane, unsigned skill) {
    if (!skill || skill >= SKILLS)
        return;
    const GmCtlSkillEntry entry = { DeckBuilderListedSkill(skill, DeckBuilderUsesAlternates()), 0 };
    FrameSendMsg(PaneChild(pane, DECK_PANE_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
}

// The broadcasts that change what the list holds.
void PaneOnBroadcast (DeckPane * pane, unsigned msgId, const void * msg) {
    switch (msgId) {
        case UI_MSG_SKILL_BAR_LOADED:
            pane->sealed = { (uint32_t) FrameMsgValue(msg), SEALED_DECK_SIZE, { 1, 1, 1, 1, 1 }, 0 };
            PaneRefill(*pane);
            break;
        case UI_MSG_PROFESSION_CHANGED:
            if (PaneIsHero(*pane) && ((const UiMsgProfessionChanged *) msg)->agent == pane->agent)
                PaneRefill(*pane);
            break;
        case UI_MSG_SKILL_BAR_CHANGED:
            if (MissionCliIsChapter5Mission() && ((const UiMsgSkillBarChanged *) msg)->agent == pane->agent)
                PaneRefill(*pane);
            break;
        case UI_MSG_SKILLS_UNLOCKED_CHANGED:
            if (PaneIsOwn(*pane))
                PaneRefill(*pane);
            break;
        case UI_MSG_ACCOUNT_SKILLS_SET:
            if (PaneIsHero(*pane))
                PaneRefill(*pane);
            break;
        case UI_MSG_SKILL_COPIES_CHANGED:
            if (PaneIsOwn(*pane))
                PaneAddEntry(*pane, ((const UiMsgSkillCopiesChanged *) msg)->skill);
            break;
        case UI_MSG_ACCOUNT_SKILL_UNLOCKED:
            if (PaneIsHero(*pane))
                PaneAddEntry(*pane, *(const uint32_t *) msg);
            break;
        case UI_MSG_SKILL_INVENTORY_CHANGED:
            if (PaneIsOwn(*pane))
                FrameSendMsg(PaneChild(*pane, DECK_PANE_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_REMOVE,
                             FrameMsgFromValue(((const UiMsgSkillInventoryChanged *) msg)->skill), nullptr);
            break;
    }
}

constexpr unsigned PANE_BROADCASTS[] = {
    UI_MSG_SKILL_BAR_LOADED,        UI_MSG_PROFESSION_CHANGED,   UI_MSG_SKILL_BAR_CHANGED,
    UI_MSG_SKILLS_UNLOCKED_CHANGED, UI_MSG_ACCOUNT_SKILLS_SET,   UI_MSG_SKILL_COPIES_CHANGED,
    UI_MSG_ACCOUNT_SKILL_UNLOCKED,  UI_MSG_SKILL_INVENTORY_CHANGED,
};

void PaneReadSealed (DeckPane * pane) {
    pane->sealed = {};
    if (!ConstSealedDeckIsDeckMap(MissionCliGetMissionId()))
        return;
    pane->sealed.seed  = PrefGetValue(PANE_PREF_SEED);
    pane->sealed.count = PrefGetValue(PANE_PREF_COUNT);
    for (unsigned i = 0; i < 5; ++i)
        pane->sealed.flags[i] = PrefGetFlag(PANE_PREF_C0 + i);
    if (pane->sealed.seed)
        CommCliPostCodedText(PANE_CHAT_CHANNEL, TextEncode(PANE_TEXT_SEALED));
}

void PaneCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    auto * pane = new DeckPane{ hdr.frameId, 0, {} };
    *hdr.param  = pane;
    const FrameId toggle = FrameCreate(hdr.frameId, PANE_TOGGLE_STYLES, DECK_PANE_CHILD_TOGGLE, CtlBtnProc, nullptr,
                                       nullptr);
    FrameSubclass(toggle, DeckBuilderToggleLookProc, 0);
    CtlBtnSetChecked(toggle, !PrefGetFlag(DECK_PREF_SHOW_LIST));
    const FrameId descs = FrameCreate(hdr.frameId, PANE_DESCS_STYLES, DECK_PANE_CHILD_DESCS, UiCtlViewProc, nullptr,
                                      nullptr);
    CtlViewSetPage(descs, 0, DeckBuilderBarDescProc, nullptr);
    FrameCreate(hdr.frameId, PANE_BAR_STYLES, DECK_PANE_CHILD_BAR, GmSkillBarProc, nullptr, nullptr);
    const FrameId list = FrameCreate(hdr.frameId, PANE_LIST_STYLES, DECK_PANE_CHILD_LIST, GmCtlSkillListProc, nullptr,
                                     nullptr);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, FrameMsgFromValue(GM_CTL_SKILL_LIST_PREF_DECK), nullptr);
    PaneReadSealed(pane);
    PaneRefill(*pane);
    if (MissionCliGetMap() != MISSION_MAP_OUTPOST) {
        const FrameId shy = FrameCreate(hdr.frameId, PANE_NOTE_STYLES, DECK_PANE_CHILD_SHY, UiCtlTextShyProc,
                                        nullptr, nullptr);
        CtlTextSetCodedText(shy, TextEncode(MissionCliIsChapter5Mission() ? PANE_TEXT_SHY_CH5 : PANE_TEXT_SHY));
    }
    PaneApplyVisibility(*pane);
    for (unsigned msgId : { (unsigned) UI_MSG_PREF_FLAG_CHANGED, (unsigned) UI_MSG_SKILL_LIST_DECK_OPTION })
        FrameRegisterMsg(hdr.frameId, msgId);
    for (unsigned msgId : PANE_BROADCASTS)
        FrameRegisterMsg(hdr.frameId, msgId);
}

void PaneSetAgent (DeckPane * pane, uint32_t agent) {
    PaneSaveSelection(*pane);
    pane->agent        = agent;
    FrameSendMsg(CtlViewGetPage(PaneChild(*pane, DECK_PANE_CHILD_DESCS)), DECK_MSG_SET_AGENT, FrameMsgFromValue(agent),
                 nullptr);
    FrameSendMsg(PaneChild(*pane, DECK_PANE_CHILD_BAR), GM_SKILL_BAR_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
    const FrameId list = PaneChild(*pane, DECK_PANE_CHILD_LIST);
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
    const CodedText name = agent ? CharCliAgentGetName(agent) : nullptr;
    const CodedText shown = name && *name ? name : TextEncode(PANE_TEXT_NONE);
    CodedText title = TextEncodeParams(PANE_TEXT_TITLE, { { TEXT_PARAM_CODED_FIRST, shown } });
    FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION, (void *) title, nullptr);
    PaneRefill(*pane);
}

// The bar along the lower edge with the toggle on top of it and the list
// above; or the toggle along the upper edge over the descriptions.
void PaneLayout (const DeckPane & pane, const MathVec2 & size) {
    MathRect      margins = { 0, 0, size.x, size.y };
    const FrameId toggle  = PaneChild(pane, DECK_PANE_CHILD_TOGGLE);
    const FrameId bar     = PaneChild(pane, DECK_PANE_CHILD_BAR);
    if (FrameIsShown(bar)) {
        FrameMarginsParams placed = {};
        FramePlaceInMargins(bar, 0x103, &margins, &placed);
        if (const FrameId shy = PaneChild(pane, DECK_PANE_CHILD_SHY))
            FrameSetRect(shy, { placed.outX, placed.outY }, { placed.outWidth, placed.outHeight });
        MathRect above = margins;
        FramePlaceInMargins(toggle, FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER, &above, nullptr);
        const FrameId list = PaneChild(pane, DECK_PANE_CHILD_LIST);
        const FrameId note = PaneChild(pane, DECK_PANE_CHILD_NOTE);
        if (FrameIsShown(list) || note) {
            FrameMarginsShrink(2, FRAME_EDGE_BOTTOM, &margins);
            MathRect same = margins;
            FramePlaceInMargins(list, 0x60, &margins, nullptr);
            if (note)
                FramePlaceInMargins(note, 0x60, &same, nullptr);
        }
    }
    const FrameId descs = PaneChild(pane, DECK_PANE_CHILD_DESCS);
    if (FrameIsShown(descs)) {
        FramePlaceInMargins(toggle, 0x112, &margins, nullptr);
        FrameMarginsShrink(4, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(descs, 0x60, &margins, nullptr);
    }
}

} // namespace

int DeckBuilderSkillPaneProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * pane = hdr.msgId == FRAME_MSG_CREATE || !hdr.param ? nullptr : (DeckPane *) *hdr.param;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            PaneCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete pane;
            *hdr.param = nullptr;
            break;
        case DECK_MSG_SET_AGENT:
            PaneSetAgent(pane, (uint32_t) FrameMsgValue(msg));
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == DECK_PANE_CHILD_TOGGLE && notify.notifyId == CTL_NOTIFY_CLICKED)
                PrefSetFlag(DECK_PREF_SHOW_LIST, !PrefGetFlag(DECK_PREF_SHOW_LIST));
            if (notify.childCode != DECK_PANE_CHILD_LIST)
                break;
            if (notify.notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION && !pane->refilling)
                PaneSaveSelection(*pane);
            else if (notify.notifyId == GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE) {
                UI_ASSERT_NAMED(notify.param, "dragModelDims");
                FrameSendMsg(PaneChild(*pane, DECK_PANE_CHILD_BAR), GM_SKILL_BAR_MSG_GET_DRAG_SIZE, notify.param,
                             nullptr);
            }
            else if (notify.notifyId == GM_CTL_SKILL_LIST_NOTIFY_DRAG_QUERY && MissionCliGetMap() == MISSION_MAP_OUTPOST)
                *(uint32_t *) notify.param = 1;
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            PaneLayout(*pane, ((const FrameMsgRectChanged *) msg)->clientSize);
            return 1;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (((const uint32_t *) msg)[0] == DECK_PREF_SHOW_LIST) {
                CtlBtnSetChecked(PaneChild(*pane, DECK_PANE_CHILD_TOGGLE), !PrefGetFlag(DECK_PREF_SHOW_LIST));
                PaneApplyVisibility(*pane);
            }
            return 1;
        case UI_MSG_SKILL_LIST_DECK_OPTION: {
            const auto & option = *(const UiMsgSkillListDeckOption *) msg;
            pane->sealed        = { option.values[0], option.values[1], {}, option.chosen };
            for (unsigned i = 0; i < 5; ++i)
                pane->sealed.flags[i] = option.flags[i];
            PaneRefill(*pane);
            return 1;
        }
        case UI_MSG_SKILL_BAR_LOADED:
        case UI_MSG_PROFESSION_CHANGED:
        case UI_MSG_SKILL_BAR_CHANGED:
        case UI_MSG_SKILLS_UNLOCKED_CHANGED:
        case UI_MSG_ACCOUNT_SKILLS_SET:
        case UI_MSG_SKILL_COPIES_CHANGED:
        case UI_MSG_ACCOUNT_SKILL_UNLOCKED:
        case UI_MSG_SKILL_INVENTORY_CHANGED:
            PaneOnBroadcast(pane, hdr.msgId, msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
