#include "client/ui/game/gmagentstatus.h"

#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t GM_AGENT_STATUS_BAND = 0xff8c7a5a;
constexpr uint32_t GM_AGENT_STATUS_TEXT = 0xffffeab8;
constexpr uint32_t GM_AGENT_STATUS_GREY = 0xffa0a0a0;
constexpr float    GM_AGENT_STATUS_PAD  = 2;  // above and below the name

// The row's marks, kept in the frame's user data.
constexpr uintptr_t GM_AGENT_STATUS_ABSENT   = 0x1;
constexpr uintptr_t GM_AGENT_STATUS_SELECTED = 0x2;

void GmAgentStatusMark (FrameId frameId, uintptr_t mark, bool on) {
    const uintptr_t marks = FrameGetUserData(frameId);
    FrameSetUserData(frameId, on ? marks | mark : marks & ~mark);
    CtlTextSetColor(FrameGetChild(frameId, GM_AGENT_STATUS_CHILD_NAME),
                    (FrameGetUserData(frameId) & GM_AGENT_STATUS_ABSENT) ? GM_AGENT_STATUS_GREY : GM_AGENT_STATUS_TEXT);
    FrameInvalidate(frameId);
}

uint32_t GmAgentStatusAgent (const FrameMsgHdr & hdr) {
    return (uint32_t) (uintptr_t) *hdr.param;
}

void GmAgentStatusShow (FrameId frameId, uint32_t agent) {
    FrameId name = FrameGetChild(frameId, GM_AGENT_STATUS_CHILD_NAME);
    if (!agent) {
        CtlTextSetText(name, L"");
        return;
    }
    CtlTextSetCodedText(name, CharCliAgentGetName(agent));
}

} // namespace

// The class's own slot holds the agent.
int GmAgentStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId name = FrameCreate(hdr.frameId, 0, GM_AGENT_STATUS_CHILD_NAME, CtlTextProc, nullptr, nullptr);
            CtlTextSetColor(name, GM_AGENT_STATUS_TEXT);
            FrameSetMouseFlags(name, 0, (uint32_t) -1);
            FrameRegisterMsg(hdr.frameId, UI_MSG_AGENT_NAME_CHANGED);
            *hdr.param = nullptr;
            break;
        }
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
            FrameSetRect(FrameGetChild(hdr.frameId, GM_AGENT_STATUS_CHILD_NAME), { 4, 0 }, { size.x - 8, size.y });
            break;
        }
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            // An edge is drawn on the pixel past its line: the band keeps within.
            const float    px   = FrameGetPixelSize();
            const MathRect band = { paint.frameRect.x0, paint.frameRect.y0 + px, paint.frameRect.x1 - px,
                                    paint.frameRect.y1 };
            if (paint.layerMask & 1)
                FrameDrawPatternRect({ hdr.frameId, &band, GM_AGENT_STATUS_BAND, 0xffffffff, 0, nullptr });
            if ((paint.layerMask & 2) && (FrameGetUserData(hdr.frameId) & GM_AGENT_STATUS_SELECTED))
                UiArtDrawHighlight(hdr.frameId, paint.frameRect, 1, true, false, nullptr);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const auto &  measure = *(const FrameMsgMeasure *) msg;
            const FrameId name    = FrameGetChild(hdr.frameId, GM_AGENT_STATUS_CHILD_NAME);
            *measure.answer = { measure.availableWidth, FrameGetTextHeight(name) + 2 * GM_AGENT_STATUS_PAD };
            return 1;
        }
        case FRAME_MSG_MOUSE_DOWN: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0 && mouse.value)
                FrameNotify(hdr.frameId, GM_AGENT_STATUS_NOTIFY_CLICKED, 1, nullptr);
            return 1;
        }
        case GM_AGENT_STATUS_MSG_SET_AGENT: {
            const uint32_t agent = *(const uint32_t *) msg;
            *hdr.param           = (void *) (uintptr_t) agent;
            GmAgentStatusShow(hdr.frameId, agent);
            return 1;
        }
        case GM_AGENT_STATUS_MSG_SET_PLAYER: {
            // A party record's player: one without a character shows none.
            const uint32_t agent = CharCliPlayerGetAgent(*(const uint32_t *) msg);
            *hdr.param           = (void *) (uintptr_t) agent;
            GmAgentStatusShow(hdr.frameId, agent);
            return 1;
        }
        case GM_AGENT_STATUS_MSG_SET_PRESENT:
            GmAgentStatusMark(hdr.frameId, GM_AGENT_STATUS_ABSENT, !*(const uint32_t *) msg);
            return 1;
        case GM_AGENT_STATUS_MSG_SET_SELECTED:
            GmAgentStatusMark(hdr.frameId, GM_AGENT_STATUS_SELECTED, *(const uint32_t *) msg != 0);
            return 1;
        case UI_MSG_AGENT_NAME_CHANGED:
            GmAgentStatusShow(hdr.frameId, GmAgentStatusAgent(hdr));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
