#include "testing/qvtest.h"
#include "base/rtl/array.h"
#include "base/rtl/str.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

std::wstring WideText (const wchar_t text[]) {
    return text;
}

// --- Formatter -------------------------------------------------------------

TEST(StrPrintf, CutTextKeepsCountMinusOneCharacters) {
    wchar_t buffer[8];
    wmemset(buffer, L'#', 8);
    EXPECT_EQ(StrPrintf(buffer, 8, L"%s", L"0123456789"), 7u);
    EXPECT_EQ(WideText(buffer), L"0123456");

    char narrow[8];
    EXPECT_EQ(StrPrintfA(narrow, 8, "%s", "0123456789"), 7u);
    EXPECT_STREQ(narrow, "0123456");

    // Exactly count characters is a cut too.
    EXPECT_EQ(StrPrintf(buffer, 8, L"%s", L"01234567"), 7u);
    EXPECT_EQ(WideText(buffer), L"0123456");
    EXPECT_EQ(StrPrintf(buffer, 8, L"%s", L"0123456"), 7u);
    EXPECT_EQ(WideText(buffer), L"0123456");
}

TEST(StrPrintf, CountZeroWritesNothing) {
    wchar_t buffer[2] = { L'x', L'y' };
    EXPECT_EQ(StrPrintf(buffer, 0, L"abc"), 0u);
    EXPECT_EQ(buffer[0], L'x');
    EXPECT_EQ(StrPrintf(buffer, 1, L"abc"), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], L'y');
}

// The platform's wide-printf reading: the plain conversion takes text of the
// format's own width, the upper-case one the other width.
TEST(StrPrintf, TextWidthFollowsTheFormat) {
    wchar_t wide[64];
    StrPrintf(wide, 64, L"%s|%S|%hs|%ls|%ws", L"w\x20AC", "n\xE9", "h", L"l", L"w");
    EXPECT_EQ(WideText(wide), L"w\x20AC|n\xE9|h|l|w");
    StrPrintf(wide, 64, L"%c%C%hc%lc", L'\x4E00', 'b', 'c', L'd');
    EXPECT_EQ(WideText(wide), L"\x4E00" L"bcd");

    char narrow[64];
    StrPrintfA(narrow, 64, "%s|%S|%hs|%ls|%S", "n", L"w", "h", L"l", L"\x20AC");
    EXPECT_STREQ(narrow, "n|w|h|l|?");
    StrPrintfA(narrow, 64, "%c%C", 'a', L'b');
    EXPECT_STREQ(narrow, "ab");

    StrPrintf(wide, 64, L"[%s]", (const wchar_t *) nullptr);
    EXPECT_EQ(WideText(wide), L"[(null)]");
}

TEST(StrPrintf, ConversionsFollowTheCLanguage) {
    struct Case { std::wstring expected; std::wstring actual; };
    auto f = [](const wchar_t format[], auto... args) {
        wchar_t buffer[128];
        StrPrintf(buffer, 128, format, args...);
        return std::wstring(buffer);
    };
    const Case cases[] = {
        { L"-5",            f(L"%d", -5) },
        { L"   42|42   |",  f(L"%5d|%-5d|", 42, 42) },
        { L"00042 -0042",   f(L"%05d %05d", 42, -42) },
        { L"+7  7",         f(L"%+d % d", 7, 7) },
        { L"007",           f(L"%.3d", 7) },
        { L"",              f(L"%.0d", 0) },
        { L"4294967295",    f(L"%u", -1) },
        { L"ff FF 0xff 0XFF", f(L"%x %X %#x %#X", 255, 255, 255, 255) },
        { L"0 0 0",         f(L"%#x %d %#o", 0, 0, 0) },
        { L"17 017",        f(L"%o %#o", 15, 15) },
        { L"-2147483648",   f(L"%d", INT_MIN) },
        { L"-9223372036854775808 18446744073709551615", f(L"%lld %llu", LLONG_MIN, ULLONG_MAX) },
        { L"123456789012 123456789012", f(L"%I64d %I64u", 123456789012ll, 123456789012ull) },
        { L"-1 65535",      f(L"%hhd %hu", 255, 0x1FFFF) },
        { L"3000000000",    f(L"%zu", (size_t) 3000000000u) },
        { L"  ab|ab  |a",   f(L"%4s|%-4s|%.1s", L"ab", L"ab", L"ab") },
        { L"   12|12   ",   f(L"%*d|%*d", 5, 12, -5, 12) },
        { L"3.14 2.50",     f(L"%.2f %4.2f", 3.14159, 2.5) },
        { L"  3.1",         f(L"%*.*f", 5, 1, 3.14159) },
        { L"0.5 1e+06",     f(L"%g %g", 0.5, 1e6) },
        { L"100%",          f(L"%d%%", 100) },
        { L"%y",            f(L"%y") },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(StrPrintf, PointerIsFullWidthUpperCaseHex) {
    wchar_t buffer[32];
    StrPrintf(buffer, 32, L"%p", (void *) 0xABC);
    std::wstring expected(sizeof(void *) * 2 - 3, L'0');
    EXPECT_EQ(WideText(buffer), expected + L"ABC");
}

TEST(StrPrintf, LongFloatIsNotCut) {
    wchar_t buffer[512];
    unsigned length = StrPrintf(buffer, 512, L"%.0f", 1e300);
    EXPECT_EQ(length, 301u);
    EXPECT_EQ(buffer[0], L'1');
}

TEST(StrPrintfArray, AppendsToTheTextAndKeepsOneTerminator) {
    TArray<wchar_t> array;
    StrPrintfArray(&array, L"%s-%d", L"abc", 12);
    EXPECT_EQ(array.Count(), 7u);
    EXPECT_EQ(WideText(array.Ptr()), L"abc-12");
    StrPrintfArray(&array, L"+%s", L"x");
    EXPECT_EQ(array.Count(), 9u);
    EXPECT_EQ(WideText(array.Ptr()), L"abc-12+x");

    // Text longer than the first attempts.
    std::wstring longText(1000, L'q');
    StrPrintfArray(&array, L"%s", longText.c_str());
    EXPECT_EQ(array.Count(), 9u + 1000u);
    EXPECT_EQ(WideText(array.Ptr()), L"abc-12+x" + longText);

    TArray<char> narrow;
    StrPrintfArrayA(&narrow, "%S/%u", L"w", 5u);
    EXPECT_STREQ(narrow.Ptr(), "w/5");
    EXPECT_EQ(narrow.Count(), 4u);
}

// --- Copying, comparing, searching -----------------------------------------

TEST(StrCopy, CapacityOneWritesOnlyTheTerminatorAndZeroNothing) {
    wchar_t buffer[4] = { L'a', L'b', L'c', L'd' };
    StrCopy(buffer, L"xyz", 1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], L'b');
    buffer[0] = L'a';
    StrCopy(buffer, L"xyz", 0);
    EXPECT_EQ(buffer[0], L'a');

    EXPECT_EQ(StrCopyCount(buffer, L"xyz", 4), 3u);
    EXPECT_EQ(StrCopyCount(buffer, L"xyzw", 4), 3u);
    EXPECT_EQ(WideText(buffer), L"xyz");

    StrCopyLower(buffer, L"A\xC9Z", 4);
    EXPECT_EQ(WideText(buffer), L"a\xC9z");
}

TEST(StrCat, StaysWithinTheWholeCapacity) {
    wchar_t buffer[6] = L"ab";
    StrCat(buffer, L"cdefgh", 6);
    EXPECT_EQ(WideText(buffer), L"abcde");
    StrCat(buffer, L"x", 6);
    EXPECT_EQ(WideText(buffer), L"abcde");

    char narrow[8] = "a";
    StrCatA(narrow, "bc", 8);
    EXPECT_STREQ(narrow, "abc");
}

TEST(StrCmp, OrdersAndFoldsAsSpecified) {
    EXPECT_EQ(StrCmpI(L"ABC", L"abd"), -1);
    EXPECT_EQ(StrCmpI(L"abd", L"ABC"), 1);
    EXPECT_EQ(StrCmpI(L"MiXeD", L"mixed"), 0);
    EXPECT_NE(StrCmpI(L"\xC9", L"\xE9"), 0);
    EXPECT_EQ(StrCmp(L"abc", L"abd", 2), 0);
    EXPECT_EQ(StrCmp(L"ab", L"abc"), -1);
    EXPECT_EQ(StrCmp(L"", L""), 0);
    // WideText code units are unsigned, narrow bytes signed.
    EXPECT_EQ(StrCmp(L"\x8000", L"a"), 1);
    EXPECT_EQ(StrCmpA("\x80", "a"), -1);
    EXPECT_EQ(StrCmpIA("ABC", "abc"), 0);
    EXPECT_EQ(StrCmpA("abc", "abd", 3), -1);
}

TEST(StrCmpNatural, ComparesDigitRunsByValue) {
    const struct {
        const wchar_t * a;
        const wchar_t * b;
        int             expected;
    } cases[] = {
        { L"Map 2", L"Map 10", -1 },
        { L"Map 10", L"Map 2", 1 },
        { L"map 007", L"Map 7", 0 },   // leading zeros and case do not count
        { L"a9b", L"a10a", -1 },
        { L"a10b", L"a10a", 1 },       // equal runs go on to the rest
        { L"a", L"a1", -1 },
        { L"1", L"a", -1 },
        { L"", L"", 0 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(StrCmpNatural(c.a, c.b), c.expected) << c.a << L" / " << c.b;
}

TEST(StrChr, FindsWithinTheLimitAndMatchesTheTerminator) {
    const wchar_t text[] = L"abcabc";
    EXPECT_EQ(StrChr(text, L'c'), text + 2);
    EXPECT_EQ(StrChr(text, L'c', 2), nullptr);
    EXPECT_EQ(StrChr(text, 0), text + 6);
    EXPECT_EQ(StrChr(text, L'z'), nullptr);
    EXPECT_EQ(StrRChr(text, L'a'), text + 3);
    EXPECT_EQ(StrRChr(text, 0), nullptr);
    const char path[] = "a/b/c";
    EXPECT_EQ(StrRChrA(path, '/'), path + 3);
}

TEST(StrStr, FindsFirstOccurrence) {
    const wchar_t text[] = L"Hello World";
    EXPECT_EQ(StrStr(text, L""), text);
    EXPECT_EQ(StrStr(text, L"o"), text + 4);
    EXPECT_EQ(StrStr(text, L"world"), nullptr);
    EXPECT_EQ(StrStrI(text, L"WORLD"), text + 6);
    EXPECT_EQ(StrStr(text, L"Worlds"), nullptr);
    const char mixed[] = "abcABC";
    EXPECT_EQ(StrStrIA(mixed, "Ca"), mixed + 2);
    EXPECT_EQ(StrStrA(mixed, "Ca"), nullptr);
}

TEST(StrLower, FoldsAtMostMaxMinusOneCharacters) {
    wchar_t text[] = L"ABCD";
    StrLower(text, 3);
    EXPECT_EQ(WideText(text), L"abCD");
    StrLower(text);
    EXPECT_EQ(WideText(text), L"abcd");
}

TEST(StrDup, CopiesToTheHeap) {
    wchar_t * copy = StrDup(L"text");
    EXPECT_EQ(WideText(copy), L"text");
    MemFree(copy);
    char * narrow = StrDupA("");
    EXPECT_STREQ(narrow, "");
    MemFree(narrow);
}

// Reference values from an independent implementation of the hash.
TEST(StrHash, MatchesReferenceValues) {
    EXPECT_EQ(StrHash(L""), 0x325D1EAEu);
    EXPECT_EQ(StrHash(L"abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHash(L"ABC"), 0x34EA7428u);
    EXPECT_EQ(StrHash(L"\xE9\x20AC"), 0xE7DD21AAu);
    EXPECT_EQ(StrHash(L"abc", 2), 0xFD5400F8u);
    EXPECT_EQ(StrHashA("abc"), 0x34EA71C8u);
    // Narrow bytes are signed characters.
    EXPECT_EQ(StrHashA("\x80" "a"), 0xBEC45AE1u);
    EXPECT_EQ(StrHashI(L"abc"), 0x34EA7428u);
    EXPECT_EQ(StrHashI(L"aBc"), StrHashI(L"ABC"));
}

// --- Tokenizer -------------------------------------------------------------

TEST(StrTokenize, QuotedTokenKeepsOtherDelimiters) {
    const wchar_t * cursor = L"  \"a b\" c";
    wchar_t token[16];
    EXPECT_TRUE(StrTokenize(&cursor, token, 16, L" \""));
    EXPECT_EQ(WideText(token), L"a b");
    EXPECT_TRUE(StrTokenize(&cursor, token, 16, L" \""));
    EXPECT_EQ(WideText(token), L"c");
    EXPECT_FALSE(StrTokenize(&cursor, token, 16, L" \""));
    EXPECT_EQ(WideText(token), L"");
}

TEST(StrTokenize, EmptyQuotedTokenCounts) {
    const wchar_t * cursor = L" \"\" x";
    wchar_t token[16] = L"junk";
    EXPECT_TRUE(StrTokenize(&cursor, token, 16, L" \""));
    EXPECT_EQ(WideText(token), L"");
    EXPECT_EQ(WideText(cursor), L" x");
}

TEST(StrTokenize, UnquotedTokenLeavesItsDelimiterAndCutsAtCapacity) {
    const wchar_t * cursor = L"abcdef,gh";
    wchar_t token[4];
    EXPECT_TRUE(StrTokenize(&cursor, token, 4, L","));
    EXPECT_EQ(WideText(token), L"abc");
    EXPECT_EQ(WideText(cursor), L",gh");
    EXPECT_TRUE(StrTokenize(&cursor, token, 4, L","));
    EXPECT_EQ(WideText(token), L"gh");

    // Without the quote among the delimiters a quote is an ordinary character.
    cursor = L"\"a b\"";
    EXPECT_TRUE(StrTokenize(&cursor, token, 4, L" "));
    EXPECT_EQ(WideText(token), L"\"a");
}

TEST(StrTokenize, UnclosedQuoteRunsToTheEnd) {
    const wchar_t * cursor = L"\"a b";
    TArray<wchar_t> token;
    EXPECT_TRUE(StrTokenizeArray(&cursor, &token, L" \""));
    EXPECT_EQ(WideText(token.Ptr()), L"a b");
    EXPECT_EQ(*cursor, 0);
}

TEST(StrTokenize, ZeroCapacityAsserts) {
    const wchar_t * cursor = L"a";
    wchar_t token[1];
    EXPECT_ASSERT(StrTokenize(&cursor, token, 0, L" "), "offset < chars");
}

// --- UTF-8 -----------------------------------------------------------------

TEST(StrUtf8, EncodesOneTwoAndThreeByteCharacters) {
    char out[16];
    EXPECT_EQ(StrToUtf8(out, L"a\xE9\x20AC", 16), 6u);
    EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(StrUtf8Bytes(L"a\xE9\x20AC"), 7u);
    EXPECT_EQ(StrUtf8Bytes(L"a\xE9\x20AC", 2), 4u);
}

TEST(StrUtf8, CharacterThatDoesNotFitIsNotPartlyWritten) {
    char out[8];
    memset(out, '#', sizeof(out));
    // 'a' and the terminator fit in 4 bytes, the euro sign's 3 bytes do not.
    EXPECT_EQ(StrToUtf8(out, L"a\x20AC", 4), 1u);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], '#');
    EXPECT_EQ(StrToUtf8(out, L"ab", 2), 1u);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(StrToUtf8(out, L"ab", 0), 0u);
}

TEST(StrUtf8, DecodesAndToleratesBadSequences) {
    struct Case { const char * utf8; std::wstring expected; };
    const Case cases[] = {
        { "\xE2\x82\xAC", L"\x20AC" },
        { "\xC3\xA9x", L"\xE9x" },
        { "a\xE2", L"a\x2" },           // a lead at the end yields its partial value
        { "\xE2\x82", L"\x82" },        // the terminator ends a sequence
        { "\x80" "b", L"b" },           // stray continuation skipped
        { "\xF0" "c", L"c" },           // four-byte lead skipped
        { "\xC3" "A" "z", L"\x3z" },    // a bad continuation is consumed without its bits
    };
    for (const Case & c : cases) {
        wchar_t out[16];
        unsigned count = StrFromUtf8(out, c.utf8, 16);
        EXPECT_EQ(WideText(out), c.expected) << c.utf8;
        EXPECT_EQ(count, c.expected.size());
    }
}

TEST(StrUtf8, DecodingStopsOneBeforeTheCapacity) {
    wchar_t out[4];
    EXPECT_EQ(StrFromUtf8(out, "abcdef", 4), 3u);
    EXPECT_EQ(WideText(out), L"abc");
}

// --- Numbers and lists -----------------------------------------------------

TEST(StrToNumber, UsesTheCLibraryParsers) {
    const wchar_t * end;
    EXPECT_EQ(StrToInt(L"-42x", &end, 10), -42);
    EXPECT_EQ(*end, L'x');
    EXPECT_EQ(StrToUnsigned(L"ff", nullptr, 16), 255u);
    EXPECT_EQ(StrToIntA("0x10", nullptr, 0), 16);
    EXPECT_EQ(StrToUnsignedA("4000000000", nullptr, 10), 4000000000u);
    EXPECT_FLOAT_EQ(StrToFloat(L"2.5e1", nullptr), 25.0f);
}

TEST(StrListNext, WalksZeroTerminatedStrings) {
    const wchar_t block[] = { L'a', 0, L'b', L'c', 0, L'd' };
    const wchar_t * cursor = block;
    const wchar_t * end = block + 6;
    EXPECT_EQ(WideText(StrListNext(&cursor, end)), L"a");
    EXPECT_EQ(WideText(StrListNext(&cursor, end)), L"bc");
    EXPECT_EQ(StrListNext(&cursor, end), nullptr);
    EXPECT_EQ(cursor, block + 5);
}

// --- Character classes -----------------------------------------------------

TEST(CharRangeIndex, FindsTheRangeOrNone) {
    struct Case { unsigned ch; int index; };
    const Case cases[] = {
        { 0x0000, 0 }, { 0x001F, 0 }, { 0x0020, 1 }, { 0x007F, -1 }, { 0x00A0, -1 }, { 0x00A1, 2 },
        { 0x0390, -1 }, { 0x0391, 3 }, { 0x20B5, 4 }, { 0x3040, -1 }, { 0x9FA5, 11 }, { 0xAC00, 12 },
        { 0xFF64, 14 }, { 0xFF65, 15 }, { 0xFFE6, 16 }, { 0xFFE7, -1 }, { 0xFFFF, -1 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(CharRangeIndex((wchar_t) c.ch), c.index) << std::hex << c.ch;
}

TEST(CharClass, AlphaAndLowerCaseFollowTheirTables) {
    EXPECT_TRUE(CharIsAlpha(L'q'));
    EXPECT_TRUE(CharIsAlpha(L'\xC0'));
    EXPECT_TRUE(CharIsAlpha(L'\xAC00'));
    EXPECT_TRUE(CharIsAlpha(L'\xFF21'));
    EXPECT_FALSE(CharIsAlpha(L'1'));
    EXPECT_FALSE(CharIsAlpha(L'\xBF'));
    EXPECT_FALSE(CharIsAlpha(L'\xFF40'));

    EXPECT_EQ(CharToLower(L'A'), L'a');
    EXPECT_EQ(CharToLower(L'\xC9'), L'\xE9');
    EXPECT_EQ(CharToLower(L'\xD7'), L'\xD7');
    EXPECT_EQ(CharToLower(L'\xD8'), L'\xD8');
    EXPECT_EQ(CharToLower(L'\xDD'), L'\xFD');
    EXPECT_EQ(CharToLowerAscii(L'\xC9'), L'\xC9');
    EXPECT_EQ(CharToUpperAscii(L'z'), L'Z');
    EXPECT_EQ(HexDigitChar(0x1B), 'B');
}

// --- Memory helpers --------------------------------------------------------

TEST(MemCompare, OrdersByTheFirstUnequalUnsignedByte) {
    const unsigned char a[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    unsigned char b[sizeof(a)];
    memcpy(b, a, sizeof(a));
    EXPECT_EQ(MemCompare(a, b, sizeof(a)), 0);
    b[2] = 0x80;  // within the first word
    EXPECT_EQ(MemCompare(a, b, sizeof(a)), -1);
    EXPECT_EQ(MemCompare(b, a, sizeof(a)), 1);
    b[2] = 3;
    b[8] = 0;  // in the tail
    EXPECT_EQ(MemCompare(a, b, sizeof(a)), 1);
    EXPECT_EQ(MemCompare(a, b, 8), 0);
    b[5] = 7;  // second word, later byte than a difference in another word
    b[8] = 9;
    EXPECT_EQ(MemCompare(a, b, sizeof(a)), -1);
}

TEST(MemHelpers, CopyMoveAndFill) {
    unsigned char buffer[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    MemMove(buffer + 1, buffer, 6);
    const unsigned char moved[8] = { 1, 1, 2, 3, 4, 5, 6, 8 };
    EXPECT_EQ(memcmp(buffer, moved, 8), 0);
    MemSet(buffer, 0x1AB, 3);
    EXPECT_EQ(buffer[2], 0xAB);
    uint32_t words[2] = { 0x11111111, 0x22222222 };
    uint32_t copy[2] = {};
    MemCopyDwords(copy, words, 2);
    EXPECT_EQ(copy[1], 0x22222222u);
    void * block = MemNew(16);
    MemZero(block, 16);
    EXPECT_EQ(((unsigned char *) block)[15], 0);
    MemDelete(block);
}

} // namespace
