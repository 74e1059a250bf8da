// The skill list context against the real character client fed over the
// game connection: the controlled character and heroes as the server makes
// them, attribute points as the server sets them, and the broadcasts that
// open lists follow.

#include "client/ui/game/controls/gmctlsklistcontext.h"

#include "client/char/tests/charagenttest.h"
#include "client/mission/mscli_local.h"
#include "client/party/partycli.h"

#include <vector>

namespace {

constexpr uint32_t SKCTX_OWN      = 500;
constexpr uint32_t SKCTX_PLAYER   = 7;
constexpr uint32_t SKCTX_HERO     = 9;
constexpr uint32_t SKCTX_HERO_AGT = 600;
constexpr uint32_t SKCTX_ATTRIB   = 8;
constexpr unsigned SKCTX_DECK     = GM_CTL_SKILL_LIST_PREF_DECK;

using Words = std::vector<std::vector<uint32_t>>;

class SkillListContextTest : public CharAgentTest {
protected:
    void SetUp () override {
        CharAgentTest::SetUp();
        SkillListContextClear();
        MakeControlled(SKCTX_OWN, SKCTX_PLAYER);
        MissionCliGetContext()->playerId = SKCTX_PLAYER;
        Points(SKCTX_OWN);
        ASSERT_TRUE(Receive({ 114, SKCTX_HERO, 20, 1, 2, 5, 6, 7, 0 }));
        ASSERT_TRUE(Receive({ 113, SKCTX_HERO, SKCTX_HERO_AGT, 4, 1 }));
        Points(SKCTX_HERO_AGT);
        Watch(UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED,
              { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    }
    void TearDown () override {
        SkillListContextClear();
        CharAgentTest::TearDown();
    }
    void Points (uint32_t agent) { ASSERT_TRUE(Receive({ 55, agent, 20, 20 })); }
    void Rank (uint32_t agent, unsigned attrib, uint32_t rank) {
        ASSERT_TRUE(Receive({ 59, agent, attrib, rank, rank }));
    }
    // The broadcasts since the last call, without their id.
    Words Changes () {
        Words words = TakeBroadcastWords();
        for (std::vector<uint32_t> & change : words)
            change.erase(change.begin());
        return words;
    }
    static uint32_t Deck (uint32_t agent, uint32_t key) {
        return SkillListContext::GetState(agent, SKCTX_DECK, SKILL_LIST_SORT_ATTRIBUTE, key);
    }
};

TEST_F(SkillListContextTest, DeckBuilderByAttributeOpensOnlyAttributesWithPoints) {
    Rank(SKCTX_OWN, SKCTX_ATTRIB, 3);
    SkillListContextRebuild();
    EXPECT_EQ(Changes(), (Words{ { SKCTX_OWN, SKCTX_DECK, 0, SKCTX_ATTRIB, 1 } }));
    EXPECT_EQ(1u, Deck(SKCTX_OWN, SKCTX_ATTRIB));
    EXPECT_EQ(0u, Deck(SKCTX_OWN, SKCTX_ATTRIB + 1));
    EXPECT_EQ(0u, Deck(SKCTX_OWN, 50));
    EXPECT_EQ(1u, Deck(SKCTX_OWN, 51)) << "the group of skills without attribute";
    EXPECT_EQ(0u, Deck(SKCTX_HERO_AGT, SKCTX_ATTRIB)) << "the hero has no points there";
    // Every other kind, sort method, agent 0 and no kind: expanded.
    EXPECT_EQ(1u, SkillListContext::GetState(SKCTX_OWN, 0, SKILL_LIST_SORT_ATTRIBUTE, SKCTX_ATTRIB + 1));
    EXPECT_EQ(1u, SkillListContext::GetState(SKCTX_OWN, SKCTX_DECK, 1, SKCTX_ATTRIB + 1));
    EXPECT_EQ(1u, SkillListContext::GetState(0, SKCTX_DECK, SKILL_LIST_SORT_ATTRIBUTE, SKCTX_ATTRIB + 1));
    EXPECT_EQ(1u, SkillListContext::GetState(SKCTX_OWN, GM_CTL_SKILL_LIST_PREF_TYPES, 0, SKCTX_ATTRIB + 1));
}

TEST_F(SkillListContextTest, ToggleInvertsTheDefaultAndBroadcastsEachTime) {
    SkillListContext::ToggleState(SKCTX_HERO_AGT, 2, 3, 7);
    SkillListContext::ToggleState(SKCTX_OWN, SKCTX_DECK, SKILL_LIST_SORT_ATTRIBUTE, 4);
    EXPECT_EQ(Changes(), (Words{ { SKCTX_HERO_AGT, 2, 3, 7, 0 }, { SKCTX_OWN, SKCTX_DECK, 0, 4, 1 } }));
    EXPECT_EQ(0u, SkillListContext::GetState(SKCTX_HERO_AGT, 2, 3, 7));
    EXPECT_EQ(1u, SkillListContext::GetState(SKCTX_OWN, 2, 3, 7)) << "kept per character";
    EXPECT_EQ(1u, SkillListContext::GetState(SKCTX_HERO_AGT, 2, 4, 7)) << "and per sort method";
    SkillListContext::ToggleState(SKCTX_HERO_AGT, 2, 3, 7);
    EXPECT_EQ(Changes(), (Words{ { SKCTX_HERO_AGT, 2, 3, 7, 1 } }));

    SkillListContextClear();
    EXPECT_EQ(1u, SkillListContext::GetState(SKCTX_HERO_AGT, 2, 3, 7));
    EXPECT_EQ(0u, Deck(SKCTX_OWN, 4));
}

// Points are followed only when they change, so the player's own toggle
// between two unchanged updates stays.
TEST_F(SkillListContextTest, GainingPointsExpandsOnceAndLeavesTheCollapseAlone) {
    SkillListContextUpdateAttribute(SKCTX_OWN, SKCTX_ATTRIB);
    EXPECT_EQ(Changes(), Words{}) << "the default already matches: no record, no broadcast";
    Rank(SKCTX_OWN, SKCTX_ATTRIB, 1);
    SkillListContextUpdateAttribute(SKCTX_OWN, SKCTX_ATTRIB);
    EXPECT_EQ(Changes(), (Words{ { SKCTX_OWN, SKCTX_DECK, 0, SKCTX_ATTRIB, 1 } }));

    SkillListContext::ToggleState(SKCTX_OWN, SKCTX_DECK, SKILL_LIST_SORT_ATTRIBUTE, SKCTX_ATTRIB);
    Changes();
    Rank(SKCTX_OWN, SKCTX_ATTRIB, 2);
    SkillListContextUpdateAttribute(SKCTX_OWN, SKCTX_ATTRIB);
    EXPECT_EQ(0u, Deck(SKCTX_OWN, SKCTX_ATTRIB));
    Rank(SKCTX_OWN, SKCTX_ATTRIB, 0);
    SkillListContextUpdateAttribute(SKCTX_OWN, SKCTX_ATTRIB);
    EXPECT_EQ(Changes(), Words{}) << "losing the points of a collapsed group changes nothing";
    Rank(SKCTX_OWN, SKCTX_ATTRIB, 4);
    SkillListContextUpdateAttribute(SKCTX_OWN, SKCTX_ATTRIB);
    EXPECT_EQ(1u, Deck(SKCTX_OWN, SKCTX_ATTRIB));
    EXPECT_EQ(Changes(), (Words{ { SKCTX_OWN, SKCTX_DECK, 0, SKCTX_ATTRIB, 1 } }));

    // An agent that is neither the own character nor a hero has no record.
    Points(SKCTX_OWN + 1);
    Rank(SKCTX_OWN + 1, SKCTX_ATTRIB, 4);
    SkillListContextUpdateAttribute(SKCTX_OWN + 1, SKCTX_ATTRIB);
    EXPECT_EQ(Changes(), Words{});
}

TEST_F(SkillListContextTest, OnlyTheOwnPlayersHeroIsTakenIntoTheContext) {
    Rank(SKCTX_HERO_AGT, 30, 2);
    UiMsgPartyHero joined = { 1, { SKCTX_HERO_AGT, SKCTX_PLAYER + 1, SKCTX_HERO, { 0, 0 }, 0 } };
    SkillListContextAddHero(&joined);
    EXPECT_EQ(Changes(), Words{});
    EXPECT_EQ(0u, Deck(SKCTX_HERO_AGT, 30));
    joined.hero.ownerPlayerId = SKCTX_PLAYER;
    SkillListContextAddHero(&joined);
    EXPECT_EQ(Changes(), (Words{ { SKCTX_HERO_AGT, SKCTX_DECK, 0, 30, 1 } }));
    EXPECT_EQ(1u, Deck(SKCTX_HERO_AGT, 30));
    EXPECT_EQ(0u, Deck(SKCTX_OWN, 30));
}

} // namespace
