// The agent-view manager's table, lists and partition, hiding, display
// filters and the controlled agent. One set per process, rebuilt for every
// map between AvLevelLoad and AvDestroyAll; a view table without a
// partition (no map yet) still answers lookups.

#include "client/present/avmgr.h"
#include "client/present/avselect.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/present/av.h"
#include "client/present/avaction.h"
#include "client/present/avcharview.h"
#include "client/present/avgadget.h"
#include "engine/agent/agdef.h"

namespace {

AvManager s_avManager;

constexpr float AV_PARTITION_CELL = AV_PARTITION_TILES * MAP_TILE_SIZE;

template <class F>
void AvForEachView (F func) {
    AvManager & m = s_avManager;
    for (CAgentView * view = m.charList.Head(); view; view = m.charList.Next(view))
        func(view);
    for (CAgentView * view = m.otherList.Head(); view; view = m.otherList.Next(view))
        func(view);
}

// A view without a model yet (radius 0) still stands on its cell: an empty
// rect would leave the partition.
constexpr float AV_PARTITION_MIN_RADIUS = 1.0f;

void AvPlaceView (AvManager & m, CAgentView * view) {
    if (m.partition.IsCreated())
        PartitionUpdateCircle(&m.partition, view, { view->m_position.x, view->m_position.y },
                              std::max(view->Radius(), AV_PARTITION_MIN_RADIUS));
}

void AvApplyFilter (CAgentView * view, uint32_t filter, uint32_t flag) {
    float bias;
    view->SetFlag(flag, filter && view->MatchFilter(filter, &bias));
}

} // namespace

AvManager & AvManagerGet () {
    return s_avManager;
}

void ManagerCreate () {
    AvManager & m = s_avManager;
    if (m.partition.IsCreated())
        PartitionDestroy(&m.partition);
    MapRect rect;
    MapGetRect(&rect);
    m.partition.m_entryOffset = (int) LinkOffsetOf(&CAgentView::m_partition);
    PartitionCreate(&m.partition, { rect.x0, rect.y0, rect.x1, rect.y1 }, AV_PARTITION_TILES);
    m.partition.m_viewRadius = (unsigned) ceilf(AV_VIEW_DISTANCE / AV_PARTITION_CELL);
    m.partition.m_visLevel   = AV_PARTITION_VIS_LEVEL;
    m.focus            = {};
    m.controlledAgent  = 0;
    m.controlledMarker = 0;
    m.filterA          = 0;
    m.filterB          = 0;
    m.alertRefs        = 0;
    m.flags            = 0;
    m.hideCounter      = 0;
    ManagerCycleReset(0);
}

void ManagerDestroy () {
    AvManager & m = s_avManager;
    while (m.table.Count()) {
        CAgentView * view = m.table[m.table.Count() - 1];
        ASSERT(view);
        ManagerRemoveView(view);
    }
    for (HModel model : m.releaseQueue)
        HandleClose(model);
    for (HGrModel model : m.collected)
        HandleClose(model);
    m.table.Destroy();
    m.nearPointer.Destroy();
    m.releaseQueue.Destroy();
    m.collected.Destroy();
    if (m.partition.IsCreated()) {
        PartitionClear(&m.partition);
        PartitionDestroy(&m.partition);
    }
}

CAgentView * ManagerFindAgent (unsigned agent) {
    const AvManager & m = s_avManager;
    return agent < m.table.Count() ? m.table[agent] : nullptr;
}

static CAgentView * ManagerFindKind (unsigned agent, uint32_t kind) {
    CAgentView * view = ManagerFindAgent(agent);
    return view && view->m_kind == kind ? view : nullptr;
}

CAgentView * ManagerFindChar (unsigned agent) {
    return ManagerFindKind(agent, AV_KIND_CHAR);
}

CAgentView * ManagerFindGadget (unsigned agent) {
    return ManagerFindKind(agent, AV_KIND_GADGET);
}

CAgentView * ManagerFindItem (unsigned agent) {
    return ManagerFindKind(agent, AV_KIND_ITEM);
}

// Agent ids are below AGENT_ID_LIMIT, so the table stays bounded.
void ManagerAddView (CAgentView * view) {
    AvManager &    m     = s_avManager;
    const unsigned agent = view->m_agentId;
    ASSERT(agent < AGENT_ID_LIMIT);
    if (CAgentView * old = ManagerFindAgent(agent))
        ManagerRemoveView(old);
    if (agent >= m.table.Count()) {
        const unsigned oldCount = m.table.Count();
        m.table.SetCount(agent + 1);
        m.table.ZeroRange(oldCount, agent + 1 - oldCount);
    }
    m.table[agent] = view;
    (view->m_kind == AV_KIND_CHAR ? m.charList : m.otherList).LinkTail(view);
    AvPlaceView(m, view);
    ManagerApplyDisplayFilters(view);
    AvSelectViewCreated(agent);
}

void ManagerRemoveView (CAgentView * view) {
    AvManager & m = s_avManager;
    AvSelectRemoveAgent(view->m_agentId, view->m_kind == AV_KIND_CHAR);
    ManagerCycleRemoveView(view);
    if (view->m_flags & AV_FLAG_NEAR_POINTER) {
        for (unsigned i = 0; i < m.nearPointer.Count(); ++i) {
            if (m.nearPointer[i] == view) {
                m.nearPointer.DeleteOrdered(i);
                break;
            }
        }
    }
    view->Flush();
    view->m_managerLink.Unlink();
    const unsigned agent = view->m_agentId;
    ASSERT(agent < m.table.Count() && m.table[agent] == view);
    m.table[agent] = nullptr;
    unsigned count = m.table.Count();
    while (count && !m.table[count - 1])
        --count;
    m.table.ShrinkCount(count);
    if (m.partition.IsCreated())
        PartitionRemove(&m.partition, view);
    delete view;
}

void ManagerApplyDisplayFilters (CAgentView * view) {
    AvApplyFilter(view, s_avManager.filterA, AV_FLAG_FILTER_A);
    AvApplyFilter(view, s_avManager.filterB, AV_FLAG_FILTER_B);
}

static void ManagerSetDisplayFilter (uint32_t * stored, uint32_t filter, uint32_t flag) {
    if (filter == *stored)
        return;
    AvForEachView([&](CAgentView * view) { AvApplyFilter(view, filter, flag); });
    *stored = filter;
}

void AvSetDisplayFilterA (uint32_t filter) {
    ManagerSetDisplayFilter(&s_avManager.filterA, filter, AV_FLAG_FILTER_A);
}

void AvSetDisplayFilterB (uint32_t filter) {
    ManagerSetDisplayFilter(&s_avManager.filterB, filter, AV_FLAG_FILTER_B);
}

// Hiding nests: an unbalanced show leaves the counter above 0, and as many
// hides then pass before agents hide.
void ManagerHideAgents () {
    AvManager & m = s_avManager;
    if (!m.hideCounter) {
        AvSelectSuspend(true);
        AvForEachView([](CAgentView * view) { view->SetFlag(AV_FLAG_HIDDEN, true); });
    }
    --m.hideCounter;
}

void ManagerShowAgents () {
    AvManager & m = s_avManager;
    if (++m.hideCounter == 0) {
        AvForEachView([](CAgentView * view) { view->SetFlag(AV_FLAG_HIDDEN, false); });
        AvSelectSuspend(false);
    }
}

bool ManagerAgentsShown () {
    return s_avManager.hideCounter >= 0;
}

void ManagerSetControlled (unsigned agent, bool controlled) {
    if (CAgentView * view = ManagerFindChar(agent))
        static_cast<CCharView *>(view)->SetControlled(controlled);
}

// The camera on any character but the player's own is spectating.
void ManagerSetControlledAgent (unsigned agent) {
    AvManager &    m   = s_avManager;
    const unsigned old = m.controlledAgent;
    ManagerSetControlled(old, false);
    ManagerSetControlled(agent, true);
    m.controlledAgent  = agent;
    m.controlledMarker = 0;
    const CAgentView * view = ManagerFindChar(agent);
    const bool         own  = view && (static_cast<const CCharView *>(view)->m_charFlags & AV_CHAR_FLAG_OWN);
    m.flags = own ? m.flags & ~AV_MANAGER_FLAG_SPECTATING : m.flags | AV_MANAGER_FLAG_SPECTATING;
    AvItemRefreshNames();
    for (unsigned id : { old, agent }) {
        if (CAgentView * other = ManagerFindAgent(id))
            ManagerApplyDisplayFilters(other);
    }
}

void ManagerEnumViews (uint32_t filter, TArray<unsigned> * agents) {
    float bias;
    for (CAgentView * view : s_avManager.table) {
        if (view && view->MatchFilter(filter, &bias))
            agents->Add(view->m_agentId);
    }
}

void ManagerSetFocusPoint (const MathVec3 & point) {
    s_avManager.focus = point;
}

bool ManagerViewVisible (const CAgentView & view) {
    const AvManager & m = s_avManager;
    if (!m.partition.IsCreated())
        return false;
    const uint32_t stamp = m.partition.m_queryStamp;
    return view.m_partition.stamp[0] == stamp || view.m_partition.stamp[1] == stamp;
}

void ManagerQueueRelease (HModel model) {
    s_avManager.releaseQueue.Add(model);
}

// A shared queue stalled behind one action holds back every deferred
// callback: the character views play out everything they hold.
static void ManagerCheckCongestion (AvManager & m) {
    const ActionChar * head  = AvSequenceHead();
    const double       clock = AvTriggerClock();
    if (!head || clock <= 30 || clock - head->time <= 5)
        return;
    LogPrintf(LOG_ERROR, "Sequence queue congestion");
    if (CCharView * placeholder = AvCharPlaceholder())
        placeholder->Flush();
    for (CAgentView * view : m.table) {
        if (view && view->m_kind == AV_KIND_CHAR)
            view->Flush();
    }
}

void ManagerUpdate (float seconds) {
    AvManager & m = s_avManager;
    for (HModel model : m.releaseQueue)
        HandleClose(model);
    m.releaseQueue.SetCount(0);
    ManagerCheckCongestion(m);
    for (unsigned agent = 0; agent < m.table.Count(); ++agent) {
        CAgentView * view = m.table[agent];
        if (!view)
            continue;
        view->Update(seconds);
        AvPlaceView(m, view);
    }
}
