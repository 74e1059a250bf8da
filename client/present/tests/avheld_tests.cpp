#include "client/present/tests/avchartest.h"
#include "client/present/tests/avqueuetest.h"

#include "client/const/consteffect.h"
#include "client/item/itcli_local.h"
#include "client/present/avchar.h"
#include "client/present/avseq.h"
#include "client/present/avsound.h"
#include "testing/testlog.h"

#include <algorithm>
#include <iterator>


namespace {

class AvHeldTest : public AvCharTest {
protected:
    // An item of the kind in the item client; modifiers make it detailed.
    static void Item (unsigned id, unsigned kind, std::initializer_list<uint32_t> modifiers = {}) {
        ItCItem * item = ItItemCreate(id);
        ASSERT_TRUE(item);
        ItItemApplyGeneral(item, 0, kind, 0, 0, 0, 0, 0, 0);
        if (modifiers.size())
            ItItemApplyDetails(item, 0, 1, L"", (unsigned) modifiers.size(), std::data(modifiers));
    }
    static constexpr uint32_t DamageType (unsigned type) { return ITEM_MOD_DAMAGE_TYPE << 20 | type << 8; }
    static constexpr uint32_t DyeValue (unsigned value) { return ITEM_MOD_DYE_VALUE << 20 | value; }
    static char StanceLetter (const CCharView * view) { return g_avStanceRows[view->m_stance].letter; }
};

// The kinds in the two hands choose the stance, its letter and the hit
// sound class; a shield turns most stances into the shield's, and the
// items' modifiers finish kinds 6, 22 and 26.
TEST_F(AvHeldTest, HeldKindsChooseStanceLetterAndSoundClass) {
    struct Case {
        unsigned main, off;  // item ids, 0 empty
        unsigned stance;
        char     letter;
        unsigned soundClass;
    };
    Item(2, 2);
    Item(5, 5);
    Item(6, 6);
    Item(7, 6, { DyeValue(3) });
    Item(22, 22, { DamageType(5) });
    Item(23, 22);  // without details: no damage type
    Item(26, 26, { DamageType(8) });
    Item(24, 24);
    Item(28, 28);
    Item(36, 36);
    Item(40, 40);
    const Case cases[] = {
        { 0, 0, 0, 'u', 0 },    { 2, 0, 2, 'w', 2 },   { 5, 0, 4, 'b', 1 },   { 6, 0, 6, 'p', 0 },
        { 7, 0, 3, 'h', 0 },    { 22, 0, 7, 'r', 13 }, { 23, 0, 7, 'r', 3 },  { 26, 0, 8, 'c', 14 },
        { 28, 0, 5, 't', 0 },   { 36, 0, 11, 'a', 6 }, { 40, 0, 0, 'u', 0 },  { 2, 24, 1, 's', 2 },
        { 22, 24, 7, 'r', 13 }, { 36, 24, 11, 'a', 6 }, { 0, 24, 1, 's', 0 },
    };
    CCharView * view = Char(4);
    for (const Case & c : cases) {
        view->SetHeldItems(c.main, c.off);
        EXPECT_EQ(c.stance, view->m_stance) << c.main << "+" << c.off;
        EXPECT_EQ(c.letter, StanceLetter(view)) << c.main << "+" << c.off;
        EXPECT_EQ(c.soundClass, view->m_hitSoundClass) << c.main << "+" << c.off;
    }
    EXPECT_EQ(AV_ITEM_KIND_EMPTY, view->m_mainKind);
    EXPECT_EQ(24u, view->m_offKind);
}

TEST(AvSoundClass, DamageTypesMapToImpactClasses) {
    const unsigned expected[][2] = { { 3, 9 },  { 4, 12 }, { 5, 13 }, { 6, 8 }, { 7, 10 }, { 13, 10 },
                                     { 8, 14 }, { 11, 11 }, { 0, 3 }, { 9, 3 }, { 14, 3 }, { 1000, 3 } };
    for (const auto & pair : expected)
        EXPECT_EQ(pair[1], AvSoundImpactClass(pair[0])) << pair[0];
}

// Actions 9 and 27 through the queue: holding, an item the item client
// does not know (logged, nothing changes), emptying each hand, and a
// position beyond the equipment.
TEST_F(AvHeldTest, HoldAndEmptyHandsThroughTheQueue) {
    Item(2, 2);
    Item(24, 24);
    CCharView * view = Char(4);
    CTestLogLines log;
    AvCharAction9(4, 0, 2);
    AvCharAction9(4, 1, 24);
    AvCharAction9(4, 0, 99);
    AvUpdate(0.01f);
    EXPECT_EQ(1u, AvTestCodedLines(log, L"(AgentId=4) equipped unreported item #99"));
    EXPECT_EQ(2u, view->m_mainItem);
    EXPECT_EQ(24u, view->m_offItem);
    EXPECT_EQ(1u, view->m_stance);

    AvCharAction27(4, 1);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, view->m_offItem);
    EXPECT_EQ(2u, view->m_stance);
    AvCharAction27(4, 0);
    AvCharAction9(4, 9, 2);
    AvUpdate(0.01f);
    EXPECT_EQ(AV_ITEM_KIND_EMPTY, view->m_mainKind);
    EXPECT_EQ(0u, view->m_stance);
    EXPECT_EQ(1u, log.Count(L"equipment position 9"));
}

// A new stance shows at once while the character stands (animation 2);
// the hold survives an item the view never saw.
TEST_F(AvHeldTest, StanceChangeReplaysTheStandingAnimation) {
    Item(2, 2);
    const uint32_t group  = (uint32_t) g_avAnimRows[2].groups[0];
    const uint32_t standU = AvSeqLetterVariant(group, 'u'), standW = AvSeqLetterVariant(group, 'w');
    HModel         model  = Model("avheldstand", { { std::min(standU, standW), 100 }, { std::max(standU, standW), 100 } });
    CCharView *    view   = Char(4);
    view->SetBaseModel(model);
    view->PlayAnim(2);
    ASSERT_EQ(standU, view->m_seqId);
    view->SetHeldItems(2, 0);
    EXPECT_EQ(2u, view->m_animation);
    EXPECT_EQ(standW, view->m_seqId);
    HandleClose(model);
}

// The cinematic's end and statement 44 put back what the character client
// says the hands hold: only hands it names an item for, unless asked to
// empty the others.
TEST_F(AvHeldTest, RefreshQueuesTheCharacterClientsItems) {
    Char(4);
    Char(5);
    s_world.held[4] = { 7, 0 };
    s_world.held[5] = { 0, 8 };
    AvCinematicBegin();
    AvCinematicEnd();
    EXPECT_EQ((std::vector<std::string>{ "4: action 9 (0, 7)", "5: action 9 (1, 8)" }), AvQueueTake());
    AvCharRefreshHeldItems(4, 1);
    AvCharRefreshHeldItems(6, 1);  // no view
    EXPECT_EQ((std::vector<std::string>{ "4: action 9 (0, 7)", "4: action 27 (1)" }), AvQueueTake());
}

// A monster drops its weapons when it dies and takes what the character
// client says it holds when it rises; a player keeps its weapons.
TEST_F(AvHeldTest, MonstersDropTheirWeaponsAtDeath) {
    Item(2, 2);
    Item(24, 24);
    CCharView * monster = Char(4);
    CCharView * player  = Char(5, 0, 50);
    for (CCharView * view : { monster, player }) {
        view->HoldItem(AV_HAND_MAIN, 2);
        view->HoldItem(AV_HAND_OFF, 24);
    }
    s_world.held[4] = { 2, 24 };
    AvCharSetStatusFlags(4, CHAR_STATUS_DEAD);
    AvCharSetStatusFlags(5, CHAR_STATUS_DEAD);
    AvUpdate(0.01f);
    EXPECT_EQ(AV_ITEM_KIND_EMPTY, monster->m_mainKind);
    EXPECT_EQ(AV_ITEM_KIND_EMPTY, monster->m_offKind);
    EXPECT_EQ(0u, monster->m_stance);
    EXPECT_EQ(2u, player->m_mainItem);
    EXPECT_EQ(1u, player->m_stance);
    AvCharSetStatusFlags(4, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(2u, monster->m_mainItem);
    EXPECT_EQ(24u, monster->m_offItem);
    EXPECT_EQ(1u, monster->m_stance);
}

// A missile flies as its effect's model, the alternate one where the
// mission shows alternate content; a thrown weapon (kind 36, effect 143)
// flies as the held item's own model.
TEST_F(AvHeldTest, MissilesTakeTheEffectsOrTheThrownItemsModel) {
    uint32_t alternate = 1;
    while (alternate < CONST_EFFECTS && !ConstEffectGet(alternate)->altFileId)
        ++alternate;
    ASSERT_LT(alternate, CONST_EFFECTS) << "an effect with an alternate model";
    CCharView * view = Char(4);
    EXPECT_EQ(ConstEffectGet(alternate)->fileId, view->ProjectileFile(alternate));
    s_world.alternateContent = true;
    EXPECT_EQ(ConstEffectGet(alternate)->altFileId, view->ProjectileFile(alternate));
    EXPECT_EQ(ConstEffectGet(143)->altFileId ? ConstEffectGet(143)->altFileId : ConstEffectGet(143)->fileId,
              view->ProjectileFile(143));
    s_world.alternateContent = false;

    ItItemApplyGeneral(ItItemCreate(40), 777, 36, 0, 0, 0, 0, 0, 0);
    view->SetHeldItems(40, 0);
    EXPECT_EQ(777u, view->ProjectileFile(143));
    EXPECT_EQ(ConstEffectGet(142)->fileId, view->ProjectileFile(142)) << "only effect 143 throws the item";
}

} // namespace
