// The agent views' interface: the only entry for the rest of the program.
// Operations that need a view assert "agent" when it is missing.

#include "client/present/av.h"
#include "client/present/avfootprint.h"
#include "client/present/avdecal.h"
#include "client/present/avghost.h"
#include "client/present/avlocal.h"
#include "client/present/avproj.h"
#include "client/present/avshadow.h"
#include "client/present/avstreak.h"
#include "client/present/avaction.h"
#include "client/present/avcharghost.h"
#include "client/present/avgadget.h"
#include "client/present/avcharhost.h"
#include "client/present/avchar.h"
#include "client/present/avcharview.h"
#include "client/present/avmgr.h"
#include "client/present/avmusic.h"
#include "client/present/avselect.h"
#include "client/present/avsound.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agent.h"
#include "engine/frame/frame.h"

namespace {

CAgentView * AvRequireView (unsigned agent) {
    CAgentView * view = ManagerFindAgent(agent);
    if (!view)
        ErrorAssert("agent", __FILE__, __LINE__);
    return view;
}

} // namespace

void AvBroadcastAgent (unsigned msgId, unsigned agent) {
    FrameBroadcastMsg(msgId, (void *) (uintptr_t) agent, nullptr);
}

void AvLevelLoad () {
    ManagerCreate();
    AvMapInit();
    AvCharBarLevelLoad();
    AvCharPlaceholderCreate();
    AvSoundInit();
    AvMusicInit();
    AvTriggerReset();
    AvShadowInit();
    AvDecalInit();
    AvFootprintInit();
    AvSelectInit();
}

void AvDestroyAll () {
    AgentClearAll(false);
    AvGhostShutdown();
    AvCharDancersClear();
    AvStreakShutdown();
    AvProjDestroyAll();
    AvMusicShutdown();
    AvSoundShutdown();
    // The views leave without changing the targets.
    AvSelectShutdown();
    // The views free their own queued work and triggers first.
    ManagerDestroy();
    AvCharPlaceholderDestroy();
    AvTriggerDestroyAll();
    AvFlagDestroyAll();
    AvActionPoolDestroy();
    AvItemDestroyAll();
    AvCharDestroyRecords();
    AvCharDestroyPendingGhosts();
    AvMannequinDestroyAll();
    AvCharAnimDestroyAll();
    AvCharBarDestroyAll();
    AvShadowShutdown();
    AvFootprintDestroyAll();
    AvDecalShutdown();
    AvMapContextReset();
}

void AvUpdate (float seconds) {
    if (seconds == 0)
        return;
    AgentUpdate(MathRoundUnsigned(seconds * 1000));
    AvCharPollPendingGhosts();
    AvDecalUpdate(seconds);
    AvMusicUpdate(seconds);
    AvTriggerUpdate(seconds);
    AvCharAdvanceRecords(seconds);
    ManagerUpdate(seconds);
    AvSelectUpdate(seconds);
    AvShadowStep();
}

void AvCreateCharView (unsigned agent, uint32_t monsterClassId) {
    AvCreateCharViewEx(agent, monsterClassId, 0);
}

void AvCreateCharViewEx (unsigned agent, uint32_t classId, unsigned playerId) {
    ManagerAddView(new CCharView(agent, classId, AvCharGetHost().getAllegiance(agent), playerId));
    AvBroadcastAgent(UI_MSG_AGENT_CHAR_CREATED, agent);
}

void AvCreateGadgetView (unsigned agent, unsigned gadgetDef) {
    if (ManagerFindAgent(agent))
        ErrorAssert("!ManagerFindAgent(agent)", __FILE__, __LINE__);
    ManagerAddView(AvGadgetViewNew(agent, gadgetDef));
}

void AvDestroyGadgetView (unsigned agent) {
    if (CAgentView * view = ManagerFindGadget(agent))
        ManagerRemoveView(view);
}

void AvDestroyView (unsigned agent) {
    if (CAgentView * view = ManagerFindChar(agent))
        ManagerRemoveView(view);
    AvBroadcastAgent(UI_MSG_AGENT_VIEW_REMOVED, agent);
}

bool AvValidate (unsigned agent) {
    return ManagerFindAgent(agent) && AgentIsValid(agent);
}

void AvGetPosition (MathVec3 * out, unsigned agent) {
    *out = AvRequireView(agent)->m_position;
}

void AvGetFacing (MathVec2 * out, unsigned agent) {
    *out = AvRequireView(agent)->m_facing;
}

float AvGetHeight (unsigned agent) {
    return AvRequireView(agent)->Height();
}

void AvGetVelocity (MathVec3 * out, unsigned agent) {
    AvRequireView(agent)->GetVelocity(out);
}

void AvSetBaseAlpha (unsigned agent, uint8_t alpha) {
    AvRequireView(agent)->SetBaseAlpha(alpha);
}

uint32_t AvGetViewKind (unsigned agent) {
    const CAgentView * view = ManagerFindAgent(agent);
    return view ? view->m_kind : 0;
}

bool AvMatchesFilter (unsigned agent, uint32_t filter) {
    CAgentView * view = ManagerFindAgent(agent);
    float        bias;
    return view && view->MatchFilter(filter, &bias);
}

void AvEnumAgents (uint32_t filter, TArray<unsigned> * agents) {
    ASSERT(agents);
    ManagerEnumViews(filter, agents);
}

void AvEnumAgentsInArea (const MathRect & rect, uint32_t filter, TArray<unsigned> * agents) {
    ASSERT(agents);
    ManagerEnumViewsInRect(rect, filter, agents);
}

unsigned AvPickAgent (uint32_t filter, const MathVec2 & screenPoint) {
    return ManagerPickView(filter, screenPoint);
}

unsigned AvGetControlledAgent () {
    const unsigned agent = AvManagerGet().controlledAgent;
    return ManagerFindAgent(agent) ? agent : 0;
}

unsigned AvGetCameraAgent () {
    return AvGetControlledAgent();
}

unsigned AvGetControlledMarker () {
    return AvManagerGet().controlledMarker;
}

void AvSetControlledAgent (unsigned agent) {
    ManagerSetControlledAgent(agent);
    AvBroadcastAgent(UI_MSG_CONTROLLED_AGENT_CHANGED, agent);
}

// The marker table is the server's: for a marker it does not hold (which
// the character client logs) the camera stays where it was.
void AvSetControlledMarker (unsigned marker) {
    AvMarkerPoint point;
    if (!AvCharGetHost().getMarker(marker, &point))
        return;
    AvManager &    m   = AvManagerGet();
    const unsigned old = m.controlledAgent;
    ManagerSetControlled(old, false);
    m.flags |= AV_MANAGER_FLAG_SPECTATING;
    m.controlledAgent  = 0;
    m.controlledMarker = marker;
    float altitude = 0;
    if (MapIsCreated())
        MapQueryAltitude({ point.x, point.y, point.plane, nullptr }, 0, &altitude, nullptr);
    ManagerSetFocusPoint({ point.x, point.y, altitude });
    AvItemRefreshNames();
    if (CAgentView * view = ManagerFindAgent(old))
        ManagerApplyDisplayFilters(view);
    AvFocusMarkerMsg msg = { marker, point.x, point.y, point.plane, point.w };
    FrameBroadcastMsg(UI_MSG_CAMERA_FOCUS_MARKER, &msg, nullptr);
}

bool AvIsSpectating () {
    return (AvManagerGet().flags & AV_MANAGER_FLAG_SPECTATING) != 0;
}

void AvHideAgents () {
    ManagerHideAgents();
}

void AvShowAgents () {
    ManagerShowAgents();
}

bool AvAgentsShown () {
    return ManagerAgentsShown();
}

void AvCinematicBegin () {
    AvManager & m = AvManagerGet();
    m.flags |= AV_MANAGER_FLAG_CINEMATIC;
    ManagerHideAgents();
    m.savedShadowPref = AvGetShadowPref(0);
    AvSetShadowPref(0, 1);
}

void AvCinematicEnd () {
    AvManager & m = AvManagerGet();
    m.flags &= ~AV_MANAGER_FLAG_CINEMATIC;
    ManagerShowAgents();
    // Scripts may have changed what characters hold; the character client
    // still knows what they held before.
    for (CAgentView * view : m.table) {
        if (view && view->m_kind == AV_KIND_CHAR) {
            AvCharEndAnim(view->m_agentId);
            AvCharRefreshHeldItems(view->m_agentId, 0);
        }
    }
    AvSetShadowPref(0, m.savedShadowPref);
}

bool AvManagerTestFlag1 () {
    return (AvManagerGet().flags & AV_MANAGER_FLAG_CINEMATIC) != 0;
}

void AvSetCamera (const MathVec3 & eye, const MathVec3 & target) {
    AvManager & m = AvManagerGet();
    m.eye         = eye;
    m.target      = target;
    MathNormalize3To(&m.cameraDir3, { target.x - eye.x, target.y - eye.y, target.z - eye.z });
    MathNormalize2To(&m.cameraDir2, { target.x - eye.x, target.y - eye.y });
}

MathVec3 AvGetCameraEye () {
    return AvManagerGet().eye;
}

MathVec2 AvGetCameraDir2 () {
    return AvManagerGet().cameraDir2;
}

float AvDistanceToEye (const MathVec3 & point) {
    const MathVec3 & eye = AvManagerGet().eye;
    const float      dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

void AvSetFloatTextStyle (bool flag) {
    AvManagerGet().floatTextStyle = flag;
}

bool AvGetFloatTextStyle () {
    return AvManagerGet().floatTextStyle;
}

void AvAlertAddRef () {
    ++AvManagerGet().alertRefs;
}

void AvAlertRelease () {
    int & refs = AvManagerGet().alertRefs;
    if (refs <= 0)
        ErrorAssert("s_refCountAlert", __FILE__, __LINE__);
    --refs;
}

bool AvIsAlert () {
    return AvManagerGet().alertRefs > 0;
}

void AvLogSaved () {
    LogPrintf(LOG_ERROR, "AgentView log saved to disk");
}
