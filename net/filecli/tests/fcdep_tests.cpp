#include "testing/qvtest.h"

#include "net/filecli/fctasklocal.h"
#include "net/filecli/tests/fctestenv.h"

namespace {

std::vector<uint8_t> Words (std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (unsigned b = 0; b < 4; ++b)
            bytes.push_back((uint8_t) (word >> (8 * b)));
    return bytes;
}

std::vector<FcPair> Expand (std::initializer_list<uint32_t> baseIds, bool noDeps) {
    TArray<FcPair> pairs;
    for (uint32_t baseId : baseIds)
        pairs.Add({ 0, baseId });
    FcDepState state;
    FcDepExpand(&pairs, &state, noDeps);
    return std::vector<FcPair>(pairs.begin(), pairs.end());
}

std::vector<uint32_t> Bases (const std::vector<FcPair> & pairs) {
    std::vector<uint32_t> bases;
    for (const FcPair & pair : pairs)
        bases.push_back(pair.baseId);
    return bases;
}

class FcDepTest : public ::testing::Test {
protected:
    void TearDown () override { FcDepClear(); }
};

TEST_F(FcDepTest, ParseCodesOfMalformedTables) {
    struct Case {
        std::vector<uint8_t> bytes;
        unsigned             code;
    } cases[] = {
        { {}, FCDEP_ERR_SHORT },
        { { 0, 0, 0 }, FCDEP_ERR_SHORT },
        { Words({ 0, 0x3001 }), FCDEP_ERR_SHORT },              // entry head cut off
        { Words({ 1 }), FCDEP_ERR_VERSION },
        { Words({ 0, 0, 0x2000, 0 }), FCDEP_ERR_FILE_ID },
        { Words({ 0, 0x3001, 0, 0 }), FCDEP_ERR_BASE_ID },
        { Words({ 0, 0x3001, 0x2001, 0x2002 }), FCDEP_ERR_UNTERMINATED },
        { Words({ 0, 0x3001, 0x2001 }), FCDEP_ERR_UNTERMINATED },
        { Words({ 0 }), FCDEP_OK },
        { Words({ 0, 0x3001, 0x2001, 0 }), FCDEP_OK },
    };
    for (const Case & c : cases) {
        TArray<FcPair> pairs;
        EXPECT_EQ(c.code, FcDepParse(c.bytes.data(), (unsigned) c.bytes.size())) << c.bytes.size();
        EXPECT_EQ(c.code, FcDepParsePairs(c.bytes.data(), (unsigned) c.bytes.size(), &pairs));
    }
}

TEST_F(FcDepTest, AFailedParseKeepsTheLoadedTable) {
    std::vector<uint8_t> table = FcTestTable({ { 0x3001, 0x2001 }, { 0x3002, 0x2002, 0x2001 } });
    ASSERT_EQ(FCDEP_OK, FcDepParse(table.data(), (unsigned) table.size()));
    std::vector<uint8_t> bad = Words({ 0, 0x3005, 0x2005, 0x2001 });
    EXPECT_EQ(FCDEP_ERR_UNTERMINATED, FcDepParse(bad.data(), (unsigned) bad.size()));
    EXPECT_EQ(2u, FcDepCount());
    EXPECT_EQ((std::vector<uint32_t>{ 0x2001, 0x2002 }), Bases(Expand({ 0x2002 }, false)));
}

TEST_F(FcDepTest, EveryFileFollowsItsDependenciesOnce) {
    const uint32_t A = 0x2001, B = 0x2002, C = 0x2003, D = 0x2004, E = 0x2005;
    // B needs C, C needs A; D needs E and A (visited from the last listed).
    std::vector<uint8_t> table = FcTestTable({
        { 0x3001, A }, { 0x3002, B, C }, { 0x3003, C, A }, { 0x3004, D, E, A }, { 0x3005, E } });
    ASSERT_EQ(FCDEP_OK, FcDepParse(table.data(), (unsigned) table.size()));

    std::vector<FcPair> pairs = Expand({ A, B }, false);
    EXPECT_EQ((std::vector<uint32_t>{ A, C, B }), Bases(pairs));
    EXPECT_EQ(0x3003u, pairs[1].fileId);
    EXPECT_EQ((std::vector<uint32_t>{ A, B }), Bases(Expand({ A, B }, true)));
    EXPECT_EQ((std::vector<uint32_t>{ A, E, D }), Bases(Expand({ D }, false)));
    // Unknown base ids are dropped.
    EXPECT_EQ((std::vector<uint32_t>{ A }), Bases(Expand({ 0x9999, A }, false)));

    // One state spans several expansions.
    FcDepState     state;
    TArray<FcPair> first, second;
    first.Add({ 0, B });
    second.Add({ 0, D });
    FcDepExpand(&first, &state, false);
    FcDepExpand(&second, &state, false);
    EXPECT_EQ((std::vector<uint32_t>{ E, D }), Bases(std::vector<FcPair>(second.begin(), second.end())));
}

TEST_F(FcDepTest, UntrustedTablesNeverStopTheProgram) {
    const uint32_t A = 0x2001, B = 0x2002, C = 0x2003;
    // A needs a missing id and B; B and C need each other; A is listed twice;
    // ids with the top bit would name saved slots.
    std::vector<uint8_t> table = FcTestTable({ { 0x3001, A, 0x7777, B }, { 0x3002, B, C }, { 0x3003, C, B },
                                               { 0x3009, A }, { 0x80003004, 0x2004 }, { 0x3005, 0x80002005 } });
    ASSERT_EQ(FCDEP_OK, FcDepParse(table.data(), (unsigned) table.size()));
    EXPECT_EQ(3u, FcDepCount());
    std::vector<FcPair> pairs = Expand({ A }, false);
    EXPECT_EQ((std::vector<uint32_t>{ C, B, A }), Bases(pairs));
    EXPECT_EQ(0x3001u, pairs.back().fileId);
}

} // namespace
