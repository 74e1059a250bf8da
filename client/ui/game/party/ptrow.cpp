// What the party rows and buttons share: enabling, the side of the screen
// they are on, their layout steps and text tooltips.

#include "client/ui/game/party/pt_local.h"

#include "base/rtl/str.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/party/ptentries.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/frame/frinput.h"

namespace {

constexpr float PT_UNLIMITED = 1e6f;

} // namespace

void PtEntryEnable (FrameId entry, bool enable) {
    if (enable)
        FrameSetMouseFlags(entry, PT_MOUSE_ENABLED, 0);
    else
        FrameSetMouseFlags(entry, 0, (uint32_t) -1);
    FrameEnable(FrameGetChild(entry, PT_ENTRY_CHILD_STATUS), enable);
}

bool PtIsLeftOfMiddle (FrameId frameId, const MathVec2 & size) {
    MathVec2 rootSize;
    FrameGetLayoutInfo(0, nullptr, &rootSize, nullptr, nullptr);
    return FrameMapPoint(frameId, { size.x / 2, size.y / 2 }, 0).x <= rootSize.x / 2;
}

MathRect PtRowMargins (const MathVec2 & size) {
    return { 0, 0, size.x, size.y };
}

MathRect PtMeasureMargins (const FrameMsgMeasure & measure) {
    return { 0, 0, measure.availableWidth > 0 ? measure.availableWidth : PT_UNLIMITED,
             measure.availableHeight > 0 ? measure.availableHeight : PT_UNLIMITED };
}

void PtPlacer::Place (FrameId child, uint32_t placeFlags, uint32_t measureFlags, FrameMarginsParams * params) {
    if (!child || !FrameIsShown(child))
        return;
    if (measured)
        FrameMeasureInMargins(child, measureFlags, &margins, measured, params);
    else
        FramePlaceInMargins(child, placeFlags, &margins, params);
}

void PtPlacer::Shrink (float amount, uint32_t edgeFlags) {
    if (measured)
        FrameMarginsShrinkOccupied(amount, edgeFlags, &margins, measured);
    else
        FrameMarginsShrink(amount, edgeFlags, &margins);
}

void PtSetTooltipText (FrameId frameId, unsigned textId) {
    const CodedText text = TextEncode(textId);
    FrameSetTooltip(frameId, 0, UiTipTextProc, text, (unsigned) ((StrLen(text) + 1) * sizeof(wchar_t)));
}

void PtNotifySelect (FrameId frameId, const PtRosterSelection & record) {
    FrameNotify(frameId, PT_NOTIFY_SELECT, 0, (void *) &record);
}

const PtRosterSelection & PtNotifiedSelection (const FrameNotifyMsg & notify) {
    PT_ASSERT_NAMED(notify.param, "selection");
    return *(const PtRosterSelection *) notify.param;
}

void PtStatusSetSelected (FrameId entry, uint32_t selected) {
    FrameSendMsg(FrameGetChild(entry, PT_ENTRY_CHILD_STATUS), GM_AGENT_STATUS_MSG_SET_SELECTED, &selected, nullptr);
}

void PtLaidOut::OnResize (void * msg) {
    PtPlacer placer = { PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize), nullptr };
    Layout(&placer);
}

void PtLaidOut::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathVec2     measured = { 0, 0 };
    PtPlacer     placer   = { PtMeasureMargins(measure), &measured };
    Layout(&placer);
    *measure.answer = measured;
}

FrameId PtRow::CreateStatus (uint32_t agent, uint32_t clear) {
    const FrameId status = FrameCreate(m_frameId, (PtAgentTextFlags(m_frameId) | PT_ROW_CHILD_STYLES) & ~clear,
                                       PT_ENTRY_CHILD_STATUS, PtMemberStatusProc, FrameMsgFromValue(agent), nullptr);
    FrameEnable(status, FrameIsEnabled(m_frameId));
    return status;
}
