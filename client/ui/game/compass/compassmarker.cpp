// The map markers on the radar: each marker's icon, tinted by its team
// colour, in a 32-texel cell of a 128 x 128 page; one quad a marker, pulled
// onto the rim when it lies beyond, fading towards the centre, and hidden on
// ground the character has not explored. Marker ids are the server's: slots
// are kept in id order and found by search, so no id sizes an allocation.
// Slots and cells live as long as the layer.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/const/constcolor.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "client/ui/uiart.h"
#include "engine/gr/grtex.h"
#include "engine/map/map.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t MARKER_ALWAYS_SHOWN = 0x1;
constexpr uint32_t MARKER_SHOWN        = 0x2;
constexpr float    GRID_TEXEL_WORLD         = 96;
constexpr int64_t  BLOCK_TEXELS        = 32;
constexpr unsigned CELL_TEXELS         = 32;
constexpr unsigned PAGE_TEXELS         = 128;
constexpr unsigned PAGE_COLUMNS        = PAGE_TEXELS / CELL_TEXELS;
constexpr uint32_t ICON_TEXTURE_FLAGS       = 112;
constexpr unsigned PAGE_TEX_OP         = 7;
constexpr uint32_t PAGE_LAYER_FLAGS    = 482;
constexpr unsigned PAGE_SORT           = 11;
constexpr unsigned MARKER_CONTENT_LAYER       = 9;
constexpr float    ICON_HALF           = 16.0f / 256;  // of the radar's side
constexpr float    PICK_RADIUS2        = 0.002197265625f;  // 0.046875 squared
constexpr float    FADE_OUT_FROM       = 0.328125f;
constexpr float    FADE_OUT_WIDTH      = 0.078125f;
constexpr float    FADE_IN_TO          = 0.1015625f;
constexpr float    ALPHA_RESTING       = 158.1f;
constexpr float    ALPHA_RISE          = 33.15f;
constexpr uint8_t  ALPHA_DEFAULT       = 158;
constexpr uint8_t  ALPHA_RIM           = 191;
constexpr uint8_t  ALPHA_HOVERED       = 255;
constexpr uint32_t MARKER_RGB          = 0xFFFFFF;

CompassTexelRect GridOrigin () {
    if (GmMapIsWholeMapMode()) {
        MapRect map;
        MapGetRect(&map);
        return { 0, 0, (int32_t) ((map.x1 - map.x0) / GRID_TEXEL_WORLD), (int32_t) ((map.y1 - map.y0) / GRID_TEXEL_WORLD) };
    }
    const unsigned mission = MissionCliGetMissionId();
    if (mission >= MISSIONS)
        return {};
    const unsigned   index = MissionCliGetMap() == MISSION_MAP_OUTPOST ? 0 : 1;
    const uint32_t * rect  = &ConstMissionGetClientData(mission).mapRects[index * 4];
    return { (int32_t) rect[0], (int32_t) rect[1], (int32_t) rect[2], (int32_t) rect[3] };
}

// A block outside the explored grid counts as unexplored.
bool IsExplored (const CompassMarkers & markers, const CharCliMarker & marker) {
    const CharCliMapDims * dims = CharCliGetExploredMapDims();
    if (!dims->x)
        return true;
    const CompassTexelRect & origin = markers.gridOrigin;
    int64_t                  bx = origin.x0 / BLOCK_TEXELS, by = origin.y0 / BLOCK_TEXELS;
    if (origin.x0 < origin.x1 && origin.y0 < origin.y1) {
        MapRect map;
        MapGetRect(&map);
        const double x = std::floor(((marker.x - map.x0) / GRID_TEXEL_WORLD + origin.x0) / BLOCK_TEXELS);
        const double y = std::floor(((map.y1 - marker.y) / GRID_TEXEL_WORLD + origin.y0) / BLOCK_TEXELS);
        if (!(x >= 0 && y >= 0 && x < dims->x && y < dims->y))
            return false;
        bx = (int64_t) x, by = (int64_t) y;
    }
    if (bx < 0 || by < 0 || bx >= dims->x || by >= dims->y)
        return false;
    const uint64_t bit = (uint64_t) by * dims->x + (uint64_t) bx;
    return bit <= UINT32_MAX && CharCliGetExploredMapBits()->BitTest((unsigned) bit);
}

bool IsVisible (const CompassMarkers & markers, const CharCliMarker & marker) {
    if (!(marker.a & MARKER_SHOWN))
        return false;
    return (marker.a & MARKER_ALWAYS_SHOWN) || GmMapIsWholeMapMode() || IsExplored(markers, marker);
}

// The slot of the id, added in order when missing.
CompassMarkerSlot & Slot (CompassMarkers * markers, uint32_t markerId) {
    unsigned at = 0;
    while (at < markers->slots.Count() && markers->slots[at].markerId < markerId)
        ++at;
    if (at == markers->slots.Count() || markers->slots[at].markerId != markerId) {
        const float none = std::numeric_limits<float>::infinity();
        markers->slots.Insert(at, { markerId, 0, COMPASS_MARKER_NO_CELL, { none, none } });
    }
    return markers->slots[at];
}

void AddPage (CompassMarkers * markers) {
    CompassMarkerPage page;
    page.texture = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { PAGE_TEXELS, PAGE_TEXELS }, 0, ICON_TEXTURE_FLAGS);
    page.dynaset = GrDynasetCreate(COMPASS_FVF_COLOR_UV, 0);
    page.model   = CompassCreateDynaModel(page.dynaset,
                                          CompassCreateMaterial(page.texture, PAGE_TEX_OP, PAGE_LAYER_FLAGS, PAGE_SORT));
    CompassPlaceModel(page.model, { 0, 0 }, 1);
    markers->pages.Add(page);
}

Coord2u CellTexels (unsigned cell) {
    return { (cell % PAGE_COLUMNS) * CELL_TEXELS, (cell / PAGE_COLUMNS % PAGE_COLUMNS) * CELL_TEXELS };
}

// The icon file's id is the server's: a marker without one keeps its cell
// empty.
void DrawIcon (CompassMarkers * markers, unsigned cell, const CharCliMarker & marker) {
    if (!marker.b)
        return;
    HGrTexture icon = GrTextureLoad(UiArtName(marker.b), ICON_TEXTURE_FLAGS);
    if (marker.type) {
        const ColorTint & tint = ConstColorGetTeamTint(marker.type);
        GrTextureAdjustColor(icon, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
    }
    GrTextureBltAll(markers->pages[cell / COMPASS_MARKER_PAGE_CELLS].texture, CellTexels(cell), icon, 0);
    HandleClose(icon);
}

void Refresh (CompassMarkers * markers, const CharCliMarker & marker) {
    CompassMarkerSlot & slot = Slot(markers, marker.markerId);
    slot.visible             = IsVisible(*markers, marker);
    if (!slot.visible && !(marker.a & MARKER_SHOWN))
        return;
    if (slot.cell == COMPASS_MARKER_NO_CELL) {
        slot.cell = markers->nextCell++;
        if (slot.cell / COMPASS_MARKER_PAGE_CELLS >= markers->pages.Count())
            AddPage(markers);
    }
    DrawIcon(markers, slot.cell, marker);
}

bool Drawn (const CompassMarkerSlot & slot, CharCliMarker * marker) {
    return slot.visible && slot.cell != COMPASS_MARKER_NO_CELL && CharCliGetMarker(slot.markerId, marker);
}

void LayoutPage (CompassMarkers * markers, unsigned page, const MathVec2 & centre, const MathVec2 & rotation) {
    const float   side = std::min(markers->rect.x1 - markers->rect.x0, markers->rect.y1 - markers->rect.y0);
    unsigned      quads = 0;
    CharCliMarker marker;
    for (const CompassMarkerSlot & slot : markers->slots)
        quads += Drawn(slot, &marker) && slot.cell / COMPASS_MARKER_PAGE_CELLS == page;
    const CompassMarkerPage & target   = markers->pages[page];
    auto *                    vertices = (CompassColorVertex *) GrDynasetLockVertices(target.dynaset, quads * 4);
    unsigned                  quad     = 0;
    for (CompassMarkerSlot & slot : markers->slots) {
        if (!Drawn(slot, &marker) || slot.cell / COMPASS_MARKER_PAGE_CELLS != page)
            continue;
        const MathVec2 offset   = CompassWorldOffset(centre, { marker.x, marker.y });
        const float    distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        const uint8_t  alpha    = CompassMarkerAlpha(distance, slot.markerId == markers->hoveredMarker);
        slot.centre = CompassOffsetToRadar(markers->rect, rotation, CompassClipOffset(offset, COMPASS_DISC_RADIUS));
        const Coord2u  texels = CellTexels(slot.cell);
        const MathRect uv     = { (float) texels.x / PAGE_TEXELS, (float) texels.y / PAGE_TEXELS,
                                  (float) (texels.x + CELL_TEXELS) / PAGE_TEXELS,
                                  (float) (texels.y + CELL_TEXELS) / PAGE_TEXELS };
        CompassWriteQuad(vertices + quad * 4, slot.centre, side * ICON_HALF, (uint32_t) alpha << 24 | MARKER_RGB, uv);
        ++quad;
    }
    CompassUnlockVertices(target.dynaset, false);
    uint16_t * indices = GrDynasetLockIndices(target.dynaset, quads * 6);
    for (unsigned k = 0; k < quads; ++k)
        CompassWriteQuadIndices(indices + k * 6, k);
    GrDynasetUnlockIndices(target.dynaset);
}

} // namespace

uint8_t CompassMarkerAlpha (float distance, bool hovered) {
    if (hovered)
        return ALPHA_HOVERED;
    if (distance > COMPASS_DISC_RADIUS)
        return ALPHA_RIM;
    if (distance > FADE_OUT_FROM)
        return (uint8_t) std::floor(ALPHA_RESTING + (distance - FADE_OUT_FROM) / FADE_OUT_WIDTH * ALPHA_RISE);
    if (distance < FADE_IN_TO)
        return (uint8_t) std::floor(distance * ALPHA_RESTING / FADE_IN_TO);
    return ALPHA_DEFAULT;
}

CompassMarkers * CompassMarkersCreate (const MathRect & rect) {
    auto * markers       = new CompassMarkers;
    markers->rect        = rect;
    markers->gridOrigin  = GridOrigin();
    unsigned      index  = 0;
    CharCliMarker marker;
    while (CharCliEnumMarkers(&index, &marker))
        Refresh(markers, marker);
    return markers;
}

void CompassMarkersDestroy (CompassMarkers * markers) {
    for (const CompassMarkerPage & page : markers->pages) {
        HandleClose(page.model);
        HandleClose(page.dynaset);
        HandleClose(page.texture);
    }
    delete markers;
}

void CompassMarkersSetRect (CompassMarkers * markers, const MathRect & rect) {
    markers->rect = rect;
}

void CompassMarkersAddModels (const CompassMarkers & markers, FrameId frameId, uint32_t layerMask) {
    if (!(layerMask & 1u << MARKER_CONTENT_LAYER))
        return;
    for (const CompassMarkerPage & page : markers.pages)
        FrameAddModels(frameId, 1, &page.model, MARKER_CONTENT_LAYER);
}

void CompassMarkersRefreshAll (CompassMarkers * markers) {
    CharCliMarker marker;
    for (CompassMarkerSlot & slot : markers->slots) {
        if (CharCliGetMarker(slot.markerId, &marker))
            slot.visible = IsVisible(*markers, marker);
    }
}

void CompassMarkersAddOrRefresh (CompassMarkers * markers, uint32_t markerId) {
    CharCliMarker marker;
    if (CharCliGetMarker(markerId, &marker))
        Refresh(markers, marker);
}

void CompassMarkersLayout (CompassMarkers * markers, const MathVec2 & centre, const MathVec2 & rotation) {
    ASSERT(MathRectIsValid(markers->rect));
    for (unsigned page = 0; page < markers->pages.Count(); ++page)
        LayoutPage(markers, page, centre, rotation);
}

CompassMarkerHit CompassMarkersFindAt (const CompassMarkers & markers, const MathVec2 & point) {
    const float      height = markers.rect.y1 - markers.rect.y0;
    float            best   = PICK_RADIUS2;
    CompassMarkerHit hit    = {};
    CharCliMarker    marker;
    for (const CompassMarkerSlot & slot : markers.slots) {
        if (!Drawn(slot, &marker))
            continue;
        const float dx = slot.centre.x - point.x, dy = slot.centre.y - point.y;
        const float d2 = (dx * dx + dy * dy) / (height * height);
        if (d2 < best) {
            best = d2;
            hit  = { slot.markerId, { marker.x, marker.y } };
        }
    }
    return hit;
}

uint32_t CompassMarkersFindNear (const CompassMarkers & markers, const MathVec2 & world) {
    uint32_t      found = 0;
    CharCliMarker marker;
    for (const CompassMarkerSlot & slot : markers.slots) {
        if (!Drawn(slot, &marker))
            continue;
        const MathVec2 offset = CompassWorldOffset(world, { marker.x, marker.y });
        if (offset.x * offset.x + offset.y * offset.y <= PICK_RADIUS2)
            found = slot.markerId;
    }
    return found;
}
