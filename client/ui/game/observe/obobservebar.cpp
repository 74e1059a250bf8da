// The observer bar: the automatic observer camera's toggle and the
// hide-interface control, while the client observes a game.

#include "client/ui/game/observe/observe.h"

#include "client/char/chclireq.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlhideui.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmapi.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"

#include <algorithm>

namespace {

enum : FrameChildCode { BAR_CAMERA = 0, BAR_HIDE_UI = 1 };

constexpr uint32_t BAR_CHECK_STYLES   = 0x8300;
constexpr uint32_t BAR_HIDE_UI_STYLES = 0x300;
constexpr uint32_t BAR_PLACE          = 0x114;
constexpr unsigned BAR_TEXT_CAMERA    = 828;
constexpr unsigned BAR_PREF_CAMERA    = 24;
constexpr unsigned BAR_PREF_HIDE_UI   = 25;
constexpr float    BAR_OPACITY        = 0.7f;
constexpr float    BAR_WIDTH          = 130;

class ObObserveBar final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

void ObObserveBar::OnCreate (void *) {
    FrameSubclass(m_frameId, UiCtlPanelProc, UI_CTL_PANEL_CLASS_DARK);
    FrameSetOpacity(m_frameId, BAR_OPACITY);
    const FrameId camera = FrameCreate(m_frameId, BAR_CHECK_STYLES, BAR_CAMERA, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(camera, TextEncode(BAR_TEXT_CAMERA));
    const FrameId hide = FrameCreate(m_frameId, BAR_HIDE_UI_STYLES, BAR_HIDE_UI, UiCtlHideUiProc, nullptr, nullptr);
    CtlBtnSetChecked(camera, GmCamGetMode(GM_CAM_MODE_OBSERVER) && PrefGetFlag(BAR_PREF_CAMERA));
    CtlBtnSetChecked(hide, PrefGetFlag(BAR_PREF_HIDE_UI) != 0);
}

void ObObserveBar::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CHECKED && note.notifyId != CTL_NOTIFY_UNCHECKED)
        return;
    const bool on = note.notifyId == CTL_NOTIFY_CHECKED;
    if (note.childCode == BAR_CAMERA) {
        CharCliSendRequest30(on);
        GmCamSetMode(GM_CAM_MODE_OBSERVER, on);
        PrefSetFlag(BAR_PREF_CAMERA, on);
    } else if (note.childCode == BAR_HIDE_UI) {
        PrefSetFlag(BAR_PREF_HIDE_UI, on);
    }
}

void ObObserveBar::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    for (FrameChildCode code : { BAR_CAMERA, BAR_HIDE_UI }) {
        MathRect rect = { 0, 0, size.x, size.y };
        FramePlaceInMargins(Child(code), BAR_PLACE, &rect, nullptr);
    }
}

void ObObserveBar::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    float        height  = 0;
    for (FrameChildCode code : { BAR_CAMERA, BAR_HIDE_UI })
        height = std::max(height, FrameMeasure(Child(code), { BAR_WIDTH, measure.availableHeight }).y);
    *measure.answer = { BAR_WIDTH, height };
}

} // namespace

int ObObserveBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ObObserveBar>(hdr, msg, reply);
}
