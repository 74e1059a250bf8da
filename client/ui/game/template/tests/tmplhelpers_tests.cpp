#include "client/ui/game/template/tests/tmpltest.h"

#include "base/services/bitio.h"
#include "client/char/charagent.h"
#include "client/const/constchar.h"

#include <cstring>

namespace {

class TemplateRules : public TemplateFixture {
protected:
    CodedText ProfessionName (uint32_t profession) {
        return TextEncode(ConstCharGetProfessionTextId(profession));
    }
    // Each sent message as its id and its first words.
    std::vector<std::vector<uint32_t>> Sent (std::initializer_list<unsigned> words) {
        std::vector<std::vector<uint32_t>> sent;
        for (const GameStateSent & message : TakeSent()) {
            sent.push_back({ message.id });
            for (unsigned word : words)
                sent.back().push_back(message.Word(word));
        }
        return sent;
    }
};

TEST_F(TemplateRules, SkillCheckFlagsAndTheirTexts) {
    Professions(OWN_AGENT, 4, 0);
    Professions(HERO_AGENT, 4, 0);
    SecondaryBits(OWN_AGENT, 1u << 4);
    // A template of primary 4 that uses secondary 6 through a skill.
    const AccountTemplateDataSkill usesSix = Skills(4, 6, { SKILL_PROF4, SKILL_PROF6 });
    const AccountTemplateDataSkill wrong   = Skills(7, 0, {});
    struct Case {
        const char *                     what;
        uint32_t                         agent;
        const AccountTemplateDataSkill * data;
        bool                             observer, outpost;
        uint32_t                         flags;
    };
    const Case cases[] = {
        { "another primary", HERO_AGENT, &wrong, false, true, 0x10 },
        { "a secondary not unlocked on the own character", OWN_AGENT, &usesSix, false, true, 0x2 },
        { "a hero is never secondary-locked", HERO_AGENT, &usesSix, false, true, 0 },
        { "away from an outpost", HERO_AGENT, &usesSix, false, false, 0x1 },
        { "an observer gets 0x1 alone", OWN_AGENT, &wrong, true, false, 0x1 },
    };
    for (const Case & c : cases) {
        Observe(c.observer);
        MissionCliGetContext()->map = c.outpost ? MISSION_MAP_OUTPOST : MISSION_MAP_GAME;
        uint32_t flags = 0xdead;
        EXPECT_EQ(c.flags == 0, TemplatesSkillsCanApply(c.agent, *c.data, &flags)) << c.what;
        EXPECT_EQ(c.flags, flags) << c.what;
        EXPECT_EQ(c.flags == 0, TemplatesSkillsCanApply(c.agent, *c.data, nullptr)) << c.what;
    }
    Observe(false);
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;

    // 0x10 names the template's primary, the target's and the target.
    std::wstring expected = TextEncodeParams(47356, { { 10, ProfessionName(7) }, { 11, ProfessionName(4) },
                                                      { 12, CharCliAgentGetName(HERO_AGENT) } });
    EXPECT_EQ(expected, Str(TemplatesGetApplyErrorText(HERO_AGENT, 0x10 | 0x1, 7, 0)));
    expected = TextEncodeParams(47352, { { 10, ProfessionName(6) } });
    EXPECT_EQ(expected, Str(TemplatesGetApplyErrorText(OWN_AGENT, 0x2, 4, 6)));
    // Nothing to show for a location failure or a check without a bit.
    EXPECT_EQ(nullptr, TemplatesGetApplyErrorText(OWN_AGENT, 0x1, 4, 6));
    EXPECT_EQ(nullptr, TemplatesGetApplyErrorText(OWN_AGENT, 0, 4, 0));
    EXPECT_EQ(nullptr, TemplatesGetApplyErrorText(OWN_AGENT, 0x10, 12, 0));
}

TEST_F(TemplateRules, SecondaryLockLiftsWithTheProfessionBit) {
    Professions(OWN_AGENT, 4, 0);
    const AccountTemplateDataSkill usesSix = Skills(4, 6, {}, { { ATTRIB_PROF4, 8 }, { ATTRIB_PROF6, 5 } });
    SecondaryBits(OWN_AGENT, 1u << 4);
    uint32_t flags = 0;
    EXPECT_FALSE(TemplatesSkillsCanApply(OWN_AGENT, usesSix, &flags));
    EXPECT_EQ(0x2u, flags);
    SecondaryBits(OWN_AGENT, (1u << 4) | (1u << 6));
    EXPECT_TRUE(TemplatesSkillsCanApply(OWN_AGENT, usesSix, &flags));
    EXPECT_EQ(0u, flags);
}

TEST_F(TemplateRules, EquipmentCheckTakesTheArmourProfessions) {
    Professions(HERO_AGENT, 3);
    struct Case {
        const char *             what;
        AccountTemplateDataEquip data;
        uint32_t                 flags, profession;
    };
    const Case cases[] = {
        { "any-profession items and upgrades", Equip({ Piece(2, PVP_ITEM_ANY), Piece(4, 0, { UNLOCK_ANY, 7 }) }), 0,
          11 },
        { "an item of another profession", Equip({ Piece(3, PVP_ITEM_ANY), Piece(5, PVP_ITEM_PROF5) }), 0x10, 5 },
        { "an item's index hides its upgrades", Equip({ Piece(6, PVP_ITEM_ANY, { UNLOCK_PROF6 }) }), 0, 11 },
        { "an upgrade of another profession", Equip({ Piece(6, 0, { UNLOCK_PROF6, UNLOCK_ANY }) }), 0x10, 6 },
        { "weapons are not armour", Equip({ Piece(0, PVP_ITEM_PROF5), Piece(1, 0, { UNLOCK_PROF6 }) }), 0, 11 },
        { "no items", Equip({}), 0, 11 },
    };
    for (const Case & c : cases) {
        for (uint32_t primary : { 3u, 7u }) {
            Professions(HERO_AGENT, primary);
            uint32_t flags = 0xdead, profession = 0xdead;
            EXPECT_EQ(c.flags == 0, TemplatesEquipmentCanApply(HERO_AGENT, c.data, &flags, &profession)) << c.what;
            EXPECT_EQ(c.flags, flags) << c.what << " " << primary;
            EXPECT_EQ(c.profession, profession) << c.what;
        }
    }
    // A piece bound to the hero's own profession passes.
    Professions(HERO_AGENT, 5);
    EXPECT_TRUE(TemplatesEquipmentCanApply(HERO_AGENT, Equip({ Piece(5, PVP_ITEM_PROF5) }), nullptr, nullptr));
}

TEST_F(TemplateRules, EquipmentOnTheOwnCharacterNeedsThePlayerFlag) {
    Professions(OWN_AGENT, 3);
    const AccountTemplateDataEquip data = Equip({ Piece(5, PVP_ITEM_PROF5) });
    OwnFlag800(false);
    uint32_t flags = 0xdead, profession = 0;
    EXPECT_FALSE(TemplatesEquipmentCanApply(OWN_AGENT, data, &flags, &profession));
    EXPECT_EQ(0u, flags) << "fails without a bit";
    EXPECT_EQ(nullptr, TemplatesGetApplyErrorText(OWN_AGENT, flags, 0, 0));
    OwnFlag800(true);
    EXPECT_FALSE(TemplatesEquipmentCanApply(OWN_AGENT, data, &flags, &profession));
    EXPECT_EQ(0x10u, flags);
    EXPECT_EQ(5u, profession);
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    EXPECT_FALSE(TemplatesEquipmentCanApply(OWN_AGENT, Equip({}), &flags, nullptr));
    EXPECT_EQ(0x1u, flags);
    Observe(true);
    OwnFlag800(false);
    EXPECT_FALSE(TemplatesEquipmentCanApply(OWN_AGENT, data, &flags, nullptr));
    EXPECT_EQ(0x1u, flags) << "an observer is told so before anything else";
}

TEST_F(TemplateRules, OutOfRangeDataFailsWithoutABitOrAnAssertion) {
    Professions(OWN_AGENT, 4);
    Professions(HERO_AGENT, 4);
    SecondaryBits(OWN_AGENT, 0xffe);
    std::vector<AccountTemplateDataSkill> skills = {
        Skills(4, 0, { 4000 }), Skills(4, 0, {}, { { 60, 3 } }), Skills(12, 0, {}), Skills(4, 12, {}),
    };
    AccountTemplateDataSkill tooMany = Skills(4, 0, {});
    tooMany.attribCount              = 40;
    skills.push_back(tooMany);
    for (const AccountTemplateDataSkill & data : skills) {
        uint32_t flags = 0xdead;
        EXPECT_FALSE(TemplatesSkillsCanApply(OWN_AGENT, data, &flags));
        EXPECT_EQ(0u, flags);
    }
    EXPECT_EQ(nullptr, TemplatesGetApplyErrorText(OWN_AGENT, 0x2, 4, 12));
    AccountTemplateDataEquip tooManyItems = Equip({});
    tooManyItems.itemCount                = 9;
    for (const AccountTemplateDataEquip & data :
         { Equip({ Piece(10, PVP_ITEM_ANY) }), Equip({ Piece(9, PVP_ITEM_ANY) }), Equip({ Piece(3, 400) }),
           Equip({ Piece(3, 0, { 395 }) }), Equip({ Piece(40, 0) }), tooManyItems }) {
        uint32_t flags = 0xdead;
        EXPECT_FALSE(TemplatesEquipmentCanApply(HERO_AGENT, data, &flags, nullptr));
        EXPECT_EQ(0u, flags);
    }
}

TEST_F(TemplateRules, CraftedCodesOutsideTheTablesDecodeAsInvalid) {
    auto text = [] (const TArray<uint8_t> & bytes) {
        TArray<char> digits;
        TemplateCodeToBase64(&digits, bytes);
        return std::wstring(digits.begin(), digits.end());
    };
    // A skill code: kind 14, version 0, professions of 4 bits, one attribute
    // of 6 bits, skills of 12 bits.
    auto skillCode = [&text] (unsigned primary, unsigned attrib, unsigned skill) {
        TArray<uint8_t> bytes;
        BitWriter       writer;
        BitWriterInit(&writer, &bytes);
        for (auto [bits, value] : std::initializer_list<std::pair<unsigned, unsigned>>{
                 { 4, 14 }, { 4, 0 }, { 2, 0 }, { 4, primary }, { 4, 0 }, { 4, 1 }, { 4, 2 }, { 6, attrib },
                 { 4, 8 }, { 4, 4 } })
            BitWriterWrite(&writer, bits, value);
        for (unsigned slot = 0; slot < TEMPLATE_SKILLS; ++slot)
            BitWriterWrite(&writer, 12, slot ? 0 : skill);
        BitWriterFlush(&writer);
        return text(bytes);
    };
    // An equipment code: kind 15, version 0, item and unlock ids of 9 bits.
    auto equipCode = [&text] (unsigned pvpItem, unsigned unlock) {
        TArray<uint8_t> bytes;
        BitWriter       writer;
        BitWriterInit(&writer, &bytes);
        for (auto [bits, value] : std::initializer_list<std::pair<unsigned, unsigned>>{
                 { 4, 15 }, { 4, 0 }, { 4, 9 }, { 4, 9 }, { 3, 1 }, { 3, 7 }, { 9, pvpItem }, { 2, 1 }, { 4, 0 },
                 { 9, unlock } })
            BitWriterWrite(&writer, bits, value);
        BitWriterFlush(&writer);
        return text(bytes);
    };
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
    // The well-formed neighbours decode, so the fields are where we put them.
    ASSERT_TRUE(AccountCliTemplateDecodeSkill(skillCode(4, ATTRIB_PROF4, SKILL_PROF4).c_str(), &skill, nullptr));
    EXPECT_EQ(SKILL_PROF4, skill.skill[0]);
    ASSERT_TRUE(AccountCliTemplateDecodeEquip(equipCode(PVP_ITEM_ANY, UNLOCK_ANY).c_str(), &equip, nullptr));
    EXPECT_EQ(PVP_ITEM_ANY, equip.item[0].pvpItem);
    for (const std::wstring & code :
         { skillCode(4, ATTRIB_PROF4, 4000), skillCode(4, 60, SKILL_PROF4), skillCode(12, ATTRIB_PROF4, 0) }) {
        unsigned error = 7;
        EXPECT_FALSE(AccountCliTemplateDecodeSkill(code.c_str(), &skill, &error));
        EXPECT_EQ(ACCOUNT_TEMPLATE_ERR_CODE, error);
        EXPECT_EQ(0u, skill.profPrimary);
    }
    for (const std::wstring & code : { equipCode(400, UNLOCK_ANY), equipCode(PVP_ITEM_ANY, 395) }) {
        EXPECT_FALSE(AccountCliTemplateDecodeEquip(code.c_str(), &equip, nullptr));
        EXPECT_EQ(0u, equip.itemCount);
    }
}

TEST_F(TemplateRules, EquipmentApplyAsksForPvpItemsSlotBySlot) {
    Professions(HERO_AGENT, 3);
    Inventory(HERO_INVENTORY);
    Wear(HERO_INVENTORY, 70, 2, 0, false);   // the hero's own chest piece
    Wear(HERO_INVENTORY, 71, 3, 12, true);   // a PvP piece
    TakeSent();
    const AccountTemplateDataEquip data =
        Equip({ Piece(2, PVP_ITEM_ANY), Piece(3, 0, { UNLOCK_ANY, 9 }, 4), Piece(4, 0) });
    TemplatesEquipmentApply(HERO_AGENT, data);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 132, HERO_INVENTORY, 0, 2, 4, 3, 255 },
                                                   { 132, HERO_INVENTORY, 0, 0, 0, 4, 255 } }),
              Sent({ 1, 2, 3, 6, 7, 8 }))
        << "slot 2 is kept; index 0 on a hero is asked for as it is";

    OwnFlag800(true);
    Professions(OWN_AGENT, 3);
    Inventory(OWN_INVENTORY);
    Wear(OWN_INVENTORY, 80, 3, 12, true);
    TakeSent();
    TemplatesEquipmentApply(OWN_AGENT, data);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 132, OWN_INVENTORY, PVP_ITEM_ANY, 0, 0, 2, 255 },
                                                   { 132, OWN_INVENTORY, 12, 2, 4, 3, 255 } }),
              Sent({ 1, 2, 3, 6, 7, 8 }))
        << "the own character reuses the worn index and skips an empty slot";
    EXPECT_ASSERT(TemplatesEquipmentApply(OWN_AGENT, Equip({ Piece(5, PVP_ITEM_PROF5) })),
                  "TemplatesEquipmentCanApply(targetAgentId, templateData, NULL, NULL)");
}

TEST_F(TemplateRules, SkillApplySendsSecondaryAttributesAndBar) {
    Professions(OWN_AGENT, 4, 0);
    SecondaryBits(OWN_AGENT, (1u << 4) | (1u << 6));
    const std::vector<uint32_t> none(8, 0);
    ASSERT_TRUE(Receive({ 217, OWN_AGENT, 8, (uintptr_t) none.data(), 8, (uintptr_t) none.data(), 1 }));
    TakeSent();
    TemplatesSkillsApply(OWN_AGENT, Skills(4, 6, { SKILL_PROF4, 0, SKILL_PROF6 }, { { ATTRIB_PROF4, 9 } }));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ 85, OWN_AGENT, 6 }), (std::vector<uint32_t>{ sent[0].id, sent[0].Word(1), sent[0].Word(2) }));
    EXPECT_EQ(14u, sent[1].id);
    EXPECT_EQ(91u, sent[2].id);
    // Without a used secondary no profession change is asked for.
    TemplatesSkillsApply(OWN_AGENT, Skills(4, 6, { SKILL_PROF4 }));
    sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(14u, sent[0].id);
    EXPECT_ASSERT(TemplatesSkillsApply(OWN_AGENT, Skills(5, 0, {})),
                  "TemplatesSkillsCanApply(targetAgentId, templateData, NULL)");
}

TEST_F(TemplateRules, CaptureReadsTheBarFromTheLastSlot) {
    Professions(OWN_AGENT, 4, 6);
    const std::vector<uint32_t> bar = { SKILL_PROF4, 3427, 3068, 3429, 0, 0, 0, SKILL_PROF4 };
    const std::vector<uint32_t> copies(8, 0);
    ASSERT_TRUE(Receive({ 217, OWN_AGENT, 8, (uintptr_t) bar.data(), 8, (uintptr_t) copies.data(), 1 }));

    AccountTemplateDataSkill data;
    memset(&data, 0xab, sizeof(data));
    TemplatesSkillDataFromAgent(OWN_AGENT, &data);
    EXPECT_EQ(4u, data.profPrimary);
    EXPECT_EQ(0u, data.profSecondary) << "a secondary used by nothing is cleared";
    EXPECT_EQ(0u, data.attribCount) << "no attribute points";
    EXPECT_EQ((std::vector<uint32_t>{ SKILL_PROF4, 3428, 411, 3429, 0, 0, 0, SKILL_PROF4 }),
              std::vector<uint32_t>(data.skill, data.skill + TEMPLATE_SKILLS));
    EXPECT_EQ(0u, data.attrib[0]) << "the record is zeroed first";

    // Ids, then base ranks, then ranks.
    const uint32_t ranks[] = { ATTRIB_PROF4, ATTRIB_PROF6, 0, 7, 0, 7 };
    ASSERT_TRUE(Receive({ 58, OWN_AGENT, 6, (uintptr_t) ranks }));
    const std::vector<uint32_t> withSix = { SKILL_PROF6 };
    ASSERT_TRUE(Receive({ 217, OWN_AGENT, 1, (uintptr_t) withSix.data(), 1, (uintptr_t) copies.data(), 1 }));
    TemplatesSkillDataFromAgent(OWN_AGENT, &data);
    EXPECT_EQ(6u, data.profSecondary);
    ASSERT_EQ(1u, data.attribCount) << "ranks of 1 and more";
    EXPECT_EQ(ATTRIB_PROF6, data.attrib[0]);
    EXPECT_EQ(7u, data.attribValue[0]);
}

TEST_F(TemplateRules, KindWords) {
    EXPECT_EQ(std::wstring(TextEncode(54246)), Str(TemplatesGetKindText(ACCOUNT_TEMPLATE_STORE_LOCAL, 0)));
    EXPECT_EQ(std::wstring(TextEncode(54245)), Str(TemplatesGetKindText(ACCOUNT_TEMPLATE_STORE_LOCAL, 1)));
    EXPECT_ASSERT(TemplatesGetKindText(ACCOUNT_TEMPLATE_STORE_LOCAL, 2), "No valid case for switch variable 'templateType'");
}

} // namespace
