// Reading a compound's pair of measures.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"

namespace {

class UiCtlPair : public UiFixture {};

TEST_F(UiCtlPair, PairIsTheFramesAnswerOrZeros) {
    FrameId answering = Control("A", FrameTestProc, 0, { 0, 0 }, { 50, 20 });
    FrameId silent    = Control("S", FrameTestProc, 0, { 0, 30 }, { 50, 20 });
    auto    inner     = log.handler;
    log.handler       = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.frameId == answering && hdr.msgId == UI_CTL_MSG_GET_PAIR) {
            *(MathVec2 *) reply = { 30, 12 };
            *result             = 1;
            return true;
        }
        return inner(hdr, msg, reply, result);
    };
    EXPECT_EQ("30 12", Text(UiCtlGetPair(answering)));
    EXPECT_EQ("0 0", Text(UiCtlGetPair(silent)));
    log.handler = inner;
}

} // namespace
