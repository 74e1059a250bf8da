// The game view's side of the score summary: the first summary record
// creates the line, later ones update it.

#include "client/ui/game/score/score_local.h"

#include "client/char/chcliui.h"

namespace {

constexpr uint32_t SUMMARY_STYLE = FRAME_STYLE_PARENT_LAYOUT;
constexpr int      SUMMARY_LAYER = 3;

} // namespace

void ScoreViewRegister (FrameId view) {
    FrameRegisterMsg(view, UI_MSG_SCORE_SUMMARY);
}

bool ScoreViewRoute (FrameId view, unsigned msgId, void * msg) {
    if (msgId != UI_MSG_SCORE_SUMMARY)
        return false;
    if (const FrameId summary = FrameGetChild(view, SCORE_SUMMARY_CHILD)) {
        FrameSendMsg(summary, SCORE_MSG_UPDATE, msg, nullptr);
        return true;
    }
    const FrameId summary = FrameCreate(view, SUMMARY_STYLE, SCORE_SUMMARY_CHILD, ScoreSummaryProc, msg,
                                        L"ScoreSummary");
    if (summary)
        FrameSetLayer(summary, SUMMARY_LAYER);
    return true;
}
