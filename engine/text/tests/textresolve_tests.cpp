#include "engine/text/tests/texttest.h"

namespace {

using TextResolveTest      = TextTest;
using TextResolveDeathTest = TextTest;

const wchar_t s_named[]    = { 0x0109, TERM_FINAL };
// Its TERM_INTERMEDIATE ends the nested parameter early.
const wchar_t s_broken[]   = { 0x0105, TERM_INTERMEDIATE, 0x0105, TERM_FINAL };
const wchar_t s_literals[] = { CONCAT_LITERAL, 0x0041, TERM_INTERMEDIATE, TERM_FINAL };

CodedText ResolvePlayer (unsigned player) {
    switch (player) {
        case 100:    return s_named;
        case 300:    return s_broken;
        case 400:    return s_literals;
        case 0x7F00: return s_named;
        default:     return nullptr;
    }
}

struct ResolveCase {
    std::vector<unsigned> words;
    unsigned              firstKind;
    unsigned              lastKind;
    const char *          resolved;
};

TEST_F(TextResolveTest, NumericParametersInRangeBecomeNamesOrEmptyLiterals) {
    const ResolveCase cases[] = {
        // Kind 1 answered, kind 2 null, kind 4 outside the range, a literal in range kept.
        { { 0x0105, 0x0101, 0x0164, 0x0102, 0x01C8, 0x0104, 0x0164, 0x0107, 0x0078, 0x0001, 0x0000 }, 1, 3,
          "0105 010a 0109 0001 0108 0001 0104 0164 0107 0078 0001 0000" },
        // The player kinds 13..15 fill slots 1..3 in their own order.
        { { 0x0105, 0x010E, 0x01C8, 0x010D, 0x8101, 0x0100, 0x010F, 0x0290, 0x0000 }, 13, 15,
          "0105 0108 0001 010a 0109 0001 010c 0003 0041 0001 0001 0000" },
        // Nested texts are rewritten too; ids, keys and literal parts are copied.
        { { 0x0105, 0x8101, 0x0100, 0x010A, 0x0106, 0x0103, 0x0164, 0x0001, 0x0003, 0x0041, 0x0001,
            0x0002, 0x0107, 0x0101, 0x0164, 0x0000 }, 1, 3,
          "0105 8101 0100 010a 0106 010c 0109 0001 0001 0003 0041 0001 0002 0107 010a 0109 0001 0000" },
        { { 0x0105, 0x0102, 0x0164, 0x0000 }, 2, 2, "0105 010a 0109 0001 0000" },
        // An answer that leaves the text malformed gives string 0.
        { { 0x0105, 0x0101, 0x0164, 0x0102, 0x022C, 0x0000 }, 1, 3, "0100 0000" },
    };
    for (const ResolveCase & test : cases) {
        std::vector<wchar_t> words = Words(test.words);
        ASSERT_TRUE(TextValidateCoded(words.data())) << Hex(test.words);
        EXPECT_EQ(Hex(TextResolveParams(words.data(), test.firstKind, test.lastKind, ResolvePlayer)), test.resolved)
            << Hex(test.words);
    }
}

TEST_F(TextResolveDeathTest, MoreThanThreeKindsAssert) {
    CodedText text = TextEncodeParams(5, { { 1, 100 } });
    EXPECT_ASSERT(TextResolveParams(text, 1, 4, ResolvePlayer), "lastKind - firstKind < TEXT_PARAM_SLOTS");
    EXPECT_ASSERT(TextResolveParams(text, 1, 3, nullptr), "resolver");
}

} // namespace
