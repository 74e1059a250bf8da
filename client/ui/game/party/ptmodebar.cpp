// The party mode bar of the formation window: a button for each value of the
// party-wide mode flag and the name of the current mode. A press sends the
// mode at once, also the current one; the owner enables the bar for the
// leader only.

#include "client/ui/game/party/pt_local.h"

#include "client/party/partycli.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr FrameChildCode PT_MODE_CHILD_ON    = 0;
constexpr FrameChildCode PT_MODE_CHILD_OFF   = 1;
constexpr FrameChildCode PT_MODE_CHILD_LABEL = 2;
constexpr uint32_t       PT_MODE_CHILD_STYLES = 768;
constexpr uint32_t       PT_ART_MODE_BUTTON   = 293027;
constexpr uint32_t       PT_MODE_PLACEMENT    = 134;
constexpr unsigned       PT_TEXT_MODE_ON      = 61769;
constexpr unsigned       PT_TEXT_MODE_OFF     = 64897;
constexpr float          PT_MODE_BUTTON_SIDE  = 24;
constexpr unsigned       PT_MODE_IMAGE_ON     = 3;  // the mode-1 button's images follow the mode-0 button's

PtButtonImages s_modeImages;

unsigned PtModeText (bool on) {
    return on ? PT_TEXT_MODE_ON : PT_TEXT_MODE_OFF;
}

class PtModeButton : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void *) override { FrameInvalidate(m_frameId); }
    void OnNcDraw (void * msg) override;
    void OnMeasure (void * msg) override {
        *((const FrameMsgMeasure *) msg)->answer = { PT_MODE_BUTTON_SIDE, PT_MODE_BUTTON_SIDE };
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result);

private:
    bool m_mode = false;
};

void PtModeButton::OnCreate (void * msg) {
    m_mode = FrameMsgValue(*(void **) msg) != 0;
    PtSetTooltipText(m_frameId, PtModeText(m_mode));
    FrameRegisterMsg(m_frameId, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED);
}

void PtModeButton::OnMouseDown (void * msg) {
    if (((const FrameMouseMsg *) msg)->button == 0 && FrameIsTreeEnabled(m_frameId))
        PartyCliSetAltModeActive(m_mode);
}

// 1 for the current mode, 2 where the player may not change it, else 0.
void PtModeButton::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (paint.layerMask & 1) {
        unsigned image = m_mode == PartyCliIsAltModeActive()                             ? 1
                         : !PartyCliIsLeader() || PartyCliIsMembershipLocked() ? 2
                                                                                          : 0;
        if (m_mode)
            image += PT_MODE_IMAGE_ON;
        FrameDrawImage(m_frameId, paint.frameRect, s_modeImages.buttons, image, 0, nullptr);
    }
    if ((paint.layerMask & 2) && FrameIsMouseOver(m_frameId))
        FrameDrawImage(m_frameId, paint.frameRect, s_modeImages.highlight, 0, 1, nullptr);
}

bool PtModeButton::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED)
        return false;
    FrameInvalidate(m_frameId);
    *result = 1;
    return true;
}

int PtModeButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT)
        PtButtonImagesInit(&s_modeImages, PT_ART_MODE_BUTTON, { 128, 64 }, 6);
    else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN)
        PtButtonImagesRelease(&s_modeImages);
    return UiCtlInstanceProc<PtModeButton>(hdr, msg, reply);
}

class PtModeBar : public PtLaidOut {
public:
    void OnCreate (void *) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result);

protected:
    void Layout (PtPlacer * placer) override;

private:
    void Refresh ();
};

void PtModeBar::OnCreate (void *) {
    FrameCreate(m_frameId, PT_MODE_CHILD_STYLES, PT_MODE_CHILD_ON, PtModeButtonProc, FrameMsgFromValue(1), nullptr);
    FrameCreate(m_frameId, PT_MODE_CHILD_STYLES, PT_MODE_CHILD_OFF, PtModeButtonProc, FrameMsgFromValue(0), nullptr);
    FrameCreate(m_frameId, PT_MODE_CHILD_STYLES, PT_MODE_CHILD_LABEL, CtlTextProc, nullptr, nullptr);
    Refresh();
}

void PtModeBar::Refresh () {
    CtlTextSetCodedText(FrameGetChild(m_frameId, PT_MODE_CHILD_LABEL), TextEncode(PtModeText(PartyCliIsAltModeActive())));
    FrameInvalidate(FrameGetChild(m_frameId, PT_MODE_CHILD_ON));
    FrameInvalidate(FrameGetChild(m_frameId, PT_MODE_CHILD_OFF));
    FrameSizeChanged(m_frameId);
}

void PtModeBar::Layout (PtPlacer * placer) {
    for (FrameChildCode code : { PT_MODE_CHILD_OFF, PT_MODE_CHILD_ON, PT_MODE_CHILD_LABEL })
        placer->Place(FrameGetChild(m_frameId, code), PT_MODE_PLACEMENT, PT_MODE_PLACEMENT);
}

bool PtModeBar::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != PT_MSG_MODE_REFRESH)
        return false;
    Refresh();
    *result = 1;
    return true;
}

} // namespace

int PtModeBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtModeBar>(hdr, msg, reply);
}
