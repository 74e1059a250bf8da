// Stand-in of what the map windows ask of the agent views until the
// character views are built: the views' positions and enumeration by
// filter, and the footprint grid.

#include "engine/present/av.h"
#include "engine/present/avlocal.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

struct AvMapView {
    unsigned agent;
    MathVec3 position;
    uint32_t filter;
};

struct AvMapStandIn {
    TArray<AvMapView> views;
    unsigned          footprintWidth   = 0;
    unsigned          footprintHeight  = 0;
    TArray<uint16_t>  footprints;
};

AvMapStandIn s_avMap;

AvMapView * AvMapFind (unsigned agent) {
    for (AvMapView & view : s_avMap.views) {
        if (view.agent == agent)
            return &view;
    }
    return nullptr;
}

AvMapView * AvMapGrow (unsigned agent) {
    if (AvMapView * view = AvMapFind(agent))
        return view;
    s_avMap.views.Add({ agent, {}, 0 });
    return &s_avMap.views[s_avMap.views.Count() - 1];
}

} // namespace

void AvGetPosition (MathVec3 * out, unsigned agent) {
    ASSERT(out);
    StandInLog("AvGetPosition(%u)", agent);
    const AvMapView * view = AvValidate(agent) ? AvMapFind(agent) : nullptr;
    *out                   = view ? view->position : MathVec3{};
}

void AvEnumAgents (uint32_t filter, TArray<unsigned> * agents) {
    ASSERT(agents);
    StandInLog("AvEnumAgents(0x%08x)", filter);
    for (const AvMapView & view : s_avMap.views) {
        if (view.filter && view.filter == filter && AvValidate(view.agent))
            agents->Add(view.agent);
    }
}

const uint16_t * AvGetFootprintGrid (unsigned * width, unsigned * height) {
    ASSERT(width && height);
    StandInLog("AvGetFootprintGrid()");
    *width  = s_avMap.footprintWidth;
    *height = s_avMap.footprintHeight;
    return s_avMap.footprints.Count() ? s_avMap.footprints.Ptr() : nullptr;
}

void AvStandInSetPosition (unsigned agent, const MathVec3 & position) {
    AvMapGrow(agent)->position = position;
}

void AvStandInSetEnumFilter (unsigned agent, uint32_t filter) {
    AvMapGrow(agent)->filter = filter;
}

void AvStandInSetFootprintGrid (unsigned width, unsigned height, const uint16_t cells[]) {
    s_avMap.footprintWidth  = width;
    s_avMap.footprintHeight = height;
    s_avMap.footprints.SetCount(0);
    if (width && height) {
        ASSERT(cells);
        s_avMap.footprints.SetCount(width * height);
        for (unsigned i = 0; i < width * height; ++i)
            s_avMap.footprints[i] = cells[i];
    }
}
