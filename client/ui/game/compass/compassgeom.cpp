// The radar geometry every layer of the compass shares: the radar square in
// the frame, the disc of COMPASS_DISC_RADIUS whose rim lies
// COMPASS_RIM_WORLD world units from the centre, and the turn by the
// rotation vector (c, d).

#include "client/ui/game/compass/compass_local.h"

#include "client/ui/uiart.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>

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

MathVec2 CompassWorldOffset (const MathVec2 & centre, const MathVec2 & world) {
    return { (world.x - centre.x) * WORLD_TO_RADAR, (world.y - centre.y) * WORLD_TO_RADAR };
}

MathVec2 CompassOffsetToRadar (const MathRect & rect, const MathVec2 & rotation, const MathVec2 & offset) {
    const float e = offset.x, f = offset.y;
    const float c = rotation.x, d = rotation.y;
    return { (e * d - f * c + 0.5f) * (rect.x1 - rect.x0), (e * c + f * d + 0.5f) * (rect.y1 - rect.y0) + rect.y0 };
}

MathVec2 CompassClipOffset (const MathVec2 & offset, float radius) {
    const float length2 = offset.x * offset.x + offset.y * offset.y;
    if (length2 <= radius * radius)
        return offset;
    const float scale = radius / std::sqrt(length2);
    return { offset.x * scale, offset.y * scale };
}

MathVec2 CompassWorldToRadar (const MathRect & rect, const MathVec2 & centre, const MathVec2 & rotation,
                              const MathVec2 & world) {
    return CompassOffsetToRadar(rect, rotation, CompassWorldOffset(centre, world));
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

void CompassWriteQuad (CompassColorVertex * vertices, const MathVec2 & centre, float half, uint32_t color,
                       const MathRect & uv) {
    const float x = centre.x, y = centre.y;
    vertices[0] = { x - half, y + half, 0, color, uv.x0, uv.y0 };
    vertices[1] = { x + half, y + half, 0, color, uv.x1, uv.y0 };
    vertices[2] = { x - half, y - half, 0, color, uv.x0, uv.y1 };
    vertices[3] = { x + half, y - half, 0, color, uv.x1, uv.y1 };
}

void CompassWriteQuadIndices (uint16_t * indices, unsigned quad) {
    static constexpr uint16_t ORDER[6] = { 0, 1, 2, 2, 1, 3 };
    for (unsigned k = 0; k < 6; ++k)
        indices[k] = (uint16_t) (quad * 4 + ORDER[k]);
}

HGrMaterial CompassCreateMaterial (HGrTexture texture, unsigned texOp, uint32_t layerFlags, unsigned sortGroup) {
    const int transform = 0;
    return GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, &transform, COMPASS_MATERIAL_FLAGS, sortGroup);
}

HGrMaterial CompassLoadMaterial (uint32_t fileId, unsigned texOp, uint32_t layerFlags, unsigned sortGroup) {
    HGrTexture  texture  = GrTextureLoad(UiArtName(fileId), 0);
    HGrMaterial material = CompassCreateMaterial(texture, texOp, layerFlags, sortGroup);
    HandleClose(texture);
    return material;
}

HGrModel CompassCreateSprite (uint32_t fileId, unsigned texOp, uint32_t layerFlags, unsigned sortGroup) {
    HGrMaterial material = CompassLoadMaterial(fileId, texOp, layerFlags, sortGroup);
    HGrModel    model    = GrBuildQuadModel({ -0.5f, -0.5f, 0.5f, 0.5f }, 0, 1, material);
    HandleClose(material);
    GrModelSetLayer(model, COMPASS_RENDER_LAYER);
    return model;
}

HGrModel CompassCreateDynaModel (HGrDynaset dynaset, HGrMaterial material) {
    const HGrGeometry geometry = GrGeometryHandle(dynaset);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    GrModelSetLayer(model, COMPASS_RENDER_LAYER);
    return model;
}

void CompassPlaceModel (HGrModel model, const MathVec2 & point, float scale, float angle) {
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { point.x, point.y, 0 });
    if (angle != 0)
        GrTransformRotate(GR_TRANSFORM_WORLD, angle, { 0, 0, -1 });
    GrTransformScale(GR_TRANSFORM_WORLD, scale);
    GrModelSetWorldTransform(model, 0);
}

void CompassUnlockVertices (HGrDynaset dynaset, bool empty) {
    const float extent = empty ? 0.0f : 256.0f;
    GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { extent, extent, extent });
}
