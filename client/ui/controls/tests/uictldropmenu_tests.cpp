// The drop menu over the icon toggle: the list opens with the button, is
// filled by the owner, and closes on a choice, on the button or when the
// menu is disabled; what the owner hears each time.

#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/frame/frinput.h"

namespace {

constexpr MathVec2 DROPTEST_BUTTON = { 110, 110 };

class UiCtlDropMenuTest : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        coded = Waiting();
        menu = Control("M", UiCtlDropMenuProc, 0, { 100, 100 }, { 24, 24 }, &create);
        // Fills the list the way an owner does, with user values unlike the positions.
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.childId != menu || note.notifyId != UI_DROPMENU_NOTIFY_OPENED || !fill)
                return;
            Add(UI_DROPMENU_MSG_ADD_ENTRY, 40);
            FrameSendMsg(menu, UI_DROPMENU_MSG_ADD_SEPARATOR, nullptr, nullptr);
            Add(UI_DROPMENU_MSG_ADD_ENTRY, 50);
            Add(UI_DROPMENU_MSG_ADD_DISABLED_ENTRY, 60);
        };
    }
    void Add (unsigned msgId, uintptr_t userValue) {
        const UiDropMenuEntry entry = { userValue, { nullptr, nullptr, nullptr, coded.c_str() } };
        FrameSendMsg(menu, msgId, (void *) &entry, nullptr);
    }
    FrameId List () const { return FrameGetChild(menu, UI_DROPMENU_CHILD_LIST); }
    FrameId Button () const {
        FrameId button = 0;
        FrameSendMsg(menu, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
        return button;
    }
    // The entries of the open list, in creation order.
    std::vector<FrameId> Entries () const {
        std::vector<FrameId> entries;
        for (FrameId item = FrameGetRelative(List(), FRAME_REL_CHILD_FIRST, 0); item;
             item = FrameGetRelative(List(), FRAME_REL_CHILD_NEXT, item))
            if (FrameGetChildCode(item) == UI_DROPMENU_ITEM_ENTRY)
                entries.push_back(item);
        return entries;
    }
    // The entry's centre in root units.
    static MathVec2 At (FrameId entry) {
        const MathRect rect = FrameGetClientRect(entry);
        return FrameMapPoint(entry, { (rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2 }, 0);
    }

    UiDropMenuCreate create = { UiCtlIconToggleProc, nullptr };
    FrameId          menu   = 0;
    std::wstring     coded;
    bool             fill   = true;
};

TEST_F(UiCtlDropMenuTest, ChoosingReportsTheUserValueAndClosesTheList) {
    Click(DROPTEST_BUTTON);
    EXPECT_EQ(Notes(), "M 6");
    ASSERT_TRUE(List());
    FrameRectLayoutPass();
    const std::vector<FrameId> entries = Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_FALSE(FrameIsEnabled(entries[2]));

    Down(0, At(entries[1]));
    Up(0, { 600, 20 });
    EXPECT_EQ(Notes(), "") << "released away from the entry";
    ASSERT_TRUE(List());
    Click(At(entries[2]));
    EXPECT_EQ(Notes(), "") << "a disabled entry";
    ASSERT_TRUE(List());
    Click(At(entries[1]));
    EXPECT_EQ(Notes(), "M 7 50");
    EXPECT_FALSE(List());
    Step();
    Click(DROPTEST_BUTTON);
    EXPECT_EQ(Notes(), "M 6") << "the button was unchecked with the choice";
    EXPECT_TRUE(List());
}

TEST_F(UiCtlDropMenuTest, TheButtonClosesTheListAndTheSameFrameCannotReopenIt) {
    Click(DROPTEST_BUTTON);
    ASSERT_TRUE(List());
    Notes();
    Click(DROPTEST_BUTTON);
    EXPECT_FALSE(List());
    Click(DROPTEST_BUTTON);
    EXPECT_FALSE(List()) << "a click in the frame that closed it";
    EXPECT_EQ(Notes(), "");
    Step();
    Click(DROPTEST_BUTTON);
    EXPECT_TRUE(List());
    EXPECT_EQ(Notes(), "M 6");
}

TEST_F(UiCtlDropMenuTest, DisablingClosesTheListWithoutAChoice) {
    Click(DROPTEST_BUTTON);
    ASSERT_TRUE(List());
    Notes();
    InText([&] { FrameEnable(menu, false); });
    EXPECT_FALSE(List());
    EXPECT_FALSE(FrameIsEnabled(Button()));
    EXPECT_EQ(Notes(), "");
    Step();
    Click(DROPTEST_BUTTON);
    EXPECT_FALSE(List());
}

TEST_F(UiCtlDropMenuTest, ClearingRefillsAnOpenListOnly) {
    InText([&] { FrameSendMsg(menu, UI_DROPMENU_MSG_CLEAR, nullptr, nullptr); });
    EXPECT_EQ(Notes(), "");
    Click(DROPTEST_BUTTON);
    Notes();
    fill = false;
    InText([&] { FrameSendMsg(menu, UI_DROPMENU_MSG_CLEAR, nullptr, nullptr); });
    EXPECT_EQ(Notes(), "M 6");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(UiCtlDropMenuTest, AddingWhileClosedAsserts) {
    EXPECT_ASSERT(InText([&] { Add(UI_DROPMENU_MSG_ADD_ENTRY, 1); }), "listFrame");
}

} // namespace
