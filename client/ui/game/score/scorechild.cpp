// The children the summary and the boxes share the making of.

#include "client/ui/game/score/score_local.h"

#include "engine/controls/ctltext.h"

namespace {

constexpr uintptr_t SCORE_TEXT_FONT = 8;

} // namespace

FrameId ScoreTextChild (FrameId parent, FrameChildCode code, uint32_t styles, int textStyle) {
    if (const FrameId child = FrameGetChild(parent, code))
        return child;
    const FrameId child = FrameCreate(parent, styles, code, CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(child, textStyle);
    FrameSendMsg(child, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(SCORE_TEXT_FONT), nullptr);
    return child;
}

void ScoreDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

void ScorePlacedRect (FrameId frameId, MathVec2 * pos, MathVec2 * size) {
    FrameGetLayoutInfo(frameId, pos, size, nullptr, nullptr);
}
