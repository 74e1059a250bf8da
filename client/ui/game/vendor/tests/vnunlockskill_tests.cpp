// The unlock-skill page over the real game state: the profession buttons
// and the list requests, the prices and unlock kinds, display and request
// versions of linked skills, the pending unlock, and the short page.

#include "client/account/acctcli.h"
#include "client/ui/game/vendor/tests/vnskilltest.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnskill.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr uint32_t SKILL_ELITE   = 9;

class VnUnlockSkillTest : public VnSkillFixture {
protected:
    FrameId Open () {
        Talk();
        EXPECT_TRUE(Receive({ 194, CHAR_TRANSACTION_UNLOCK_SKILL, 0 }));
        Lay(Page(0), { 640, 600 });
        return Page(0);
    }
    // The NPC's answer: the skills the account has, then those it can unlock.
    void Skills (std::vector<uint32_t> owned, std::vector<uint32_t> unlockable) {
        ASSERT_TRUE(Receive({ 223, 0, owned.size(), (uintptr_t) owned.data() }));
        ASSERT_TRUE(Receive({ 223, 2, unlockable.size(), (uintptr_t) unlockable.data() }));
        ASSERT_TRUE(Receive({ 224, CHAR_TRANSACTION_UNLOCK_SKILL }));
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId List () const { return Child(VN_USKILL_CHILD_LIST); }
    FrameId Unlock () const { return Child(VN_USKILL_CHILD_UNLOCK); }
    FrameId Price () const { return Child(VN_USKILL_CHILD_PRICE); }
    std::wstring PriceText () const { return Coded(FrameGetChild(Price(), VN_REWARD_POINTS_CHILD_TEXT)); }
};

TEST_F(VnUnlockSkillTest, ProfessionButtonsAskForTheirProfessionsSkills) {
    Control();
    CharCliPlayerGrow(CharCliContextGet(), OWN_PLAYER, "bench")->summary.word[CHAR_CLASS_WORD_PRIMARY] = 9;
    Open();
    for (unsigned k = 0; k < 10; ++k) {
        int profession = -1;
        FrameSendMsg(Child((FrameChildCode) (8 + k)), VN_PROF_BTN_MSG_GET_PROFESSION, nullptr, &profession);
        EXPECT_EQ(k < 8 ? (int) k + 1 : k == 8 ? 10 : 9, profession) << "button " << 8 + k;
    }
    EXPECT_TRUE(CtlBtnIsChecked(Child(17))) << "the own primary profession's";
    EXPECT_TRUE(Choices().empty()) << "checking it asks for nothing";
    const FrameId header = FrameGetChild(List(), GM_CTL_SKILL_LIST_CHILD_DESC);
    EXPECT_EQ(std::wstring(TextEncodeParams(58902, { { 10, VnProfessionName(9) } })), Coded(header));

    FrameSendMsg(Child(10), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 0x10000000u | 3u << 16 }, Choices());
    EXPECT_EQ(std::wstring(TextEncodeParams(58902, { { 10, VnProfessionName(3) } })), Coded(header));
}

TEST_F(VnUnlockSkillTest, EliteSkillsCostMoreAndOwnedOnesCannotBeUnlocked) {
    Control();
    Points(5000);
    Open();
    Skills({ SKILL_PLAIN + 1 }, { SKILL_PLAIN, SKILL_ELITE, SKILLS });
    const struct {
        uint32_t skill;
        bool     priced;
        unsigned text;
        uint32_t price;
    } cases[] = {
        { SKILL_PLAIN, true, 1081, VN_USKILL_PRICE },
        { SKILL_ELITE, true, 1081, VN_USKILL_PRICE_ELITE },
        { SKILL_PLAIN + 1, false, 0, 0 },
    };
    for (const auto & c : cases) {
        Select(List(), c.skill);
        ASSERT_EQ(c.skill, Selection(List()).skillId);
        EXPECT_EQ(c.priced, FrameIsShown(Price())) << c.skill;
        EXPECT_EQ(c.priced, FrameIsEnabled(Unlock())) << c.skill;
        if (c.priced)
            EXPECT_EQ(std::wstring(TextEncodeParams(c.text, { { 1, c.price } })), PriceText()) << c.skill;
    }

    // A free unlock of the kind's account type pays instead: type 4 for an
    // elite skill (counter 45), type 3 for the others (counter 44).
    ASSERT_TRUE(Receive({ 15, 45, 1, 0 }));
    Points(100);
    Select(List(), SKILL_ELITE);
    EXPECT_EQ(std::wstring(TextEncodeParams(1080, { { 1, 1 }, { 10, TextEncode(UiAccountUnlockGetLabelTextId(4)) } })),
              PriceText());
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
    Select(List(), SKILL_PLAIN);
    EXPECT_FALSE(FrameIsEnabled(Unlock())) << "100 points, no unlock of type 3";
    ASSERT_TRUE(Receive({ 15, 44, 1, 0 }));
    Select(List(), SKILL_ELITE);
    Select(List(), SKILL_PLAIN);
    EXPECT_EQ(std::wstring(TextEncodeParams(1080, { { 1, 1 }, { 10, TextEncode(UiAccountUnlockGetLabelTextId(3)) } })),
              PriceText());
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
}

TEST_F(VnUnlockSkillTest, AnUnlockSendsTheRequestedVersionAndWaitsForItsAnswer) {
    Control();
    Points(5000);
    Open();
    Skills({}, { SKILL_REGULAR, SKILL_PLAIN });
    EXPECT_EQ(0u, Listed(List(), SKILL_REGULAR));
    EXPECT_EQ(1u, Listed(List(), SKILL_VARIANT));
    Select(List(), SKILL_VARIANT);
    TakeSent();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 0x10000000u | SKILL_REGULAR }, Choices());
    EXPECT_FALSE(FrameIsEnabled(Unlock()));
    Select(List(), SKILL_PLAIN);
    EXPECT_FALSE(FrameIsEnabled(Unlock())) << "pending";

    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_UNLOCK_SKILL, 6 }));
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
    ASSERT_TRUE(Child(VN_USKILL_CHILD_MSG_BOX));
    EXPECT_EQ(std::wstring(TextEncode(1086)), BoxText(Child(VN_USKILL_CHILD_MSG_BOX)));

    // The account's new skill turns the row owned, under its display version.
    TakeSounds();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_UNLOCK_SKILL }));
    EXPECT_EQ(std::vector<std::wstring>{ SoundName(144759) }, TakeSounds());
    uint32_t unlocked[2] = { SKILL_REGULAR, 0 };
    FrameBroadcastMsg(UI_MSG_ACCOUNT_SKILL_UNLOCKED, unlocked, nullptr);
    Select(List(), SKILL_VARIANT);
    EXPECT_EQ(VN_USKILL_ENTRY_OWNED, Selection(List()).flags);
    EXPECT_FALSE(FrameIsShown(Price()));
    EXPECT_FALSE(FrameIsEnabled(Unlock()));
}

TEST_F(VnUnlockSkillTest, ACharacterThatCannotActSendsNothingAndStaysAvailable) {
    Points(5000);
    Open();
    Skills({}, { SKILL_PLAIN });
    Select(List(), SKILL_PLAIN);
    TakeSent();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(Choices().empty());
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
}

TEST_F(VnUnlockSkillTest, AShortPageDropsTheSummaryBeforeTheListGetsTooSmall) {
    ASSERT_TRUE(Receive({ 15, 44, 2, 0 }));  // a free unlock: the summary wants its place
    // The page alone, sized by the test.
    const VendorServiceRecord record  = { CHAR_TRANSACTION_UNLOCK_SKILL, 0, 0, 0 };
    const FrameId             page    = FrameCreate(m_root, 0, 9, VnUnlockSkillProc, (void *) &record, nullptr);
    const FrameId             summary = FrameGetChild(page, VN_USKILL_CHILD_SUMMARY);
    auto height = [&] (FrameChildCode code) {
        const MathRect rect = FrameGetWindowRect(FrameGetChild(page, code));
        return rect.y1 - rect.y0;
    };
    Lay(page, { 640, 600 });
    EXPECT_TRUE(FrameIsShown(summary));
    const float withSummary = height(VN_USKILL_CHILD_LIST);
    EXPECT_GE(withSummary, 250.0f);
    EXPECT_GT(FrameGetWindowRect(summary).y0, FrameGetWindowRect(FrameGetChild(page, VN_USKILL_CHILD_PRICE)).y1)
        << "above the price line";
    // Just too short for both, then tall enough again.
    const float cut = withSummary - 249;
    Lay(page, { 640, 600 - cut });
    EXPECT_FALSE(FrameIsShown(summary));
    EXPECT_GE(height(VN_USKILL_CHILD_LIST), 250.0f);
    Lay(page, { 640, 600 });
    EXPECT_TRUE(FrameIsShown(summary));
    ASSERT_TRUE(Receive({ 15, 44, 2, 2 }));  // none left: the summary has nothing to show
    Lay(page, { 640, 601 });
    EXPECT_FALSE(FrameIsShown(summary));
}

} // namespace
