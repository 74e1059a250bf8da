// Stand-in of the gadget and item views behind the manager until they are
// built: base views of their kind that draw their model, if any, and the
// gadget views' commands.

#include "engine/present/av.h"
#include "engine/present/avlocal.h"
#include "engine/present/avmgr.h"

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
};

} // namespace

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

void AvGadgetLaunch (unsigned agent) {
    StandInLog("AvGadgetLaunch(%u)", agent);
}

void AvGadgetActivate (unsigned agent, uint32_t mode) {
    StandInLog("AvGadgetActivate(%u, 0x%x)", agent, mode);
}

void AvGadgetDeactivate (unsigned agent, uint32_t mode) {
    StandInLog("AvGadgetDeactivate(%u, 0x%x)", agent, mode);
}

void AvGadgetSetTint (unsigned agent, unsigned teamColor) {
    StandInLog("AvGadgetSetTint(%u, %u)", agent, teamColor);
}

void AvGadgetSetTeam (unsigned agent, uint32_t teamToken) {
    StandInLog("AvGadgetSetTeam(%u, 0x%x)", agent, teamToken);
}

void AvGadgetSetDisabled (unsigned agent, bool disabled) {
    StandInLog("AvGadgetSetDisabled(%u, %d)", agent, disabled ? 1 : 0);
}
