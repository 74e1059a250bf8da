// The skill trainer page over the real game state: the price by skill
// points spent, the cost text's warnings, the entries' flags, the request
// and its completion through the skill inventory, alternate skills, and the
// answers that reach the page.

#include "client/ui/game/vendor/tests/vnskilltest.h"
#include "client/ui/game/vendor/vnskill.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"
#include "client/item/itemname.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr uint32_t SKILL_OTHER  = 41;
constexpr uint32_t SKILL_REPEAT = 12;    // data flag 0x10
constexpr uint32_t MAP_ALTERNATES = 723;  // map flag 0x40000

class VnLearnSkillTest : public VnSkillFixture {
protected:
    // The character's skill points: earned (stat 14) and available (13).
    void SkillPoints (uint32_t earned, uint32_t available) {
        std::vector<uintptr_t> record(16, 0);
        record[0]                                = 232;
        record[1 + VN_STAT_SKILL_POINTS]         = available;
        record[1 + VN_STAT_SKILL_POINTS_EARNED]  = earned;
        ASSERT_TRUE(Receive(record));
    }
    void Own (uint32_t skill) { ASSERT_TRUE(Receive({ 219, skill, 1 })); }
    // The trainer's offer, {skill, flag} pairs, in a new conversation.
    FrameId Trainer (std::vector<std::pair<uint32_t, uint32_t>> offer) {
        std::vector<uint32_t> words;
        for (const auto & [skill, flag] : offer)
            words.push_back(skill | flag << 31);
        Talk();
        EXPECT_TRUE(Receive({ 131, words.size(), (uintptr_t) words.data() }));
        EXPECT_TRUE(Receive({ 202, CHAR_TRANSACTION_LEARN_SKILL }));
        return Page(0);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Accept () const { return Child(VN_LEARN_CHILD_ACCEPT); }
    FrameId List () const { return Child(VN_LEARN_CHILD_LIST); }
    std::wstring Cost () const { return CodedMl(Child(VN_LEARN_CHILD_COST)); }
    // The cost text as the page should build it.
    static std::wstring CostText (uint32_t price, bool warnPoints, bool warnGold) {
        auto warned = [] (bool warn, CodedText part) {
            if (!warn)
                return std::wstring(part);
            const std::wstring open = TextEncodeParams(8, { { 7, L"<c=@Warning>" } });
            return std::wstring(TextConcatCoded(TextConcatCoded(open.c_str(), part), TextEncodeParams(8, { { 7, L"</c>" } })));
        };
        std::wstring cost = warned(warnPoints, TextEncodeParams(2507, { { 1, 1 } }));
        cost              = TextConcatCoded(TextConcatCoded(cost.c_str(), TextEncode(9)),
                                            warned(warnGold, ItemCliFormatMoney(price, false)).c_str());
        return TextEncodeParams(1047, { { 10, cost.c_str() } });
    }
};

TEST_F(VnLearnSkillTest, ThePriceGrowsWithThePointsSpentAndBothPartsMustBePaid) {
    Control();
    const struct {
        uint32_t earned, available, gold;
        bool     enabled;
    } cases[] = {
        { 5, 5, 50, true },     { 5, 5, 49, false },     // 0 spent: 50
        { 25, 5, 1000, true },  { 25, 5, 999, false },   // 20 spent: 1000
        { 40, 5, 1000, true },                           // 35 spent: still 1000
        { 7, 0, 100000, false },                         // no skill point left
        { 0, 5, 50, true },                              // earned below available: nothing spent
    };
    for (const auto & c : cases) {
        SkillPoints(c.earned, c.available);
        Gold(c.gold);
        Trainer({ { SKILL_PLAIN, 0 } });
        Select(List(), SKILL_PLAIN);
        EXPECT_EQ(c.enabled, FrameIsEnabled(Accept())) << c.earned << " " << c.available << " " << c.gold;
        FrameDestroy(Dialog());
    }

    // The cost text warns of each part that cannot be paid, with or without a
    // selection. (The character client announces no change from 0.)
    SkillPoints(21, 1);
    Gold(1000);
    Trainer({ { SKILL_PLAIN, 0 } });
    EXPECT_EQ(CostText(1000, false, false), Cost());
    Gold(999);
    EXPECT_EQ(CostText(1000, false, true), Cost());
    SkillPoints(20, 0);
    EXPECT_EQ(CostText(1000, true, true), Cost());
}

TEST_F(VnLearnSkillTest, EntriesShowOfferedAndOwnedSkillsAndOwnedOnesCannotBeBought) {
    Control();
    SkillPoints(1, 1);
    Gold(1000);
    Own(SKILL_OTHER);
    Own(SKILL_REPEAT);
    Trainer({ { SKILL_PLAIN, 1 }, { SKILL_OTHER, 1 }, { SKILL_REPEAT, 0 }, { SKILLS, 0 }, { 0xFFFF, 1 } });
    const struct {
        uint32_t skill, flags;
        bool     enabled;
    } entries[] = {
        { SKILL_PLAIN, VN_LEARN_ENTRY_OFFERED, true },
        { SKILL_OTHER, VN_LEARN_ENTRY_OWNED, false },
        { SKILL_REPEAT, 0, true },  // owned, but its data keeps it buyable
    };
    for (const auto & e : entries) {
        Select(List(), e.skill);
        EXPECT_EQ(e.skill, Selection(List()).skillId);
        EXPECT_EQ(e.flags, Selection(List()).flags) << e.skill;
        EXPECT_EQ(e.enabled, FrameIsEnabled(Accept())) << e.skill;
    }
    // A later copy marks it owned all the same.
    Own(SKILL_REPEAT);
    Select(List(), SKILL_REPEAT);
    EXPECT_EQ(VN_LEARN_ENTRY_OWNED, Selection(List()).flags);
    EXPECT_FALSE(FrameIsEnabled(Accept()));
}

TEST_F(VnLearnSkillTest, APurchaseWaitsForTheSkillOrAResult) {
    Control();
    SkillPoints(1, 1);
    Gold(1000);
    Trainer({ { SKILL_PLAIN, 0 } });
    Select(List(), SKILL_PLAIN);
    TakeSent();
    TakeSounds();
    FrameSendMsg(Accept(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 0x0A000000u | SKILL_PLAIN }, Choices());
    EXPECT_FALSE(FrameIsEnabled(Accept()));

    // Another skill's copies leave it pending; its own end it with the sound
    // and show the entry owned.
    Own(SKILL_OTHER);
    EXPECT_FALSE(FrameIsEnabled(Accept()));
    EXPECT_TRUE(TakeSounds().empty());
    Own(SKILL_PLAIN);
    EXPECT_EQ(std::vector<std::wstring>{ SoundName(144759) }, TakeSounds());
    Select(List(), SKILL_PLAIN);
    EXPECT_EQ(VN_LEARN_ENTRY_OWNED, Selection(List()).flags);
    EXPECT_FALSE(FrameIsEnabled(Accept())) << "owned now";

    // A refusal ends a purchase and is shown; so is one without a purchase.
    FrameDestroy(Dialog());
    Trainer({ { SKILL_OTHER + 1, 0 } });
    Select(List(), SKILL_OTHER + 1);
    FrameSendMsg(Accept(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_EQ(1u, Choices().size());
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_LEARN_SKILL, 14 }));
    EXPECT_TRUE(FrameIsEnabled(Accept()));
    const FrameId box = Child(VN_LEARN_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_EQ(std::wstring(TextEncode(1034)), BoxText(box));
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_LEARN_SKILL, 6 }));
    ASSERT_TRUE(Child(VN_LEARN_CHILD_MSG_BOX));
    EXPECT_EQ(std::wstring(TextEncode(1086)), BoxText(Child(VN_LEARN_CHILD_MSG_BOX)));
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_BUY, 6 }));
    EXPECT_EQ(std::wstring(TextEncode(1086)), BoxText(Child(VN_LEARN_CHILD_MSG_BOX))) << "not the trainer's";
}

TEST_F(VnLearnSkillTest, AnAlternateEntryBuysItsRegularSkill) {
    MissionCliGetContext()->missionId = MAP_ALTERNATES;
    Control();
    SkillPoints(1, 1);
    Gold(1000);
    Trainer({ { SKILL_REGULAR, 0 } });
    EXPECT_EQ(0u, Listed(List(), SKILL_REGULAR));
    EXPECT_EQ(1u, Listed(List(), SKILL_VARIANT));
    Select(List(), SKILL_VARIANT);
    TakeSent();
    FrameSendMsg(Accept(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 0x0A000000u | SKILL_REGULAR }, Choices());
    Own(SKILL_REGULAR);
    Select(List(), SKILL_VARIANT);
    EXPECT_EQ(VN_LEARN_ENTRY_OWNED, Selection(List()).flags) << "the shown entry turned owned";
    EXPECT_FALSE(FrameIsEnabled(Accept()));
    Select(List(), SKILL_PLAIN);
    FrameDestroy(Dialog());
    Trainer({ { SKILL_PLAIN, 0 } });
    Select(List(), SKILL_PLAIN);
    EXPECT_TRUE(FrameIsEnabled(Accept())) << "the completion ended the pending purchase";
}

TEST_F(VnLearnSkillTest, ACharacterThatCannotActSendsNothingAndStaysAvailable) {
    SkillPoints(1, 1);
    Gold(1000);
    Trainer({ { SKILL_PLAIN, 0 } });
    Select(List(), SKILL_PLAIN);
    TakeSent();
    FrameSendMsg(Accept(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(Choices().empty());
    EXPECT_TRUE(FrameIsEnabled(Accept()));
}

TEST_F(VnLearnSkillTest, TheHeaderNamesTheProfessionsWhoseChangeClosesTheWindow) {
    Control();
    ASSERT_TRUE(Receive({ 55, OWN_AGENT, 0, 0 }));
    ASSERT_TRUE(Receive({ 55, OWN_AGENT + 1, 0, 0 }));
    ASSERT_TRUE(Receive({ 182, OWN_AGENT, 1, 3, 0 }));
    Trainer({ { SKILL_PLAIN, 0 } });
    // The list's header names both professions.
    const FrameId header = FrameGetChild(List(), GM_CTL_SKILL_LIST_CHILD_DESC);
    EXPECT_EQ(std::wstring(TextEncodeParams(58900, { { 10, TextEncode(ConstCharGetProfessionTextId(1)) },
                                                     { 11, TextEncode(ConstCharGetProfessionTextId(3)) } })),
              Coded(header));
    ASSERT_TRUE(Receive({ 182, OWN_AGENT + 1, 2, 0, 0 }));
    EXPECT_TRUE(Dialog()) << "another agent's";
    ASSERT_TRUE(Receive({ 182, OWN_AGENT, 2, 3, 0 }));
    EXPECT_FALSE(Dialog());
}

} // namespace
