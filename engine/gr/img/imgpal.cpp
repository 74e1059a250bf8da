// Inverse palettes. The colour cube is cut into 15 overlapping cells per
// channel, each 32 levels wide and 16 apart, and every opaque entry is listed
// in each cell that contains it. A colour is then matched only against the
// entries of the cell in whose middle it lies, which keeps the build to a few
// comparisons per colour at the price of an approximate search: an entry
// outside the cell is never chosen, however near.

#include "engine/gr/img/imgpal.h"
#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/mem.h"

namespace {

constexpr unsigned CELLS_PER_CHANNEL = 15;
constexpr unsigned CELL_COUNT        = CELLS_PER_CHANNEL * CELLS_PER_CHANNEL * CELLS_PER_CHANNEL;
// Each entry lies in at most two cells per channel, plus one node for every
// cell that no entry reaches.
constexpr unsigned NODE_COUNT        = 256 * 8 + CELL_COUNT;

struct CellNode {
    uint8_t    entry;
    CellNode * next;
};

struct InverseBuild {
    uint32_t * sq;                  // sq[a << 8 | b] = (a - b)^2
    CellNode * cells[CELL_COUNT];
    CellNode * nodes;
    unsigned   nodeCount;
};

inline bool IsOpaque (uint32_t entry) { return (entry >> 24) >= 128; }

inline unsigned CellIndex (unsigned r, unsigned g, unsigned b) {
    return (r * CELLS_PER_CHANNEL + g) * CELLS_PER_CHANNEL + b;
}

// The cells along one channel that contain v: one below 16 and from 240, else two.
inline unsigned FirstCell (unsigned v) { return v / 16 - (v > 15 ? 1 : 0); }
inline unsigned LastCell (unsigned v)  { return v / 16 - (v >= 240 ? 1 : 0); }

// The cell in whose middle v lies: at least 8 levels from both ends where possible.
inline unsigned CentreCell (unsigned v) {
    int k = int((v + 8) >> 4) - 1;
    if (k < 0)
        return 0;
    return k > int(CELLS_PER_CHANNEL - 1) ? CELLS_PER_CHANNEL - 1 : unsigned(k);
}

inline unsigned Distance (const uint32_t * sq, uint32_t entry, unsigned r, unsigned g, unsigned b) {
    return sq[((entry >> 16) & 0xFF) << 8 | r] + sq[((entry >> 8) & 0xFF) << 8 | g]
         + sq[(entry & 0xFF) << 8 | b];
}

void AddToCell (InverseBuild & build, unsigned cell, unsigned entry) {
    ASSERT(build.nodeCount < NODE_COUNT);
    CellNode * node   = &build.nodes[build.nodeCount++];
    node->entry       = uint8_t(entry);
    node->next        = build.cells[cell];
    build.cells[cell] = node;
}

unsigned TransparentIndex (const uint32_t palette[256]) {
    unsigned best = 0;
    for (unsigned i = 1; i < 256; ++i) {
        if ((palette[i] >> 24) < (palette[best] >> 24))
            best = i;
    }
    return best;
}

} // namespace

uint8_t * ImgPaletteBuildInverse (const uint32_t palette[256]) {
    uint8_t * inverse     = static_cast<uint8_t *>(MEM_ALLOC(IMG_INVERSE_PALETTE_BYTES));
    unsigned  transparent = TransparentIndex(palette);
    inverse[IMG_INVERSE_TRANSPARENT] = uint8_t(transparent);

    bool anyOpaque = false;
    for (unsigned i = 0; i < 256 && !anyOpaque; ++i)
        anyOpaque = IsOpaque(palette[i]);
    if (!anyOpaque) {
        // Nothing can stand for a colour; every pixel becomes transparent.
        MemSet(inverse, transparent, 65536);
        return inverse;
    }

    InverseBuild build;
    build.sq        = static_cast<uint32_t *>(MEM_ALLOC(65536 * sizeof(uint32_t)));
    build.nodes     = static_cast<CellNode *>(MEM_ALLOC(NODE_COUNT * sizeof(CellNode)));
    build.nodeCount = 0;
    for (unsigned i = 0; i < CELL_COUNT; ++i)
        build.cells[i] = nullptr;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b)
            build.sq[a << 8 | b] = (a - b) * (a - b);
    }

    // Head insertion leaves every list in falling index order.
    for (unsigned i = 0; i < 256; ++i) {
        uint32_t entry = palette[i];
        if (!IsOpaque(entry))
            continue;
        unsigned r = (entry >> 16) & 0xFF, g = (entry >> 8) & 0xFF, b = entry & 0xFF;
        for (unsigned kr = FirstCell(r); kr <= LastCell(r); ++kr) {
            for (unsigned kg = FirstCell(g); kg <= LastCell(g); ++kg) {
                for (unsigned kb = FirstCell(b); kb <= LastCell(b); ++kb)
                    AddToCell(build, CellIndex(kr, kg, kb), i);
            }
        }
    }

    for (unsigned kr = 0; kr < CELLS_PER_CHANNEL; ++kr) {
        for (unsigned kg = 0; kg < CELLS_PER_CHANNEL; ++kg) {
            for (unsigned kb = 0; kb < CELLS_PER_CHANNEL; ++kb) {
                unsigned cell = CellIndex(kr, kg, kb);
                if (build.cells[cell])
                    continue;
                unsigned best = 0, bestDistance = 0xFFFFFFFF;
                for (unsigned i = 0; i < 256; ++i) {
                    if (!IsOpaque(palette[i]))
                        continue;
                    unsigned d = Distance(build.sq, palette[i], 16 * kr + 16, 16 * kg + 16, 16 * kb + 16);
                    if (d <= bestDistance) {
                        bestDistance = d;
                        best         = i;
                    }
                }
                AddToCell(build, cell, best);
            }
        }
    }

    for (unsigned c = 0; c < 65536; ++c) {
        unsigned r = EQ_UP(8, 5, c >> 11);
        unsigned g = EQ_UP(8, 6, (c >> 5) & 63);
        unsigned b = EQ_UP(8, 5, c & 31);
        unsigned best = 0, bestDistance = 0xFFFFFFFF;
        for (const CellNode * node = build.cells[CellIndex(CentreCell(r), CentreCell(g), CentreCell(b))];
             node; node = node->next) {
            unsigned d = Distance(build.sq, palette[node->entry], r, g, b);
            if (d <= bestDistance) {
                bestDistance = d;
                best         = node->entry;
            }
        }
        inverse[c] = uint8_t(best);
    }

    MemFree(build.nodes);
    MemFree(build.sq);
    return inverse;
}

void ImgPaletteFreeInverse (uint8_t * inverse) {
    ASSERT(inverse);
    MemFree(inverse);
}

bool ImgPaletteHasAlpha (const uint32_t palette[256]) {
    for (unsigned i = 0; i < 256; ++i) {
        if ((palette[i] >> 24) != 255)
            return true;
    }
    return false;
}
