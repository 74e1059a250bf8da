// The map window's command flags: the party's flag and those of the first
// three heroes, in the lower row of the flag art when a visible map marker
// stands near them.

#include "client/ui/game/map/gmmaplayer_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chcliui.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grxform.h"

#include <limits>

namespace {

constexpr uint32_t FLAG_ART_FILE        = 256682;
constexpr int      FLAG_ART_FORMAT      = 17;
constexpr unsigned FLAG_ART_OP          = 7;
constexpr uint32_t FLAG_ART_FLAGS       = 18;
constexpr unsigned FLAG_IMAGES          = 8;
constexpr float    NEAR_MARKER_DISTANCE2 = 147456;  // (384 world units)^2
constexpr float    FLAG_HALF            = 16;

// Flag i's quad: image i of the upper row, or of the lower row when near.
HGrGeoset FlagGeoset (unsigned i, bool nearMarker) {
    const float u0 = (float) i / 4, u1 = u0 + 0.25f;
    const float v0 = nearMarker ? 0.5f : 0, v1 = v0 + 0.5f;
    const GmMapColorVertex vertices[4] = { { -FLAG_HALF, FLAG_HALF, 0, 0xFFFFFFFF, u0, v0 },
                                           { FLAG_HALF, FLAG_HALF, 0, 0xFFFFFFFF, u1, v0 },
                                           { -FLAG_HALF, -FLAG_HALF, 0, 0xFFFFFFFF, u0, v1 },
                                           { FLAG_HALF, -FLAG_HALF, 0, 0xFFFFFFFF, u1, v1 } };
    uint16_t indices[6];
    GmMapAddQuadIndices(indices, 0);
    return GrGeosetCreate(4, GM_MAP_FVF_COLOR_UV, vertices, 6, indices, 0);
}

bool Placed (const GmMapFlagLayer::Flag & flag) {
    return flag.x != GM_MAP_NO_POINT || flag.y != GM_MAP_NO_POINT;
}

} // namespace

GmMapFlagLayer::GmMapFlagLayer (GmMapWindowView * view) : GmMapLayer(view) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, FLAG_ART_FILE);
    m_images = FrameImageListCreateFromArt(FLAG_ART_FORMAT, FLAG_ART_OP, FLAG_ART_FLAGS, { 32, 32 }, { 128, 64 }, path,
                                           FLAG_IMAGES);
    MathVec2    texDims, texPos;
    HGrMaterial page = FrameImageListGetImage(m_images, 0, &texDims, &texPos);
    for (unsigned i = 0; i < GM_MAP_FLAGS; ++i) {
        HGrGeoset   geoset   = FlagGeoset(i, false);
        HGrGeometry geometry = GrGeometryHandle(geoset);
        m_flags[i]           = { GrModelCreate(1, &geometry, &page, nullptr, nullptr), GM_MAP_NO_POINT, GM_MAP_NO_POINT };
        HandleClose(geoset);
    }
    HandleClose(page);
    CharCliMarkerPos party;
    CharCliGetCompassMarker(&party);
    Place(0, party.x, party.y);
    unsigned iterator = 0;
    for (unsigned i = 1; i < GM_MAP_FLAGS; ++i) {
        const CharHero * hero = CharCliEnumHeroes(&iterator);
        Place(i, hero ? hero->commandPoint.x : GM_MAP_NO_POINT, hero ? hero->commandPoint.y : GM_MAP_NO_POINT);
    }
}

GmMapFlagLayer::~GmMapFlagLayer () {
    for (Flag & flag : m_flags)
        HandleClose(flag.model);
    HandleClose(m_images);
}

void GmMapFlagLayer::OnUiMsg (unsigned msgId, const void * payload) {
    if (msgId == UI_MSG_COMPASS_MARKER) {
        const auto & point = *(const CharCliMarkerPos *) payload;
        Place(0, point.x, point.y);
    }
    else if (msgId == UI_MSG_HERO_MOVE_POINT) {
        const auto & move = *(const UiMsgHeroMovePoint *) payload;
        unsigned     k = 1, iterator = 0;
        while (const CharHero * hero = CharCliEnumHeroes(&iterator)) {
            if (hero->agent == move.agent)
                break;
            ++k;
        }
        if (k < GM_MAP_FLAGS)
            Place(k, move.commandPoint.x, move.commandPoint.y);
    }
}

void GmMapFlagLayer::OnZoomChanged () {
    for (unsigned i = 0; i < GM_MAP_FLAGS; ++i) {
        if (Placed(m_flags[i]))
            Place(i, m_flags[i].x, m_flags[i].y);
    }
}

// A flag without a point is not drawn.
void GmMapFlagLayer::Render () {
    m_view->SetLayerTransforms();
    HGrModel models[GM_MAP_FLAGS];
    unsigned count = 0;
    for (const Flag & flag : m_flags) {
        if (Placed(flag))
            models[count++] = flag.model;
    }
    GrModelArraySetFrustum(count, models);
    GrDeviceRenderModels(nullptr, count, models, 0);
}

bool GmMapFlagLayer::NearVisibleMarker (float x, float y) const {
    const bool    wholeMap = GmMapIsWholeMapMode();
    unsigned      index    = 0;
    CharCliMarker marker;
    while (CharCliEnumMarkers(&index, &marker)) {
        MathVec2 point;
        GmMapWorldToMap(&point, m_view->mapRect, { marker.x, marker.y });
        const bool  visible = (marker.a & 1) || wholeMap || m_view->IsCellExplored(point);
        const float dx = marker.x - x, dy = marker.y - y;
        if (visible && dx * dx + dy * dy < NEAR_MARKER_DISTANCE2)
            return true;
    }
    return false;
}

void GmMapFlagLayer::Place (unsigned i, float x, float y) {
    Flag & flag = m_flags[i];
    flag.x = x, flag.y = y;
    GrModelSetTextureTransformIndex(flag.model, Placed(flag) ? 1 : 0);
    if (!Placed(flag))
        return;
    HGrGeoset   geoset   = FlagGeoset(i, NearVisibleMarker(x, y));
    HGrGeometry geometry = GrGeometryHandle(geoset);
    GrModelSetGeosets(flag.model, 1, &geometry);
    HandleClose(geoset);
    MathVec2 point;
    GmMapWorldToMap(&point, m_view->mapRect, { x, y });
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { point.x, -point.y, 0 });
    GrTransformScale(GR_TRANSFORM_WORLD, 1 / m_view->GetZoom());
    GrModelSetWorldTransform(flag.model, 0);
}


