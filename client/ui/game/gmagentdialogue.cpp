// The speech bubble. A speaker whose model cannot be copied (gone, or
// without a character view) gets no portrait; the bubble works without it.

#include "client/ui/game/gmagentdialogue.h"

#include "base/rtl/array.h"
#include "base/rtl/time.h"
#include "client/char/charagent.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/present/av.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uiframequeue.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode { BUBBLE_CHILD_NAME = 0, BUBBLE_CHILD_LINE = 1, BUBBLE_CHILD_PORTRAIT = 2 };

constexpr uint32_t BUBBLE_TEXT_STYLES      = 0x300;
constexpr int      BUBBLE_NAME_TEXT_STYLE  = 8;
constexpr int      BUBBLE_LINE_TEXT_STYLE  = 7;
constexpr uint32_t BUBBLE_DOLL_PLAYER      = 0x28000;
constexpr uint32_t BUBBLE_DOLL_OTHER       = 0x8000;
constexpr uint32_t BUBBLE_DOLL_FRAME_FLAGS = 1;
constexpr float    BUBBLE_PORTRAIT_SIDE    = 70;
constexpr float    BUBBLE_PORTRAIT_GAP     = 4;
constexpr float    BUBBLE_FADE_SECONDS     = 1;
constexpr float    BUBBLE_WAITING_SECONDS  = 4;  // the most a bubble shows while others wait
constexpr uint32_t BUBBLE_TIMER            = 0;
constexpr uint32_t BUBBLE_SOUND            = 175322;
constexpr uint32_t BUBBLE_CHAT_CHANNEL     = 11;
constexpr unsigned BUBBLE_EQUIP_SLOTS      = 5;

class GmAgentDialogue final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) {
        query->baseProc  = UiCtlTipProc;
        query->baseFlags = UI_TIP_CLOSE;
    }
    void OnCreate (void * msg) override;
    void OnTick (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnTimer (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    uint32_t AskQueue (unsigned notifyId) const;
    void     CreateDoll ();
    void     Show ();
    void     FadeOut ();
    void     OnSiblingAdded ();
    uint32_t PortraitEdge () const;

    unsigned m_shownAt = 0;
    uint32_t m_agent   = 0;
    float    m_seconds = 0;
};

void GmAgentDialogue::OnCreate (void * msg) {
    const auto * speech = *(const UiMsgCharSpeech * const *) msg;
    UI_ASSERT_NAMED(speech, "msg.createParam");
    m_agent   = speech->agent;
    m_seconds = speech->unused / 1000.0f;  // the duration in milliseconds; the server's lines give 0
    const FrameId name = FrameCreate(m_frameId, BUBBLE_TEXT_STYLES, BUBBLE_CHILD_NAME, CtlTextMlProc, nullptr, nullptr);
    FrameSetTextStyle(name, BUBBLE_NAME_TEXT_STYLE);
    FrameSetMouseFlags(name, 0, (uint32_t) -1);
    if (speech->name)
        CtlTextMlSetCodedText(name, speech->name);
    const FrameId line = FrameCreate(m_frameId, BUBBLE_TEXT_STYLES, BUBBLE_CHILD_LINE, CtlTextMlProc, nullptr, nullptr);
    FrameSetTextStyle(line, BUBBLE_LINE_TEXT_STYLE);
    FrameSetMouseFlags(line, 0, (uint32_t) -1);
    if (speech->text)
        CtlTextMlSetCodedText(line, speech->text);
    FrameSetOpacity(m_frameId, 0);
    CreateDoll();
}

void GmAgentDialogue::CreateDoll () {
    if (Child(BUBBLE_CHILD_PORTRAIT))
        return;
    HModel     model     = nullptr;
    HComposite composite = nullptr;
    AvCloneCharModel(m_agent, &model, &composite);
    if (!model) {
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TICK);
        return;
    }
    const uint32_t style = AvIsPlayerChar(m_agent) ? BUBBLE_DOLL_PLAYER : BUBBLE_DOLL_OTHER;
    const FrameId  doll  = FrameCreate(m_frameId, style, BUBBLE_CHILD_PORTRAIT, GmDollProc, nullptr, nullptr);
    FrameSubclass(doll, UiCtlViewFrameProc, BUBBLE_DOLL_FRAME_FLAGS);
    const GmDollCamera camera = { 0, 0, GM_DOLL_PARTS };
    FrameSendMsg(doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
    // The speaker is the server's choice: one without an agent record has no
    // player's look to dress.
    const uint32_t appearance = CharCliAgentHasRecord(m_agent) ? CharCliAgentGetPlayerAppearance(m_agent) : 0;
    if (appearance) {
        FrameSendMsg(doll, GM_DOLL_MSG_SHOW_MODEL, nullptr, nullptr);
        FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &appearance, nullptr);
        for (unsigned slot = 0; slot < BUBBLE_EQUIP_SLOTS; ++slot) {
            const uint32_t item = CharCliAgentGetEquipmentItem(m_agent, slot);
            if (!(item & 0xffff))
                continue;
            const GmDollItemId id = { item & 0xffff, item >> 16, CharCliAgentGetEquipmentColor(m_agent, slot) };
            FrameSendMsg(doll, GM_DOLL_MSG_SET_ITEM_ID, (void *) &id, nullptr);
        }
    } else {
        const GmDollModel cloned = { composite };
        FrameSendMsg(doll, GM_DOLL_MSG_SHOW_MODEL, (void *) &cloned, nullptr);
    }
    const GmDollView view    = { GM_DOLL_PART_HEAD, 1 };
    const float      opacity = FrameGetOpacity(m_frameId);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    FrameSendMsg(doll, GM_DOLL_MSG_SET_FADE, (void *) &opacity, nullptr);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
    HandleCloseSafe(model);
    HandleCloseSafe(composite);
}

void GmAgentDialogue::OnTick (void *) {
    if (const FrameId doll = Child(BUBBLE_CHILD_PORTRAIT)) {
        const float opacity = FrameGetOpacity(m_frameId);
        FrameSendMsg(doll, GM_DOLL_MSG_SET_FADE, (void *) &opacity, nullptr);
    }
}

uint32_t GmAgentDialogue::AskQueue (unsigned notifyId) const {
    uint32_t answer = 0;
    FrameNotify(m_frameId, notifyId, 0, &answer);
    return answer;
}

void GmAgentDialogue::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != BUBBLE_CHILD_LINE || note.notifyId != CTL_TEXTML_NOTIFY_DECODED || m_seconds)
        return;
    TArray<wchar_t> line;
    CtlTextMlGetDecodedText(Child(BUBBLE_CHILD_LINE), &line);
    line.Add(0);
    m_seconds = GmApiGetTextScale(line.Ptr());
    if (AskQueue(UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE))
        Show();
}

void GmAgentDialogue::Show () {
    CreateDoll();
    FrameFadeOpacity(m_frameId, 0, 1, BUBBLE_FADE_SECONDS, 0);
    if (AskQueue(UI_FRAME_QUEUE_NOTIFY_IS_SIBLING_QUEUED) && m_seconds > BUBBLE_WAITING_SECONDS)
        m_seconds = BUBBLE_WAITING_SECONDS;
    else
        m_seconds += BUBBLE_FADE_SECONDS;
    FrameKillTimer(m_frameId, BUBBLE_TIMER);
    FrameSetTimer(m_frameId, BUBBLE_TIMER, m_seconds);
    UiPlaySound(UiArtName(BUBBLE_SOUND), nullptr);
    TArray<wchar_t> name, line;
    CtlTextMlGetText(Child(BUBBLE_CHILD_NAME), &name);
    CtlTextMlGetText(Child(BUBBLE_CHILD_LINE), &line);
    name.Add(0);
    line.Add(0);
    UiMsgChatMessageFrom chat = { BUBBLE_CHAT_CHANNEL, line.Ptr(), name.Ptr(), m_agent, 1 };
    FrameBroadcastMsg(UI_MSG_CHAT_MESSAGE_FROM, &chat, nullptr);
    m_shownAt = TimeGetMs();
}

void GmAgentDialogue::FadeOut () {
    FrameKillTimer(m_frameId, BUBBLE_TIMER);
    FrameFadeOpacity(m_frameId, 1, 0, BUBBLE_FADE_SECONDS, 0);
}

void GmAgentDialogue::OnSiblingAdded () {
    if (!AskQueue(UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE))
        return;
    const float elapsed = (TimeGetMs() - m_shownAt) / 1000.0f;
    if (elapsed >= BUBBLE_WAITING_SECONDS) {
        FadeOut();
        FrameNotify(m_frameId, UI_FRAME_QUEUE_NOTIFY_DONE_KEEP_VISIBLE, 0, nullptr);
    } else if (m_seconds > BUBBLE_WAITING_SECONDS) {
        m_seconds = BUBBLE_WAITING_SECONDS - elapsed;
        FrameKillTimer(m_frameId, BUBBLE_TIMER);
        FrameSetTimer(m_frameId, BUBBLE_TIMER, m_seconds);
    }
}

bool GmAgentDialogue::OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
    switch (hdr.msgId) {
        case UI_FRAME_QUEUE_PANEL_MSG_SHOWN:
            if (m_seconds)
                Show();
            break;
        case UI_FRAME_QUEUE_PANEL_MSG_WITHDRAW:
            if (reply)
                *(uint32_t *) reply = 0;
            FadeOut();
            break;
        case UI_FRAME_QUEUE_PANEL_MSG_SIBLING_ADDED:
            OnSiblingAdded();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void GmAgentDialogue::OnTimer (void * msg) {
    if (((const FrameMsgTimer *) msg)->code != BUBBLE_TIMER)
        return;
    FadeOut();
    FrameNotify(m_frameId, UI_FRAME_QUEUE_NOTIFY_DONE_KEEP_VISIBLE, 0, nullptr);
}

void GmAgentDialogue::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0 && mouse.value && (mouse.buttonState & 1))
        FrameDestroy(m_frameId);
}

uint32_t GmAgentDialogue::PortraitEdge () const {
    return FrameTestStyles(m_frameId, GM_AGENT_DIALOGUE_STYLE_RIGHT) ? FRAME_EDGE_RIGHT : FRAME_EDGE_LEFT;
}

void GmAgentDialogue::OnResize (void * msg) {
    const MathVec2 client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, client.x, client.y };
    if (const FrameId doll = Child(BUBBLE_CHILD_PORTRAIT)) {
        const uint32_t     side  = PortraitEdge() == FRAME_EDGE_RIGHT ? FRAME_PLACE_RIGHT : FRAME_PLACE_LEFT;
        FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN,
                                     BUBBLE_PORTRAIT_SIDE, BUBBLE_PORTRAIT_SIDE, 0, 0, 0, 0 };
        FramePlaceInMargins(doll, FRAME_PLACE_CONSUME_W | FRAME_PLACE_TOP | side, &margins, &given);
        FrameMarginsShrink(BUBBLE_PORTRAIT_GAP, PortraitEdge(), &margins);
    }
    FramePlaceInMargins(Child(BUBBLE_CHILD_NAME), FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP, &margins,
                        nullptr);
    FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(BUBBLE_CHILD_LINE), FRAME_PLACE_FILL_H | FRAME_PLACE_TOP, &margins, nullptr);
}

void GmAgentDialogue::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure  = *(const FrameMsgMeasure *) msg;
    const float             portrait = Child(BUBBLE_CHILD_PORTRAIT) ? BUBBLE_PORTRAIT_SIDE + BUBBLE_PORTRAIT_GAP : 0;
    const MathVec2          space    = { std::max(measure.availableWidth - portrait, 0.0f), 0 };
    const MathVec2          name     = FrameMeasure(Child(BUBBLE_CHILD_NAME), space);
    const MathVec2          line     = FrameMeasure(Child(BUBBLE_CHILD_LINE), space);
    const float text = name.y + FrameGetTextHeight(m_frameId) + line.y;
    *measure.answer  = { portrait + std::max(name.x, line.x), std::max(text, portrait ? BUBBLE_PORTRAIT_SIDE : 0) };
}

} // namespace

int GmAgentDialogueProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GmAgentDialogue>(hdr, msg, reply);
}
