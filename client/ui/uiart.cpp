// The common art helpers and the anchor choice.

#include "client/ui/uiart.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/pref/pref.h"
#include "engine/gr/gr.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr Coord2u  ART_HIGHLIGHT_DIMS      = { 16, 16 };
constexpr float    ART_HIGHLIGHT_GROW      = 2;
constexpr float    ART_BANNER_HEIGHT       = 64;
constexpr Coord2u  ART_BANNER_DIMS         = { 256, 64 };
constexpr unsigned ART_BANNER_TEX_OP       = 7;
constexpr uint32_t ART_BANNER_LAYER_FLAGS  = 18;
constexpr float    ART_BAR_HEIGHT          = 128;
constexpr float    ART_BAR_SIDE            = 384;  // texels of the side piece at full width
constexpr float    ART_BAR_SIDE_U          = 0.75f;
constexpr uint32_t ART_BAR_TEXTURE_FLAGS   = 32;
constexpr unsigned ART_BAR_TEX_OP          = 7;
constexpr uint32_t ART_BAR_LAYER_FLAGS     = 18;
constexpr uint32_t ART_BAR_MATERIAL_FLAGS  = 992;
constexpr uint32_t ART_BAR_TAG             = 0x66726d65;  // the frame's own 2D models' tag
constexpr unsigned ART_BAR_RENDER_LAYER    = 6;

const uint32_t s_highlightArt[] = { UI_ART_HIGHLIGHT, UI_ART_HIGHLIGHT_PRESSED, UI_ART_HIGHLIGHT_PRESSED_HOVERED };

struct ArtBarVertex {
    float x, y, z;
    float u, v;
};

} // namespace

void UiArtDrawFrame (FrameId frameId, const MathRect & rect, uint32_t artId, const Coord2u & artDims, unsigned layer,
                     HGrModel * out) {
    FrameDrawArtFrame(frameId, rect, UiArtName(artId), artDims, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, layer, out);
}

void UiArtDrawImage (FrameId frameId, const MathRect & rect, uint32_t artId, const Coord2u & artDims, unsigned layer,
                     unsigned texOp, uint32_t layerFlags, HGrModel * out) {
    FrameDrawArt(frameId, rect, UiArtName(artId), artDims, { 0, 0 }, { (float) artDims.x, (float) artDims.y }, texOp,
                 layerFlags, layer, out);
}

void UiArtDrawBanner (FrameId frameId, const MathVec2 & size, unsigned layer) {
    FrameDrawArt(frameId, { 0, 0, size.x, ART_BANNER_HEIGHT }, UiArtName(UI_ART_BANNER), ART_BANNER_DIMS, { 0, 0 },
                 { (float) ART_BANNER_DIMS.x, (float) ART_BANNER_DIMS.y }, ART_BANNER_TEX_OP, ART_BANNER_LAYER_FLAGS,
                 layer, nullptr);
}

bool UiArtDrawHighlight (FrameId frameId, const MathRect & rect, unsigned layer, bool pressed, bool highlighted,
                         HGrModel * out) {
    if (!pressed && !highlighted)
        return false;
    const unsigned index = pressed ? (highlighted ? 2 : 1) : 0;
    const MathRect grown = { rect.x0 - ART_HIGHLIGHT_GROW, rect.y0 - ART_HIGHLIGHT_GROW, rect.x1 + ART_HIGHLIGHT_GROW,
                             rect.y1 + ART_HIGHLIGHT_GROW };
    UiArtDrawFrame(frameId, grown, s_highlightArt[index], ART_HIGHLIGHT_DIMS, layer, out);
    return true;
}

// Eight vertices, bottom and top at four columns: the left piece maps the
// art from its first texel column to u, the middle repeats the column at u
// and the right piece mirrors the left one. The art is stored upside down:
// its first row is the bar's bottom.
void UiArtAddStrip (FrameId frameId, const MathVec2 & size, unsigned layer, const UiArtStrip & strip) {
    float left = strip.endWidth, u = strip.innerU, right = size.x - strip.endWidth;
    if (size.x - strip.endWidth < strip.endWidth) {
        left  = size.x / 2;
        u     = strip.narrowU + left * strip.narrowUPerUnit;
        right = left;
    }
    const float xs[4] = { 0, FrameSnapValue(left), FrameSnapValue(right), FrameSnapValue(size.x) };
    const float us[4] = { strip.outerU, u, u, strip.rightU };
    UiArtAddColumns(frameId, strip, xs, us, FrameSnapValue(0), FrameSnapValue(strip.height), layer);
}

void UiArtAddColumns (FrameId frameId, const UiArtStrip & strip, const float xs[4], const float us[4], float bottom,
                      float top, unsigned layer) {
    ArtBarVertex vertices[8];
    for (unsigned column = 0; column < 4; ++column) {
        vertices[column * 2]     = { xs[column], bottom, 0, us[column], strip.bottomV };
        vertices[column * 2 + 1] = { xs[column], top, 0, us[column], strip.topV };
    }
    const uint16_t indices[18] = { 0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 6, 7, 4, 7, 5 };

    HGrTexture  texture    = GrTextureLoad(UiArtName(strip.artId), strip.textureFlags);
    unsigned    texOp      = strip.texOp;
    uint32_t    layerFlags = strip.layerFlags;
    HGrMaterial material   = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr,
                                              strip.materialFlags, 0);
    HGrGeoset   geoset     = GrGeosetCreate(8, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices, 18, indices, 0);
    HGrGeometry geometry   = GrGeometryHandle(geoset);
    HGrModel    model      = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(geoset);
    HandleClose(material);
    HandleClose(texture);
    GrModelSetTag(model, ART_BAR_TAG);
    GrModelSetLayer(model, ART_BAR_RENDER_LAYER);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    FrameAddModels(frameId, 1, &model, layer);
    HandleClose(model);
}

void UiArtAddBottomBar (FrameId frameId, const MathVec2 & size, unsigned layer) {
    const UiArtStrip bar = { UI_ART_BOTTOM_BAR, ART_BAR_TEXTURE_FLAGS, ART_BAR_TEX_OP, ART_BAR_LAYER_FLAGS,
                             ART_BAR_MATERIAL_FLAGS, ART_BAR_HEIGHT, ART_BAR_SIDE, 1.0f / 1024, 0, ART_BAR_SIDE_U,
                             0, 1 / ART_BAR_SIDE, 1.0f / 256, 255.0f / 256 };
    UiArtAddStrip(frameId, size, layer, bar);
}

HGrModel UiArtCreateScreenQuad (HGrMaterial material, float z) {
    struct Vertex {
        float x, y, z;
        float u, v;
    };
    const Vertex      vertices[] = { { -1, -1, z, 0, 1 }, { -1, 1, z, 0, 0 }, { 1, -1, z, 1, 1 }, { 1, 1, z, 1, 0 } };
    const uint16_t    indices[]  = { 0, 1, 2, 2, 1, 3 };
    HGrGeoset         quad       = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
    const HGrGeometry geometry   = GrGeometryHandle(quad);
    HGrModel          model      = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(quad);
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { -1, -1, 1, 1 }, 1);
    GrModelSetWorldTransform(model, 0);
    GrModelSetFrustum(model);
    for (unsigned transform : { GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION })
        GrTransformPop(transform, 1);
    return model;
}

HGrGeoset UiArtCreateIconQuad (const MathVec2 & size, unsigned setCount, const MathVec2 origins[],
                               const MathVec2 extents[]) {
    ASSERT(setCount && setCount <= UI_ART_ICON_QUAD_MAX_SETS);
    const unsigned stride = 3 + 2 * setCount;
    const float    corners[4][2] = { { 0, size.y }, { size.x, size.y }, { 0, 0 }, { size.x, 0 } };
    const float    steps[4][2]   = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    float          vertices[4 * (3 + 2 * UI_ART_ICON_QUAD_MAX_SETS)];
    for (unsigned i = 0; i < 4; ++i) {
        float * v = vertices + i * stride;
        v[0] = corners[i][0];
        v[1] = corners[i][1];
        v[2] = 0;
        for (unsigned set = 0; set < setCount; ++set) {
            v[3 + 2 * set]     = origins[set].x + steps[i][0] * extents[set].x;
            v[3 + 2 * set + 1] = origins[set].y + steps[i][1] * extents[set].y;
        }
    }
    const uint16_t indices[6] = { 0, 1, 2, 1, 3, 2 };
    return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(setCount), vertices, 6, indices, 0);
}

uint32_t UiPlacementChooseAnchor (const MathVec2 & position, const MathVec2 & size, const MathVec2 & containerSize,
                                  bool noCentre) {
    struct Axis {
        float    p, s, c;
        uint32_t nearBit, farBit;
    };
    const Axis axes[2] = { { position.x, size.x, containerSize.x, UI_ANCHOR_X_NEAR, UI_ANCHOR_X_FAR },
                           { position.y, size.y, containerSize.y, UI_ANCHOR_Y_NEAR, UI_ANCHOR_Y_FAR } };
    uint32_t anchor = 0;
    for (const Axis & axis : axes) {
        const float nearDist = std::fabs(axis.p);
        const float farDist  = std::fabs(axis.p + axis.s - axis.c);
        uint32_t    bits     = farDist < nearDist ? axis.farBit : axis.nearBit;
        if (!noCentre && std::fabs(axis.p + axis.s / 2 - axis.c / 2) < std::min(nearDist, farDist))
            bits = UI_ANCHOR_CENTRE;
        anchor |= bits;
    }
    return anchor;
}

void UiPlacementStore (FrameId frameId, unsigned prefWindow) {
    FramePosition position;
    FrameGetPosition(frameId, &position);
    const PrefPlacement placement = { position.anchorFlags, { position.x0, position.y0, position.x1, position.y1 } };
    PrefWindow          window;
    PrefPositionToWindow(prefWindow, placement, &window);
    PrefSetWindow(prefWindow, window);
}

void UiPlacementRestore (FrameId frameId, unsigned prefWindow) {
    if (PrefIsWindowDefault(prefWindow))
        return;
    PrefWindow window;
    PrefGetWindow(prefWindow, &window);
    PrefPlacement placement;
    PrefWindowToPosition(window, &placement);
    FrameSetPosition(frameId, { placement.flags, placement.coords[0], placement.coords[1], placement.coords[2],
                                placement.coords[3] });
}

bool UiArtImageListClassMsg (unsigned msgId, const UiArtImageList & art, HFrameImageList * list) {
    if (msgId == FRAME_MSG_CLASS_INIT) {
        if (*list)
            ErrorAssert(art.notMade, __FILE__, __LINE__);
        *list = FrameImageListCreateFromArt(art.format, art.texOp, art.layerFlags, art.imgDims, art.artDims,
                                            UiArtName(art.artId), art.imageCount);
        return true;
    }
    if (msgId != FRAME_MSG_CLASS_SHUTDOWN)
        return false;
    if (*list)
        HandleClose(*list);
    *list = nullptr;
    return true;
}
