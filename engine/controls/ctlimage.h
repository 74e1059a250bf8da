#pragma once
// Two small controls that show one picture on content layer 5 and are
// transparent to the mouse until their owner enables mouse input for them
// (FrameSetMouseFlags); then they notify a press (7, value: the
// FrameMouseMsg *), hovering (6, value 1 entered, 0 left) and the end of a
// drag (8, value: the FrameDragMsg *).
//  - The image control shows part of a texture through a material,
//    stretched, fitted or cropped into the frame, optionally with texture
//    transforms, and maps points between picture units and frame pixels.
//  - The image-list control shows one image of an image list.

#include "engine/controls/ctllocal.h"

enum : unsigned {
    CTL_IMG_NOTIFY_HOVER    = FRAME_NOTIFY_EX,
    CTL_IMG_NOTIFY_PRESS    = FRAME_NOTIFY_EX + 1,
    CTL_IMG_NOTIFY_DRAG_END = FRAME_NOTIFY_EX + 2,
};

// ---------------------------------------------------------------------------
// Image control
// ---------------------------------------------------------------------------

// Create parameter: a CtlImgImage, or null.
int CtlImgProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Fit modes in the style word; none of them stretches the texture window over the frame.
enum : uint32_t {
    CTL_IMG_STYLE_CROP          = 0x2000,  // fills the frame, the overflow cut equally on both sides
    CTL_IMG_STYLE_CROP_ANCHORED = 0x4000,  // fills the frame, the overflow cut on the far sides
    CTL_IMG_STYLE_FIT           = 0x8000,  // the whole picture, centred
    CTL_IMG_STYLE_FIT_MASK      = 0xe000,
};

enum : unsigned {
    CTL_IMG_MSG_TO_FRAME      = FRAME_MSG_EX,      // CtlImgPointMsg: picture units to frame pixels
    CTL_IMG_MSG_TO_PICTURE    = FRAME_MSG_EX + 1,  // CtlImgPointMsg: frame pixels to picture units
    CTL_IMG_MSG_SET_IMAGE     = FRAME_MSG_EX + 2,  // const CtlImgImage *
    CTL_IMG_MSG_SET_TRANSFORMS = FRAME_MSG_EX + 3, // const CtlImgTransforms *
};

struct CtlImgImage {
    HGrMaterial material;     // duplicated by the control; may be null
    MathVec2    texSize;
    MathVec2    texPos;
    MathVec2    naturalSize;  // the picture's own size, for measuring and fitting
};

// Picture units run 0..1 from the picture's left and top edges.
struct CtlImgPointMsg {
    float      x;
    float      y;
    MathVec2 * result;
};

struct CtlImgTransform {
    uint32_t index;    // the model's texture transform
    float    rows[3][4];
};

struct CtlImgTransforms {
    unsigned                count;
    const CtlImgTransform * transforms;
};

void CtlImgSetImage (FrameId frameId, HGrMaterial material, const MathVec2 & naturalSize, const MathVec2 & texSize,
                     const MathVec2 & texPos);

// ---------------------------------------------------------------------------
// Image-list control
// ---------------------------------------------------------------------------

// Create parameter: a CtlImageListImage, or null.
int CtlImageListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr unsigned CTL_IMAGELIST_NONE = (unsigned) -1;

enum : unsigned {
    CTL_IMAGELIST_MSG_GET_IMAGE = FRAME_MSG_EX,      // reply: CtlImageListImage, the list a new reference
    CTL_IMAGELIST_MSG_GET_INDEX = FRAME_MSG_EX + 1,  // reply: uint32_t
    CTL_IMAGELIST_MSG_SET_INDEX = FRAME_MSG_EX + 2,  // value; a list must be set
    CTL_IMAGELIST_MSG_SET_IMAGE = FRAME_MSG_EX + 3,  // const CtlImageListImage *, the list not null
};

struct CtlImageListImage {
    HFrameImageList imageList;
    unsigned        index;
};

// The caller closes the list it gets (null when none).
CtlImageListImage CtlImageListGetImage (FrameId frameId);
unsigned          CtlImageListGetIndex (FrameId frameId);
void              CtlImageListSetImage (FrameId frameId, HFrameImageList imageList, unsigned index);
