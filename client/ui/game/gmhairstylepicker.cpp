// A picker of the hair style window: one doll icon for each choice of an
// appearance slot over a base appearance, in a row that scrolls sideways,
// one of them selected. The icons fade in after every refill.

#include "client/ui/game/gmhairstyle.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

#include <algorithm>

namespace {

constexpr FrameChildCode PICKER_VIEW        = 0;
constexpr uint32_t       PICKER_VIEW_STYLES = 0xA000;
constexpr uint32_t       PICKER_ICON_STYLES = 0x1040;
constexpr uint32_t       PICKER_ROW_PLACE   = FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_W;
constexpr uint32_t       PICKER_NO_ICONS    = ~0u;
constexpr uint32_t       HAIR_FADE_TIMER    = 0;
constexpr float          HAIR_FADE_STEP     = 1.0f / 60.0f;
constexpr float          HAIR_FADE_SECONDS  = 1.0f;

class HairStylePicker final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnTimer (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId List () const { return HairStyleRowList(m_frameId); }
    FrameId Icon (uint32_t index) const { return HairStyleRowIcon(m_frameId, index); }
    uint32_t IconCount () const { return m_state.max == PICKER_NO_ICONS ? 0 : m_state.max + 1; }
    void    Rebuild (uint32_t max);
    void    Select (uint32_t index);
    void    Refill ();
    void    ScrollToSelected ();
    void    FadeAll (float value);

    // No icons until the first maximum arrives, like the empty list.
    HairStylePickerState m_state = { 0, 0, 0, PICKER_NO_ICONS };
    HairStyleFade        m_fade;
    // Asked before the first layout: the row has no places yet.
    bool                 m_scrollPending = false;
};

void HairStylePicker::OnCreate (void *) {
    HairStyleRowCreate(m_frameId);
}

void HairStylePicker::Rebuild (uint32_t max) {
    if (max == m_state.max)
        return;
    m_state.max = max;
    CtlFrameListRemoveAll(List());
    for (uint32_t index = 0; index < IconCount(); ++index)
        CtlFrameListAddItem(List(), PICKER_ICON_STYLES, (FrameChildCode) index, HairStyleIconProc,
                            FrameMsgFromValue(index));
}

void HairStylePicker::Select (uint32_t index) {
    HairStyleRowSelect(m_frameId, m_state.selected, index);
    m_state.selected = index;
}

void HairStylePicker::Refill () {
    const uint32_t limit = m_state.kind == HAIR_SLOT_HAIR_STYLE ? HAIR_STYLE_LIMIT : HAIR_SLOT_LIMIT;
    uint32_t       base  = m_state.base;
    if (m_state.kind == HAIR_SLOT_HAIR_COLOR)
        HairStyleColorIconStyle(&base);
    for (uint32_t index = 0; index < IconCount(); ++index) {
        const FrameId icon = Icon(index);
        if (!icon)
            continue;
        uint32_t appearance = index < limit ? HairStyleReplaceSlot(base, m_state.kind, index) : base;
        FrameSendMsg(icon, GM_DOLL_MSG_SET_APPEARANCE, &appearance, nullptr);
        GmDollView view = { GM_DOLL_PART_HEAD, 1 };
        FrameSendMsg(icon, GM_DOLL_MSG_SET_VIEW, &view, nullptr);
        float hidden = 0.0f;
        FrameSendMsg(icon, GM_DOLL_MSG_SET_FADE, &hidden, nullptr);
    }
    m_fade.Start(m_frameId);
}

// The selected icon's left edge to the view's left edge; before the first
// layout the fade's next step tries again.
void HairStylePicker::ScrollToSelected () {
    m_scrollPending = false;
    if (!Icon(m_state.selected))
        return;
    const FrameId           view   = FrameGetChild(m_frameId, PICKER_VIEW);
    const CtlViewScrollData scroll = CtlViewGetHorzScroll(view);
    const MathRect          rect   = CtlFrameListGetItemRect(List(), (FrameChildCode) m_state.selected);
    if (rect.x1 <= rect.x0) {
        m_scrollPending = true;
        return;
    }
    const MathVec2          corner = FrameMapPoint(0, { rect.x0, rect.y0 }, view);
    CtlViewSetHorzPos(view, (int32_t) ((float) scroll.position + corner.x));
}

void HairStylePicker::FadeAll (float value) {
    for (uint32_t index = 0; index < IconCount(); ++index)
        if (const FrameId icon = Icon(index))
            FrameSendMsg(icon, GM_DOLL_MSG_SET_FADE, &value, nullptr);
}

void HairStylePicker::OnTimer (void * msg) {
    if (m_scrollPending)
        ScrollToSelected();
    float value = 0;
    if (m_fade.Step(m_frameId, *(const FrameMsgTimer *) msg, &value))
        FadeAll(value);
}

void HairStylePicker::OnChildNotify (void * msg) {
    uint32_t index = 0;
    if (!HairStyleRowPicked(*(const FrameNotifyMsg *) msg, &index))
        return;
    UI_ASSERT_NAMED(index <= m_state.max, "index <= m_iconCount");
    FrameNotify(m_frameId, HAIR_PICKER_NOTIFY_PICK, index, nullptr);
}

bool HairStylePicker::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    const uint32_t value = (uint32_t) (uintptr_t) msg;
    switch (hdr.msgId) {
        case HAIR_PICKER_MSG_BASE:
            m_state.base = value;
            Refill();
            break;
        case HAIR_PICKER_MSG_SELECT: Select(value); break;
        case HAIR_PICKER_MSG_MAX:    Rebuild(value); break;
        case HAIR_PICKER_MSG_KIND:   m_state.kind = value; break;
        case HAIR_PICKER_MSG_REFILL:
            Refill();
            ScrollToSelected();
            break;
        case HAIR_PICKER_MSG_GET: *(HairStylePickerState *) reply = m_state; break;
        default: return false;
    }
    *result = 1;
    return true;
}

} // namespace

void HairStyleRowArrange (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    MathRect margins = { 0, 0, msg.clientSize.x, msg.clientSize.y };
    for (FrameId item : items)
        FramePlaceInMargins(item, PICKER_ROW_PLACE, &margins, nullptr);
}

void HairStyleRowMeasure (const TArray<FrameId> & items, const FrameMsgMeasure & msg) {
    MathRect margins = { 0, 0, msg.availableWidth, msg.availableHeight };
    MathVec2 size    = { 0, 0 };
    for (FrameId item : items)
        FrameMeasureInMargins(item, PICKER_ROW_PLACE, &margins, &size, nullptr);
    *msg.answer = size;
}

void HairStyleRowCreate (FrameId picker) {
    const FrameId view = FrameCreate(picker, PICKER_VIEW_STYLES, PICKER_VIEW, UiCtlViewProc, nullptr, L"Icons");
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    CtlFrameListSetLayoutProc(HairStyleRowList(picker), HairStyleRowArrange);
    CtlFrameListSetMeasureProc(HairStyleRowList(picker), HairStyleRowMeasure);
    FrameSetForm(picker, L"GmView-StylistOptions");
}

FrameId HairStyleRowList (FrameId picker) {
    return CtlViewGetPage(FrameGetChild(picker, PICKER_VIEW));
}

FrameId HairStyleRowIcon (FrameId picker, uint32_t index) {
    return CtlFrameListGetItemFrameId(HairStyleRowList(picker), (FrameChildCode) index);
}

void HairStyleRowSelect (FrameId picker, uint32_t old, uint32_t index) {
    if (const FrameId icon = HairStyleRowIcon(picker, old))
        FrameSendMsg(icon, HAIR_ICON_MSG_SELECT, FrameMsgFromValue(0), nullptr);
    if (const FrameId icon = HairStyleRowIcon(picker, index))
        FrameSendMsg(icon, HAIR_ICON_MSG_SELECT, FrameMsgFromValue(1), nullptr);
}

// The list wraps each icon's notification in its own.
bool HairStyleRowPicked (const FrameNotifyMsg & note, uint32_t * index) {
    if (note.childCode != PICKER_VIEW || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return false;
    const FrameNotifyMsg & item = *(const FrameNotifyMsg *) note.value;
    if (item.notifyId != HAIR_ICON_NOTIFY_CLICK)
        return false;
    *index = (uint32_t) item.childCode;
    return true;
}

void HairStyleFade::Start (FrameId frameId) {
    m_elapsed = 0.0f;
    FrameKillTimer(frameId, HAIR_FADE_TIMER);
    FrameSetTimer(frameId, HAIR_FADE_TIMER, HAIR_FADE_STEP);
}

bool HairStyleFade::Step (FrameId frameId, const FrameMsgTimer & timer, float * value) {
    if (timer.code != HAIR_FADE_TIMER)
        return false;
    m_elapsed = std::min(m_elapsed + timer.elapsed, HAIR_FADE_SECONDS);
    *value    = m_elapsed / HAIR_FADE_SECONDS;
    if (m_elapsed < HAIR_FADE_SECONDS)
        FrameSetTimer(frameId, HAIR_FADE_TIMER, HAIR_FADE_STEP);
    return true;
}

int HairStylePickerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HairStylePicker>(hdr, msg, reply);
}
