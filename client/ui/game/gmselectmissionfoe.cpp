// The select mission window's foe pane: the heading of the selected map, a
// drop list of the foe options after the random one, and the picked
// option's description.

#include "client/ui/game/gmselectmission_local.h"

#include "base/rtl/random.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>

namespace {

enum : FrameChildCode { FOE_CHILD_LIST = 0, FOE_CHILD_DESCRIPTION = 1, FOE_CHILD_LABEL = 2, FOE_CHILD_HEADING = 3 };

constexpr unsigned FOE_TEXT_RANDOM      = 838;
constexpr unsigned FOE_TEXT_RANDOM_DESC = 839;
constexpr unsigned FOE_TEXT_LABEL       = 837;
constexpr uint32_t FOE_LIST_STYLES      = 0x100;
constexpr uint32_t FOE_VIEW_STYLES      = 0x20100;
constexpr uint32_t FOE_TEXT_STYLES      = 0x80100;
constexpr int      FOE_HEADING_TEXT_STYLE = 8;
constexpr float    FOE_HEIGHT           = 160;

class SelectMissionFoe final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    ShowDescription (unsigned index);

    TArray<SelectMissionFoeOption> m_foeOptions{ 21 };
};

void SelectMissionFoe::OnCreate (void * msg) {
    const auto * options = *(const TArray<SelectMissionFoeOption> * const *) msg;
    UI_ASSERT_NAMED(options, "msg.createParam");
    UI_ASSERT_NAMED(options->Count(), "createParam.Count()");
    m_foeOptions.SetCount(options->Count());
    std::copy(options->begin(), options->end(), m_foeOptions.begin());
    const FrameId list = FrameCreate(m_frameId, FOE_LIST_STYLES, FOE_CHILD_LIST, UiCtlDropListProc, nullptr, nullptr);
    CtlDropListAddItem(list, TextEncode(FOE_TEXT_RANDOM), 0);
    for (unsigned i = 0; i < m_foeOptions.Count(); ++i)
        CtlDropListAddItem(list, TextEncode(m_foeOptions[i].nameTextId), i + 1);
    CtlDropListSetSelection(list, 0);
    const FrameId view = FrameCreate(m_frameId, FOE_VIEW_STYLES, FOE_CHILD_DESCRIPTION, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlTextMlProc, (void *) TextEncode(FOE_TEXT_RANDOM_DESC));
    FrameCreate(m_frameId, FOE_TEXT_STYLES, FOE_CHILD_LABEL, CtlTextProc, (void *) TextEncode(FOE_TEXT_LABEL), nullptr);
    const FrameId heading = FrameCreate(m_frameId, FOE_TEXT_STYLES, FOE_CHILD_HEADING, CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(heading, FOE_HEADING_TEXT_STYLE);
}

void SelectMissionFoe::ShowDescription (unsigned index) {
    unsigned text = FOE_TEXT_RANDOM_DESC;
    if (index) {
        UI_ASSERT_NAMED(index - 1 < m_foeOptions.Count(), "foeOptionIndex < m_foeOptions.Count()");
        text = m_foeOptions[index - 1].descTextId;
    }
    CtlTextMlSetCodedText(CtlViewGetPage(Child(FOE_CHILD_DESCRIPTION)), TextEncode(text));
}

void SelectMissionFoe::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == FOE_CHILD_LIST && note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
        ShowDescription((unsigned) note.value);
}

bool SelectMissionFoe::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    if (hdr.msgId == SELECT_MISSION_FOE_MSG_VALUE) {
        UI_ASSERT_NAMED(reply, "selectedOptionValue");
        const int32_t selected = CtlDropListGetSelection(Child(FOE_CHILD_LIST));
        const unsigned index   = selected > 0 ? (unsigned) selected - 1 : RandomNext() % m_foeOptions.Count();
        *(uint32_t *) reply    = m_foeOptions[index].value;
    } else if (hdr.msgId == SELECT_MISSION_FOE_MSG_MISSION) {
        const uint32_t mission = (uint32_t) FrameMsgValue(msg);
        UI_ASSERT_NAMED(mission < MISSIONS, "mission < MISSIONS");
        const unsigned name = mission == SELECT_MISSION_RANDOM ? SELECT_MISSION_TEXT_RANDOM_NAME
                                                               : ConstMissionGetClientData(mission).nameTextId;
        CtlTextSetCodedText(Child(FOE_CHILD_HEADING), TextEncode(name));
    } else {
        return false;
    }
    *result = 1;
    return true;
}

void SelectMissionFoe::OnResize (void * msg) {
    const MathVec2 client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    line    = FrameGetTextHeight(m_frameId);
    const float    half    = std::ceil(line / 2);
    MathRect       margins = { 0, 0, client.x, client.y };
    FrameMarginsShrink(half, FRAME_EDGE_LEFT, &margins);
    FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(half, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(FOE_CHILD_HEADING), FRAME_PLACE_CONSUME_H | FRAME_PLACE_LEFT | FRAME_PLACE_TOP, &margins,
                        nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_LEFT | FRAME_EDGE_TOP, &margins);
    const float        listHeight = FrameMeasure(Child(FOE_CHILD_LIST), { client.x, 0 }).y;
    MathRect           row        = { margins.x0, margins.y1 - listHeight, margins.x1, margins.y1 };
    FrameMarginsParams tall       = { FrameMarginsParams::HEIGHT_GIVEN, 0, listHeight, 0, 0, 0, 0 };
    FramePlaceInMargins(Child(FOE_CHILD_LABEL), FRAME_PLACE_CONSUME_W | FRAME_PLACE_CENTER | FRAME_PLACE_LEFT, &row, &tall);
    FramePlaceInMargins(Child(FOE_CHILD_LIST), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP, &row, nullptr);
    FrameMarginsShrink(listHeight, FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(half, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT | FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(FOE_CHILD_DESCRIPTION), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP, &margins,
                        nullptr);
}

void SelectMissionFoe::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer = { measure.availableWidth, FOE_HEIGHT };
}

} // namespace

int SelectMissionFoeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<SelectMissionFoe>(hdr, msg, reply);
}
