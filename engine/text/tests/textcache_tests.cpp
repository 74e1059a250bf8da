#include "engine/text/tests/textcachetest.h"

#include "base/rtl/file.h"

namespace {

using TextRecordTest = TextTest;

std::wstring Chars (const TextBytes & record, uint64_t key = 0) {
    return TextRecordToChars(TextGetContext(), record.data(), key);
}

TEST_F(TextRecordTest, RecordsBecomeCharacters) {
    TextBytes raw = TextRecordRaw(L"ABCDE");
    EXPECT_EQ(raw.size(), 16u);
    EXPECT_EQ(Chars(raw), L"ABCDE");
    // An odd payload is read as 16-bit codes: 'A' is code 0x41, base 0 + 0x41 - 32.
    EXPECT_EQ(Chars(TextRecordBuild(0, 16, TextBytes(raw.begin() + 6, raw.end() - 1))), L"!\"#$%");
    EXPECT_EQ(Chars(TextRecordBuild(0, 5, { 0x21, 0x04 })), L"000");
    EXPECT_EQ(Chars(TextRecordBuild(0, 16, {})), L"");
    EXPECT_EQ(Chars(TextRecordPackText(0xAC00, 12, L"\uB098 [s] 10%\n")), L"\uB098 [s] 10%\n");
    // Codes past the payload read as 0 and end the text.
    EXPECT_EQ(Chars(TextRecordBuild(0x41, 8, { 0x20, 0x21 })), L"AB");
    // Words a coded-text literal may not hold are screened.
    EXPECT_EQ(Chars(TextRecordRaw(L"a\tb\x01")), L"a\x1A" L"b\x1A");
    EXPECT_EQ(Chars(TextRecordBuild(9, 16, { 0x20 })), L"\x1A");
}

TEST_F(TextRecordTest, KeyedRecordsDecipher) {
    const uint64_t key    = 0x0123456789ABCDEF;
    TextBytes      record = TextRecordRaw(L"Secret %num1%", key);
    // An independent RC4 over the key derived from the key's 8 bytes.
    const TextBytes expected = {
        0xe4, 0xfe, 0x4d, 0x8b, 0xa6, 0xa9, 0xc1, 0xbf, 0x00, 0x28, 0x14, 0xe0, 0x46,
        0x0d, 0x0d, 0xdd, 0x8b, 0xba, 0x4f, 0x49, 0xa4, 0x3e, 0x4a, 0x12, 0x11, 0x51,
    };
    EXPECT_EQ(TextBytes(record.begin() + 6, record.end()), expected);
    EXPECT_EQ(Chars(record, key), L"Secret %num1%");
    EXPECT_NE(Chars(record, key + 1), L"Secret %num1%");
}

TEST_F(TextCacheTest, DamagedFilesKeepTheRecordsBeforeTheDamage) {
    struct Case {
        TextBytes file;
        bool      valid;
        unsigned  stored;
    };
    TextBytes good = TextRecordRaw(L"ok");
    TextBytes bad17 = TextRecordBuild(0, 17, { 1, 2 });
    TextBytes bits0 = TextRecordBuild(0, 0, { 1, 2 });
    TextBytes small = { 5, 0, 0, 0, 16, 0 };
    TextBytes longer = good;
    longer[0] += 1;
    const Case cases[] = {
        { TextFileBuild({ good, good, good, good }), true, 4 },
        { TextFileBuild({ good, TextRecordRaw(L""), good, good }), true, 3 },  // the empty one is not kept
        { TextFileBuild({ good, bad17, good, good }), false, 1 },
        { TextFileBuild({ good, good, bits0, good }), false, 2 },
        { TextFileBuild({ small, good, good, good }), false, 0 },
        { TextFileBuild({ good, good, good, longer }), false, 3 },           // runs past the end
        { TextFileBuild({ good, good, good, { 8, 0, 0, 0 } }), false, 3 },  // header cut short
        { TextFileBuild({ good, good }), true, 2 },                         // ends early: the rest are empty
        { TextBytes{}, false, 0 },                                          // no record at all
    };
    for (const Case & c : cases) {
        TextCacheDestroy(TextGetContext());
        TextFileSet set{};
        set.firstString = 8;
        set.endString   = 12;
        LogLines();
        EXPECT_EQ(TextCacheReadRecords(TextGetContext(), set, c.file.data(), (unsigned) c.file.size()), c.valid);
        EXPECT_EQ(EntryCount(), c.stored);
        std::vector<std::wstring> expectedLog;
        if (!c.valid)
            expectedLog.push_back(L"Invalid text string file data at language 0 string " + std::to_wstring(8 + c.stored));
        EXPECT_EQ(LogLines(), expectedLog);
    }
}

// Mutated files: the walk stores only records inside the file, and every
// stored record turns into characters.
TEST_F(TextCacheTest, MutatedFilesAreWalkedSafely) {
    TextFileSet set{};
    set.endString = 6;
    TextBytes original = TextFileBuild({ TextRecordRaw(L"first"), TextRecordPackText(0x400, 11, L"\u0430[s] 1"),
                                         TextRecordBuild(0, 5, { 0x21, 0x04 }), TextRecordRaw(L"x", 77),
                                         TextRecordRaw(L""), TextRecordRaw(L"last") });
    uint32_t seed = 12345;
    auto     next = [&seed] (uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (unsigned round = 0; round < 3000; ++round) {
        TextBytes file = original;
        for (unsigned flips = 1 + next(4); flips--;)
            file[next((uint32_t) file.size())] = (uint8_t) next(256);
        file.resize(next((uint32_t) file.size() + 1));
        TextCacheDestroy(TextGetContext());
        // An exact heap copy, so nothing lies behind the data.
        uint8_t * data = (uint8_t *) MEM_DUP(file.data(), file.size() + 1);
        TextCacheReadRecords(TextGetContext(), set, data, (unsigned) file.size());
        MemFree(data);

        unsigned  total   = 0;
        const auto & entries = TextGetContext()->cacheEntries;
        for (TextCacheEntry * entry = entries.Head(); entry; entry = entries.Next(entry)) {
            unsigned bytes = entry->data[0] | entry->data[1] << 8;
            ASSERT_GE(bytes, 6u);
            ASSERT_GE(entry->data[4], 1u);
            ASSERT_LE(entry->data[4], 16u);
            total += bytes;
            const wchar_t * chars = TextRecordToChars(TextGetContext(), entry->data, entry->index == 3 ? 77 : 0);
            for (; *chars; ++chars)
                ASSERT_GE((unsigned) *chars, (unsigned) STRING_CHAR_FIRST) << round;
        }
        ASSERT_LE(total, file.size()) << round;
    }
    LogLines();
}

} // namespace
