#include "engine/text/tests/texttest.h"

namespace {

using TextEncodeTest      = TextTest;
using TextEncodeDeathTest = TextTest;

struct ValueCase {
    uint32_t    value;
    const char * words;
};

TEST_F(TextEncodeTest, ValuesTakeOneToThreeWordsMostSignificantFirst) {
    const ValueCase cases[] = {
        { 0, "0100 0000" },
        { 5, "0105 0000" },
        { 0x7EFF, "7fff 0000" },
        { 0x7F00, "8101 0100 0000" },
        { 65536, "8102 0300 0000" },
        { 0x7F00 * 0x7F00 - 1, "ffff 7fff 0000" },
        { 0x7F00 * 0x7F00, "8101 8100 0100 0000" },
        { 0xFFFFFFFF, "8104 8908 08ff 0000" },
    };
    for (const ValueCase & test : cases)
        EXPECT_EQ(Hex(TextEncode(test.value)), test.words) << test.value;
}

TEST_F(TextEncodeTest, ParametersFollowTheReferenceInOrder) {
    // A literal escapes '[', '\' and ']'.
    EXPECT_EQ(Hex(TextEncodeParams(5, { { 7, L"a[b]\\c" } })),
              "0105 0107 0061 005c 005b 0062 005c 005d 005c 005c 0063 0001 0000");
    // A nested text loses its TERM_FINAL to a TERM_INTERMEDIATE.
    EXPECT_EQ(Hex(TextEncodeParams(7, { { 10, TextEncode(5) } })), "0107 010a 0105 0001 0000");
    EXPECT_EQ(Hex(TextEncodeParams(5, { { 1, 42 }, { 13, 0x7F00u }, { 9, L"" }, { 2, -1 } })),
              "0105 0101 012a 010d 8101 0100 0109 0001 0102 8104 8908 08ff 0000");
    // Kind 0 ends the list.
    EXPECT_EQ(Hex(TextEncodeParams(5, { { 1, 1 }, { 0, 0 }, { 2, 2 } })), "0105 0101 0101 0000");
}

TEST_F(TextEncodeTest, CallerBuffersAreReplacedOrJoined) {
    TArray<wchar_t> buffer;
    TextAppendToBuffer(&buffer, 5);
    EXPECT_EQ(Hex(buffer), "0105 0000");
    TextAppendParamsToBuffer(&buffer, 6, { { 1, 3 } });
    EXPECT_EQ(Hex(buffer), "0105 0002 0106 0101 0103 0000");
    TextAppendCodedToBuffer(&buffer, TextEncodeParams(8, { { 7, L"x" } }));
    EXPECT_EQ(Hex(buffer), "0105 0002 0106 0101 0103 0002 0108 0107 0078 0001 0000");
    TextEncodeParamsToBuffer(&buffer, 9, { { 2, 4 } });
    EXPECT_EQ(Hex(buffer), "0109 0102 0104 0000");
    TextEncodeToBuffer(&buffer, 10);
    EXPECT_EQ(Hex(buffer), "010a 0000");

    TArray<wchar_t> empty;
    TextAppendCodedToBuffer(&empty, TextEncode(5));
    EXPECT_EQ(Hex(empty), "0105 0000");
}

TEST_F(TextEncodeTest, JoiningToAnEmptyTextGivesThePartAlone) {
    const wchar_t nothing[] = { TERM_FINAL };
    EXPECT_EQ(Hex(TextAppend(nothing, 6)), "0106 0000");
    EXPECT_EQ(Hex(TextConcatCoded(nothing, TextEncode(6))), "0106 0000");

    CodedText existing = TextEncode(5);
    EXPECT_EQ(Hex(TextAppend(existing, 6)), "0105 0002 0106 0000");
    EXPECT_EQ(Hex(TextAppendParams(existing, 6, { { 3, 1 } })), "0105 0002 0106 0103 0101 0000");
    EXPECT_EQ(Hex(TextConcatCoded(existing, TextAppend(existing, 7))), "0105 0002 0105 0002 0107 0000");
    // The existing text is copied, not changed.
    EXPECT_EQ(Hex(existing), "0105 0000");
}

TEST_F(TextEncodeTest, EncodeFromCodedKeepsIdAndKeyOnly) {
    // Id 5 with key 0x7F00 and parameter 1, then a second reference.
    const std::vector<wchar_t> keyed = Words({ 0x0105, 0x8101, 0x0100, 0x0101, 0x0105, 0x0002, 0x0106, 0x0000 });
    EXPECT_EQ(Hex(TextEncodeFromCoded(keyed.data(), { { 2, 9 } })), "0105 8101 0100 0102 0109 0000");
    EXPECT_EQ(Hex(TextEncodeFromCoded(TextEncodeParams(0x7F00, { { 1, 1 } }), {})), "8101 0100 0000");
}

TEST_F(TextEncodeTest, SecuredStringsAreEncodedAsStringZero) {
    const uint32_t bits[4] = { 1u << 3, 0, 0, 1u << 31 };
    TextSetStringSecurity(100, bits);
    LogLines();
    EXPECT_EQ(Hex(TextEncodeParams(3, { { 1, 2 } })), "0100 0101 0102 0000");
    EXPECT_EQ(LogLines(), std::vector<std::wstring>{ L"Text: Encoding encrypted string (3). Check this string's security field." });
    // The bit of 127 lies beyond the string count.
    EXPECT_EQ(Hex(TextEncode(127)), "017f 0000");
    EXPECT_EQ(Hex(TextEncode(4)), "0104 0000");
    TArray<wchar_t> buffer;
    TextAppendToBuffer(&buffer, 5);
    TextAppendToBuffer(&buffer, 3);
    EXPECT_EQ(Hex(buffer), "0105 0002 0100 0000");
    EXPECT_EQ(LogLines().size(), 1u);
    // A secured id inside a given text carries its key from outside.
    const std::vector<wchar_t> keyed = Words({ 0x0103, 0x8101, 0x0100, 0x0000 });
    EXPECT_EQ(Hex(TextEncodeFromCoded(keyed.data(), {})), "0103 8101 0100 0000");
    EXPECT_TRUE(LogLines().empty());

    // Another call with the same count replaces the table.
    TextSetStringSecurity(100, bits + 1);
    EXPECT_EQ(Hex(TextEncode(3)), "0103 0000");
}

TEST_F(TextEncodeTest, ResultsAreFreshBuffersValidUntilRelease) {
    CodedText first  = TextEncode(5);
    CodedText second = TextEncode(6);
    EXPECT_NE(first, second);
    EXPECT_EQ(Hex(first), "0105 0000");
    TextReleaseBuffers();
    // The storage is taken again, oldest buffer first.
    EXPECT_EQ(TextEncode(7), first);
}

// A server's literal is handed on as it came when the encoder takes it;
// otherwise each unit below 10 is screened, one log line a text, and the
// encoder takes the copy.
TEST_F(TextEncodeTest, ServerLiteralsAreScreenedWhereTheyWouldBreakTheLiteral) {
    const wchar_t clean[] = L"Ayla [Demo]\n";
    EXPECT_EQ(TextScreenLiteral(clean, "Player name", 87), clean);
    EXPECT_EQ(TextScreenLiteral(L"", "Player name", 87), std::wstring(L""));
    EXPECT_TRUE(LogLines().empty());

    const struct {
        const wchar_t * text;
        const wchar_t * screened;
        const wchar_t * logged;
    } cases[] = {
        { L"A\x01" L"b", L"A?b", L"Player name of message 87: 1 units below 10 screened" },
        { L"\x02\x03\x09", L"???", L"Player name of message 87: 3 units below 10 screened" },
        { L"\x09\x0A", L"?\x0A", L"Player name of message 87: 1 units below 10 screened" },
    };
    for (const auto & test : cases) {
        const wchar_t * screened = TextScreenLiteral(test.text, "Player name", 87);
        EXPECT_EQ(std::wstring(screened), test.screened);
        EXPECT_EQ(LogLines(), std::vector<std::wstring>{ test.logged });
        EXPECT_TRUE(TextValidateCoded(TextEncodeParams(8, { { 7, screened } })));
    }
}

// A server's coded text that does not decode is refused with one log line
// naming it; a plain name where a coded text belongs is such a text.
TEST_F(TextEncodeTest, ServerCodedTextsThatDoNotDecodeAreRefused) {
    EXPECT_TRUE(TextCheckCoded(TextEncodeParams(8, { { 7, L"Ayla" } }), "Chat sender", 94));
    EXPECT_TRUE(LogLines().empty());
    for (const wchar_t * text : { L"Villager", L"", L"\x0108\x0107" L"A\x05" }) {
        EXPECT_FALSE(TextCheckCoded(text, "Chat sender", 94));
        EXPECT_EQ(LogLines(), std::vector<std::wstring>{ L"Chat sender of message 94: malformed coded text refused" });
    }
}

TEST_F(TextEncodeDeathTest, ContractViolationsAssert) {
    TArray<wchar_t> unterminated;
    unterminated.Add(0x0105);
    EXPECT_ASSERT(TextAppendToBuffer(&unterminated, 5), "(*buffer)[buffer->Count() - 1] == TERM_FINAL");
    EXPECT_ASSERT(TextEncodeParams(5, { { 1, L"x" } }), "param.isText == (literal || nested)");
    EXPECT_ASSERT(TextEncodeParams(5, { { 7, 3 } }), "param.isText == (literal || nested)");
    EXPECT_ASSERT(TextEncodeParams(5, { { 16, 3 } }), "kind <= TEXT_PARAM_KIND_LAST");
    EXPECT_ASSERT(TextEncodeParams(5, { { 8, (const wchar_t *) nullptr } }), "param.text");
    const wchar_t nothing[] = { TERM_FINAL };
    EXPECT_ASSERT(TextAppendCodedToBuffer(&unterminated, nothing), "(*buffer)[buffer->Count() - 1] == TERM_FINAL");
    EXPECT_ASSERT(TextConcatCoded(nothing, nothing), "*text != TERM_FINAL");
    EXPECT_ASSERT(TextAppend(nullptr, 5), "text");
    const wchar_t literalFirst[] = { CONCAT_LITERAL, 0x41, TERM_INTERMEDIATE, TERM_FINAL };
    EXPECT_ASSERT(TextEncodeFromCoded(literalFirst, {}), "TextIsValueWord(word)");
    const uint32_t bits[1] = {};
    TextSetStringSecurity(100, bits);
    EXPECT_ASSERT(TextSetStringSecurity(101, bits), "!context->stringSecurity || strCount == context->strCount");
    EXPECT_ASSERT(TextSetLanguage(LANGUAGES), "language < LANGUAGES");
}

TEST_F(TextEncodeDeathTest, AMalformedResultAssertsAfterTheDump) {
    // A tab is no literal character; the exit check finds it.
    EXPECT_ASSERT(TextEncodeParams(5, { { 7, L"\t" } }),
                  "(*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST)");
    std::string report = TestReadCrashLog();
    EXPECT_THAT(report, ::testing::HasSubstr("Text parser data string:"));
    EXPECT_THAT(report, ::testing::HasSubstr("0105 0107 0009 0001 0000 "));
    // A nested text must be well formed too.
    const wchar_t unfinished[] = { 0x0105, 0x8101, TERM_FINAL };
    EXPECT_ASSERT(TextEncodeParams(5, { { 11, unfinished } }), "(value & ~WORD_BIT_MORE) >= WORD_VALUE_BASE");
}

} // namespace
