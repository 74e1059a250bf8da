// Measuring a line of text and rendering it into a model of glyph quads. One
// walk places the characters for both: glyphs by their lane profiles, every
// character without a glyph as a blank of the space width.

#include "engine/gr/grfontlocal.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grddi.h"

#include <algorithm>
#include <limits>

namespace {

constexpr unsigned GR_FONT_SHEET_DIM   = 256;
constexpr unsigned GR_FONT_TEXT_LAYER  = 6;
constexpr unsigned GR_FONT_TEX_OP      = 7;
constexpr uint32_t GR_FONT_LAYER_FLAGS = 410;
constexpr uint32_t GR_FONT_MAT_FLAGS   = 0x3e0;

struct FontWalk {
    CGrFont *  font;
    uint32_t   flags;
    unsigned   extra;    // spacing between letters
    FntLanes   lanes;
    uint32_t   width   = 0;
    bool       first   = true;
    bool       pending = false;  // a hotkey underscore marks the next character
};

enum FontStepKind { FONT_STEP_HIDDEN, FONT_STEP_GLYPH, FONT_STEP_BLANK };

struct FontStep {
    FontStepKind     kind;
    const FntGlyph * glyph = nullptr;
    uint32_t         pos   = 0;  // where the character starts
    uint32_t         right = 0;  // the line's width with it
};

void FontWalkInit (FontWalk * walk, CGrFont * font, uint32_t flags, uint32_t pos) {
    if (font->m_dirty)
        GrFontRecompute(font);
    walk->font    = font;
    walk->flags   = flags;
    walk->extra   = font->m_extraSpacing + ((flags & GR_TEXT_BOLD) ? 1 : 0);
    walk->width   = pos;
    walk->first   = true;
    walk->pending = false;
    FntLanesInit(&walk->lanes, pos);
}

// Places one character; the caller keeps it (FontWalkKeep) or stops.
FontStep FontWalkStep (FontWalk * walk, unsigned ch) {
    FontStep step{ FONT_STEP_BLANK };
    if ((walk->flags & GR_TEXT_HOTKEY) && ch == '_' && !walk->pending) {
        walk->pending = true;
        step.kind     = FONT_STEP_HIDDEN;
        step.pos = step.right = walk->width;
        return step;
    }
    CGrFont * font = walk->font;
    step.glyph     = GrFontFindGlyph(font, ch);
    if (font->m_dirty)
        GrFontRecompute(font);
    if (step.glyph) {
        bool     letter = GrFontIsLetter(ch);
        unsigned gap    = letter && !walk->first ? walk->extra : 0;
        step.kind       = FONT_STEP_GLYPH;
        step.pos        = FntLanesFit(&walk->lanes, step.glyph->profile, gap, walk->first);
        unsigned advance = letter ? walk->extra : ((walk->flags & GR_TEXT_BOLD) ? 1 : 0);
        step.right      = FntLanesAdd(&walk->lanes, step.glyph->profile, advance);
        walk->first     = letter;
    } else {
        step.pos    = FntLanesFlush(&walk->lanes, font->m_spaceWidth);
        step.right  = step.pos + font->m_spaceWidth;
        walk->first = true;
    }
    return step;
}

void FontWalkKeep (FontWalk * walk, const FontStep & step) {
    walk->width = step.right;
    if (step.kind != FONT_STEP_HIDDEN)
        walk->pending = false;
}

bool FontTextEnds (const wchar_t text[], unsigned count, unsigned index) {
    return index >= count || !text[index];
}

// The measuring loop in glyph pixels: the count of characters that fit.
unsigned FontMeasure (CGrFont * font, const wchar_t text[], unsigned count, uint64_t maxWidth, uint32_t flags,
                      uint32_t * width) {
    FontWalk walk;
    FontWalkInit(&walk, font, flags, 0);
    unsigned index = 0;
    for (; !FontTextEnds(text, count, index); ++index) {
        FontStep step = FontWalkStep(&walk, text[index]);
        if (step.right > maxWidth)
            break;
        FontWalkKeep(&walk, step);
    }
    *width = walk.width;
    return index;
}

void FontLine (uint8_t * pixels, unsigned pitch, unsigned row, int x0, int x1) {
    for (int x = std::max(x0, 0); x < x1 && x < int(pitch); ++x)
        pixels[row * pitch + unsigned(x)] = 255;
}

struct FontBandStart {
    unsigned index;
    uint32_t pos;
};

// Renders band i into its coverage pixels; returns where the next band starts.
FontBandStart FontRenderBand (CGrFont * font, const wchar_t text[], unsigned count, uint32_t flags, FntBand * band,
                              const FntRectI & clip, Coord2u bandDims, int nextLeft, FontBandStart start,
                              unsigned * rowTop, unsigned * rowBottom) {
    uint8_t * pixels = FntBandClear(band, bandDims);
    const unsigned pitch = bandDims.x;
    FontWalk walk;
    FontWalkInit(&walk, font, flags, start.pos);
    FontBandStart next = start;
    bool     marked = false;
    uint32_t markPos = 0, markWidth = 0;
    for (unsigned index = start.index; !FontTextEnds(text, count, index); ++index) {
        const bool pending = walk.pending;
        FontStep   step    = FontWalkStep(&walk, text[index]);
        if (step.kind == FONT_STEP_HIDDEN) {
            FontWalkKeep(&walk, step);
            continue;
        }
        if (int64_t(step.pos) >= clip.x1)
            break;
        if (int64_t(step.pos) <= nextLeft)
            next = { index, step.pos };
        if (step.glyph) {
            const GrFontRange & range = GrFontGlyphRange(font, *step.glyph);
            Coord2u dims  = FntGlyphGetDims(*step.glyph, range.data, range.bytes);
            int64_t left  = std::max<int64_t>(clip.x0, step.pos);
            int64_t right = std::min<int64_t>(clip.x1, int64_t(step.pos) + dims.x);
            if (left < right && clip.y1 > clip.y0) {
                FntRectU cell = { uint32_t(left - step.pos), uint32_t(clip.y0), uint32_t(right - step.pos),
                                  uint32_t(clip.y1) };
                FntGlyphBlt(*step.glyph, range.data, range.bytes, pixels + (left - clip.x0), pitch, cell);
            }
            if (pending && !marked) {
                marked    = true;
                markPos   = step.pos;
                markWidth = dims.x;
            }
        }
        FontWalkKeep(&walk, step);
    }
    const unsigned top    = unsigned(clip.y0);
    const unsigned bottom = std::min(unsigned(clip.y1), font->m_cellDims.y);
    if (bottom > top) {
        const int width = clip.x1 - clip.x0;
        if (flags & GR_TEXT_UNDERLINE)
            FontLine(pixels, pitch, bottom - 1 - top, 0, width);
        else if (marked)
            FontLine(pixels, pitch, bottom - 1 - top, int(int64_t(markPos) - clip.x0),
                     int(int64_t(markPos) + markWidth - clip.x0));
        if (flags & GR_TEXT_STRIKE)
            FontLine(pixels, pitch, (bottom - top) / 2, 0, width);
        *rowTop    = std::min(*rowTop, top);
        *rowBottom = std::max(*rowBottom, bottom);
    }
    return next;
}

uint32_t FontConvertColor (int format, uint32_t value) {
    return ImgFmtConvertValue(format, GR_FORMAT_ARGB_8888, value);
}

} // namespace

void GrFontMeasureText (HGrFont font, const wchar_t text[], unsigned count, float maxWidth, float height,
                        uint32_t flags, unsigned * chars, float * width) {
    CGrFont * ptr = GrFontFromHandle(font);
    GR_FONT_ASSERT(ptr, "fontPtr");
    GR_FONT_ASSERT(text, "text");
    GR_FONT_ASSERT(height > 0, "height > 0");
    GR_FONT_ASSERT(chars || width, "chars || width");
    const double cellY = ptr->m_cellDims.y;
    double   limit     = std::floor((cellY * std::max(0.0f, maxWidth) + height / 2.0) / height);
    uint64_t pixels    = limit >= 4294967296.0 ? std::numeric_limits<uint64_t>::max() : uint64_t(limit);
    uint32_t measured;
    unsigned fit = FontMeasure(ptr, text, count, pixels, flags, &measured);
    if (chars)
        *chars = fit;
    if (width)
        *width = cellY ? float(double(measured) * height / cellY) : 0.0f;
}

HGrModel GrFontBuildModel (HGrFont font, const wchar_t text[], unsigned count, float height, const MathVec3 & pos,
                           const MathRect & clip, Argb color, uint32_t flags) {
    CGrFont * ptr = GrFontFromHandle(font);
    GR_FONT_ASSERT(ptr, "fontPtr");
    GR_FONT_ASSERT(text, "text");
    GR_FONT_ASSERT(height > 0, "height > 0");
    if (!ptr || !text || !(height > 0))
        return nullptr;

    uint32_t measured;
    FontMeasure(ptr, text, count, std::numeric_limits<uint64_t>::max(), flags, &measured);
    const Coord2u  size     = { measured, ptr->m_cellDims.y };
    const FntRectF clipRect = { clip.x0, clip.y0, clip.x1, clip.y1 };
    FntBand band;
    FntBandInit(&band, height, MathVec2{ pos.x, pos.y }, clipRect, size);
    unsigned pageCount;
    Coord2u  fullDims, lastDims;
    FntBandLayoutPage(band, &pageCount, &fullDims, &lastDims, nullptr, nullptr);
    if (!pageCount)
        return nullptr;

    TArray<ImgLevelChain> pages(4);
    for (unsigned p = 0; p < pageCount; ++p) {
        Coord2u dims = p + 1 == pageCount ? lastDims : fullDims;
        ImgLevelChain image = ImgAlloc(GR_FORMAT_ARGB_4444, dims, 1, nullptr);
        MemZero(ImgLevels(image)[0], size_t(dims.x) * dims.y * 2);
        pages.Add(image);
    }
    FntSetCallback(FontConvertColor);
    const FntRampRange levels = { ptr->m_levels[0], ptr->m_levels[1], ptr->m_levels[2], ptr->m_levels[3] };
    const uint32_t *   ramp   = FntColorRampFind(GR_FORMAT_ARGB_4444, color, levels);

    unsigned      bandCount = 0;
    unsigned      rowTop = ~0u, rowBottom = 0;
    FontBandStart start = { 0, 0 };
    Coord2u       bandDims;
    FntRectI      bandClip;
    int           nextLeft;
    while (FntBandGetDims(band, bandCount, &bandDims, &bandClip, &nextLeft)) {
        start = FontRenderBand(ptr, text, count, flags, &band, bandClip, bandDims, nextLeft, start, &rowTop,
                               &rowBottom);
        unsigned page;
        Coord2u  pagePos;
        FntBandGetPagePos(band, bandCount, &page, &pagePos);
        ASSERT(page < pageCount);
        Coord2u pageDims = page + 1 == pageCount ? lastDims : fullDims;
        FontConvert(ImgLevels(pages[page]), pagePos, pageDims.x, FntBandGetLevels(band), bandDims, 1, flags, ramp, 2);
        ++bandCount;
    }

    // Pages onto the sheets; one-band text takes only the rows it used.
    TArray<IGrTexture *> textures(4);
    TArray<ImgRect>      rects(4);
    for (unsigned p = 0; p < pageCount; ++p) {
        Coord2u  dims = p + 1 == pageCount ? lastDims : fullDims;
        unsigned rows = dims.y;
        if (bandCount <= 1 && rowBottom > rowTop)
            rows = std::min(rows, std::max(4u, ((rowBottom - rowTop + 4) / 4) * 4));
        ImgRect rect;
        textures.Add(GrFontCachePlace(pages[p], dims, rows, &rect));
        rects.Add(rect);
        GrImageFree(pages[p]);
    }

    TArray<FntVertex> vertices(64);
    TArray<uint16_t>  indices(64);
    TArray<uint32_t>  pageTable(8);
    FntGeoBuild(height, pos, clipRect, size, band, bandCount, &vertices, &indices, &pageTable);
    const float sheet = float(GR_FONT_SHEET_DIM), halfTexel = 1.0f / (2 * GR_FONT_SHEET_DIM);
    for (unsigned p = 0; p < pageCount; ++p) {
        Coord2u dims = p + 1 == pageCount ? lastDims : fullDims;
        for (unsigned v = pageTable[p]; v < pageTable[p + 1]; ++v) {
            FntVertex & vertex = vertices[v];
            vertex.u = (float(dims.x) * vertex.u + float(rects[p].x0)) / sheet;
            vertex.v = (float(dims.y) * vertex.v + float(rects[p].y0)) / sheet;
            vertex.u += (v - pageTable[p]) % 2 ? -halfTexel : halfTexel;
            vertex.v += halfTexel;
        }
    }

    TArray<HGrGeometry> geosets(4);
    TArray<HGrMaterial> materials(4);
    for (unsigned p = 0; p < pageCount; ++p) {
        HGrTexture     texture    = IGrTextureMakeHandle(textures[p], "HGrTexture");
        const unsigned op         = GR_FONT_TEX_OP;
        const uint32_t layerFlags = GR_FONT_LAYER_FLAGS;
        materials.Add(GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, GR_FONT_MAT_FLAGS, 0));
        HandleClose(texture);
        IGrTextureSheetFree(textures[p]);
        const unsigned first = pageTable[p], quads = (pageTable[p + 1] - first) / 4;
        geosets.Add(GrGeometryHandle(GrGeosetCreate(quads * 4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), &vertices[first],
                                                 quads * 6, &indices[first / 4 * 6], 0)));
    }
    HGrModel model = GrModelCreate(pageCount, geosets.Ptr(), materials.Ptr(), nullptr, nullptr);
    GrModelSetLayer(model, GR_FONT_TEXT_LAYER);
    GrModelObjectSetIdentity(GrModelFromHandle(model));
    for (unsigned p = 0; p < pageCount; ++p) {
        HandleClose(geosets[p]);
        HandleClose(materials[p]);
    }
    return model;
}
