// Composite texture components and blit lists.

#include "client/const/constcomposite.h"

#include "client/const/constchar.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct BlitList {
    const struct ConstCompositeBlit * entries;
    uint32_t                          offsets[COMPOSITE_COMPONENTS + 1];  // component c: [c, c + 1)
};

constexpr unsigned BLIT_SMALL = 2;  // 256 x 128

// The small blit's size, copied at start-up for the entries that land in it.
ConstCompositeDims s_smallDims;

#include "constcomposite_tables.inc"

STATIC_ASSERT(arrsize(s_components) == COMPOSITE_TYPES);
STATIC_ASSERT(arrsize(s_dims) == MODEL_NUM_TEX_BLITIDS);
STATIC_ASSERT(arrsize(s_format) == MODEL_NUM_TEX_BLITIDS);
STATIC_ASSERT(arrsize(s_blitList) == CHAR_PROFESSIONS * CHAR_APPEARANCE_SEXES * MODEL_NUM_TEX_BLITIDS);

struct CSmallDimsInit {
    CSmallDimsInit () {
        s_smallDims = s_dims[BLIT_SMALL];
    }
} s_smallDimsInit;

} // namespace

unsigned ConstCompositeGetComponent (unsigned type) {
    ASSERT(type < arrsize(s_components));
    return s_components[type];
}

const ConstCompositeDims & ConstCompositeGetBlitDims (unsigned blitId) {
    ASSERT(blitId < MODEL_NUM_TEX_BLITIDS);
    return s_dims[blitId];
}

unsigned ConstCompositeGetBlitFormat (unsigned blitId) {
    ASSERT(blitId < MODEL_NUM_TEX_BLITIDS);
    return s_format[blitId];
}

const ConstCompositeBlit * ConstCompositeGetBlitList (unsigned profession, unsigned sex, unsigned blitId,
                                                      unsigned component, unsigned * count) {
    ASSERT(profession < CHAR_PROFESSIONS);
    ASSERT(sex < CHAR_APPEARANCE_SEXES);
    ASSERT(blitId < MODEL_NUM_TEX_BLITIDS);
    ASSERT(component < COMPOSITE_COMPONENTS);
    ASSERT(count);
    const BlitList & list = s_blitList[(profession * CHAR_APPEARANCE_SEXES + sex) * MODEL_NUM_TEX_BLITIDS + blitId];
    *count = list.offsets[component + 1] - list.offsets[component];
    return list.entries + list.offsets[component];
}
