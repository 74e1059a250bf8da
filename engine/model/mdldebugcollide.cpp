// The collision debug views of a model: its convex collision solids and its
// outline polylines (as walls, or flat), read from the model's collision
// container.

#include "engine/model/mdlintern.h"

#include <algorithm>
#include <cmath>

#include "engine/gr/grgeo.h"
#include "engine/gr/grbuild.h"
#include "engine/model/mdlcollide.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr float    DEBUG_PARALLEL       = 0.01f;  // three planes this close to parallel meet nowhere
constexpr float    DEBUG_ON_PLANE       = 0.05f;  // how far off its planes a corner may lie
constexpr float    DEBUG_WALL_GROUND    = 100;    // a ground wall's reach below and above its points
constexpr float    DEBUG_WALL_LAYER     = 25;     // a layer wall's reach below its points
constexpr uint8_t  DEBUG_OUTLINE_END    = 0x2;    // the outline flag that ends a polyline
constexpr Argb     DEBUG_LAYER_COLOR    = 0x600000FF;
constexpr Argb     DEBUG_GROUND_COLOR   = 0x60FF0000;
constexpr Argb     DEBUG_OTHER_COLOR    = 0x6000FF00;
constexpr Argb     DEBUG_FLAT_COLORS[3] = { 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF };

struct Vec3 {
    float x, y, z;
};

Vec3 Sub (const Vec3 & a, const Vec3 & b) {
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}

Vec3 CrossOf (const Vec3 & a, const Vec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float DotOf (const Vec3 & a, const Vec3 & b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 NormalOf (const ModelPlane & p) {
    return { p.a, p.b, p.c };
}

// Triangles of one debug geoset, positions only.
struct DebugMesh {
    TArray<Vec3>     vertices;
    TArray<uint16_t> indices;

    // A convex polygon as a fan; points past the index range are dropped.
    void Polygon (const Vec3 points[], unsigned count) {
        if (count < 3 || vertices.Count() + count > 0xFFFF)
            return;
        const uint16_t first = (uint16_t) vertices.Count();
        for (unsigned i = 0; i < count; ++i)
            vertices.Add(points[i]);
        for (unsigned i = 1; i + 1 < count; ++i) {
            indices.Add(first);
            indices.Add((uint16_t) (first + i));
            indices.Add((uint16_t) (first + i + 1));
        }
    }
    HGrGeoset Geoset () const {
        return indices.Count() ? GrGeosetCreate(vertices.Count(), GR_FVF_POSITION, vertices.Ptr(), indices.Count(),
                                                indices.Ptr(), 0)
                               : nullptr;
    }
};

// The corners of a convex solid (planes facing out) that lie on plane f, in
// order around their centre.
void FaceCorners (const ModelPlane planes[], unsigned count, unsigned f, TArray<Vec3> * corners) {
    corners->SetCount(0);
    for (unsigned j = 0; j < count; ++j) {
        for (unsigned k = j + 1; k < count; ++k) {
            if (j == f || k == f)
                continue;
            const Vec3  ni = NormalOf(planes[f]), nj = NormalOf(planes[j]), nk = NormalOf(planes[k]);
            const Vec3  jk = CrossOf(nj, nk), ki = CrossOf(nk, ni), ij = CrossOf(ni, nj);
            const float det = DotOf(ni, jk);
            if (std::fabs(det) < DEBUG_PARALLEL)
                continue;
            const float di = -planes[f].d, dj = -planes[j].d, dk = -planes[k].d;
            const Vec3  p  = { (di * jk.x + dj * ki.x + dk * ij.x) / det, (di * jk.y + dj * ki.y + dk * ij.y) / det,
                               (di * jk.z + dj * ki.z + dk * ij.z) / det };
            bool inside = true;
            for (unsigned i = 0; i < count && inside; ++i)
                inside = DotOf(NormalOf(planes[i]), p) + planes[i].d <= DEBUG_ON_PLANE;
            if (inside)
                corners->Add(p);
        }
    }
    if (!corners->Count())
        return;
    Vec3 centre = {};
    for (const Vec3 & c : *corners)
        centre = { centre.x + c.x, centre.y + c.y, centre.z + c.z };
    const float n = (float) corners->Count();
    centre        = { centre.x / n, centre.y / n, centre.z / n };
    // Angles in the plane, from a first axis through the first corner.
    const Vec3 normal = NormalOf(planes[f]);
    const Vec3 u      = Sub((*corners)[0], centre);
    const Vec3 v      = CrossOf(normal, u);
    std::sort(corners->begin(), corners->end(), [&](const Vec3 & a, const Vec3 & b) {
        const Vec3 da = Sub(a, centre), db = Sub(b, centre);
        return std::atan2(DotOf(da, v), DotOf(da, u)) < std::atan2(DotOf(db, v), DotOf(db, u));
    });
}

// Kind 0 opaque black; else translucent, coloured by the kind's bits.
Argb SolidColor (uint32_t kind) {
    if (!kind)
        return 0xFF000000;
    if (kind & 0x1)
        return 0x6000FF00;
    if (kind & 0x2)
        return 0x600000FF;
    if (kind == 12)
        return 0x60CF6060;
    if (kind & 0x4)
        return 0x60FFFF00;
    if (kind & 0x8)
        return 0x6000FFFF;
    return 0x60000000;
}

// The part holds its own handle to the geometry's cached geoset.
void AddPart (ModelDebugParts * parts, HGrGeoset geoset, HGrMaterial material, Argb color) {
    if (!geoset) {
        HandleClose(material);
        return;
    }
    parts->geometries.Add(GrGeometryHandle((HGrGeoset) HandleDuplicate(geoset)));
    parts->materials.Add(material);
    parts->colors.Add(color);
}

struct Outline {
    Vec3    at;
    uint8_t layer;
    uint8_t flags;
};

void ReadOutlines (const ModelGeometry * geom, TArray<Outline> * outlines) {
    HFile file = ModelOpenCollision(geom->Name(), nullptr);
    if (!file)
        return;
    TArray<ModelRecord16> records;
    ModelReadInfo(file, nullptr, nullptr, &records, nullptr);
    HandleClose(file);
    for (const ModelRecord16 & r : records) {
        Outline o = { { MdlF32(r.bytes + 4), MdlF32(r.bytes + 8), MdlF32(r.bytes + 12) }, r.bytes[0], r.bytes[1] };
        outlines->Add(o);
    }
}

ModelDebugGeosets & Cache (ModelGeometry * geom) {
    if (!geom->m_debugGeosets)
        geom->m_debugGeosets = new ModelDebugGeosets;
    return *geom->m_debugGeosets;
}

void BuildSolids (const ModelGeometry * geom, ModelDebugGeosets * cache) {
    HFile file = ModelOpenCollision(geom->Name(), nullptr);
    if (!file)
        return;
    TArray<uint32_t>   kinds, counts;
    TArray<ModelPlane> planes;
    ModelReadCollision(file, &kinds, &counts, &planes);
    HandleClose(file);
    unsigned     first = 0;
    TArray<Vec3> corners;
    for (unsigned s = 0; s < kinds.Count() && first + counts[s] <= planes.Count(); ++s) {
        DebugMesh mesh;
        for (unsigned f = 0; f < counts[s]; ++f) {
            FaceCorners(planes.Ptr() + first, counts[s], f, &corners);
            mesh.Polygon(corners.Ptr(), corners.Count());
        }
        first += counts[s];
        if (HGrGeoset geoset = mesh.Geoset()) {
            cache->solids.Add(geoset);
            cache->solidColors.Add(SolidColor(kinds[s]));
        }
    }
}

void BuildPaths (const ModelGeometry * geom, ModelDebugGeosets * cache) {
    TArray<Outline> outlines;
    ReadOutlines(geom, &outlines);
    DebugMesh walls[2];  // the ground's, the layers'
    // Each polyline also as a flat band of one unit at its points' height:
    // the ground's, the first layer's and the others'.
    DebugMesh flat[3];
    for (unsigned i = 0; i + 1 < outlines.Count(); ++i) {
        const Outline & a = outlines[i];
        const Outline & b = outlines[i + 1];
        if (a.flags & DEBUG_OUTLINE_END)
            continue;
        // z grows downward: below is + z.
        const bool  ground = a.layer == 0;
        const float low    = ground ? DEBUG_WALL_GROUND : DEBUG_WALL_LAYER;
        const float high   = ground ? -DEBUG_WALL_GROUND : 0;
        const Vec3  quad[4] = { { a.at.x, a.at.y, a.at.z + low }, { b.at.x, b.at.y, b.at.z + low },
                                { b.at.x, b.at.y, b.at.z + high }, { a.at.x, a.at.y, a.at.z + high } };
        walls[ground ? 0 : 1].Polygon(quad, 4);
        const Vec3  d   = Sub(b.at, a.at);
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(len > 0))
            continue;
        const Vec3 side    = { -d.y / len, d.x / len, 0 };
        const Vec3 band[4] = { { a.at.x - side.x, a.at.y - side.y, a.at.z }, { b.at.x - side.x, b.at.y - side.y, b.at.z },
                               { b.at.x + side.x, b.at.y + side.y, b.at.z }, { a.at.x + side.x, a.at.y + side.y, a.at.z } };
        flat[a.layer < 2 ? a.layer : 2].Polygon(band, 4);
    }
    for (unsigned k = 0; k < 2; ++k)
        cache->walls[k] = walls[k].Geoset();
    for (unsigned k = 0; k < 3; ++k)
        cache->flat[k] = flat[k].Geoset();
}

const ModelDebugGeosets & Solids (ModelGeometry * geom) {
    ModelDebugGeosets & cache = Cache(geom);
    if (!cache.solidsTried) {
        cache.solidsTried = true;
        BuildSolids(geom, &cache);
    }
    return cache;
}

const ModelDebugGeosets & Paths (ModelGeometry * geom) {
    ModelDebugGeosets & cache = Cache(geom);
    if (!cache.pathsTried) {
        cache.pathsTried = true;
        BuildPaths(geom, &cache);
    }
    return cache;
}

} // namespace

void ModelDebugSolids (ModelGeometry * geom, ModelDebugParts * parts) {
    const ModelDebugGeosets & cache = Solids(geom);
    for (unsigned s = 0; s < cache.solids.Count(); ++s)
        AddPart(parts, cache.solids[s], (HGrMaterial) HandleDuplicate(ModelTexGetShared().flat), cache.solidColors[s]);
}

void ModelDebugWalls (ModelGeometry * geom, ModelDebugParts * parts) {
    for (unsigned i = 0; i < geom->m_collisionCount; ++i)
        AddPart(parts, geom->m_collisionGeosets[i], GrMaterialCreateSolidDefault(DEBUG_LAYER_COLOR), 0xFFFFFFFF);
    const ModelDebugGeosets & cache = Paths(geom);
    AddPart(parts, cache.walls[0], GrMaterialCreateSolidDefault(DEBUG_GROUND_COLOR), 0xFFFFFFFF);
    AddPart(parts, cache.walls[1], GrMaterialCreateSolidDefault(DEBUG_OTHER_COLOR), 0xFFFFFFFF);
}

void ModelDebugFlatPaths (ModelGeometry * geom, ModelDebugParts * parts) {
    const ModelDebugGeosets & cache = Paths(geom);
    for (unsigned k = 0; k < 3; ++k)
        AddPart(parts, cache.flat[k], GrMaterialCreateSolidDefault(DEBUG_FLAT_COLORS[k]), 0xFFFFFFFF);
}
