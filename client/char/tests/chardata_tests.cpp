#include "client/char/chardata.h"

#include "testing/qvtest.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TEST(CharData, AppearanceSlotsPackIntoTheirBits) {
    EXPECT_EQ(CharDataAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, (uint32_t) -1), 15u << 1);
    EXPECT_EQ(CharDataAppearanceSlotUnpack(CHAR_APPEARANCE_HEIGHT, 15u << 1), 15u);
    uint32_t dword = 0;
    for (unsigned slot = 0; slot < CHAR_APPEARANCE_SLOTS; ++slot)
        dword |= CharDataAppearanceSlotPack(slot, 0xffffffff);
    EXPECT_EQ(dword, 0xffffffffu);  // the slots tile the dword
    EXPECT_EQ(CharDataAppearanceSlotPack(CHAR_APPEARANCE_PROFESSION, 7), 7u << 20);
    EXPECT_EQ(CharDataAppearanceSlotUnpack(CHAR_APPEARANCE_FACE, 0x3f000000), 63u);
    EXPECT_ASSERT(CharDataAppearanceSlotPack(CHAR_APPEARANCE_SLOTS, 0), "slot < arrsize(s_appearanceSlot)");
}

TEST(CharData, AttributePointsAndTrainerPrices) {
    EXPECT_EQ(CharDataAttribGetPoints(0), 0);
    EXPECT_EQ(CharDataAttribGetPoints(12), 20);
    EXPECT_EQ(CharDataAttribGetNextPoints(0), 1);
    EXPECT_EQ(CharDataAttribGetNextPoints(12), -1);
    EXPECT_ASSERT(CharDataAttribGetNextPoints(13), "level < arrsize(s_attribPoints)");
    EXPECT_EQ(CharDataSkillTrainerPrice(0), 50u);
    EXPECT_EQ(CharDataSkillTrainerPrice(20), 1000u);
    EXPECT_EQ(CharDataSkillTrainerPrice(25), 1000u);
}

TEST(CharData, ExperienceRangesFollowTheCurve) {
    struct { unsigned experience, reached, next; } const cases[] = {
        { 0, 0, 2000 }, { 1999, 0, 2000 }, { 2000, 2000, 4600 }, { 168000, 168000, 182600 },
        { 182599, 168000, 182600 }, { 182600, 182600, 197600 }, { 197600, 197600, 212600 },
    };
    for (const auto & c : cases) {
        unsigned reached, next;
        CharDataExperienceGetSkillRange(c.experience, &reached, &next);
        EXPECT_EQ(reached, c.reached) << c.experience;
        EXPECT_EQ(next, c.next) << c.experience;
    }
    // The closed form: the largest n whose requirement is reached.
    for (unsigned e = 0; e < 400000; e += 37) {
        unsigned n = 0;
        while (CharDataExperienceGetSkillRequirement(n + 1) <= e)
            ++n;
        unsigned reached, next;
        CharDataExperienceGetSkillRange(e, &reached, &next);
        ASSERT_EQ(reached, CharDataExperienceGetSkillRequirement(n)) << e;
        ASSERT_EQ(next, CharDataExperienceGetSkillRequirement(n + 1)) << e;
    }
}

// Written with Python's struct.pack('<HHII4IIB4x', ...) followed by '<HHB'
// entries, from the words of CharSummaryFixture.
constexpr uint8_t CHARSUM_V6_BLOB[] = {
    0x06, 0x00, 0xef, 0xbe, 0x0d, 0xf0, 0xfe, 0xca, 0x78, 0x56, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01,
    0x08, 0x07, 0x06, 0x05, 0x0c, 0x0b, 0x0a, 0x09, 0xef, 0xbe, 0xad, 0xde, 0x59, 0x6f, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x00, 0x34, 0x12, 0x78, 0x56, 0x7f, 0xdc, 0xfe, 0xa9, 0x0b, 0x80,
};

// A version-3 blob (no reserved field) of a profession-7 character with one entry.
constexpr uint8_t CHARSUM_V3_BLOB[] = {
    0x03, 0x00, 0x11, 0x00, 0x22, 0x00, 0x00, 0x00, 0x03, 0x00, 0x70, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00,
    0x01, 0xaa, 0xaa, 0xbb, 0xbb,
};

CharSummary CharSummaryFixture () {
    CharSummary s = {};
    uint32_t * w  = s.word;
    w[0]          = 0x12345678;
    w[1]          = 9;
    w[2]          = 0x01020304;
    w[3]          = 0x05060708;
    w[4]          = 0x090a0b0c;
    w[5]          = 0xdeadbeef;
    w[6]          = 2;
    w[7]          = 0x1234;
    w[8]          = 0xfedc;
    w[12]         = 0x5678;
    w[13]         = 0x0ba9;
    w[17]         = 0x7f;
    w[18]         = 0x80;
    w[22]         = 21;
    w[23]         = 0xbeef;
    w[24]         = 0xcafef00d;
    w[25]         = 1;
    w[26]         = 11;
    w[27]         = 1;
    return s;
}

TEST(CharSummary, CurrentBlobsRoundTrip) {
    TArray<uint8_t> blob;
    CharSummaryEncode(CharSummaryFixture(), &blob);
    ASSERT_EQ(blob.Count(), sizeof(CHARSUM_V6_BLOB));
    EXPECT_EQ(memcmp(blob.Ptr(), CHARSUM_V6_BLOB, sizeof(CHARSUM_V6_BLOB)), 0);

    CharSummary decoded;
    bool        converted = true;
    ASSERT_TRUE(MissionCliCharSummaryDecode(sizeof(CHARSUM_V6_BLOB), CHARSUM_V6_BLOB, &decoded, &converted));
    EXPECT_FALSE(converted);
    CharSummary expected = CharSummaryFixture();
    EXPECT_EQ(memcmp(&decoded, &expected, sizeof(decoded)), 0);
}

TEST(CharSummary, OlderBlobsAreConverted) {
    CharSummary s;
    bool        converted = false;
    ASSERT_TRUE(CharSummaryDecode(sizeof(CHARSUM_V3_BLOB), CHARSUM_V3_BLOB, &s, &converted));
    EXPECT_TRUE(converted);
    EXPECT_EQ(s.word[1], 2u);  // profession 7
    EXPECT_EQ(s.word[22], 0u);
    EXPECT_EQ(s.word[26], 0u);
    EXPECT_EQ(s.word[27], 1u);
    EXPECT_EQ(s.word[0], 0x00700003u);
    EXPECT_EQ(s.word[23], 0x11u);
    EXPECT_EQ(s.word[5], 4u);
    EXPECT_EQ(s.word[6], 1u);
    EXPECT_EQ(s.word[7], 0xaaaau);
    EXPECT_EQ(s.word[12], 0xbbbbu);
    EXPECT_EQ(s.word[17], 0u);

    // Profession 1 gives word 1 = 1.
    std::vector<uint8_t> other(CHARSUM_V3_BLOB, CHARSUM_V3_BLOB + sizeof(CHARSUM_V3_BLOB));
    other[10] = 0x10;
    ASSERT_TRUE(CharSummaryDecode((unsigned) other.size(), other.data(), &s, &converted));
    EXPECT_EQ(s.word[1], 1u);

    // Version 4: the version-5 layout without bit 14, with four-byte entries.
    std::vector<uint8_t> v4(CHARSUM_V6_BLOB, CHARSUM_V6_BLOB + 37);
    v4[0]  = 4;
    v4[29] = 0x2f;  // bit 14 clear
    v4[32] = 1;
    for (uint8_t b : { 0x01, 0x02, 0x03, 0x04 })
        v4.push_back(b);
    ASSERT_TRUE(CharSummaryDecode((unsigned) v4.size(), v4.data(), &s, &converted));
    EXPECT_TRUE(converted);
    EXPECT_EQ(s.word[27], 1u);
    EXPECT_EQ(s.word[26], 11u);
    EXPECT_EQ(s.word[7], 0x0201u);
    EXPECT_EQ(s.word[12], 0x0403u);
}

TEST(CharSummary, BadBlobsGiveFalseAndAZeroSummary) {
    std::vector<uint8_t> v6(CHARSUM_V6_BLOB, CHARSUM_V6_BLOB + sizeof(CHARSUM_V6_BLOB));
    std::vector<uint8_t> tooNew = v6, tooOld = v6, tooMany = v6, v3Short(CHARSUM_V3_BLOB, CHARSUM_V3_BLOB + 36);
    tooNew[0]   = 7;
    tooOld[0]   = 2;
    tooMany[32] = 6;
    v6.pop_back();
    struct { const std::vector<uint8_t> * blob; unsigned bytes; } const cases[] = {
        { &v6, 0 }, { &v6, 1 }, { &v6, (unsigned) v6.size() }, { &tooNew, 47 }, { &tooOld, 47 },
        { &tooMany, 47 }, { &v3Short, 36 },
    };
    for (const auto & c : cases) {
        CharSummary s;
        memset(&s, 0xcc, sizeof(s));
        bool converted = true;
        EXPECT_FALSE(CharSummaryDecode(c.bytes, c.blob->data(), &s, &converted));
        EXPECT_FALSE(converted);
        for (uint32_t w : s.word)
            ASSERT_EQ(w, 0u);
    }
}

} // namespace
