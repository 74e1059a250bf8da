// Proportional placement: each of the four bands of the cell keeps the right
// edge reached so far, so a glyph may tuck under an overhang of the one
// before it. The arithmetic is unsigned 32-bit and wraps: a band without
// pixels has left 0xFFFFFFFF, and callers rely on the wrapped results.

#include "engine/gr/fnt/fnt.h"

#include <algorithm>

void FntLanesInit (FntLanes * lanes, uint32_t value) {
    lanes->pen = value;
    for (uint32_t & lane : lanes->lane)
        lane = value;
}

void FntLanesClear (FntLanes * lanes) {
    FntLanesInit(lanes, 0);
}

uint32_t FntLanesFlush (FntLanes * lanes, uint32_t advance) {
    uint32_t farthest = lanes->pen;
    for (uint32_t lane : lanes->lane)
        farthest = std::max(farthest, lane);
    FntLanesInit(lanes, farthest + advance);
    return farthest;
}

uint32_t FntLanesFit (FntLanes * lanes, const FntProfile & profile, uint32_t spacing, bool force) {
    if (!profile.hasProfile && !force) {
        lanes->pen = std::max(lanes->pen, lanes->lane[0]) + spacing;
        return lanes->pen;
    }
    uint32_t reach = 0;
    for (unsigned b = 0; b < 4; ++b) {
        if (!profile.width[b])
            continue;
        uint32_t lane      = lanes->lane[b];
        uint32_t candidate = profile.left[b] <= lane ? lane - profile.left[b] : lane;
        lanes->pen = std::max(lanes->pen, candidate);
        reach      = std::max(reach, profile.left[b] + profile.width[b]);
    }
    lanes->pen += spacing;
    reach /= 3;
    for (uint32_t lane : lanes->lane) {
        if (lane >= reach)
            lanes->pen = std::max(lanes->pen, lane - reach);
    }
    return lanes->pen;
}

uint32_t FntLanesAdd (FntLanes * lanes, const FntProfile & profile, uint32_t spacing) {
    lanes->pen += spacing;
    if (!profile.hasProfile) {
        uint32_t right = std::max(lanes->lane[0] + spacing, lanes->pen + profile.width[0]);
        for (uint32_t & lane : lanes->lane)
            lane = right;
        return right;
    }
    uint32_t right = lanes->pen;
    for (unsigned b = 0; b < 4; ++b) {
        uint32_t reach = profile.width[b] ? lanes->pen + profile.left[b] + profile.width[b] : lanes->pen;
        lanes->lane[b] = std::max(lanes->lane[b] + spacing, reach);
        right          = std::max(right, lanes->lane[b]);
    }
    return right;
}
