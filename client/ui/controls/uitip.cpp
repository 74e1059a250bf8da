#include "client/ui/controls/uitip.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictltip.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"

namespace {

struct UiTipTextObj {
    FrameId frameId;
};

struct UiTipObj {
    FrameId        frameId;
    UiTipContent * content;
};

FrameId UiTipCreateText (FrameId frameId, const wchar_t codedText[]) {
    const FrameId child = FrameCreate(frameId, FRAME_STYLE_FILL_PARENT | FRAME_STYLE_PARENT_SIZE, 0, CtlTextMlProc,
                                      nullptr, nullptr);
    FrameSetMouseFlags(child, 0, 0xffffffff);
    CtlTextMlSetCodedText(child, codedText);
    return child;
}

void UiTipMeasure (const FrameMsgHdr & hdr, const FrameMsgMeasure & measure) {
    const float limit = (hdr.styles & UI_TIP_STYLE_NARROW) ? 200.0f : (hdr.styles & UI_TIP_STYLE_WIDE) ? 600.0f : 400.0f;
    const float width = measure.availableWidth > 0 && measure.availableWidth < limit ? measure.availableWidth : limit;
    *measure.answer   = FrameMeasure(FrameGetChild(hdr.frameId, 0), { width, measure.availableHeight });
}

// Both tips draw with the tooltip frame.
void UiTipQueryBase (void * msg) {
    ((FrameClassBaseQuery *) msg)->baseProc = UiCtlTipProc;
}

void UiTipCreateContent (const FrameMsgHdr & hdr, void * msg) {
    UI_ASSERT_NAMED(!*hdr.param, "!obj");
    const auto * param = *(const UiTipCreateParam * const *) msg;
    UI_ASSERT_NAMED(param, "msg.createParam");
    UI_ASSERT_NAMED(param->factory, "createParam.factory");
    auto * obj = new (MEM_ALLOC(sizeof(UiTipObj))) UiTipObj{ hdr.frameId, param->factory(param) };
    *hdr.param = obj;
    UiTipCreateText(hdr.frameId, obj->content->GetText());
    TArray<uint32_t> ids(64);
    obj->content->GetMsgIds(&ids);
    for (uint32_t id : ids)
        FrameRegisterMsg(hdr.frameId, id);
}

} // namespace

int UiTipTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            UiTipQueryBase(msg);
            break;
        case FRAME_MSG_CREATE: {
            UI_ASSERT_NAMED(!*hdr.param, "!obj");
            *hdr.param = new (MEM_ALLOC(sizeof(UiTipTextObj))) UiTipTextObj{ hdr.frameId };
            const auto * text = *(const wchar_t * const *) msg;
            UI_ASSERT_NAMED(text, "msg.createParam");
            UiTipCreateText(hdr.frameId, text);
            break;
        }
        case FRAME_MSG_DESTROY:
            if (*hdr.param)
                MemFree(*hdr.param);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_MEASURE:
            UiTipMeasure(hdr, *(const FrameMsgMeasure *) msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int UiTipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * obj = hdr.param ? (UiTipObj *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            UiTipQueryBase(msg);
            break;
        case FRAME_MSG_CREATE:
            UiTipCreateContent(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            if (obj) {
                delete obj->content;
                MemFree(obj);
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_MEASURE:
            UiTipMeasure(hdr, *(const FrameMsgMeasure *) msg);
            break;
        default:
            if (obj && obj->content->OnMsg(hdr, msg, reply))
                CtlTextMlSetCodedText(FrameGetChild(hdr.frameId, 0), obj->content->GetText());
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
