// The invite button of the formation's members panel: a picture button that
// tells its parent when it is released, or clicked by message.

#include "client/ui/game/party/pt_local.h"

#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t PT_ART_IMAGE_BUTTON   = 301079;
constexpr uint32_t PT_ART_HIGHLIGHT      = 152636;
constexpr unsigned PT_TEXT_INVITE        = 68602;
constexpr float    PT_IMAGE_BUTTON_SIDE  = 22;
constexpr unsigned PT_IMAGE_NORMAL       = 6;
constexpr unsigned PT_IMAGE_PUSHED       = 7;
constexpr unsigned PT_IMAGE_DISABLED     = 8;

PtButtonImages s_inviteImages;

class PtImageButton : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnMouseDown (void * msg) override;
    void OnMouseUp (void * msg) override;
    void OnMouseHover (void *) override { FrameInvalidate(m_frameId); }
    void OnNcDraw (void * msg) override;
    void OnMeasure (void * msg) override {
        *((const FrameMsgMeasure *) msg)->answer = { PT_IMAGE_BUTTON_SIDE, PT_IMAGE_BUTTON_SIDE };
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result);

private:
    void SetPushed (bool pushed);

    bool m_pushed = false;
};

void PtImageButton::OnCreate (void *) {
    PtSetTooltipText(m_frameId, PT_TEXT_INVITE);
}

void PtImageButton::SetPushed (bool pushed) {
    m_pushed = pushed;
    FrameInvalidate(m_frameId);
}

void PtImageButton::OnMouseDown (void * msg) {
    if (((const FrameMouseMsg *) msg)->button == 0)
        SetPushed(true);
}

void PtImageButton::OnMouseUp (void * msg) {
    if (((const FrameMouseMsg *) msg)->button != 0)
        return;
    SetPushed(false);
    FrameNotify(m_frameId, PT_NOTIFY_CLICKING, 0, nullptr);
}

void PtImageButton::OnNcDraw (void * msg) {
    const auto & paint   = *(const FrameMsgPaint *) msg;
    const bool   enabled = FrameIsEnabled(m_frameId);
    if (paint.layerMask & 1) {
        const unsigned image = !enabled ? PT_IMAGE_DISABLED : m_pushed ? PT_IMAGE_PUSHED : PT_IMAGE_NORMAL;
        FrameDrawImage(m_frameId, paint.frameRect, s_inviteImages.buttons, image, 0, nullptr);
    }
    if ((paint.layerMask & 2) && enabled && FrameIsMouseOver(m_frameId))
        FrameDrawImage(m_frameId, paint.frameRect, s_inviteImages.highlight, 0, 1, nullptr);
}

bool PtImageButton::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != PT_MSG_BUTTON_CLICK)
        return false;
    FrameNotify(m_frameId, PT_NOTIFY_CLICKING, 0, nullptr);
    *result = 1;
    return true;
}

} // namespace

void PtButtonImagesInit (PtButtonImages * images, uint32_t art, const Coord2u & page, unsigned count) {
    PT_ASSERT_NAMED(!images->buttons && !images->highlight, "!sm_buttonImageList");
    images->buttons   = FrameImageListCreateFromArt(2, UI_ART_TEX_OP, 0x12, { 22, 22 }, page, UiArtName(art), count);
    images->highlight = FrameImageListCreateFromArt(21, UI_ART_TEX_OP, 0x100000, { 32, 32 }, { 32, 32 },
                                                    UiArtName(PT_ART_HIGHLIGHT), 1);
}

void PtButtonImagesRelease (PtButtonImages * images) {
    PT_ASSERT_NAMED(images->buttons && images->highlight, "sm_buttonImageList");
    HandleCloseSafe(images->buttons);
    HandleCloseSafe(images->highlight);
    *images = {};
}

int PtImageButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT)
        PtButtonImagesInit(&s_inviteImages, PT_ART_IMAGE_BUTTON, { 256, 64 }, 21);
    else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN)
        PtButtonImagesRelease(&s_inviteImages);
    return UiCtlInstanceProc<PtImageButton>(hdr, msg, reply);
}
