#pragma once
// Frame drawing: what a frame shows lives as graphics models in ten content
// layers. A frame never draws on its own initiative: when some of its layers
// are invalid, the next update asks its procedure to paint exactly those
// (FRAME_MSG_PAINT, and FRAME_MSG_DRAW element 0 for the background of layer
// 0), and the procedure adds models with the operations below, which are
// allowed only for a layer being painted. The render cache then draws every
// frame's layers from one sorted command list. Frames fade, and modal frames
// dim the screen behind them.
//
// Model coordinates are in UI units relative to the frame's window corner.
// Layers 0-3 and 9 are clipped to the frame's whole rect, 4-8 to its client
// rect. Layer 7 is the caret layer: its models blink with the keyboard focus.

#include "engine/frame/frame.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"

constexpr unsigned FRAME_CONTENT_LAYERS = 10;

// FRAME_MSG_PAINT.
struct FrameMsgPaint {
    uint32_t layerMask;
    float    width;
    float    height;
    MathRect frameRect;   // {0, 0, width, height}
    MathRect clientRect;  // relative to the frame's corner
};

// FRAME_MSG_DRAW; element 0 is the frame's own background.
struct FrameMsgDraw {
    uint32_t   element;
    uint32_t   flags;
    MathRect   rect;
    unsigned   layer;
    HGrModel * out;  // receives the model made, or null
};

// FRAME_MSG_RENDER, to a frame with FRAME_STYLE_UNIT_POINTS.
struct FrameMsgRender {
    float    elapsed;
    MathRect viewport;  // in 0..1 screen units
};

enum : uint32_t {
    FRAME_FADE_DESTROY     = 0x1,  // destroyed at the update after the fade ends
    FRAME_FADE_FOCUS       = 0x2,  // takes the keyboard focus when the fade ends
    FRAME_FADE_FROM_SOURCE = 0x4,  // the opacity jumps to the source first
};

// ---------------------------------------------------------------------------
// Content layers, redraw and opacity
// ---------------------------------------------------------------------------

// The frame takes a new reference to each model; only while the layer paints.
void FrameAddModels (FrameId frameId, unsigned modelCount, const HGrModel models[], unsigned layer);
// FRAME_MSG_DRAW to the frame; its procedure's answer.
int  FrameDrawElement (FrameId frameId, uint32_t element, uint32_t flags, const MathRect & rect, unsigned layer,
                       HGrModel * out);
void FrameInvalidate (FrameId frameId);
void FrameInvalidateLayers (FrameId frameId, uint32_t layerFlags);
void FrameSetOpacity (FrameId frameId, float opacity);
float FrameGetOpacity (FrameId frameId);
// A running fade is replaced.
void FrameFadeOpacity (FrameId frameId, float sourceOpacity, float targetOpacity, float seconds, uint32_t flags);

// Once per rendered frame, before the tree is drawn: repaints, deferred
// destruction, the caret blink, fades and dimming.
void FrameContentUpdate (float elapsed);
// Draws the frame tree from the cached command list.
void FrameCacheRender (float elapsed);
// The drawable frames in draw order (lowest level first).
const FrameId * FrameCacheGetFrameList (unsigned * count);
unsigned FrameCacheGetDrawLevel (FrameId frameId);

// ---------------------------------------------------------------------------
// 2D models and drawing operations. With out null the model goes to the
// layer alone; with out given the caller gets a handle of its own to close.
// ---------------------------------------------------------------------------

HANDLE_DECLARE(HFrameImageList);

void FrameDrawImage (FrameId frameId, const MathRect & rect, HFrameImageList imgList, unsigned index, unsigned layer,
                     HGrModel * out);
// The caller keeps its material.
void FrameDrawMaterial (FrameId frameId, const MathRect & rect, HGrMaterial material, const MathVec2 & texSize,
                        const MathVec2 & texPos, unsigned layer, HGrModel * out);
// texPos and texSize in art pixels; art dims are powers of two, x >= y.
void FrameDrawArt (FrameId frameId, const MathRect & rect, const wchar_t artFilename[], const Coord2u & artDims,
                   const MathVec2 & texPos, const MathVec2 & texSize, unsigned texOp, uint32_t layerFlags,
                   unsigned layer, HGrModel * out);
// borders {left, y0 side, right, y1 side}, in art pixels.
void FrameDrawArtRegion (FrameId frameId, const MathRect & rect, const MathRect & borders, const wchar_t artFilename[],
                         const Coord2u & artDims, unsigned texOp, uint32_t layerFlags, unsigned layer, HGrModel * out);
void FrameDrawArtFrame (FrameId frameId, const MathRect & rect, const wchar_t artFilename[], const Coord2u & artDims,
                        unsigned texOp, uint32_t layerFlags, unsigned layer, HGrModel * out);

struct FramePatternRect {
    FrameId          frameId;
    const MathRect * rect;
    uint32_t         color;    // ARGB
    uint32_t         pattern;  // bit i set: texel i of every 32 drawn
    unsigned         layer;
    HGrModel *       out;
};
void FrameDrawPatternRect (const FramePatternRect & params);

// Every cached art texture goes (at shut-down).
void FrameFreeModelCache ();

// ---------------------------------------------------------------------------
// Image lists: equal-sized images by index on shared texture pages
// ---------------------------------------------------------------------------

HFrameImageList FrameImageListCreate (int format, unsigned texOp, uint32_t layerFlags, const Coord2u & imgDims);
// Images 0 .. imageCount - 1 are the sheet's cells in row order.
HFrameImageList FrameImageListCreateFromArt (int format, unsigned texOp, uint32_t layerFlags, const Coord2u & imgDims,
                                             const Coord2u & artDims, const wchar_t artFilename[],
                                             unsigned imageCount);
void     FrameImageListAddLayer (HFrameImageList imgList, int format, unsigned texOp, uint32_t layerFlags);
// The latest freed index, else a new one.
unsigned FrameImageListAlloc (HFrameImageList imgList);
void     FrameImageListFree (HFrameImageList imgList, unsigned index);
MathVec2 FrameImageListGetDims (HFrameImageList imgList);
void     FrameImageListSetParams (HFrameImageList imgList, uint32_t materialFlags, unsigned sortOrder);
// The page material (a new handle); the texture rect covers the image's texel centres.
HGrMaterial FrameImageListGetImage (HFrameImageList imgList, unsigned index, MathVec2 * texDims, MathVec2 * texPos);
HGrTexture  FrameImageListExtract (HFrameImageList imgList, unsigned index, MathVec2 * texDims, MathVec2 * texPos);
// flags bit 1 picks the destination layer; bit 0 goes to the texture blit.
void FrameImageListBlt (HFrameImageList imgList, unsigned index, const Coord2u & destOffset, HGrTexture source,
                        const ImgRect & sourceRect, unsigned level, uint32_t flags);
void FrameImageListBltFrom (HFrameImageList imgList, unsigned index, HGrTexture source, const Coord2u & sourcePos,
                            unsigned level, uint32_t flags);
void FrameImageListCopy (HFrameImageList dstList, unsigned dstIndex, HFrameImageList srcList, unsigned srcIndex,
                         uint32_t flags);
