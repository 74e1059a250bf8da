// The model view stack, the wind and the choice of level of detail.

#include <algorithm>

#include "base/rtl/error.h"
#include "engine/gr/grmodel.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"

namespace {

// Callers draw into views of their own between a push and a pop; the depth
// never needs to reach MODEL_VIEW_ABUSE.
struct ViewStack {
    ModelView entry[MODEL_VIEW_ABUSE - 1];
    unsigned  count = 1;
    unsigned  Count () const { return count; }
    ModelView & Top () { return entry[count - 1]; }
};

ViewStack s_modelView;
MathVec3  s_wind;
int       s_fullLod;
// A switch for debugging sessions; the model code itself never reads it.
bool      s_debug;

void SetSubmodelsVisible (ModelInstance * inst, unsigned first, unsigned count, bool visible) {
    for (unsigned i = first; i < first + count; ++i)
        GrModelSetSubmodelVisible(inst->m_grModel, i, visible);
}

// Geosets with flag bit 0 carry detail that the farthest level leaves out.
void SetLevel (ModelInstance * inst, unsigned level) {
    const ModelGeometry * geom = inst->m_geom;
    const unsigned        run  = level == 1 ? 0 : level == 2 ? 1 : 2;
    TArray<HGrGeometry>   sets;
    for (unsigned i = 0; i < geom->m_geoCount; ++i) {
        if (geom->m_geoHdrs[i]->flags & 1)
            GrModelSetSubmodelVisible(inst->m_grModel, i, level != 4);
        sets.Add(GrGeometryHandle(geom->m_geosets[3 * i + run]));
    }
    GrModelSetGeosets(inst->m_grModel, sets.Count(), sets.Ptr());
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    inst->m_flags2 = (inst->m_flags2 & ~MODEL_FLAGS2_LOD_MASK) | level;
}

// Hides a kind of submodel while the draw flag asks for it, and shows it
// again at the first draw without the flag.
void HideWhile (ModelInstance * inst, bool hide, uint32_t hiddenBit, unsigned first, unsigned count) {
    if (hide) {
        SetSubmodelsVisible(inst, first, count, false);
        inst->m_flags2 |= hiddenBit;
    } else if (inst->m_flags2 & hiddenBit) {
        SetSubmodelsVisible(inst, first, count, true);
        inst->m_flags2 &= ~hiddenBit;
    }
}

} // namespace

void ModelViewSet (const MathVec3 & eye, const MathVec3 & direction) {
    ASSERT(s_modelView.Count());
    ModelView & view = s_modelView.Top();
    view.eye = eye;
    MathVec3 q = { -direction.x, -direction.y, -direction.z };
    // Looking straight up or down leaves no horizontal turn: keep the last one.
    if (q.x == 0 && q.y == 0)
        return;
    MathVec2 h = { -direction.y, direction.x };
    MathNormalize2(&h);
    MathNormalize3(&q);
    const float full[3][4] = {
        {h.x, q.x, q.z * h.y, 0},
        {h.y, q.y, -h.x * q.z, 0},
        {0, q.z, h.x * q.y - h.y * q.x, 0},
    };
    const float upright[3][4] = {
        {h.x, -h.y, 0, 0},
        {h.y, h.x, 0, 0},
        {0, 0, 1, 0},
    };
    std::copy(&full[0][0], &full[0][0] + 12, &view.full[0][0]);
    std::copy(&upright[0][0], &upright[0][0] + 12, &view.upright[0][0]);
}

const ModelView & ModelViewTop () {
    return s_modelView.Top();
}

void ModelViewPush () {
    ++s_modelView.count;
    ASSERT(s_modelView.Count()<MODEL_VIEW_ABUSE);
    s_modelView.Top() = s_modelView.entry[s_modelView.count - 2];
}

void ModelViewPop () {
    ASSERT(s_modelView.Count());
    --s_modelView.count;
    ASSERT(s_modelView.Count());
}

void ModelViewReset () {
    s_modelView = ViewStack{};
}

void ModelSetWind (const MathVec3 & wind) {
    s_wind = wind;
}

const MathVec3 & ModelWind () {
    return s_wind;
}

unsigned ModelLodLevel (float distanceSquared, const ModelCylinder & bounds) {
    const float h = std::max(bounds.top - bounds.bottom, 2 * bounds.radius);
    // A flat or broken cylinder from a file counts as the farthest level.
    if (!(h > 0))
        return 4;
    const float v = distanceSquared * (72.0f / h);
    return v < MODEL_LOD_NEAR ? 1 : v < MODEL_LOD_FAR ? 2 : 4;
}

void ModelForceFullLod (bool enable) {
    s_fullLod += enable ? 1 : -1;
}

void ModelToggleDebug () {
    s_debug = !s_debug;
}

int ModelFullLodCount () {
    return s_fullLod;
}

void ModelUpdateLod (ModelInstance * inst, unsigned drawFlags) {
    if (!ModelLoaded(inst) || !inst->m_geom || !inst->m_skel || !inst->m_grModel)
        return;
    if (!(drawFlags & MODEL_DRAW_FLAG_KEEP_LOD)) {
        const MathVec3 & eye = ModelViewTop().eye;
        const MathVec3 & at  = inst->m_position;
        const float      dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
        unsigned level = ModelLodLevel(dx * dx + dy * dy + dz * dz, inst->m_skel->m_bounds[0]);
        if (s_fullLod > 0 || (inst->m_flags & MODEL_INSTANCE_FLAG_FULL_LOD))
            level = 1;
        if (level != (inst->m_flags2 & MODEL_FLAGS2_LOD_MASK))
            SetLevel(inst, level);
    }
    if (inst->m_flags & MODEL_INSTANCE_FLAG_STOP_EMITTERS)
        drawFlags |= MODEL_DRAW_FLAG_NO_GEOSETS;
    const unsigned geosets = inst->m_geom->m_geoCount;
    HideWhile(inst, drawFlags & MODEL_DRAW_FLAG_NO_CLOUDS, MODEL_FLAGS2_CLOUDS_HIDDEN, geosets,
              inst->m_iClouds.Count());
    HideWhile(inst, drawFlags & MODEL_DRAW_FLAG_NO_GEOSETS, MODEL_FLAGS2_GEOSETS_HIDDEN, 0, geosets);
}
