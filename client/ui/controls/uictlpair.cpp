// Reading a compound's pair of measures.

#include "client/ui/controls/uictllook.h"

MathVec2 UiCtlGetPair (FrameId frameId) {
    MathVec2 pair = { 0, 0 };
    FrameSendMsg(frameId, UI_CTL_MSG_GET_PAIR, nullptr, &pair);
    return pair;
}
