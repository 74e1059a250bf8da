// The ground's path map rasterised to one byte per 96-unit tile, for the
// terrain's debug view.

#include "engine/path/pathlocal.h"

#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace IPath;

void PathBuildTileMap (const PathData * path, const MathRect & mapRect, unsigned tileDims[2], TArray<uint8_t> * tileMap) {
    ASSERT(path && tileDims && tileMap);
    constexpr float TILE = 96.0f;
    const int cols = MathRoundInt((mapRect.x1 - mapRect.x0) / TILE);
    const int rows = MathRoundInt((mapRect.y1 - mapRect.y0) / TILE);
    tileDims[0]    = (unsigned)std::max(cols, 0);
    tileDims[1]    = (unsigned)std::max(rows, 0);
    tileMap->SetCount(tileDims[0] * tileDims[1]);
    if (tileMap->Count())
        memset(tileMap->Ptr(), 1, tileMap->Count());
    const StaticData & data = *path->staticData;
    if (!data.map.Count())
        return;
    const PathMap & ground = data.map[0];
    for (unsigned i = 0; i < ground.trapezoidCount; ++i) {
        const Trapezoid & t = ground.trapezoids[i];
        bool finite = true;
        for (float value : { t.y0, t.y1, t.xL0, t.xR0, t.xL1, t.xR1 })
            finite = finite && std::isfinite(value);
        // Far beyond any map a tile step no longer moves the row.
        if (!finite || t.y0 == t.y1 || !(std::fabs(t.y0) < 1e7f && std::fabs(t.y1) < 1e7f))
            continue;
        float       c  = mapRect.y1 - t.y0;
        const float d  = mapRect.y1 - t.y1;
        float       u  = t.xL0 - mapRect.x0;
        float       o  = t.xR0 - mapRect.x0;
        const float sL = TILE * (t.xL1 - t.xL0) / (t.y0 - t.y1);
        const float sR = TILE * (t.xR1 - t.xR0) / (t.y0 - t.y1);
        while (c < d) {
            // Rows and columns off the map are left out.
            const float row = std::floor(c / TILE), col = std::floor(u / TILE);
            const float n   = std::floor((o - u) / TILE) + 1;
            if (row >= 0 && row < (float)rows) {
                for (float k = std::max(col, 0.0f); k < col + n && k < (float)cols; ++k)
                    (*tileMap)[(unsigned)row * tileDims[0] + (unsigned)k] = 0;
            }
            u += sL;
            o += sR;
            c += TILE;
        }
    }
}
