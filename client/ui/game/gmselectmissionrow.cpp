// A row of the select mission window's list: the map's picture, name and
// description, or those of the random choice.

#include "client/ui/game/gmselectmission_local.h"

#include "client/const/constmission.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/uimissionpicture.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <cmath>

namespace {

enum : FrameChildCode { ROW_CHILD_HIGHLIGHT = 0, ROW_CHILD_DESCRIPTION = 1, ROW_CHILD_NAME = 2, ROW_CHILD_PICTURE = 3 };

constexpr unsigned ROW_TEXT_RANDOM_DESCRIPTION = 840;
constexpr uint32_t ROW_VIEW_STYLES    = 0x20100;
constexpr uint32_t ROW_NAME_STYLES    = 0x80100;
constexpr int      ROW_NAME_TEXT_STYLE = 8;
constexpr uint32_t ROW_PICTURE_STYLES = 0x100;
constexpr float    ROW_HEIGHT         = 100;

void SelectMissionIgnoreMouse (FrameId frame) {
    FrameSetMouseFlags(frame, 0, (uint32_t) -1);
}

class SelectMissionRow final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

void SelectMissionRow::OnCreate (void * msg) {
    const uint32_t mission = (uint32_t) FrameMsgValue(*(void **) msg);
    UI_ASSERT_NAMED(mission < MISSIONS, "mission < MISSIONS");
    unsigned name = SELECT_MISSION_TEXT_RANDOM_NAME, description = ROW_TEXT_RANDOM_DESCRIPTION;
    if (mission != SELECT_MISSION_RANDOM) {
        name        = ConstMissionGetClientData(mission).nameTextId;
        description = ConstMissionGetClientData(mission).descTextId;
    }
    const FrameId highlight = FrameCreate(m_frameId, 0, ROW_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr);
    FrameSetLayer(highlight, -1);
    SelectMissionIgnoreMouse(highlight);
    const FrameId view = FrameCreate(m_frameId, ROW_VIEW_STYLES, ROW_CHILD_DESCRIPTION, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlTextMlProc, (void *) TextEncode(description));
    SelectMissionIgnoreMouse(view);
    SelectMissionIgnoreMouse(CtlViewGetPage(view));
    const FrameId title = FrameCreate(m_frameId, ROW_NAME_STYLES, ROW_CHILD_NAME, CtlTextProc, (void *) TextEncode(name), nullptr);
    FrameSetTextStyle(title, ROW_NAME_TEXT_STYLE);
    SelectMissionIgnoreMouse(title);
    SelectMissionIgnoreMouse(FrameCreate(m_frameId, ROW_PICTURE_STYLES, ROW_CHILD_PICTURE, UiMissionPictureProc,
                                         FrameMsgFromValue(mission), nullptr));
}

void SelectMissionRow::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button != 0)
        return;
    const FrameId self = m_frameId;
    FrameNotify(self, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
    if (FrameIsValid(self) && (mouse.doubleClick & 1))
        FrameNotify(self, SELECT_MISSION_ROW_NOTIFY_DOUBLE_CLICK, 0, nullptr);
}

void SelectMissionRow::OnMouseHover (void * msg) {
    FrameSendMsg(Child(ROW_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
}

bool SelectMissionRow::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != CTL_FRAMELIST_ITEM_MSG_DESELECTED && hdr.msgId != CTL_FRAMELIST_ITEM_MSG_SELECTED)
        return false;
    FrameSendMsg(Child(ROW_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED), nullptr);
    *result = 1;
    return true;
}

void SelectMissionRow::OnResize (void * msg) {
    const MathVec2 client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    line    = FrameGetTextHeight(m_frameId);
    const float    half    = std::ceil(line / 2);
    MathRect       margins = { 0, 0, client.x, client.y };
    MathRect       whole   = margins;
    FramePlaceInMargins(Child(ROW_CHILD_HIGHLIGHT), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &whole, nullptr);
    FramePlaceInMargins(Child(ROW_CHILD_PICTURE), FRAME_PLACE_CONSUME_W | FRAME_PLACE_FILL_V | FRAME_PLACE_LEFT, &margins,
                        nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_LEFT | FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(line, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(ROW_CHILD_NAME), FRAME_PLACE_CONSUME_H | FRAME_PLACE_LEFT | FRAME_PLACE_TOP, &margins, nullptr);
    FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(ROW_CHILD_DESCRIPTION), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP,
                        &margins, nullptr);
}

void SelectMissionRow::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer = { measure.availableWidth, ROW_HEIGHT };
}

} // namespace

int SelectMissionRowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<SelectMissionRow>(hdr, msg, reply);
}
