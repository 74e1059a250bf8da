// Stand-in of the character views' state until the presentation module is
// built: which agents have views, their professions, the shadow preference
// and the agents' visibility.

#include "engine/present/av.h"
#include "engine/present/avlocal.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

#include <algorithm>

namespace {

struct AvView {
    unsigned agent;
    unsigned primary;
    unsigned secondary;
    unsigned level;
    unsigned playerId;
};

struct AvStandInState {
    TArray<AvView> views;
    unsigned       shadowPref = 0;
    unsigned       hidden     = 0;
};

AvStandInState s_avStandIn;

AvView * AvFindView (unsigned agent) {
    for (AvView & view : s_avStandIn.views) {
        if (view.agent == agent)
            return &view;
    }
    return nullptr;
}

} // namespace

void AvStandInAddView (unsigned agent, unsigned playerId) {
    if (!AvFindView(agent))
        s_avStandIn.views.Add({ agent, 0, 0, 0, playerId });
}

void AvStandInRemoveView (unsigned agent) {
    for (unsigned i = 0; i < s_avStandIn.views.Count(); ++i) {
        if (s_avStandIn.views[i].agent == agent) {
            s_avStandIn.views.DeleteUnordered(i);
            return;
        }
    }
}

void AvStandInSetProfessions (unsigned agent, unsigned primary, unsigned secondary) {
    if (AvView * view = AvFindView(agent)) {
        view->primary   = primary;
        view->secondary = secondary;
    }
}

unsigned AvGetCharAllegiance (unsigned agent) {
    return AvFindView(agent) ? 0 : AV_ALLEGIANCE_NONE;
}

unsigned AvGetCharComboState (unsigned) {
    return 0;
}

uint32_t AvGetCharStatusFlags (unsigned) {
    return 0;
}

void AvStandInSetLevel (unsigned agent, unsigned level) {
    if (AvView * view = AvFindView(agent))
        view->level = level;
}

bool AvIsCharKnown (unsigned agent) {
    StandInLog("AvIsCharKnown(%u)", agent);
    return AvFindView(agent) != nullptr;
}

unsigned AvGetCharLevel (unsigned agent) {
    StandInLog("AvGetCharLevel(%u)", agent);
    const AvView * view = AvFindView(agent);
    return view ? view->level : 0;
}

unsigned AvGetCharPlayerId (unsigned agent) {
    StandInLog("AvGetCharPlayerId(%u)", agent);
    const AvView * view = AvFindView(agent);
    return view ? view->playerId : 0;
}

// The stand-in's views keep no class flags: no agent is a hireable henchman.
bool AvGetCharClassFlag4 (unsigned agent) {
    StandInLog("AvGetCharClassFlag4(%u)", agent);
    return false;
}

bool AvValidate (unsigned agent) {
    return AvFindView(agent) != nullptr;
}

bool AvGetCharProfessions (unsigned agent, unsigned * primary, unsigned * secondary) {
    ASSERT(primary && secondary);
    const AvView * view = AvFindView(agent);
    *primary   = view ? view->primary : 0;
    *secondary = view ? view->secondary : 0;
    return view != nullptr;
}

unsigned AvGetShadowPref (unsigned pref) {
    ASSERT(!pref);
    return s_avStandIn.shadowPref;
}

void AvSetShadowPref (unsigned pref, unsigned value) {
    ASSERT(!pref);
    s_avStandIn.shadowPref = std::min(value, AV_SHADOW_PREF_MAX);
    StandInLog("AvSetShadowPref(%u, %u)", pref, s_avStandIn.shadowPref);
}

void AvHideAgents () {
    ++s_avStandIn.hidden;
    StandInLog("AvHideAgents()");
}

void AvShowAgents () {
    ASSERT(s_avStandIn.hidden);
    --s_avStandIn.hidden;
    StandInLog("AvShowAgents()");
}

bool AvAgentsShown () {
    return !s_avStandIn.hidden;
}

void AvLevelUnload () {
    StandInLog("AvLevelUnload()");
}

void AvDestroyAll () {
    s_avStandIn.views.SetCount(0);
    StandInLog("AvDestroyAll()");
}

unsigned AvSelectGetCurrent () {
    return AvSelectGetManual();
}
