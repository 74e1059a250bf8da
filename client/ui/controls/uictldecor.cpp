#include "client/ui/controls/uictldecor.h"

#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

struct UiDecorArt {
    uint32_t artId;  // the local world's own art
    Coord2u  artDims;
    MathRect borders;  // the ends and edges that keep their size, in art texels
    float    thickness;  // in pixels
};

// Plain, rule, groove, gap.
constexpr UiDecorArt UI_DECOR_ARTS[] = {
    { 976020, { 64, 16 }, { 16, 4, 16, 4 }, 8 },
    { 976021, { 64, 8 }, { 16, 0, 16, 0 }, 8 },
    { 976022, { 32, 16 }, { 8, 0, 8, 0 }, 12 },
    { 976023, { 64, 4 }, { 16, 0, 16, 0 }, 4 },
};

const UiDecorArt & UiDecorArtOf (uint32_t styles) {
    if (styles & UI_DECOR_STYLE_GAP)
        return UI_DECOR_ARTS[3];
    if (styles & UI_DECOR_STYLE_GROOVE)
        return UI_DECOR_ARTS[2];
    if (styles & UI_DECOR_STYLE_RULE)
        return UI_DECOR_ARTS[1];
    return UI_DECOR_ARTS[0];
}

void UiDecorPaint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & 1))
        return;
    const UiDecorArt & art = UiDecorArtOf(hdr.styles);
    FrameDrawArtRegion(hdr.frameId, paint.frameRect, art.borders, UiArtName(art.artId), art.artDims, UI_ART_TEX_OP,
                       UI_ART_LAYER_FLAGS, 0, nullptr);
}

} // namespace

int UiCtlDecorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            break;
        case FRAME_MSG_PAINT:
            UiDecorPaint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MEASURE:
            ((const FrameMsgMeasure *) msg)->answer->y = UiDecorArtOf(hdr.styles).thickness * FrameGetPixelSize();
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
