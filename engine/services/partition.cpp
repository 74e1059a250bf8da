// The spatial partition grid.

#include "engine/services/partition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The grid's invariants are reported in the words of its members.
#define PARTITION_ASSERT_NAMED(expr, name) ((expr) ? (void) 0 : ErrorAssert(name, __FILE__, __LINE__))

namespace {

bool PartitionRectIsEmpty (const PartitionCellRect & rect) {
    return rect.x1 <= rect.x0 || rect.y1 <= rect.y0;
}

void PartitionEntryLeave (PartitionEntry * entry) {
    entry->cellRect[0] = entry->cellRect[1] = entry->cellRect[2] = entry->cellRect[3] = 0;
    entry->stamp[0] = entry->stamp[1] = UINT32_MAX;
}

void PartitionTagFree (Partition * partition, IPartition::Tag * tag) {
    tag->objectLink.Unlink();
    tag->cellLink.Unlink();
    tag->~Tag();
    PoolFree(&partition->m_tagPool, tag);
}

void PartitionAddTags (Partition * partition, void * object, PartitionEntry * entry, const PartitionCellRect & rect) {
    for (unsigned row = rect.y0; row < rect.y1; ++row) {
        for (unsigned column = rect.x0; column < rect.x1; ++column) {
            void * memory = PoolAlloc(&partition->m_tagPool, sizeof(IPartition::Tag), "IPartition::Tag");
            auto * tag    = new (memory) IPartition::Tag;
            tag->object   = object;
            tag->column   = (uint8_t) column;
            tag->row      = (uint8_t) row;
            entry->tags.LinkTail(tag);
            partition->m_cells[row * partition->m_dims.x + column].tags.LinkTail(tag);
        }
    }
}

void PartitionRemoveRect (Partition * partition, PartitionEntry * entry, const PartitionCellRect & rect) {
    if (PartitionRectIsEmpty(rect))
        return;
    for (IPartition::Tag * tag = entry->tags.Head(), * next; tag; tag = next) {
        next = entry->tags.Next(tag);
        if (tag->column >= rect.x0 && tag->column < rect.x1 && tag->row >= rect.y0 && tag->row < rect.y1)
            PartitionTagFree(partition, tag);
    }
    if (!entry->tags.Head())
        PartitionEntryLeave(entry);
}

void PartitionAddRect (Partition * partition, void * object, PartitionEntry * entry, const PartitionCellRect & rect) {
    if (!PartitionRectIsEmpty(rect))
        PartitionAddTags(partition, object, entry, rect);
}

// A viewer that is not a number stands at the low end.
float PartitionClampCoord (float value, float low, float high) {
    return value > low ? std::min(value, high) : low;
}

// The grid cell of the visibility window's first cell. Near the grid's start
// it lies before the grid and wraps below zero: only its sums with window
// cells are grid cells.
PartitionCellPos PartitionVisOrigin (const PartitionCellPos & viewerChunk, unsigned visLevel) {
    ASSERT(visLevel < MAP_VIS_MIP_LEVELS);
    const unsigned chunkLog2 = MAP_CHUNK_SIZE_LOG2 - MAP_VIS_TILES_PER_BIT_XY_LOG2 - visLevel;
    return { (viewerChunk.column - CAMERA_CHUNK_X) << chunkLog2, (viewerChunk.row - CAMERA_CHUNK_X) << chunkLog2 };
}

// False when the world rect, clipped to the grid, has no area.
bool PartitionCellRectOf (const Partition & partition, const MathRect & worldRect, PartitionCellRect * cells) {
    const MathRect & world = partition.m_worldRect;
    MathRect         clip  = { std::max(worldRect.x0, world.x0), std::max(worldRect.y0, world.y0),
                               std::min(worldRect.x1, world.x1), std::min(worldRect.y1, world.y1) };
    if (!(clip.x1 > clip.x0 && clip.y1 > clip.y0))
        return false;
    float inv = partition.m_invCellSize;
    // Grids whose sides are not whole cells round their counts to the nearest
    // whole number: indexes at the far edge are kept inside the grid.
    cells->x0 = std::min((unsigned) std::floor((clip.x0 - world.x0) * inv), partition.m_cellBounds.x1);
    cells->y0 = std::min((unsigned) std::floor((world.y1 - clip.y1) * inv), partition.m_cellBounds.y1);
    cells->x1 = std::min((unsigned) std::ceil((clip.x1 - world.x0) * inv), partition.m_cellBounds.x1);
    cells->y1 = std::min((unsigned) std::ceil((world.y1 - clip.y0) * inv), partition.m_cellBounds.y1);
    return !PartitionRectIsEmpty(*cells);
}

} // namespace

Partition::Partition () {
    PartitionInit(this);
}

void PartitionInit (Partition * partition) {
    ASSERT(!partition->m_cells.Count());
    partition->m_created = 0;
    PoolInit(&partition->m_tagPool);
    partition->m_results.SetCount(0);
}

Partition::~Partition () {
    PartitionDestroy(this);
}

void PartitionCreate (Partition * partition, const MathRect & worldRect, unsigned chunkTilesXy) {
    ASSERT(MathIsPow2(chunkTilesXy));
    ASSERT(chunkTilesXy >= MAP_VIS_TILES_PER_BIT_XY);
    ASSERT(chunkTilesXy < (1 << (MAP_VIS_TILES_PER_BIT_XY_LOG2 + MAP_VIS_MIP_LEVELS)));
    float cellSize = (float) chunkTilesXy * MAP_TILE_SIZE;
    if (partition->m_created)
        PartitionClear(partition);
    else
        partition->m_created = 1;

    partition->m_worldRect   = worldRect;
    partition->m_invCellSize = 1.0f / cellSize;
    unsigned columns = (unsigned) std::lround((worldRect.x1 - worldRect.x0) * partition->m_invCellSize);
    unsigned rows    = (unsigned) std::lround((worldRect.y1 - worldRect.y0) * partition->m_invCellSize);
    partition->m_dims       = { columns, rows };
    partition->m_cellBounds = { 0, 0, columns, rows };
    PARTITION_ASSERT_NAMED(partition->m_dims.x < 256, "m_dims.x < 256");
    PARTITION_ASSERT_NAMED(partition->m_dims.y < 256, "m_dims.y < 256");

    partition->m_cells.SetAlloc(columns * rows, columns * rows);
    PartitionCell * cell = partition->m_cells.Ptr();
    float           top  = worldRect.y1;
    for (unsigned row = 0; row < rows; ++row) {
        float bottom = top - cellSize;
        float x      = worldRect.x0;
        for (unsigned column = 0; column < columns; ++column, ++cell) {
            float right = x + cellSize;
            cell->rect  = { x, bottom, right, top };
            x           = right;
        }
        top = bottom;
    }
}

void PartitionClear (Partition * partition) {
    if (!partition->m_created)
        return;
    for (PartitionCell & cell : partition->m_cells) {
        while (IPartition::Tag * tag = cell.tags.Head()) {
            PartitionEntryLeave(PartitionGetEntry(*partition, tag->object));
            PartitionTagFree(partition, tag);
        }
    }
}

// Clearing first keeps an owner that skipped it from holding freed tags.
void PartitionDestroy (Partition * partition) {
    PartitionClear(partition);
    partition->m_results.Destroy();
    partition->m_cells.Destroy();
    PoolDestroy(&partition->m_tagPool);
    // A destroyed grid has no cells: queries must see it as not created.
    partition->m_created = 0;
}

PartitionCellRect PartitionGetCellRect (const Partition & partition, const MathRect & worldRect) {
    PartitionCellRect cells;
    if (!PartitionCellRectOf(partition, worldRect, &cells))
        return {};
    return cells;
}

void PartitionUpdateRect (Partition * partition, void * object, const MathRect & worldRect) {
    PARTITION_ASSERT_NAMED(partition->m_created, "m_created");
    PartitionCellRect newRect;
    if (!PartitionCellRectOf(*partition, worldRect, &newRect)) {
        PartitionRemove(partition, object);
        return;
    }
    PartitionEntry * entry    = PartitionGetEntry(*partition, object);
    const uint8_t    bytes[4] = { (uint8_t) newRect.x0, (uint8_t) newRect.y0, (uint8_t) newRect.x1, (uint8_t) newRect.y1 };
    if (!memcmp(bytes, entry->cellRect, sizeof(bytes)))
        return;
    const uint8_t *         old     = entry->cellRect;
    const PartitionCellRect oldRect = { old[0], old[1], old[2], old[3] };

    const PartitionCellRect both = { std::max(oldRect.x0, newRect.x0), std::max(oldRect.y0, newRect.y0),
                                     std::min(oldRect.x1, newRect.x1), std::min(oldRect.y1, newRect.y1) };
    bool oldInsideNew = both.x0 == oldRect.x0 && both.y0 == oldRect.y0 && both.x1 == oldRect.x1 &&
                        both.y1 == oldRect.y1;
    if (PartitionRectIsEmpty(both) || oldInsideNew) {
        if (!PartitionRectIsEmpty(oldRect))
            PartitionRemove(partition, object);
        PartitionAddTags(partition, object, entry, newRect);
    }
    else {
        // The strips beside the common part: full-height columns, then the
        // rows above and below it.
        PartitionRemoveRect(partition, entry, { oldRect.x0, oldRect.y0, both.x0, oldRect.y1 });
        PartitionRemoveRect(partition, entry, { both.x1, oldRect.y0, oldRect.x1, oldRect.y1 });
        PartitionRemoveRect(partition, entry, { both.x0, oldRect.y0, both.x1, both.y0 });
        PartitionRemoveRect(partition, entry, { both.x0, both.y1, both.x1, oldRect.y1 });
        PartitionAddRect(partition, object, entry, { newRect.x0, newRect.y0, both.x0, newRect.y1 });
        PartitionAddRect(partition, object, entry, { both.x1, newRect.y0, newRect.x1, newRect.y1 });
        PartitionAddRect(partition, object, entry, { both.x0, newRect.y0, both.x1, both.y0 });
        PartitionAddRect(partition, object, entry, { both.x0, both.y1, both.x1, newRect.y1 });
    }
    memcpy(entry->cellRect, bytes, sizeof(bytes));
}

void PartitionUpdateCircle (Partition * partition, void * object, const MathVec2 & center, float radius) {
    PartitionUpdateRect(partition, object,
                        { center.x - radius, center.y - radius, center.x + radius, center.y + radius });
}

void PartitionRemove (Partition * partition, void * object) {
    PARTITION_ASSERT_NAMED(partition->m_created, "m_created");
    PartitionEntry * entry = PartitionGetEntry(*partition, object);
    PartitionEntryLeave(entry);
    while (IPartition::Tag * tag = entry->tags.Head())
        PartitionTagFree(partition, tag);
}

void PartitionQueryRect (Partition * partition, const PartitionCellRect & rect) {
    PARTITION_ASSERT_NAMED(partition->m_created, "m_created");
    const PartitionCellRect & bounds = partition->m_cellBounds;
    const PartitionCellRect   clamp  = { std::max(rect.x0, bounds.x0), std::max(rect.y0, bounds.y0),
                                         std::min(rect.x1, bounds.x1), std::min(rect.y1, bounds.y1) };
    partition->m_results.ShrinkCount(0);
    if (PartitionRectIsEmpty(clamp))
        return;
    for (unsigned row = clamp.y0; row < clamp.y1; ++row) {
        for (unsigned column = clamp.x0; column < clamp.x1; ++column) {
            PartitionCell & cell = partition->m_cells[row * partition->m_dims.x + column];
            if (cell.tags.Head())
                partition->m_results.Add(&cell);
        }
    }
}

PartitionCellRect PartitionClipVisRect (const PartitionCellRect & rect, const PartitionCellPos & viewerChunk,
                                        unsigned visLevel) {
    const PartitionCellPos origin = PartitionVisOrigin(viewerChunk, visLevel);
    const int              size   = (int) (MAP_CX >> visLevel);
    auto                   clip   = [size](unsigned cell, int start) {
        return (unsigned) std::clamp((int) cell - start, 0, size);
    };
    return { clip(rect.x0, (int) origin.column), clip(rect.y0, (int) origin.row), clip(rect.x1, (int) origin.column),
             clip(rect.y1, (int) origin.row) };
}

void PartitionQueryView (PartitionView * partition, const MathVec2 & viewer, const uint32_t * visFirst,
                         const uint32_t * visSecond) {
    PARTITION_ASSERT_NAMED(partition->IsCreated(), "this->IsCreated()");
    partition->m_results.ShrinkCount(0);

    const MathRect & world  = partition->m_worldRect;
    const float      x      = PartitionClampCoord(viewer.x, world.x0, world.x1 - 1);
    const float      y      = PartitionClampCoord(viewer.y, world.y0, world.y1 - 1);
    const unsigned   tileX  = (unsigned) std::floor((x - world.x0) / MAP_TILE_SIZE);
    const unsigned   tileY  = (unsigned) std::floor((world.y1 - y) / MAP_TILE_SIZE);
    const unsigned   level  = partition->m_visLevel;
    const unsigned   cellX  = tileX >> (level + 1);
    const unsigned   cellY  = tileY >> (level + 1);
    const unsigned   radius = partition->m_viewRadius;
    const PartitionCellRect & bounds = partition->m_cellBounds;
    const PartitionCellRect   window = { std::max(cellX > radius ? cellX - radius : 0, bounds.x0),
                                         std::max(cellY > radius ? cellY - radius : 0, bounds.y0),
                                         std::min(cellX + radius, bounds.x1), std::min(cellY + radius, bounds.y1) };
    if (PartitionRectIsEmpty(window))
        return;

    // The window clipped to the visibility window: a radius past it reads no
    // bits outside the grids.
    const PartitionCellPos  chunk   = { tileX >> MAP_CHUNK_SIZE_LOG2, tileY >> MAP_CHUNK_SIZE_LOG2 };
    const PartitionCellPos  origin  = PartitionVisOrigin(chunk, level);
    const PartitionCellRect vis     = PartitionClipVisRect(window, chunk, level);
    const unsigned          stride  = ((MAP_CX >> level) + 31) >> 5;
    for (unsigned visY = vis.y0; visY < vis.y1; ++visY) {
        const uint32_t * first  = visFirst + visY * stride;
        const uint32_t * second = visSecond + visY * stride;
        PartitionCell *  row    = partition->m_cells.Ptr() + (visY + origin.row) * partition->m_dims.x;
        for (unsigned visX = vis.x0; visX < vis.x1; ++visX) {
            uint32_t flags = (first[visX >> 5] >> (visX & 31) & 1) * PARTITION_VIS_FIRST |
                             (second[visX >> 5] >> (visX & 31) & 1) * PARTITION_VIS_SECOND;
            PartitionCell & cell = row[visX + origin.column];
            if (!flags || !cell.tags.Head())
                continue;
            cell.visFlags = flags;
            partition->m_results.Add(&cell);
        }
    }
}
