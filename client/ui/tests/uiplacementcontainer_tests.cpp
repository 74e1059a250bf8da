// The placement container: its children follow the edge of the parent that
// the container is nearest to, and only a change of edges lays them out.

#include "client/ui/uiplacementcontainer.h"

#include "client/ui/tests/uitest.h"

namespace {

class UiPlacement : public UiFixture {
protected:
    // A recording child of the size, added through the container.
    FrameId Add (FrameId container, const std::string & name, FrameChildCode code, MathVec2 size) {
        log.NameNext(name);
        const FrameId child = UiPlacementContainerAdd(container, 0, code, FrameTestProc, nullptr);
        log.Name(child, name);
        sizes[child] = size;
        return child;
    }
    static std::string Rect (FrameId frame) {
        MathVec2 pos, size;
        FrameGetLayoutInfo(frame, &pos, &size, nullptr, nullptr);
        return Text(MathRect{ pos.x, pos.y, pos.x + size.x, pos.y + size.y });
    }
    void Move (FrameId container, MathVec2 pos, MathVec2 size) {
        FrameSetRect(container, pos, size);
        FrameRectLayoutPass();
    }
};

TEST_F(UiPlacement, ChildrenFollowTheNearestEdges) {
    struct Case {
        MathVec2    pos;
        const char * wide;    // the 60 x 20 child
        const char * narrow;  // the 20 x 10 child
    };
    // The container is 100 x 80 in the 640 x 480 parent.
    const Case cases[] = {
        { { 270, 200 }, "20 30 80 50", "40 35 60 45" },  // the middle: centred both ways
        { { 530, 200 }, "40 30 100 50", "80 35 100 45" },  // nearer the right: right sides aligned
        { { 10, 390 }, "0 60 60 80", "0 70 20 80" },  // near the left and far vertical edge
        { { 10, 10 }, "0 0 60 20", "0 0 20 10" },
    };
    const FrameId container = Control("C", UiPlacementContainerProc, 0, { 0, 0 }, { 100, 80 });
    const FrameId wide      = Add(container, "W", 1, { 60, 20 });
    const FrameId narrow    = Add(container, "N", 2, { 20, 10 });
    for (const Case & c : cases) {
        Move(container, c.pos, { 100, 80 });
        EXPECT_EQ(c.wide, Rect(wide)) << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(c.narrow, Rect(narrow)) << c.pos.x << ", " << c.pos.y;
    }
}

TEST_F(UiPlacement, AMoveKeepsTheChildrenAgainstTheSameEdges) {
    const FrameId container = Control("C", UiPlacementContainerProc, 0, { 0, 0 }, { 100, 80 });
    const FrameId child     = Add(container, "A", 1, { 30, 30 });
    Move(container, { 530, 10 }, { 100, 80 });
    EXPECT_EQ("70 0 100 30", Rect(child));
    Move(container, { 520, 20 }, { 100, 80 });
    EXPECT_EQ("70 0 100 30", Rect(child)) << "the same edges";
    Move(container, { 270, 20 }, { 100, 80 });
    EXPECT_EQ("35 0 65 30", Rect(child)) << "centred";
}

TEST_F(UiPlacement, ChildrenAreFoundAndRemovedByCode) {
    const FrameId container = Control("C", UiPlacementContainerProc, 0, { 0, 0 }, { 100, 80 });
    const FrameId child     = Add(container, "A", 5, { 30, 30 });
    EXPECT_EQ(child, UiPlacementContainerQuery(container, 5));
    EXPECT_EQ(0u, UiPlacementContainerQuery(container, 6));
    EXPECT_EQ(FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE,
              FrameTestStyles(child, FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE));
    FrameSendMsg(container, UI_PLACEMENT_MSG_REMOVE, FrameMsgFromValue(5), nullptr);
    EXPECT_EQ(0u, UiPlacementContainerQuery(container, 5));
    EXPECT_ASSERT(FrameSendMsg(container, UI_PLACEMENT_MSG_REMOVE, FrameMsgFromValue(6), nullptr), "itemFrame");
}

TEST_F(UiPlacement, TakesAllTheRoomItIsGivenAndLetsTheMouseThrough) {
    const FrameId container = Control("C", UiPlacementContainerProc, 0, { 0, 0 }, { 100, 80 });
    EXPECT_EQ("300 200", Text(FrameMeasure(container, { 300, 200 })));
    EXPECT_EQ(0u, FrameLookup(container)->mouse.m_flags);
}

} // namespace
