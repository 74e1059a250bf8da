#include "engine/frame/tests/frstringtest.h"

#include <algorithm>

namespace {

class FrameText : public FrameStringFixture {
protected:
    void SetUp () override {
        FrameStringFixture::SetUp();
        log.only    = { FRAME_MSG_TEXT_DECODED };
        log.handler = [this] (const FrameMsgHdr & hdr, void * msg, void *, int *) {
            if (hdr.msgId == FRAME_MSG_TEXT_DECODED) {
                const FrameMsgTextDecoded * decoded = (const FrameMsgTextDecoded *) msg;
                char param[16];
                snprintf(param, sizeof(param), " p%u ", (unsigned) decoded->param);
                std::wstring text(decoded->text);
                received.push_back(log.NameOf(hdr.frameId) + param + std::string(text.begin(), text.end()));
            }
            return false;
        };
    }

    // Writes the file and updates until count messages in all have come.
    void Arrive (size_t count) {
        ArriveUntil([this, count] { return received.size() >= count; });
    }

    std::vector<std::string> received;
};

TEST_F(FrameText, ALaterRequestWithTheSameParamReplacesTheEarlierOne) {
    FrameId f = Make("F");
    FrameId g = Make("G");
    FrameRequestText(f, TextEncode(0), 7);
    FrameRequestText(f, TextEncode(1), 7);
    FrameRequestText(f, TextEncode(0), 8);
    FrameRequestText(g, TextEncode(0), 7);
    Arrive(3);
    TextUpdate(32);
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{ "F p7 one", "F p8 zero", "G p7 zero" }));

    // Cached strings arrive before the call returns.
    received.clear();
    FrameRequestText(g, TextEncode(1), 9);
    EXPECT_EQ(received, std::vector<std::string>{ "G p9 one" });
}

TEST_F(FrameText, RequestsEndWithTheirFrame) {
    FrameId f = Make("F");
    FrameId g = Make("G");
    FrameRequestText(f, TextEncode(0), 1);
    FrameRequestText(g, TextEncode(1), 1);
    FrameDestroy(f);
    Arrive(1);
    TextUpdate(32);
    EXPECT_EQ(received, std::vector<std::string>{ "G p1 one" });
}

} // namespace
