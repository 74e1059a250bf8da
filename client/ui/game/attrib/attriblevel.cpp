// The rank of an attribute row: the effective rank, coloured by how it
// stands to the rank bought with points.

#include "client/ui/game/attrib/attrib_local.h"

#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t LEVEL_TEXT_STYLES = 0xA4000;
constexpr uint32_t LEVEL_TIP_STYLES  = 0x1000;
constexpr uint32_t LEVEL_TIP_MODE    = 5;

void LevelUpdate (const FrameMsgHdr & hdr) {
    const auto &        row   = *(const AttribRowParam *) *hdr.param;
    const AttribEntry * entry = CharCliGetAttrib(row.agent, row.attribute);
    const FrameId       text  = FrameGetChild(hdr.frameId, ATTRIB_PART_CHILD);
    if (!entry) {
        CtlTextSetText(text, L"");
        return;
    }
    const int32_t rank = entry->value < 0 ? 0 : entry->value;
    CtlTextSetCodedText(text, TextEncodeParams(ATTRIB_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, (uint32_t) rank } }));
    CtlTextSetColor(text, entry->baseValue > rank   ? ATTRIB_COLOR_LOWERED
                          : entry->baseValue < rank ? ATTRIB_COLOR_RAISED
                                                    : ATTRIB_COLOR_NORMAL);
}

} // namespace

int AttribLevelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlViewFrameProc;
            return 0;
        case FRAME_MSG_CREATE: {
            const auto * param = (const AttribRowParam *) *(void **) msg;
            UI_ASSERT_NAMED(param, "msg.createParam");
            *hdr.param         = new AttribRowParam(*param);
            const FrameId text = FrameCreate(hdr.frameId, LEVEL_TEXT_STYLES, ATTRIB_PART_CHILD, CtlTextProc, nullptr,
                                             nullptr);
            FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(ATTRIB_TEXT_EFFECT), nullptr);
            LevelUpdate(hdr);
            AttribSetTooltip(hdr.frameId, *param, LEVEL_TIP_STYLES, LEVEL_TIP_MODE, { -79, 0 });
            FrameRegisterMsg(hdr.frameId, UI_MSG_ATTRIBS_CHANGED);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (AttribRowParam *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 0, 1, 0, 1 };
            return 1;
        case FRAME_MSG_RECT_CHANGED: {
            const auto & size = ((const FrameMsgRectChanged *) msg)->clientSize;
            FrameSetRect(FrameGetChild(hdr.frameId, ATTRIB_PART_CHILD), { 0, -1 }, size);
            return 1;
        }
        case UI_MSG_ATTRIBS_CHANGED: {
            const auto & row    = *(const AttribRowParam *) *hdr.param;
            const auto & change = *(const UiMsgAttribsChanged *) msg;
            if (change.agent == row.agent && change.entry->id == row.attribute)
                LevelUpdate(hdr);
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
