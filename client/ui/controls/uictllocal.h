#pragma once
// What the frame bases of this folder share: art by archive file id, the
// close button's image lists and states, and the background colour slot.

#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"

constexpr unsigned UICTL_KEY_ESCAPE = 9;
// Layer mask bits of the non-client paint.
constexpr uint32_t UICTL_LAYER_0 = 0x1;
constexpr uint32_t UICTL_LAYER_1 = 0x2;
constexpr uint32_t UICTL_LAYER_2 = 0x4;
constexpr uint32_t UICTL_LAYER_3 = 0x8;

// Close-button images of 16 x 16 in a row of the art file.
inline HFrameImageList UiCtlCloseImageList (uint32_t artId, const Coord2u & artDims, unsigned images) {
    return FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 18, { 16, 16 }, artDims, UiArtName(artId), images);
}

// 0 normal, 1 hovered, 2 hovered and pressed.
inline unsigned UiCtlCloseImageIndex (FrameId frameId) {
    unsigned click = 0, track = 0;
    FrameGetNonClientState(frameId, &click, &track);
    if (track != FRAME_ELEMENT_CLOSE)
        return 0;
    return click == FRAME_ELEMENT_CLOSE ? 2 : 1;
}

// A hit test's answer when its point lies in [x0, x1) x [y0, y1).
inline bool UiCtlHitRect (const FrameMsgHitTest & hit, const MathRect & rect, unsigned element) {
    const MathVec2 & p = hit.point;
    if (p.x < rect.x0 || p.x >= rect.x1 || p.y < rect.y0 || p.y >= rect.y1)
        return false;
    *hit.result = element;
    return true;
}

inline uint32_t UiCtlBackground (const FrameMsgHdr & hdr) {
    return (uint32_t) (uintptr_t) *hdr.param;
}
inline bool UiCtlHasBackground (const FrameMsgHdr & hdr) {
    return (UiCtlBackground(hdr) >> 24) != 0;
}
// UI_MSG_SET_BACKGROUND_COLOR: stores a changed colour and repaints.
inline void UiCtlSetBackground (const FrameMsgHdr & hdr, const void * msg) {
    const uint32_t color = *(const uint32_t *) msg;
    if (color == UiCtlBackground(hdr))
        return;
    *hdr.param = (void *) (uintptr_t) color;
    FrameInvalidate(hdr.frameId);
}

// Text that an engine control asks its look to draw, on the looks' text
// layer, with the look's layout and effect bits added to the request's own.
constexpr unsigned UICTL_TEXT_LAYER = 6;
inline void UiCtlDrawText (FrameId frameId, const FrameMsgText & text, uint32_t extraLayout, uint32_t extraEffects,
                           Argb color) {
    FrameDrawText(frameId, text.text, text.maxChars, text.rect, text.flags | extraLayout, FRAME_TEXT_STYLE_DEFAULT,
                  text.wordA | extraEffects, color, text.params, (TArray<HGrModel> *) text.models, UICTL_TEXT_LAYER);
}

// FRAME_MSG_NONCLIENT_STATE: the close button repaints when its state changed.
inline void UiCtlCloseStateChanged (const FrameMsgHdr & hdr, const void * msg) {
    if (((const FrameNonClientStateMsg *) msg)->changedMask & (1u << FRAME_ELEMENT_CLOSE))
        FrameInvalidateLayers(hdr.frameId, UICTL_LAYER_2);
}
