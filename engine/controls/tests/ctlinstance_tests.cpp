// The engine instance template before any object exists.

#include "engine/controls/ctlinstance.h"
#include "testing/qvtest.h"

namespace {

class CtlInstProbe : public CtlInstance::CBase {};

TEST(CtlInstance, ClassWideMessagesComeWithoutAnObjectAndDoNotAssert) {
    for (unsigned id : { FRAME_MSG_CLASS_INIT, FRAME_MSG_CLASS_SHUTDOWN, FRAME_MSG_CLASS_BASE }) {
        FrameMsgHdr hdr = {};
        hdr.msgId       = id;
        EXPECT_EQ(0, CtlInstance::Proc<CtlInstProbe>(hdr, nullptr, nullptr)) << id;
    }
}

} // namespace
