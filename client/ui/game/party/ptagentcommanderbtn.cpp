// The party member status control and the agent commander button: the two
// controls every party row is made of.

#include "client/ui/game/party/ptentries.h"

#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr float PT_STATUS_HIGH_DPI_EXTRA = 4;
constexpr float PT_COMMANDER_SIZE        = 20;

constexpr uint32_t PT_COMMANDER_ART           = 229442;  // unchecked, checked
constexpr int      PT_COMMANDER_ART_FORMAT    = 17;
constexpr uint32_t PT_HIGHLIGHT_ART           = 134700;
constexpr int      PT_HIGHLIGHT_ART_FORMAT    = 21;
constexpr uint32_t PT_HIGHLIGHT_ART_FLAGS     = 0x100000;
constexpr unsigned PT_COMMANDER_LAYER_HOVER   = 2;
constexpr unsigned PT_COMMANDER_LAYER_LABEL   = 6;
constexpr Argb     PT_COMMANDER_LABEL_DISABLED = 0xffa0a0a0;
constexpr Argb     PT_COMMANDER_LABEL_HOVER    = 0xffffff00;
constexpr Argb     PT_COMMANDER_LABEL_NORMAL   = 0xffffffff;

HFrameImageList s_commanderImageList;
HFrameImageList s_commanderHighlightList;

void PtCommanderClassInit () {
    PT_ASSERT_NAMED(!s_commanderImageList, "!s_commanderImageList");
    PT_ASSERT_NAMED(!s_commanderHighlightList, "!s_commanderHighlightList");
    s_commanderImageList = FrameImageListCreateFromArt(PT_COMMANDER_ART_FORMAT, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, { 20, 20 },
                                              { 64, 32 }, UiArtName(PT_COMMANDER_ART), 2);
    s_commanderHighlightList = FrameImageListCreateFromArt(PT_HIGHLIGHT_ART_FORMAT, UI_ART_TEX_OP, PT_HIGHLIGHT_ART_FLAGS,
                                                       { 32, 32 }, { 32, 32 }, UiArtName(PT_HIGHLIGHT_ART), 1);
}

void PtCommanderClassShutdown () {
    HandleCloseSafe(s_commanderImageList);
    HandleCloseSafe(s_commanderHighlightList);
    s_commanderImageList          = nullptr;
    s_commanderHighlightList = nullptr;
}

// The number, inset by one at the right and bottom, in the button's state
// colour; a flashing label's hidden phase draws nothing.
void PtCommanderDrawLabel (FrameId frameId, const FrameMsgText & text) {
    if (text.wordB == 1)
        return;
    const Argb color = !FrameIsEnabled(frameId)  ? PT_COMMANDER_LABEL_DISABLED
                       : FrameIsMouseOver(frameId) ? PT_COMMANDER_LABEL_HOVER
                                                   : PT_COMMANDER_LABEL_NORMAL;
    const MathRect rect = { text.rect.x0, text.rect.y0 + 1, text.rect.x1 - 1, text.rect.y1 };
    FrameDrawText(frameId, text.text, text.maxChars, rect, text.flags, FRAME_TEXT_STYLE_DEFAULT, text.wordA, color,
                  nullptr, nullptr, PT_COMMANDER_LAYER_LABEL);
}

} // namespace

void PtCommanderRelay (const FrameNotifyMsg & notify, unsigned openRequest, unsigned closeRequest, const uint32_t * id) {
    if (notify.notifyId == CTL_NOTIFY_CHECKED)
        FrameBroadcastMsg(openRequest, (void *) id, nullptr);
    else if (notify.notifyId == CTL_NOTIFY_UNCHECKED)
        FrameBroadcastMsg(closeRequest, (void *) id, nullptr);
}

void PtCommanderFollow (FrameId button, uint32_t agent, const void * msg, bool opened, const char buttonName[]) {
    if (*(const uint32_t *) msg != agent)
        return;
    PT_ASSERT_NAMED(button, buttonName);
    CtlBtnSetChecked(button, opened);
}

int PtMemberStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query            = (FrameClassBaseQuery *) msg;
            query->baseProc         = GmAgentStatusProc;
            query->baseCreateParam  = query->createParam;
            return 0;
        }
        case FRAME_MSG_CREATE: {
            const int      result = FrameDefProc(hdr, msg, reply);
            const uint32_t agent  = (uint32_t) FrameMsgValue(*(void **) msg);
            if (agent)
                FrameSendMsg(hdr.frameId, GM_AGENT_STATUS_MSG_SET_AGENT, (void *) &agent, nullptr);
            return result;
        }
        case FRAME_MSG_MEASURE: {
            const int    result  = FrameDefProc(hdr, msg, reply);
            const auto & measure = *(const FrameMsgMeasure *) msg;
            if (FrameGetPixelSize() > 1)
                measure.answer->y += PT_STATUS_HIGH_DPI_EXTRA;
            measure.answer->y = FrameSnapValue(measure.answer->y);
            return result;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int PtAgentCommanderBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query     = (FrameClassBaseQuery *) msg;
            query->baseProc  = CtlBtnProc;
            *query->styles  |= CTL_BTN_STYLE_CHECKBOX;
            return 0;
        }
        case FRAME_MSG_CLASS_INIT:
            PtCommanderClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            PtCommanderClassShutdown();
            break;
        case FRAME_MSG_DRAW: {
            const auto & draw = *(const FrameMsgDraw *) msg;
            if (draw.element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            FrameDrawImage(hdr.frameId, draw.rect, s_commanderImageList, CtlBtnIsChecked(hdr.frameId) ? 1 : 0, 0, draw.out);
            if (FrameIsMouseOver(hdr.frameId))
                FrameDrawImage(hdr.frameId, draw.rect, s_commanderHighlightList, 0, PT_COMMANDER_LAYER_HOVER, nullptr);
            return 1;
        }
        case CTL_BTN_MSG_DRAW_TEXT:
            PtCommanderDrawLabel(hdr.frameId, *(const FrameMsgText *) msg);
            return 1;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = {};
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { PT_COMMANDER_SIZE, PT_COMMANDER_SIZE };
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
