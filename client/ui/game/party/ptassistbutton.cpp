// The assist button of a player entry: it shows whether the player called
// the party's latest target and on which side of the entry it sits, labelled
// with the assist key.

#include "client/ui/game/party/pt_local.h"

#include "client/const/constkey.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <cwchar>

namespace {

constexpr uint32_t PT_ASSIST_ART        = 93156;
constexpr int      PT_ASSIST_ART_FORMAT = 2;
constexpr uint32_t PT_ASSIST_ART_FLAGS  = 0x12;
constexpr uint32_t PT_ASSIST_KEY        = 159;
constexpr unsigned PT_TEXT_NO_KEY       = 1;
constexpr float    PT_ASSIST_WIDTH      = 32;
constexpr float    PT_ASSIST_HEIGHT     = 16;
constexpr float    PT_ASSIST_HOVER_GROW = 0.1f;
constexpr float    PT_ASSIST_FLASH_S    = 0.5f;  // the latest caller's key label blinks

constexpr uint32_t PT_ASSIST_LATEST = 0x1;
constexpr uint32_t PT_ASSIST_RIGHT  = 0x2;

HFrameImageList s_iconImageList;

class PtAssistButton : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlBtnProc; }
    void OnCreate (void *) override;
    void OnKeymapChanged () override { SetLabel(); }
    void OnMouseHover (void * msg) override;
    void OnMeasure (void * msg) override { *((const FrameMsgMeasure *) msg)->answer = { PT_ASSIST_WIDTH, PT_ASSIST_HEIGHT }; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void DrawBackground (const FrameMsgDraw & draw) const;

private:
    void SetLabel ();
    void SetFlag (uint32_t flag, bool on);
    bool Label (FrameMsgText * text) const;

    uint32_t m_flags = 0;
};

void PtAssistButton::OnCreate (void *) {
    FrameSendMsg(m_frameId, CTL_BTN_MSG_FLASH, (void *) &PT_ASSIST_FLASH_S, nullptr);
    SetLabel();
    FrameRegisterMsg(m_frameId, FRAME_MSG_KEYMAP_CHANGED);
}

void PtAssistButton::SetLabel () {
    unsigned index = 0, osKey = 0;
    if (FrameEnumOsKeys(PT_ASSIST_KEY, &index, &osKey))
        CtlBtnSetText(m_frameId, ConstKeyGetName(osKey));
    else
        CtlBtnSetText(m_frameId, TextEncode(PT_TEXT_NO_KEY));
}

void PtAssistButton::SetFlag (uint32_t flag, bool on) {
    const uint32_t flags = on ? m_flags | flag : m_flags & ~flag;
    if (flags == m_flags)
        return;
    m_flags = flags;
    FrameInvalidate(m_frameId);
}

void PtAssistButton::OnMouseHover (void * msg) {
    if (FrameMsgValue(msg))
        FrameActivate(m_frameId);
    FrameInvalidate(m_frameId);
}

// The picture by (latest, side); hovered, it grows by a tenth each way.
void PtAssistButton::DrawBackground (const FrameMsgDraw & draw) const {
    PT_ASSERT_NAMED(MathRectIsValid(draw.rect), "MathRectIsValid(rect)");
    MathRect rect = draw.rect;
    if (FrameIsMouseOver(m_frameId)) {
        const float dx = (rect.x1 - rect.x0) * PT_ASSIST_HOVER_GROW, dy = (rect.y1 - rect.y0) * PT_ASSIST_HOVER_GROW;
        rect = { rect.x0 - dx, rect.y0 - dy, rect.x1 + dx, rect.y1 + dy };
    }
    const unsigned image = ((m_flags & PT_ASSIST_LATEST) ? 2 : 0) | ((m_flags & PT_ASSIST_RIGHT) ? 1 : 0);
    FrameDrawImage(m_frameId, rect, s_iconImageList, image, draw.layer, draw.out);
}

// Only the latest caller's button shows its one- or two-letter key.
bool PtAssistButton::Label (FrameMsgText * text) const {
    const size_t chars = text->text ? wcslen(text->text) : 0;
    if (!(m_flags & PT_ASSIST_LATEST) || chars < 1 || chars > 2)
        return false;
    const MathRect & frame = text->rect;
    text->rect = (m_flags & PT_ASSIST_RIGHT) ? MathRect{ frame.x0 + 12, frame.y1 - 13, frame.x0 + 32, frame.y1 }
                                             : MathRect{ frame.x0, frame.y1 - 13, frame.x0 + 18, frame.y1 };
    return true;
}

bool PtAssistButton::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case PT_MSG_ASSIST_SIDE:
            PT_ASSERT_NAMED(reply, "isRight");
            *(uint32_t *) reply = (m_flags & PT_ASSIST_RIGHT) != 0;
            return true;
        case PT_MSG_ASSIST_SET_RIGHT:
            SetFlag(PT_ASSIST_RIGHT, FrameMsgValue(msg) != 0);
            return true;
        case PT_MSG_ASSIST_SET_LATEST:
            SetFlag(PT_ASSIST_LATEST, FrameMsgValue(msg) != 0);
            return true;
        case CTL_BTN_MSG_DRAW_TEXT:
            return !Label((FrameMsgText *) msg);
    }
    return false;
}

} // namespace

int PtAssistButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_iconImageList = FrameImageListCreateFromArt(PT_ASSIST_ART_FORMAT, UI_ART_TEX_OP, PT_ASSIST_ART_FLAGS,
                                                          { 32, 16 }, { 64, 32 }, UiArtName(PT_ASSIST_ART), 4);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_iconImageList);
            s_iconImageList = nullptr;
            break;
        case FRAME_MSG_DRAW: {
            // The picture replaces the button's own background.
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND && hdr.param && *hdr.param) {
                static_cast<PtAssistButton *>(UiCtlInstance::Ptr(hdr))->DrawBackground(draw);
                return 1;
            }
            break;
        }
    }
    return UiCtlInstanceProc<PtAssistButton>(hdr, msg, reply);
}
