// The storage tabs: an icon per pane, dimmed for panes the account cannot
// use yet. An item held over a tab for half a second opens its pane, and an
// item dropped on it goes into that pane.

#include "client/ui/game/invstorage.h"

#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/invbag.h"
#include "client/ui/game/invelementbag.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlpage.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t INV_STORAGE_ART_ICONS   = 277149;  // 256 x 256, 18 icons of 32 x 32
constexpr unsigned INV_STORAGE_ICONS       = 18;
constexpr unsigned INV_STORAGE_ICON_NONE   = 18;
constexpr unsigned INV_STORAGE_ICON_ALWAYS = 17;  // never dimmed
constexpr unsigned INV_STORAGE_ICON_LAYER  = 5;
constexpr float    INV_STORAGE_TAB_WIDTH   = 43;
constexpr float    INV_STORAGE_TAB_HEIGHT  = 32;
constexpr uint32_t INV_STORAGE_HOVER_TIMER = 0;
constexpr float    INV_STORAGE_HOVER_SECS  = 0.5f;
constexpr uint32_t INV_STORAGE_ACCEPT      = 5;
constexpr uint32_t INV_STORAGE_SHIFT       = 0x4;
constexpr unsigned INV_STORAGE_COUNTER_MAX = 9;
constexpr unsigned INV_STORAGE_CHAPTER_MAX = 4;
constexpr unsigned INV_STORAGE_ENTRY_EXTRA = 14;
constexpr unsigned INV_STORAGE_ENTRY_ELEMENT_EXTRA = 15;

const InvStorageTabEntry s_tabEntries[] = {
    { 27533, INV_STORAGE_ICON_NONE }, { 47760, 0 }, { 47761, 1 }, { 47762, 2 }, { 47763, 3 },
    { 87534, 8 }, { 87535, 9 }, { 87536, 10 }, { 87537, 11 }, { 87538, 4 }, { 100282, 5 },
    { 100283, 6 }, { 100284, 7 }, { 100285, 12 }, { 100279, 16 }, { 18435, 17 },
};

// Pane and element pages take the same move message.
static_assert((unsigned) INV_BAG_MSG_MOVE_HERE == (unsigned) INV_ELEMENT_BAG_MSG_MOVE_HERE);

// The icons take the tab's opacity: a locked tab's show at half strength.
constexpr uint32_t INV_STORAGE_ICON_LAYER_FLAGS = 0x12;

HFrameImageList s_tabIconList;

struct InvStorageTab {
    InvStorageTabSetup m_setup = { { 0, INV_STORAGE_ICON_NONE }, 0 };
};

FrameChildCode InvStorageTabPage (FrameId tab) {
    return ~FrameGetChildCode(tab);
}

uint32_t InvStorageTabQuery (FrameId tab, const FrameDragMsg & drag) {
    if (drag.type != INV_DRAG_ITEM || !drag.data)
        return 0;
    const uint32_t item = *(const uint32_t *) drag.data;
    if (!item || !ItemCliValidate(item))
        return 0;
    if ((unsigned) InvStorageTabPage(tab) == INV_STORAGE_ELEMENT_PAGE && ItemCliGetElement(item) == INV_ELEMENT_NONE)
        return 0;
    return INV_STORAGE_ACCEPT;
}

void InvStorageTabDrop (FrameId tab, const FrameDragMsg & drag) {
    InvSlotDrop drop = { *(const uint32_t *) drag.data, (drag.modifiers & INV_STORAGE_SHIFT) ? 1u : 0u };
    if (drop.shift)
        FrameSendMsg(tab, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    FrameNotify(tab, INV_STORAGE_TAB_NOTIFY_DROP, 0, &drop);
    FrameKillTimer(tab, INV_STORAGE_HOVER_TIMER);
}

void InvStorageTabSetUp (FrameId tab, InvStorageTab * record, const InvStorageTabSetup & setup) {
    record->m_setup = setup;
    const CodedText tip = TextEncode(setup.entry.tooltipTextId);
    FrameSetTooltip(tab, 0, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
    FrameSetTooltipPlacement(tab, 10, 5, { 0, 0 });
    FrameInvalidate(tab);
}

void InvStorageTabPaint (FrameId tab, const InvStorageTab & record, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & (1u << INV_STORAGE_ICON_LAYER)) || record.m_setup.entry.icon >= INV_STORAGE_ICONS ||
        !s_tabIconList)
        return;
    const float side = std::min(paint.width, paint.height);
    FrameDrawImage(tab, { 10, 4, 10 + side, 4 + side }, s_tabIconList, record.m_setup.entry.icon,
                   INV_STORAGE_ICON_LAYER, nullptr);
}

} // namespace

unsigned InvStorageUnlocked (uint32_t chapterMask, uint32_t counterLimit, bool extraPane) {
    const unsigned chapters = (unsigned) std::popcount(chapterMask & ~1u);
    return std::min(chapters + 1, INV_STORAGE_CHAPTER_MAX) + std::min(counterLimit, INV_STORAGE_COUNTER_MAX) +
           (extraPane ? 1 : 0);
}

InvStorageTabEntry InvStorageTabEntryOf (unsigned page, unsigned unlocked, bool extraPane) {
    ASSERT(page <= INV_STORAGE_ELEMENT_PAGE);
    if (!extraPane)
        return s_tabEntries[page + 1];
    const unsigned extra = unlocked - 1;
    if (page == INV_STORAGE_ELEMENT_PAGE)
        return s_tabEntries[INV_STORAGE_ENTRY_ELEMENT_EXTRA];
    if (page == extra)
        return s_tabEntries[INV_STORAGE_ENTRY_EXTRA];
    return s_tabEntries[page > extra ? page : page + 1];
}

int InvStorageTabProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * record = hdr.param ? (InvStorageTab *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_tabIconList);
            s_tabIconList = FrameImageListCreateFromArt(17, UI_ART_TEX_OP, INV_STORAGE_ICON_LAYER_FLAGS, { 32, 32 },
                                                          { 256, 256 }, UiArtName(INV_STORAGE_ART_ICONS),
                                                          INV_STORAGE_ICONS);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_tabIconList);
            s_tabIconList = nullptr;
            break;
        case FRAME_MSG_CREATE:
            ASSERT(!*hdr.param);
            *hdr.param = new InvStorageTab;
            FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
            break;
        case FRAME_MSG_DESTROY:
            delete record;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { INV_STORAGE_TAB_WIDTH, INV_STORAGE_TAB_HEIGHT };
            return 1;
        case FRAME_MSG_PAINT:
            InvStorageTabPaint(hdr.frameId, *record, *(const FrameMsgPaint *) msg);
            return UiCtlTabBtnProc(hdr, msg, reply);
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            *(uint32_t *) drag.result = InvStorageTabQuery(hdr.frameId, drag);
        } return 1;
        case FRAME_MSG_DRAG_HOVER:
            if (FrameMsgValue(msg))
                FrameSetTimer(hdr.frameId, INV_STORAGE_HOVER_TIMER, INV_STORAGE_HOVER_SECS);
            else
                FrameKillTimer(hdr.frameId, INV_STORAGE_HOVER_TIMER);
            return 1;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == INV_STORAGE_HOVER_TIMER) {
                FrameKillTimer(hdr.frameId, INV_STORAGE_HOVER_TIMER);
                FrameSendMsg(hdr.frameId, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            }
            return 1;
        case FRAME_MSG_DROP:
            InvStorageTabDrop(hdr.frameId, *(const FrameDragMsg *) msg);
            return 1;
        case INV_STORAGE_TAB_MSG_SETUP: {
            const InvStorageTabSetup & setup = *(const InvStorageTabSetup *) msg;
            InvStorageTabSetUp(hdr.frameId, record, setup);
            // A locked pane's icon shows at half strength, the element page's never.
            if (setup.locked && setup.entry.icon != INV_STORAGE_ICON_ALWAYS)
                FrameSetOpacity(hdr.frameId, 0.5f);
        } return 1;
    }
    return UiCtlTabBtnProc(hdr, msg, reply);
}

int InvStoragePagesProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case CTL_PAGE_MSG_QUERY_METRICS: {
            const int result = FrameDefProc(hdr, msg, reply);
            CtlPageMetrics & metrics = *(CtlPageMetrics *) reply;
            if (metrics.tabProc) {
                metrics.tabProc   = InvStorageTabProc;
                metrics.tabHeight = INV_STORAGE_TAB_HEIGHT;
            }
            return result;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode < 0 && note.notifyId == INV_STORAGE_TAB_NOTIFY_DROP) {
                if (const FrameId page = FrameGetChild(hdr.frameId, ~note.childCode))
                    FrameSendMsg(page, INV_BAG_MSG_MOVE_HERE, note.param, nullptr);
                return 1;
            }
        } break;
    }
    return FrameDefProc(hdr, msg, reply);
}
