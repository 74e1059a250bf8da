#pragma once
// Composite (layered character) textures: the components that texture
// parts belong to, the texture blits and each blit's entries per
// profession, sex and component.

#include <cstdint>

constexpr unsigned COMPOSITE_COMPONENTS  = 8;
constexpr unsigned COMPOSITE_TYPES       = 20;
constexpr unsigned COMPOSITE_BLIT_IDS    = 6;  // a body model's blit textures

struct ConstCompositeDims {
    uint32_t width;
    uint32_t height;
};

struct ConstCompositeBlit {
    uint32_t                   fileId;
    uint32_t                   x;
    uint32_t                   y;
    const ConstCompositeDims * dims;  // the size of the texture it lands in
};

unsigned ConstCompositeGetComponent (unsigned type);
const ConstCompositeDims & ConstCompositeGetBlitDims (unsigned blitId);
unsigned ConstCompositeGetBlitFormat (unsigned blitId);  // an image pixel format
// The entries of one component of a blit list and their count.
const ConstCompositeBlit * ConstCompositeGetBlitList (unsigned profession, unsigned sex, unsigned blitId,
                                                      unsigned component, unsigned * count);
