#pragma once
// The agent-view manager: the process's views by agent id, their partition
// for culling and area queries, the camera, the controlled agent, the
// display filters and the hide counter. Private to client/present: the rest
// of the program goes through av.h.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "client/present/avview.h"

// Views are held by pointer and deleted only by ManagerRemoveView.
using CAgentView = IAgentView::CAgentData;

enum : uint32_t {
    AV_MANAGER_FLAG_CINEMATIC   = 0x1,  // views draw at full opacity unless a script faded them
    AV_MANAGER_FLAG_SPECTATING  = 0x4,  // the camera follows a marker or another agent
};

// Views are stored in the partition as squares of 8 tiles (768 units).
constexpr unsigned AV_PARTITION_TILES    = 8;
constexpr unsigned AV_PARTITION_VIS_LEVEL = 2;

struct AvManager {
    TArray<CAgentView *> table;  // by agent id; empty slots null
    TList<CAgentView>    charList { &CAgentView::m_managerLink };
    TList<CAgentView>    otherList { &CAgentView::m_managerLink };
    PartitionView        partition;
    TArray<CAgentView *> nearPointer;
    TArray<HModel>       releaseQueue;
    TArray<HGrModel>     collected;  // closed at the start of the next collection
    TArray<CAgentView *> reusable;   // scratch of area queries, empty between them
    MathVec3             focus = {};
    unsigned             controlledAgent  = 0;
    unsigned             controlledMarker = 0;
    uint32_t             filterA = 0;
    uint32_t             filterB = 0;
    uint32_t             flags   = 0;
    int                  hideCounter = 0;
    int                  alertRefs   = 0;
    bool                 floatTextStyle = false;
    unsigned             savedShadowPref = 0;  // during a scripted scene
    MathVec3             eye = {};
    MathVec3             target = {};
    MathVec3             cameraDir3 = { 1, 0, 0 };
    MathVec2             cameraDir2 = { 1, 0 };
    // Target cycling: the view last chosen, the cycle's filter, the
    // controlled view's place and facing (0 to 2 pi) at the last call, and
    // the views reached in order.
    CAgentView *         cycleCurrent = nullptr;
    uint32_t             cycleFilter  = 0;
    MathVec2             cycleOrigin  = {};
    float                cycleFacing  = 0;
    TList<CAgentView>    cycleList { &CAgentView::m_selectLink };
};

AvManager & AvManagerGet ();

void         ManagerCreate ();
void         ManagerDestroy ();
void         ManagerAddView (CAgentView * view);
void         ManagerRemoveView (CAgentView * view);
CAgentView * ManagerFindAgent (unsigned agent);
CAgentView * ManagerFindChar (unsigned agent);
CAgentView * ManagerFindGadget (unsigned agent);
CAgentView * ManagerFindItem (unsigned agent);
void         ManagerUpdate (float seconds);
void         ManagerCollectModels (float seconds, TArray<HGrModel> * models);
unsigned     ManagerPickView (uint32_t filter, const MathVec2 & screenPoint);
void         ManagerEnumViewsInRect (const MathRect & rect, uint32_t filter, TArray<unsigned> * agents);
void         ManagerEnumViews (uint32_t filter, TArray<unsigned> * agents);
void         ManagerSetControlledAgent (unsigned agent);
// Tells the character view of the agent (when it has one) that the camera
// follows it, or no longer does.
void         ManagerSetControlled (unsigned agent, bool controlled);
void         ManagerSetFocusPoint (const MathVec3 & point);
void         ManagerApplyDisplayFilters (CAgentView * view);
void         ManagerHideAgents ();
void         ManagerShowAgents ();
bool         ManagerAgentsShown ();
// The view was visible by the last collection's partition query.
bool         ManagerViewVisible (const CAgentView & view);
// The handle is closed at the next manager update.
void         ManagerQueueRelease (HModel model);

// A new cycle of the filter; a view leaving the visited list.
void         ManagerCycleReset (uint32_t filter);
void         ManagerCycleRemoveView (CAgentView * view);
