// The plain and dialog-title text looks.

#include "client/ui/controls/uictllook.h"

#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"

namespace {

constexpr int      UITEXT_STYLE        = 8;
constexpr uintptr_t UITEXT_TITLE_EFFECT = 16;
constexpr Argb     UITEXT_TITLE_COLOR  = 0xffffffff;
constexpr uint32_t UITEXT_TITLE_ART    = 164469;
constexpr Coord2u  UITEXT_TITLE_DIMS   = { 512, 32 };
constexpr unsigned UITEXT_TITLE_LAYER  = 2;

// Insets are written, then FrameDefProc still hears the query.
int UiTextInsets (const FrameMsgHdr & hdr, void * msg, void * reply, const MathRect & insets) {
    *(MathRect *) reply = insets;
    return FrameDefProc(hdr, msg, reply);
}

// The engine text below, handed the coded text that the look was made with.
void UiTextBase (FrameClassBaseQuery * query) {
    query->baseProc        = CtlTextProc;
    query->baseCreateParam = query->createParam;
}

} // namespace

int UiCtlTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            UiTextBase((FrameClassBaseQuery *) msg);
            break;
        case FRAME_MSG_CREATE:
            FrameSetTextStyle(hdr.frameId, UITEXT_STYLE);
            break;
        case FRAME_MSG_QUERY_INSETS: {
            const float half = (hdr.styles & CTLTEXT_STYLE_VCENTER) ? FrameGetTextHeight(hdr.frameId) / 2 : 0;
            return UiTextInsets(hdr, msg, reply, { 0, half, 0, half });
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiCtlTitleTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            UiTextBase((FrameClassBaseQuery *) msg);
            break;
        case FRAME_MSG_CREATE:
            CtlTextSetColor(hdr.frameId, UITEXT_TITLE_COLOR);
            FrameSendMsg(hdr.frameId, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(UITEXT_TITLE_EFFECT), nullptr);
            FrameSetTextStyle(hdr.frameId, UITEXT_STYLE);
            break;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & (1u << UITEXT_TITLE_LAYER))
                UiArtDrawFrame(hdr.frameId, paint.frameRect, UITEXT_TITLE_ART, UITEXT_TITLE_DIMS, UITEXT_TITLE_LAYER,
                               nullptr);
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            return UiTextInsets(hdr, msg, reply, { 12, 8, 12, 8 });
    }
    return FrameDefProc(hdr, msg, reply);
}
