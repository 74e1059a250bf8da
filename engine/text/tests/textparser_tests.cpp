#include "engine/text/tests/texttest.h"

#include <random>

namespace {

using TextParserTest      = TextTest;
using TextParserDeathTest = TextTest;

// The grammar once more, by recursive descent: a second opinion for the
// counting walk of the parser. Past the end word of the text at p, or null.
class CReferenceGrammar {
public:
    explicit CReferenceGrammar (const wchar_t * term) : m_term(term) {}

    const wchar_t * Text (const wchar_t * p) const {
        for (;;) {
            if (p >= m_term)
                return nullptr;
            if (*p == TERM_FINAL)
                return p + 1 == m_term ? p + 1 : nullptr;
            if (*p == TERM_INTERMEDIATE)
                return p + 1 < m_term ? p + 1 : nullptr;
            if (*p == CONCAT_LITERAL) {
                if (!(p = Literal(p + 1)))
                    return nullptr;
                continue;
            }
            if (*p == CONCAT_CODED)
                ++p;
            if (!(p = Value(p)))
                return nullptr;
            if (p < m_term && (*p & 0x8000) && !(p = Value(p)))
                return nullptr;
            while (p < m_term && *p > CONCAT_LITERAL) {
                unsigned tag = *p++;
                if (tag >= 0x10A && tag <= 0x10C)
                    p = Text(p);
                else if (tag >= 0x107 && tag <= 0x109)
                    p = Literal(p);
                else if (tag >= 0x101 && tag <= 0x10F)
                    p = Value(p);
                else
                    return nullptr;
                if (!p)
                    return nullptr;
            }
        }
    }

private:
    const wchar_t * Value (const wchar_t * p) const {
        for (; p < m_term; ++p) {
            if ((*p & 0x7FFF) < 0x100)
                return nullptr;
            if (!(*p & 0x8000))
                return p + 1;
        }
        return nullptr;
    }
    const wchar_t * Literal (const wchar_t * p) const {
        for (; p < m_term; ++p) {
            if (*p == TERM_INTERMEDIATE)
                return p + 1;
            if (*p < STRING_CHAR_FIRST)
                return nullptr;
        }
        return nullptr;
    }

    const wchar_t * m_term;
};

struct ValidateCase {
    std::vector<unsigned> words;
    bool                  valid;
};

TEST_F(TextParserTest, ValidateCodedTakesOnlyWellFormedTextsThatStartWithAnId) {
    const ValidateCase cases[] = {
        { { 0x0105, 0x0000 }, true },
        { { 0x0105, 0x0000, 0x0000 }, true },  // only the words up to the first 0 count
        { { 0x0000 }, false },
        { { 0x0002, 0x0105, 0x0000 }, false },
        { { 0x0003, 0x0041, 0x0001, 0x0000 }, false },
        { { 0x0105, 0x0107, 0x0005, 0x0001, 0x0000 }, false },
        { { 0x0105, 0x0107, 0x0009, 0x0001, 0x0000 }, false },
        { { 0x0105, 0x0107, 0x000A, 0x0001, 0x0000 }, true },
        { { 0x0105, 0x0107, 0x0001, 0x0000 }, true },
        { { 0x0105, 0x0003, 0x0041, 0x0001, 0x0000 }, true },
        { { 0x0105, 0x0003, 0x0001, 0x0105, 0x0000 }, true },
        { { 0x0105, 0x0002, 0x0000 }, false },
        { { 0x0105, 0x0001, 0x0000 }, false },
        { { 0x0105, 0x010A, 0x0106, 0x0001, 0x0000 }, true },
        { { 0x0105, 0x010A, 0x0001, 0x0000 }, true },
        { { 0x0105, 0x010A, 0x0106, 0x0000 }, false },  // nested text ended by TERM_FINAL
        { { 0x0105, 0x010A, 0x0106, 0x0001, 0x0001, 0x0000 }, false },
        { { 0x0105, 0x010C, 0x0106, 0x010B, 0x0003, 0x0041, 0x0001, 0x0001, 0x0001, 0x0000 }, true },
        { { 0x0105, 0x0109, 0x0041, 0x0001, 0x0000 }, true },  // 0x0109 is a tag, not a key
        { { 0x0105, 0x8101, 0x0100, 0x0101, 0x0105, 0x0000 }, true },
        { { 0x0105, 0x8101, 0x0000 }, false },
        { { 0x8105, 0x0050, 0x0000 }, false },
        { { 0x8050, 0x0105, 0x0000 }, false },
        { { 0x0105, 0x0101, 0x0050, 0x0000 }, false },
        { { 0x0105, 0x0101, 0x0000 }, false },
        { { 0x0105, 0x0110, 0x0105, 0x0000 }, false },
        { { 0x0105, 0x0150, 0x0000 }, false },
        { { 0x0105, 0x0100, 0x0000 }, false },
        { { 0x0105, 0x010D, 0xFFFF, 0x7FFF, 0x0000 }, true },
        { { 0x0105, 0x0004, 0x0000 }, false },
    };
    for (const ValidateCase & test : cases) {
        std::vector<wchar_t> words = Words(test.words);
        EXPECT_EQ(TextValidateCoded(words.data()), test.valid) << Hex(test.words);
    }
    EXPECT_FALSE(TextValidateCoded(nullptr));
}

struct RangeCase {
    std::vector<unsigned> words;
    int                   end;  // past the end word, -1 for not well formed
};

TEST_F(TextParserTest, ValidateFindsTheEndOfOneTextInARange) {
    const RangeCase cases[] = {
        { { 0x0105, 0x0000 }, 2 },
        { { 0x0105 }, -1 },
        { { 0x0105, 0x0000, 0x0000 }, -1 },
        { { 0x0002, 0x0105, 0x0000 }, 3 },
        { { 0x0000 }, 1 },
        { { 0x0105, 0x0001, 0x0000 }, 2 },  // a nested text ends early
        { { 0x0105, 0x0001 }, -1 },
        { { 0x0105, 0x0107, 0x0041 }, -1 },
        { { 0x0105, 0x8101 }, -1 },
    };
    for (const RangeCase & test : cases) {
        std::vector<wchar_t> words = Words(test.words);
        const wchar_t *      first = words.data();
        const wchar_t *      end   = CParser::Validate(first, first + words.size(), false);
        EXPECT_EQ(end ? (int) (end - first) : -1, test.end) << Hex(test.words);
    }
}

struct StrictCase {
    std::vector<unsigned> words;
    const char *          condition;
};

TEST_F(TextParserDeathTest, StrictWalksAssertWithTheViolatedCondition) {
    const StrictCase cases[] = {
        { { 0x8105 }, "checkData < term" },
        { { 0x0105 }, "data < term" },
        { { 0x0105, 0x0000, 0x0000 }, "data + 1 == term" },
        { { 0x0105, 0x0001 }, "data + 1 < term" },
        { { 0x0105, 0x0101, 0x0050, 0x0000 }, "(value & ~WORD_BIT_MORE) >= WORD_VALUE_BASE" },
        { { 0x0105, 0x0107, 0x0005, 0x0001, 0x0000 }, "(*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST)" },
        { { 0x0105, 0x0150, 0x0000 }, "IsParam(data)" },
    };
    for (const StrictCase & test : cases) {
        std::vector<wchar_t> words = Words(test.words);
        EXPECT_ASSERT(CParser::Validate(words.data(), words.data() + words.size(), true), test.condition);
    }
    std::string report = TestReadCrashLog();
    EXPECT_THAT(report, ::testing::HasSubstr("Text parser data string:"));
    EXPECT_THAT(report, ::testing::HasSubstr("0105 0150 0000 "));
}

TEST_F(TextParserDeathTest, TheDumpWritesEightWordsALine) {
    const std::vector<wchar_t> words = Words({ 0x0105, 0x0107, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046,
                                               0x0047, 0x0009, 0x0001, 0x0000 });
    EXPECT_ASSERT(CParser::Validate(words.data(), words.data() + words.size(), true),
                  "(*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST)");
    std::string report = TestReadCrashLog();
    EXPECT_THAT(report, ::testing::HasSubstr("0105 0107 0041 0042 0043 0044 0045 0046 \r\n"));
    EXPECT_THAT(report, ::testing::HasSubstr("0047 0009 0001 0000 \r\n"));
}

// Words that sit on the edges of the word classes.
const unsigned s_edgeWords[] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0009, 0x000A, 0x0041, 0x00FF, 0x0100, 0x0101, 0x0106,
    0x0107, 0x0109, 0x010A, 0x010C, 0x010D, 0x010F, 0x0110, 0x7FFF, 0x8000, 0x80FF, 0x8100, 0xFFFF,
};

unsigned RandomWord (std::mt19937 & random) {
    if (random() % 4)
        return s_edgeWords[random() % arrsize(s_edgeWords)];
    return random() & 0xFFFF;
}

// Checks one zero-terminated candidate against the reference grammar and,
// when it is valid, runs every strict walk over it.
void CheckCandidate (std::vector<wchar_t> words, unsigned * validCount) {
    words.push_back(TERM_FINAL);
    const wchar_t * first = words.data();
    const wchar_t * term  = first;
    while (*term++)
        ;
    CReferenceGrammar reference(term);
    bool expected = (first[0] & 0x7FFF) >= 0x100 && reference.Text(first) == term;
    bool valid    = TextValidateCoded(first);
    ASSERT_EQ(valid, expected) << Hex(first);
    TArray<unsigned> ids;
    uint64_t key;
    if (!valid) {
        // The lenient forms of the other walks fail cleanly too.
        if (!reference.Text(first)) {
            EXPECT_EQ(CParser::CollectReadyIds(first, term, false, &ids), nullptr);
            EXPECT_EQ(CParser::FindKey(first, term, false, 5, &key), nullptr);
        }
        return;
    }
    ++*validCount;
    EXPECT_EQ(CParser::Validate(first, term, true), term);
    EXPECT_EQ(CParser::CollectReadyIds(first, term, true, &ids), term);
    EXPECT_EQ(CParser::FindKey(first, term, true, 5, &key), term);
    CodedText resolved = TextResolveParams(first, 13, 15, [](unsigned) -> CodedText { return nullptr; });
    EXPECT_TRUE(TextValidateCoded(resolved)) << Hex(first);
}

TEST_F(TextParserTest, RandomWordArraysGetCleanAnswers) {
    std::mt19937 random(20261213);
    unsigned valid = 0;
    for (unsigned round = 0; round < 3000; ++round) {
        std::vector<wchar_t> words(1 + random() % 16);
        for (wchar_t & word : words)
            word = (wchar_t) RandomWord(random);
        CheckCandidate(words, &valid);
        if (HasFatalFailure())
            return;
    }
    TextReleaseBuffers();
    EXPECT_GT(valid, 0u);
}

TEST_F(TextParserTest, MutatedTextsGetCleanAnswers) {
    const wchar_t keyed[] = { 0x0105, 0x8101, 0x0100, 0x010D, 0x8102, 0x0300, 0x0000 };
    std::vector<std::vector<wchar_t>> seeds;
    auto addSeed = [&](CodedText text) {
        std::vector<wchar_t> words;
        while (*text)
            words.push_back(*text++);
        seeds.push_back(words);
    };
    addSeed(keyed);
    addSeed(TextEncodeParams(5, { { 1, 70000 }, { 7, L"a[b]" }, { 14, 3 } }));
    addSeed(TextAppendParams(TextEncodeParams(6, { { 10, TextEncodeParams(7, { { 11, TextEncode(8) } }) } }), 9,
                             { { 12, TextConcatCoded(TextEncode(10), TextEncode(11)) } }));
    TextReleaseBuffers();

    std::mt19937 random(1213);
    unsigned valid = 0;
    for (unsigned round = 0; round < 4000; ++round) {
        std::vector<wchar_t> words = seeds[round % seeds.size()];
        for (unsigned edits = 1 + random() % 3; edits--;) {
            unsigned at = random() % words.size();
            switch (random() % 4) {
                case 0: words[at] = (wchar_t) RandomWord(random); break;
                case 1: words.insert(words.begin() + at, (wchar_t) RandomWord(random)); break;
                case 2: if (words.size() > 1) words.erase(words.begin() + at); break;
                case 3: words.resize(at + 1); break;
            }
        }
        CheckCandidate(words, &valid);
        if (HasFatalFailure())
            return;
        TextReleaseBuffers();
    }
    EXPECT_GT(valid, 0u);
}

// Text 5 whose nested parameter holds text 5 ... depth times, ended word by word.
std::vector<wchar_t> DeepText (unsigned depth) {
    std::vector<wchar_t> words = { 0x0105 };
    for (unsigned i = 0; i < depth; ++i) {
        words.push_back(0x010A);
        words.push_back(0x0105);
    }
    words.insert(words.end(), depth, TERM_INTERMEDIATE);
    words.push_back(TERM_FINAL);
    return words;
}

TEST_F(TextParserTest, DeepNestingNeedsNoStack) {
    std::vector<wchar_t> words = DeepText(100000);
    const wchar_t * term = words.data() + words.size();
    EXPECT_TRUE(TextValidateCoded(words.data()));
    TArray<unsigned> ids;
    EXPECT_EQ(CParser::CollectReadyIds(words.data(), term, true, &ids), term);
    EXPECT_EQ(Hex(ids.Count() == 1 ? std::vector<unsigned>{ ids[0] } : std::vector<unsigned>{}), "0005");
    CodedText resolved = TextResolveParams(words.data(), 1, 3, [](unsigned) -> CodedText { return nullptr; });
    EXPECT_EQ(std::vector<wchar_t>(resolved, resolved + words.size()), words);

    words[words.size() - 2] = TERM_FINAL;
    EXPECT_FALSE(TextValidateCoded(words.data()));
}

TEST_F(TextParserTest, ReadyReferencesAreThoseWithoutInnerReferences) {
    // 5 { 6 { 7 } } + 8 + 9 { literal "A" } + 8
    const std::vector<wchar_t> words = Words({ 0x0105, 0x010A, 0x0106, 0x010B, 0x0107, 0x0001, 0x0001,
                                               0x0002, 0x0108, 0x0002, 0x0109, 0x010A, 0x0003, 0x0041,
                                               0x0001, 0x0001, 0x0002, 0x0108, 0x0000 });
    TArray<unsigned> ids;
    ids.Add(99);
    const wchar_t * term = words.data() + words.size();
    EXPECT_EQ(CParser::CollectReadyIds(words.data(), term, true, &ids), term);
    EXPECT_EQ(std::vector<unsigned>(ids.begin(), ids.end()), (std::vector<unsigned>{ 99, 7, 8, 9, 8 }));

    // Lenient: a broken text appends what it saw and fails.
    const std::vector<wchar_t> broken = Words({ 0x0105, 0x0002, 0x0106, 0x0150, 0x0000 });
    EXPECT_EQ(CParser::CollectReadyIds(broken.data(), broken.data() + broken.size(), false, &ids), nullptr);
}

TEST_F(TextParserTest, FindKeyTakesTheLastReferenceToTheId) {
    // 5 key 0x7F00, 6 { 5 key 0x7F00^4 }, 7
    const std::vector<wchar_t> words = Words({ 0x0105, 0x8101, 0x0100, 0x0002, 0x0106, 0x010A, 0x0105, 0x8101,
                                               0x8100, 0x8100, 0x8100, 0x0100, 0x0001, 0x0002, 0x0107, 0x0000 });
    const wchar_t * term = words.data() + words.size();
    uint64_t key = 1;
    EXPECT_EQ(CParser::FindKey(words.data(), term, true, 5, &key), term);
    EXPECT_EQ(key, 0x7F00ull * 0x7F00 * 0x7F00 * 0x7F00);
    EXPECT_EQ(CParser::FindKey(words.data(), term, true, 7, &key), term);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(CParser::FindKey(words.data(), term, true, 8, &key), term);
    EXPECT_EQ(key, 0u);

    // The last reference to 5 has no key.
    const std::vector<wchar_t> unkeyed = Words({ 0x0105, 0x8101, 0x0100, 0x0002, 0x0105, 0x0000 });
    EXPECT_EQ(CParser::FindKey(unkeyed.data(), unkeyed.data() + unkeyed.size(), true, 5, &key),
              unkeyed.data() + unkeyed.size());
    EXPECT_EQ(key, 0u);
}

} // namespace
