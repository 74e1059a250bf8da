// The text sheets: 256 x 256 ARGB 4444 textures shared by the pages of every
// text model, alive while any font is.

#include "engine/gr/grfontlocal.h"
#include "engine/gr/grtexlocal.h"

namespace {

struct GrFontCache {
    unsigned                    refs = 0;
    TArray<CIGrTextureSheet *>  sheets{ 64 };
};

GrFontCache * s_fontCache;

} // namespace

void GrFontCacheAddRef () {
    if (!s_fontCache)
        s_fontCache = new GrFontCache;
    ++s_fontCache->refs;
}

void GrFontCacheRelease () {
    ASSERT(s_fontCache && s_fontCache->refs);
    if (--s_fontCache->refs)
        return;
    for (CIGrTextureSheet * sheet : s_fontCache->sheets)
        IGrTextureSheetDestroy(sheet);
    delete s_fontCache;
    s_fontCache = nullptr;
}

IGrTexture * GrFontCachePlace (ImgLevelChain page, Coord2u pageDims, unsigned rows, ImgRect * rect) {
    const Coord2u rectDims = { pageDims.x, rows };
    ASSERT(s_fontCache);
    for (CIGrTextureSheet * sheet : s_fontCache->sheets) {
        IGrTexture * texture =
            IGrTextureSheetAllocBlitRows(sheet, rectDims, page, GR_FORMAT_ARGB_4444, pageDims, 1, rows, rect);
        if (texture)
            return texture;
    }
    CIGrTextureSheet * sheet = IGrTextureSheetCreate({ 256, 256 }, GR_FORMAT_ARGB_4444, GR_TEXTURE_SINGLE_LEVEL);
    s_fontCache->sheets.Add(sheet);
    IGrTexture * texture = IGrTextureSheetAllocBlitRows(sheet, rectDims, page, GR_FORMAT_ARGB_4444, pageDims, 1, rows, rect);
    ASSERT(texture);
    return texture;
}

unsigned GrFontGetSheetCount () {
    return s_fontCache ? s_fontCache->sheets.Count() : 0;
}
