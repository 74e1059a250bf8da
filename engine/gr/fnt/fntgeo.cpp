// Glyph geometry: one textured quad per band, each taking its band's slot of
// a page. Neighbouring bands share one texel column, so each quad starts
// where the last one's shared column begins and the quads meet exactly.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"

#include <algorithm>

void FntGeoBuild (float height, const MathVec3 & pos, const FntRectF & clip, Coord2u dims, const FntBand & band,
                  unsigned bandCount, TArray<FntVertex> * vertices, TArray<uint16_t> * indices,
                  TArray<uint32_t> * pageTable) {
    ASSERT(vertices && indices && pageTable);
    unsigned pages;
    Coord2u  fullDims, lastDims;
    FntBandLayoutPage(band, &pages, &fullDims, &lastDims, nullptr, nullptr);
    vertices->SetCount(4 * bandCount);
    indices->SetCount(6 * bandCount);
    pageTable->SetCount(pages + 1);
    pageTable->ZeroRange(0, pages + 1);

    float       x     = std::max(pos.x, clip.x0);
    const float y     = std::max(pos.y, clip.y0);
    const float scale = dims.y ? height / float(dims.y) : 0.0f;  // world units per texel
    unsigned    lastPage = 0;
    unsigned    base     = 0;
    for (unsigned i = 0; i < bandCount; ++i) {
        FntRectI bandClip;
        bool     exists = FntBandGetDims(band, i, nullptr, &bandClip, nullptr);
        ASSERT(exists);
        unsigned page;
        Coord2u  uv;
        FntBandGetPagePos(band, i, &page, &uv);
        ASSERT(page >= lastPage);
        ASSERT(page < pages);
        if (page != lastPage) {
            lastPage = page;
            base     = 0;
        }
        const Coord2u & pageDims = page + 1 == pages ? lastDims : fullDims;
        const float bw = float(unsigned(bandClip.x1 - bandClip.x0));
        const float bh = float(unsigned(bandClip.y1 - bandClip.y0));
        const float u0 = float(uv.x) / float(pageDims.x), u1 = (float(uv.x) + bw) / float(pageDims.x);
        const float v0 = float(uv.y) / float(pageDims.y), v1 = (float(uv.y) + bh) / float(pageDims.y);
        const float right = x + (bw - 1) * scale, top = y + bh * scale;

        FntVertex * quad = &(*vertices)[4 * i];
        quad[0] = { x, top, pos.z, u0, v0 };
        quad[1] = { right, top, pos.z, u1, v0 };
        quad[2] = { x, y, pos.z, u0, v1 };
        quad[3] = { right, y, pos.z, u1, v1 };
        const uint16_t order[6] = { 0, 1, 2, 2, 1, 3 };
        for (unsigned k = 0; k < 6; ++k)
            (*indices)[6 * i + k] = uint16_t(base + order[k]);
        base += 4;
        (*pageTable)[page + 1] = 4 * (i + 1);
        x = right;
    }
}
