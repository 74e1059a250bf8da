// The history chart: a dark background, dashed guides at the quarters of
// the height, a time ruler with a label every 32 pixels (30 seconds), and one
// line per team in its team colour, drawn with its own models in the custom
// render pass. Lines are dynamic geometry rewritten in place at most once a
// drawn frame; labels are built once per time and kept until the chart goes.

#include "client/ui/game/score/score_local.h"

#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/const/constcolor.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grfont.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grxform.h"

#include <cmath>

namespace {

constexpr float    DEFAULT_WIDTH      = 512;
constexpr float    DEFAULT_HEIGHT     = 256;
constexpr uint32_t LABEL_FONT_FILE    = 111770;
constexpr Coord2u  LABEL_FONT_CELL    = { 7, 7 };
constexpr unsigned LABEL_FIRST_CHAR   = '(';
constexpr unsigned LABEL_TERM_CHAR    = '>' + 1;
constexpr float    LABEL_HEIGHT       = 7;
constexpr float    LABEL_X            = 2;
constexpr Argb     LABEL_COLOR        = 0xFFFFEAB8;
constexpr float    COLUMN             = 32;
constexpr uint32_t COLUMN_SECONDS     = 30;
constexpr Argb     BACKGROUND_COLOR   = 0xC0000000;
constexpr Argb     DASH_COLOR         = 0xFF808080;
constexpr Argb     RULER_COLOR        = 0xFFFFFFFF;
constexpr unsigned TEX_OP             = 7;
constexpr uint32_t LAYER_FLAGS        = 1562;
constexpr uint32_t DASH_LAYER_FLAGS   = 0x40061A;
constexpr uint32_t MATERIAL_FLAGS     = 992;
constexpr unsigned BACKGROUND_SORT    = 4;
constexpr unsigned GRID_SORT          = 5;
constexpr unsigned LINE_SORT          = 6;
constexpr unsigned LINE_LAYER         = 6;
constexpr uint32_t LINE_ALPHA         = 0xC0000000;
constexpr uint32_t LINE_FVF           = (uint32_t) GR_FVF_POSITION | (uint32_t) GR_FVF_TEXCOORD0;
constexpr uint32_t TEXTURE_FLAGS      = GR_TEXTURE_SINGLE_LEVEL;
constexpr Coord2u  DASH_DIMS          = { 8, 4 };
constexpr Coord2u  RULER_DIMS         = { 32, 8 };
constexpr unsigned RULER_TICK_ROWS    = 7;
constexpr unsigned RULER_AXIS_ROW     = 4;

struct LabelEntry : THashKeyVal<uint32_t> {
    THashLink link;
    HGrModel  model;
};

struct ScoreHistory {
    FrameId                                 frameId;
    HGrModel                                background = nullptr;
    HGrModel                                grid       = nullptr;
    HGrFont                                 font       = nullptr;
    float                                   width      = DEFAULT_WIDTH;
    float                                   height     = DEFAULT_HEIGHT;
    bool                                    dirty      = true;
    bool                                    needCount  = true;
    uint32_t                                scoreType  = 0;
    uint32_t                                scroll     = 0;
    TArray<HGrModel>                        visibleLabels;
    THash<LabelEntry, THashKeyVal<uint32_t>> labelCache{ &LabelEntry::link };
    TArray<uint32_t>                        samples{ 64 };
    TArray<uint32_t>                        teamIds{ 64 };
    TArray<uint32_t>                        teamEnable{ 64 };
    TArray<HGrDynaset>                      seriesGeometry{ 64 };
    TArray<HGrModel>                        seriesModel{ 64 };
    TArray<HGrModel>                        renderList;
};

struct GridVertex {
    float x, y, z;
    float u, v;
};

float WholeWidth (const ScoreHistory & chart) {
    return std::floor(chart.width);
}

HGrMaterial Material (HGrTexture texture, uint32_t layerFlags, unsigned sortGroup) {
    const unsigned op       = TEX_OP;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, MATERIAL_FLAGS,
                                               sortGroup);
    HandleClose(texture);
    return material;
}

HGrMaterial SolidMaterial (Argb color, uint32_t layerFlags, unsigned sortGroup) {
    return Material(GrTextureCreateSolid(color), layerFlags, sortGroup);
}

// A texture of texels set by the rule, clear elsewhere.
template <class Rule>
HGrTexture PatternTexture (Coord2u dims, Argb color, Rule isSet) {
    ImgLevelChain bits   = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    auto *        texels = (uint32_t *) ImgLevels(bits)[0];
    for (unsigned y = 0; y < dims.y; ++y)
        for (unsigned x = 0; x < dims.x; ++x)
            texels[y * dims.x + x] = isSet(x, y) ? color : 0;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, dims, 1, TEXTURE_FLAGS);
    GrImageFree(bits);
    return texture;
}

HGrModel ModelOf (unsigned count, const HGrGeoset geosets[], const HGrMaterial materials[]) {
    HGrGeometry geometries[2];
    for (unsigned i = 0; i < count; ++i)
        geometries[i] = GrGeometryHandle(geosets[i]);
    HGrModel model = GrModelCreate(count, geometries, materials, nullptr, nullptr);
    for (unsigned i = 0; i < count; ++i) {
        HandleClose(geosets[i]);
        HandleClose(materials[i]);
    }
    return model;
}

HGrGeoset Quads (unsigned count, const GridVertex vertices[]) {
    uint16_t indices[6 * 3];
    for (unsigned q = 0; q < count; ++q) {
        const uint16_t quad[] = { 0, 1, 2, 2, 1, 3 };
        for (unsigned i = 0; i < 6; ++i)
            indices[6 * q + i] = (uint16_t) (quad[i] + 4 * q);
    }
    return GrGeosetCreate(4 * count, LINE_FVF, vertices, 6 * count, indices, 0);
}

void CloseModel (HGrModel * model) {
    if (*model)
        HandleClose(*model);
    *model = nullptr;
}

void BuildBackground (ScoreHistory * chart) {
    CloseModel(&chart->background);
    const HGrMaterial material = SolidMaterial(BACKGROUND_COLOR, LAYER_FLAGS, BACKGROUND_SORT);
    chart->background          = GrBuildQuadModel({ 0, 0, chart->width, chart->height }, 0, 1, material);
    HandleClose(material);
}

// Drawn from x = 0 one column past the width, so that the grid can stand on
// the 32-pixel column at or left of the scroll.
void BuildGrid (ScoreHistory * chart) {
    CloseModel(&chart->grid);
    const float span = chart->width + COLUMN;
    GridVertex  guides[12];
    for (unsigned k = 0; k < 3; ++k) {
        const float y = SCORE_BASE_Y + (chart->height - SCORE_BASE_Y) * (float) (k + 1) / 4;
        const float u = span * 0.125f;
        guides[4 * k]     = { 0, y, 0, 0, 0.125f };
        guides[4 * k + 1] = { 0, y, 0, 0, 0.875f };
        guides[4 * k + 2] = { span, y, 0, u, 0.125f };
        guides[4 * k + 3] = { span, y, 0, u, 0.875f };
    }
    const float      u         = span / COLUMN;
    const GridVertex ruler[4] = { { 0, 7, 0, 0, 0.9375f }, { 0, 15, 0, 0, 0.0625f }, { span, 7, 0, u, 0.9375f },
                                  { span, 15, 0, u, 0.0625f } };
    const HGrGeoset  geosets[2] = { Quads(3, guides), Quads(1, ruler) };
    const HGrMaterial materials[2] = {
        Material(PatternTexture(DASH_DIMS, DASH_COLOR, [] (unsigned x, unsigned) { return x < 4; }), DASH_LAYER_FLAGS,
                 GRID_SORT),
        Material(PatternTexture(RULER_DIMS, RULER_COLOR,
                                [] (unsigned x, unsigned y) { return y == RULER_AXIS_ROW || (x == 0 && y < RULER_TICK_ROWS); }),
                 LAYER_FLAGS, GRID_SORT),
    };
    chart->grid = ModelOf(2, geosets, materials);
}

void Translate (HGrModel model, float x) {
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { x, 0, 0 });
    GrModelSetWorldTransform(model, 0);
}

HGrModel Label (ScoreHistory * chart, uint32_t seconds, float x) {
    if (LabelEntry * entry = chart->labelCache.Find(THashKeyVal<uint32_t>(seconds)))
        return entry->model;
    wchar_t text[SCORE_LABEL_CHARS];
    ScoreFormatLabel(seconds, text);
    auto * entry  = new LabelEntry;
    entry->SetValue(seconds);
    entry->model = GrFontBuildModel(chart->font, text, SCORE_LABEL_CHARS, LABEL_HEIGHT, { x + LABEL_X, 0, 0 },
                                    { 0, 0, x + chart->width, chart->height }, LABEL_COLOR, 0);
    chart->labelCache.Add(entry);
    return entry->model;
}

void BuildVisibleLabels (ScoreHistory * chart) {
    chart->visibleLabels.SetCount(0);
    const uint32_t left = chart->scroll / (uint32_t) COLUMN * (uint32_t) COLUMN;
    const uint32_t end  = left + (uint32_t) WholeWidth(*chart) + (uint32_t) COLUMN;
    for (uint32_t x = left; x < end; x += (uint32_t) COLUMN) {
        const uint32_t seconds = (uint32_t) ((uint64_t) x * COLUMN_SECONDS / (uint32_t) COLUMN);
        chart->visibleLabels.Add(Label(chart, seconds, (float) x));
    }
}

void SetScroll (ScoreHistory * chart, int32_t scroll) {
    UI_ASSERT_NAMED(scroll >= 0, "(int)scroll >= 0");
    chart->dirty  = true;
    chart->scroll = (uint32_t) scroll & ~1u;
    BuildVisibleLabels(chart);
    Translate(chart->background, (float) chart->scroll);
    Translate(chart->grid, (float) (chart->scroll / (uint32_t) COLUMN * (uint32_t) COLUMN));
}

void BuildLine (ScoreHistory * chart, unsigned series) {
    chart->samples.SetCount(0);
    CharCliScoreGetColumn(chart->teamIds[series], chart->scoreType, &chart->samples);
    const ScoreLineView   view   = { chart->scroll, chart->width, chart->height };
    const ScoreLineCounts counts = ScoreLineCount(chart->samples.Ptr(), chart->samples.Count(), view);
    const HGrDynaset      dyn    = chart->seriesGeometry[series];
    auto *     vertices = (ScoreLineVertex *) GrDynasetLockVertices(dyn, counts.vertices);
    uint16_t * indices  = GrDynasetLockIndices(dyn, counts.indices);
    ScoreLineWrite(chart->samples.Ptr(), chart->samples.Count(), view, counts, vertices, indices);
    GrDynasetUnlockIndices(dyn);
    GrDynasetUnlockVertices(dyn, { (float) chart->scroll, 0, 0 }, { (float) chart->scroll + chart->width, chart->height, 0 });
}

void CloseLines (ScoreHistory * chart) {
    for (HGrModel model : chart->seriesModel)
        HandleClose(model);
    for (HGrDynaset dyn : chart->seriesGeometry)
        HandleClose(dyn);
    chart->seriesModel.SetCount(0);
    chart->seriesGeometry.SetCount(0);
    chart->teamIds.SetCount(0);
    chart->teamEnable.SetCount(0);
}

// The teams are read up to the end of the history: a team id of 0 is the
// enumeration's end mark.
void BuildTeams (ScoreHistory * chart) {
    CloseLines(chart);
    uint32_t cursor = 0;
    while (const uint32_t team = CharCliScoreEnumTeams(&cursor)) {
        chart->teamIds.Add(team);
        chart->teamEnable.Add(1);
        const Argb        color    = (ConstColorGetTeamColor(team) & 0x00FFFFFF) | LINE_ALPHA;
        const HGrMaterial material = SolidMaterial(color, LAYER_FLAGS, LINE_SORT);
        const HGrDynaset  dyn      = GrDynasetCreate(LINE_FVF, 0);
        const HGrGeometry geometry = GrGeometryHandle(dyn);
        const HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        HandleClose(material);
        GrModelSetLayer(model, LINE_LAYER);
        // The lines lie in the chart's own units.
        Translate(model, 0);
        chart->seriesGeometry.Add(dyn);
        chart->seriesModel.Add(model);
    }
    UI_ASSERT_NAMED(chart->seriesGeometry.Count() == chart->seriesModel.Count(), "count == m_seriesModel.Count()");
    for (unsigned series = 0; series < chart->teamIds.Count(); ++series)
        BuildLine(chart, series);
}

void NotifyExtent (const ScoreHistory & chart, uint32_t slices) {
    FrameNotify(chart.frameId, SCORE_HISTORY_NOTIFY_EXTENT, ScoreScrollExtent(slices, chart.width), nullptr);
}

void Resize (ScoreHistory * chart, const MathVec2 & size) {
    if (size.x != chart->width || size.y != chart->height) {
        chart->width  = size.x;
        chart->height = size.y;
        BuildGrid(chart);
        BuildBackground(chart);
        SetScroll(chart, (int32_t) chart->scroll);
    }
    if (!chart->needCount)
        return;
    chart->needCount = false;
    uint32_t slices  = 0;
    if (chart->teamIds.Count()) {
        chart->samples.SetCount(0);
        CharCliScoreGetColumn(chart->teamIds[0], chart->scoreType, &chart->samples);
        slices = chart->samples.Count();
    }
    chart->dirty = true;
    NotifyExtent(*chart, slices);
}

void Render (ScoreHistory * chart) {
    chart->renderList.SetCount(0);
    chart->renderList.Add(chart->background);
    chart->renderList.Add(chart->grid);
    for (HGrModel label : chart->visibleLabels)
        if (label)
            chart->renderList.Add(label);
    for (unsigned series = 0; series < chart->seriesModel.Count(); ++series)
        if (chart->teamEnable[series])
            chart->renderList.Add(chart->seriesModel[series]);
    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    const float left = (float) chart->scroll;
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { left, 0, left + chart->width, chart->height }, 1);
    GrModelArraySetFrustum(chart->renderList.Count(), chart->renderList.Ptr());
    GrDeviceRenderModels(nullptr, chart->renderList.Count(), chart->renderList.Ptr(), 0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

ScoreHistory * Create (const FrameMsgHdr & hdr, void * msg) {
    UI_ASSERT_NAMED(!*hdr.param, "!obj");
    auto * chart      = new ScoreHistory;
    *hdr.param        = chart;
    chart->frameId    = hdr.frameId;
    chart->scoreType  = (uint32_t) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(chart->scoreType < CHAR_SCORES_TEAM, "s_lastScoreType < CHAR_SCORES_TEAM");
    chart->font       = GrFontCreate(LABEL_FONT_CELL);
    GrFontAddRange(chart->font, LABEL_FIRST_CHAR, LABEL_TERM_CHAR, UiArtName(LABEL_FONT_FILE));
    BuildBackground(chart);
    BuildGrid(chart);
    BuildVisibleLabels(chart);
    BuildTeams(chart);
    for (unsigned msgId : { (unsigned) FRAME_MSG_PRE_RENDER, (unsigned) UI_MSG_SCORE_HISTORY_RESET,
                            (unsigned) UI_MSG_SCORE_HISTORY_SLICE_ADDED })
        FrameRegisterMsg(hdr.frameId, msgId);
    return chart;
}

void Destroy (ScoreHistory * chart) {
    CloseLines(chart);
    CloseModel(&chart->background);
    CloseModel(&chart->grid);
    while (LabelEntry * entry = chart->labelCache.Head()) {
        chart->labelCache.Remove(entry);
        if (entry->model)
            HandleClose(entry->model);
        delete entry;
    }
    HandleClose(chart->font);
    delete chart;
}

} // namespace

int ScoreHistoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        *((FrameClassBaseQuery *) msg)->styles |= FRAME_STYLE_UNIT_POINTS;
        return FrameDefProc(hdr, msg, reply);
    }
    if (hdr.msgId == FRAME_MSG_CREATE) {
        Create(hdr, msg);
        return FrameDefProc(hdr, msg, reply);
    }
    auto * chart = hdr.param ? (ScoreHistory *) *hdr.param : nullptr;
    if (!chart)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            Destroy(chart);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RENDER:
            Render(chart);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            Resize(chart, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_PRE_RENDER:
            if (chart->dirty) {
                for (unsigned series = 0; series < chart->teamIds.Count(); ++series)
                    BuildLine(chart, series);
                chart->dirty = false;
            }
            break;
        case SCORE_MSG_TEAM_ENABLE: {
            const auto & enable = *(const ScoreTeamEnable *) msg;
            UI_ASSERT_NAMED(enable.series < chart->teamEnable.Count(), "msg.series < m_teamEnable.Count()");
            chart->teamEnable[enable.series] = enable.enabled;
            return 1;
        }
        case SCORE_HISTORY_MSG_SET_TYPE:
            chart->scoreType = (uint32_t) FrameMsgValue(msg);
            UI_ASSERT_NAMED(chart->scoreType < CHAR_SCORES_TEAM, "s_lastScoreType < CHAR_SCORES_TEAM");
            chart->dirty = true;
            BuildVisibleLabels(chart);
            return 1;
        case SCORE_HISTORY_MSG_SET_SCROLL:
            SetScroll(chart, (int32_t) FrameMsgValue(msg));
            return 1;
        case UI_MSG_SCORE_HISTORY_RESET:
            BuildTeams(chart);
            return 1;
        case UI_MSG_SCORE_HISTORY_SLICE_ADDED:
            chart->dirty = true;
            NotifyExtent(*chart, (uint32_t) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
