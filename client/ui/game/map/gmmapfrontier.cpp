// The frontier's data: control points from the rule tables, the falloff of
// their influence, the field, and one band model per faction.

#include "client/ui/game/map/gmmapfrontier_local.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/random.h"
#include "client/const/constmission.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t BAND_TEXTURE_FILES[2]   = { 265588, 265590 };
constexpr uint32_t BAND_MATERIAL_FLAGS     = 0x10003E0;
constexpr uint32_t BAND_FALLBACK_FLAGS     = 992;
constexpr unsigned BAND_FALLBACK_OP        = 7;
constexpr uint32_t BAND_FALLBACK_LAYER     = 322;
constexpr float    BAND_WIDTH_FACTOR       = 0.5f;
constexpr uint32_t SOLID_MATERIAL_FLAGS    = 992;
constexpr uint32_t SOLID_ALPHA             = 0x80000000;
constexpr uint32_t FVF_BAND                = 265;  // position, colour, one texture set

constexpr float SETUP_SPACING      = 25;
constexpr float SETUP_ALPHA_LOW    = 0.17f;
constexpr float SETUP_ALPHA_HIGH   = 0.18f;
constexpr float CHANGE_TOLERANCE   = 0.01f;
constexpr float OFFSET_TOLERANCE   = 0.0001f;
constexpr float POSITION_TOLERANCE = 0.001f;

void MarkDirty (GmMapFrontierData * data) {
    for (FrontierChainKind * kind = data->chainKinds.Head(); kind; kind = data->chainKinds.Next(kind))
        kind->dirty = 1;
}

void StoreFalloff (GmMapFrontierData * data, float a, float start, float end, float d) {
    data->k                    = 1 / a;
    data->falloffStartDistance = start;
    data->falloffEndDistance   = end;
    data->d                    = d;
    data->endSquared           = end * end;
    data->m                    = 1 / (start * data->k + 1);
    data->slope                = data->m / (end - start);
    data->intercept            = end * data->m / (end - start);
}

bool Near (float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

FrontierChainKind * FindOrCreateKind (GmMapFrontierData * data, int32_t faction) {
    if (FrontierChainKind * kind = data->chainKinds.Find(THashKeyVal<uint32_t>((uint32_t) faction)))
        return kind;
    FrontierChainKind * kind = new (MEM_ALLOC(sizeof(FrontierChainKind))) FrontierChainKind();
    kind->SetValue((uint32_t) faction);
    kind->material    = nullptr;
    kind->widthFactor = 1;
    kind->model       = nullptr;
    kind->dirty       = 1;
    data->chainKinds.Add(kind);
    return kind;
}

HGrMaterial BandMaterial (int32_t faction) {
    uint32_t fileId;
    switch (faction) {
        case GM_MAP_FACTION_0: fileId = BAND_TEXTURE_FILES[0]; break;
        case GM_MAP_FACTION_1: fileId = BAND_TEXTURE_FILES[1]; break;
        default: ASSERT_SWITCH(faction);
    }
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    HGrTexture texture = GrTextureLoad(path, 0);

    const unsigned   bufferOps[]   = { 7 };
    const unsigned   stageCounts[] = { 2 };
    const uint32_t   arguments[]   = { 35, 8 };
    const HGrTexture textures[]    = { texture, nullptr };
    const unsigned   colorOps[]    = { 0, 16 };
    const unsigned   alphaOps[]    = { 13, 13 };
    const uint32_t   texFlags[]    = { 256, 0 };
    const int        texArray[]    = { 0, -1 };
    HGrMaterial material = GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, arguments, textures, colorOps,
                                                  alphaOps, texFlags, texArray, nullptr, BAND_MATERIAL_FLAGS, 0);
    if (!GrDeviceValidateMaterial(nullptr, material)) {
        HandleClose(material);
        const unsigned op    = BAND_FALLBACK_OP;
        const uint32_t layer = BAND_FALLBACK_LAYER;
        material = GrMaterialCreate(1, &texture, &op, &layer, nullptr, nullptr, BAND_FALLBACK_FLAGS, 0);
    }
    HandleClose(texture);
    return material;
}

void SetKindMaterial (GmMapFrontierData * data, int32_t faction) {
    FrontierChainKind * kind = FindOrCreateKind(data, faction);
    HGrMaterial         old  = kind->material;
    kind->material           = BandMaterial(faction);
    if (kind->model)
        GrModelSetMaterial(kind->model, kind->material);
    if (old)
        HandleClose(old);
    kind->widthFactor = BAND_WIDTH_FACTOR;
}

void RemoveControlPoint (GmMapFrontierData * data, uint32_t missionId) {
    FrontierControlPoint * point = data->controlPoints.Find(THashKeyVal<uint32_t>(missionId));
    if (!point)
        return;
    data->controlPoints.Remove(point);
    point->~FrontierControlPoint();
    MemFree(point);
    MarkDirty(data);
}

void BuildKindModel (GmMapFrontierData * data, FrontierChainKind * kind) {
    if (kind->model) {
        HandleClose(kind->model);
        kind->model = nullptr;
    }
    if (!kind->material)
        kind->material = GrMaterialCreateSolid(SOLID_ALPHA | (RandomNext() & 0xFFFFFF), SOLID_MATERIAL_FLAGS, 0);
    kind->dirty = 0;
    if (!data->controlPoints.Head())
        return;

    TArray<FrontierIntercept *>  chains;
    TArray<FrontierBandVertex>   vertices;
    TArray<uint16_t>             indices;
    GmMapFrontierTrace(*data, (int32_t) kind->GetValue(), &chains);
    GmMapFrontierBuildBand(*data, kind->widthFactor, chains, &vertices, &indices);
    GmMapFrontierFreeChains(&chains);
    if (!indices.Count())
        return;

    HGrGeoset geoset = GrGeosetCreate(vertices.Count(), FVF_BAND, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    kind->model          = GrModelCreate(1, &geometry, &kind->material, nullptr, nullptr);
    HandleClose(geoset);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(kind->model, 0);
}

} // namespace

void GmMapFrontierInit (GmMapFrontier * frontier, unsigned world) {
    ASSERT(frontier);
    GmMapFrontierData * data = new (MEM_ALLOC(sizeof(GmMapFrontierData))) GmMapFrontierData();
    data->spacing            = 100;
    data->alphaLow           = 0;
    data->alphaHigh          = 0;
    StoreFalloff(data, 1, 0, 1000, 0);
    frontier->data  = data;
    frontier->world = world;

    if (world == GM_MAP_WORLD_FRONTIER) {
        for (int32_t faction : { (int32_t) GM_MAP_FACTION_0, (int32_t) GM_MAP_FACTION_1 })
            SetKindMaterial(data, faction);
    }
    GmMapFrontierSetFalloff(frontier, 20, 500, 1000, 0);
    if (!Near(data->spacing, SETUP_SPACING, CHANGE_TOLERANCE)) {
        data->spacing = SETUP_SPACING;
        MarkDirty(data);
    }
    if (!Near(data->alphaLow, SETUP_ALPHA_LOW, CHANGE_TOLERANCE) ||
        !Near(data->alphaHigh, SETUP_ALPHA_HIGH, CHANGE_TOLERANCE)) {
        data->alphaLow  = SETUP_ALPHA_LOW;
        data->alphaHigh = SETUP_ALPHA_HIGH;
        MarkDirty(data);
    }
    GmMapFrontierGather(frontier);
}

void GmMapFrontierDestroy (GmMapFrontier * frontier) {
    ASSERT(frontier);
    GmMapFrontierData * data = frontier->data;
    if (!data)
        return;
    while (FrontierChainKind * kind = data->chainKinds.Head()) {
        data->chainKinds.Remove(kind);
        if (kind->model)
            HandleClose(kind->model);
        if (kind->material)
            HandleClose(kind->material);
        kind->~FrontierChainKind();
        MemFree(kind);
    }
    while (FrontierControlPoint * point = data->controlPoints.Head()) {
        data->controlPoints.Remove(point);
        point->~FrontierControlPoint();
        MemFree(point);
    }
    data->~GmMapFrontierData();
    MemFree(data);
    frontier->data = nullptr;
}

void GmMapFrontierGather (GmMapFrontier * frontier) {
    ASSERT(frontier && frontier->data);
    if (frontier->world != GM_MAP_WORLD_FRONTIER)
        return;
    unsigned         count    = 0;
    const uint32_t * missions = ConstMissionGetWorldMissions(frontier->world, &count);
    for (unsigned i = 0; i < count; ++i) {
        const ConstMissionClientData & mission = ConstMissionGetClientData(missions[i]);
        if (!mission.mapPos[0] || !mission.mapPos[1])
            continue;
        const uint32_t faction = GmMapGetMissionFaction(missions[i]);
        if (faction == GM_MAP_FACTION_NONE)
            RemoveControlPoint(frontier->data, missions[i]);
        else
            GmMapFrontierSetControlPoint(frontier->data, missions[i], (int32_t) faction,
                                         { (float) mission.mapPos[0], -(float) mission.mapPos[1] });
    }
}

void GmMapFrontierBuildModels (GmMapFrontier * frontier, TArray<HGrModel> * frontierModels) {
    ASSERT(frontier && frontier->data);
    if (!frontierModels)
        ErrorAssert("frontierModels", __FILE__, __LINE__);
    if (frontierModels->Count())
        ErrorAssert("!frontierModels->Count()", __FILE__, __LINE__);
    if (frontier->world != GM_MAP_WORLD_FRONTIER)
        return;
    for (int32_t faction : { (int32_t) GM_MAP_FACTION_0, (int32_t) GM_MAP_FACTION_1 }) {
        FrontierChainKind * kind = FindOrCreateKind(frontier->data, faction);
        if (kind->dirty)
            BuildKindModel(frontier->data, kind);
        if (kind->model)
            frontierModels->Add((HGrModel) HandleDuplicate(kind->model));
    }
}

void GmMapFrontierSetFalloff (GmMapFrontier * frontier, float a, float falloffStartDistance,
                              float falloffEndDistance, float d) {
    ASSERT(frontier && frontier->data);
    if (!(falloffStartDistance < falloffEndDistance))
        ErrorAssert("falloffStartDistance < falloffEndDistance", __FILE__, __LINE__);
    GmMapFrontierData * data = frontier->data;
    if (Near(1 / data->k, a, CHANGE_TOLERANCE) &&
        Near(data->falloffStartDistance, falloffStartDistance, CHANGE_TOLERANCE) &&
        Near(data->falloffEndDistance, falloffEndDistance, CHANGE_TOLERANCE) && Near(data->d, d, OFFSET_TOLERANCE))
        return;
    StoreFalloff(data, a, falloffStartDistance, falloffEndDistance, d);
    MarkDirty(data);
}

void GmMapFrontierSetControlPoint (GmMapFrontierData * data, uint32_t missionId, int32_t faction,
                                   const MathVec2 & position) {
    FrontierControlPoint * point = data->controlPoints.Find(THashKeyVal<uint32_t>(missionId));
    if (!point) {
        point = new (MEM_ALLOC(sizeof(FrontierControlPoint))) FrontierControlPoint();
        point->SetValue(missionId);
        point->faction  = -1;
        point->position = { NAN, NAN };
        data->controlPoints.Add(point);
    }
    else if (point->faction == faction && Near(point->position.x, position.x, POSITION_TOLERANCE) &&
             Near(point->position.y, position.y, POSITION_TOLERANCE)) {
        return;
    }
    point->faction  = faction;
    point->position = position;
    MarkDirty(data);
}

FrontierSample GmMapFrontierEvaluate (const GmMapFrontierData & data, int32_t faction, const MathVec2 & point) {
    float    ownSum = 0, otherSum = 0;
    MathVec2 ownField = { 0, 0 }, otherField = { 0, 0 };
    for (const FrontierControlPoint * c = data.controlPoints.Head(); c; c = data.controlPoints.Next(c)) {
        const float dx = point.x - c->position.x, dy = point.y - c->position.y;
        const float squared = dx * dx + dy * dy;
        if (!(squared < data.endSquared))
            continue;
        const float r = std::sqrt(squared);
        float       w, g;
        if (r < data.falloffStartDistance) {
            w = 1 / (r * data.k + 1);
            g = data.k * w * w;
        }
        else {
            w = data.intercept - data.slope * r;
            g = data.slope;
        }
        // The slope's direction is undefined on the point itself.
        g = r > 0 ? g / r : 0;
        const bool own = c->faction == faction;
        (own ? ownSum : otherSum) += w;
        MathVec2 & field = own ? ownField : otherField;
        field.x += g * dx;
        field.y += g * dy;
    }
    FrontierSample sample;
    sample.value          = ownSum / (ownSum + 1) - otherSum / (otherSum + 1) - data.d;
    sample.field          = { ownField.x / (ownSum + 1) - otherField.x / (otherSum + 1),
                              ownField.y / (ownSum + 1) - otherField.y / (otherSum + 1) };
    sample.otherInfluence = otherSum;
    return sample;
}
