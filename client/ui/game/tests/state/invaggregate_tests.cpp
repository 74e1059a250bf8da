// The aggregate bag view over the game view: the carried bags 0 to 3 in one
// list, as one grid or one under another by flag preference 87.

#include "client/pref/pref.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/invaggregate.h"
#include "client/ui/game/invbag.h"
#include "client/ui/game/tests/state/invtest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr unsigned AGGREGATE_ROW = 19;

class InvAggregateTest : public InvFixture {
protected:
    FrameId List () {
        const FrameId window = GmFloatingDialogFind(m_view, AGGREGATE_ROW);
        return window ? CtlViewGetPage(FrameGetChild(window, INV_AGGREGATE_CHILD_VIEW)) : 0;
    }
    // The bag slot of each bag window in the list and its styles.
    std::vector<std::pair<unsigned, uint32_t>> Bags () {
        std::vector<std::pair<unsigned, uint32_t>> bags;
        for (unsigned slot = 0; slot < ITEM_BAG_SLOTS; ++slot)
            if (const FrameId bag = CtlFrameListGetItemFrameId(List(), (FrameChildCode) slot))
                bags.push_back({ slot, FrameTestStyles(bag, 0x7000) });
        return bags;
    }
};

TEST_F(InvAggregateTest, CarriedBagsFormOneListInTheChosenLook) {
    OwnInventory({ 10, 7, 8, 5, 5 });
    PrefSetFlag(INV_AGGREGATE_PREF_GRID, 0);
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, AGGREGATE_ROW));
    using Bag = std::pair<unsigned, uint32_t>;
    EXPECT_EQ((std::vector<Bag>{ { 0, 0x2000 }, { 1, 0x2000 }, { 2, 0x2000 }, { 3, 0x2000 } }), Bags());
    PrefSetFlag(INV_AGGREGATE_PREF_GRID, 1);
    EXPECT_EQ((std::vector<Bag>{ { 0, 0x7000 }, { 1, 0x7000 }, { 2, 0x7000 }, { 3, 0x7000 } }), Bags());

    // One under another, 4 pixels apart; as a grid the rows run on.
    FrameRectLayoutPass();
    const auto heights = [&] {
        MathVec2 size = FrameMeasure(List(), { 300, 0 });
        return size.y;
    };
    const float grid = heights();
    PrefSetFlag(INV_AGGREGATE_PREF_GRID, 0);
    float stacked = 0;
    for (unsigned slot = 0; slot < 4; ++slot)
        stacked += FrameMeasure(CtlFrameListGetItemFrameId(List(), (FrameChildCode) slot), { 300, 0 }).y;
    EXPECT_EQ(stacked + 3 * 4, heights());
    EXPECT_LT(grid, stacked);
}

// A bag that resized is built again with the bags after it; its other
// notifications leave the list alone.
TEST_F(InvAggregateTest, BagResizeRebuildsTheList) {
    OwnInventory({ 10, 7, 8, 5, 5 });
    PrefSetFlag(INV_AGGREGATE_PREF_GRID, 1);
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, AGGREGATE_ROW));
    const auto frames = [&] {
        std::vector<FrameId> ids;
        for (unsigned slot = 0; slot < 4; ++slot)
            ids.push_back(CtlFrameListGetItemFrameId(List(), (FrameChildCode) slot));
        return ids;
    };
    const std::vector<FrameId> before = frames();
    FrameNotify(before[0], INV_BAG_NOTIFY_DRAG_ENDED, 0, nullptr);
    EXPECT_EQ(before, frames());
    FrameNotify(before[0], INV_BAG_NOTIFY_RESIZED, 0, nullptr);
    const std::vector<FrameId> after = frames();
    for (unsigned slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(FrameIsValid(before[slot])) << slot;
        EXPECT_TRUE(after[slot] && FrameIsValid(after[slot])) << slot;
    }
}

} // namespace
