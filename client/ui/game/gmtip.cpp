#include "client/ui/game/gmtiplocal.h"

#include "engine/controls/ctltext.h"

namespace {

constexpr float GM_TIP_WIDTH = 260;

} // namespace

void GmTipBuildText (FrameId tipId, unsigned count, const CodedText texts[], const float lineHeights[]) {
    float height = 0;
    for (unsigned i = 0; i < count; ++i)
        height += lineHeights[i];
    FrameSetSize(tipId, { GM_TIP_WIDTH, height });
    // y grows upward: the first line sits at the top.
    for (unsigned i = 0; i < count; ++i) {
        height -= lineHeights[i];
        FrameId line = FrameCreate(tipId, 0, (FrameChildCode) i, CtlTextProc, (void *) texts[i], nullptr);
        FrameSetRect(line, { 0, height }, { GM_TIP_WIDTH, lineHeights[i] });
    }
}
