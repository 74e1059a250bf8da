// The map window's markers: each marker's icon, tinted by its team colour,
// in a cell of a shared 128 x 128 page; one quad a marker, of a constant
// size on screen, transparent while the marker stands on unexplored ground.
// Slots are handed out in order and never reused while the window lives.

#include "client/ui/game/map/gmmaplayer_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/const/constcolor.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t FOLLOWED_FILE          = 191421;
constexpr uint32_t FOLLOWED_TEXTURE_FLAGS = 32;
constexpr unsigned FOLLOWED_OP            = 4;
constexpr uint32_t PAGE_TEXTURE_FLAGS     = 112;
constexpr unsigned PAGE_OP                = 7;
constexpr uint32_t PAGE_LAYER_FLAGS       = 66;
constexpr uint32_t ICON_TEXTURE_FLAGS     = 112;
constexpr float    MARKER_HALF            = 16;  // screen pixels
constexpr float    FOLLOWED_SIZE          = 32;
constexpr float    PICK_RADIUS            = 13;
constexpr uint32_t MARKER_ALWAYS_VISIBLE  = 0x1;

MathVec2 CellTexels (uint32_t slot) {
    return { (float) ((slot & 3) * GM_MAP_MARKER_CELL), (float) (((slot >> 2) & 3) * GM_MAP_MARKER_CELL) };
}

} // namespace

GmMapMarkerLayer::GmMapMarkerLayer (GmMapWindowView * view) : GmMapLayer(view) {
    HGrTexture  texture  = GmMapLoadTexture(FOLLOWED_FILE, FOLLOWED_TEXTURE_FLAGS);
    HGrMaterial material = GmMapCreateMaterial(texture, FOLLOWED_OP, 0);
    HandleClose(texture);
    m_followedModel = GrBuildQuadModel({ -0.5f, -0.5f, 0.5f, 0.5f }, 0, 1, material);
    HandleClose(material);
    GrModelSetLayer(m_followedModel, GM_MAP_MODEL_LAYER);
    unsigned      index = 0;
    CharCliMarker marker;
    while (CharCliEnumMarkers(&index, &marker))
        AddOrUpdate(index - 1);
    FrameRegisterMsg(view->frameId, UI_MSG_MAP_MARKER_CHANGED);
}

GmMapMarkerLayer::~GmMapMarkerLayer () {
    HandleCloseSafe(m_pagesModel);
    HandleClose(m_followedModel);
    for (const Page & page : m_pages) {
        HandleCloseSafe(page.geoset);
        HandleClose(page.material);
        HandleClose(page.texture);
    }
}

bool GmMapMarkerLayer::Visible (const MathVec2 & point, uint32_t flags) const {
    return (flags & MARKER_ALWAYS_VISIBLE) || GmMapIsWholeMapMode() || m_view->IsCellExplored(point);
}

void GmMapMarkerLayer::ReleaseGeoset (unsigned page) {
    if (m_pages[page].geoset) {
        HandleClose(m_pages[page].geoset);
        m_pages[page].geoset = nullptr;
    }
}

// Marker indexes come from the character module's table: an index it does
// not hold makes no entry.
void GmMapMarkerLayer::AddOrUpdate (unsigned index) {
    CharCliMarker marker;
    if (!CharCliGetMarker(index, &marker)) {
        if (index < m_entries.Count() && m_entries[index].markerId) {
            m_entries[index].visible = 0;
            ReleaseGeoset(m_entries[index].slot / MARKER_PAGE_IMAGE_COUNT);
        }
        return;
    }
    if (index >= m_entries.Count()) {
        const unsigned from = m_entries.Count();
        m_entries.SetCount(index + 1);
        for (unsigned i = from; i <= index; ++i)
            m_entries[i] = {};
    }
    Entry &  entry = m_entries[index];
    MathVec2 point;
    GmMapWorldToMap(&point, m_view->mapRect, { marker.x, marker.y });
    const uint32_t visible = Visible(point, marker.a) ? 1 : 0;
    if (entry.markerId) {
        if (entry.visible != visible) {
            entry.visible = visible;
            ReleaseGeoset(entry.slot / MARKER_PAGE_IMAGE_COUNT);
        }
    }
    else {
        if (m_slotCount % MARKER_PAGE_IMAGE_COUNT == 0) {
            HGrTexture texture = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888,
                                                      { GM_MAP_MARKER_PAGE_SIDE, GM_MAP_MARKER_PAGE_SIDE }, 0,
                                                      PAGE_TEXTURE_FLAGS);
            m_pages.Add({ nullptr, GmMapCreateMaterial(texture, PAGE_OP, PAGE_LAYER_FLAGS), texture });
            m_pagesDirty = 1;
        }
        entry = { index, m_slotCount++, visible };
        ReleaseGeoset(entry.slot / MARKER_PAGE_IMAGE_COUNT);
    }
    // The icon's id is the server's: a marker without one keeps an empty cell.
    if (!marker.b)
        return;
    HGrTexture icon = GmMapLoadTexture(marker.b, ICON_TEXTURE_FLAGS);
    if (marker.type) {
        const ColorTint & tint = ConstColorGetTeamTint(marker.type);
        GrTextureAdjustColor(icon, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
    }
    const MathVec2 cell = CellTexels(entry.slot);
    GrTextureBltAll(m_pages[entry.slot / MARKER_PAGE_IMAGE_COUNT].texture, { (unsigned) cell.x, (unsigned) cell.y },
                    icon, 0);
    HandleClose(icon);
}

void GmMapMarkerLayer::RebuildPage (unsigned page) {
    TArray<GmMapColorVertex> vertices;
    TArray<uint16_t>         indices;
    const float              half = MARKER_HALF / m_view->GetZoom();
    for (const Entry & entry : m_entries) {
        if (!entry.markerId || entry.slot / MARKER_PAGE_IMAGE_COUNT != page)
            continue;
        if (!(vertices.Count() <= (4 * (MARKER_PAGE_IMAGE_COUNT - 1))))
            ErrorAssert("vertices->Count() <= (4 * (MARKER_PAGE_IMAGE_COUNT - 1))", __FILE__, __LINE__);
        CharCliMarker marker;
        MathVec2      point = {};
        if (CharCliGetMarker(entry.markerId, &marker))
            GmMapWorldToMap(&point, m_view->mapRect, { marker.x, marker.y });
        const uint32_t color = entry.visible ? 0xFFFFFFFF : 0x00FFFFFF;
        const MathVec2 cell  = CellTexels(entry.slot);
        const float    u0 = cell.x / GM_MAP_MARKER_PAGE_SIDE, v0 = cell.y / GM_MAP_MARKER_PAGE_SIDE;
        const float    u1 = (cell.x + GM_MAP_MARKER_CELL) / GM_MAP_MARKER_PAGE_SIDE;
        const float    v1 = (cell.y + GM_MAP_MARKER_CELL) / GM_MAP_MARKER_PAGE_SIDE;
        const float    x = point.x, y = -point.y;
        const unsigned quad = vertices.Count() / 4;
        vertices.Add({ x - half, y + half, 0, color, u0, v0 });
        vertices.Add({ x + half, y + half, 0, color, u1, v0 });
        vertices.Add({ x - half, y - half, 0, color, u0, v1 });
        vertices.Add({ x + half, y - half, 0, color, u1, v1 });
        indices.SetCount(indices.Count() + 6);
        GmMapAddQuadIndices(indices.Ptr(), quad);
    }
    if (!vertices.Count())
        ErrorAssert("vertices->Count()", __FILE__, __LINE__);
    if (vertices.Count() % 4)
        ErrorAssert("0 == (vertices->Count() % 4)", __FILE__, __LINE__);
    m_pages[page].geoset = GrGeosetCreate(vertices.Count(), GM_MAP_FVF_COLOR_UV, vertices.Ptr(), indices.Count(),
                                          indices.Ptr(), 0);
    if (!m_pagesDirty)
        GrModelSetGeometry(m_pagesModel, page, GrGeometryHandle(m_pages[page].geoset));
}

void GmMapMarkerLayer::Update (float) {
    for (unsigned page = 0; page < m_pages.Count(); ++page) {
        if (!m_pages[page].geoset)
            RebuildPage(page);
    }
    if (m_pagesDirty) {
        TArray<HGrGeometry> geometries;
        TArray<HGrMaterial> materials;
        for (const Page & page : m_pages) {
            if (!page.geoset)
                ErrorAssert("page->geoset", __FILE__, __LINE__);
            if (!page.material)
                ErrorAssert("page->material", __FILE__, __LINE__);
            geometries.Add(GrGeometryHandle(page.geoset));
            materials.Add(page.material);
        }
        HandleCloseSafe(m_pagesModel);
        m_pagesModel = GrModelCreate(geometries.Count(), geometries.Ptr(), materials.Ptr(), nullptr, nullptr);
        GmMapSetIdentityWorld(m_pagesModel);
        GrModelSetLayer(m_pagesModel, GM_MAP_MODEL_LAYER);
        m_pagesDirty = 0;
    }
    // A followed marker the server has since removed shows nothing.
    m_following = false;
    CharCliMarker marker;
    if (const unsigned followed = AvGetControlledMarker(); followed && CharCliGetMarker(followed, &marker)) {
        MathVec2 point;
        GmMapWorldToMap(&point, m_view->mapRect, { marker.x, marker.y });
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { point.x, -point.y, 0 });
        GrTransformScale(GR_TRANSFORM_WORLD, FOLLOWED_SIZE / m_view->GetZoom());
        GrModelSetWorldTransform(m_followedModel, 0);
        m_following = true;
    }
}

uint32_t GmMapMarkerLayer::Pick (const FrameMouseMsg & mouse, const wchar_t ** text) {
    const MathVec2 press  = m_view->MouseToMap({ mouse.x, mouse.y });
    const float    radius = PICK_RADIUS / m_view->GetZoom();
    float          best   = radius * radius;
    uint32_t       found  = 0;
    for (const Entry & entry : m_entries) {
        CharCliMarker marker;
        if (!entry.markerId || !entry.visible || !CharCliGetMarker(entry.markerId, &marker))
            continue;
        MathVec2 point;
        GmMapWorldToMap(&point, m_view->mapRect, { marker.x, marker.y });
        const float d2 = (point.x - press.x) * (point.x - press.x) + (point.y - press.y) * (point.y - press.y);
        if (d2 < best) {
            best  = d2;
            found = entry.markerId;
            *text = marker.label;
        }
    }
    return found;
}

int GmMapMarkerLayer::OnMouseDown (const FrameMouseMsg & mouse) {
    const wchar_t * text   = nullptr;
    const uint32_t  marker = Pick(mouse, &text);
    if (!marker)
        return 0;
    if (MissionCliIsObserver())
        CharCliSendRequest65(marker);
    return 1;
}

void GmMapMarkerLayer::OnMouseMove (const FrameMouseMsg & mouse) {
    const wchar_t * text   = nullptr;
    const uint32_t  marker = Pick(mouse, &text);
    if (marker && marker != m_hoveredId && text && text[0]) {
        m_hoveredId = marker;
        GmMapSetHoverTip(*m_view, mouse, text);
    }
    else if (!marker && m_hoveredId) {
        m_hoveredId = 0;
        GmMapSetHoverTip(*m_view, mouse, nullptr);
    }
}

void GmMapMarkerLayer::OnUiMsg (unsigned msgId, const void * payload) {
    if (msgId == UI_MSG_MAP_MARKER_CHANGED)
        AddOrUpdate((unsigned) (uintptr_t) payload);
    else if (msgId == UI_MSG_EXPLORED_MAP_CHANGED) {
        for (unsigned index = 0; index < m_entries.Count(); ++index)
            AddOrUpdate(index);
    }
}

void GmMapMarkerLayer::OnZoomChanged () {
    for (unsigned page = 0; page < m_pages.Count(); ++page)
        ReleaseGeoset(page);
}

void GmMapMarkerLayer::Render () {
    if (!m_following && !m_pagesModel)
        return;
    m_view->SetLayerTransforms();
    HGrModel models[2];
    unsigned count = 0;
    if (m_following)
        models[count++] = m_followedModel;
    if (m_pagesModel)
        models[count++] = m_pagesModel;
    GrModelArraySetFrustum(count, models);
    GrDeviceRenderModels(nullptr, count, models, 0);
}
