// Stand-in of what the map windows ask of the agent views until the
// character views are built: the views' positions and enumeration by
// filter.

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

void AvStandInSetPosition (unsigned agent, const MathVec3 & position) {
    AvMapGrow(agent)->position = position;
}

void AvStandInSetEnumFilter (unsigned agent, uint32_t filter) {
    AvMapGrow(agent)->filter = filter;
}
