// The debug overlay's network graphs: traffic always, the ping for game
// masters, the server context's load for accounts of type 1.

#include "client/ui/uiroot_local.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcapi.h"
#include "engine/gr/gr.h"
#include "net/msg/msg.h"

namespace {

constexpr int32_t GRAPH_SERVER_ACCOUNT_TYPE = 1;

HGrPerfGraph s_netGraph;
HGrPerfGraph s_pingGraph;
HGrPerfGraph s_serverGraph;

HGrPerfGraph GraphCreate (const wchar_t title[], const wchar_t * first, const wchar_t * second, uint32_t firstColor,
                          uint32_t secondColor, float maximum) {
    const wchar_t * const names[2]  = { first, second };
    const uint32_t        colors[2] = { firstColor, secondColor };
    const float           range[2]  = { 0.0f, maximum };
    return GrPerfGraphCreate(title, 2, names, colors, range, 0, nullptr);
}

void GraphSample (HGrPerfGraph graph, float first, float second) {
    if (!graph)
        return;
    const float values[2] = { first, second };
    GrPerfGraphAddSample(graph, values);
}

} // namespace

bool UiRootGraphsExist () {
    return s_netGraph != nullptr;
}

void UiRootGraphsCreate () {
    s_netGraph = GraphCreate(L"Network Traffic", L"Bytes in", L"Bytes out", 0xffcdcd00, 0xff00cdcd, 2000.0f);
    if (MissionCliIsGameMaster())
        s_pingGraph = GraphCreate(L"Ping (ms)", L"Current", L"Average", 0xff00cdcd, 0xffffff00, 1000.0f);
    if (GcApiGetAccountType() == GRAPH_SERVER_ACCOUNT_TYPE)
        s_serverGraph = GraphCreate(L"Srv Context Cpu", L"Last CPU", L"Last Tick Rate", 0xffcdcd00, 0xff00c8e1,
                                    100.0f);
}

void UiRootGraphsClose () {
    for (HGrPerfGraph * graph : { &s_netGraph, &s_pingGraph, &s_serverGraph }) {
        HandleCloseSafe(*graph);
        *graph = nullptr;
    }
}

void UiRootGraphsUpdate () {
    ASSERT(s_netGraph);
    GraphSample(s_netGraph, (float) MsgPerfGetBytesPerSecond(0), (float) MsgPerfGetBytesPerSecond(1));
    unsigned latest = 0, average = 0;
    GcApiGetPing(&latest, &average);
    GraphSample(s_pingGraph, (float) latest, (float) average);
    float    value = 0.0f;
    uint32_t count = 0;
    GcApiGetPingStats(&value, &count);
    GraphSample(s_serverGraph, value * 100.0f, (float) count);
}
