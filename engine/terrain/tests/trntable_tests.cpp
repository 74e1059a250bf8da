#include "engine/terrain/trntable.h"
#include "engine/terrain/tests/trntesttables.h"
#include "testing/qvtest.h"

namespace {

// The textbook index-to-cell routine of a Hilbert curve on n x n cells, from
// (0, 0) to (n - 1, 0).
void HilbertCell (unsigned n, unsigned d, unsigned * x, unsigned * y) {
    *x = *y = 0;
    for (unsigned s = 1; s < n; s *= 2) {
        unsigned rx = 1 & (d / 2), ry = 1 & (d ^ rx);
        if (ry == 0) {
            if (rx == 1) {
                *x = s - 1 - *x;
                *y = s - 1 - *y;
            }
            unsigned t = *x;
            *x         = *y;
            *y         = t;
        }
        *x += s * rx;
        *y += s * ry;
        d /= 4;
    }
}

// The cells of the box tree's leaves in the order the first-child and
// next-sibling tables visit them.
void LeafCells (unsigned box, unsigned * out, unsigned * count) {
    if (box >= TRN_SPLITTABLE_BOXES) {
        out[(*count)++] = g_trnBoxes[box].y * 32u + g_trnBoxes[box].x;
        return;
    }
    for (unsigned c = g_trnBoxFirstChild[box]; c != TRN_NO_BOX; c = g_trnBoxNextSibling[c])
        LeafCells(c, out, count);
}

}  // namespace

TEST(TrnTable, VertexNumbersFollowTheChunkTree) {
    TrnTestInitTables();
    const TrnVertPos expect[] = { { 0, 32 }, { 0, 0 }, { 32, 0 }, { 32, 32 }, { 16, 16 }, { 0, 16 }, { 16, 0 }, { 32, 16 }, { 16, 32 } };
    for (unsigned v = 0; v < 9; ++v) {
        EXPECT_EQ(g_trnVertPos[v].x, expect[v].x) << v;
        EXPECT_EQ(g_trnVertPos[v].y, expect[v].y) << v;
    }
    unsigned wrong = 0;
    for (unsigned v = 0; v < TRN_VERTS; ++v)
        wrong += g_trnVertIndex[g_trnVertPos[v].y][g_trnVertPos[v].x] != v;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(g_trnTexCoord[0], 0.00048828125f);
    EXPECT_FLOAT_EQ(g_trnTexCoord[32], 0.9995117f);
}

TEST(TrnTable, LeafOrderIsTheClosedHilbertCurve) {
    TrnTestInitTables();
    unsigned cells[1024], count = 0;
    LeafCells(0, cells, &count);
    ASSERT_EQ(count, 1024u);
    EXPECT_EQ(cells[0], 15u * 32);
    EXPECT_EQ(cells[1023], 16u * 32);
    // Each quadrant is a Hilbert curve mapped onto its entry and exit cells.
    unsigned wrong = 0;
    for (unsigned q = 0; q < 4; ++q)
        for (unsigned d = 0; d < 256; ++d) {
            unsigned hx, hy, x, y;
            HilbertCell(16, d, &hx, &hy);
            switch (q) {
                case 0: x = hx, y = 15 - hy; break;
                case 1: x = 16 + hx, y = 15 - hy; break;
                case 2: x = 31 - hx, y = 16 + hy; break;
                default: x = 15 - hx, y = 16 + hy; break;
            }
            wrong += cells[q * 256 + d] != y * 32 + x;
        }
    EXPECT_EQ(wrong, 0u);
}

TEST(TrnTable, BoxesAndTrianglesMatchTheirGeometry) {
    TrnTestInitTables();
    const uint16_t pairs[5][2] = { { 0, 1 }, { 7, 8 }, { 9, 10 }, { 6, 13 }, { 12, 11 } };
    for (unsigned b = 0; b < 5; ++b) {
        EXPECT_EQ(g_trnBoxes[b].triPair[0], pairs[b][0]) << b;
        EXPECT_EQ(g_trnBoxes[b].triPair[1], pairs[b][1]) << b;
    }
    EXPECT_EQ(g_trnTris[2].baseNeighbor, 4);
    EXPECT_EQ(g_trnTris[4].baseNeighbor, 2);
    EXPECT_EQ(g_trnTris[0].baseNeighbor, 1);
    // Every triangle has a partner that names it back, on the same level.
    unsigned unpaired = 0;
    for (unsigned t = 0; t < TRN_TRIANGLES; ++t) {
        unsigned n = g_trnTris[t].baseNeighbor;
        unpaired += n == t || g_trnTris[n].baseNeighbor != t || TrnTriLevel(n) != TrnTriLevel(t);
    }
    EXPECT_EQ(unpaired, 0u);
    EXPECT_EQ(TrnTriLevel(4093), 10u);
    // Box 1 (north-west, 16 cells): its east neighbour is box 2 inside the
    // chunk, its west neighbour box 2 of the chunk to the west.
    const TrnBoxInfo & nw = g_trnBoxes[1];
    EXPECT_EQ(nw.size, 16);
    EXPECT_EQ(nw.neighbor[TRN_DIR_EAST], 2);
    EXPECT_EQ(nw.neighbor[TRN_DIR_WEST], 2);
    EXPECT_EQ(nw.outside, (1u << TRN_DIR_WEST) | (1u << TRN_DIR_NORTH));
    EXPECT_EQ(nw.edges, nw.outside);
    EXPECT_EQ(g_trnBoxes[4].triMapOffset, 3 * 1024);
    const TrnBoxInfo & cell = g_trnBoxes[1364];
    EXPECT_EQ(cell.x, 31);
    EXPECT_EQ(cell.y, 31);
    EXPECT_EQ(cell.triMapOffset, 4092);
}
