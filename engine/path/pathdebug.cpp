// The wall model: a vertical quad 200 units high along every wall segment of
// the ground path map, and a ring around every obstacle circle.

#include "engine/path/pathdebug.h"
#include "engine/path/pathlocal.h"

#include "base/rtl/handle.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

using namespace IPath;

namespace {

constexpr float    WALL_HALF_HEIGHT   = 100.0f;
constexpr unsigned GEOSET_INDEX_LIMIT = 60000;  // a geoset closes past it: 10,001 quads
constexpr unsigned RING_SEGMENTS      = 16;
constexpr unsigned MATERIAL_TEX_OP    = 7;
constexpr uint32_t MATERIAL_FLAGS     = 0x80;

struct WallSegment {
    MathVec2 a, b;
};

void AddGap (TArray<WallSegment> * walls, float a, float b, float y) {
    if (a != b)
        walls->Add({ { a, y }, { b, y } });
}

void CollectWalls (const PathMap & map, TArray<WallSegment> * walls) {
    for (unsigned i = 0; i < map.trapezoidCount; ++i) {
        const Trapezoid & t = map.trapezoids[i];
        const bool leftPortal = t.portalLeft != NO_PORTAL, rightPortal = t.portalRight != NO_PORTAL;
        if (!leftPortal && (t.xL0 != t.xL1 || t.y0 != t.y1))
            walls->Add({ { t.xL0, t.y0 }, { t.xL1, t.y1 } });
        if (!rightPortal && (t.xR0 != t.xR1 || t.y0 != t.y1))
            walls->Add({ { t.xR0, t.y0 }, { t.xR1, t.y1 } });
        if (!t.upperLeft) {
            if (t.xL0 != t.xR0)
                walls->Add({ { t.xL0, t.y0 }, { t.xR0, t.y0 } });
            else if (leftPortal && rightPortal)
                walls->Add({ { t.xL1, t.y1 }, { t.xR1, t.y1 } });
        }
        if (!t.lowerLeft) {
            if (t.xL1 != t.xR1)
                walls->Add({ { t.xL1, t.y1 }, { t.xR1, t.y1 } });
            else if (leftPortal && rightPortal)
                walls->Add({ { t.xL0, t.y0 }, { t.xR0, t.y0 } });
        }
        const Trapezoid * ul = t.upperLeft;
        const Trapezoid * ur = t.upperRight;
        if (ul && ur) {
            AddGap(walls, t.xL0, ul->xL1, t.y0);
            AddGap(walls, ul->xR1, ur->xL1, t.y0);
            AddGap(walls, t.xR0, ur->lowerRight ? ur->lowerRight->xL0 : ur->xR1, t.y0);
        } else if (ul) {
            if (!ul->lowerRight) {
                AddGap(walls, t.xL0, ul->xL1, t.y0);
                AddGap(walls, t.xR0, ul->xR1, t.y0);
            } else if (ul->lowerLeft == &t) {
                AddGap(walls, t.xL0, ul->xL1, t.y0);
                AddGap(walls, t.xR0, ul->lowerRight->xL0, t.y0);
            } else {
                AddGap(walls, t.xR0, ul->xR1, t.y0);
            }
        }
    }
}

float Altitude (MathVec2 at) {
    return MapGetAltitude({ at.x, at.y, 0, nullptr });
}

struct GeosetBuilder {
    TArray<MathVec3>  vertices{ 1024 };
    TArray<uint16_t>  indices{ 1024 };
    TArray<HGrGeoset> geosets{ 4 };

    void Flush () {
        if (!indices.Count())
            return;
        geosets.Add(GrGeosetCreate(vertices.Count(), GR_FVF_POSITION, vertices.Ptr(), indices.Count(),
                                   indices.Ptr(), 0));
        vertices.SetCount(0);
        indices.SetCount(0);
    }

    void AddQuad (const WallSegment & wall) {
        float    a0 = Altitude(wall.a), a1 = Altitude(wall.b);
        unsigned v  = vertices.Count();
        vertices.Add({ wall.a.x, wall.a.y, a0 + WALL_HALF_HEIGHT });
        vertices.Add({ wall.a.x, wall.a.y, a0 - WALL_HALF_HEIGHT });
        vertices.Add({ wall.b.x, wall.b.y, a1 - WALL_HALF_HEIGHT });
        vertices.Add({ wall.b.x, wall.b.y, a1 + WALL_HALF_HEIGHT });
        for (unsigned offset : { 0u, 1u, 2u, 0u, 2u, 3u })
            indices.Add((uint16_t)(v + offset));
        if (indices.Count() > GEOSET_INDEX_LIMIT)
            Flush();
    }
};

HGrMaterial CreateMaterial (Argb color) {
    HGrTexture  texture  = GrTextureCreateSolid(color);
    unsigned    texOp    = MATERIAL_TEX_OP;
    int         texArray = -1;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, nullptr, &texArray, nullptr, MATERIAL_FLAGS, 0);
    HandleClose(texture);
    return material;
}

}  // namespace

void PathSetDebugDraw (PathData * path, bool enable, Argb color) {
    ASSERT(path);
    if (!enable) {
        if (path->debugModel)
            HandleClose(path->debugModel);
        path->debugModel = nullptr;
        return;
    }
    const StaticData & data = *path->staticData;
    if (!data.map.Count())
        return;
    HGrMaterial material = CreateMaterial(color);
    if (path->debugModel) {
        GrModelSetMaterial(path->debugModel, material);
        HandleClose(material);
        return;
    }

    TArray<WallSegment> walls{ 256 };
    CollectWalls(data.map[0], &walls);
    GeosetBuilder builder;
    for (const WallSegment & wall : walls)
        builder.AddQuad(wall);
    builder.Flush();
    for (const ObstacleCircle & circle : data.obstacles.entries) {
        float top = Altitude({ circle.x, circle.y });
        builder.geosets.Add(GrBuildCylinderGeoset({ circle.x, circle.y }, circle.radius,
                                                  { top - WALL_HALF_HEIGHT, top }, RING_SEGMENTS));
    }

    if (builder.geosets.Count()) {
        TArray<HGrGeometry> geometries{ 4 };
        TArray<HGrMaterial> materials{ 4 };
        for (HGrGeoset geoset : builder.geosets) {
            geometries.Add(GrGeometryHandle(geoset));
            materials.Add(material);
        }
        path->debugModel = GrModelCreate(geometries.Count(), geometries.Ptr(), materials.Ptr(), nullptr, nullptr);
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(path->debugModel, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    for (HGrGeoset geoset : builder.geosets)
        HandleClose(geoset);
    HandleClose(material);
}

void PathToggleDebugDraw (PathData * path, Argb color) {
    ASSERT(path);
    PathSetDebugDraw(path, !path->debugModel, color);
}

void PathDrawDebug (PathData * path, TArray<HGrModel> * drawList) {
    ASSERT(path && drawList);
    if (path->debugModel)
        drawList->Add(path->debugModel);
}
