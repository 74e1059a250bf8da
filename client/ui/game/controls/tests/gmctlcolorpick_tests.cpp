// The colour pick: the grid its rows and size give, picking by message and
// by mouse, the hover spring and the no-colour swatch.

#include "client/ui/game/controls/gmctlcolorpick.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlbtn.h"

#include <string>
#include <vector>

namespace {

const uint32_t COLOR_PICK_COLORS[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };

class GmCtlColorPick : public UiFixture {
protected:
    FrameId Pick (unsigned count, unsigned rows, MathVec2 size, int selection = -1, bool noColorFirst = false) {
        const GmCtlColorPickCreate create = { COLOR_PICK_COLORS, 0, noColorFirst, count, rows, selection };
        return Control("C", GmCtlColorPickProc, 0, { 20, 20 }, size, &create);
    }
    static FrameId Swatch (FrameId pick, unsigned index) { return FrameGetChild(pick, (FrameChildCode) index); }
    static std::string Placed (FrameId frameId) {
        MathVec2 pos, size;
        FrameGetLayoutInfo(frameId, &pos, &size, nullptr, nullptr);
        return Text(MathRect{ pos.x, pos.y, pos.x + size.x, pos.y + size.y });
    }
    static int Selection (FrameId pick) {
        int32_t selection = -2;
        FrameSendMsg(pick, GM_CTL_COLOR_PICK_MSG_GET_SELECTION, nullptr, &selection);
        return selection;
    }
    // The side of the swatch's frame picture as last drawn.
    float DrawnSide (FrameId swatch) {
        const TArray<HGrModel> & frames = Layer(swatch, 1);
        if (frames.Count() != 1)
            return -1;
        const MathRect box = Bounds(frames[0]);
        return box.x1 - box.x0;
    }
};

TEST_F(GmCtlColorPick, TheGridFillsRowsFromTheBottomWithSquaresOfTheSmallerSide) {
    struct Case {
        unsigned    count;
        unsigned    rows;
        MathVec2    size;
        unsigned    index;
        std::string rect;
    };
    const Case cases[] = {
        { 10, 2, { 200, 100 }, 0, "0 60 40 100" },   // 5 columns, side 40 by width
        { 10, 2, { 200, 100 }, 4, "160 60 200 100" },
        { 10, 2, { 200, 100 }, 5, "0 20 40 60" },
        { 9, 4, { 90, 200 }, 0, "0 170 30 200" },     // 3 columns; the fourth row stays empty
        { 9, 4, { 90, 200 }, 8, "60 110 90 140" },
        { 10, 2, { 400, 30 }, 9, "120 -30 150 0" },  // side 30 by height: the second row lies above
    };
    for (const Case & c : cases) {
        const FrameId pick = Pick(c.count, c.rows, c.size);
        EXPECT_EQ(c.rect, Placed(Swatch(pick, c.index))) << c.count << " in " << c.rows << ", swatch " << c.index;
        EXPECT_FALSE(Swatch(pick, c.count));
        FrameDestroy(pick);
    }
}

TEST_F(GmCtlColorPick, PickingBySelectMessageOrMouseNotifiesTheIndex) {
    const FrameId pick = Pick(8, 1, { 320, 40 }, 0);
    EXPECT_EQ(0, Selection(pick));
    EXPECT_TRUE(CtlBtnIsChecked(Swatch(pick, 0)));
    Notes();

    FrameSendMsg(pick, GM_CTL_COLOR_PICK_MSG_SELECT, FrameMsgFromValue(3), nullptr);
    EXPECT_EQ("C 6 3", Notes());
    EXPECT_EQ(3, Selection(pick));
    EXPECT_TRUE(CtlBtnIsChecked(Swatch(pick, 3)));
    EXPECT_FALSE(CtlBtnIsChecked(Swatch(pick, 0))) << "one radio group";

    Down(0, { 20 + 5 * 40 + 20, 40 });  // swatch 5 clicks on mouse-down
    EXPECT_EQ("C 6 5", Notes());
    EXPECT_EQ(5, Selection(pick));
    Up(0, { 20 + 5 * 40 + 20, 40 });

    EXPECT_ASSERT(FrameSendMsg(pick, GM_CTL_COLOR_PICK_MSG_SELECT, FrameMsgFromValue(8), nullptr),
                  "colorIndex < m_colorCount");
}

TEST_F(GmCtlColorPick, NewColoursRebuildThePicturesAndMoveTheCheck) {
    const FrameId  pick      = Pick(4, 1, { 160, 40 }, 1);
    const uint32_t others[4] = { 9, 8, 7, 6 };
    const GmCtlColorPickColors colors = { others, 2 };
    FrameSendMsg(pick, GM_CTL_COLOR_PICK_MSG_SET_COLORS, (void *) &colors, nullptr);
    EXPECT_EQ(2, Selection(pick));
    EXPECT_FALSE(CtlBtnIsChecked(Swatch(pick, 1)));
    EXPECT_TRUE(CtlBtnIsChecked(Swatch(pick, 2)));
    EXPECT_EQ("", Notes()) << "not the player's pick";
    const GmCtlColorPickColors none = { others, -1 };
    FrameSendMsg(pick, GM_CTL_COLOR_PICK_MSG_SET_COLORS, (void *) &none, nullptr);
    EXPECT_EQ(-1, Selection(pick));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_FALSE(CtlBtnIsChecked(Swatch(pick, i))) << i;
}

TEST_F(GmCtlColorPick, AHoveredSwatchSpringsToFullSizeAndBack) {
    const FrameId pick   = Pick(4, 1, { 160, 40 }, 0);
    const FrameId swatch = Swatch(pick, 2);
    Run(500);
    EXPECT_NEAR(34, DrawnSide(swatch), 0.01) << "resting at 85 %";
    EXPECT_NEAR(40, DrawnSide(Swatch(pick, 0)), 0.01) << "the selection stands at full size";
    EXPECT_EQ(1u, Layer(swatch, 0).Count()) << "its tinted picture";

    MoveTo({ 20 + 2 * 40 + 20, 40 });
    std::vector<float> sides;
    for (unsigned step = 0; step < 60; ++step) {
        Step(10);
        sides.push_back(DrawnSide(swatch));
    }
    EXPECT_GT(sides[2], 34.5f) << "moving within a few ticks";
    EXPECT_LT(sides[2], 39.5f) << "a spring, not a jump";
    for (size_t i = 1; i < sides.size(); ++i)
        EXPECT_GE(sides[i], sides[i - 1] - 0.001f) << "no overshoot back";
    EXPECT_NEAR(40, sides.back(), 0.1) << sides[10] << " " << sides[29];
    EXPECT_FALSE(FrameIsVisible(FrameGetChild(swatch, 0))) << "hovering does not select";

    MoveTo({ 600, 400 });
    Run(400);
    EXPECT_NEAR(34, DrawnSide(swatch), 0.1);
}

TEST_F(GmCtlColorPick, NoColourFirstDrawsOnlyTheFrameOfSwatchZero) {
    const FrameId pick = Pick(3, 1, { 120, 40 }, -1, true);
    Run(20);
    EXPECT_EQ(1u, Layer(Swatch(pick, 0), 1).Count());
    EXPECT_EQ(0u, Layer(Swatch(pick, 0), 0).Count());
    EXPECT_EQ(1u, Layer(Swatch(pick, 1), 0).Count());
    EXPECT_EQ(1u, Layer(Swatch(pick, 1), 1).Count());
}

} // namespace
