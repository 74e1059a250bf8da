// Map files as downloaded and as stored: the input is the file. A load either
// fails or gives a map of a usable rect; a bloat either fails or writes a
// client map that loads again unless a chunk's own content fails it.

#include "engine/map/mapdata.h"
#include "engine/map/sight/sight.h"
#include "base/services/riff.h"
#include "testing/fuzz/fuzzinput.h"

#include <cmath>

namespace {

constexpr wchar_t FUZZ_MAP_NAME[] = L"fuzz.map";

void CheckLoad (unsigned bytes, const uint8_t * data) {
    MapProgress progress(nullptr, 0);
    Map *       map = MapDataLoad(MAP_TYPE_CLIENT, FUZZ_MAP_NAME, 0, bytes, data, &progress);
    if (!map)
        return;
    const MapRect & r = map->params.rect;
    FUZZ_CHECK(std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1));
    FUZZ_CHECK(r.x1 >= r.x0 && r.y1 >= r.y0);
    FUZZ_CHECK(map->terrain && map->path && map->pathEngine && map->sight);
    // The import checked the tables the queries read in place.
    for (const float radius : { 0.0f, 8.0f }) {
        float fraction = 2.0f;
        if (SightQuery(map->sight, { r.x0, r.y0, 0 }, { r.x1, r.y1, 0 }, 0, &fraction, radius))
            FUZZ_CHECK(fraction >= 0 && fraction < 1);
    }
    MapDataDestroy(map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    if (!size)
        return 0;
    FuzzCopy file(data, size);
    CheckLoad(file.bytes, file.data);

    MapProgress     progress(nullptr, 0);
    TArray<uint8_t> out;
    if (MapDataBloat(FUZZ_MAP_NAME, file.bytes, file.data, MAP_TYPE_CLIENT, MAP_STAGE_BLOAT, &progress, &out)) {
        FUZZ_CHECK(RiffGetType(out.Count(), out.Ptr()) == MAP_RIFF_TYPE_CLIENT);
        CheckLoad(out.Count(), out.Ptr());
    } else {
        FUZZ_CHECK(!out.Count());
    }
    return 0;
}
