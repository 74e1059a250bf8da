// The game view's side of the score summary: the first summary record
// creates the line, later ones update it.

#include "client/ui/game/score/score_local.h"

#include "client/char/chcliui.h"

namespace {

constexpr uint32_t SUMMARY_STYLE   = FRAME_STYLE_PARENT_LAYOUT;
constexpr int      SUMMARY_LAYER   = 3;
// A strip under the top of the view, a fifth of its width in from each side,
// that keeps those margins as the view resizes.
constexpr float    SUMMARY_MARGIN  = 0.2f;
constexpr float    SUMMARY_TOP     = 96;
constexpr float    SUMMARY_HEIGHT  = 64;
constexpr uint32_t SUMMARY_ANCHORS = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP;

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
    const FrameId summary = FrameCreate(view, SUMMARY_STYLE, SCORE_SUMMARY_CHILD, ScoreSummaryProc, msg, nullptr);
    if (!summary)
        return true;
    FrameSetLayer(summary, SUMMARY_LAYER);
    const MathRect rect = FrameGetClientRect(view);
    const float    w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    FrameSetRectAnchored(summary, { w * SUMMARY_MARGIN, h - SUMMARY_TOP - SUMMARY_HEIGHT },
                         { w * (1 - 2 * SUMMARY_MARGIN), SUMMARY_HEIGHT }, SUMMARY_ANCHORS);
    return true;
}
