// The edit box looks.

#include "client/ui/controls/uictllook.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctledit.h"
#include "engine/event/evtinput.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grbuild.h"
#include "engine/text/text.h"

namespace {

constexpr Coord2u  EDIT_ART_DIMS          = { 32, 16 };
constexpr uint32_t EDIT_ART_FOCUSED       = 134717;
constexpr uint32_t EDIT_ART               = 134716;
constexpr uint32_t EDIT_ART_IME           = 8959;  // 128 x 128: 24 indicators of 17 x 17
constexpr Argb     EDIT_CARET_COLOR       = 0xfff0f0f0;
constexpr Argb     EDIT_SELECTION_COLOR   = 0x60a096dc;
constexpr uint32_t EDIT_MATERIAL_FLAGS    = 0x3e0;
constexpr unsigned EDIT_TEXT_LAYER        = 6;
constexpr unsigned EDIT_CAPS_HINT_TEXT    = 42;
constexpr unsigned EDIT_IME_LANG_NONE     = 5;
constexpr unsigned EDIT_IME_LANG_CHT      = 2;
constexpr unsigned EDIT_IME_LANG_CHS      = 3;
constexpr unsigned EDIT_IME_STATE_SHIFT   = 16;

HGrMaterial     s_editCaretMaterial;
HGrMaterial     s_editSelectionMaterial;
HFrameImageList s_editImeImageList;

// The indicator image for the input method's language and state, or -1 for none.
int EditImeImage (FrameId frameId) {
    const unsigned imeLang = EventImeGetLanguage();
    if (!FrameHasFocus(frameId) || !imeLang || imeLang == EDIT_IME_LANG_NONE)
        return -1;
    const unsigned state = EventImeGetState();
    if (state < 1u << EDIT_IME_STATE_SHIFT)
        return state ? (int) imeLang : 0;
    if (!(imeLang == EDIT_IME_LANG_CHT || imeLang == EDIT_IME_LANG_CHS))
        ErrorAssert("imeLang == IME_LANG_CHT || imeLang == IME_LANG_CHS", __FILE__, __LINE__);
    return (int) (state >> EDIT_IME_STATE_SHIFT) + (imeLang == EDIT_IME_LANG_CHT ? 4 : 15);
}

bool EditDraw (const FrameMsgHdr & hdr, const FrameMsgDraw & draw) {
    switch (draw.element) {
        case CTL_EDIT_ELEMENT_BACKGROUND: {
            const bool editable = FrameHasFocus(hdr.frameId) && !CtlEditIsReadOnly(hdr.frameId);
            UiArtDrawFrame(hdr.frameId, draw.rect, editable ? EDIT_ART_FOCUSED : EDIT_ART, EDIT_ART_DIMS, draw.layer,
                           draw.out);
            return true;
        }
        case CTL_EDIT_ELEMENT_CARET:
            FrameDrawMaterial(hdr.frameId, draw.rect, s_editCaretMaterial, { 1, 1 }, { 0, 0 }, draw.layer, draw.out);
            return true;
        case CTL_EDIT_ELEMENT_SELECTION:
            FrameDrawMaterial(hdr.frameId, draw.rect, s_editSelectionMaterial, { 1, 1 }, { 0, 0 }, draw.layer,
                              draw.out);
            return true;
        case CTL_EDIT_ELEMENT_IME_INDICATOR: {
            const int image = EditImeImage(hdr.frameId);
            if (image >= 0)
                FrameDrawImage(hdr.frameId, draw.rect, s_editImeImageList, (unsigned) image, draw.layer, draw.out);
            return true;
        }
    }
    return false;
}

} // namespace

int UiCtlEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlEditProc;
            break;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr.frameId, UiCtlEditBoxProc, 0);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlEditBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_editCaretMaterial);
            s_editCaretMaterial     = GrMaterialCreateSolid(EDIT_CARET_COLOR, EDIT_MATERIAL_FLAGS, 0);
            s_editSelectionMaterial = GrMaterialCreateSolid(EDIT_SELECTION_COLOR, EDIT_MATERIAL_FLAGS, 0);
            s_editImeImageList      = FrameImageListCreateFromArt(17, UI_ART_TEX_OP, 0, { 17, 17 }, { 128, 128 },
                                                                  UiArtName(EDIT_ART_IME), 24);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_editCaretMaterial);
            HandleCloseSafe(s_editSelectionMaterial);
            HandleCloseSafe(s_editImeImageList);
            s_editCaretMaterial     = nullptr;
            s_editSelectionMaterial = nullptr;
            s_editImeImageList      = nullptr;
            break;
        case FRAME_MSG_DRAW:
            if (EditDraw(hdr, *(const FrameMsgDraw *) msg))
                return 1;
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 6, 3, 6, 3 };
            return 1;
        case FRAME_MSG_ENABLE:
            FrameInvalidate(hdr.frameId);
            break;
        case CTL_EDIT_MSG_DRAW_TEXT: {
            const FrameMsgText & text = *(const FrameMsgText *) msg;
            FrameDrawText(hdr.frameId, text.text, text.maxChars, text.rect, text.flags, FRAME_TEXT_STYLE_DEFAULT,
                          text.wordA, FrameIsEnabled(hdr.frameId) ? UI_TEXT_COLOR_NORMAL : UI_TEXT_COLOR_DISABLED,
                          nullptr, (TArray<HGrModel> *) text.models, EDIT_TEXT_LAYER);
            return 1;
        }
        case CTL_EDIT_MSG_QUERY_CAPS_HINT: {
            auto & hint     = *(CtlEditCapsHint *) reply;
            hint.codedText  = TextEncode(EDIT_CAPS_HINT_TEXT);
            hint.proc       = UiCtlTipProc;
            break;
        }
        case CTL_EDIT_MSG_QUERY_CHILD_PROCS:
            if (!reply)
                ErrorAssert("param", __FILE__, __LINE__);
            *(CtlEditChildProcs *) reply = { UiCtlImeCandProc, UiCtlImeReadingProc, UiCtlScrollBarProc };
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
