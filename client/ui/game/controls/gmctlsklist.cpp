#include "client/ui/game/controls/gmctlsklist.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/chcliattrib.h"
#include "client/char/chcliprof.h"
#include "client/const/constsealeddeck.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/controls/gmctlsklistcontext.h"
#include "client/ui/game/controls/gmctlsklistgroup.h"
#include "client/ui/game/controls/gmctlsklistlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <new>

namespace {

constexpr uint32_t SKLIST_VIEW_STYLES      = 0x20000;
constexpr uint32_t SKLIST_PAGE_STYLES      = 0x8000;
constexpr uint32_t SKLIST_BUTTON_STYLES    = 0x100;
constexpr uint32_t SKLIST_DESC_STYLES      = 0x80100;
constexpr int      SKLIST_DESC_TEXT_STYLE  = 8;
constexpr int32_t  SKLIST_SCROLL_STEP      = 64;
constexpr unsigned SKLIST_PREF_TYPE_NONE   = GM_CTL_SKILL_LIST_PREF_TYPES;
constexpr unsigned SKLIST_SORT_UNSET       = SKILL_LIST_SORT_METHODS;
constexpr unsigned SKLIST_SORT_PROFESSION  = 4;
constexpr unsigned SKLIST_ENTRIES_RESERVED = 100;
constexpr float    SKLIST_CARD_HEIGHT      = 145;
constexpr float    SKLIST_CARD_GAP         = 3;
constexpr float    SKLIST_MIN_GROUPS_HEIGHT = 60;
constexpr float    SKLIST_BUTTONS_GAP      = 2;
constexpr float    SKLIST_DESC_LIFT        = 4;

// The deck option's broadcast: value preferences 34 and 35, flag
// preferences 73 to 77.
constexpr unsigned SKLIST_DECK_VALUE_FIRST = 34;
constexpr unsigned SKLIST_DECK_FLAG_FIRST  = 73;

const unsigned s_skListUiMsgs[] = { UI_MSG_ATTRIBS_CHANGED, UI_MSG_PROFESSION_CHANGED, UI_MSG_PREF_FLAG_CHANGED,
                                    UI_MSG_PREF_VALUE_CHANGED, UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED };

struct SkList {
    FrameId                  frameId;
    uint32_t                 agent;
    uint32_t                 options;
    GmCtlSkListGroupingFunc  m_groupingStrategy;
    TArray<GmCtlSkillEntry>  pending;
    unsigned                 prefType;
    unsigned                 sortMethod;
    unsigned                 viewMode;
};

FrameId SkListChild (const SkList & list, FrameChildCode code) {
    return FrameGetChild(list.frameId, code);
}

FrameId SkListGroups (const SkList & list) {
    return CtlViewGetPage(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_VIEW));
}

FrameId SkListGroup (const SkList & list, uint32_t key) {
    return CtlFrameListGetItemFrameId(SkListGroups(list), key);
}

bool SkListHasCard (const SkList & list) {
    return !FrameTestStyles(list.frameId, GM_CTL_SKILL_LIST_STYLE_NO_CARD);
}

uint32_t SkListKeyOf (const SkList & list, uint32_t skillId) {
    UI_ASSERT_NAMED(list.m_groupingStrategy, "m_groupingStrategy");
    GmCtlSkListGroupOf group;
    list.m_groupingStrategy(skillId, list.agent, false, &group);
    return group.key;
}

// Every group, in list order.
template <class F>
void SkListForEachGroup (const SkList & list, F visit) {
    const FrameId groups = SkListGroups(list);
    FrameId       group  = CtlFrameListGetRelatedItem(groups, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr);
    while (group) {
        const FrameId next = CtlFrameListGetRelatedItem(groups, CTL_FRAMELIST_REL_NEXT, FrameGetChildCode(group), nullptr,
                                                        nullptr);
        visit(group);
        group = next;
    }
}

int SkListCompareEntries (FrameId a, FrameId b) {
    TArray<wchar_t> nameA;
    TArray<wchar_t> nameB;
    FrameSendMsg(a, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME, nullptr, &nameA);
    FrameSendMsg(b, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME, nullptr, &nameB);
    return StrCmp(nameA.Count() ? nameA.Ptr() : L"", nameB.Count() ? nameB.Ptr() : L"") > 0;
}

uint32_t SkListSortKeyOf (FrameId group) {
    uint32_t sortKey = 0;
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_KEY, nullptr, &sortKey);
    return sortKey;
}

int SkListCompareGroups (FrameId a, FrameId b) {
    const uint32_t keyA = SkListSortKeyOf(a);
    const uint32_t keyB = SkListSortKeyOf(b);
    if (keyA != keyB)
        return keyA > keyB;
    TArray<wchar_t> textA;
    TArray<wchar_t> textB;
    FrameSendMsg(a, GM_CTL_SKILL_LIST_GROUP_MSG_GET_HEADER_TEXT, nullptr, &textA);
    FrameSendMsg(b, GM_CTL_SKILL_LIST_GROUP_MSG_GET_HEADER_TEXT, nullptr, &textB);
    return StrCmp(textA.Count() ? textA.Ptr() : L"", textB.Count() ? textB.Ptr() : L"") > 0;
}

void SkListShowOnCard (const SkList & list, const GmCtlSkillEntry & entry) {
    if (!SkListHasCard(list))
        return;
    const FrameId card = SkListChild(list, GM_CTL_SKILL_LIST_CHILD_CARD);
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, FrameMsgFromValue(entry.skillId), nullptr);
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_FLAGS, FrameMsgFromValue(entry.flags & GM_CTL_SKILL_CARD_FLAGS),
                 nullptr);
}

void SkListAdd (const SkList & list, const GmCtlSkillEntry & entry) {
    const uint32_t key    = SkListKeyOf(list, entry.skillId);
    const FrameId  groups = SkListGroups(list);
    FrameId        group  = CtlFrameListGetItemFrameId(groups, key);
    const bool     wasEmpty = !group && CtlFrameListIsEmpty(groups);
    if (!group) {
        GmCtlSkListGroupOf of;
        list.m_groupingStrategy(entry.skillId, list.agent, true, &of);
        const uint32_t expanded = SkillListContext::GetState(list.agent, list.prefType, list.sortMethod, key);
        GmCtlSkillListGroupCreate create = { of.sortKey, of.title, SkListCompareEntries };
        const uint32_t styles = SkListHasCard(list) ? 0 : GM_CTL_SKILL_LIST_GROUP_STYLE_NO_SELECT;
        group = CtlFrameListAddItem(groups, styles, key, GmCtlSkillListGroupProc, &create);
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT, FrameMsgFromValue(list.agent), nullptr);
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW_MODE, FrameMsgFromValue(list.viewMode), nullptr);
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, FrameMsgFromValue(expanded), nullptr);
    }
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_ADD, (void *) &entry, nullptr);
    if (wasEmpty)
        CtlFrameListSelectItem(groups, key);
}

void SkListRemove (SkList & list, uint32_t skillId) {
    for (unsigned index = 0; index < list.pending.Count(); ++index) {
        if (list.pending[index].skillId == skillId) {
            list.pending.DeleteOrdered(index);
            return;
        }
    }
    const uint32_t key   = SkListKeyOf(list, skillId);
    const FrameId  group = SkListGroup(list, key);
    UI_ASSERT_NAMED(group, "groupFrameId");
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE, FrameMsgFromValue(skillId), nullptr);
    uint32_t empty = 0;
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_IS_EMPTY, nullptr, &empty);
    if (empty)
        CtlFrameListRemoveItem(SkListGroups(list), key);
}

GmCtlSkillEntry SkListSelection (const SkList & list) {
    GmCtlSkillEntry           selection = {};
    const CtlFrameListSelection selected = CtlFrameListGetSelection(SkListGroups(list));
    if (selected.selected)
        FrameSendMsg(SkListGroup(list, selected.code), GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION, nullptr,
                     &selection);
    return selection;
}

void SkListSelectInGroup (const SkList & list, uint32_t skillId) {
    if (const FrameId group = SkListGroup(list, SkListKeyOf(list, skillId)))
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SELECT, FrameMsgFromValue(skillId), nullptr);
}

void SkListSelect (const SkList & list, uint32_t skillId) {
    SkListSelectInGroup(list, skillId);
    SkListShowOnCard(list, SkListSelection(list));
}

void SkListRegroup (const SkList & list) {
    const GmCtlSkillEntry   selection = SkListSelection(list);
    TArray<GmCtlSkillEntry> entries;
    entries.Reserve(SKLIST_ENTRIES_RESERVED);
    SkListForEachGroup(list, [&](FrameId group) {
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_GET_ENTRIES, nullptr, &entries);
    });
    CtlFrameListRemoveAll(SkListGroups(list));
    for (const GmCtlSkillEntry & entry : entries)
        SkListAdd(list, entry);
    if (selection.skillId) {
        SkListSelectInGroup(list, selection.skillId);
        SkListShowOnCard(list, selection);
    }
}

void SkListRefreshGroupStates (const SkList & list) {
    SkListForEachGroup(list, [&](FrameId group) {
        const uint32_t state = SkillListContext::GetState(list.agent, list.prefType, list.sortMethod,
                                                          FrameGetChildCode(group));
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, FrameMsgFromValue(state), nullptr);
    });
}

// Nothing filters the shown entries; the pending ones join their groups.
void SkListRefresh (SkList & list) {
    SkListForEachGroup(list, [&](FrameId group) {
        TArray<GmCtlSkillEntry> entries;
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_GET_ENTRIES, nullptr, &entries);
        for (const GmCtlSkillEntry & entry : entries)
            UI_ASSERT_NAMED(entry.skillId, "entry.skillId");
    });
    while (list.pending.Count()) {
        const GmCtlSkillEntry entry = list.pending[0];
        list.pending.DeleteOrdered(0);
        SkListAdd(list, entry);
    }
}

// Preferences come from stored files: a value out of range is logged and
// left alone.
void SkListSetSortMethod (SkList & list, uint32_t method) {
    if (method >= SKILL_LIST_SORT_METHODS) {
        LogPrintf(LOG_ERROR, "skill list: sort method %u out of range", method);
        return;
    }
    if (method == list.sortMethod)
        return;
    list.sortMethod = method;
    FrameSendMsg(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_SORT), GM_CTL_SKLIST_OPTION_MSG_SORT,
                 FrameMsgFromValue(method), nullptr);
    const GmCtlSkListGroupingFunc grouping = GmCtlSkListGetGrouping(method);
    if (grouping == list.m_groupingStrategy)
        return;
    list.m_groupingStrategy = grouping;
    SkListRegroup(list);
}

void SkListSetViewMode (SkList & list, uint32_t mode) {
    if (mode >= SKILL_LIST_VIEW_MODES) {
        LogPrintf(LOG_ERROR, "skill list: view mode %u out of range", mode);
        return;
    }
    if (mode == list.viewMode)
        return;
    list.viewMode = mode;
    FrameSendMsg(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_VIEW_MODE), GM_CTL_SKLIST_OPTION_MSG_VIEW,
                 FrameMsgFromValue(mode), nullptr);
    SkListForEachGroup(list, [&](FrameId group) {
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW_MODE, FrameMsgFromValue(mode), nullptr);
    });
}

void SkListSetAgent (SkList & list, uint32_t agent) {
    if (agent == list.agent)
        return;
    list.agent = agent;
    SkListRefresh(list);
    if (SkListHasCard(list))
        FrameSendMsg(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_CARD), GM_CTL_SKILL_CARD_MSG_SET_AGENT,
                     FrameMsgFromValue(agent), nullptr);
    SkListForEachGroup(list, [&](FrameId group) {
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT, FrameMsgFromValue(agent), nullptr);
    });
    if (list.sortMethod == SKLIST_SORT_PROFESSION)
        SkListRegroup(list);
    SkListRefreshGroupStates(list);
}

void SkListCreate (SkList & list) {
    const FrameId frameId = list.frameId;
    const FrameId view    = FrameCreate(frameId, SKLIST_VIEW_STYLES, GM_CTL_SKILL_LIST_CHILD_VIEW, UiCtlViewProc,
                                        nullptr, nullptr);
    CtlViewSetPage(view, SKLIST_PAGE_STYLES, CtlFrameListSelectProc, nullptr);
    CtlViewSetScrollStep(view, SKLIST_SCROLL_STEP);
    CtlFrameListSetSortFunc(CtlViewGetPage(view), SkListCompareGroups);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    if (ConstSealedDeckIsDeckMap(MissionCliGetMissionId())) {
        const FrameId deck = FrameCreate(frameId, SKLIST_BUTTON_STYLES, GM_CTL_SKILL_LIST_CHILD_DECK_OPTION,
                                         GmCtlSkListOptionProc, nullptr, nullptr);
        FrameSendMsg(deck, GM_CTL_SKLIST_OPTION_MSG_DECK, FrameMsgFromValue(0), nullptr);
    }
    FrameCreate(frameId, SKLIST_BUTTON_STYLES, GM_CTL_SKILL_LIST_CHILD_SORT, GmCtlSkListOptionProc, nullptr, nullptr);
    FrameCreate(frameId, SKLIST_BUTTON_STYLES, GM_CTL_SKILL_LIST_CHILD_VIEW_MODE, GmCtlSkListOptionProc, nullptr,
                nullptr);
    if (SkListHasCard(list))
        FrameCreate(frameId, 0, GM_CTL_SKILL_LIST_CHILD_CARD, GmCtlSkillCardProc, nullptr, nullptr);
    const FrameId desc = FrameCreate(frameId, SKLIST_DESC_STYLES, GM_CTL_SKILL_LIST_CHILD_DESC, UiCtlTextProc,
                                     nullptr, nullptr);
    FrameSetTextStyle(desc, SKLIST_DESC_TEXT_STYLE);
    SkListSetSortMethod(list, PrefGetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD));
    SkListSetViewMode(list, PrefGetValue(PREF_VALUE_SKILL_LIST_VIEW_MODE));
    for (unsigned msgId : s_skListUiMsgs)
        FrameRegisterMsg(frameId, msgId);
}

void SkListBroadcastDeckOption (uint32_t chosen) {
    UiMsgSkillListDeckOption option = {};
    for (unsigned index = 0; index < arrsize(option.values); ++index)
        option.values[index] = PrefGetValue(SKLIST_DECK_VALUE_FIRST + index);
    for (unsigned index = 0; index < arrsize(option.flags); ++index)
        option.flags[index] = PrefGetFlag(SKLIST_DECK_FLAG_FIRST + index);
    option.chosen = chosen;
    FrameBroadcastMsg(UI_MSG_SKILL_LIST_DECK_OPTION, &option, nullptr);
}

// The context keeps states only for a character and a list kind; without
// them the click still opens or closes the group, for this list alone.
void SkListToggle (const SkList & list, FrameId group, uint32_t key) {
    if (list.agent && list.prefType < GM_CTL_SKILL_LIST_PREF_TYPES) {
        SkillListContext::ToggleState(list.agent, list.prefType, list.sortMethod, key);
        return;
    }
    const bool expanded = FrameIsShown(FrameGetChild(group, GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES));
    FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, FrameMsgFromValue(!expanded), nullptr);
}

void SkListGroupNotify (const SkList & list, const FrameNotifyMsg & group) {
    switch (group.notifyId) {
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_DESELECTED: {
            const GmCtlSkillEntry none = {};
            SkListShowOnCard(list, none);
            FrameNotify(list.frameId, GM_CTL_SKILL_LIST_NOTIFY_SELECTION, 0, (void *) &none);
            break;
        }
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_SIZE:
            FrameNotify(list.frameId, GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE, group.value, group.param);
            break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_QUERY:
            FrameNotify(list.frameId, GM_CTL_SKILL_LIST_NOTIFY_DRAG_QUERY, group.value, group.param);
            break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE:
            SkListToggle(list, group.childId, group.childCode);
            break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_HEADER_TEXT:
            CtlFrameListResortItem(SkListGroups(list), group.childCode);
            break;
        case GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED: {
            const GmCtlSkillEntry & selection = *(const GmCtlSkillEntry *) group.param;
            UI_ASSERT_NAMED(selection.skillId, "selection.skillId");
            SkListShowOnCard(list, selection);
            FrameNotify(list.frameId, GM_CTL_SKILL_LIST_NOTIFY_SELECTION, 0, (void *) &selection);
            break;
        }
    }
}

void SkListChildNotify (const SkList & list, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case GM_CTL_SKILL_LIST_CHILD_VIEW:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM)
                SkListGroupNotify(list, *(const FrameNotifyMsg *) note.value);
            break;
        case GM_CTL_SKILL_LIST_CHILD_DECK_OPTION:
            if (note.notifyId == GM_CTL_SKLIST_OPTION_NOTIFY_VIEW)
                SkListBroadcastDeckOption((uint32_t) note.value);
            break;
        case GM_CTL_SKILL_LIST_CHILD_SORT:
            if (note.notifyId == GM_CTL_SKLIST_OPTION_NOTIFY_SORT)
                PrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, (uint32_t) note.value);
            break;
        case GM_CTL_SKILL_LIST_CHILD_VIEW_MODE:
            if (note.notifyId == GM_CTL_SKLIST_OPTION_NOTIFY_VIEW)
                PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW_MODE, (uint32_t) note.value);
            break;
        case GM_CTL_SKILL_LIST_CHILD_CARD:
            if (note.notifyId == GM_CTL_SKILL_CARD_NOTIFY_DRAG_SIZE
                || note.notifyId == GM_CTL_SKILL_CARD_NOTIFY_DRAG_QUERY)
                FrameNotify(list.frameId, note.notifyId, note.value, note.param);
            break;
    }
}

void SkListUiMsg (SkList & list, unsigned msgId, const void * msg) {
    switch (msgId) {
        case UI_MSG_ATTRIBS_CHANGED:
            if (((const UiMsgAttribsChanged *) msg)->agent == list.agent
                && PrefGetFlag(GM_CTL_SKILL_LIST_PREF_FLAG_REFRESH))
                SkListRefresh(list);
            break;
        case UI_MSG_PROFESSION_CHANGED:
            if (((const UiMsgProfessionChanged *) msg)->agent == list.agent
                && list.sortMethod == SKLIST_SORT_PROFESSION)
                SkListRegroup(list);
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (((const PrefChangeMsg *) msg)->id == GM_CTL_SKILL_LIST_PREF_FLAG_REFRESH
                && (list.options & GM_CTL_SKILL_LIST_OPTION_ATTRIB_REFRESH))
                SkListRefresh(list);
            break;
        case UI_MSG_PREF_VALUE_CHANGED: {
            const auto & change = *(const PrefChangeMsg *) msg;
            if (change.id == PREF_VALUE_SKILL_LIST_FILTER_RARITY
                && (list.options & GM_CTL_SKILL_LIST_OPTION_RARITY_REFRESH))
                SkListRefresh(list);
            else if (change.id == PREF_VALUE_SKILL_LIST_SORT_METHOD)
                SkListSetSortMethod(list, change.value);
            else if (change.id == PREF_VALUE_SKILL_LIST_VIEW_MODE)
                SkListSetViewMode(list, change.value);
            break;
        }
        case UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED: {
            const auto & change = *(const UiMsgSkillListGroupStateChanged *) msg;
            if (change.agent != list.agent || change.prefType != list.prefType
                || change.sortMethod != list.sortMethod)
                break;
            if (const FrameId group = SkListGroup(list, change.groupKey))
                FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED, FrameMsgFromValue(change.state),
                             nullptr);
            break;
        }
    }
}

void SkListLayout (const SkList & list, const MathVec2 & size) {
    if (!size.x || !size.y)
        return;
    MathRect margins = { 0, 0, size.x, size.y };
    float    buttonsHeight = 0;
    for (FrameChildCode code : { GM_CTL_SKILL_LIST_CHILD_VIEW_MODE, GM_CTL_SKILL_LIST_CHILD_SORT,
                                 GM_CTL_SKILL_LIST_CHILD_DECK_OPTION }) {
        const FrameId button = SkListChild(list, code);
        if (!button)
            continue;
        FrameMarginsParams params = {};
        FramePlaceInMargins(button, FRAME_PLACE_RIGHT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_W, &margins, &params);
        if (params.outHeight > buttonsHeight)
            buttonsHeight = params.outHeight;
    }
    FrameMarginsShrink(SKLIST_DESC_LIFT, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_DESC), FRAME_PLACE_LEFT | FRAME_PLACE_TOP,
                        &margins, nullptr);

    margins = { 0, 0, size.x, size.y };
    FrameMarginsShrink(buttonsHeight, FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(SKLIST_BUTTONS_GAP, FRAME_EDGE_TOP, &margins);
    if (SkListHasCard(list)) {
        const FrameId      card   = SkListChild(list, GM_CTL_SKILL_LIST_CHILD_CARD);
        const MathRect     before = margins;
        FrameMarginsParams params = {};
        params.inputMask          = FrameMarginsParams::HEIGHT_GIVEN;
        params.height             = SKLIST_CARD_HEIGHT;
        FrameShow(card, true);
        FramePlaceInMargins(card, FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &margins,
                            &params);
        FrameMarginsShrink(SKLIST_CARD_GAP, FRAME_EDGE_BOTTOM, &margins);
        if (margins.y1 - margins.y0 < SKLIST_MIN_GROUPS_HEIGHT) {
            FrameShow(card, false);
            margins = before;
        }
    }
    FramePlaceInMargins(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                        &margins, nullptr);
}

uint32_t SkListCount (const SkList & list, uint32_t skillId) {
    uint32_t count = 0;
    if (const FrameId group = SkListGroup(list, SkListKeyOf(list, skillId)))
        FrameSendMsg(group, GM_CTL_SKILL_LIST_GROUP_MSG_COUNT, FrameMsgFromValue(skillId), &count);
    for (const GmCtlSkillEntry & entry : list.pending)
        count += entry.skillId == skillId;
    return count;
}

// Messages 70 to 80; 1 when handled.
bool SkListOwnMsg (SkList & list, unsigned msgId, void * msg, void * reply) {
    switch (msgId) {
        case GM_CTL_SKILL_LIST_MSG_CLEAR:
            list.pending.ShrinkCount(0);
            CtlFrameListRemoveAll(SkListGroups(list));
            return true;
        case GM_CTL_SKILL_LIST_MSG_ADD: {
            const auto & entry = *(const GmCtlSkillEntry *) msg;
            UI_ASSERT_NAMED(entry.skillId, "entry.skillId");
            SkListAdd(list, entry);
            return true;
        }
        case GM_CTL_SKILL_LIST_MSG_REMOVE:
            SkListRemove(list, (uint32_t) FrameMsgValue(msg));
            return true;
        case GM_CTL_SKILL_LIST_MSG_IS_EMPTY:
            UI_ASSERT_NAMED(reply, "reply");
            *(uint32_t *) reply = !list.pending.Count() && CtlFrameListIsEmpty(SkListGroups(list));
            return true;
        case GM_CTL_SKILL_LIST_MSG_GET_SELECTION:
            UI_ASSERT_NAMED(reply, "selection");
            *(GmCtlSkillEntry *) reply = SkListSelection(list);
            return true;
        case GM_CTL_SKILL_LIST_MSG_COUNT:
            UI_ASSERT_NAMED(reply, "reply");
            *(uint32_t *) reply = SkListCount(list, (uint32_t) FrameMsgValue(msg));
            return true;
        case GM_CTL_SKILL_LIST_MSG_SELECT:
            SkListSelect(list, (uint32_t) FrameMsgValue(msg));
            return true;
        case GM_CTL_SKILL_LIST_MSG_SET_AGENT:
            SkListSetAgent(list, (uint32_t) FrameMsgValue(msg));
            return true;
        case GM_CTL_SKILL_LIST_MSG_SET_OPTIONS:
            if (list.options != (uint32_t) FrameMsgValue(msg)) {
                list.options = (uint32_t) FrameMsgValue(msg);
                SkListRefresh(list);
            }
            return true;
        case GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE:
            if (list.prefType != (unsigned) FrameMsgValue(msg)) {
                list.prefType = (unsigned) FrameMsgValue(msg);
                SkListRefreshGroupStates(list);
            }
            return true;
        case GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION:
            CtlTextSetCodedText(SkListChild(list, GM_CTL_SKILL_LIST_CHILD_DESC), (CodedText) msg);
            return true;
    }
    return false;
}

} // namespace

int GmCtlSkillListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!obj");
        SkList * list = new (MEM_ALLOC(sizeof(SkList))) SkList;
        list->frameId            = hdr.frameId;
        list->agent              = 0;
        list->options            = 0xFFFFFFFF;
        list->m_groupingStrategy = nullptr;
        list->prefType           = SKLIST_PREF_TYPE_NONE;
        list->sortMethod         = SKLIST_SORT_UNSET;
        list->viewMode           = GM_CTL_SKILL_LIST_VIEW_NONE;
        *hdr.param               = list;
        SkListCreate(*list);
    }
    SkList * list = hdr.param ? (SkList *) *hdr.param : nullptr;
    if (!list)
        return FrameDefProc(hdr, msg, reply);
    if (SkListOwnMsg(*list, hdr.msgId, msg, reply))
        return 0;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            list->~SkList();
            MemFree(list);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            SkListChildNotify(*list, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            SkListLayout(*list, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = { measure.availableWidth, measure.availableHeight };
            return 0;
        }
        case UI_MSG_ATTRIBS_CHANGED:
        case UI_MSG_PROFESSION_CHANGED:
        case UI_MSG_PREF_FLAG_CHANGED:
        case UI_MSG_PREF_VALUE_CHANGED:
        case UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED:
            SkListUiMsg(*list, hdr.msgId, msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
