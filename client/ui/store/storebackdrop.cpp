// The store's 3D backdrop: five models faded in and out by weight springs
// over a clear colour that follows the selected entry's scene, and the
// background picture quad of the account and catalogue pages.

#include "client/ui/store/storeframe.h"
#include "client/ui/store/storeui.h"

#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/sound/snd.h"
#include "base/rtl/handle.h"

#include <cmath>
#include <iterator>

namespace {

constexpr uint32_t STORE_MODEL_FILES[STORE_MODELS] = { 193159, 193156, 296983, 272066, 200569 };
constexpr unsigned STORE_MODEL_FLAGS  = 130;
constexpr float    STORE_FOV          = 1.3089970f;
constexpr float    STORE_FAR          = 1000.0f;
constexpr MathVec3 STORE_EYE          = { -60, 0, 0 };
constexpr MathVec3 STORE_UP           = { 0, 0, -1 };
constexpr float    STORE_MODEL_ALPHA  = 0.4f * 255;
constexpr unsigned STORE_CLEAR_COLOUR = 0x1;
constexpr unsigned STORE_MUSIC_THEME  = 4;
constexpr uint32_t STORE_BACK_ART     = 200556;
constexpr uint32_t STORE_BACK_TEX     = 48;
constexpr unsigned STORE_BACK_OP      = 7;
constexpr uint32_t STORE_BACK_LAYER   = 402;
constexpr uint32_t STORE_BACK_FLAGS   = 992;
constexpr float    STORE_BACK_INSET_CATALOG = 105;

struct StoreSceneRow {
    unsigned   first;
    unsigned   last;
    StoreScene scene;
    uint32_t   theme;
};

constexpr StoreScene STORE_SCENE_A = { 0, 4, 16, 97 };
constexpr StoreScene STORE_SCENE_B = { 1, 95, 66, 22 };
constexpr StoreScene STORE_SCENE_C = { 3, 113, 63, 106 };
constexpr StoreScene STORE_SCENE_D = { 2, 60, 25, 39 };
constexpr uint32_t   STORE_THEME_A = 0xA916DEDA;
constexpr uint32_t   STORE_THEME_B = 0x41BDBC26;
constexpr uint32_t   STORE_THEME_C = 0x6838B489;

const StoreSceneRow s_storeScenes[] = {
    { 0, 6, STORE_SCENE_A, STORE_THEME_A },    { 27, 27, STORE_SCENE_A, STORE_THEME_A },
    { 31, 36, STORE_SCENE_A, STORE_THEME_A },  { 43, 48, STORE_SCENE_A, STORE_THEME_A },
    { 7, 13, STORE_SCENE_B, STORE_THEME_B },   { 28, 28, STORE_SCENE_B, STORE_THEME_B },
    { 14, 15, STORE_SCENE_C, STORE_THEME_C },  { 29, 29, STORE_SCENE_C, STORE_THEME_C },
    { 16, 17, STORE_SCENE_D, STORE_THEME_DEFAULT },
};

// The model of the states without an entry's scene; black.
constexpr unsigned s_storeStateScene[STORE_STATES] = { 0, 4, 0, 0, 0, 0, 0, 2, 0, 1, 4 };

struct StoreQuadVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

} // namespace

StoreScene StoreSceneChoose (int32_t state, unsigned selectedEntry, uint32_t * theme) {
    if (state != STORE_STATE_START) {
        for (const StoreSceneRow & row : s_storeScenes) {
            if (selectedEntry >= row.first && selectedEntry <= row.last) {
                *theme = row.theme;
                return row.scene;
            }
        }
    }
    *theme = 0;
    return { s_storeStateScene[state], 0, 0, 0 };
}

void StoreFrame::ChooseScene () {
    uint32_t         theme = 0;
    const StoreScene scene = StoreSceneChoose(m_state.GetState(), m_selectedEntry, &theme);
    if (theme)
        SndSetMusicMode(STORE_MUSIC_THEME, theme);
    m_backColour.target = { scene.blue, scene.green, scene.red };
    for (unsigned model = 0; model < STORE_MODELS; ++model)
        m_modelWeights[model].target = model == scene.model ? 1.0f : 0.0f;
}

void StoreBackdropCreate (StoreFrame * store) {
    for (unsigned model = 0; model < STORE_MODELS; ++model)
        store->m_models[model] = ModelCreate(UiArtName(STORE_MODEL_FILES[model]), { 0, 0, 0 }, STORE_MODEL_FLAGS, nullptr);
}

void StoreBackdropRelease (StoreFrame * store) {
    for (HModel & model : store->m_models) {
        if (model)
            HandleClose(model);
        model = nullptr;
    }
}

void StoreFrame::OnTick (void * msg) {
    const float dt = ((const FrameMsgUpdate *) msg)->smoothed;
    MathSmoothDampVec3(&m_backColour, dt);
    for (SmoothFloat & weight : m_modelWeights)
        weight.Update(dt);
}

void StoreFrame::OnPreRender (void *) {
    const int32_t state = m_state.GetState();
    if (state == STORE_STATE_START) {
        StoreFilePrefetchCategory(0);
        StoreFilePrefetchCategory(1);
    }
    else if (state >= STORE_STATE_STORE_START) {
        StoreFilePrefetchCategory((unsigned) (state - STORE_STATE_STORE_START));
    }
}

void StoreFrame::OnRender (void * msg) {
    const FrameMsgRender & render = *(const FrameMsgRender *) msg;
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    FrameSet3dView(m_frameId, STORE_FOV, STORE_FAR, 0);
    GrTransformLookAt(GR_TRANSFORM_VIEW, STORE_EYE, { 0, 0, 0 }, STORE_UP);
    GrDeviceSetViewport(nullptr, render.viewport);
    const auto     channel = [](float value) { return (uint32_t) std::lround(value < 0 ? 0 : value > 255 ? 255 : value); };
    const uint32_t colour  = 0xFF000000u | channel(m_backColour.value.z) << 16 | channel(m_backColour.value.y) << 8
                          | channel(m_backColour.value.x);
    GrDeviceClear(nullptr, STORE_CLEAR_COLOUR, &colour);

    m_drawList.ShrinkCount(0);
    for (unsigned model = 0; model < STORE_MODELS; ++model) {
        const unsigned first = m_drawList.Count();
        ModelDraw(m_models[model], render.elapsed, &m_drawList, 0);
        const float   weight = m_modelWeights[model].value;
        const uint8_t alpha  = (uint8_t) (weight <= 0 ? 0 : weight >= 1 ? STORE_MODEL_ALPHA : weight * STORE_MODEL_ALPHA);
        for (unsigned at = first; at < m_drawList.Count(); ++at)
            GrModelSetAlpha(m_drawList[at], alpha);
    }
    if (m_drawList.Count()) {
        GrModelArraySetFrustum(m_drawList.Count(), m_drawList.Ptr());
        GrDeviceRenderModels(nullptr, m_drawList.Count(), m_drawList.Ptr(), 0);
    }
    m_drawList.ShrinkCount(0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);

    if (m_backQuad)
        DrawBackQuad(FrameGetWindowRect(m_frameId));
}

// The quad lies in the frame's own units: a projection of the rectangle
// onto the viewport, with no world or view transform.
void StoreFrame::DrawBackQuad (const MathRect & rect) {
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, rect.x1 - rect.x0, rect.y1 - rect.y0 }, 1);
    GrModelArraySetFrustum(1, &m_backQuad);
    GrDeviceRenderModels(nullptr, 1, &m_backQuad, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

void StoreFrame::ReleaseBackQuad () {
    if (m_backQuad)
        HandleClose(m_backQuad);
    m_backQuad = nullptr;
}

void StoreFrame::OnNcDraw (void * msg) {
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & 1))
        return;
    ReleaseBackQuad();
    const int32_t state = m_state.GetState();
    if (state == STORE_STATE_PROMO || state == STORE_STATE_START)
        return;
    BuildBackQuad(paint.frameRect);
}

void StoreFrame::BuildBackQuad (const MathRect & rect) {
    const float height = rect.y1 - rect.y0;
    if (!(height > 0))
        return;
    const float inset = m_state.GetState() >= STORE_STATE_STORE_START ? STORE_BACK_INSET_CATALOG : 0;
    const float top   = rect.y1 - inset;
    const float vLow  = 1 - inset / height;
    const StoreQuadVertex vertices[4] = {
        { rect.x0, rect.y0, 0, 0, 0, -1, 0, vLow }, { rect.x0, top, 0, 0, 0, -1, 0, 0 },
        { rect.x1, rect.y0, 0, 0, 0, -1, 1, vLow }, { rect.x1, top, 0, 0, 0, -1, 1, 0 },
    };
    const uint16_t indices[6] = { 0, 1, 2, 2, 1, 3 };
    HGrGeoset      geoset     = GrGeosetCreate(4, GR_FVF_BUILD, vertices, 6, indices, 0);
    HGrTexture     texture    = GrTextureLoad(UiArtName(STORE_BACK_ART), STORE_BACK_TEX);
    const unsigned op         = STORE_BACK_OP;
    const uint32_t layerFlags = STORE_BACK_LAYER;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, STORE_BACK_FLAGS, 0);
    HGrGeometry    geometry   = GrGeometryHandle(geoset);
    m_backQuad                = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(texture);
    HandleClose(geoset);
}
