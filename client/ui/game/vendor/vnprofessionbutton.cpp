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
constexpr Coord2u  VN_PROF_SHEET        = { 256, 128 };
constexpr unsigned VN_PROF_ICON_COUNT   = 22;
constexpr uint32_t VN_PROF_ART_ICONS    = 152638;
constexpr uint32_t VN_PROF_ART_CHECK    = 152641;
constexpr uint32_t VN_PROF_ART_HOVER    = 152639;
constexpr uint32_t VN_PROF_HOVER_FLAGS  = 0x100000;
constexpr uint32_t VN_PROF_TIP_OWNER    = 8;
constexpr uint32_t VN_PROF_TIP_ANCHOR   = 1;

constexpr unsigned s_professionIcon[VN_PROFESSION_NONE + 1] = { 20, 0, 2, 10, 8, 4, 6, 12, 14, 18, 16, 20 };

VnIconButtonImages s_professionImages;

const VnIconButtonArt s_professionArt = { VN_PROF_ART_ICONS, VN_PROF_ICON_COUNT, VN_PROF_ART_CHECK, VN_PROF_ART_HOVER };

struct VnProfessionButton {
    FrameId  m_frameId;
    unsigned m_profession = VN_PROFESSION_NONE;
};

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
        case FRAME_MSG_CLASS_INIT:
            VnIconButtonClassInit(&s_professionImages, s_professionArt);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            VnIconButtonClassShutdown(&s_professionImages);
            break;
        case FRAME_MSG_CREATE:
            UI_ASSERT_NAMED(!button, "!*hdr.param");
            *hdr.param = new VnProfessionButton{ hdr.frameId };
            VnIconButtonCreate(hdr.frameId);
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
        default: {
            int result = 0;
            const bool     draws = button && hdr.msgId == FRAME_MSG_DRAW;
            const unsigned icon  = draws ? VnProfessionIconIndex(button->m_profession) : 0;
            if (VnIconButtonHandle(hdr, msg, reply, s_professionImages, icon, &result))
                return result;
        } break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void VnIconButtonClassInit (VnIconButtonImages * images, const VnIconButtonArt & art) {
    UI_ASSERT_NAMED(!images->icons, "!sm_backgroundImageList");
    UI_ASSERT_NAMED(!images->check, "!sm_checkImageList");
    UI_ASSERT_NAMED(!images->highlight, "!sm_highlightImageList");
    images->icons     = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { 32, 32 }, VN_PROF_SHEET,
                                                    UiArtName(art.iconSheet), art.iconCount);
    images->check     = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { 32, 32 }, { 32, 32 },
                                                    UiArtName(art.check), 1);
    images->highlight = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, VN_PROF_HOVER_FLAGS, { 32, 32 }, { 32, 32 },
                                                    UiArtName(art.highlight), 1);
}

void VnIconButtonCreate (FrameId frameId) {
    FrameSetTooltipPlacement(frameId, VN_PROF_TIP_OWNER, VN_PROF_TIP_ANCHOR, { 0, 0 });
}

void VnIconButtonClassShutdown (VnIconButtonImages * images) {
    UI_ASSERT_NAMED(images->icons, "sm_backgroundImageList");
    UI_ASSERT_NAMED(images->check, "sm_checkImageList");
    UI_ASSERT_NAMED(images->highlight, "sm_highlightImageList");
    for (HFrameImageList * list : { &images->icons, &images->check, &images->highlight }) {
        HandleClose(*list);
        *list = nullptr;
    }
}

bool VnIconButtonHandle (const FrameMsgHdr & hdr, void * msg, void * reply, const VnIconButtonImages & images,
                         unsigned icon, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
            *result = 0;
            return false;
        case CTL_BTN_MSG_QUERY_CHECK_METRICS:
            UI_ASSERT_NAMED(reply, "metrics");
            *(CtlBtnCheckMetrics *) reply = { VN_PROF_SIDE, VN_PROF_SIDE, 0 };
            return true;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return true;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { VN_PROF_SIDE, VN_PROF_SIDE };
            return true;
        case FRAME_MSG_DRAW: {
            const FrameMsgDraw & draw = *(const FrameMsgDraw *) msg;
            if (draw.element == CTL_BTN_ELEMENT_BACKGROUND && hdr.param && *hdr.param) {
                const FrameId id = hdr.frameId;
                FrameDrawImage(id, draw.rect, images.icons, icon + (CtlBtnIsPushed(id) ? 1 : 0), draw.layer, draw.out);
                if (CtlBtnIsChecked(id))
                    FrameDrawImage(id, draw.rect, images.check, 0, draw.layer, nullptr);
                if (FrameIsMouseOver(id))
                    FrameDrawImage(id, draw.rect, images.highlight, 0, draw.layer, nullptr);
                return true;
            }
            return draw.element == CTL_BTN_ELEMENT_CHECK;
        }
    }
    return false;
}
