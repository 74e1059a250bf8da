#include "client/ui/game/controls/gmctlsklistgroup.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"

#include <cwchar>
#include <new>

namespace {

constexpr uint32_t SKGROUP_HEADER_STYLES  = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t SKGROUP_LIST_STYLES    = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE
                                          | CTL_FRAMELIST_STYLE_SELECT_NEXT;
constexpr unsigned SKGROUP_TEXT_HEADER    = 59833;
constexpr float    SKGROUP_INDENT         = 10;
constexpr uint32_t SKGROUP_CODE_LIMIT     = 1u << 16;
constexpr unsigned SKGROUP_TITLE_CHUNK    = 128;
constexpr uint32_t SKGROUP_PLACE_HEADER   = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;
constexpr uint32_t SKGROUP_PLACE_FILL     = FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V;
constexpr uint32_t SKGROUP_MEASURE_LIST   = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;
constexpr uint32_t SKGROUP_PLACE_CELL     = FRAME_PLACE_CONSUME_W | FRAME_PLACE_TOP | FRAME_PLACE_LEFT;

struct SkGroup {
    FrameId         frameId;
    uint32_t        agent;
    TArray<wchar_t> title{ SKGROUP_TITLE_CHUNK };
    uint32_t        entryCount;
    uint32_t        expanded;
    uint32_t        sortKey;
    unsigned        viewMode;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(SkGroup) == 40);
#endif

FrameId SkGroupHeader (const SkGroup & group) {
    return FrameGetChild(group.frameId, GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER);
}

FrameId SkGroupList (const SkGroup & group) {
    return FrameGetChild(group.frameId, GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES);
}

bool SkGroupHasTitle (const SkGroup & group) {
    return group.title.Count() > 1;
}

void SkGroupRefreshHeader (const SkGroup & group) {
    if (const FrameId header = SkGroupHeader(group))
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_NAME,
                     (void *) TextEncodeParams(SKGROUP_TEXT_HEADER, { { TEXT_PARAM_CODED_FIRST, group.title.Ptr() },
                                                                      { TEXT_PARAM_NUMBER_FIRST, group.entryCount } }),
                     nullptr);
}

// Copies of one skill take the codes skill, skill + 65536, ... in turn.
uint32_t SkGroupCopies (const SkGroup & group, uint32_t skillId) {
    UI_ASSERT_NAMED(skillId < SKGROUP_CODE_LIMIT, "skillId < (1 << 16)");
    const FrameId list   = SkGroupList(group);
    uint32_t      copies = 0;
    while (copies < SKGROUP_CODE_LIMIT && CtlFrameListGetItemFrameId(list, skillId + copies * SKGROUP_CODE_LIMIT))
        ++copies;
    return copies;
}

// The grid of the icon modes: as many columns of the first item's size as
// fit, the block centred.
unsigned SkGroupGridColumns (float available, float cell) {
    const unsigned columns = cell > 0 ? (unsigned) (available / cell) : 1;
    return columns ? columns : 1;
}

void SkGroupGridLayout (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    if (!items.Count())
        return;
    const float    available = msg.clientSize.x;
    const MathVec2 cell      = FrameMeasure(items[0], { available, 0 });
    const unsigned columns   = SkGroupGridColumns(available, cell.x);
    const float    left      = (available - columns * cell.x) / 2;
    MathRect       rows      = { 0, 0, available, msg.clientSize.y };
    for (unsigned first = 0; first < items.Count(); first += columns) {
        MathRect row = { left, rows.y0, available, rows.y1 };
        for (unsigned index = first; index < items.Count() && index < first + columns; ++index) {
            FrameMarginsParams size = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, cell.x,
                                        cell.y };
            FramePlaceInMargins(items[index], SKGROUP_PLACE_CELL, &row, &size);
        }
        FrameMarginsShrink(cell.y, FRAME_EDGE_TOP, &rows);
    }
}

void SkGroupGridMeasure (const TArray<FrameId> & items, const FrameMsgMeasure & msg) {
    if (!items.Count()) {
        *msg.answer = { 0, 0 };
        return;
    }
    const MathVec2 cell    = FrameMeasure(items[0], { msg.availableWidth, 0 });
    const unsigned columns = SkGroupGridColumns(msg.availableWidth, cell.x);
    const unsigned rows    = (items.Count() + columns - 1) / columns;
    *msg.answer            = { columns * cell.x, rows * cell.y };
}

void SkGroupCreate (SkGroup & group, const GmCtlSkillListGroupCreate * create) {
    UI_ASSERT_NAMED(create, "msg.createParam");
    const wchar_t * title  = create->title ? create->title : L"";
    const size_t    length = wcslen(title) + 1;
    group.title.SetCount((unsigned) length);
    wmemcpy(group.title.Ptr(), title, length);
    group.sortKey = create->sortKey;
    if (SkGroupHasTitle(group)) {
        const FrameId header = FrameCreate(group.frameId, SKGROUP_HEADER_STYLES, GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER,
                                           UiCtlGroupHeaderProc, nullptr, nullptr);
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(group.expanded), nullptr);
    }
    const FrameId list = FrameCreate(group.frameId, SKGROUP_LIST_STYLES, GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES,
                                     CtlFrameListSelectProc, nullptr, nullptr);
    CtlFrameListSetSortFunc(list, create->compare);
    FrameShow(list, group.expanded != 0);
    SkGroupRefreshHeader(group);
}

void SkGroupAdd (SkGroup & group, const GmCtlSkillEntry & entry) {
    const uint32_t copies = SkGroupCopies(group, entry.skillId);
    UI_ASSERT_NAMED(copies < SKGROUP_CODE_LIMIT, "copyIndex < (1 << 16)");
    const FrameId item = CtlFrameListAddItem(SkGroupList(group),
                                             FrameTestStyles(group.frameId, GM_CTL_SKILL_LIST_GROUP_STYLE_NO_SELECT),
                                             entry.skillId + copies * SKGROUP_CODE_LIMIT, GmCtlSkillListEntryProc,
                                             (void *) &entry);
    FrameSendMsg(item, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT, FrameMsgFromValue(group.agent), nullptr);
    FrameSendMsg(item, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, FrameMsgFromValue(group.viewMode), nullptr);
    ++group.entryCount;
    SkGroupRefreshHeader(group);
}

void SkGroupRemove (SkGroup & group, uint32_t skillId) {
    const uint32_t copies = SkGroupCopies(group, skillId);
    UI_ASSERT_NAMED(copies, "copies");
    UI_ASSERT_NAMED(group.entryCount, "m_entryCount");
    CtlFrameListRemoveItem(SkGroupList(group), skillId + (copies - 1) * SKGROUP_CODE_LIMIT);
    --group.entryCount;
    SkGroupRefreshHeader(group);
}

// Every entry item in list order.
template <typename Visit>
void SkGroupForEachEntry (const SkGroup & group, Visit visit) {
    const FrameId  list = SkGroupList(group);
    FrameId        item = 0;
    FrameChildCode code = 0;
    if (!CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, &item, &code))
        return;
    do
        visit(item);
    while (CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, &item, &code));
}

void SkGroupSendEntries (const SkGroup & group, unsigned msgId, uintptr_t value) {
    SkGroupForEachEntry(group, [&](FrameId item) { FrameSendMsg(item, msgId, FrameMsgFromValue(value), nullptr); });
}

void SkGroupReportSelection (const SkGroup & group, FrameChildCode code) {
    const FrameId frameId = group.frameId;
    FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTING, 0, nullptr);
    if (!FrameIsValid(frameId))
        return;
    const FrameId item = CtlFrameListGetItemFrameId(SkGroupList(group), code);
    UI_ASSERT_NAMED(item, "itemFrameId");
    GmCtlSkillEntry entry = {};
    FrameSendMsg(item, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY, nullptr, &entry);
    FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED, 0, &entry);
}

void SkGroupSetViewMode (SkGroup & group, unsigned viewMode) {
    if (viewMode == group.viewMode)
        return;
    group.viewMode = viewMode;
    SkGroupSendEntries(group, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE, viewMode);
    const bool    grid = viewMode == GM_CTL_SKILL_LIST_VIEW_LARGE || viewMode == GM_CTL_SKILL_LIST_VIEW_SMALL;
    const FrameId list = SkGroupList(group);
    CtlFrameListSetLayoutProc(list, grid ? SkGroupGridLayout : nullptr);
    CtlFrameListSetMeasureProc(list, grid ? SkGroupGridMeasure : nullptr);
}

void SkGroupSetExpanded (SkGroup & group, uint32_t expanded) {
    if (expanded == group.expanded)
        return;
    group.expanded = expanded;
    if (const FrameId header = SkGroupHeader(group))
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(expanded), nullptr);
    FrameShow(SkGroupList(group), expanded != 0);
    FrameInvalidateLayout(group.frameId);
    FrameSizeChanged(group.frameId);
}

void SkGroupChildNotify (const SkGroup & group, const FrameNotifyMsg & note) {
    const FrameId frameId = group.frameId;
    if (note.childCode == GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER) {
        if (note.notifyId == FRAME_NOTIFY_EX)
            FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE, 0, nullptr);
        else if (note.notifyId == FRAME_NOTIFY_EX + 1 && note.value == 0)
            FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_HEADER_TEXT, 0, nullptr);
        return;
    }
    if (note.childCode != GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES)
        return;
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM: {
            const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
            if (inner.notifyId == GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE)
                FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_SIZE, inner.value, inner.param);
            else if (inner.notifyId == GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_QUERY)
                FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_QUERY, inner.value, inner.param);
            else if (inner.notifyId == GM_CTL_SKILL_LIST_ENTRY_NOTIFY_NAME_READY)
                CtlFrameListResortItem(SkGroupList(group), inner.childCode);
            break;
        }
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameNotify(frameId, GM_CTL_SKILL_LIST_GROUP_NOTIFY_DESELECTED, 0, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_SELECT:
            SkGroupReportSelection(group, (FrameChildCode) note.value);
            break;
    }
}

// Header on top, the entries below it, indented under a header.
MathRect SkGroupListMargins (const SkGroup & group, MathRect margins, MathVec2 * occupied) {
    if (!SkGroupHeader(group))
        return margins;
    if (occupied)
        FrameMeasureInMargins(SkGroupHeader(group), SKGROUP_PLACE_HEADER, &margins, occupied, nullptr);
    else
        FramePlaceInMargins(SkGroupHeader(group), SKGROUP_PLACE_HEADER, &margins, nullptr);
    FrameMarginsShrink(SKGROUP_INDENT, FRAME_EDGE_LEFT, &margins);
    return margins;
}

void SkGroupLayout (const SkGroup & group, const FrameMsgRectChanged & rect) {
    if (rect.clientSize.x == 0 || rect.clientSize.y == 0)
        return;
    MathRect margins = SkGroupListMargins(group, { 0, 0, rect.clientSize.x, rect.clientSize.y }, nullptr);
    const FrameId list = SkGroupList(group);
    if (FrameIsShown(list))
        FramePlaceInMargins(list, SKGROUP_PLACE_FILL, &margins, nullptr);
}

// The entries count with their own height, not with the space left: a
// scroll view measures with no height to give and a filled list would
// count nothing.
void SkGroupMeasure (const SkGroup & group, const FrameMsgMeasure & measure) {
    if (measure.availableWidth == 0)
        return;
    MathVec2 occupied = { 0, 0 };
    MathRect margins  = SkGroupListMargins(group, { 0, 0, measure.availableWidth, measure.availableHeight },
                                           &occupied);
    const FrameId list = SkGroupList(group);
    if (FrameIsShown(list))
        FrameMeasureInMargins(list, SKGROUP_MEASURE_LIST, &margins, &occupied, nullptr);
    *measure.answer = { measure.availableWidth, occupied.y };
}

int SkGroupMessage (SkGroup & group, const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId list  = SkGroupList(group);
    const uintptr_t value = FrameMsgValue(msg);
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            SkGroupChildNotify(group, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            SkGroupLayout(group, *(const FrameMsgRectChanged *) msg);
            break;
        case FRAME_MSG_MEASURE:
            SkGroupMeasure(group, *(const FrameMsgMeasure *) msg);
            return 1;
        case GM_CTL_SKILL_LIST_GROUP_MSG_CLEAR_SELECTION:
            CtlFrameListClearSelection(list);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_FIRST: {
            FrameChildCode first = 0;
            // Selecting reports itself through the entry list's notification.
            if (!CtlFrameListGetSelection(list).selected
                && CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &first))
                CtlFrameListSelectItem(list, first);
            return 0;
        }
        case GM_CTL_SKILL_LIST_GROUP_MSG_ADD:
            SkGroupAdd(group, *(const GmCtlSkillEntry *) msg);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE:
            SkGroupRemove(group, (uint32_t) value);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_IS_EMPTY:
            UI_ASSERT_NAMED(reply, "reply");
            *(uint32_t *) reply = CtlFrameListIsEmpty(list);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_HEADER_TEXT:
            UI_ASSERT_NAMED(reply, "reply");
            if (const FrameId header = SkGroupHeader(group))
                FrameSendMsg(header, UI_GROUPHEADER_MSG_GET_NAME, reply, nullptr);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION: {
            UI_ASSERT_NAMED(reply, "reply");
            *(GmCtlSkillEntry *) reply        = {};
            const CtlFrameListSelection sel = CtlFrameListGetSelection(list);
            if (sel.selected)
                FrameSendMsg(CtlFrameListGetItemFrameId(list, sel.code), GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY, nullptr,
                             reply);
            return 0;
        }
        case GM_CTL_SKILL_LIST_GROUP_MSG_COUNT:
            UI_ASSERT_NAMED(reply, "reply");
            *(uint32_t *) reply = SkGroupCopies(group, (uint32_t) value);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_ENTRIES: {
            UI_ASSERT_NAMED(reply, "skillEntries");
            auto & entries = *(TArray<GmCtlSkillEntry> *) reply;
            SkGroupForEachEntry(group, [&](FrameId item) {
                GmCtlSkillEntry entry = {};
                FrameSendMsg(item, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY, nullptr, &entry);
                entries.Add(entry);
            });
            return 0;
        }
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_KEY:
            UI_ASSERT_NAMED(reply, "reply");
            *(uint32_t *) reply = group.sortKey;
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SELECT:
            UI_ASSERT_NAMED(value < SKGROUP_CODE_LIMIT, "skillId < (1 << 16)");
            if (CtlFrameListGetItemFrameId(list, (FrameChildCode) value))
                CtlFrameListSelectItem(list, (FrameChildCode) value);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT:
            if (group.agent != (uint32_t) value) {
                group.agent = (uint32_t) value;
                SkGroupSendEntries(group, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT, value);
            }
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW_MODE:
            SkGroupSetViewMode(group, (unsigned) value);
            return 0;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED:
            SkGroupSetExpanded(group, value != 0);
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int GmCtlSkillListGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!obj");
        auto * group = new (MEM_ALLOC(sizeof(SkGroup))) SkGroup{
            hdr.frameId, 0, TArray<wchar_t>(SKGROUP_TITLE_CHUNK), 0, 0, (uint32_t) -1, GM_CTL_SKILL_LIST_VIEW_NONE };
        *hdr.param = group;
        SkGroupCreate(*group, *(const GmCtlSkillListGroupCreate * const *) msg);
        return FrameDefProc(hdr, msg, reply);
    }
    SkGroup * group = hdr.param ? (SkGroup *) *hdr.param : nullptr;
    if (!group)
        return FrameDefProc(hdr, msg, reply);
    if (hdr.msgId == FRAME_MSG_DESTROY) {
        group->~SkGroup();
        MemFree(group);
        *hdr.param = nullptr;
        return FrameDefProc(hdr, msg, reply);
    }
    return SkGroupMessage(*group, hdr, msg, reply);
}
