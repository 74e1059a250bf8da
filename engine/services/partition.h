#pragma once
// Spatial partition grid: a uniform grid of square cells over a world rect
// in the x/y plane. Objects of one kind are linked into every cell their
// rect touches, one pooled tag per cell; moving an object relinks only the
// cells that change. A query returns the non-empty cells of a cell rect,
// and a collection pass turns them into distinct objects through a stamp
// kept in each object. Single-threaded: the thread that owns the map or the
// graphics device.
//
// Columns count from the world rect's x0 eastward, rows from its y1
// downward (row 0 is the row at the largest y).
//
// Calling order: set m_entryOffset (offsetof the entry in the object's
// record) and m_queryStamp, create, then any mix of updates, removes and
// queries; clear before destroy. An object's entry is constructed with the
// object, and the object is removed before it is freed.
//
// The view variant also answers which cells around a viewer the map's two
// visibility grids mark. Those grids cover a window of 25 x 25 map chunks
// whose middle chunk is the viewer's.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "base/rtl/math.h"
#include "base/rtl/pool.h"

// A map tile is 96 world units and a map chunk 32 tiles; the smallest cell
// is 2 tiles (one bit of the finest visibility level), and cells stay below
// 64 tiles.
constexpr float    MAP_TILE_SIZE                 = 96.0f;
constexpr unsigned MAP_CHUNK_SIZE_LOG2           = 5;
constexpr unsigned MAP_VIS_TILES_PER_BIT_XY      = 2;
constexpr unsigned MAP_VIS_TILES_PER_BIT_XY_LOG2 = 1;
constexpr unsigned MAP_VIS_MIP_LEVELS            = 5;
// The visibility window: the viewer's chunk and 12 chunks on each side, 400
// bits of the finest level a side.
constexpr unsigned CAMERA_CHUNK_X                = 12;
constexpr unsigned MAP_VIS_WINDOW_CHUNKS         = 2 * CAMERA_CHUNK_X + 1;
constexpr unsigned MAP_CX                        = 400;

struct IPartition {
    // One per object and cell it is linked into.
    struct Tag {
        void *  object;  // the object's start, not its entry
        uint8_t column;
        uint8_t row;
        TLink   objectLink;
        TLink   cellLink;
    };
};

// Half open: columns x0 to x1 - 1, rows y0 to y1 - 1; empty when x1 <= x0 or
// y1 <= y0.
struct PartitionCellRect {
    unsigned x0;
    unsigned y0;
    unsigned x1;
    unsigned y1;
};

// Embedded in every stored object at the grid's m_entryOffset. Out of the
// grid: empty tag list, cell rect zero, stamps all ones.
struct PartitionEntry {
    TList<IPartition::Tag> tags { &IPartition::Tag::objectLink };
    uint8_t                cellRect[4] = {};
    uint32_t               stamp[2] = { UINT32_MAX, UINT32_MAX };
};

struct PartitionCellPos {
    unsigned column;
    unsigned row;
};

// Visibility flags of a cell the view query returns: the grids that mark it.
constexpr uint32_t PARTITION_VIS_FIRST  = 1;
constexpr uint32_t PARTITION_VIS_SECOND = 2;

struct PartitionCell {
    PartitionCell () = default;
    // Cells move only while the grid is empty: the list is bound afresh.
    PartitionCell (const PartitionCell & other) : rect(other.rect) { ASSERT(!other.tags.Head()); }

    TList<IPartition::Tag> tags { &IPartition::Tag::cellLink };
    MathRect               rect = {};
    // Written only by the view query, for the cells it returns.
    uint32_t               visFlags = 0;
};

struct Partition {
    Partition ();
    ~Partition ();
    Partition (const Partition &) = delete;
    Partition & operator= (const Partition &) = delete;

    bool IsCreated () const { return m_created != 0; }

    uint32_t                     m_created = 0;
    struct {
        unsigned x;  // columns
        unsigned y;  // rows
    }                            m_dims = {};
    float                        m_invCellSize = 0;
    PartitionCellRect            m_cellBounds = {};
    MathRect                     m_worldRect = {};
    TExactArray<PartitionCell>   m_cells;
    ObjectPool                   m_tagPool;
    int                          m_entryOffset = 0;
    TArray<PartitionCell *>      m_results { 64 };
    uint32_t                     m_queryStamp = 0;
};

// The owner sets the view fields after creating the grid.
struct PartitionView : Partition {
    unsigned m_viewRadius = 0;  // cells
    unsigned m_visLevel = 0;    // the visibility level whose bit is one cell: log2(chunkTilesXy) - 1
};

// An uncreated grid: no cells, an empty tag pool, no results. The
// constructor runs it; a destroyed grid may run it again.
void              PartitionInit (Partition * partition);
// Builds the cells of chunkTilesXy x 96 units over the world rect (a power
// of two from 2 to 32, at most 255 cells a side). A created grid is cleared
// first.
void              PartitionCreate (Partition * partition, const MathRect & worldRect, unsigned chunkTilesXy);
// Every object leaves the grid; nothing happens on a grid never created.
void              PartitionClear (Partition * partition);
// Frees the results, the tag pool and the cells, after clearing the grid.
void              PartitionDestroy (Partition * partition);
// The cells the world rect covers, clipped to the grid; {0, 0, 0, 0} when
// the clipped rect has no area. A rect ending on a cell border does not
// reach into the next cell.
PartitionCellRect PartitionGetCellRect (const Partition & partition, const MathRect & worldRect);
// Links the object into the cells of the rect; a rect without area inside
// the grid removes it.
void              PartitionUpdateRect (Partition * partition, void * object, const MathRect & worldRect);
void              PartitionUpdateCircle (Partition * partition, void * object, const MathVec2 & center, float radius);
void              PartitionRemove (Partition * partition, void * object);
// m_results gets the non-empty cells of the rect, row by row.
void              PartitionQueryRect (Partition * partition, const PartitionCellRect & rect);
// m_results gets the non-empty cells of the window around the viewer that
// either visibility grid marks, with their visFlags set. Each grid is a
// level m_visLevel of the visibility window: (MAP_CX >> m_visLevel) rows of
// as many bits, each row padded to whole 32-bit words.
void              PartitionQueryView (PartitionView * partition, const MathVec2 & viewer, const uint32_t * visFirst,
                                      const uint32_t * visSecond);
// The grid cell rect in cells of the visibility window of the viewer's chunk,
// clamped to that window.
PartitionCellRect PartitionClipVisRect (const PartitionCellRect & rect, const PartitionCellPos & viewerChunk,
                                        unsigned visLevel);

inline PartitionEntry * PartitionGetEntry (const Partition & partition, void * object) {
    return (PartitionEntry *)((uint8_t *) object + partition.m_entryOffset);
}

// After a query: raises m_queryStamp and appends each object of the result
// cells once, in order of first appearance.
template <class T>
void PartitionCollectObjects (Partition * partition, TArray<T *> * objects) {
    uint32_t stamp = ++partition->m_queryStamp;
    for (PartitionCell * cell : partition->m_results) {
        for (IPartition::Tag * tag = cell->tags.Head(); tag; tag = cell->tags.Next(tag)) {
            PartitionEntry * entry = PartitionGetEntry(*partition, tag->object);
            if (entry->stamp[0] == stamp)
                continue;
            entry->stamp[0] = stamp;
            objects->Add((T *) tag->object);
        }
    }
}
