// The groundcover atlas: every groundcover texture packed into one DXT3
// texture by halving blocks. Sizes come in 17 classes of 64 × 2^k texels,
// odd classes twice as wide as high, so two blocks of a class make one of
// the next and the packing is a walk down a binary tree.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/log.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned ZONE_ATLAS_MIN_SIDE = 8;
constexpr unsigned ZONE_ATLAS_MAX_SIDE = 512;

bool IsPowerOfTwo (unsigned v) {
    return v && !(v & (v - 1));
}

// The class of a size the atlas takes; any other size counts as 8 × 8.
unsigned SizeClass (const Coord2u & size) {
    const unsigned w = size.x, h = size.y;
    if (w < ZONE_ATLAS_MIN_SIDE || h < ZONE_ATLAS_MIN_SIDE || w > ZONE_ATLAS_MAX_SIDE || h > ZONE_ATLAS_MAX_SIDE
        || h > w || w > 2 * h || !IsPowerOfTwo(w) || !IsPowerOfTwo(h))
        return 0;
    unsigned area = w * h, log2 = 0;
    while (area >>= 1)
        ++log2;
    return log2 - 6;
}

} // namespace

Coord2u ZoneAtlasClassSize (unsigned sizeClass) {
    ASSERT(sizeClass < ZONE_ATLAS_CLASSES);
    return { ZONE_ATLAS_MIN_SIDE << ((sizeClass + 1) / 2), ZONE_ATLAS_MIN_SIDE << (sizeClass / 2) };
}

bool ZoneAtlasPack (unsigned count, const Coord2u sizes[], Coord2u places[], Coord2u * atlasSize) {
    ASSERT(!count || (sizes && places));
    ASSERT(atlasSize);
    std::vector<unsigned> classes(count);
    unsigned              perClass[ZONE_ATLAS_CLASSES] = {};
    for (unsigned i = 0; i < count; ++i)
        ++perClass[classes[i] = SizeClass(sizes[i])];
    // Carried up: the blocks of each class that the classes below fill.
    unsigned carried[ZONE_ATLAS_CLASSES];
    carried[0] = perClass[0];
    for (unsigned k = 1; k < ZONE_ATLAS_CLASSES; ++k)
        carried[k] = (carried[k - 1] + 1) / 2 + perClass[k];
    const unsigned top = ZONE_ATLAS_CLASSES - 1;
    if (carried[top] >= 2) {
        LogPrintf(LOG_ERROR, "Maximum groundcover texture budget exceeded");
        std::fill(places, places + count, Coord2u{ 0, 0 });
        *atlasSize = ZoneAtlasClassSize(top);
        return false;
    }
    unsigned root = top;
    while (root > 1 && carried[root - 1] == 1)
        --root;
    *atlasSize = ZoneAtlasClassSize(root);

    // Largest class first; within a class the later index first.
    std::vector<unsigned> order(count);
    for (unsigned i = 0; i < count; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
        return classes[a] * 65536u + a > classes[b] * 65536u + b;
    });
    std::vector<Coord2u> nodes = { { 0, 0 } }, children;
    unsigned             next  = 0;
    for (unsigned k = root + 1; k-- > 0;) {
        const unsigned inner = k ? (carried[k - 1] + 1) / 2 : 0;
        ASSERT(nodes.size() == inner + perClass[k] || k == root);
        for (unsigned n = inner; n < nodes.size() && next < count; ++n)
            places[order[next++]] = nodes[n];
        if (!k)
            break;
        const Coord2u size = ZoneAtlasClassSize(k);
        children.clear();
        for (unsigned n = 0; n < inner; ++n) {
            children.push_back(nodes[n]);
            if (children.size() < carried[k - 1])
                children.push_back(k & 1 ? Coord2u{ nodes[n].x + size.x / 2, nodes[n].y }
                                         : Coord2u{ nodes[n].x, nodes[n].y + size.y / 2 });
        }
        nodes.swap(children);
    }
    ASSERT(next == count);
    return true;
}
