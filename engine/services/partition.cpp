// The spatial partition grid.

#include "engine/services/partition.h"

#include <algorithm>
#include <cmath>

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
            partition->m_cells[row * partition->m_dims[0] + column].tags.LinkTail(tag);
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
    PoolInit(&m_tagPool);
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
    partition->m_dims[0]    = columns;
    partition->m_dims[1]    = rows;
    partition->m_cellBounds = { 0, 0, columns, rows };
    ASSERT(partition->m_dims[0] < 256);
    ASSERT(partition->m_dims[1] < 256);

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
}

PartitionCellRect PartitionGetCellRect (const Partition & partition, const MathRect & worldRect) {
    PartitionCellRect cells;
    if (!PartitionCellRectOf(partition, worldRect, &cells))
        return {};
    return cells;
}

void PartitionUpdateRect (Partition * partition, void * object, const MathRect & worldRect) {
    ASSERT(partition->m_created);
    PartitionCellRect newRect;
    if (!PartitionCellRectOf(*partition, worldRect, &newRect)) {
        PartitionRemove(partition, object);
        return;
    }
    PartitionEntry *        entry   = PartitionGetEntry(*partition, object);
    const uint8_t *         bytes   = entry->cellRect;
    const PartitionCellRect oldRect = { bytes[0], bytes[1], bytes[2], bytes[3] };
    if (oldRect.x0 == newRect.x0 && oldRect.y0 == newRect.y0 && oldRect.x1 == newRect.x1 && oldRect.y1 == newRect.y1)
        return;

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
    entry->cellRect[0] = (uint8_t) newRect.x0;
    entry->cellRect[1] = (uint8_t) newRect.y0;
    entry->cellRect[2] = (uint8_t) newRect.x1;
    entry->cellRect[3] = (uint8_t) newRect.y1;
}

void PartitionUpdateCircle (Partition * partition, void * object, const MathVec2 & center, float radius) {
    PartitionUpdateRect(partition, object,
                        { center.x - radius, center.y - radius, center.x + radius, center.y + radius });
}

void PartitionRemove (Partition * partition, void * object) {
    ASSERT(partition->m_created);
    PartitionEntry * entry = PartitionGetEntry(*partition, object);
    PartitionEntryLeave(entry);
    while (IPartition::Tag * tag = entry->tags.Head())
        PartitionTagFree(partition, tag);
}

void PartitionQueryRect (Partition * partition, const PartitionCellRect & rect) {
    ASSERT(partition->m_created);
    const PartitionCellRect & bounds = partition->m_cellBounds;
    const PartitionCellRect   clamp  = { std::max(rect.x0, bounds.x0), std::max(rect.y0, bounds.y0),
                                         std::min(rect.x1, bounds.x1), std::min(rect.y1, bounds.y1) };
    partition->m_results.ShrinkCount(0);
    if (PartitionRectIsEmpty(clamp))
        return;
    for (unsigned row = clamp.y0; row < clamp.y1; ++row) {
        for (unsigned column = clamp.x0; column < clamp.x1; ++column) {
            PartitionCell & cell = partition->m_cells[row * partition->m_dims[0] + column];
            if (cell.tags.Head())
                partition->m_results.Add(&cell);
        }
    }
}

void PartitionCollectObjects (Partition * partition, TArray<void *> * objects) {
    uint32_t stamp = ++partition->m_queryStamp;
    for (PartitionCell * cell : partition->m_results) {
        for (IPartition::Tag * tag = cell->tags.Head(); tag; tag = cell->tags.Next(tag)) {
            PartitionEntry * entry = PartitionGetEntry(*partition, tag->object);
            if (entry->stamp[0] == stamp)
                continue;
            entry->stamp[0] = stamp;
            objects->Add(tag->object);
        }
    }
}
