// The map window's base layers: the world map view and, in whole-map mode,
// the current map's own picture; and what the layers share.

#include "client/ui/game/map/gmmaplayer_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/map/gmmapview.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr float    EXPLORED_CHANGE_RADIUS = 52.083332f;  // map pixels: 5000 world units
constexpr uint32_t MINIMAP_TEXTURE_FLAGS  = 32;
constexpr unsigned MINIMAP_TEXTURE_OP     = 7;
constexpr uint32_t MINIMAP_LAYER_FLAGS    = GM_MAP_TILE_LAYER_FLAGS;
constexpr float    IMAGE_FADE_BAND        = 32;
constexpr float    TIP_OFFSET             = 32;
constexpr uint32_t TIP_ANCHOR             = 10;

// Only a DXT1 picture is cut; any other leaves the layer without one.
HGrModel BuildImage (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    ImgLevelChain bits   = nullptr;
    int           format = GR_FORMATS;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    if (!GrImageLoad(path, &bits, nullptr, &format, &dims, &levels))
        return nullptr;
    HGrModel model = nullptr;
    if (format == GR_FORMAT_DXT1 && dims.x && dims.y) {
        const size_t bytes = ImgCalcFormatLevelSize(GR_FORMAT_DXT1, dims, 0);
        const unsigned columns = (dims.x + GM_MAP_MINIMAP_TILE - 1) / GM_MAP_MINIMAP_TILE;
        const unsigned rows    = (dims.y + GM_MAP_MINIMAP_TILE - 1) / GM_MAP_MINIMAP_TILE;
        TArray<HGrMaterial> materials;
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < columns; ++column) {
                ImgLevelChain tile = GrImageAlloc(GR_FORMAT_DXT1, { GM_MAP_MINIMAP_TILE, GM_MAP_MINIMAP_TILE },
                                                  1, nullptr);
                GmMapCutMinimapTile(ImgLevels(bits)[0], bytes, dims.x, dims.y, column, row, ImgLevels(tile)[0]);
                HGrTexture texture = GrTextureCreate(tile, GR_FORMAT_DXT1,
                                                     { GM_MAP_MINIMAP_TILE, GM_MAP_MINIMAP_TILE }, 1,
                                                     MINIMAP_TEXTURE_FLAGS);
                GrImageFree(tile);
                materials.Add(GmMapCreateMaterial(texture, MINIMAP_TEXTURE_OP, MINIMAP_LAYER_FLAGS));
                HandleClose(texture);
            }
        }
        const float side = (float) GM_MAP_MINIMAP_TILE;
        model = GmMapCreateTiledModel({ 0, -(float) rows * side, (float) columns * side, 0 }, { columns, rows },
                                      { GM_MAP_MINIMAP_TILE, GM_MAP_MINIMAP_TILE }, false, materials.Ptr());
        for (HGrMaterial material : materials)
            HandleClose(material);
    }
    GrImageFree(bits);
    return model;
}

} // namespace

GmMapViewLayer::GmMapViewLayer (GmMapWindowView * view) : GmMapLayer(view) {
    GmMapViewCreate(&m_map, view->world, 0);
    GmMapViewSetMissionRect(&m_map, view->mapRect);
    const MapPixelRect & b = view->bounds;
    GmMapViewSetWorldRect(&m_map, { (float) b.x0, (float) b.y0, (float) b.x1, (float) b.y1 });
    const unsigned mission = MissionCliGetMissionId();
    const uint32_t flags   = mission < MISSIONS ? ConstMissionGetClientData(mission).flags : 0;
    GmMapViewShowTrail(&m_map, GmMapShowsTrail(MissionCliGetMap(), flags));
    GmMapViewSetAmount(&m_map, 1);
    GmMapViewSetTransparency(&m_map, 1);
    uint32_t         id;
    CharCliMarkerPos marker;
    if (CharCliGetActiveChallenge(&id, &marker, nullptr))
        SetChallengeMarker(id, marker);
}

GmMapViewLayer::~GmMapViewLayer () {
    GmMapViewDestroy(&m_map);
}

void GmMapViewLayer::Update (float seconds) {
    MathVec2 visible = m_view->VisibleSize(), c = m_view->centre.value;
    m_view->AdjustViewport(&visible, &c);
    const MathRect rect = { c.x - visible.x / 2, c.y - visible.y / 2, c.x + visible.x / 2, c.y + visible.y / 2 };
    GmMapViewSetVisibleRect(&m_map, rect);
    GmMapViewSetViewRect(&m_map, rect);
    GmMapViewSetPlayerPosition(&m_map, m_view->GetPlayerPoint());
    GmMapViewUpdate(&m_map, seconds);
}

void GmMapViewLayer::Render () {
    GmMapViewDraw(&m_map);
}

void GmMapViewLayer::RenderOverlay () {
    GmMapViewDrawMarker(&m_map);
}

void GmMapViewLayer::OnUiMsg (unsigned msgId, const void * payload) {
    switch (msgId) {
        case UI_MSG_EXPLORED_MAP_CHANGED: {
            const MathVec2 p = m_view->GetPlayerPoint();
            const float    r = EXPLORED_CHANGE_RADIUS;
            GmMapViewExploredChanged(&m_map, { p.x - r, p.y - r, p.x + r, p.y + r });
            break;
        }
        case UI_MSG_GUILD_HALL_CHANGED: GmMapViewRebuildFrontier(&m_map); break;
        case UI_MSG_QUEST_CHANGED:
        case UI_MSG_QUEST_MARKER_MOVED:
        case UI_MSG_QUEST_MARKER_ACTIVATED:
        case UI_MSG_QUEST_MARKER_SET: {
            const auto & quest = *(const CharCliChallengeEvent *) payload;
            uint32_t     active;
            if (!CharCliGetActiveChallenge(&active, nullptr, nullptr) || quest.id == active)
                SetChallengeMarker(quest.id, quest.marker);
            break;
        }
        case UI_MSG_QUEST_DELETED:
            if ((int32_t) ((const CharCliChallengeEvent *) payload)->id == m_map.markerId)
                GmMapViewClearMarkers(&m_map);
            break;
        case UI_MSG_QUEST_ACTIVE_CLEARED: GmMapViewClearMarkers(&m_map); break;
        default: break;
    }
}

void GmMapViewLayer::SetChallengeMarker (uint32_t id, const CharCliMarkerPos & marker) {
    MathVec2 point = { GM_MAP_NO_POINT, GM_MAP_NO_POINT };
    if (marker.x != GM_MAP_NO_POINT)
        GmMapWorldToMap(&point, m_view->mapRect, { marker.x, marker.y });
    GmMapViewSetMarkers(&m_map, (int32_t) id, { GM_MAP_NO_POINT, GM_MAP_NO_POINT }, point);
}

GmMapImageLayer::GmMapImageLayer (GmMapWindowView * view) : GmMapLayer(view) {
    const unsigned mission = MissionCliGetMissionId();
    const uint32_t fileId  = mission < MISSIONS ? ConstMissionGetClientData(mission).mapFile : 0;
    if (fileId)
        m_image = BuildImage(fileId);
    Update(0);
}

GmMapImageLayer::~GmMapImageLayer () {
    HandleCloseSafe(m_image);
    HandleCloseSafe(m_edgeFade);
}

void GmMapImageLayer::Update (float) {
    const MathVec2 visible = m_view->VisibleSize(), c = m_view->centre.value;
    const MathRect v = { c.x - visible.x / 2, -c.y - visible.y / 2, c.x + visible.x / 2, -c.y + visible.y / 2 };
    if (m_edgeFade && v.x0 >= m_covered.x0 && v.y0 >= m_covered.y0 && v.x1 <= m_covered.x1 && v.y1 <= m_covered.y1)
        return;
    m_covered              = v;
    const MapPixelRect & b = m_view->bounds;
    const MathRect outer   = { (float) b.x0, -(float) b.y1, (float) b.x1, -(float) b.y0 };
    if (m_edgeFade)
        GmMapUpdateEdgeFade(m_edgeFade, outer, IMAGE_FADE_BAND, v);
    else
        m_edgeFade = GmMapCreateEdgeFade(outer, IMAGE_FADE_BAND, v);
}

void GmMapImageLayer::Render () {
    if (!m_image)
        return;
    m_view->SetLayerTransforms();
    const HGrModel models[2] = { m_image, m_edgeFade };
    GrModelArraySetFrustum(2, models);
    GrDeviceRenderModels(nullptr, 2, models, 0);
}


void GmMapCutMinimapTile (const uint8_t * blocks, size_t bytes, unsigned width, unsigned height, unsigned column,
                          unsigned row, uint8_t tile[GM_MAP_MINIMAP_TILE_BYTES]) {
    ASSERT(tile);
    memset(tile, 0, GM_MAP_MINIMAP_TILE_BYTES);
    const uint64_t sourceColumns = (width + 3) / 4, sourceRows = (height + 3) / 4;
    for (unsigned by = 0; by < GM_MAP_MINIMAP_TILE_BLOCKS; ++by) {
        const uint64_t sy = (uint64_t) row * GM_MAP_MINIMAP_TILE_BLOCKS + by;
        for (unsigned bx = 0; bx < GM_MAP_MINIMAP_TILE_BLOCKS; ++bx) {
            const uint64_t sx     = (uint64_t) column * GM_MAP_MINIMAP_TILE_BLOCKS + bx;
            const uint64_t offset = (sy * sourceColumns + sx) * 8;
            if (sx < sourceColumns && sy < sourceRows && offset + 8 <= bytes)
                memcpy(tile + (by * GM_MAP_MINIMAP_TILE_BLOCKS + bx) * 8, blocks + offset, 8);
        }
    }
}

void GmMapSetHoverTip (const GmMapWindowView & view, const FrameMouseMsg & mouse, const wchar_t * codedText) {
    if (!codedText) {
        FrameClearTooltip(view.frameId);
        return;
    }
    FrameSetTooltip(view.frameId, 0, UiTipTextProc, codedText, (unsigned) ((StrLen(codedText) + 1) * sizeof(wchar_t)));
    const MathVec2 point = { (mouse.x + 1) / 2 * view.width + TIP_OFFSET,
                             ((mouse.y + 1) / 2 - 1) * view.height - TIP_OFFSET };
    FrameSetTooltipPlacement(view.frameId, TIP_ANCHOR, TIP_ANCHOR, point);
}

void GmMapAddQuadIndices (uint16_t * indices, unsigned quad) {
    for (unsigned k = 0; k < 6; ++k)
        indices[quad * 6 + k] = (uint16_t) (quad * 4 + GM_MAP_QUAD_INDICES[k]);
}
