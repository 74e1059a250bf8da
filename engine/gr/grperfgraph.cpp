// Performance graphs: described by the core, drawn by the back end in its
// performance overlay. The back end reads a graph's description the first
// time a sample of it arrives, and keeps its own record until the graph's id
// is released.

#include "engine/gr/grlocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"

namespace {

void CopyNames (TArray<wchar_t *> * dest, unsigned count, const wchar_t * const names[]) {
    dest->SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        (*dest)[i] = StrDup(names[i]);
}

void FreeNames (TArray<wchar_t *> * names) {
    for (wchar_t * name : *names)
        MemFree(name);
}

// A missing argument is the caller's fault, but creation answers it with null.
bool Check (bool ok, const char expression[]) {
    if (!ok)
        LogPrintf(2, "GrPerfGraphCreate: %s\n", expression);
    return ok;
}
#define CHECK(expr) Check((expr), #expr)

} // namespace

CGrPerfGraph::CGrPerfGraph (const wchar_t title[], unsigned seriesCount, const wchar_t * const seriesNames[],
                            const uint32_t seriesColors[], const float range[2], unsigned toggleCount,
                            const wchar_t * const toggleNames[])
    : GrIdObject(DDI_ID_PERF_GRAPH), m_title(StrDup(title)), m_toggleStates(0) {
    CopyNames(&m_seriesNames, seriesCount, seriesNames);
    m_seriesColors.SetCount(seriesCount);
    MemCopy(m_seriesColors.Ptr(), seriesColors, seriesCount * sizeof(uint32_t));
    m_range[0] = range[0];
    m_range[1] = range[1];
    CopyNames(&m_toggleNames, toggleCount, toggleNames);
    m_samples.SetCount(seriesCount);
    m_samples.ZeroRange(0, seriesCount);
}

CGrPerfGraph::~CGrPerfGraph () {
    MemFree(m_title);
    FreeNames(&m_seriesNames);
    FreeNames(&m_toggleNames);
}

void CGrPerfGraph::AddSample (const float values[]) {
    MemCopy(m_samples.Ptr(), values, m_samples.Bytes());
    CGrDevice * device = GrDeviceGetDefault();
    if (!device)
        return;
    auto * packet    = device->Alloc<DdiCmdPerfGraphSample>(2, DDI_CMD_PERF_GRAPH_SAMPLE);
    packet->graphId  = GetId();
    packet->samples  = m_samples.Ptr();
}

HGrPerfGraph GrPerfGraphCreate (const wchar_t title[], unsigned seriesCount, const wchar_t * const seriesNames[],
                                const uint32_t seriesColors[], const float range[2], unsigned toggleCount,
                                const wchar_t * const toggleNames[]) {
    if (!CHECK(title) || !CHECK(seriesCount) || !CHECK(seriesNames) || !CHECK(seriesColors) || !CHECK(range) ||
        !CHECK(toggleCount <= 32) || !CHECK(!toggleCount || toggleNames))
        return nullptr;
    ASSERT(PropIsInteractive());
    auto * graph = new CGrPerfGraph(title, seriesCount, seriesNames, seriesColors, range, toggleCount, toggleNames);
    return (HGrPerfGraph) HandleCreate(graph, "HGrPerfGraph", GR_PERF_GRAPH_KEY, nullptr, nullptr);
}

void GrPerfGraphAddSample (HGrPerfGraph graph, const float values[]) {
    ASSERT(values);
    auto * ptr = GrIdDerefHandleAs<CGrPerfGraph>(graph, GR_PERF_GRAPH_KEY, DDI_ID_PERF_GRAPH);
    ASSERT(ptr);
    ptr->AddSample(values);
}

void GrPerfGraphSetToggles (HGrPerfGraph graph, uint32_t states) {
    auto * ptr = GrIdDerefHandleAs<CGrPerfGraph>(graph, GR_PERF_GRAPH_KEY, DDI_ID_PERF_GRAPH);
    ASSERT(ptr);
    ptr->m_toggleStates = states;
}

void DdiPerfGraphGetData (unsigned graphId, const wchar_t ** title, unsigned * seriesCount,
                          const wchar_t * const ** seriesNames, const uint32_t ** seriesColors, float range[2],
                          unsigned * toggleCount, const wchar_t * const ** toggleNames, uint32_t * toggleStates) {
    if (!GrIdExists(DDI_ID_PERF_GRAPH, graphId)) {
        *seriesCount = 0;
        *toggleCount = 0;
        return;
    }
    auto * graph  = GrIdDerefAs<CGrPerfGraph>(DDI_ID_PERF_GRAPH, graphId);
    *title        = graph->m_title;
    *seriesCount  = graph->m_seriesNames.Count();
    *seriesNames  = graph->m_seriesNames.Ptr();
    *seriesColors = graph->m_seriesColors.Ptr();
    range[0]      = graph->m_range[0];
    range[1]      = graph->m_range[1];
    *toggleCount  = graph->m_toggleNames.Count();
    *toggleNames  = graph->m_toggleNames.Ptr();
    *toggleStates = graph->m_toggleStates;
}

void DdiPerfGraphSetToggle (unsigned graphId, uint32_t toggleStates) {
    GrIdDerefAs<CGrPerfGraph>(DDI_ID_PERF_GRAPH, graphId)->m_toggleStates = toggleStates;
}
