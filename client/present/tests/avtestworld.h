#pragma once
// The world the agent views' tests run in: the default map, every part
// visible, the agents' world over it and the views loaded for it; closed in
// the reverse order. Free of any graphics back end, for the recording and the
// real device's tests alike.

#include "client/present/av.h"
#include "engine/map/map.h"
#include "engine/map/mapvis.h"
#include "testing/agenttest.h"
#include "testing/qvtest.h"

inline void AvTestWorldOpen () {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    MapVisSetAllVisible();
    AgentTestReset();
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldRect(rect);
    AvLevelLoad();
}

inline void AvTestWorldClose () {
    AvDestroyAll();
    AgentTestReset();
    MapClose();
}
