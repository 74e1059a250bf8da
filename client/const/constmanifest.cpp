// The manifests name the synthetic archive's remote files: each a run of
// consecutive base ids, laid out once at first use.
#include "client/const/constmanifest.h"

#include "base/rtl/error.h"

namespace {

constexpr uint32_t CONSTMANIFEST_BUILD_ID = 381329;

struct ConstManifestRun {
    uint32_t first;
    unsigned count;
};

constexpr ConstManifestRun s_manifestRuns[] = {
    { 0x10000, MANIFEST_STARTUP_COUNT },
    { 0x20000, MANIFEST_CORE_COUNT },
    { 0x30000, MANIFEST_EXTRA_COUNT },
};

template <unsigned Kind>
const uint32_t * ConstManifestList () {
    static const struct Ids {
        uint32_t ids[s_manifestRuns[Kind].count];
        Ids () {
            for (unsigned i = 0; i < s_manifestRuns[Kind].count; ++i)
                ids[i] = s_manifestRuns[Kind].first + i;
        }
    } s_ids;
    return s_ids.ids;
}

} // namespace

const uint32_t * ConstManifestGet (unsigned manifest, unsigned * count) {
    ASSERT(count);
    const uint32_t * ids;
    switch (manifest) {
        case MANIFEST_STARTUP: ids = ConstManifestList<MANIFEST_STARTUP>(); break;
        case MANIFEST_CORE:    ids = ConstManifestList<MANIFEST_CORE>(); break;
        case MANIFEST_EXTRA:   ids = ConstManifestList<MANIFEST_EXTRA>(); break;
        default:
            ASSERT_SWITCH(manifest);
            *count = 0;
            return nullptr;
    }
    *count = s_manifestRuns[manifest].count;
    return ids;
}

uint32_t ConstGetBuildId () {
    return CONSTMANIFEST_BUILD_ID;
}
