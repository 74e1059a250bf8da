#include "client/account/accttemplate.h"

#include "base/services/bitio.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"

#include "testing/qvtest.h"

#include <cstring>
#include <string>

namespace {

// Codes cross-checked with a short Python encoder that packs the fields least
// significant bit first and maps 6-bit groups to the base64 alphabet.
constexpr wchar_t TEMPLATE_EMPTY_EQUIP[]   = L"PkJA";
constexpr wchar_t TEMPLATE_PRIMARY_ONLY[]  = L"OQAAAAAAAAAAAAAA";
constexpr wchar_t TEMPLATE_TWO_ATTRIBS[]   = L"OQISEZ7AAAAAAAAAAAA";  // 1/2, attributes 17:12 and 22:3
constexpr wchar_t TEMPLATE_ONE_ITEM[]      = L"PkZELtLQhB";           // slot 2, item 300, unlocks 5 and 389, colour 13

std::wstring TemplateEncodeSkillText (const AccountTemplateDataSkill & data) {
    TArray<wchar_t> code;
    AccountTemplateEncodeSkill(data, &code);
    EXPECT_EQ(code.Count(), wcslen(code.Ptr()) + 1);
    return code.Ptr();
}

std::wstring TemplateEncodeEquipText (const AccountTemplateDataEquip & data) {
    TArray<wchar_t> code;
    AccountTemplateEncodeEquip(data, &code);
    return code.Ptr();
}

AccountTemplateDataSkill TemplateTwoAttribs () {
    AccountTemplateDataSkill data = {};
    data.profPrimary              = 1;
    data.profSecondary            = 2;
    data.attribCount              = 2;
    data.attrib[0]                = 17;
    data.attribValue[0]           = 12;
    data.attrib[1]                = 22;
    data.attribValue[1]           = 3;
    return data;
}

AccountTemplateDataEquip TemplateOneItem () {
    AccountTemplateDataEquip data = {};
    data.itemCount                = 1;
    data.item[0]                  = { 2, 300, 2, { 5, 389, 0 }, 13 };
    return data;
}

// A skill a template may hold, of the given profession.
unsigned TemplateFindSkill (unsigned profession) {
    for (unsigned id = 1; id < SKILLS; ++id) {
        const ConstSkillData * data = ConstSkillGetData(id);
        if (data->usable == 1 && data->profession == profession)
            return id;
    }
    return 0;
}

unsigned TemplateReadCodeOf (const wchar_t code[]) {
    char narrow[64];
    size_t i = 0;
    for (; code[i] && i + 1 < sizeof(narrow); ++i)
        narrow[i] = (char) code[i];
    narrow[i] = 0;
    TArray<uint8_t> bytes;
    TemplateCodeFromBase64(&bytes, narrow);
    BitReader reader;
    BitReaderInitArray(&reader, bytes);
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
    return AccountTemplateReadCode(&reader, &skill, &equip);
}

TEST(AccountTemplate, CodesMatchTheReferenceEncoder) {
    AccountTemplateDataEquip empty = {};
    EXPECT_EQ(TemplateEncodeEquipText(empty), TEMPLATE_EMPTY_EQUIP);
    EXPECT_EQ(TemplateEncodeEquipText(TemplateOneItem()), TEMPLATE_ONE_ITEM);
    AccountTemplateDataSkill primary = {};
    primary.profPrimary              = 1;
    EXPECT_EQ(TemplateEncodeSkillText(primary), TEMPLATE_PRIMARY_ONLY);
    EXPECT_EQ(TemplateEncodeSkillText(TemplateTwoAttribs()), TEMPLATE_TWO_ATTRIBS);
}

TEST(AccountTemplate, CodesDecodeBack) {
    ASSERT_EQ(ConstAttribGetProfession(17), 1u);
    ASSERT_EQ(ConstAttribGetProfession(22), 2u);
    ASSERT_FALSE(ConstAttribIsPrimary(22));
    unsigned error = 0;
    AccountTemplateDataSkill skill;
    ASSERT_TRUE(AccountTemplateDecodeSkill(TEMPLATE_TWO_ATTRIBS, &skill, &error));
    EXPECT_EQ(error, 3u);
    AccountTemplateDataSkill expected = TemplateTwoAttribs();
    EXPECT_EQ(memcmp(&skill, &expected, sizeof(skill)), 0);

    AccountTemplateDataEquip equip;
    memset(&equip, 0xcc, sizeof(equip));
    ASSERT_TRUE(AccountTemplateDecodeEquip(TEMPLATE_EMPTY_EQUIP, &equip, &error));
    EXPECT_EQ(equip.itemCount, 0u);
    ASSERT_TRUE(AccountTemplateDecodeEquip(TEMPLATE_ONE_ITEM, &equip, &error));
    AccountTemplateDataEquip item = TemplateOneItem();
    EXPECT_EQ(memcmp(&equip, &item, sizeof(equip)), 0);

    // Skills and wide fields round-trip through the writer's width codes.
    unsigned own = TemplateFindSkill(1), neutral = TemplateFindSkill(0);
    ASSERT_NE(own, 0u);
    AccountTemplateDataSkill withSkills = {};
    withSkills.profPrimary              = 10;
    withSkills.profSecondary            = 1;
    withSkills.skill[0]                 = own;
    withSkills.skill[7]                 = neutral;
    std::wstring code                   = TemplateEncodeSkillText(withSkills);
    ASSERT_TRUE(AccountTemplateDecodeSkill(code.c_str(), &skill, &error));
    EXPECT_EQ(memcmp(&skill, &withSkills, sizeof(skill)), 0);
}

TEST(AccountTemplate, TrailingTextIsIgnoredAndCutCodesFail) {
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
    unsigned error = 0;
    for (std::wstring suffix : { L"  ", L"]", L" ]" }) {
        std::wstring code = std::wstring(TEMPLATE_TWO_ATTRIBS) + suffix;
        EXPECT_TRUE(AccountTemplateDecodeSkill(code.c_str(), &skill, &error));
    }
    std::wstring cut(TEMPLATE_TWO_ATTRIBS);
    cut.pop_back();
    memset(&skill, 0xcc, sizeof(skill));
    EXPECT_FALSE(AccountTemplateDecodeSkill(cut.c_str(), &skill, &error));
    EXPECT_EQ(error, 0u);
    for (unsigned i = 0; i < sizeof(skill) / 4; ++i)
        ASSERT_EQ(((const uint32_t *) &skill)[i], 0u);

    EXPECT_FALSE(AccountTemplateDecodeEquip(TEMPLATE_PRIMARY_ONLY, &equip, &error));
    EXPECT_FALSE(AccountTemplateDecodeSkill(TEMPLATE_EMPTY_EQUIP, &skill, &error));
    EXPECT_FALSE(AccountTemplateDecodeSkill(L"", &skill, &error));
}

TEST(AccountTemplate, ReadCodeTellsTheKinds) {
    EXPECT_EQ(TemplateReadCodeOf(TEMPLATE_PRIMARY_ONLY), (unsigned) TEMPLATE_CODE_SKILL);
    EXPECT_EQ(TemplateReadCodeOf(TEMPLATE_EMPTY_EQUIP), (unsigned) TEMPLATE_CODE_EQUIP);
    // Old codes: header 1 then an equipment body (9, 9, no items) is equipment;
    // any other header but 14 and 15, then a skill body, is a skill template.
    TArray<uint8_t> bytes;
    BitWriter       writer;
    BitWriterInit(&writer, &bytes);
    BitWriterWrite(&writer, 4, 1);
    BitWriterWrite(&writer, 4, 9);
    BitWriterWrite(&writer, 4, 9);
    BitWriterWrite(&writer, 3, 0);
    BitWriterFlush(&writer);
    TArray<char> digits;
    TemplateCodeToBase64(&digits, bytes);
    digits.Add(0);
    std::wstring oldEquip(digits.Ptr(), digits.Ptr() + digits.Count() - 1);
    EXPECT_EQ(TemplateReadCodeOf(oldEquip.c_str()), (unsigned) TEMPLATE_CODE_EQUIP);
    AccountTemplateDataEquip equip;
    unsigned error;
    EXPECT_TRUE(AccountTemplateDecodeEquip(oldEquip.c_str(), &equip, &error));
    AccountTemplateDataSkill skill;
    EXPECT_FALSE(AccountTemplateDecodeSkill(oldEquip.c_str(), &skill, &error));  // too short as a skill body

    for (unsigned header : { 0u, 2u, 13u }) {
        TArray<uint8_t> old;
        BitWriterInit(&writer, &old);
        BitWriterWrite(&writer, 4, header);
        BitWriterWrite(&writer, 2, 0);
        BitWriterWrite(&writer, 4, 1);
        BitWriterWrite(&writer, 4, 0);
        BitWriterWrite(&writer, 4, 0);
        BitWriterWrite(&writer, 4, 0);
        BitWriterWrite(&writer, 4, 0);
        for (unsigned i = 0; i < 8; ++i)
            BitWriterWrite(&writer, 8, 0);
        BitWriterFlush(&writer);
        digits.SetCount(0);
        TemplateCodeToBase64(&digits, old);
        digits.Add(0);
        std::wstring code(digits.Ptr(), digits.Ptr() + digits.Count() - 1);
        EXPECT_EQ(TemplateReadCodeOf(code.c_str()), (unsigned) TEMPLATE_CODE_SKILL) << header;
    }
}

TEST(AccountTemplate, OutOfRangeFieldsAreInvalid) {
    // Equipment items with a bad colour, index or unlock; skills with bad ids.
    struct { unsigned slot, item, upgrades, color, unlock; } const items[] = {
        { 0, 0, 0, 1, 0 }, { 0, 340, 0, 0, 0 }, { 0, 0, 0, 14, 0 }, { 0, 0, 1, 0, 390 },
    };
    for (const auto & c : items) {
        TArray<uint8_t> bytes;
        BitWriter       writer;
        BitWriterInit(&writer, &bytes);
        for (auto [bits, value] : { std::pair{ 4u, 15u }, { 4u, 0u }, { 4u, 9u }, { 4u, 9u }, { 3u, 1u },
                                    { 3u, c.slot }, { 9u, c.item }, { 2u, c.upgrades }, { 4u, c.color } })
            BitWriterWrite(&writer, bits, value);
        for (unsigned u = 0; u < c.upgrades; ++u)
            BitWriterWrite(&writer, 9, c.unlock);
        BitWriterFlush(&writer);
        BitReader reader;
        BitReaderInitArray(&reader, bytes);
        AccountTemplateDataEquip equip;
        EXPECT_FALSE(AccountTemplateReadEquipCode(&equip, &reader)) << c.item << " " << c.color << " " << c.unlock;
        EXPECT_EQ(equip.itemCount, 0u);
    }
    AccountTemplateDataEquip slot9 = TemplateOneItem();
    slot9.item[0].slot             = 9;
    EXPECT_ASSERT(TemplateEncodeEquipText(slot9), "item.slot < (1u << TEMPLATE_SLOT_BITS)");

    struct { unsigned primary, secondary, attrib, rank, skill; } const skills[] = {
        { 0, 0, 17, 1, 0 },     // no primary profession
        { 1, 11, 17, 1, 0 },    // secondary out of range
        { 1, 0, 17, 13, 0 },    // rank 13
        { 1, 0, 51, 1, 0 },     // attribute id above 50
        { 1, 0, 22, 1, 0 },     // attribute of another profession
        { 1, 0, 17, 1, 3433 },  // skill id out of range
        { 1, 0, 17, 1, 0xffff },
    };
    for (const auto & c : skills) {
        TArray<uint8_t> bytes;
        BitWriter       writer;
        BitWriterInit(&writer, &bytes);
        for (auto [bits, value] : { std::pair{ 4u, 14u }, { 4u, 0u }, { 2u, 1u }, { 6u, c.primary }, { 6u, c.secondary },
                                    { 4u, 1u }, { 4u, 3u }, { 7u, c.attrib }, { 4u, c.rank }, { 4u, 8u } })
            BitWriterWrite(&writer, bits, value);
        for (unsigned i = 0; i < 8; ++i)
            BitWriterWrite(&writer, 16, i ? 0 : c.skill);
        BitWriterFlush(&writer);
        BitReader reader;
        BitReaderInitArray(&reader, bytes);
        AccountTemplateDataSkill skill;
        EXPECT_FALSE(AccountTemplateReadSkillCode(&skill, &reader)) << c.primary << " " << c.attrib << " " << c.skill;
        EXPECT_EQ(skill.profPrimary, 0u);
    }
}

TEST(AccountTemplate, SecondaryProfessionIsKeptOnlyWhenUsed) {
    AccountTemplateDataSkill used = TemplateTwoAttribs();
    AccountTemplateFixSecondaryProfession(&used);
    EXPECT_EQ(used.profSecondary, 2u);

    AccountTemplateDataSkill unused = TemplateTwoAttribs();
    unused.attribCount              = 1;
    AccountTemplateFixSecondaryProfession(&unused);
    EXPECT_EQ(unused.profSecondary, 0u);

    unsigned secondarySkill = TemplateFindSkill(2);
    ASSERT_NE(secondarySkill, 0u);
    AccountTemplateDataSkill bySkill = unused;
    bySkill.profSecondary            = 2;
    bySkill.skill[5]                 = secondarySkill;
    EXPECT_TRUE(AccountTemplateUsesSecondaryProfession(bySkill));
}

} // namespace
