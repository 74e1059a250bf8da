// The NPC interaction window: the speaker's name over a scrolling page of
// text and options, with the options of type 12 as buttons along the bottom.

#include "client/ui/game/gmnpc_local.h"

#include "client/char/charagent.h"
#include "client/char/charquestui.h"
#include "client/gadget/gdcli.h"
#include "client/present/av.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/agent/agdef.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr uint32_t NPC_NAME_STYLES   = 0x300;
constexpr int      NPC_NAME_TEXT_STYLE = 8;
constexpr uint32_t NPC_VIEW_STYLES   = 0x20300;
constexpr uint32_t NPC_BUTTON_STYLES = 0x20300;
constexpr float    NPC_MIN_WIDTH     = 272;
constexpr float    NPC_BUTTON_MIN_WIDTH = 100;
constexpr float    NPC_PAGE_MAX_HEIGHT  = 350;

enum : uint32_t { NPC_SPEAKER_GADGET = 0, NPC_SPEAKER_CHARACTER = 1 };

class NpcInteract final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    // The bottom buttons' size side by side, each at least the minimum wide.
    MathVec2 ButtonsSize () const;
};

// The speaker's agent and kind come from the server: only a gadget agent
// has a gadget's name.
bool NpcIsGadget (uint32_t agent) {
    unsigned def  = 0;
    void *   data = nullptr;
    return AgentGetDef(agent, &def, &data) && def == QV_AGENTDEF_GADGET;
}

CodedText NpcSpeakerName (const UiMsgOpenNpcInteract & open) {
    if (!AvValidate(open.agent))
        return nullptr;
    if (open.kind == NPC_SPEAKER_GADGET)
        return NpcIsGadget(open.agent) ? GdCliGetName(open.agent) : nullptr;
    if (open.kind == NPC_SPEAKER_CHARACTER)
        return CharCliAgentGetName(open.agent);
    return nullptr;
}

void NpcInteract::OnCreate (void * msg) {
    const auto * open = *(const UiMsgOpenNpcInteract * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    if (AvValidate(open->agent)) {
        const FrameId name = FrameCreate(m_frameId, NPC_NAME_STYLES, NPC_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(name, NPC_NAME_TEXT_STYLE);
        if (const CodedText text = NpcSpeakerName(*open))
            CtlTextSetCodedText(name, text);
    }
    const FrameId view = FrameCreate(m_frameId, NPC_VIEW_STYLES, NPC_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, NpcDialogPageProc, (void *) open);
}

void NpcInteract::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == NPC_CHILD_BUTTON && note.notifyId == CTL_NOTIFY_CLICKED) {
        FrameSendMsg(CtlViewGetPage(Child(NPC_CHILD_VIEW)), NPC_PAGE_MSG_CHOOSE,
                     FrameMsgFromValue(FrameGetUserData(note.childId)), nullptr);
    } else if (note.childCode == NPC_CHILD_VIEW && note.notifyId == NPC_PAGE_NOTIFY_CLOSE) {
        FrameClose(m_frameId);
    } else if (note.childCode == NPC_CHILD_VIEW && note.notifyId == NPC_PAGE_NOTIFY_BUTTON) {
        const NpcOption & option = *(const NpcOption *) note.param;
        const FrameId     button = FrameCreate(m_frameId, NPC_BUTTON_STYLES, NPC_CHILD_BUTTON, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(button, option.text);
        FrameSetUserData(button, option.value);
        FrameSetChildOrder(button, 0, 0);
        FrameInvalidateLayout(m_frameId);
    }
}

MathVec2 NpcInteract::ButtonsSize () const {
    MathVec2 size = {};
    for (FrameId child = NpcNextChild(m_frameId, 0, NPC_CHILD_BUTTON); child;
         child         = NpcNextChild(m_frameId, child, NPC_CHILD_BUTTON)) {
        const MathVec2 button = FrameMeasure(child, { 0, 0 });
        size.x += std::max(button.x, NPC_BUTTON_MIN_WIDTH);
        size.y = std::max(size.y, button.y);
    }
    return size;
}

void NpcInteract::OnResize (void * msg) {
    const MathVec2 client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    line    = FrameGetTextHeight(m_frameId);
    MathRect       margins = { 0, 0, client.x, client.y };
    if (const FrameId name = Child(NPC_CHILD_NAME)) {
        FramePlaceInMargins(name, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
    }
    MathRect row = margins;
    for (FrameId child = NpcNextChild(m_frameId, 0, NPC_CHILD_BUTTON); child;
         child         = NpcNextChild(m_frameId, child, NPC_CHILD_BUTTON)) {
        FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, NPC_BUTTON_MIN_WIDTH, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(child, FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &row, &wide);
    }
    FrameMarginsShrink(ButtonsSize().y, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(NPC_CHILD_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
}

void NpcInteract::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const MathVec2          buttons = ButtonsSize();
    const float             width   = std::max(NPC_MIN_WIDTH, buttons.x);
    const FrameId           name    = Child(NPC_CHILD_NAME);
    const float             named   = name ? FrameMeasure(name, { width, 0 }).y : 0;
    const float             page    = FrameMeasure(Child(NPC_CHILD_VIEW), { width, NPC_PAGE_MAX_HEIGHT }).y;
    *measure.answer = { width, buttons.y + named + FrameGetTextHeight(m_frameId) + std::min(page, NPC_PAGE_MAX_HEIGHT) };
}

} // namespace

int NpcInteractProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<NpcInteract>(hdr, msg, reply);
}
