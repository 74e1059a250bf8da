// The image control, and the mouse notifications that it shares with the
// image-list control.

#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlimagelocal.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"

namespace {

constexpr unsigned CTLIMG_LAYER = 5;

struct CCtlImg {
    ~CCtlImg () {
        if (material)
            HandleClose(material);
    }

    MathVec2                naturalSize = {};
    MathRect                drawRect    = {};
    HGrMaterial             material    = nullptr;
    MathVec2                texSize     = {};
    MathVec2                texPos      = {};
    TArray<CtlImgTransform> transforms{ 4 };
};

void CtlImgPaint (const FrameMsgHdr & hdr, CCtlImg * img, const FrameMsgPaint & paint) {
    if (!img->material || !(paint.layerMask & 1u << CTLIMG_LAYER))
        return;
    FrameSizeChanged(hdr.frameId);
    const float W = paint.width, H = paint.height;
    MathRect    quad     = { 0, 0, W, H };
    MathVec2    texSize  = img->texSize;
    MathVec2    texPos   = img->texPos;
    uint32_t    mode     = hdr.styles & CTL_IMG_STYLE_FIT_MASK;
    // Aspects of nothing are not defined: such a picture is stretched.
    if (img->naturalSize.x <= 0 || img->naturalSize.y <= 0 || W <= 0 || H <= 0)
        mode = 0;
    img->drawRect = quad;
    if (mode) {
        const float ri = img->naturalSize.x / img->naturalSize.y;
        const float rf = W / H;
        if (!(mode & (CTL_IMG_STYLE_CROP | CTL_IMG_STYLE_CROP_ANCHORED))) {
            const float sx = ri >= rf ? 1 : ri / rf;
            const float sy = ri >= rf ? rf / ri : 1;
            const float x0 = W / 2 * (1 - sx), y0 = H / 2 * (1 - sy);
            img->drawRect = quad = { x0, y0, x0 + W * sx, y0 + H * sy };
        }
        else {
            const float sx = ri >= rf ? rf / ri : 1;
            const float sy = ri >= rf ? 1 : ri / rf;
            const float w = W / sx, h = H / sy;
            const bool  anchored = (mode & CTL_IMG_STYLE_CROP_ANCHORED) != 0;
            const float x0 = anchored ? 0 : (W - w) / 2, y0 = anchored ? 0 : (H - h) / 2;
            img->drawRect = { x0, y0, x0 + w, y0 + h };
            texSize = { img->texSize.x * sx, img->texSize.y * sy };
            if (!anchored)
                texPos = { texPos.x + img->texSize.x * (1 - sx) / 2, texPos.y + img->texSize.y * (1 - sy) / 2 };
        }
    }
    HGrModel model = nullptr;
    FrameDrawMaterial(hdr.frameId, quad, img->material, texSize, texPos, CTLIMG_LAYER, &model);
    for (const CtlImgTransform & transform : img->transforms) {
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformMultiplyRows(GR_TRANSFORM_TEXTURE, transform.rows[0], transform.rows[1], transform.rows[2]);
        GrModelSetTextureTransform(model, transform.index);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
    HandleClose(model);
}

void CtlImgMeasure (const CCtlImg & img, const FrameMsgMeasure & measure) {
    MathVec2 size = img.naturalSize;
    if (measure.availableWidth > 0 && size.x > measure.availableWidth) {
        size.y *= measure.availableWidth / size.x;
        size.x  = measure.availableWidth;
    }
    if (measure.availableHeight > 0 && size.y > measure.availableHeight) {
        size.x *= measure.availableHeight / size.y;
        size.y  = measure.availableHeight;
    }
    *measure.answer = size;
}

void CtlImgSet (FrameId frameId, CCtlImg * img, const CtlImgImage & image) {
    HGrMaterial old = img->material;
    img->material    = image.material ? (HGrMaterial) HandleDuplicate(image.material) : nullptr;
    if (old)
        HandleClose(old);
    img->texSize     = image.texSize;
    img->texPos      = image.texPos;
    img->naturalSize = image.naturalSize;
    FrameInvalidateLayers(frameId, CTL_LAYERS_ALL);
    FrameSizeChanged(frameId);
}

void CtlImgHandle (const FrameMsgHdr & hdr, CCtlImg * img, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            CtlImgPaint(hdr, img, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MEASURE:
            CtlImgMeasure(*img, *(const FrameMsgMeasure *) msg);
            break;
        case CTL_IMG_MSG_TO_FRAME: {
            const CtlImgPointMsg & point = *(const CtlImgPointMsg *) msg;
            const MathRect &       r     = img->drawRect;
            *point.result = { r.x0 + point.x * (r.x1 - r.x0), r.y0 + (1 - point.y) * (r.y1 - r.y0) };
            break;
        }
        case CTL_IMG_MSG_TO_PICTURE: {
            const CtlImgPointMsg & point = *(const CtlImgPointMsg *) msg;
            const MathRect &       r     = img->drawRect;
            const float            w = r.x1 - r.x0, h = r.y1 - r.y0;
            *point.result = (w > 0 && h > 0) ? MathVec2{ (point.x - r.x0) / w, 1 - (point.y - r.y0) / h }
                                             : MathVec2{ 0, 0 };
            break;
        }
        case CTL_IMG_MSG_SET_IMAGE:
            CtlImgSet(hdr.frameId, img, *(const CtlImgImage *) msg);
            break;
        case CTL_IMG_MSG_SET_TRANSFORMS: {
            const CtlImgTransforms & set = *(const CtlImgTransforms *) msg;
            img->transforms.ShrinkCount(0);
            for (unsigned i = 0; i < set.count; ++i)
                img->transforms.Add(set.transforms[i]);
            FrameInvalidateLayers(hdr.frameId, CTL_LAYERS_ALL);
            break;
        }
    }
}

} // namespace

void CtlImageNotifyMouse (const FrameMsgHdr & hdr, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotify(hdr.frameId, CTL_IMG_NOTIFY_PRESS, (uintptr_t) msg, nullptr);
            break;
        case FRAME_MSG_MOUSE_HOVER:
            FrameNotify(hdr.frameId, CTL_IMG_NOTIFY_HOVER, FrameMsgValue(msg) ? 1 : 0, nullptr);
            break;
        case FRAME_MSG_DRAG_END:
            FrameNotify(hdr.frameId, CTL_IMG_NOTIFY_DRAG_END, (uintptr_t) msg, nullptr);
            break;
    }
}

int CtlImgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * img = new CCtlImg;
            *hdr.param = img;
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            if (const auto * image = *(const CtlImgImage * const *) msg)
                CtlImgSet(hdr.frameId, img, *image);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlImg *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param) {
                CtlImgHandle(hdr, (CCtlImg *) *hdr.param, msg);
                CtlImageNotifyMouse(hdr, msg);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlImgSetImage (FrameId frameId, HGrMaterial material, const MathVec2 & naturalSize, const MathVec2 & texSize,
                     const MathVec2 & texPos) {
    CtlImgImage image = { material, texSize, texPos, naturalSize };
    FrameSendMsg(frameId, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
}
