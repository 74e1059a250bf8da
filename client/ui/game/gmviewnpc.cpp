// A conversation opens the NPC interaction dialog over every other floating
// dialog, whose placement is kept first; an empty text ends it. A speech line
// becomes a bubble in one of the two NPC dialogue queues.

#include "client/ui/game/gmviewnpc.h"

#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/gmagentdialogue.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewroute.h"
#include "client/ui/uiart.h"
#include "client/ui/uiframequeue.h"

namespace {

constexpr unsigned GM_VIEW_ROW_NPC_INTERACT       = 25;
constexpr uint32_t GM_NPC_DIALOGUE_PRIORITY  = 3;
constexpr uint32_t GM_SPEECH_STYLE_RIGHT     = GM_AGENT_DIALOGUE_STYLE_RIGHT;

void GmViewOpenNpcInteract (FrameId view, const UiMsgOpenNpcInteract & open) {
    if (!open.text || !open.text[0]) {
        GmFloatingDialogClose(view, GM_VIEW_ROW_NPC_INTERACT);
        return;
    }
    for (unsigned row = 0; row < GM_FLOAT_ROWS; ++row) {
        const GmFloatingDialog * dialog = GmFloatingDialogGet(row);
        const FrameId            open   = dialog && row != GM_VIEW_ROW_NPC_INTERACT ? GmFloatingDialogFind(view, row) : 0;
        if (!open)
            continue;
        if (dialog->prefWindow != GM_FLOAT_NONE)
            UiPlacementStore(open, dialog->prefWindow);
        GmFloatingDialogClose(view, row);
    }
    GmViewRememberSpeaker(open.agent);
    GmFloatingDialogOpen(view, GM_VIEW_ROW_NPC_INTERACT, (void *) &open);
}

void GmViewCharSpeech (FrameId view, const UiMsgCharSpeech & speech) {
    static FrameChildCode s_lastBubble;
    const bool            right = speech.value == 0;
    const FrameId queue = FrameGetChild(view, right ? GM_VIEW_CHILD_NPC_DIALOGUE_2 : GM_VIEW_CHILD_NPC_DIALOGUE_1);
    UiFrameQueueEnqueue(queue, right ? GM_SPEECH_STYLE_RIGHT : 0, ++s_lastBubble, GmAgentDialogueProc, (void *) &speech);
}

} // namespace

void GmViewNpcCreate (FrameId view) {
    FrameRegisterMsg(view, UI_MSG_OPEN_NPC_INTERACT);
    FrameRegisterMsg(view, UI_MSG_CHAR_SPEECH);
    const uint32_t priority = GM_NPC_DIALOGUE_PRIORITY;
    FrameCreate(view, 0, GM_VIEW_CHILD_NPC_DIALOGUE_1, UiFrameQueueProc, (void *) &priority, L"NpcDialogue1");
    FrameCreate(view, 0, GM_VIEW_CHILD_NPC_DIALOGUE_2, UiFrameQueueProc, (void *) &priority, L"NpcDialogue2");
}

bool GmViewNpcRoute (FrameId view, unsigned msgId, void * msg) {
    if (msgId == UI_MSG_OPEN_NPC_INTERACT)
        GmViewOpenNpcInteract(view, *(const UiMsgOpenNpcInteract *) msg);
    else if (msgId == UI_MSG_CHAR_SPEECH)
        GmViewCharSpeech(view, *(const UiMsgCharSpeech *) msg);
    else
        return false;
    return true;
}
