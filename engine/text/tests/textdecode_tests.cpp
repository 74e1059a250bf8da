#include "engine/text/tests/textcachetest.h"

#include <cstring>
#include <filesystem>

namespace {

class TextDecodeTest : public TextCacheTest {
protected:
    // Each test has its own files: the cache may still be closing the last
    // test's when the next begins.
    std::wstring DecodePath (unsigned file) const {
        const char * test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return Path(L"decode" + std::wstring(test, test + strlen(test)) + std::to_wstring(file) + L".dat");
    }
    // File 0 holds strings 0..3, file 1 strings 4..7.
    void Load (const std::vector<std::wstring> & file0, const std::vector<std::wstring> & file1) {
        std::vector<std::wstring> paths = { DecodePath(0), DecodePath(1) };
        const std::vector<std::wstring> * texts[] = { &file0, &file1 };
        for (unsigned f = 0; f < 2; ++f) {
            std::vector<TextBytes> records;
            for (const std::wstring & text : *texts[f])
                records.push_back(TextRecordRaw(text));
            while (!records.empty() && records.size() < STRINGS_PER_FILE)
                records.push_back(TextRecordRaw(L""));
            std::filesystem::remove(paths[f]);
            if (!records.empty())
                WriteFile(paths[f], TextFileBuild(records));
        }
        Register(TEXT_LANGUAGE_ENGLISH, paths);
    }
    // Decodes once to fill the cache, then again from it.
    std::wstring Cached (CodedText text) {
        Decode(text);
        Pump();
        results.clear();
        Decode(text);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? L"(none)" : results[0];
    }
};

TEST_F(TextDecodeTest, CachedStringsDecodeBeforeTheCallReturns) {
    Load({ L"%num1% item[s]", L"100%% a %zzzz% b %num1", L"[an] %str1% of %str2%", L"apple" },
         { L"gold", L"\u00C4pfel", L"ok", L"" });
    EXPECT_EQ(Cached(TextEncodeParams(0, { { 1, 1 } })), L"1 item");
    EXPECT_EQ(Cached(TextEncodeParams(0, { { 1, 12000 } })), L"12,000 items");
    EXPECT_EQ(Cached(TextEncodeParams(1, { { 1, 5 } })), L"100% a  b ");
    EXPECT_EQ(Cached(TextEncodeParams(2, { { 10, TextEncode(3) }, { 8, L"[x]" } })), L"an apple of [x]");
    EXPECT_EQ(Cached(TextConcatCoded(TextEncode(4), TextEncode(7))), L"gold");
    EXPECT_EQ(Cached(TextEncode(5)), L"\u00C4pfel");
}

// A text from outside passes validation whatever ids it names; an id that no
// string file holds reads as the empty string, with a log line.
TEST_F(TextDecodeTest, StringIdsBeyondTheFilesDecodeEmpty) {
    Load({ L"a", L"b(%str1%)", L"", L"" }, { L"c" });
    TextSetLanguageFiles(TEXT_LANGUAGE_GERMAN, 0, nullptr);
    struct Case {
        unsigned        language;
        CodedText       text;
        const wchar_t * decoded;
        unsigned        beyond;
    } cases[] = {
        { TEXT_LANGUAGE_ENGLISH, TextEncode(8), L"", 8 },
        { TEXT_LANGUAGE_ENGLISH, TextEncode(0x7FFFFFFF), L"", 0x7FFFFFFF },
        { TEXT_LANGUAGE_ENGLISH, TextEncodeParams(1, { { 10, TextEncode(9000) } }), L"b()", 9000 },
        { TEXT_LANGUAGE_ENGLISH, TextConcatCoded(TextEncode(4), TextEncode(12)), L"c", 12 },
        { TEXT_LANGUAGE_GERMAN, TextEncode(0), L"", 0 },
    };
    for (const Case & c : cases) {
        TextSetLanguage(c.language);
        ASSERT_TRUE(TextValidateCoded(c.text)) << Hex(c.text);
        LogLines();
        EXPECT_EQ(Cached(c.text), c.decoded) << Hex(c.text);
        std::vector<std::wstring> log = LogLines();
        EXPECT_EQ(log.size(), 1u) << Hex(c.text);
        EXPECT_EQ(log.empty() ? L"" : log[0], L"Text: string " + std::to_wstring(c.beyond) +
                                                   L" is beyond the string files of language " +
                                                   std::to_wstring(c.language));
    }
}

TEST_F(TextDecodeTest, NestedReferencesWaitForTheirInnerStrings) {
    Load({}, { L"", L"outer(%str1%)", L"", L"" });
    TArray<wchar_t> text;
    TextEncodeParamsToBuffer(&text, 5, { { 10, TextEncode(2) } });
    Decode(text.Ptr());
    Pump();
    // Only the inner string was asked for.
    EXPECT_FALSE(TextGetContext()->cacheEntries.Find({ 5, TEXT_LANGUAGE_ENGLISH }));
    EXPECT_TRUE(TextGetContext()->cacheEntries.Find({ 2, TEXT_LANGUAGE_ENGLISH }));
    EXPECT_TRUE(results.empty());

    WriteFile(DecodePath(0), TextFileBuild({ TextRecordRaw(L""), TextRecordRaw(L""), TextRecordRaw(L"inner"),
                                                    TextRecordRaw(L"") }));
    Pump();
    EXPECT_EQ(results, std::vector<std::wstring>{ L"outer(inner)" });
}

TEST_F(TextDecodeTest, ControlCharactersEmptyTheResult) {
    Load({ L"a\tb" }, {});
    EXPECT_EQ(Cached(TextEncode(0)), L"");
    std::vector<std::wstring> log = LogLines();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], L"Invalid string:");
    EXPECT_EQ(log[1], L"0061 001a 0062 0000 ");
}

TEST_F(TextDecodeTest, CancelledRequestsStaySilentAndAreReused) {
    Load({}, { L"five" });
    TextDecodeRequest * request = Decode(TextEncode(1));
    int                 param   = 0;
    FTextDecodeResult   silent  = [] (void *, const wchar_t[]) { FAIL(); };
    TextDecodeRequest * other   = TextDecode(TextEncode(1), silent, &param);
    TextCancelDecode(silent, &param);
    TextCancelDecode(nullptr, &param);  // nothing of this pair
    Pump();
    EXPECT_TRUE(results.empty());

    WriteFile(DecodePath(0), TextFileBuild({ TextRecordRaw(L"zero"), TextRecordRaw(L"one"),
                                                    TextRecordRaw(L"two"), TextRecordRaw(L"three") }));
    Pump();
    EXPECT_EQ(results, std::vector<std::wstring>{ L"one" });
    // Both went back to the free list: the next two decodes take them again.
    TextDecodeRequest * reused1 = Decode(TextEncode(4));
    TextDecodeRequest * reused2 = Decode(TextEncode(4));
    EXPECT_TRUE((reused1 == request && reused2 == other) || (reused1 == other && reused2 == request));
}

TEST_F(TextDecodeTest, KeyedReferencesDecipherTheirStrings) {
    const uint64_t key = 0x1122334455667788;
    std::wstring   path = Path(L"keyed.dat");
    WriteFile(path, TextFileBuild({ TextRecordRaw(L"plain"), TextRecordRaw(L"%num1% hidden", key), TextRecordRaw(L""),
                                    TextRecordRaw(L"") }));
    Register(TEXT_LANGUAGE_ENGLISH, { path });
    // The key, read least significant digit last, follows the string id.
    TArray<wchar_t> text;
    text.Add(0x0101);
    uint64_t digits[5];
    unsigned count = 0;
    for (uint64_t rest = key; rest; rest /= WORD_VALUE_RADIX)
        digits[count++] = rest % WORD_VALUE_RADIX;
    while (count--)
        text.Add((wchar_t) (WORD_VALUE_BASE + digits[count] + (count ? WORD_BIT_MORE : 0)));
    text.Add(0x0101);
    text.Add(0x0102);
    text.Add(TERM_FINAL);
    ASSERT_TRUE(TextValidateCoded(text.Ptr()));
    EXPECT_EQ(Cached(text.Ptr()), L"2 hidden");
}

} // namespace
