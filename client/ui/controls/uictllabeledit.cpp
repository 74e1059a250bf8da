// The labelled edit box: a label at the left, vertically centred on the
// edit box that fills the rest. The window stands for its edit box: edit
// messages go to it and its notifications come back as the window's own.

#include "client/ui/controls/uictllook.h"

#include "engine/controls/ctledit.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t LABELEDIT_CHILD_STYLES  = 0x300;
constexpr uint32_t LABELEDIT_LABEL_FLAGS   = 16;
constexpr uint32_t LABELEDIT_PLACE_LABEL   = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W;  // 0x94
constexpr uint32_t LABELEDIT_PLACE_EDIT    = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H;                       // 0x30

FrameId LabelEditEdit (FrameId frameId) {
    return FrameGetChild(frameId, UI_CTL_LABEL_EDIT_CHILD_EDIT);
}

FrameId LabelEditLabel (FrameId frameId) {
    return FrameGetChild(frameId, UI_CTL_LABEL_EDIT_CHILD_LABEL);
}

void LabelEditCreate (const FrameMsgHdr & hdr, void * msg) {
    const auto * param = *(const UiCtlLabelEditParam **) msg;
    ASSERT(param);
    FrameCreate(hdr.frameId, param->editStyles | LABELEDIT_CHILD_STYLES, UI_CTL_LABEL_EDIT_CHILD_EDIT, UiCtlEditProc,
                nullptr, nullptr);
    const FrameId label = FrameCreate(hdr.frameId, LABELEDIT_CHILD_STYLES, UI_CTL_LABEL_EDIT_CHILD_LABEL,
                                      CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetFlags(label, LABELEDIT_LABEL_FLAGS);
    CtlTextMlSetCodedText(label, param->codedLabel);
    FrameSetMouseFlags(label, 0, 0xffffffff);
}

void LabelEditLayout (FrameId frameId, const MathVec2 & size) {
    const FrameId  edit      = LabelEditEdit(frameId);
    const FrameId  label     = LabelEditLabel(frameId);
    const MathVec2 editDims  = FrameMeasure(edit, size);
    const MathVec2 labelDims = FrameMeasure(label, size);
    MathRect       margins   = { 0, 0, size.x, size.y };
    margins.y0 += (editDims.y - labelDims.y) / 2;
    FramePlaceInMargins(label, LABELEDIT_PLACE_LABEL, &margins, nullptr);
    margins.y0 = 0;
    FrameMarginsShrink(FrameGetTextHeight(frameId) / 2, FRAME_EDGE_LEFT, &margins);
    FramePlaceInMargins(edit, LABELEDIT_PLACE_EDIT, &margins, nullptr);
}

} // namespace

int UiCtlLabelEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId >= FRAME_MSG_EX && hdr.msgId < UI_CTL_MSG_GET_PAIR)
        return FrameSendMsg(LabelEditEdit(hdr.frameId), hdr.msgId, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            LabelEditCreate(hdr, msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childId == LabelEditEdit(hdr.frameId) && note.notifyId >= CTL_EDIT_NOTIFY_CHANGED &&
                note.notifyId <= CTL_EDIT_NOTIFY_TAB)
                return FrameNotify(hdr.frameId, note.notifyId, note.value, note.param);
            break;
        }
        case FRAME_MSG_ENABLE:
            FrameEnable(LabelEditEdit(hdr.frameId), FrameMsgValue(msg) != 0);
            break;
        case FRAME_MSG_RECT_CHANGED:
            LabelEditLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const int      result    = FrameDefProc(hdr, msg, reply);
            const auto &   measure   = *(const FrameMsgMeasure *) msg;
            const MathVec2 available = { measure.availableWidth, measure.availableHeight };
            const float    editY     = FrameMeasure(LabelEditEdit(hdr.frameId), available).y;
            const float    labelY    = FrameMeasure(LabelEditLabel(hdr.frameId), available).y;
            *measure.answer          = { measure.availableWidth, editY > labelY ? editY : labelY };
            return result;
        }
        case UI_CTL_MSG_GET_PAIR:
            *(MathVec2 *) reply = FrameMeasure(LabelEditLabel(hdr.frameId), { 0, 0 });
            return 1;
        case UI_CTL_LABEL_EDIT_MSG_SET_LABEL_COLOR:
            return FrameSendMsg(LabelEditLabel(hdr.frameId), CTL_TEXTML_MSG_SET_TEXT_COLOR, msg, reply);
    }
    return FrameDefProc(hdr, msg, reply);
}
