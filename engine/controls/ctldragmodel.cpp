// The drag-model control.

#include "engine/controls/ctldragmodel.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned CTLDRAGMODEL_LAYER = 4;

struct CCtlDragModel {
    ~CCtlDragModel () {
        if (model)
            HandleClose(model);
    }

    HGrModel model = nullptr;
};

void CtlDragModelReplace (const FrameMsgHdr & hdr, const CtlDragModelSet & set) {
    CTL_ASSERT_NAMED(hdr.param && *hdr.param, "prop");
    auto *   ctl = (CCtlDragModel *) *hdr.param;
    HGrModel old = ctl->model;
    ctl->model   = set.model ? (HGrModel) HandleDuplicate(set.model) : nullptr;
    if (old)
        HandleClose(old);
    FrameInvalidateLayers(hdr.frameId, CTL_LAYERS_ALL);
}

} // namespace

int CtlDragModelProc (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            *hdr.param = new CCtlDragModel;
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            if (const auto * set = *(const CtlDragModelSet * const *) msg)
                CtlDragModelReplace(hdr, *set);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlDragModel *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT: {
            const auto * ctl = (const CCtlDragModel *) *hdr.param;
            if (ctl->model && (((const FrameMsgPaint *) msg)->layerMask & 1u << CTLDRAGMODEL_LAYER))
                FrameAddModels(hdr.frameId, 1, &ctl->model, CTLDRAGMODEL_LAYER);
            break;
        }
        case FRAME_MSG_HIT_TEST:
        case FRAME_MSG_NC_HIT_TEST:
            *((const FrameMsgHitTest *) msg)->result = FRAME_ELEMENT_NONE;
            break;
        case CTL_DRAGMODEL_MSG_SET_MODEL:
            CtlDragModelReplace(hdr, *(const CtlDragModelSet *) msg);
            break;
    }
    return 0;
}
