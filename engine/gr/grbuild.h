#pragma once
// Builders of the small textures and geometry the client needs without model
// files: solid-colour textures and materials, quads, discs, closed cylinders
// and boxes. Builder
// vertices are GR_FVF_BUILD: position, normal and one texture coordinate.

#include <cstdint>

#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"

constexpr uint32_t GR_FVF_BUILD = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);

struct GrBuildVertex {
    MathVec3 position;
    MathVec3 normal;
    float    uv[2];
};
STATIC_ASSERT(sizeof(GrBuildVertex) == 32);

// One 4 x 4 block of the colour: alpha 0 gives a transparent DXT1 block,
// alpha 255 an opaque DXT1 block, any other alpha a DXT5 block.
void       GrImageColorToDxtBlock (uint32_t color, int * format, uint8_t block[16]);
// 4 x 4 texels in 3 levels of that block.
HGrTexture GrTextureCreateSolid (uint32_t color);
HGrTexture GrTextureCreateSolidEx (uint32_t color, uint32_t textureFlags);
// Six faces of those 3 levels.
HGrTexture GrTextureCubeCreateSolid (uint32_t color, uint32_t textureFlags);
// One layer over a solid texture: a load when the colour is opaque, else
// operation 7; sort group 0.
HGrMaterial GrMaterialCreateSolid (uint32_t color, uint32_t materialFlags, uint32_t textureFlags);
HGrMaterial GrMaterialCreateSolidDefault (uint32_t color);

// Indices 0, 1, 2, 2, 1, 3 over the corners (x0, y0), (x0, y1), (x1, y0),
// (x1, y1) at depth z, facing -z. Layout 1 maps the rect to [0, 1] with v
// growing downward; any other layout to [-1, 1].
HGrGeoset GrBuildQuadGeoset (const MathRect & rect, float z, unsigned layout);
// A flat disc facing -z: the centre, then segments rim vertices from angle
// 0 counter-clockwise; segments triangles. Layout 1 maps it into [0, 1]
// with v growing downward, any other layout to the unit circle.
HGrGeoset GrBuildDiscGeoset (const MathVec3 & center, float radius, unsigned segments, unsigned layout);
// Upright and closed: 4 segments + 6 vertices, 12 segments indices.
HGrGeoset GrBuildCylinderGeoset (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments);
// An open upright band facing its axis (seen from inside): 2 segments + 2
// vertices, u around it, v 0 at zRange.y and 1 at zRange.x.
HGrGeoset GrBuildRingGeoset (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments);
// 26 vertices and 48 indices; flat on an axis where the corners are equal.
HGrGeoset GrBuildBoxGeoset (const MathVec3 & minPoint, const MathVec3 & maxPoint);

// Models of one submodel on the shapes above, with the material; the
// geoset goes with the model.
HGrModel GrBuildQuadModel (const MathRect & rect, float z, unsigned layout, HGrMaterial material);
HGrModel GrBuildDiscModel (const MathVec3 & center, float radius, unsigned segments, unsigned layout,
                           HGrMaterial material);
HGrModel GrBuildRingModel (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments,
                           HGrMaterial material);
HGrModel GrBuildCylinderModel (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments,
                               HGrMaterial material);
