// Stand-in of the character, gadget and item views behind the manager until
// they are built: base views of their kind that keep what the character
// forwards set (professions, level, player) and draw their model, if any.
// Also the shadow preference and the selection ring's art.

#include "engine/present/av.h"
#include "engine/present/avlocal.h"
#include "engine/present/avmgr.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/standin/standin.h"

namespace {

class CAvStandInView : public CAgentView {
public:
    CAvStandInView (unsigned agent, uint32_t kind) : CAgentView(agent, kind) {}

    bool CollectModels (bool culled, float seconds, TArray<HGrModel> * models) override {
        if (culled || !m_model)
            return false;
        UpdateFade();
        ModelDraw(m_model, seconds, models, 0);
        return true;
    }

    uint32_t m_classId   = 0;
    unsigned m_playerId  = 0;
    unsigned m_primary   = 0;
    unsigned m_secondary = 0;
    unsigned m_level     = 0;
};

unsigned s_avShadowPref;

CAvStandInView * AvStandInChar (unsigned agent) {
    return static_cast<CAvStandInView *>(ManagerFindChar(agent));
}

} // namespace

CAgentView * AvStandInNewCharView (unsigned agent, uint32_t classId, unsigned playerId) {
    auto * view       = new CAvStandInView(agent, AV_KIND_CHAR);
    view->m_classId  = classId;
    view->m_playerId = playerId;
    return view;
}

CAgentView * AvStandInNewGadgetView (unsigned agent, unsigned gadgetDef) {
    StandInLog("AvCreateGadgetView(%u, %u)", agent, gadgetDef);
    return new CAvStandInView(agent, AV_KIND_GADGET);
}

CAgentView * AvStandInNewItemView (unsigned agent, unsigned itemId) {
    StandInLog("AvCreateItemView(%u, %u)", agent, itemId);
    auto * view = new CAvStandInView(agent, AV_KIND_ITEM);
    view->m_flags |= AV_FLAG_NO_NAME;
    return view;
}

void AvStandInDropItem (unsigned agent, unsigned dropper) {
    StandInLog("AvViewApplyList(%u, %u)", agent, dropper);
}

HMapOverlay AvStandInCreateSelectRing (float radius, unsigned art) {
    StandInLog("AvSelectCreateRing(%g, %u)", radius, art);
    HGrTexture  white = GrTextureCreateSolid(0xFFFFFFFF);
    HMapOverlay ring  = MapOverlayCreateCircle(radius, 1, &white, nullptr);
    HandleClose(white);
    return ring;
}

void AvStandInSetProfessions (unsigned agent, unsigned primary, unsigned secondary) {
    if (CAvStandInView * view = AvStandInChar(agent)) {
        view->m_primary   = primary;
        view->m_secondary = secondary;
    }
}

void AvStandInSetLevel (unsigned agent, unsigned level) {
    if (CAvStandInView * view = AvStandInChar(agent))
        view->m_level = level;
}

unsigned AvGetCharAllegiance (unsigned agent) {
    return AvStandInChar(agent) ? 0 : AV_ALLEGIANCE_NONE;
}

unsigned AvGetCharComboState (unsigned) {
    return 0;
}

uint32_t AvGetCharStatusFlags (unsigned) {
    return 0;
}

bool AvIsCharKnown (unsigned agent) {
    StandInLog("AvIsCharKnown(%u)", agent);
    return AvStandInChar(agent) != nullptr;
}

unsigned AvGetCharLevel (unsigned agent) {
    StandInLog("AvGetCharLevel(%u)", agent);
    const CAvStandInView * view = AvStandInChar(agent);
    return view ? view->m_level : 0;
}

unsigned AvGetCharPlayerId (unsigned agent) {
    StandInLog("AvGetCharPlayerId(%u)", agent);
    const CAvStandInView * view = AvStandInChar(agent);
    return view ? view->m_playerId : 0;
}

// The stand-in's views keep no class flags: no agent is a hireable henchman.
bool AvGetCharClassFlag4 (unsigned agent) {
    StandInLog("AvGetCharClassFlag4(%u)", agent);
    return false;
}

bool AvGetCharProfessions (unsigned agent, unsigned * primary, unsigned * secondary) {
    ASSERT(primary && secondary);
    const CAvStandInView * view = AvStandInChar(agent);
    *primary                    = view ? view->m_primary : 0;
    *secondary                  = view ? view->m_secondary : 0;
    return view != nullptr;
}

unsigned AvGetShadowPref (unsigned pref) {
    if (pref)
        ASSERT_SWITCH(pref);
    return s_avShadowPref;
}

void AvSetShadowPref (unsigned pref, unsigned value) {
    if (pref)
        ASSERT_SWITCH(pref);
    s_avShadowPref = std::min(value, AV_SHADOW_PREF_MAX);
    StandInLog("AvSetShadowPref(%u, %u)", pref, s_avShadowPref);
}

unsigned AvSelectGetCurrent () {
    return AvSelectGetManual();
}
