// The plate behind every carousel card, built once and copied per card: the
// plate mesh under the plate art and a soft round glow drawn into it.

#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/uiart.h"
#include "client/ui/uicardplate.h"
#include "engine/gr/img/img.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t UI_PLATE_ART            = 164307;
constexpr unsigned UI_PLATE_GLOW_TEXELS    = 32;
constexpr float    UI_PLATE_GLOW_PEAK      = 200;
constexpr uint32_t UI_PLATE_MATERIAL_FLAGS = 0x180;
constexpr unsigned UI_PLATE_SORT_GROUP     = 1;

HGrModel s_plateModel;

// Alpha 255; grey falling off as the square of the distance from the middle.
HGrTexture UiPlateGlowCreate () {
    const Coord2u dims   = { UI_PLATE_GLOW_TEXELS, UI_PLATE_GLOW_TEXELS };
    ImgLevelChain bits   = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    auto *        texels = (uint32_t *) ImgLevels(bits)[0];
    for (unsigned y = 0; y < UI_PLATE_GLOW_TEXELS; ++y) {
        for (unsigned x = 0; x < UI_PLATE_GLOW_TEXELS; ++x) {
            const float    dx    = ((float) x / UI_PLATE_GLOW_TEXELS - 0.5f) * 2;
            const float    dy    = ((float) y / UI_PLATE_GLOW_TEXELS - 0.5f) * 2;
            const float    fall  = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            const uint32_t grey  = (uint32_t) std::floor(UI_PLATE_GLOW_PEAK * fall * fall);
            texels[y * UI_PLATE_GLOW_TEXELS + x] = 0xff000000u | grey << 16 | grey << 8 | grey;
        }
    }
    return GrTextureCreate(bits, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
}

HGrModel UiPlateCreate () {
    const uint32_t transformCounts[UI_CARD_PLATE_GROUPS] = { 1, 1, 1, 1 };
    const uint32_t matrices[UI_CARD_PLATE_GROUPS]        = { 0, 1, 2, 3 };
    HGrGeoset      geoset = GrGeosetCreateGrouped(UI_CARD_PLATE_VERTICES, UI_CARD_PLATE_FVF, UiCardPlateVertices,
                                                  UI_CARD_PLATE_INDICES, UiCardPlateIndices, UI_CARD_PLATE_GROUPS,
                                                  transformCounts, UI_CARD_PLATE_GROUPS, matrices, 0);
    const HGrTexture textures[]     = { GrTextureLoad(UiArtName(UI_PLATE_ART), 0), UiPlateGlowCreate() };
    const unsigned   texOps[]       = { 0, 3 };
    const uint32_t   layerFlags[]   = { 100, 0xE00 };
    const int        texArray[]     = { 0, -1 };
    const int        texTransform[] = { -3, 0 };
    HGrMaterial material = GrMaterialCreate(2, textures, texOps, layerFlags, texArray, texTransform,
                                            UI_PLATE_MATERIAL_FLAGS, UI_PLATE_SORT_GROUP);
    const HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    for (HGrTexture texture : textures)
        HandleClose(texture);
    HandleClose(geoset);
    return model;
}

} // namespace

HGrModel UiCardSelectPlateModel () {
    if (!s_plateModel)
        s_plateModel = UiPlateCreate();
    return s_plateModel;
}

void UiCardSelectPlateFree () {
    HandleCloseSafe(s_plateModel);
    s_plateModel = nullptr;
}
