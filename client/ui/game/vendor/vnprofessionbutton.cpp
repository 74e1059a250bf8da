// The icon sheet pairs each profession's icon with its pushed variant; the
// sheet does not follow the profession numbers, hence the table.

#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnlocal.h"

#include "base/rtl/handle.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <cwchar>

namespace {

constexpr float    VN_PROF_SIDE         = 32;
constexpr unsigned VN_PROF_ICON_COUNT   = 22;
constexpr uint32_t VN_PROF_ART_ICONS    = 152638;
constexpr uint32_t VN_PROF_ART_CHECK    = 152641;
constexpr uint32_t VN_PROF_ART_HOVER    = 152639;
constexpr uint32_t VN_PROF_HOVER_FLAGS  = 0x100000;
constexpr uint32_t VN_PROF_TIP_OWNER    = 8;
constexpr uint32_t VN_PROF_TIP_ANCHOR   = 1;

constexpr unsigned s_professionIcon[VN_PROFESSION_NONE + 1] = { 20, 0, 2, 10, 8, 4, 6, 12, 14, 18, 16, 20 };

HFrameImageList s_professionIcons;
HFrameImageList s_professionCheck;
HFrameImageList s_professionHover;

struct VnProfessionButton {
    FrameId  m_frameId;
    unsigned m_profession = VN_PROFESSION_NONE;
};

void VnProfClassInit () {
    UI_ASSERT_NAMED(!s_professionIcons, "!sm_backgroundImageList");
    UI_ASSERT_NAMED(!s_professionCheck, "!sm_checkImageList");
    UI_ASSERT_NAMED(!s_professionHover, "!sm_highlightImageList");
    s_professionIcons = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { 32, 32 }, { 256, 128 },
                                                    UiArtName(VN_PROF_ART_ICONS), VN_PROF_ICON_COUNT);
    s_professionCheck = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { 32, 32 }, { 32, 32 },
                                                    UiArtName(VN_PROF_ART_CHECK), 1);
    s_professionHover = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, VN_PROF_HOVER_FLAGS, { 32, 32 }, { 32, 32 },
                                                    UiArtName(VN_PROF_ART_HOVER), 1);
}

void VnProfClassShutdown () {
    UI_ASSERT_NAMED(s_professionIcons, "sm_backgroundImageList");
    UI_ASSERT_NAMED(s_professionCheck, "sm_checkImageList");
    UI_ASSERT_NAMED(s_professionHover, "sm_highlightImageList");
    for (HFrameImageList * list : { &s_professionIcons, &s_professionCheck, &s_professionHover }) {
        HandleClose(*list);
        *list = nullptr;
    }
}

void VnProfDraw (const VnProfessionButton & button, const FrameMsgDraw & draw) {
    const FrameId  id   = button.m_frameId;
    const unsigned icon = VnProfessionIconIndex(button.m_profession) + (CtlBtnIsPushed(id) ? 1 : 0);
    FrameDrawImage(id, draw.rect, s_professionIcons, icon, draw.layer, draw.out);
    if (CtlBtnIsChecked(id))
        FrameDrawImage(id, draw.rect, s_professionCheck, 0, draw.layer, nullptr);
    if (FrameIsMouseOver(id))
        FrameDrawImage(id, draw.rect, s_professionHover, 0, draw.layer, nullptr);
}

void VnProfSet (VnProfessionButton * button, unsigned profession) {
    button->m_profession = profession;
    // 11 stands for no profession: the name table ends before it.
    if (profession >= CHAR_PROFESSIONS) {
        FrameClearTooltip(button->m_frameId);
        FrameInvalidate(button->m_frameId);
        return;
    }
    const wchar_t * name = TextEncode(ConstCharGetProfessionTextId(profession));
    FrameSetTooltip(button->m_frameId, 0, UiTipTextProc, name, (unsigned) ((wcslen(name) + 1) * sizeof(wchar_t)));
    FrameInvalidate(button->m_frameId);
}

} // namespace

CodedText VnProfessionName (unsigned profession) {
    return TextEncode(profession < CHAR_PROFESSIONS ? ConstCharGetProfessionTextId(profession) : VN_TEXT_MISSING);
}

unsigned VnProfessionIconIndex (unsigned profession) {
    UI_ASSERT_NAMED(profession <= VN_PROFESSION_NONE, "No valid case for switch variable 'm_profession'");
    return s_professionIcon[profession];
}

int VnProfessionButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * button = hdr.param ? (VnProfessionButton *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
            break;
        case FRAME_MSG_CLASS_INIT:
            VnProfClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            VnProfClassShutdown();
            break;
        case FRAME_MSG_CREATE:
            UI_ASSERT_NAMED(!button, "!*hdr.param");
            *hdr.param = new VnProfessionButton{ hdr.frameId };
            FrameSetTooltipPlacement(hdr.frameId, VN_PROF_TIP_OWNER, VN_PROF_TIP_ANCHOR, { 0, 0 });
            break;
        case FRAME_MSG_DESTROY:
            delete button;
            *hdr.param = nullptr;
            break;
        case VN_PROF_BTN_MSG_GET_PROFESSION:
            if (button && reply)
                *(int *) reply = (int) button->m_profession;
            return 1;
        case VN_PROF_BTN_MSG_SET_PROFESSION:
            if (button)
                VnProfSet(button, (unsigned) FrameMsgValue(msg));
            return 1;
        case CTL_BTN_MSG_QUERY_CHECK_METRICS:
            UI_ASSERT_NAMED(reply, "metrics");
            *(CtlBtnCheckMetrics *) reply = { VN_PROF_SIDE, VN_PROF_SIDE, 0 };
            return 1;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { VN_PROF_SIDE, VN_PROF_SIDE };
            return 1;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND && button) {
                VnProfDraw(*button, draw);
                return 1;
            }
            if (draw.element == CTL_BTN_ELEMENT_CHECK)
                return 1;
        } break;
    }
    return FrameDefProc(hdr, msg, reply);
}
