// The vendor item entry: what it reports, when it refreshes, its clicks, and
// what the detail form leaves out (hover highlight, tooltip).

#include "client/item/itcli_local.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnitem.h"
#include "engine/frame/frinput.h"

namespace {

std::vector<unsigned> s_seen;  // messages and notifications recorded, in order

int SeenRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_TEXTML_MSG_SET_CODED || hdr.msgId == GM_CTL_SELECTION_MSG_SET_HOVERED)
        s_seen.push_back(hdr.msgId);
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId >= FRAME_NOTIFY_EX)
        s_seen.push_back(((const FrameNotifyMsg *) msg)->notifyId);
    return FrameDefProc(hdr, msg, reply);
}

class VnItemTest : public VnFixture {
protected:
    void SetUp () override {
        VnFixture::SetUp();
        s_seen.clear();
        m_parent = FrameCreate(m_root, 0, 0, SeenRecorder, nullptr, nullptr);
        Item(500, 10);
        Item(501, 10);
    }
    FrameId Entry (uint32_t styles, uint32_t itemId) {
        const VnItemInfo info  = { itemId };
        const FrameId    entry = FrameCreate(m_parent, styles, 1, VnItemProc, (void *) &info, nullptr);
        for (FrameChildCode code : { VN_ITEM_CHILD_NAME, VN_ITEM_CHILD_SELECTION })
            FrameSubclass(FrameGetChild(entry, code), SeenRecorder, 0);
        s_seen.clear();
        return entry;
    }
    static std::vector<unsigned> Seen () {
        std::vector<unsigned> seen;
        seen.swap(s_seen);
        return seen;
    }
    static void Press (FrameId entry, uint32_t doubleClick, uint32_t value) {
        FrameMouseMsg mouse = { 0, doubleClick, 5, 5, value, 1, 0 };
        FrameMsgSend(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }

    FrameId m_parent = 0;
};

TEST_F(VnItemTest, TheEntryReportsItsItemAndRefreshesOnlyOnChange) {
    const FrameId entry = Entry(0, 500);
    EXPECT_EQ(500, FrameQueryMsg74(entry));
    VnItemInfo info = {};
    FrameSendMsg73Out(entry, &info);
    EXPECT_EQ(500u, info.itemId);
    EXPECT_TRUE(FrameHasTooltip(entry));

    FrameSendMsg76(entry, 0);
    EXPECT_TRUE(Seen().empty()) << "the quantity stored already";
    FrameSendMsg76(entry, 3);
    EXPECT_EQ((std::vector<unsigned>{ CTL_TEXTML_MSG_SET_CODED }), Seen());

    ItItemNotifyChanged(ItItemFind(501));
    EXPECT_TRUE(Seen().empty()) << "another item";
    ItItemNotifyChanged(ItItemFind(500));
    EXPECT_EQ((std::vector<unsigned>{ CTL_TEXTML_MSG_SET_CODED }), Seen());

    FrameSendMsg72NoArg(entry);
    EXPECT_EQ(0, FrameQueryMsg74(entry));
    const FrameId empty = Entry(0, 0);
    EXPECT_EQ(0, FrameQueryMsg74(empty));
    EXPECT_FALSE(FrameHasTooltip(empty)) << "nothing until an item is set";
    FrameSendMsg75(empty, &info);
    EXPECT_EQ(500, FrameQueryMsg74(empty));
}

TEST_F(VnItemTest, PressesNotifyTheParentAndHoverHighlightsOnlyInTheList) {
    const FrameId entry = Entry(0, 500);
    Press(entry, 0, 1);
    Press(entry, 1, 1);
    Press(entry, 0, 0);  // released elsewhere: not the entry's
    FrameMsgSend(FrameLookup(entry), FRAME_MSG_MOUSE_HOVER, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ((std::vector<unsigned>{ VN_ITEM_NOTIFY_CLICK, VN_ITEM_NOTIFY_DOUBLE_CLICK, GM_CTL_SELECTION_MSG_SET_HOVERED }),
              Seen());

    const FrameId detail = Entry(VN_ITEM_STYLE_DETAIL, 500);
    FrameMsgSend(FrameLookup(detail), FRAME_MSG_MOUSE_HOVER, FrameMsgFromValue(1), nullptr);
    EXPECT_TRUE(Seen().empty());
    EXPECT_FALSE(FrameHasTooltip(detail));
    EXPECT_TRUE(FrameGetChild(detail, VN_ITEM_CHILD_DESC));
    EXPECT_FALSE(FrameGetChild(entry, VN_ITEM_CHILD_DESC));
}

TEST_F(VnItemTest, TheTooltipGoesToTheSideAwayFromTheScreenEdge) {
    const struct {
        float    centre;
        uint32_t owner, tip;
    } cases[] = { { 500, 5, 10 }, { 499, 5, 10 }, { 501, 3, 12 }, { 0, 5, 10 } };
    for (const auto & c : cases) {
        const VnItemTipPlacement at = VnItemTipPlacementAt(c.centre, 0, 1000);
        EXPECT_EQ(c.owner, at.ownerAnchor) << c.centre;
        EXPECT_EQ(c.tip, at.tipAnchor) << c.centre;
    }
}

} // namespace
