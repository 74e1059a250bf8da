#pragma once
// Process-wide tables of a chunk's boxes, chunk-tree triangles and vertex
// numbers, shared by the level-of-detail code, the chunk builders and the
// queries. Filled once at start-up, before any terrain exists, by
// TrnTableInitBoxes, TrnTableInitLeafOrder and TrnTableInitLevels in that
// order; read-only afterwards.

#include <cstdint>

constexpr unsigned TRN_BOXES            = 1365;
constexpr unsigned TRN_SPLITTABLE_BOXES = 341;
constexpr unsigned TRN_TRIANGLES        = 4094;
constexpr unsigned TRN_VERTS            = 33 * 33;
constexpr unsigned TRN_NO_BOX           = 0xFFFF;

// Directions: 0 west, 1 east, 2 north, 3 south; the opposite of d is d ^ 1.
constexpr unsigned TRN_DIR_WEST  = 0;
constexpr unsigned TRN_DIR_EAST  = 1;
constexpr unsigned TRN_DIR_NORTH = 2;
constexpr unsigned TRN_DIR_SOUTH = 3;

struct TrnBoxInfo {
    uint8_t  size;           // cells a side
    uint8_t  x, y;           // north-west vertex within the chunk
    uint16_t neighbor[4];    // same-level box across each side, positions modulo 32
    uint8_t  outside;        // bit d: neighbor[d] lies in the next chunk
    uint8_t  edges;          // bit d: the box touches the chunk's side d
    uint16_t triMapOffset;
    uint16_t triPair[2];     // the chunk-tree triangles that make up the box
};

struct TrnTriInfo {
    uint16_t vert[3];        // apex, hypotenuse ends
    uint16_t baseNeighbor;
    uint8_t  onEdge;
    uint8_t  size;           // cells a side of the triangle's box
    uint8_t  boxX, boxY;     // north-west vertex of that box
};

struct TrnVertPos {
    uint8_t x, y;
};

extern TrnBoxInfo g_trnBoxes[TRN_BOXES];
extern uint16_t   g_trnBoxFirstChild[TRN_SPLITTABLE_BOXES];
extern uint16_t   g_trnBoxNextSibling[TRN_BOXES];  // TRN_NO_BOX after the last child
extern TrnTriInfo g_trnTris[TRN_TRIANGLES];
extern TrnVertPos g_trnVertPos[TRN_VERTS];
extern uint16_t   g_trnVertIndex[33][33];  // [y][x]
extern float      g_trnTexCoord[33];

// level(t) of a chunk-tree triangle: floor(log2(t + 2)) - 1.
unsigned TrnTriLevel (unsigned tri);

void TrnTableInitBoxes ();
void TrnTableInitLeafOrder ();
void TrnTableInitLevels ();
