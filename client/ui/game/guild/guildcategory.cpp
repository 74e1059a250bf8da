// The category lists of the roster and the alliance page, and what their
// categories share: the collapsible header, the column layout, the
// invitation extras and the selection passed up to the list.

#include "client/ui/game/guild/guildcategory.h"

#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t GUILD_CATEGORY_VIEW_STYLES   = 0x20000;
constexpr uint32_t GUILD_CATEGORY_HEADER_STYLES = 0x300;
constexpr uint32_t GUILD_CATEGORY_LIST_STYLES   = 0x200;
constexpr uint32_t GUILD_CATEGORY_EXTRA_STYLES  = 0x300;
constexpr float    GUILD_CATEGORY_INDENT        = 16;
constexpr uintptr_t GUILD_LINE_TEXT_EFFECT      = 16;

const FrameChildCode s_collapsingChildren[] = { GUILD_CATEGORY_CHILD_INVITE, GUILD_CATEGORY_CHILD_LIST,
                                                GUILD_CATEGORY_CHILD_INFO };

// Categories go by their sort key, kept in the item's user word.
int GuildCategorySortsAfter (FrameId a, FrameId b) {
    return FrameGetUserData(a) > FrameGetUserData(b);
}

} // namespace

FrameId GuildLineTextCreate (FrameId parent, uint32_t styles, FrameChildCode code, const wchar_t name[]) {
    const FrameId text = FrameCreate(parent, styles, code, UiCtlTextProc, nullptr, name);
    FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(GUILD_LINE_TEXT_EFFECT), nullptr);
    return text;
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

void GuildCategoryList::OnCreate (void *) {
    const FrameId view = FrameCreate(m_frameId, GUILD_CATEGORY_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    CtlFrameListSetSortFunc(List(), GuildCategorySortsAfter);
}

void GuildCategoryList::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(FrameGetChild(m_frameId, 0), 0x60, &rect, nullptr);
}

void GuildCategoryList::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    FrameMeasureInMargins(FrameGetChild(m_frameId, 0), 0x130, &rect, &occupied, nullptr);
    *measure.answer = { measure.availableWidth, occupied.y };
}

FrameId GuildCategoryList::List () const {
    return CtlViewGetPage(FrameGetChild(m_frameId, 0));
}

FrameId GuildCategoryList::Category (FrameChildCode code, FrameProc proc, unsigned sortKey) {
    if (const FrameId category = Category(code))
        return category;
    const FrameId category = CtlFrameListAddItem(List(), 0, code, proc, FrameMsgFromValue(code));
    FrameSetUserData(category, sortKey);
    CtlFrameListResortItem(List(), code);
    return category;
}

void GuildCategoryList::SendAll (unsigned msgId, void * msg) const {
    FrameChildCode code = 0;
    for (FrameId category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); category;
         category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
        FrameSendMsg(category, msgId, msg, nullptr);
}

void GuildCategoryList::RemoveIfEmpty (FrameChildCode code) {
    const FrameId category = Category(code);
    if (!category)
        return;
    uint32_t empty = 0;
    FrameSendMsg(category, m_msgs.isEmpty, nullptr, &empty);
    if (empty)
        CtlFrameListRemoveItem(List(), code);
}

bool GuildCategoryList::RemoveLine (FrameChildCode line, bool (*keep)(FrameChildCode, uint32_t)) {
    FrameChildCode code = 0;
    for (FrameId category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); category;
         category = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
        uint32_t removed = 0;
        FrameSendMsg(category, m_msgs.remove, FrameMsgFromValue(line), &removed);
        if (!removed)
            continue;
        if (m_selected == line) {
            m_selected = 0;
            FrameNotify(m_frameId, GUILD_LIST_NOTIFY_SELECTED, 0, nullptr);
        }
        if (!keep(code, m_flags))
            RemoveIfEmpty(code);
        return true;
    }
    return false;
}

void GuildCategoryList::RemoveAll () {
    m_selected = 0;
    CtlFrameListRemoveAll(List());
}

FrameChildCode GuildCategoryList::SelectFirst () {
    FrameChildCode code = 0;
    for (FrameId category = CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
         category; category = CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
        FrameChildCode line = 0;
        FrameSendMsg(category, m_msgs.selectFirst, nullptr, &line);
        if (line)
            return line;
    }
    return 0;
}

void GuildCategoryList::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != 0 || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
    if (inner.notifyId == GUILD_CATEGORY_NOTIFY_DOUBLE_CLICK) {
        FrameNotify(m_frameId, GUILD_LIST_NOTIFY_DOUBLE_CLICK, 0, nullptr);
    } else if (inner.notifyId == GUILD_CATEGORY_NOTIFY_SELECTED) {
        m_selected = (uint32_t) inner.value;
        if (m_selected)
            CtlFrameListSelectItem(List(), inner.childCode);
        else
            CtlFrameListClearSelection(List());
        FrameNotify(m_frameId, GUILD_LIST_NOTIFY_SELECTED, m_selected, nullptr);
    }
}

// ---------------------------------------------------------------------------
// A category
// ---------------------------------------------------------------------------

void GuildCategory::Create (uint32_t code, uint32_t GuildContext::*collapsed, CtlFrameListSortFunc sortAfter) {
    m_code      = code;
    m_collapsed = collapsed;
    const FrameId header = FrameCreate(m_frameId, GUILD_CATEGORY_HEADER_STYLES, GUILD_CATEGORY_CHILD_HEADER,
                                       UiCtlGroupHeaderProc, nullptr, nullptr);
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(1), nullptr);
    const FrameId list = FrameCreate(m_frameId, GUILD_CATEGORY_LIST_STYLES, GUILD_CATEGORY_CHILD_LIST,
                                     CtlFrameListSelectProc, nullptr, nullptr);
    FrameSetMouseFlags(list, 0, ~0u);
    CtlFrameListSetSortFunc(list, sortAfter);
    FrameSetMouseFlags(m_frameId, 0, ~0u);
}

void GuildCategory::ApplyCollapsed () {
    if (GuildContextGet()->*m_collapsed & (1u << (m_code % 32))) {
        FrameSendMsg(Child(GUILD_CATEGORY_CHILD_HEADER), UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(0), nullptr);
        Open(false);
    }
}

void GuildCategory::Open (bool opened) {
    for (FrameChildCode code : s_collapsingChildren)
        if (const FrameId child = Child(code))
            FrameShow(child, opened);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void GuildCategory::SetTitle (CodedText title) {
    FrameSendMsg(Child(GUILD_CATEGORY_CHILD_HEADER), UI_GROUPHEADER_MSG_SET_NAME, (void *) title, nullptr);
}

void GuildCategory::SetExtras (unsigned infoTextId, uint32_t inviteKind) {
    const bool opened = FrameIsShown(List());
    FrameId    text   = Child(GUILD_CATEGORY_CHILD_INFO);
    if (!infoTextId && text)
        FrameDestroy(text);
    else if (infoTextId) {
        if (!text) {
            text = FrameCreate(m_frameId, GUILD_CATEGORY_EXTRA_STYLES, GUILD_CATEGORY_CHILD_INFO, CtlTextMlProc,
                               nullptr, nullptr);
            FrameShow(text, opened);
        }
        CtlTextMlSetCodedText(text, TextEncode(infoTextId));
    }
    const FrameId edit = Child(GUILD_CATEGORY_CHILD_INVITE);
    if (inviteKind >= GUILD_INVITATION_KINDS && edit)
        FrameDestroy(edit);
    else if (inviteKind < GUILD_INVITATION_KINDS && !edit)
        FrameShow(FrameCreate(m_frameId, GUILD_CATEGORY_EXTRA_STYLES, GUILD_CATEGORY_CHILD_INVITE, GuildInviteEditProc,
                              FrameMsgFromValue(inviteKind), nullptr),
                  opened);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

FrameChildCode GuildCategory::SelectFirst () {
    FrameChildCode code = 0;
    if (FrameIsShown(List()) && CtlFrameListGetRelatedShownItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code))
        CtlFrameListSelectItem(List(), code);
    return code;
}

// Places, or with occupied measures, the children down the category: the
// header, then indented the information text, the invite edit and the
// lines.
void GuildCategory::Column (MathRect * rect, MathVec2 * occupied) const {
    const float line = FrameGetTextHeight(m_frameId);
    auto        put  = [&] (FrameChildCode code) {
        const FrameId child = Child(code);
        if (!child || !FrameIsShown(child))
            return false;
        if (occupied)
            FrameMeasureInMargins(child, 0x130, rect, occupied, nullptr);
        else
            FramePlaceInMargins(child, 0x130, rect, nullptr);
        return true;
    };
    auto gap = [&] (float amount, uint32_t edges) {
        if (occupied)
            FrameMarginsShrinkOccupied(amount, edges, rect, occupied);
        else
            FrameMarginsShrink(amount, edges, rect);
    };
    put(GUILD_CATEGORY_CHILD_HEADER);
    gap(GUILD_CATEGORY_INDENT, FRAME_EDGE_LEFT);
    gap(line / 2, FRAME_EDGE_TOP);
    const FrameId edit = Child(GUILD_CATEGORY_CHILD_INVITE);
    if (put(GUILD_CATEGORY_CHILD_INFO))
        gap(edit && FrameIsShown(edit) ? line / 2 : line, FRAME_EDGE_TOP);
    if (put(GUILD_CATEGORY_CHILD_INVITE))
        gap(line, FRAME_EDGE_TOP);
    put(GUILD_CATEGORY_CHILD_LIST);
}

void GuildCategory::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    Column(&rect, nullptr);
}

void GuildCategory::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    Column(&rect, &occupied);
    *measure.answer = { measure.availableWidth, occupied.y };
}

void GuildCategory::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == GUILD_CATEGORY_CHILD_HEADER && note.notifyId == FRAME_NOTIFY_EX) {
        const bool     opened    = note.value != 0;
        uint32_t &     collapsed = GuildContextGet()->*m_collapsed;
        const uint32_t bit       = 1u << (m_code % 32);
        collapsed                = opened ? collapsed & ~bit : collapsed | bit;
        Open(opened);
    } else if (note.childCode == GUILD_CATEGORY_CHILD_LIST) {
        if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM
            && ((const FrameNotifyMsg *) note.value)->notifyId == GUILD_LINE_NOTIFY_DOUBLE_CLICK) {
            FrameNotify(m_frameId, GUILD_CATEGORY_NOTIFY_DOUBLE_CLICK, 0, nullptr);
        } else if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT) {
            const FrameId self = m_frameId;
            FrameNotify(self, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
            if (FrameIsValid(self))
                FrameNotify(self, GUILD_CATEGORY_NOTIFY_SELECTED, note.value, nullptr);
        }
    }
}
