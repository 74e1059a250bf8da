// Overlay creation, handles and setters.

#include "engine/map/overlay/ovlocal.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t OVERLAY_KEY           = HandleKey("ovrl");
constexpr Argb     OVERLAY_WHITE         = 0xFFFFFFFF;
constexpr unsigned OVERLAY_TEXOP         = 7;
constexpr unsigned OVERLAY_TEXOP_ALT     = 15;
constexpr uint32_t OVERLAY_LAYER_FLAGS   = 0x980;
constexpr uint32_t OVERLAY_LAYER_BLEND   = 0x99A;
constexpr uint32_t OVERLAY_MATERIAL_FLAGS = 64;
constexpr unsigned OVERLAY_SORT_GROUP    = 4;
constexpr float    OVERLAY_MIN_RADIUS    = 1.0f;

const float s_defaultParams[MAP_OVERLAY_PARAMS] = { 0.5f, 0.0f, 0.5f, 0.1f, 0.0f, 2.0f, 0.7853982f };

HGrMaterial OverlayMaterial (const CMapOverlay & overlay) {
    const unsigned           count = overlay.layers.Count();
    std::vector<HGrTexture>  textures(count);
    std::vector<unsigned>    ops(count);
    std::vector<uint32_t>    layerFlags(count);
    std::vector<int>         texArray(count, -1);
    std::vector<int>         texTransform(count);
    for (unsigned i = 0; i < count; ++i) {
        const MapOverlayLayer & layer = overlay.layers[i];
        textures[i]     = layer.texture;
        ops[i]          = (layer.flags & MAP_OVERLAY_LAYER_TEXOP_ALT) ? OVERLAY_TEXOP_ALT : OVERLAY_TEXOP;
        layerFlags[i]   = (layer.flags & MAP_OVERLAY_LAYER_BLEND) ? OVERLAY_LAYER_BLEND : OVERLAY_LAYER_FLAGS;
        texTransform[i] = (int) i;
    }
    return GrMaterialCreate(count, textures.data(), ops.data(), layerFlags.data(), texArray.data(),
                            texTransform.data(), OVERLAY_MATERIAL_FLAGS, OVERLAY_SORT_GROUP);
}

void SetLayers (CMapOverlay * overlay, unsigned count, const HGrTexture textures[], const uint32_t flags[]) {
    ASSERT(!count || textures);
    overlay->textureScale = 1;
    overlay->color        = OVERLAY_WHITE;
    for (unsigned i = 0; i < count; ++i) {
        MapOverlayLayer layer;
        layer.texture = (HGrTexture) HandleDuplicate(textures[i]);
        layer.flags   = flags ? flags[i] : 0;
        for (unsigned p = 0; p < MAP_OVERLAY_PARAMS; ++p)
            layer.params[p] = s_defaultParams[p];
        overlay->layers.Add(layer);
    }
    overlay->material = OverlayMaterial(*overlay);
}

// A circle's local rect and texture factors follow its radius.
void SetCircle (CMapOverlay * overlay, float radius) {
    overlay->flags |= MAP_OVERLAY_CIRCLE;
    overlay->radius    = radius;
    overlay->localRect = { -radius, -radius, radius, radius };
    overlay->sx        = 0.5f / radius;
    overlay->sy        = 0.5f / radius;
}

void SetRect (CMapOverlay * overlay, const MathRect & rect) {
    const float width  = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    overlay->flags &= ~MAP_OVERLAY_CIRCLE;
    overlay->localRect = rect;
    overlay->radius    = 0.5f * std::sqrt(width * width + height * height);
    overlay->sx        = 1 / width;
    overlay->sy        = -1 / height;
}

HMapOverlay Publish (CMapOverlay * overlay) {
    Map * map = MapGetCurrent();
    ASSERT(map);
    map->overlays.m_list.LinkTail(overlay);
    return (HMapOverlay) HandleCreate(overlay, "HMapOverlay", OVERLAY_KEY, nullptr, nullptr);
}

// Every pulsing layer's depth within (0, 1] and its frequency not negative;
// the alpha-pulsing layers drive one colour, so they agree.
bool LayersValid (const CMapOverlay & overlay) {
    const MapOverlayLayer * alpha = nullptr;
    for (const MapOverlayLayer & layer : overlay.layers) {
        const float * p = layer.params;
        if (layer.flags & MAP_OVERLAY_LAYER_PULSE_ALPHA) {
            if (!(p[MAP_OVERLAY_ALPHA_DEPTH] > 0 && p[MAP_OVERLAY_ALPHA_DEPTH] <= 1 && p[MAP_OVERLAY_ALPHA_FREQ] >= 0))
                return false;
            for (unsigned i : { MAP_OVERLAY_ALPHA_DEPTH, MAP_OVERLAY_ALPHA_PHASE, MAP_OVERLAY_ALPHA_FREQ }) {
                if (alpha && alpha->params[i] != p[i])
                    return false;
            }
            alpha = &layer;
        }
        if ((layer.flags & MAP_OVERLAY_LAYER_PULSE_SCALE)
            && !(p[MAP_OVERLAY_SCALE_DEPTH] > 0 && p[MAP_OVERLAY_SCALE_DEPTH] <= 1 && p[MAP_OVERLAY_SCALE_FREQ] >= 0))
            return false;
    }
    return true;
}

void SetModelColor (CMapOverlay * overlay, Argb color) {
    if (overlay->color == color)
        return;
    overlay->color = color;
    if (overlay->model)
        GrModelSetSubmodelColor(overlay->model, 0, &color);
}

}  // namespace

CMapOverlay::~CMapOverlay () {
    HandleCloseSafe(model);
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    for (MapOverlayLayer & layer : layers)
        HandleCloseSafe(layer.texture);
    link.Unlink();
}

CMapOverlay * MapOverlayFromHandle (HMapOverlay overlay) {
    auto * object = static_cast<CMapOverlay *>(HandleGet(overlay, OVERLAY_KEY));
    ASSERT(object);
    return object;
}

HMapOverlay MapOverlayCreateRect (const MathRect & rect, unsigned layerCount, const HGrTexture textures[],
                                  const uint32_t layerFlags[]) {
    if (!(rect.x0 < rect.x1 && rect.y0 < rect.y1))
        ErrorAssert("!MathRectIsEmpty(rect)", __FILE__, __LINE__);
    MathRect wide = rect;
    wide.x1       = std::fmax(wide.x1, wide.x0 + 1);
    wide.y1       = std::fmax(wide.y1, wide.y0 + 1);
    auto * overlay = new CMapOverlay;
    SetRect(overlay, wide);
    SetLayers(overlay, layerCount, textures, layerFlags);
    return Publish(overlay);
}

HMapOverlay MapOverlayCreateCircle (float radius, unsigned layerCount, const HGrTexture textures[],
                                    const uint32_t layerFlags[]) {
    auto * overlay = new CMapOverlay;
    SetCircle(overlay, std::fmax(radius, OVERLAY_MIN_RADIUS));
    SetLayers(overlay, layerCount, textures, layerFlags);
    return Publish(overlay);
}

HGrTexture MapOverlayGetLayerTexture (HMapOverlay handle, unsigned layerIndex) {
    const CMapOverlay * overlay = MapOverlayFromHandle(handle);
    if (layerIndex >= overlay->layers.Count())
        ErrorAssert("index < m_count", __FILE__, __LINE__);
    return (HGrTexture) HandleDuplicate(overlay->layers[layerIndex].texture);
}

void MapOverlaySetLayerTexture (HMapOverlay handle, unsigned layerIndex, HGrTexture texture) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    if (layerIndex >= overlay->layers.Count())
        ErrorAssert("layerIndex < m_layerArray.Count()", __FILE__, __LINE__);
    MapOverlayLayer & layer = overlay->layers[layerIndex];
    HandleCloseSafe(layer.texture);
    layer.texture = (HGrTexture) HandleDuplicate(texture);
    HandleCloseSafe(overlay->material);
    overlay->material = OverlayMaterial(*overlay);
    if (overlay->model)
        GrModelSetMaterial(overlay->model, overlay->material);
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlaySetLayerParams (HMapOverlay handle, unsigned count, const MapOverlayParam params[]) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    ASSERT(!count || params);
    for (const MapOverlayParam * ptr = params; ptr < params + count; ++ptr) {
        if (ptr->layerIndex >= overlay->layers.Count())
            ErrorAssert("ptr->layerIndex < m_layerArray.Count()", __FILE__, __LINE__);
        if (ptr->param >= MAP_OVERLAY_PARAMS)
            ErrorAssert("ptr->param < MAP_OVERLAY_PARAMS", __FILE__, __LINE__);
        overlay->layers[ptr->layerIndex].params[ptr->param] = ptr->value;
    }
    if (!LayersValid(*overlay))
        ErrorAssert("validated", __FILE__, __LINE__);
}

void MapOverlaySetPosition (HMapOverlay handle, const MapPoint & position, float sine, float cosine) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    if (position.x == overlay->position.x && position.y == overlay->position.y
        && position.plane == overlay->position.plane && sine == overlay->sine && cosine == overlay->cosine)
        return;
    overlay->position = position;
    overlay->sine     = sine;
    overlay->cosine   = cosine;
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlaySetRect (HMapOverlay handle, const MathRect & rect) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    SetRect(overlay, rect);
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlaySetRadius (HMapOverlay handle, float radius) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    SetCircle(overlay, radius);
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlaySetScale (HMapOverlay handle, float scale) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    if (!(scale <= 1.0f))
        ErrorAssert("scale <= 1.0f", __FILE__, __LINE__);
    overlay->textureScale = 1 / scale;
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlaySetColor (HMapOverlay handle, Argb color) {
    SetModelColor(MapOverlayFromHandle(handle), color);
}

void MapOverlaySetAlpha (HMapOverlay handle, uint8_t alpha) {
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    SetModelColor(overlay, (overlay->color & 0x00FFFFFFu) | (Argb) alpha << 24);
}

void MapOverlayHide (HMapOverlay handle) {
    MapOverlayFromHandle(handle)->flags |= MAP_OVERLAY_HIDDEN;
}

void MapOverlayShow (HMapOverlay handle) {
    MapOverlayFromHandle(handle)->flags &= ~MAP_OVERLAY_HIDDEN;
}
