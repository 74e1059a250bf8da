// The model view stack, the wind and the choice of level of detail.

#include <algorithm>

#include "base/rtl/error.h"
#include "engine/model/mdlanim.h"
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
