// The upgrade confirmation over the game view: the server opens and closes
// it; every way of closing it but its apply button cancels the upgrade.

#include "client/ui/game/gmfloat.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invupgrade.h"
#include "client/ui/game/tests/state/invtest.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr unsigned ROW_UPGRADE = 22;

class InvUpgradeTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10 });
        Item(1, ITEM_TYPE_WEAPON);
        Item(2, ITEM_TYPE_UPGRADE);
        Put(1, 100, 0);
        Put(2, 100, 1);
        UiMsgUpgradeBegin begin = { 0, 1, 1, 2 };
        FrameBroadcastMsg(UI_MSG_UPGRADE_BEGIN, &begin, nullptr);
        TakeSent();
    }
    FrameId Open () {
        EXPECT_TRUE(Receive({ 360, 1, 1 }));
        return GmFloatingDialogFind(m_view, ROW_UPGRADE);
    }
    std::vector<unsigned> SentIds () {
        std::vector<unsigned> ids;
        for (const GameStateSent & sent : TakeSent())
            ids.push_back(sent.id);
        return ids;
    }
};

TEST_F(InvUpgradeTest, OnlyApplyLeavesTheUpgradePending) {
    const FrameId closed = Open();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(FrameGetChild(closed, INV_UPGRADE_CHILD_IMAGE));
    FrameClose(closed);
    EXPECT_FALSE(FrameIsValid(closed));
    EXPECT_EQ((std::vector<unsigned>{ 127 }), SentIds());

    const FrameId cancelled = Open();
    FrameSendMsg(FrameGetChild(cancelled, INV_UPGRADE_CHILD_CANCEL), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(cancelled));
    EXPECT_EQ((std::vector<unsigned>{ 127 }), SentIds());

    const FrameId applied = Open();
    FrameSendMsg(FrameGetChild(applied, INV_UPGRADE_CHILD_APPLY), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(applied));
    EXPECT_EQ((std::vector<unsigned>{ 128 }), SentIds());

    // The server's close takes the window away without an answer.
    const FrameId served = Open();
    ASSERT_TRUE(Receive({ 362 }));
    EXPECT_FALSE(FrameIsValid(served));
    EXPECT_TRUE(SentIds().empty());
}

} // namespace
