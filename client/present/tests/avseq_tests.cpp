#include "client/present/avseq.h"

#include "engine/gr/tests/grtest.h"
#include "engine/model/tests/mdlseqtest.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using AvSeqTest = GrTest;

HModel AvSeqTestModel (const char name[], std::initializer_list<MdlTestSequence> sequences) {
    return ModelCreate(MdlTestSequenceFile(name, sequences).c_str(), { 0, 0, 0 }, 0, nullptr);
}

TEST_F(AvSeqTest, GroupMembersAreChosenByVariantOrAtRandom) {
    HModel model = AvSeqTestModel("avgroup", { { 5, 500 }, { 100, 1000 }, { 100, 1000 }, { 100, 1000 }, { 200, 250 } });
    const struct {
        uint32_t group;
        unsigned variant;
        int      index;
    } cases[] = { { 100, 5, 2 }, { 100, 1, 1 }, { 100, 3, 3 }, { 100, 4, 1 }, { 200, 7, 4 }, { 300, 1, -1 } };
    for (const auto & c : cases)
        EXPECT_EQ(c.index, SeqChooseIndex(model, c.group, c.variant)) << c.group << " variant " << c.variant;
    std::set<int> chosen;
    for (unsigned i = 0; i < 64; ++i)
        chosen.insert(SeqChooseIndex(model, 100, 0));
    EXPECT_EQ((std::set<int>{ 1, 2, 3 }), chosen);

    EXPECT_EQ(1.0f, SeqLength(model, -1));
    EXPECT_LT(SeqLength(model, 4), SeqLength(model, 1));
    EXPECT_TRUE(std::isinf(SeqEventTime(model, -1, 1)));
    EXPECT_TRUE(std::isinf(SeqEventTime(model, 1, 1))) << "a sequence without events";
    HandleClose(model);
}

TEST(AvSeq, FallbacksComeFromTheTableByAttempt) {
    EXPECT_EQ(0x12345678u, AvSeqGetFallback(0x12345678, 0));
    EXPECT_EQ(AV_SEQ_NONE, AvSeqGetFallback(0x12345678, 1));
    EXPECT_EQ(AV_SEQ_NONE, AvSeqGetFallback(0x12345678, 2));
    EXPECT_EQ(0x3712868Au, AvSeqGetFallback(0x337C96C1, 1));
    EXPECT_EQ(AV_SEQ_NONE, AvSeqGetFallback(0x337C96C1, 2));
    EXPECT_EQ(0x3712868Au, AvSeqGetFallback(0x34D2901F, 2));
    EXPECT_ASSERT(AvSeqGetFallback(0x337C96C1, 3), "attempt <= SEQ_FALLBACKS");
    // Every row is found past the collisions of its hash slot.
    unsigned withVariant = 0;
    for (const AvSeqFallbackRow & row : g_avSeqFallbackRows) {
        EXPECT_EQ(row.ids[1], AvSeqGetFallback(row.ids[0], 1)) << std::hex << row.ids[0];
        EXPECT_EQ(row.ids[2], AvSeqGetFallback(row.ids[0], 2)) << std::hex << row.ids[0];
        withVariant += row.ids[3] != AV_SEQ_NONE;
    }
    EXPECT_EQ(37u, withVariant);
}

TEST(AvSeq, LetterVariantsPackTheAlphabetIntoTwentyThreeCodes) {
    EXPECT_EQ(0xE0000018u, AvSeqLetterVariant(1, 'b'));
    const struct {
        char     letter;
        uint32_t code;
    } cases[] = { { 'a', 0 }, { 'j', 9 }, { 'k', 9 }, { 'p', 14 }, { 'q', 15 },
                  { 'u', 19 }, { 'v', 15 }, { 'w', 20 }, { 'x', 21 }, { 'y', 22 }, { 'z', 21 } };
    for (const auto & c : cases)
        EXPECT_EQ(c.code, AvSeqLetterVariant(0, c.letter) + 0x20000000u) << c.letter;
    std::set<uint32_t> ids;
    for (const char * letter = AV_SEQ_VARIANTS; *letter; ++letter)
        ids.insert(AvSeqLetterVariant(0x337C96C1, *letter));
    EXPECT_EQ(8u, ids.size());
}

// A model that has only the variant fallbacks plays them for the letter
// variants of every row that names one; other ids play its first sequence.
TEST_F(AvSeqTest, LetterVariantsOfRowsWithAVariantFallbackReachTheModels) {
    std::vector<uint32_t> fallbacks;
    for (const AvSeqFallbackRow & row : g_avSeqFallbackRows) {
        if (row.ids[3] != AV_SEQ_NONE && std::find(fallbacks.begin(), fallbacks.end(), row.ids[3]) == fallbacks.end())
            fallbacks.push_back(row.ids[3]);
    }
    std::sort(fallbacks.begin(), fallbacks.end());
    ASSERT_EQ(4u, fallbacks.size());
    HModel model = AvSeqTestModel("avvariants", { { 1, 100 },
                                                  { fallbacks[0], 100 },
                                                  { fallbacks[1], 100 },
                                                  { fallbacks[2], 100 },
                                                  { fallbacks[3], 100 } });
    AvSeqBuildFallbackTable();
    for (const AvSeqFallbackRow & row : g_avSeqFallbackRows) {
        for (const char * letter = AV_SEQ_VARIANTS; *letter; ++letter) {
            ModelPlaySequence(model, 1, MODEL_SEQ_FLAG_NO_BLEND);
            ModelPlaySequence(model, AvSeqLetterVariant(row.ids[0], *letter), MODEL_SEQ_FLAG_NO_BLEND);
            const unsigned expected = row.ids[3] == AV_SEQ_NONE
                                          ? 0
                                          : 1 + (unsigned) (std::find(fallbacks.begin(), fallbacks.end(), row.ids[3]) -
                                                            fallbacks.begin());
            EXPECT_EQ(expected, MdlTestPlaying(model)) << std::hex << row.ids[0] << " " << *letter;
        }
    }
    HandleClose(model);
}

} // namespace
