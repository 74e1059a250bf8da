// The world map's view: the visible rect blended between the detail view
// (one map pixel a frame pixel around the centre) and the overview (the
// declared rect fitted into the frame), the centre's clamp, and the points
// the map shows.

#include "client/ui/game/map/gmmapworld_local.h"

#include "client/char/charcli.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "engine/frame/frame.h"

#include <algorithm>

namespace {

// The player's last known point, kept across world maps.
MathVec2 s_lastPlayerPoint;

} // namespace

const MathRect & GmMapWorldView::Visible () {
    if (valid)
        return rect;
    const float m = blend, o = 1 - m, w = frameSize.x, h = frameSize.y;
    const float cx = centre.value.x * m + ((float) bounds.x0 + (float) bounds.x1) / 2 * o;
    const float cy = centre.value.y * m + ((float) bounds.y0 + (float) bounds.y1) / 2 * o;
    // The fit keeps a square world whole in any frame.
    const float v  = w < h ? ((float) bounds.x1 - (float) bounds.x0) / w : ((float) bounds.y1 - (float) bounds.y0) / h;
    const float hw = (w * v * o + m * w) / 2, hh = (m * h + o * h * v) / 2;
    rect           = { cx - hw, cy - hh, cx + hw, cy + hh };
    valid          = 1;
    return rect;
}

void GmMapWorldView::ClampCenter (bool immediate) {
    const float x0 = (float) bounds.x0, x1 = (float) bounds.x1, y0 = (float) bounds.y0, y1 = (float) bounds.y1;
    const auto  clamp = [](float value, float size, float lo, float hi) {
        if (size >= hi - lo)
            return (lo + hi) / 2;
        return std::min(std::max(value, lo + size / 2), hi - size / 2);
    };
    centre.target = { clamp(centre.target.x, frameSize.x, x0, x1), clamp(centre.target.y, frameSize.y, y0, y1) };
    if (immediate)
        centre.value = centre.target;
    valid = 0;
}

void GmMapWorldView::SetCenter (const MathVec2 & point, bool immediate) {
    centre.target = point;
    ClampCenter(immediate);
}

void GmMapWorldView::SetFrameSize (const MathVec2 & size) {
    frameSize = size;
    valid     = 0;
    ClampCenter(true);
}

void GmMapWorldView::SetBlend (float value) {
    if (value != blend)
        valid = 0;
    blend = value;
}

MathVec2 GmMapWorldFrameSize (const GmMapWorld & w) {
    MathVec2 pos, size, parent;
    uint32_t anchor;
    FrameGetLayoutInfo(w.frameId, &pos, &size, &parent, &anchor);
    return size;
}

MathVec2 GmMapWorldMouseToFrame (const GmMapWorld & w, const MathVec2 & mouse) {
    const MathVec2 size = GmMapWorldFrameSize(w);
    return { (mouse.x + 1) * size.x / 2, (mouse.y + 1) * size.y / 2 };
}

MathVec2 GmMapWorldFrameToMap (GmMapWorld * w, const MathVec2 & point) {
    const MathVec2   size = GmMapWorldFrameSize(*w);
    const MathRect & r    = w->view.Visible();
    return { r.x0 + point.x / size.x * (r.x1 - r.x0), r.y0 + (1 - point.y / size.y) * (r.y1 - r.y0) };
}

MathVec2 GmMapWorldMapToFrame (GmMapWorld * w, const MathVec2 & point) {
    const MathVec2   size = GmMapWorldFrameSize(*w);
    const MathRect & r    = w->view.Visible();
    return { (point.x - r.x0) / (r.x1 - r.x0) * size.x, (1 - (point.y - r.y0) / (r.y1 - r.y0)) * size.y };
}

MathVec2 GmMapWorldMissionPoint (uint32_t mission) {
    const ConstMissionClientData & data = ConstMissionGetClientData(mission);
    if (data.mapPos[0] || data.mapPos[1])
        return { (float) data.mapPos[0], (float) data.mapPos[1] };
    MapPixelRect rect;
    GmMapGetMissionRect(&rect, mission);
    return { ((float) rect.x0 + (float) rect.x1) / 2, ((float) rect.y0 + (float) rect.y1) / 2 };
}

MathVec2 GmMapWorldPlayerPoint (const GmMapWorld & w) {
    if (MissionCliIsObserver())
        return {};
    const unsigned mission = MissionCliGetMissionId();
    if (w.offMap && mission < MISSIONS)
        return GmMapWorldMissionPoint(mission);
    const unsigned agent = CharCliAgentGetControlled();
    if (agent && AvValidate(agent)) {
        MathVec3 position;
        AvGetPosition(&position, agent);
        GmMapWorldToMap(&s_lastPlayerPoint, w.missionRect, { position.x, position.y });
    }
    return s_lastPlayerPoint;
}
