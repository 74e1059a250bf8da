#include "client/ui/game/gmposseroster.h"

#include "client/ui/game/tests/gmpossetest.h"
#include "client/ui/tests/uitexttest.h"

namespace {

// The roster's cells are 60 wide.
class GmPosseRosterTest : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] {
            GmTestPosse();
            roster = Control("R", GmPosseRosterProc, 0, { 0, 0 }, { 300, 80 });
        });
    }
    uint32_t Selected () {
        uint32_t agent = 0;
        FrameSendMsg(roster, GM_POSSE_MSG_GET_SELECTED, &agent, nullptr);
        return agent;
    }
    FrameId roster = 0;
};

TEST_F(GmPosseRosterTest, AClickOnAnotherDollSelectsItAndTellsTheParent) {
    EXPECT_EQ(9u, Selected());
    Click({ 70, 40 });
    EXPECT_EQ(50u, Selected());
    EXPECT_EQ("R 6 50", Notes());
    Click({ 100, 40 });  // the selected doll again
    Click({ 250, 40 });  // beside the dolls
    Click({ 150, 40 });
    EXPECT_EQ(51u, Selected());
    EXPECT_EQ("R 6 51", Notes());
}

} // namespace
