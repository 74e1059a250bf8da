#include "engine/terrain/trntable.h"

#include "base/rtl/error.h"

TrnBoxInfo g_trnBoxes[TRN_BOXES];
uint16_t   g_trnBoxFirstChild[TRN_SPLITTABLE_BOXES];
uint16_t   g_trnBoxNextSibling[TRN_BOXES];
TrnTriInfo g_trnTris[TRN_TRIANGLES];
TrnVertPos g_trnVertPos[TRN_VERTS];
uint16_t   g_trnVertIndex[33][33];
float      g_trnTexCoord[33];

namespace {

unsigned LevelFirstBox (unsigned level) { return ((1u << 2 * level) - 1) / 3; }

unsigned BoxLevel (unsigned box) {
    unsigned level = 0;
    while (level < 5 && box >= LevelFirstBox(level + 1))
        ++level;
    return level;
}

// Children 4b + 1..4 are NW, NE, SW, SE, so a box's place within its level
// holds its x and y bits interleaved, the coarsest level first.
void BoxPlace (unsigned box, unsigned * bx, unsigned * by) {
    unsigned level = BoxLevel(box), place = box - LevelFirstBox(level);
    *bx = *by = 0;
    for (unsigned i = level; i-- > 0;) {
        unsigned digit = (place >> 2 * i) & 3;
        *bx            = *bx << 1 | (digit & 1);
        *by            = *by << 1 | digit >> 1;
    }
}

unsigned BoxAt (unsigned level, unsigned bx, unsigned by) {
    unsigned place = 0;
    for (unsigned i = level; i-- > 0;)
        place = place << 2 | ((bx >> i) & 1) | ((by >> i) & 1) << 1;
    return LevelFirstBox(level) + place;
}

struct Pt {
    int x, y;
};

struct Tri {
    Pt a, h1, h2;
};

Tri s_tri[TRN_TRIANGLES];

void BuildTriangleGeometry () {
    s_tri[0] = { { 0, 0 }, { 32, 0 }, { 0, 32 } };
    s_tri[1] = { { 32, 32 }, { 0, 32 }, { 32, 0 } };
    for (unsigned t = 0; 2 * t + 3 < TRN_TRIANGLES; ++t) {
        const Tri & p = s_tri[t];
        Pt  m         = { (p.h1.x + p.h2.x) / 2, (p.h1.y + p.h2.y) / 2 };
        Tri first     = { m, p.h2, p.a }, second = { m, p.a, p.h1 };
        bool even     = TrnTriLevel(t) % 2 == 0;
        s_tri[2 * t + 2] = even ? first : second;
        s_tri[2 * t + 3] = even ? second : first;
    }
}

// The base neighbour shares the hypotenuse, positions taken modulo 32: the
// hypotenuse is known by its doubled midpoint modulo 64 and its slope.
unsigned HypotenuseKey (const Tri & t) {
    int mx = (t.h1.x + t.h2.x) & 63, my = (t.h1.y + t.h2.y) & 63;
    int dx = t.h2.x - t.h1.x, dy = t.h2.y - t.h1.y;
    int slope = dx == 0 ? 0 : dy == 0 ? 1 : (dx > 0) == (dy > 0) ? 2 : 3;
    return ((unsigned) slope * 64 + (unsigned) my) * 64 + (unsigned) mx;
}

bool OnBorder (Pt p, Pt q) {
    return (p.x == q.x && (p.x == 0 || p.x == 32)) || (p.y == q.y && (p.y == 0 || p.y == 32));
}

// A Hilbert curve over the square of `size` cells at (x0, y0) from the cell
// at corner `entry` to the cell at the adjacent corner `exit`; corners are
// {x, y} bits, 1 meaning east or south.
void HilbertCells (int x0, int y0, int size, Pt entry, Pt exit, unsigned * rank, unsigned * next) {
    if (size == 1) {
        rank[y0 * 32 + x0] = (*next)++;
        return;
    }
    // The corner beside entry away from exit, and the one beside exit.
    Pt across = exit.x != entry.x ? Pt{ 0, 1 } : Pt{ 1, 0 };
    Pt q1 = { entry.x ^ across.x, entry.y ^ across.y }, q2 = { exit.x ^ across.x, exit.y ^ across.y };
    int half = size / 2;
    HilbertCells(x0 + entry.x * half, y0 + entry.y * half, half, entry, q1, rank, next);
    HilbertCells(x0 + q1.x * half, y0 + q1.y * half, half, entry, exit, rank, next);
    HilbertCells(x0 + q2.x * half, y0 + q2.y * half, half, entry, exit, rank, next);
    HilbertCells(x0 + exit.x * half, y0 + exit.y * half, half, q2, exit, rank, next);
}

}  // namespace

unsigned TrnTriLevel (unsigned tri) {
    unsigned level = 0;
    for (unsigned n = (tri + 2) >> 1; n > 1; n >>= 1)
        ++level;
    return level;
}

void TrnTableInitBoxes () {
    for (unsigned b = 0; b < TRN_BOXES; ++b) {
        unsigned level = BoxLevel(b), cells = 1u << level, size = 32u >> level, bx, by;
        BoxPlace(b, &bx, &by);
        TrnBoxInfo & box = g_trnBoxes[b];
        box.size         = (uint8_t) size;
        box.x            = (uint8_t) (bx * size);
        box.y            = (uint8_t) (by * size);
        const int step[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
        box.outside = box.edges = 0;
        for (unsigned d = 0; d < 4; ++d) {
            int nx = (int) bx + step[d][0], ny = (int) by + step[d][1];
            if (nx < 0 || ny < 0 || nx >= (int) cells || ny >= (int) cells) {
                box.outside |= (uint8_t) (1u << d);
                box.edges |= (uint8_t) (1u << d);
            }
            box.neighbor[d] = (uint16_t) BoxAt(level, (unsigned) nx & (cells - 1), (unsigned) ny & (cells - 1));
        }
        box.triMapOffset = (uint16_t) (((b - LevelFirstBox(level)) * 4096) >> 2 * level);
    }
}

void TrnTableInitLeafOrder () {
    // The closed curve: NW and NE quadrants from their south-west to their
    // south-east cell, then SE and SW from their north-east to their north-west.
    unsigned rank[32 * 32], next = 0;
    HilbertCells(0, 0, 16, { 0, 1 }, { 1, 1 }, rank, &next);
    HilbertCells(16, 0, 16, { 0, 1 }, { 1, 1 }, rank, &next);
    HilbertCells(16, 16, 16, { 1, 0 }, { 0, 0 }, rank, &next);
    HilbertCells(0, 16, 16, { 1, 0 }, { 0, 0 }, rank, &next);
    // A box is passed when the curve reaches its first cell.
    unsigned first[TRN_BOXES];
    for (unsigned b = TRN_BOXES; b-- > 0;) {
        if (b >= TRN_SPLITTABLE_BOXES) {
            first[b] = rank[g_trnBoxes[b].y * 32 + g_trnBoxes[b].x];
            continue;
        }
        unsigned order[4] = { 4 * b + 1, 4 * b + 2, 4 * b + 3, 4 * b + 4 };
        for (unsigned i = 1; i < 4; ++i)
            for (unsigned j = i; j > 0 && first[order[j]] < first[order[j - 1]]; --j) {
                unsigned swap = order[j];
                order[j]      = order[j - 1];
                order[j - 1]  = swap;
            }
        first[b]              = first[order[0]];
        g_trnBoxFirstChild[b] = (uint16_t) order[0];
        for (unsigned i = 0; i < 4; ++i)
            g_trnBoxNextSibling[order[i]] = (uint16_t) (i < 3 ? order[i + 1] : TRN_NO_BOX);
    }
    g_trnBoxNextSibling[0] = TRN_NO_BOX;
}

static void TrnTableInitTriangles () {
    BuildTriangleGeometry();
    for (auto & row : g_trnVertIndex)
        for (uint16_t & v : row)
            v = TRN_NO_BOX;
    const Pt corners[4] = { { 0, 32 }, { 0, 0 }, { 32, 0 }, { 32, 32 } };
    unsigned count      = 0;
    auto number         = [&](Pt p) {
        if (g_trnVertIndex[p.y][p.x] == TRN_NO_BOX) {
            g_trnVertIndex[p.y][p.x] = (uint16_t) count;
            g_trnVertPos[count]      = { (uint8_t) p.x, (uint8_t) p.y };
            ++count;
        }
    };
    for (Pt p : corners)
        number(p);
    for (const Tri & t : s_tri) {
        int sx = t.h1.x + t.h2.x, sy = t.h1.y + t.h2.y;
        if (sx % 2 == 0 && sy % 2 == 0)
            number({ sx / 2, sy / 2 });
    }
    ASSERT(count == TRN_VERTS);
    for (unsigned t = 0; t < TRN_TRIANGLES; ++t) {
        const Tri & tri = s_tri[t];
        ASSERT(tri.h1.x != tri.h2.x || tri.h1.y != tri.h2.y);
        TrnTriInfo & info = g_trnTris[t];
        info.vert[0]      = g_trnVertIndex[tri.a.y][tri.a.x];
        info.vert[1]      = g_trnVertIndex[tri.h1.y][tri.h1.x];
        info.vert[2]      = g_trnVertIndex[tri.h2.y][tri.h2.x];
    }
}

void TrnTableInitLevels () {
    TrnTableInitTriangles();
    static uint16_t s_byKey[4 * 64 * 64];
    unsigned        level = 0;
    for (unsigned t = 0; t < TRN_TRIANGLES; ++t) {
        if (TrnTriLevel(t) != level || t == 0) {
            level = TrnTriLevel(t);
            for (uint16_t & k : s_byKey)
                k = TRN_NO_BOX;
        }
        const Tri & tri   = s_tri[t];
        TrnTriInfo & info = g_trnTris[t];
        unsigned key      = HypotenuseKey(tri);
        info.baseNeighbor = (uint16_t) t;
        if (s_byKey[key] == TRN_NO_BOX) {
            s_byKey[key] = (uint16_t) t;
        } else {
            info.baseNeighbor                  = s_byKey[key];
            g_trnTris[s_byKey[key]].baseNeighbor = (uint16_t) t;
        }
        info.onEdge = OnBorder(tri.a, tri.h1) || OnBorder(tri.h1, tri.h2) || OnBorder(tri.h2, tri.a);
        int size    = 32 >> (level / 2);
        int minX    = tri.a.x < tri.h1.x ? tri.a.x : tri.h1.x, minY = tri.a.y < tri.h1.y ? tri.a.y : tri.h1.y;
        minX        = minX < tri.h2.x ? minX : tri.h2.x;
        minY        = minY < tri.h2.y ? minY : tri.h2.y;
        info.size   = (uint8_t) size;
        info.boxX   = (uint8_t) (minX / size * size);
        info.boxY   = (uint8_t) (minY / size * size);
    }
    // The two triangles of the box's level inside it; the first holds its west side.
    for (unsigned b = 0; b < TRN_BOXES; ++b) {
        TrnBoxInfo & box   = g_trnBoxes[b];
        unsigned     first = (2u << 2 * BoxLevel(b)) - 2, found = 0;
        for (unsigned t = first; t < 2 * first + 2 && found < 2; ++t) {
            if (g_trnTris[t].boxX != box.x || g_trnTris[t].boxY != box.y)
                continue;
            const Tri & tri = s_tri[t];
            bool west = (tri.a.x == box.x) + (tri.h1.x == box.x) + (tri.h2.x == box.x) == 2;
            box.triPair[west ? 0 : 1] = (uint16_t) t;
            ++found;
        }
    }
    for (unsigned i = 0; i <= 32; ++i)
        g_trnTexCoord[i] = 1.0f / 2048 + ((float) i / 32) * (2047.0f / 2048 - 1.0f / 2048);
}
