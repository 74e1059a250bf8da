// The terrain's frame: the view update that follows the eye, the visible
// rect of chunks around it, the work budget, and drawing.

#include "engine/terrain/trnupdate.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/map/mapvis.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trndebug.h"
#include "engine/terrain/trnlod.h"

namespace {

constexpr float    EYE_CELL_UNITS = TRN_CHUNK_UNITS / 2;
constexpr float    JUMP_SQ        = EYE_CELL_UNITS * EYE_CELL_UNITS;
constexpr unsigned DRAW_VIS_LEVEL      = 4;
constexpr unsigned BUDGET_UNITS[MAP_TERRAIN_BUDGETS] = { 3, 5, TRN_BOOST_JUMP };

unsigned s_rangeScale = 1;

bool MathRectIsValid (const MapGridRect & r) { return r.x1 >= r.x0 && r.y1 >= r.y0; }

bool RectIsEmpty (const MapGridRect & r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

uint32_t ClampChunk (int64_t value, uint32_t high) {
    return (uint32_t) std::clamp<int64_t>(value, 0, high);
}

// Bit 0: a chunk of the 2 x 2 block nearest the eye awaits its near detail.
bool NearPending (const TerrainRecord * terrain, int32_t c, int32_t r) {
    if (c < 0 || r < 0)
        return false;
    const int32_t x0 = c % 2 ? c / 2 : c / 2 - 1;
    const int32_t y0 = r % 2 ? r / 2 : r / 2 - 1;
    for (int32_t y = y0; y <= y0 + 1; ++y)
        for (int32_t x = x0; x <= x0 + 1; ++x) {
            if (x < 0 || y < 0)
                continue;
            const TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, { (uint32_t) x, (uint32_t) y });
            if (chunk && chunk->FlagTest(CHUNK_FLAG_NEAR_PENDING))
                return true;
        }
    return false;
}

using RectWork = void (*)(TerrainRecord *, const MapGridRect &);

void ReleaseStrip (TerrainRecord * terrain, const MapGridRect & rect) { TrnReleaseChunks(terrain, rect); }
void RequestStrip (TerrainRecord * terrain, const MapGridRect & rect) { TrnRequestChunks(terrain, rect, 0); }

// The parts of from outside to: west and east columns over from's height,
// then north and south rows within the shared columns.
void ForEachStrip (TerrainRecord * terrain, const MapGridRect & from, const MapGridRect & to, RectWork work) {
    if (from.x0 < to.x0)
        work(terrain, { from.x0, from.y0, std::min(from.x1, to.x0), from.y1 });
    if (from.x1 > to.x1)
        work(terrain, { std::max(from.x0, to.x1), from.y0, from.x1, from.y1 });
    const uint32_t x0 = std::max(from.x0, to.x0), x1 = std::min(from.x1, to.x1);
    if (from.y0 < to.y0)
        work(terrain, { x0, from.y0, x1, std::min(from.y1, to.y0) });
    if (from.y1 > to.y1)
        work(terrain, { x0, std::max(from.y0, to.y1), x1, from.y1 });
}

}  // namespace

TrnUpdateState::~TrnUpdateState () {
    MemFree(hiStaging);
}

void TrnStageLowVerts (TrnUpdateState * state, const TerrainRecord * terrain, TrnCoord chunk) {
    if (state->staged.x == chunk.x && state->staged.y == chunk.y)
        return;
    TrnBuildLowVerts(terrain, chunk, state->lowStaging);
    state->staged = chunk;
}

void TrnStageHiVerts (TrnUpdateState * state, TerrainRecord * terrain, TrnCoord chunk) {
    MemFree(state->hiStaging);
    // A heap block the geoset can take over.
    state->hiStaging = (TrnHiVert *) MEM_ALLOC(sizeof(TrnHiVert) * TRN_HIRES_VERTS);
    TrnBuildHiVerts(terrain, chunk, state->hiStaging);
}

void TrnUpdate (TerrainRecord * terrain, const MathVec3 & eye, const MathVec3 & target, int doWork) {
    TrnValidate(terrain);
    TrnUpdateView(terrain, eye, target, doWork);
    if (doWork)
        TrnRunTasks(terrain, 0);
}

void TrnUpdateView (TerrainRecord * terrain, const MathVec3 & eye, const MathVec3 & target, int doWork) {
    TrnUpdateState & st = terrain->update;
    const MapRect &  r  = terrain->rect;
    const int32_t    c  = MathFloorInt((eye.x - r.x0) / EYE_CELL_UNITS);
    const int32_t    rw = MathFloorInt((r.y1 - eye.y) / EYE_CELL_UNITS);
    if (NearPending(terrain, c, rw))
        st.flags |= TRN_UPDATE_NEAR_PENDING;
    else
        st.flags &= ~TRN_UPDATE_NEAR_PENDING;

    const float dx = st.lastEyeX - eye.x, dy = st.lastEyeY - eye.y;
    uint32_t    boost = dx * dx + dy * dy > JUMP_SQ                    ? TRN_BOOST_JUMP
                      : (st.flags & TRN_UPDATE_NEAR_PENDING) ? TRN_BOOST_NEAR
                                                              : TRN_BOOST_MIN;
    if (st.flags & TRN_UPDATE_IDLE) {
        st.flags &= ~TRN_UPDATE_IDLE;
        boost = std::max(boost, st.boost);
    }
    st.boost = boost;
    if (!doWork)
        st.flags |= TRN_UPDATE_IDLE;

    if (c != st.eyeCellX || rw != st.eyeCellY) {
        ++st.generation;
        st.eyeCellX      = c;
        st.eyeCellY      = rw;
        const int32_t ex = MathFloorInt((eye.x - r.x0) / TRN_CHUNK_UNITS);
        const int32_t ey = MathFloorInt((r.y1 - eye.y) / TRN_CHUNK_UNITS);
        if (ex != st.eyeChunkX || ey != st.eyeChunkY) {
            st.eyeChunkX = ex;
            st.eyeChunkY = ey;
            TrnUpdateRange(terrain, ex, ey);
        }
        st.flags |= TRN_UPDATE_RESCAN;
    }
    st.lastEyeX = eye.x;
    st.lastEyeY = eye.y;
    st.eyeZ     = eye.z;
    st.target   = target;
}

void TrnUpdateRange (TerrainRecord * terrain, int32_t ex, int32_t ey) {
    TrnUpdateState & st   = terrain->update;
    const TrnCoord   dims = terrain->chunkDims;
    const int64_t    n    = std::min<int64_t>((int64_t) terrain->range * s_rangeScale, TRN_RANGE_MAX);
    const MapGridRect next = { ClampChunk(ex - n, dims.x), ClampChunk(ey - n, dims.y), ClampChunk(ex + n + 1, dims.x),
                               ClampChunk(ey + n + 1, dims.y) };
    const MapGridRect old  = st.visible;
    if (next.x0 == old.x0 && next.y0 == old.y0 && next.x1 == old.x1 && next.y1 == old.y1)
        return;
    const bool overlap = !RectIsEmpty(old) && !RectIsEmpty(next) && old.x0 < next.x1 && next.x0 < old.x1
                      && old.y0 < next.y1 && next.y0 < old.y1;
    if (overlap) {
        ForEachStrip(terrain, old, next, ReleaseStrip);
        ForEachStrip(terrain, next, old, RequestStrip);
    } else {
        if (!RectIsEmpty(old))
            TrnReleaseChunks(terrain, old);
        if (!RectIsEmpty(next))
            TrnRequestChunks(terrain, next, 0);
    }
    st.visible = RectIsEmpty(next) ? MapGridRect{ 0, 0, 0, 0 } : next;
}

void TrnDraw (TerrainRecord * terrain, unsigned pass, TArray<HGrModel> * models) {
    TrnValidate(terrain);
    ASSERT(models);
    const TrnUpdateState & st   = terrain->update;
    const MapGridRect &    rect = st.visible;
    ASSERT(MathRectIsValid(rect));
    if (RectIsEmpty(rect))
        return;
    models->Reserve(2 * (rect.x1 - rect.x0) * (rect.y1 - rect.y0));
    const uint32_t * end  = nullptr;
    const uint32_t * bits = MapVisGetLevel(pass, DRAW_VIS_LEVEL, &end);
    const unsigned   words = (unsigned) (end - bits) / TRN_VIS_WINDOW;
    for (uint32_t y = rect.y0; y < rect.y1; ++y) {
        const int64_t row = (int64_t) y - st.eyeChunkY + TRN_RANGE_MAX;
        if (row < 0 || row >= TRN_VIS_WINDOW)
            continue;
        for (uint32_t x = rect.x0; x < rect.x1; ++x) {
            const int64_t col = (int64_t) x - st.eyeChunkX + TRN_RANGE_MAX;
            if (col < 0 || col >= TRN_VIS_WINDOW || !(bits[row * words + col / 32] >> (col % 32) & 1))
                continue;
            TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, { x, y });
            if (!chunk || !ChunkIsBuilt(chunk))
                continue;
            TrnChunkUpdateDebug(chunk, terrain);
            if (chunk->model)
                models->Add(chunk->model);
            if (chunk->debugModel)
                models->Add(chunk->debugModel);
        }
    }
}

void TrnSetBudget (TerrainRecord * terrain, unsigned budget) {
    TrnValidate(terrain);
    ASSERT(budget < MAP_TERRAIN_BUDGETS);
    terrain->update.budget = BUDGET_UNITS[budget];
}

uint32_t TrnSetActive (TerrainRecord * terrain, int active) {
    TrnValidate(terrain);
    if (active)
        terrain->update.flags &= ~TRN_UPDATE_PAUSED;
    else
        terrain->update.flags |= TRN_UPDATE_PAUSED;
    return terrain->update.flags;
}

void TrnSetRangeScale (unsigned scale) {
    s_rangeScale = scale ? scale : 1;
}
