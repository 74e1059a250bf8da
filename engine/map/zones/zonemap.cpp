// The zone map: per level a window of cells around the viewer in a ring
// buffer. Moving a window clears the cells that leave it and populates the
// cells that enter it; the cells in both keep their ring positions. A cell
// stores its props as one group of consecutive records in the group array
// of its count; freed groups are reused through one free list per count.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned ZONE_EXTRA_CELLS[ZONE_LEVEL_COUNT] = { 4, 1, 1, 1, 1 };
constexpr int32_t  ZONE_NO_GROUP                      = -1;

float CellSize (unsigned level) {
    return ZONE_CELL_SIZE * (float) (1u << level);
}

int32_t Wrap (int32_t value, uint32_t side) {
    const int32_t m = value % (int32_t) side;
    return m < 0 ? m + (int32_t) side : m;
}

uint32_t & CellAt (ZoneLevel & level, int32_t x, int32_t y) {
    const int32_t u = Wrap(x - level.originX + level.offsetX, level.sideX);
    const int32_t v = Wrap(y - level.originY + level.offsetY, level.sideY);
    return level.cells[(unsigned) u + level.sideX * (unsigned) v];
}

bool Contains (const ZoneCellRect & r, int32_t x, int32_t y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

bool IsEmpty (const ZoneCellRect & r) {
    return r.x1 <= r.x0 || r.y1 <= r.y0;
}

void FreeGroup (ZoneMap * map, uint32_t word) {
    const unsigned count = word >> ZONE_CELL_COUNT_SHIFT;
    const uint32_t index = word & ZONE_CELL_INDEX_MASK;
    ZoneProp *     props = map->groups[count - 1].Ptr() + index;
    for (unsigned i = 0; i < count; ++i) {
        if (props[i].mipLevel && props[i].model)
            HandleClose(props[i].model);
    }
    props[0].word             = (uintptr_t) (intptr_t) map->freeGroup[count - 1];
    map->freeGroup[count - 1] = (int32_t) index;
}

uint32_t TakeGroup (ZoneMap * map, unsigned count) {
    ASSERT(count);
    ASSERT(count <= SLOTS_PER_CHUNK);
    TArray<ZoneProp> & array = map->groups[count - 1];
    int32_t &          head  = map->freeGroup[count - 1];
    if (head != ZONE_NO_GROUP) {
        const uint32_t index = (uint32_t) head;
        head                 = (int32_t) (intptr_t) array[index].word;
        return index;
    }
    const uint32_t index = array.Count();
    ASSERT(index + count <= ZONE_CELL_INDEX_MASK);
    array.SetCount(index + count);
    return index;
}

// The cells of the rect that lie outside keep (all of them when keep is
// empty), rows from y0 up, columns from x0 up.
template <class F>
void ForDifference (const ZoneCellRect & rect, const ZoneCellRect & keep, F && f) {
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            if (!Contains(keep, x, y))
                f(x, y);
        }
    }
}

void ClearCell (ZoneMap * map, unsigned level, int32_t x, int32_t y) {
    uint32_t & word = CellAt(map->levels[level], x, y);
    if (word >> ZONE_CELL_COUNT_SHIFT)
        FreeGroup(map, word);
    word = 0;
}

} // namespace

ZoneCellRect ZoneRectClip (const ZoneCellRect & r, const ZoneCellRect & bounds) {
    ZoneCellRect clipped = { std::max(r.x0, bounds.x0), std::max(r.y0, bounds.y0), std::min(r.x1, bounds.x1),
                             std::min(r.y1, bounds.y1) };
    return IsEmpty(clipped) ? ZoneCellRect{} : clipped;
}

bool ZoneRectEqual (const ZoneCellRect & a, const ZoneCellRect & b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

unsigned ZoneWindowRadius (unsigned level, unsigned rangeScale) {
    const unsigned size = (unsigned) CellSize(level);
    return ZoneLevelRange(level, rangeScale) / size + ZONE_EXTRA_CELLS[level];
}

float ZoneCullDistance (const ZoneMap & map, unsigned level) {
    return CellSize(level) * (float) (ZoneWindowRadius(level, map.rangeScale) - 1);
}

void ZoneMapInit (ZoneMap * map, const MathRect & rect, uint32_t flags) {
    ASSERT(MathRectIsValid(rect));
    map->rect  = rect;
    map->flags = flags;
    for (unsigned l = 0; l < ZONE_LEVEL_COUNT; ++l) {
        ZoneLevel & level = map->levels[l];
        const float size  = CellSize(l);
        level.sideX = level.sideY = 2 * ZoneWindowRadius(l, map->rangeScale);
        level.bounds = { (int32_t) std::floor(rect.x0 / size), (int32_t) std::floor(rect.y0 / size),
                         (int32_t) std::floor(rect.x1 / size), (int32_t) std::floor(rect.y1 / size) };
        level.cells.SetCount(level.sideX * level.sideY);
        level.cells.ZeroRange(0, level.cells.Count());
        level.active = {};
    }
    // Blocks of level 0: one more than its side holds, for a window off the 4-cell grid.
    map->blockSide = (map->levels[0].sideX + ZONE_BLOCK_CELLS - 1) / ZONE_BLOCK_CELLS + 1;
    map->clusters.SetCount(map->blockSide * map->blockSide);
    for (ZoneCluster & cluster : map->clusters)
        cluster = {};
    for (int32_t & head : map->freeGroup)
        head = ZONE_NO_GROUP;
    // The default viewer stands west and north of the map, looking at the origin.
    map->eye            = { rect.x0 - (rect.x1 - rect.x0), rect.y1 + (rect.y1 - rect.y0), 0 };
    map->target         = {};
    map->m_propsInvalid = 1;
}

uint32_t ZoneCellWord (const ZoneMap & map, unsigned level, int32_t x, int32_t y) {
    ZoneLevel & l = const_cast<ZoneLevel &>(map.levels[level]);
    return Contains(l.active, x, y) ? CellAt(l, x, y) : 0;
}

ZoneProp * ZoneCellProps (ZoneMap * map, uint32_t word) {
    const unsigned count = word >> ZONE_CELL_COUNT_SHIFT;
    return count ? map->groups[count - 1].Ptr() + (word & ZONE_CELL_INDEX_MASK) : nullptr;
}

void ZoneCellStore (ZoneMap * map, unsigned level, int32_t x, int32_t y, uint32_t slotMask, unsigned count,
                    const ZoneProp props[]) {
    const uint32_t index = TakeGroup(map, count);
    std::copy(props, props + count, map->groups[count - 1].Ptr() + index);
    CellAt(map->levels[level], x, y) = index | slotMask << ZONE_CELL_MASK_SHIFT | count << ZONE_CELL_COUNT_SHIFT;
}

void ZoneLevelSetRect (Zones * zones, unsigned level, const ZoneCellRect & rect) {
    ZoneMap *          map = &zones->map;
    ZoneLevel &        l   = map->levels[level];
    const ZoneCellRect old = l.active;
    const ZoneCellRect now = IsEmpty(rect) ? ZoneCellRect{} : rect;
    if (ZoneRectEqual(old, now))
        return;
    ASSERT((unsigned) (now.x1 - now.x0) <= l.sideX && (unsigned) (now.y1 - now.y0) <= l.sideY);
    const ZoneCellRect both = ZoneRectClip(old, now);
    ForDifference(old, both, [&](int32_t x, int32_t y) { ClearCell(map, level, x, y); });
    if (IsEmpty(both)) {
        l.originX = now.x0;
        l.originY = now.y0;
        l.offsetX = l.offsetY = 0;
    } else {
        // Origin and offset move together: the shared cells keep their places.
        l.offsetX = Wrap(l.offsetX + now.x0 - old.x0, l.sideX);
        l.offsetY = Wrap(l.offsetY + now.y0 - old.y0, l.sideY);
        l.originX += now.x0 - old.x0;
        l.originY += now.y0 - old.y0;
    }
    l.active = now;
    map->m_propsInvalid = 1;
    ForDifference(now, both, [&](int32_t x, int32_t y) { ZonePopulateCell(zones, level, x, y); });
    if (level == 0 && !zones->collector)
        ZoneClustersRefresh(zones, old, now);
}

void ZoneLevelSetWindow (Zones * zones, unsigned level, int32_t cx, int32_t cy) {
    ZoneLevel &   l = zones->map.levels[level];
    const int32_t w = (int32_t) (l.sideX / 2);
    ZoneLevelSetRect(zones, level, ZoneRectClip({ cx - w, cy - w, cx + w, cy + w }, l.bounds));
}

void ZoneMapClearAll (Zones * zones) {
    for (unsigned level = ZONE_LEVEL_COUNT; level-- > 0;)
        ZoneLevelSetRect(zones, level, {});
}
