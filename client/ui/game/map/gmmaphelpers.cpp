// The world map's shared helpers.

#include "client/ui/game/map/gmmaphelpers.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <cmath>
#include <limits>

namespace {

constexpr unsigned PORT_WORLD_WITHOUT_PORTS = 3;
constexpr unsigned PORT_RESERVE             = 5;
constexpr float    MARKER_LIFT              = 35;  // map pixels from the anchor up to the marker

// Location types with switches of their own.
constexpr uint32_t LOCATION_TYPE_LABEL_ONLY = 2;
constexpr uint32_t LOCATION_TYPE_NOTHING    = 14;
constexpr uint32_t LOCATION_TYPE_ICON_A     = 17;
constexpr uint32_t LOCATION_TYPE_ICON_B     = 18;

constexpr uint32_t TEAM_COLOR_FACTION_0 = 1;
constexpr uint32_t TEAM_COLOR_FACTION_1 = 2;
constexpr uint32_t TEAM_COLOR_NONE      = 5;

// The edge fade: a 32-texel L8 ramp from opaque (row 0) to clear (row 31).
constexpr unsigned FADE_TEXELS         = 32;
constexpr uint32_t FADE_TEXTURE_FLAGS  = GR_TEXTURE_SINGLE_LEVEL;
constexpr unsigned FADE_TEXTURE_OP     = 15;
constexpr uint32_t FADE_LAYER_FLAGS    = 154;
constexpr uint32_t FADE_MATERIAL_FLAGS = 992;
constexpr unsigned FADE_SORT_ORDER     = 15;
constexpr float    FADE_COVERED        = 0.5f / FADE_TEXELS;
constexpr float    FADE_OPEN           = 31.5f / FADE_TEXELS;
constexpr unsigned FADE_VERTICES       = 16;
constexpr uint16_t FADE_INDICES[]      = { 0,  1, 3, 0,  3,  2,  4,  5,  7, 4, 7, 6,  0,  5,  9, 0,  9, 8,
                                           10, 11, 7, 10, 7, 2, 12, 0, 2, 12, 2, 14, 13, 15, 5, 5, 15, 7,
                                           12, 13, 5, 12, 5, 0, 14, 2, 15, 2,  7, 15 };

STATIC_ASSERT(sizeof(GmMapPositionUv) == 20);
STATIC_ASSERT(GM_MAP_FVF_POSITION_UV == ((uint32_t) GR_FVF_POSITION | GR_FVF_TEXCOORD0));

bool OwnUnlockBit (uint32_t missionId) {
    return CharCliGetUnlockBits()->BitTest(missionId);
}

const MapPixelRect & RectAt (const ConstMissionClientData & data, unsigned index) {
    STATIC_ASSERT(sizeof(MapPixelRect) == 4 * sizeof(uint32_t));
    return reinterpret_cast<const MapPixelRect &>(data.mapRects[index * 4]);
}

bool RectIsZero (const MapPixelRect & rect) {
    return !(rect.x0 | rect.y0 | rect.x1 | rect.y1);
}

MapPixelRect MissionRect (const ConstMissionClientData & data) {
    const bool          outpost   = MissionCliGetMap() == MISSION_MAP_OUTPOST;
    const MapPixelRect & preferred = RectAt(data, outpost ? 0 : 1);
    return RectIsZero(preferred) ? RectAt(data, outpost ? 1 : 0) : preferred;
}

MathVec2 NoPoint () {
    const float inf = std::numeric_limits<float>::infinity();
    return { inf, inf };
}

HGrGeoset EdgeFadeGeoset (const MathRect & o, float w, const MathRect & c) {
    const float d = FADE_COVERED, e = FADE_OPEN;
    const GmMapPositionUv vertices[FADE_VERTICES] = {
        { o.x0, o.y1, 0, d, d },     { o.x0 + w, o.y1, 0, e, e }, { o.x0, o.y0, 0, d, d },
        { o.x0 + w, o.y0, 0, e, e }, { o.x1 - w, o.y1, 0, e, e }, { o.x1, o.y1, 0, d, d },
        { o.x1 - w, o.y0, 0, e, e }, { o.x1, o.y0, 0, d, d },     { o.x0, o.y1 - w, 0, e, e },
        { o.x1, o.y1 - w, 0, e, e }, { o.x0, o.y0 + w, 0, e, e }, { o.x1, o.y0 + w, 0, e, e },
        { c.x0, c.y1, 0, d, d },     { c.x1, c.y1, 0, d, d },     { c.x0, c.y0, 0, d, d },
        { c.x1, c.y0, 0, d, d },
    };
    return GrGeosetCreate(FADE_VERTICES, GM_MAP_FVF_POSITION_UV, vertices, arrsize(FADE_INDICES), FADE_INDICES, 0);
}

HGrMaterial EdgeFadeMaterial () {
    ImgLevelChain bits = GrImageAlloc(GR_FORMAT_L_8, { FADE_TEXELS, FADE_TEXELS }, 1, nullptr);
    uint8_t *     row  = ImgLevels(bits)[0];
    for (unsigned r = 0; r < FADE_TEXELS; ++r, row += FADE_TEXELS)
        memset(row, 255 - (int) std::floor((float) r / (FADE_TEXELS - 1) * 255.0f), FADE_TEXELS);
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_L_8, { FADE_TEXELS, FADE_TEXELS }, 1, FADE_TEXTURE_FLAGS);
    GrImageFree(bits);
    const unsigned op         = FADE_TEXTURE_OP;
    const uint32_t layerFlags = FADE_LAYER_FLAGS;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr,
                                                 FADE_MATERIAL_FLAGS, FADE_SORT_ORDER);
    HandleClose(texture);
    return material;
}

} // namespace

void GmMapGetPortList (unsigned sourceWorld, TArray<uint32_t> * portList) {
    ASSERT(sourceWorld < WORLDS);
    ASSERT(portList);
    portList->SetCount(0);
    if (MissionCliIsObserver())
        return;
    portList->Reserve(PORT_RESERVE);

    const uint32_t chapter0Port = ConstMissionGetChapterData(0).missions[0];
    if (!CharCliOwnPlayerHasFlag800()) {
        const uint32_t mask = MissionCliGetChapterMask();
        for (unsigned chapter = CHAPTERS - 1; chapter >= 1; --chapter) {
            const uint32_t port = ConstMissionGetChapterData(chapter).missions[0];
            if ((mask & (1u << chapter)) && port != MISSIONS && OwnUnlockBit(port))
                portList->Add(port);
        }
        // Chapter 0's port only ever comes behind another port.
        if (portList->Count())
            portList->Add(chapter0Port);
    }
    else if (sourceWorld != PORT_WORLD_WITHOUT_PORTS)
        portList->Add(chapter0Port);

    const uint32_t extraWorld = ConstMissionGetClientData(GM_MAP_EXTRA_PORT).worldMapGroup;
    for (unsigned i = portList->Count(); i > 0; --i) {
        if (ConstMissionGetClientData((*portList)[i - 1]).worldMapGroup == extraWorld) {
            if (OwnUnlockBit(GM_MAP_EXTRA_PORT))
                portList->Add(GM_MAP_EXTRA_PORT);
            break;
        }
    }
}

uint32_t GmMapSuccessorMission (uint32_t missionId) {
    const ConstMissionClientData & data = ConstMissionGetClientData(missionId);
    if (!(data.flags & GM_MAP_MISSION_SUCCESSOR))
        return missionId;
    if (data.parentMission == MISSIONS)
        ErrorAssert("MISSIONS != testMissionData.successor", __FILE__, __LINE__);
    return data.parentMission;
}

GmMapLocationFlags GmMapGetLocationFlags (uint32_t missionId) {
    missionId                           = GmMapSuccessorMission(missionId);
    const ConstMissionClientData * data = &ConstMissionGetClientData(missionId);

    bool travel = true, icon = true, label = true;
    switch (data->mapType) {
        case LOCATION_TYPE_LABEL_ONLY: travel = icon = false; break;
        case LOCATION_TYPE_NOTHING: travel = icon = label = false; break;
        case LOCATION_TYPE_ICON_A:
        case LOCATION_TYPE_ICON_B: travel = label = false; break;
        default: break;
    }
    const bool locked = !(data->flags & GM_MAP_MISSION_PORTED) && !OwnUnlockBit(missionId);
    const bool hidden = (data->flags & GM_MAP_MISSION_HIDDEN) || locked ||
                        (icon && !data->mapPos[0] && !data->mapPos[1]);

    GmMapLocationFlags flags = 0;
    if (travel && !hidden)
        flags |= GM_MAP_LOCATION_TRAVEL;
    if (icon && !hidden)
        flags |= GM_MAP_LOCATION_ICON;
    if (label && (!hidden || missionId == GmMapGetChallengeMission()))
        flags |= GM_MAP_LOCATION_LABEL;
    if (locked)
        flags |= GM_MAP_LOCATION_LOCKED;
    return flags;
}

uint32_t GmMapGetMissionFaction (uint32_t missionId) {
    const ConstMissionClientData & data = ConstMissionGetClientData(missionId);
    if (data.worldMapGroup != GM_MAP_WORLD_FRONTIER)
        return GM_MAP_FACTION_NONE;
    if (data.fixedFaction != GM_MAP_FACTION_NONE)
        return data.fixedFaction;
    if (!data.frontierThreshold)
        return GM_MAP_FACTION_NONE;
    // The guild module's frontier position arrives with the location list.
    return GuildCliGetLocationValue() < data.frontierThreshold ? GM_MAP_FACTION_1 : GM_MAP_FACTION_0;
}

uint32_t GmMapFactionToTeamColor (uint32_t faction) {
    switch (faction) {
        case GM_MAP_FACTION_0: return TEAM_COLOR_FACTION_0;
        case GM_MAP_FACTION_1: return TEAM_COLOR_FACTION_1;
        default: return TEAM_COLOR_NONE;
    }
}

void GmMapGetMissionRect (MapPixelRect * rect, uint32_t missionId) {
    ASSERT(rect);
    *rect = MissionRect(ConstMissionGetClientData(missionId));
}

uint32_t GmMapGetChallengeMission () {
    uint32_t missionId = MISSIONS;
    if (!CharCliGetActiveChallenge(nullptr, nullptr, &missionId))
        return MISSIONS;
    return missionId;
}

void GmMapWorldToMap (MathVec2 * out, const MapPixelRect & missionRect, const MathVec2 & world) {
    ASSERT(out);
    if (!MapPixelRectIsValid(missionRect)) {
        *out = { (float) missionRect.x0, (float) missionRect.y0 };
        return;
    }
    MapRect mapRect;
    MapGetRect(&mapRect);
    out->x = (world.x - mapRect.x0) / GM_MAP_WORLD_UNITS_PER_PIXEL + (float) missionRect.x0;
    out->y = (mapRect.y1 - world.y) / GM_MAP_WORLD_UNITS_PER_PIXEL + (float) missionRect.y0;
}

void GmMapGetMissionLocation (MathVec2 * out, const MapPixelRect & missionRect, uint32_t missionId) {
    ASSERT(out);
    if (missionId >= MISSIONS || !MapPixelRectIsValid(missionRect)) {
        *out = NoPoint();
        return;
    }
    const ConstMissionClientData & data = ConstMissionGetClientData(missionId);
    if (data.worldMapGroup != MissionCliGetWorld()) {
        *out = NoPoint();
        return;
    }
    if (data.mapPos[0] || data.mapPos[1]) {
        *out = { (float) data.mapPos[0], (float) data.mapPos[1] - MARKER_LIFT };
        return;
    }
    const MapPixelRect rect = MissionRect(data);
    if (RectIsZero(rect)) {
        *out = NoPoint();
        return;
    }
    *out = { (float) ((rect.x0 + rect.x1) >> 1), (float) ((rect.y1 + rect.y0) >> 1) };
}

bool GmMapShowsTrail (unsigned mapKind, uint32_t missionFlags) {
    return mapKind != MISSION_MAP_OUTPOST && !(missionFlags & GM_MAP_MISSION_NO_TRAIL);
}

HGrTexture GmMapLoadTexture (uint32_t fileId, uint32_t textureFlags) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return GrTextureLoad(path, textureFlags);
}

HGrMaterial GmMapCreateMaterial (HGrTexture texture, unsigned texOp, uint32_t layerFlags, unsigned sortGroup,
                                 uint32_t materialFlags) {
    return GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, materialFlags, sortGroup);
}

void GmMapSetIdentityWorld (HGrModel model) {
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
}

HGrModel GmMapCreateEdgeFade (const MathRect & outer, float bandWidth, const MathRect & cover) {
    HGrGeoset   geoset   = EdgeFadeGeoset(outer, bandWidth, cover);
    HGrMaterial material = EdgeFadeMaterial();
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(geoset);
    GmMapSetIdentityWorld(model);
    return model;
}

void GmMapUpdateEdgeFade (HGrModel model, const MathRect & outer, float bandWidth, const MathRect & cover) {
    HGrGeoset geoset = EdgeFadeGeoset(outer, bandWidth, cover);
    GrModelSetGeometry(model, 0, GrGeometryHandle(geoset));
    HandleClose(geoset);
}

HGrModel GmMapCreateTiledModel (const MathRect & rect, Coord2u grid, Coord2u tileTexels, bool overlap,
                                const HGrMaterial materials[]) {
    ASSERT(grid.x && grid.y && tileTexels.x && tileTexels.y);
    const unsigned count = grid.x * grid.y;
    const float    s     = (rect.x1 - rect.x0) / (float) (grid.x * tileTexels.x);
    const unsigned k     = overlap ? 1 : 0;
    const float    w     = s * (float) (tileTexels.x - k);
    const float    h     = s * (float) (tileTexels.y - k);
    const float    u0 = 0.5f / (float) tileTexels.x, u1 = 1 - u0;
    const float    v0 = 0.5f / (float) tileTexels.y, v1 = 1 - v0;

    TArray<HGrGeometry> geometries;
    geometries.SetCount(count);
    for (unsigned r = 0; r < grid.y; ++r) {
        for (unsigned c = 0; c < grid.x; ++c) {
            const float      left = rect.x0 + (float) c * w, top = rect.y1 - (float) r * h;
            const GmMapPositionUv quad[4] = { { left, top, 0, u0, v0 },
                                         { left + w, top, 0, u1, v0 },
                                         { left, top - h, 0, u0, v1 },
                                         { left + w, top - h, 0, u1, v1 } };
            geometries[r * grid.x + c] =
                GrGeometryHandle(GrGeosetCreate(4, GM_MAP_FVF_POSITION_UV, quad, 6, GM_MAP_QUAD_INDICES, 0));
        }
    }
    HGrModel model = GrModelCreate(count, geometries.Ptr(), materials, nullptr, nullptr);
    for (HGrGeometry geometry : geometries)
        HandleClose(geometry);
    GmMapSetIdentityWorld(model);
    return model;
}
