// Mouse routing, hover, ephemeral popups and drag-and-drop, fed through a
// real event context.

#include "engine/frame/tests/frinputtest.h"

namespace {

using FrameMouse = FrameInputFixture;

TEST_F(FrameMouse, APressedFrameGetsEveryMoveAndTheReleaseElsewhere) {
    FrameId frame = Make("F", { 0, 0 }, { 100, 100 });
    Make("G", { 200, 0 }, { 100, 100 });
    Only({ FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_MOVE, FRAME_MSG_MOUSE_UP, FRAME_MSG_MOUSE_HOVER });
    MoveTo({ 50, 50 });
    EXPECT_EQ("F 35=1, F 42 b5 v1 s0", Take());
    Down(0, { 50, 50 });
    MoveTo({ 60, 50 });
    MoveTo({ 250, 50 });
    Up(0, { 250, 50 });
    EXPECT_EQ("F 34 b0 v1 s1, F 42 b5 v1 s1, F 42 b5 v0 s1, F 44 b0 v0 s0", Take());
    EXPECT_EQ(frame, FrameGetFrameUnderMouse()) << "the focus moves on at the next move without buttons";
    MoveTo({ 251, 50 });
    EXPECT_EQ("F 35=0, G 35=1, G 42 b5 v1 s0", Take());
}

TEST_F(FrameMouse, ASecondButtonGoesToTheMouseFocusWithoutAHitTest) {
    Make("F", { 0, 0 }, { 100, 100 });
    Make("G", { 200, 0 }, { 100, 100 }, 0);
    FrameSetMouseFlags(FrameGetChild(0, 0), FRAME_MOUSE_RIGHT, 0);
    Only({ FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_UP });
    Down(0, { 50, 50 });
    MoveTo({ 250, 50 });
    Down(2, { 250, 50 });
    Up(2, { 250, 50 });
    Up(0, { 250, 50 });
    EXPECT_EQ("F 34 b0 v1 s1, F 34 b2 v1 s5, F 44 b2 v0 s1, F 44 b0 v0 s0", Take());
}

TEST_F(FrameMouse, HoverFlagsAndModalFramesDecideWhatIsHit) {
    FrameId plain = Make("F", { 0, 0 }, { 100, 100 });
    FrameSetMouseFlags(plain, 0, FRAME_MOUSE_HOVER);
    Only({ FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_HOVER, FRAME_MSG_MOUSE_UP });
    MoveTo({ 50, 50 });
    EXPECT_EQ(0u, FrameGetFrameUnderMouse()) << "moving never makes it the mouse focus";
    Click({ 50, 50 });
    EXPECT_EQ("F 35=1, F 34 b0 v1 s1, F 44 b0 v1 s0", Take()) << "a press still does";
    MoveTo({ 51, 50 });
    EXPECT_EQ("F 35=0", Take());

    Make("M", { 300, 300 }, { 50, 50 }, 0, FRAME_STYLE_MODAL);
    Click({ 50, 50 });
    EXPECT_EQ("", Take()) << "a modal frame hides what is drawn below it, even outside itself";
}

TEST_F(FrameMouse, AClickOutsideTheEphemeralFrameAndItsParentOrEscapeClosesIt) {
    FrameId parent = Make("P", { 0, 0 }, { 100, 100 });
    Make("Q", { 200, 0 }, { 100, 100 });
    FrameId popup = Make("E", { 0, 200 }, { 100, 100 }, parent, FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP);
    Click({ 50, 50 });
    EXPECT_TRUE(FrameIsValid(popup)) << "a click on its parent keeps it";
    Click({ 50, 250 });
    EXPECT_TRUE(FrameIsValid(popup));
    Click({ 250, 50 });
    EXPECT_FALSE(FrameIsValid(popup));

    popup = Make("E2", { 0, 200 }, { 100, 100 }, parent, FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP);
    FrameId inner = Make("E3", { 0, 0 }, { 10, 10 }, popup, FRAME_STYLE_EPHEMERAL);
    EXPECT_TRUE(FrameIsValid(popup)) << "an ephemeral frame inside it keeps it";
    FrameSetFocus(parent);
    Only({ FRAME_MSG_KEY_DOWN });
    Press(9);
    EXPECT_FALSE(FrameIsValid(inner));
    EXPECT_TRUE(FrameIsValid(popup)) << "Escape closes the innermost";
    Press(9);
    EXPECT_FALSE(FrameIsValid(popup));
    EXPECT_EQ("", Take()) << "and goes no further";
    Press(9);
    EXPECT_EQ("P 30 k9 r0 m0", Take()) << "with nothing to close, Escape is a key";
}

TEST_F(FrameMouse, ExtraButtonsArriveAsKeys) {
    FrameId frame = Make("F", { 0, 0 }, { 100, 100 });
    FrameSetFocus(frame);
    Only({ FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP, FRAME_MSG_MOUSE_DOWN });
    Click({ 50, 50 }, 3);
    Click({ 50, 50 }, 4);
    EXPECT_EQ("F 30 k110 r0 m0, F 32 k110 r0 m0, F 30 k111 r0 m0, F 32 k111 r0 m0", Take());
}

TEST_F(FrameMouse, WheelAndRelativeMovesGoToTheirFrames) {
    FrameId wheel = Make("W", { 0, 0 }, { 100, 100 });
    Make("F", { 200, 0 }, { 100, 100 });
    FrameSetMouseFlags(wheel, FRAME_MOUSE_WHEEL, 0);
    Only({ FRAME_MSG_MOUSE_WHEEL, FRAME_MSG_MOUSE_DELTA });
    Mouse(EVENT_MOUSE_WHEEL, 3, { 50, 50 }, 0);
    Mouse(EVENT_MOUSE_WHEEL, 3, { 250, 50 }, 0);
    EXPECT_EQ("W 45 b3 v1 s0", Take()) << "only a frame with the wheel flag";
    MoveTo({ 250, 50 });
    Down(0, { 250, 50 });
    const MathVec2 screen = FrameGetScreenSize();
    std::string delta;
    log.handler = [&delta](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == FRAME_MSG_MOUSE_DELTA) {
            auto * m = (const FrameMouseMsg *) msg;
            delta = std::to_string((int) m->x) + "," + std::to_string((int) m->y) + " v" + std::to_string(m->value);
        }
        return false;
    };
    EventMouseData move = { EVENT_MOUSE_NO_BUTTON, 0, 10 / screen.x, -20 / screen.y, 1, 0 };
    Deliver(EVENT_MOUSE_DELTA, &move, sizeof(move));
    EXPECT_EQ("10,-20 v0", delta) << "the holder of the button gets the movement";
    Up(0, { 250, 50 });
}

class FrameDrag : public FrameInputFixture {
protected:
    void SetUp () override {
        FrameInputFixture::SetUp();
        source = Make("S", { 0, 0 }, { 100, 100 });
        target = Make("T", { 200, 0 }, { 100, 100 });
        FrameSetMouseFlags(target, FRAME_MOUSE_DRAG_TARGET, 0);
        Only({ FRAME_MSG_DRAG_END, FRAME_MSG_DRAG_FEEDBACK, FRAME_MSG_DROP, FRAME_MSG_DRAG_HOVER,
                     FRAME_MSG_DRAG_OVER });
    }
    FrameId source = 0;
    FrameId target = 0;
};

TEST_F(FrameDrag, WithBitZeroClearTheDropComesAtTheRelease) {
    accept[target] = 1;
    Down(0, { 50, 50 });
    FrameDragStart(source, 0, 0, 7, nullptr, 0);
    EXPECT_EQ("S 37 r0", Take()) << "the first target is asked at once";
    MoveTo({ 250, 50 });
    EXPECT_EQ("T 39=1, T 40 t7, S 37 r1", Take());
    Down(2, { 250, 50 });
    Up(2, { 250, 50 });
    EXPECT_EQ("", Take()) << "another button does nothing";
    Up(0, { 250, 50 });
    EXPECT_EQ("T 40 t7, T 38 t7, S 36 r1, T 39=0", Take());
    EXPECT_FALSE(FrameIsDragging());
}

TEST_F(FrameDrag, ATargetThatDoesNotAcceptGetsNoDrop) {
    Down(0, { 50, 50 });
    FrameDragStart(source, 0, 0, 7, nullptr, 0);
    MoveTo({ 250, 50 });
    Take();
    Up(0, { 250, 50 });
    EXPECT_EQ("T 40 t7, S 36 r0, T 39=0", Take());
}

TEST_F(FrameDrag, ANewDragOrEscapeEndsTheOldWithZero) {
    accept[target] = 1;
    FrameId other = Make("O", { 400, 0 }, { 100, 100 });
    MoveTo({ 250, 50 });
    Down(0, { 250, 50 });
    FrameDragStart(source, 0, 1, 7, nullptr, 0);
    EXPECT_EQ("T 39=1, T 40 t7, S 37 r1", Take());
    FrameDragStart(other, 0, 1, 8, nullptr, 0);
    EXPECT_EQ("S 36 r0, T 39=0, T 39=1, T 40 t8, O 37 r1", Take());
    Press(9);
    EXPECT_EQ("O 36 r0, T 39=0", Take());
    EXPECT_FALSE(FrameIsDragging());
    Up(0, { 250, 50 });
}

TEST_F(FrameDrag, DataWithAByteCountIsCopiedWithoutItKeptByPointer) {
    const void * seen = nullptr;
    uint32_t     word = 0;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == FRAME_MSG_DRAG_FEEDBACK) {
            seen = ((const FrameDragMsg *) msg)->data;
            memcpy(&word, seen, sizeof(word));
        }
        return false;
    };
    uint32_t data = 0x1234;
    FrameDragStart(source, 0, 1, 7, &data, sizeof(data));
    EXPECT_NE((const void *) &data, seen);
    EXPECT_EQ(0x1234u, word);
    FrameDragStart(source, 0, 1, 7, &data, 0);
    EXPECT_EQ((const void *) &data, seen);
    FrameDragCancel();
    EXPECT_FALSE(FrameIsDragging());
    EXPECT_ASSERT(FrameDragStart(0, 0, 0, 0, nullptr, 0), "sourceFrameId");
}

} // namespace
