// The vote window: the reason it opens on, the leech reason's rule, and what
// Start and Cancel send.

#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "testing/qvtest.h"
#include "testing/testlog.h"

#include <string>

namespace {

constexpr unsigned ROW_VOTE        = 56;
constexpr unsigned MSG_VOTE        = 190;
constexpr unsigned CHILD_CANCEL    = 6;
constexpr unsigned CHILD_START     = 7;
constexpr unsigned CHILD_DESCRIPTION = 9;
constexpr unsigned CHILD_TITLE     = 10;
constexpr unsigned BUTTON_LEECH    = 5;
constexpr unsigned BUTTON_REASON_2 = 0;

class VoteTest : public GmWindowFixture {
protected:
    FrameId Open (uint32_t leechAllowed) {
        UiMsgOpenVote open = { L"Ayla", leechAllowed };
        FrameBroadcastMsg(UI_MSG_OPEN_VOTE, &open, nullptr);
        return Window();
    }
    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW_VOTE); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Window(), code); }
    void    Click (FrameChildCode code) { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    // The buttons shown checked, as a bit mask.
    unsigned Checked () const {
        unsigned mask = 0;
        for (FrameChildCode button = 0; button < 6; ++button)
            mask |= CtlBtnIsChecked(Child(button)) << button;
        return mask;
    }
    std::wstring Text (FrameChildCode code) const {
        TArray<wchar_t> text;
        CtlTextMlGetText(Child(code), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    // The {name, reason} of each vote sent since the last call.
    std::vector<std::pair<std::wstring, uint32_t>> TakeVotes () {
        std::vector<std::pair<std::wstring, uint32_t>> votes;
        for (const GameStateSent & sent : TakeSent()) {
            if (sent.id == MSG_VOTE)
                votes.emplace_back(sent.Text(4), sent.Word(1 + 32 / 2));
        }
        return votes;
    }
};

using Votes = std::vector<std::pair<std::wstring, uint32_t>>;

TEST_F(VoteTest, OpensOnTheReasonChosenLastAndStartSendsIt) {
    PrefSetValue(PREF_VALUE_VOTE, 0);
    ASSERT_TRUE(Open(1));
    EXPECT_EQ(1u << 3, Checked());  // button 3 shows reason 0
    EXPECT_EQ(std::wstring(TextEncode(77609)), Text(CHILD_DESCRIPTION));
    EXPECT_NE(std::wstring::npos, Text(CHILD_TITLE).find(L"Ayla"));

    Click(2);  // reason 4
    EXPECT_EQ(4u, PrefGetValue(PREF_VALUE_VOTE));
    EXPECT_EQ(1u << 2, Checked());
    EXPECT_EQ(std::wstring(TextEncode(77618)), Text(CHILD_DESCRIPTION));
    Click(CHILD_CANCEL);
    EXPECT_FALSE(Window());
    EXPECT_TRUE(TakeVotes().empty());

    ASSERT_TRUE(Open(1));
    EXPECT_EQ(1u << 2, Checked());
    Click(CHILD_START);
    EXPECT_FALSE(Window());
    EXPECT_EQ((Votes{ { L"Ayla", 4 } }), TakeVotes());
}

// The leech reason cannot be picked: a stored leech vote shows and sends
// reason 2 while the preference keeps it.
TEST_F(VoteTest, StoredLeechReasonShowsAsReason2WhenLeechingIsNotAllowed) {
    PrefSetValue(PREF_VALUE_VOTE, 3);
    ASSERT_TRUE(Open(0));
    EXPECT_FALSE(FrameIsEnabled(Child(BUTTON_LEECH)));
    EXPECT_TRUE(FrameHasTooltip(Child(BUTTON_LEECH)));
    EXPECT_EQ(1u << BUTTON_REASON_2, Checked());
    EXPECT_EQ(3u, PrefGetValue(PREF_VALUE_VOTE));
    Click(CHILD_START);
    EXPECT_EQ((Votes{ { L"Ayla", 2 } }), TakeVotes());

    ASSERT_TRUE(Open(1));
    EXPECT_TRUE(FrameIsEnabled(Child(BUTTON_LEECH)));
    EXPECT_FALSE(FrameHasTooltip(Child(BUTTON_LEECH)));
    EXPECT_EQ(1u << BUTTON_LEECH, Checked());
}

// The account's saved preferences may hold any number.
TEST_F(VoteTest, StoredReasonOutOfRangeIsLoggedAndShownAsReason2) {
    PrefSetValue(PREF_VALUE_VOTE, 9);
    CTestLogLines log;
    ASSERT_TRUE(Open(1));
    EXPECT_EQ(1u, log.Count(L"Vote: stored reason 9"));
    EXPECT_EQ(1u << BUTTON_REASON_2, Checked());
    Click(CHILD_START);
    EXPECT_EQ((Votes{ { L"Ayla", 2 } }), TakeVotes());
}

TEST_F(VoteTest, OpeningWithoutANameIsABrokenInvariant) {
    UiMsgOpenVote open = { nullptr, 1 };
    EXPECT_ASSERT(GmFloatingDialogOpen(m_view, ROW_VOTE, &open), "create.name");
}

} // namespace
