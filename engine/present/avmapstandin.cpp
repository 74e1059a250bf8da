// Stand-in of what the map windows ask of the agent views until the
// character views are built: the views' enumeration by filter.

#include "engine/present/av.h"
#include "engine/present/avlocal.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

struct AvMapView {
    unsigned agent;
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
    s_avMap.views.Add({ agent, 0 });
    return &s_avMap.views[s_avMap.views.Count() - 1];
}

} // namespace

void AvEnumAgents (uint32_t filter, TArray<unsigned> * agents) {
    ASSERT(agents);
    StandInLog("AvEnumAgents(0x%08x)", filter);
    for (const AvMapView & view : s_avMap.views) {
        if (view.filter && view.filter == filter && AvValidate(view.agent))
            agents->Add(view.agent);
    }
}

void AvStandInSetEnumFilter (unsigned agent, uint32_t filter) {
    AvMapGrow(agent)->filter = filter;
}
