// The group header and the icon toggle: what the user can open or check,
// what code can set, and what each tells its owner.

#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "engine/controls/ctlbtn.h"

#include <string>

namespace {

class UiCtlToggleTest : public UiCtlTextFixture {
protected:
    FrameId Header (uint32_t styles) {
        FrameId header = 0;
        InText([&] {
            header = Control("G", UiCtlGroupHeaderProc, styles, { 0, 400 }, { 300, 20 }, TextEncode(5));
        });
        // No form file in the tests: the children go where the form would put them.
        FrameSetRect(FrameGetChild(header, UI_GROUPHEADER_CHILD_EXPAND), { 0, 0 }, { 20, 20 });
        FrameSetRect(FrameGetChild(header, UI_GROUPHEADER_CHILD_NAME), { 20, 0 }, { 200, 20 });
        FrameRectLayoutPass();
        return header;
    }
    static bool IsOpen (FrameId header) {
        uint32_t open = 2;
        FrameSendMsg(header, UI_GROUPHEADER_MSG_IS_OPEN, &open, nullptr);
        return open == 1;
    }
    // The icon toggle above a recording class that logs the elements it is
    // asked to draw as "<element>/<flags>@<layer>".
    FrameId Toggle (uint32_t styles) {
        const FrameId toggle = Make("T", { 100, 100 }, { 24, 24 }, parent, styles);
        FrameSubclass(toggle, UiCtlIconToggleProc, 0);
        auto inner  = log.handler;
        log.handler = [this, toggle, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == toggle && hdr.msgId == FRAME_MSG_DRAW) {
                const auto & draw = *(const FrameMsgDraw *) msg;
                if (draw.element)
                    drawn += (drawn.empty() ? "" : " ") + std::to_string(draw.element) + "/" +
                             std::to_string(draw.flags) + "@" + std::to_string(draw.layer);
            }
            return inner(hdr, msg, reply, result);
        };
        return toggle;
    }
    std::string Drawn (FrameId toggle) {
        drawn.clear();
        FrameInvalidate(toggle);
        Step();
        return drawn;
    }
    std::string drawn;
};

TEST_F(UiCtlToggleTest, GroupHeaderOpensFromItsNameWithTheLeftButton) {
    const FrameId header = Header(0);
    Click({ 100, 410 });
    EXPECT_EQ(Notes(), "G 6 1");
    EXPECT_TRUE(IsOpen(header));
    Click({ 100, 410 }, 2);
    EXPECT_EQ(Notes(), "");
    Click({ 10, 410 });
    EXPECT_EQ(Notes(), "G 6") << "the expand button closes it";
    EXPECT_FALSE(IsOpen(header));
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(1), nullptr);
    EXPECT_TRUE(IsOpen(header));
    EXPECT_EQ(Notes(), "") << "set from code";
}

TEST_F(UiCtlToggleTest, LockedGroupHeaderCannotBeOpenedButCodeStillSetsIt) {
    const FrameId header = Header(UI_GROUPHEADER_STYLE_LOCKED);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(header, UI_GROUPHEADER_CHILD_EXPAND)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(header, UI_GROUPHEADER_CHILD_NAME)));
    Click({ 100, 410 });
    Click({ 10, 410 });
    EXPECT_EQ(Notes(), "");
    EXPECT_FALSE(IsOpen(header));
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(1), nullptr);
    EXPECT_TRUE(IsOpen(header));
    EXPECT_ASSERT(FrameSendMsg(header, UI_GROUPHEADER_MSG_IS_OPEN, nullptr, nullptr), "isOpen");
    EXPECT_ASSERT(FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_NAME, nullptr, nullptr), "codedName");
}

TEST_F(UiCtlToggleTest, IconToggleClickedWithTheLeftButtonFlipsAndNotifies) {
    const FrameId toggle = Toggle(0);
    FrameSendMsg(toggle, UI_ICONTOGGLE_MSG_SET_IMAGE, FrameMsgFromValue(5), nullptr);
    MoveTo({ 300, 300 });
    EXPECT_EQ(Drawn(toggle), "2/0@0 5/5@1");
    Click({ 110, 110 });
    EXPECT_EQ(Notes(), "T 7");
    EXPECT_EQ(Drawn(toggle), "1/0@0 4/5@1") << "checked: no hover element";
    Click({ 110, 110 }, 1);
    EXPECT_EQ(Notes(), "");
    Click({ 110, 110 });
    EXPECT_EQ(Notes(), "T 6");
    EXPECT_EQ(Drawn(toggle), "2/0@0 5/5@1 3/0@2") << "unchecked under the mouse";
    FrameSendMsg(toggle, UI_ICONTOGGLE_MSG_SET_CHECKED, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(Notes(), "");
    EXPECT_EQ(Drawn(toggle), "1/0@0 4/5@1");
}

TEST_F(UiCtlToggleTest, PassiveIconToggleHasNoBackgroundAndIgnoresTheMouse) {
    const FrameId toggle = Toggle(UI_ICONTOGGLE_STYLE_PASSIVE);
    FrameSendMsg(toggle, UI_ICONTOGGLE_MSG_SET_HOVER, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(Drawn(toggle), "5/0@1 3/0@2");
    Click({ 110, 110 });
    EXPECT_EQ(Notes(), "");
    EXPECT_EQ(Text(FrameMeasure(toggle, { 100, 10 })), "10 10");
    EXPECT_EQ(Text(FrameMeasure(toggle, { 100, 100 })), "24 24");
}

} // namespace
