// The radar geometry every layer of the compass shares: the radar square in
// the frame, the disc of COMPASS_DISC_RADIUS whose rim lies
// COMPASS_RIM_WORLD world units from the centre, and the turn by the
// rotation vector (c, d).

#include "client/ui/game/compass/compass_local.h"

#include "client/ui/uiart.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"

#include <algorithm>

namespace {

constexpr float WORLD_TO_RADAR      = COMPASS_DISC_RADIUS / COMPASS_RIM_WORLD;
constexpr float LOOKING_DOWN_LENGTH2 = 0.001f;  // squared horizontal length of the view vector

} // namespace

MathRect CompassRadarRect (float width, float height) {
    const float side    = std::min(height / COMPASS_ASPECT, width);
    // The product is rounded to float before the comparison: a 100 x 110
    // frame keeps its width exactly.
    const float aspectH = width * COMPASS_ASPECT;
    return { 0, height - side, aspectH == height ? width : height / COMPASS_ASPECT, height };
}

MathVec2 CompassMeasure (const MathVec2 & size) {
    if (size.y < COMPASS_ASPECT * size.x)
        return { size.y / COMPASS_ASPECT, size.y };
    if (size.x < size.y / COMPASS_ASPECT)
        return { size.x, COMPASS_ASPECT * size.x };
    return size;
}

MathVec2 CompassWorldToRadar (const MathRect & rect, const MathVec2 & centre, const MathVec2 & rotation,
                              const MathVec2 & world) {
    const float e = (world.x - centre.x) * WORLD_TO_RADAR;
    const float f = (world.y - centre.y) * WORLD_TO_RADAR;
    const float c = rotation.x, d = rotation.y;
    return { (e * d - f * c + 0.5f) * (rect.x1 - rect.x0), (e * c + f * d + 0.5f) * (rect.y1 - rect.y0) + rect.y0 };
}

MathVec2 CompassRadarToWorld (const MathRect & rect, const MathVec2 & centre, const MathVec2 & rotation,
                              const MathVec2 & radar) {
    const float nx = radar.x / (rect.x1 - rect.x0) - 0.5f;
    const float ny = (radar.y - rect.y0) / (rect.y1 - rect.y0) - 0.5f;
    const float c = rotation.x, d = rotation.y;
    return { (d * nx + c * ny) * COMPASS_RADAR_TO_WORLD + centre.x,
             (d * ny - c * nx) * COMPASS_RADAR_TO_WORLD + centre.y };
}

bool CompassUpdateDirection (MathVec2 * direction, const MathVec3 & view) {
    float length2 = view.x * view.x + view.y * view.y;
    if (length2 <= LOOKING_DOWN_LENGTH2)
        return false;
    MathInvSqrt(&length2);
    *direction = { view.x * length2, view.y * length2 };
    return true;
}

void CompassSetTextureTransform (HGrModel model, unsigned index, const MathVec2 & rotation, const MathVec2 & offset,
                                 float scale) {
    const float c = rotation.x, d = rotation.y;
    const float row0[4] = { d, c, 0, offset.x };
    const float row1[4] = { c, -d, 0, offset.y };
    const float row2[4] = { 0, 0, 1, 0 };
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformMultiplyRows(GR_TRANSFORM_TEXTURE, row0, row1, row2);
    GrTransformScale(GR_TRANSFORM_TEXTURE, scale);
    GrModelSetTextureTransform(model, index);
}

HGrModel CompassCreateArtQuad (const CompassArtLayers & art) {
    HGrTexture textures[COMPASS_ART_LAYERS_MAX];
    for (unsigned i = 0; i < art.count; ++i)
        textures[i] = GrTextureLoad(UiArtName(art.fileIds[i]), art.textureFlags);
    HGrMaterial material = GrMaterialCreate(art.count, textures, art.texOps, art.layerFlags, nullptr, art.transforms,
                                            COMPASS_MATERIAL_FLAGS, art.sortGroup);
    for (unsigned i = 0; i < art.count; ++i)
        HandleClose(textures[i]);
    HGrModel model = GrBuildQuadModel({ 0, 0, 1, 1 }, 0, COMPASS_LAYOUT_CENTRED, material);
    HandleClose(material);
    GrModelSetLayer(model, COMPASS_RENDER_LAYER);
    return model;
}
