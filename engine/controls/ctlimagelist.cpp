// The image-list control.

#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlimagelocal.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned CTLIMAGELIST_LAYER = 5;

struct CCtlImageList {
    ~CCtlImageList () {
        if (imageList)
            HandleClose(imageList);
    }

    HFrameImageList imageList = nullptr;
    unsigned        index     = CTL_IMAGELIST_NONE;
};

void CtlImageListSet (FrameId frameId, CCtlImageList * ctl, const CtlImageListImage & image) {
    CTL_ASSERT_NAMED(image.imageList, "image.imageList");
    HFrameImageList old = ctl->imageList;
    ctl->imageList      = (HFrameImageList) HandleDuplicate(image.imageList);
    if (old)
        HandleClose(old);
    ctl->index = image.index;
    FrameInvalidateLayers(frameId, 1u << CTLIMAGELIST_LAYER);
}

void CtlImageListHandle (const FrameMsgHdr & hdr, CCtlImageList * ctl, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (ctl->imageList && ctl->index != CTL_IMAGELIST_NONE && (paint.layerMask & 1u << CTLIMAGELIST_LAYER))
                FrameDrawImage(hdr.frameId, { 0, 0, paint.width, paint.height }, ctl->imageList, ctl->index,
                               CTLIMAGELIST_LAYER, nullptr);
            break;
        }
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = ctl->imageList ? FrameImageListGetDims(ctl->imageList)
                                                                      : MathVec2{ 0, 0 };
            break;
        case CTL_IMAGELIST_MSG_GET_IMAGE: {
            CTL_ASSERT_NAMED(reply, "image");
            auto * image      = (CtlImageListImage *) reply;
            image->imageList  = ctl->imageList ? (HFrameImageList) HandleDuplicate(ctl->imageList) : nullptr;
            image->index      = ctl->index;
            break;
        }
        case CTL_IMAGELIST_MSG_GET_INDEX:
            CTL_ASSERT_NAMED(reply, "imageIndex");
            *(uint32_t *) reply = ctl->index;
            break;
        case CTL_IMAGELIST_MSG_SET_INDEX:
            CTL_ASSERT_NAMED(ctl->imageList, "m_imageList");
            ctl->index = (unsigned) FrameMsgValue(msg);
            FrameInvalidateLayers(hdr.frameId, 1u << CTLIMAGELIST_LAYER);
            break;
        case CTL_IMAGELIST_MSG_SET_IMAGE:
            CtlImageListSet(hdr.frameId, ctl, *(const CtlImageListImage *) msg);
            break;
    }
}

} // namespace

int CtlImageListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            CTL_ASSERT_NAMED(!*hdr.param, "!obj");
            auto * ctl = new CCtlImageList;
            *hdr.param = ctl;
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            if (const auto * image = *(const CtlImageListImage * const *) msg)
                CtlImageListSet(hdr.frameId, ctl, *image);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlImageList *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param) {
                CtlImageListHandle(hdr, (CCtlImageList *) *hdr.param, msg, reply);
                CtlImageNotifyMouse(hdr, msg);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

CtlImageListImage CtlImageListGetImage (FrameId frameId) {
    CtlImageListImage image = { nullptr, CTL_IMAGELIST_NONE };
    FrameSendMsg(frameId, CTL_IMAGELIST_MSG_GET_IMAGE, nullptr, &image);
    return image;
}

unsigned CtlImageListGetIndex (FrameId frameId) {
    uint32_t index = CTL_IMAGELIST_NONE;
    FrameSendMsg(frameId, CTL_IMAGELIST_MSG_GET_INDEX, nullptr, &index);
    return index;
}

void CtlImageListSetImage (FrameId frameId, HFrameImageList imageList, unsigned index) {
    CtlImageListImage image = { imageList, index };
    FrameSendMsg(frameId, CTL_IMAGELIST_MSG_SET_IMAGE, &image, nullptr);
}
