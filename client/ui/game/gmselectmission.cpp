// The select mission window: Choose and Cancel, the list of maps with the
// random row first, and the foe pane.

#include "client/ui/game/gmselectmission_local.h"

#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmfloat.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

enum : FrameChildCode { SM_CHILD_CHOOSE = 0, SM_CHILD_CANCEL = 1, SM_CHILD_LIST = 2, SM_CHILD_FOE = 3 };

constexpr unsigned SM_ROW_SELECT_MISSION = 42;
constexpr uint32_t SM_BUTTON_STYLES      = 0x20100;
constexpr uint32_t SM_VIEW_STYLES        = 0x20000;
constexpr uint32_t SM_LIST_STYLES        = 0x18000;
constexpr uint32_t SM_FOE_STYLES         = 0x100;
constexpr unsigned SM_TEXT_CHOOSE        = 31436;
constexpr unsigned SM_TEXT_CANCEL        = 24;
constexpr float    SM_BUTTON_WIDTH       = 100;

class SelectMission final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return CtlViewGetPage(Child(SM_CHILD_LIST)); }
    void    Choose ();

    TArray<uint32_t> m_missionList{ 64 };
};

void SelectMission::OnCreate (void * msg) {
    const auto * param = *(const SelectMissionParam * const *) msg;
    UI_ASSERT_NAMED(param, "msg.createParam");
    UI_ASSERT_NAMED(param->missions.Count(), "m_missionList.Count()");
    m_missionList.SetCount(param->missions.Count());
    std::copy(param->missions.begin(), param->missions.end(), m_missionList.begin());

    FrameCreate(m_frameId, SM_BUTTON_STYLES, SM_CHILD_CHOOSE, UiCtlBtnProc, (void *) TextEncode(SM_TEXT_CHOOSE), nullptr);
    FrameCreate(m_frameId, SM_BUTTON_STYLES, SM_CHILD_CANCEL, UiCtlBtnProc, (void *) TextEncode(SM_TEXT_CANCEL), nullptr);
    // The list selects its first row as it gets it: the pane that follows the selection comes first.
    FrameCreate(m_frameId, SM_FOE_STYLES, SM_CHILD_FOE, SelectMissionFoeProc, (void *) &param->foes, nullptr);
    const FrameId view = FrameCreate(m_frameId, SM_VIEW_STYLES, SM_CHILD_LIST, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, SM_LIST_STYLES, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlViewFrameProc, 0);
    CtlFrameListAddItem(List(), 0, SELECT_MISSION_RANDOM, SelectMissionRowProc, FrameMsgFromValue(SELECT_MISSION_RANDOM));
    for (const uint32_t mission : m_missionList)
        CtlFrameListAddItem(List(), 0, mission, SelectMissionRowProc, FrameMsgFromValue(mission));
}

void SelectMission::Choose () {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    UI_ASSERT_NAMED(selection.selected, "haveSelection");
    uint32_t mission = selection.code;
    if (mission == SELECT_MISSION_RANDOM)
        mission = m_missionList[RandomNext() % m_missionList.Count()];
    SelectMissionResult result = { mission, 0 };
    FrameSendMsg(Child(SM_CHILD_FOE), SELECT_MISSION_FOE_MSG_VALUE, nullptr, &result.foeValue);
    const FrameId self = m_frameId;
    FrameNotify(self, SELECT_MISSION_NOTIFY_CHOSEN, 0, &result);
    if (FrameIsValid(self))
        FrameDestroy(self);
}

void SelectMission::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case SM_CHILD_CHOOSE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Choose();
            break;
        case SM_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case SM_CHILD_LIST:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM &&
                ((const FrameNotifyMsg *) note.value)->notifyId == SELECT_MISSION_ROW_NOTIFY_DOUBLE_CLICK)
                FrameSendMsg(Child(SM_CHILD_CHOOSE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            else if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                FrameSendMsg(Child(SM_CHILD_FOE), SELECT_MISSION_FOE_MSG_MISSION, FrameMsgFromValue(note.value), nullptr);
            break;
    }
}

void SelectMission::OnResize (void * msg) {
    const MathVec2     client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect           margins = { 0, 0, client.x, client.y };
    MathRect           row     = margins;
    FrameMarginsParams wide    = { FrameMarginsParams::WIDTH_MAX, SM_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    FramePlaceInMargins(Child(SM_CHILD_CANCEL), FRAME_PLACE_CONSUME_W | FRAME_PLACE_RIGHT | FRAME_PLACE_BOTTOM, &row, &wide);
    FramePlaceInMargins(Child(SM_CHILD_CHOOSE), FRAME_PLACE_CONSUME_W | FRAME_PLACE_RIGHT | FRAME_PLACE_BOTTOM, &row, &wide);
    const float buttons = std::max(FrameMeasure(Child(SM_CHILD_CANCEL), { 0, 0 }).y, FrameMeasure(Child(SM_CHILD_CHOOSE), { 0, 0 }).y);
    FrameMarginsShrink(buttons, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(SM_CHILD_FOE), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_BOTTOM, &margins,
                        nullptr);
    FramePlaceInMargins(Child(SM_CHILD_LIST), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
}

} // namespace

int SelectMissionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<SelectMission>(hdr, msg, reply);
}

FrameId SelectMissionOpen (FrameId view, const SelectMissionParam & param) {
    if (!param.missions.Count() || !param.foes.Count()) {
        LogPrintf(LOG_ERROR, "Select mission: %u missions, %u foe options\n", param.missions.Count(), param.foes.Count());
        return 0;
    }
    for (const uint32_t mission : param.missions) {
        if (mission >= MISSIONS) {
            LogPrintf(LOG_ERROR, "Select mission: mission %u unknown\n", mission);
            return 0;
        }
    }
    return GmFloatingDialogOpen(view, SM_ROW_SELECT_MISSION, (void *) &param);
}
