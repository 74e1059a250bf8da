// The auxiliary window over the game view: it opens with the items waiting
// in the auxiliary bag, takes them all on request and goes with the last.

#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewinv.h"
#include "client/ui/game/invaux.h"
#include "client/ui/game/tests/state/invtest.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr unsigned AUX_ROW = 20;

class InvAuxTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10 });
        ASSERT_TRUE(Receive({ 318, 1, 3, 6, 500, 4, 0 }));
        for (unsigned item : { 1u, 2u, 3u })
            Item(item, ITEM_TYPE_PLAIN);
    }
    FrameId Window () {
        return GmFloatingDialogFind(m_view, AUX_ROW);
    }
    void AcceptAll () {
        FrameSendMsg(FrameGetChild(Window(), INV_AUX_CHILD_ACCEPT), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    }
};

TEST_F(InvAuxTest, OpensOnlyWithItemsAndGoesWithTheLastOneShown) {
    GmViewInventoryOpenAuxiliary(m_view);
    EXPECT_FALSE(Window());
    Put(1, 500, 0);
    Put(2, 500, 2);
    GmViewInventoryOpenAuxiliary(m_view);
    ASSERT_TRUE(Window());
    for (FrameChildCode code = 1; code <= 4; ++code)
        EXPECT_TRUE(FrameGetChild(Window(), code)) << code;
    TakeSent();
    AcceptAll();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(113u, sent[0].id);
    EXPECT_EQ(500u, sent[0].Word(1));

    // An item arriving now is not shown and does not keep the window.
    Move(1, 100, 0);
    Put(3, 500, 1);
    ASSERT_TRUE(Window());
    Move(2, 100, 1);
    EXPECT_FALSE(Window());
}

} // namespace
