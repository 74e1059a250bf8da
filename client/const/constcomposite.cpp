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
STATIC_ASSERT(arrsize(s_dims) == COMPOSITE_BLIT_IDS);
STATIC_ASSERT(arrsize(s_format) == COMPOSITE_BLIT_IDS);
STATIC_ASSERT(arrsize(s_blitList) == CHAR_PROFESSIONS * CHAR_APPEARANCE_SEXES * COMPOSITE_BLIT_IDS);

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
    ASSERT(blitId < COMPOSITE_BLIT_IDS);
    return s_dims[blitId];
}

unsigned ConstCompositeGetBlitFormat (unsigned blitId) {
    ASSERT(blitId < COMPOSITE_BLIT_IDS);
    return s_format[blitId];
}

const ConstCompositeBlit * ConstCompositeGetBlitList (unsigned profession, unsigned sex, unsigned blitId,
                                                      unsigned component, unsigned * count) {
    ASSERT(profession < CHAR_PROFESSIONS);
    ASSERT(sex < CHAR_APPEARANCE_SEXES);
    ASSERT(blitId < COMPOSITE_BLIT_IDS);
    ASSERT(component < COMPOSITE_COMPONENTS);
    ASSERT(count);
    const BlitList & list = s_blitList[(profession * CHAR_APPEARANCE_SEXES + sex) * COMPOSITE_BLIT_IDS + blitId];
    *count = list.offsets[component + 1] - list.offsets[component];
    return list.entries + list.offsets[component];
}
