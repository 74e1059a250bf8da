#include "net/gamelib/gmname.h"
#include "net/gamelib/gmterritory.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

using FValidate = void (*)(wchar_t *, const wchar_t *, unsigned, unsigned, unsigned *, unsigned *);

struct Checked {
    std::wstring text;
    unsigned     failed;
    unsigned     vacant;
};

Checked Check (FValidate validate, unsigned mode, const std::wstring & src, unsigned cchMaxDst = 64) {
    std::vector<wchar_t> dst(cchMaxDst, L'?');
    unsigned failed = 0xDEAD;
    unsigned vacant = 0xDEAD;
    validate(dst.data(), src.c_str(), cchMaxDst, mode, &failed, &vacant);
    return { dst.data(), failed, vacant };
}

struct NameCase {
    unsigned     mode;
    std::wstring src;
    unsigned     failed;
    std::wstring marked;
};

void ExpectCases (FValidate validate, const std::vector<NameCase> & cases) {
    for (const NameCase & c : cases) {
        Checked result = Check(validate, c.mode, c.src);
        EXPECT_EQ(result.failed, c.failed) << "mode " << c.mode << " name of " << c.src.size() << " units";
        EXPECT_EQ(result.text, c.marked) << "mode " << c.mode << " name of " << c.src.size() << " units";
    }
}

// Eight ideographs that are in every national set, and one outside GB 2312.
const std::wstring CJK8 = L"\u4E00\u4E01\u4E03\u4E08\u4E09\u4E0A\u4E0B\u4E0D";
const wchar_t NOT_GB = L'\u4E02';

} // namespace

TEST(NameValidate, EnglishCharacterNames) {
    ExpectCases(NameValidateCharacter, {
        { NAME_MODE_ENGLISH, L"Ab Cd", 0, L"Ab Cd" },
        { NAME_MODE_ENGLISH, L"ab cd", 0x10, L"#b #d" },
        { NAME_MODE_ENGLISH, L"Abcd", 0x08, L"Abcd" },
        { NAME_MODE_ENGLISH, L"Ab  Cd", 0x10, L"Ab #Cd" },
        { NAME_MODE_ENGLISH, L"Ab Cd ", 0x10, L"Ab Cd#" },
        { NAME_MODE_ENGLISH, L"Ab C3", 0x20, L"Ab C#" },
        { NAME_MODE_ENGLISH, L"Ab C3d", 0x20, L"Ab C#d" },       // after a digit as after an other character
        { NAME_MODE_ENGLISH, L"Ab C\u00E9", 0x10, L"Ab C#" },
        { NAME_MODE_ENGLISH, L"AbC De", 0x10, L"Ab# De" },       // a capital inside a word
        { NAME_MODE_ENGLISH, L"A", 0x0A, L"A" },
        { NAME_MODE_ENGLISH, L"", 0x0A, L"" },
        { NAME_MODE_ENGLISH, L"Abcdefghi Jklmnopqrs", 0x01, L"Abcdefghi Jklmnopqr#" },
    });
    Checked fits = Check(NameValidateCharacter, NAME_MODE_ENGLISH, L"Ab Cd");
    EXPECT_EQ(fits.vacant, 19u - 5u);
    EXPECT_EQ(Check(NameValidateCharacter, NAME_MODE_ENGLISH, L"Abcdefghi Jklmnopqrs").vacant, 0u);
}

TEST(NameValidate, IdeographNamesCountTwoUnits) {
    ExpectCases(NameValidateCharacter, {
        { NAME_MODE_CHS, CJK8, 0, CJK8 },
        { NAME_MODE_CHS, CJK8 + L'\u4E0C', 0x01, CJK8 + L'#' },
        { NAME_MODE_CHS, L"\u4E00", 0x02, L"\u4E00" },
        { NAME_MODE_CHS, L"\u4E00\u4E01", 0, L"\u4E00\u4E01" },
        { NAME_MODE_CHS, std::wstring(L"\u4E00\u4E01") + NOT_GB, 0x10, L"\u4E00\u4E01#" },
        { NAME_MODE_CHS, L"Ab\u4E00", 0, L"Ab\u4E00" },
        { NAME_MODE_CHS, L"\u4E00 \u4E01", 0x40, L"\u4E00#\u4E01" },
        { NAME_MODE_CHS, L"Abcd", 0x04, L"Abcd" },
        { NAME_MODE_CHS, L"", 0x06, L"" },
        { NAME_MODE_CHT, L"\u4E00\u4E01", 0, L"\u4E00\u4E01" },
        { NAME_MODE_CHT, L"\u4E00\u4E0C", 0x10, L"\u4E00#" },   // U+4E0C is outside the traditional set
        { NAME_MODE_CHT, L"\u4E0Aa", 0, L"\u4E0Aa" },             // 3 units against a minimum of 3
        { NAME_MODE_CHT, L"\u4E0A", 0x02, L"\u4E0A" },
    });
    EXPECT_EQ(Check(NameValidateCharacter, NAME_MODE_CHS, CJK8).vacant, 0u);
    EXPECT_EQ(Check(NameValidateCharacter, NAME_MODE_CHS, L"Ab\u4E00").vacant, 16u - 4u);
}

TEST(NameValidate, JapaneseNames) {
    const std::wstring kana8 = L"\u3042\u3044\u3046\u3048\u304A\u30AB\u30AD\u30AF";
    ExpectCases(NameValidateCharacter, {
        { NAME_MODE_JPN, L"\u3042\u3044", 0, L"\u3042\u3044" },
        { NAME_MODE_JPN, kana8, 0, kana8 },
        { NAME_MODE_JPN, kana8 + L'\u3042', 0x01, kana8 + L'#' },
        { NAME_MODE_JPN, L"\u30AB\u30FB\u30AD", 0, L"\u30AB\u30FB\u30AD" },
        { NAME_MODE_JPN, L"\u30AB\u30AD\u30FB", 0x10, L"\u30AB\u30AD#" },
        { NAME_MODE_JPN, L"\u30FC\u3042", 0x10, L"#\u3042" },
        { NAME_MODE_JPN, L"\u3042\u30FC", 0, L"\u3042\u30FC" },
        { NAME_MODE_JPN, L"\u4E00\u4E01", 0, L"\u4E00\u4E01" },
        { NAME_MODE_JPN, L"\u4E00\u4E01\u4E10", 0x10, L"\u4E00\u4E01#" },   // U+4E10 is level 2 only
        { NAME_MODE_JPN, L"Abcd", 0x04, L"Abcd" },
        { NAME_MODE_JPN, L"\u3042 \u3044", 0x40, L"\u3042#\u3044" },
    });
}

TEST(NameValidate, HangulNames) {
    ExpectCases(NameValidateCharacter, {
        { NAME_MODE_HANGUL, L"\uAC00\uB098\uB2E4", 0, L"\uAC00\uB098\uB2E4" },
        { NAME_MODE_HANGUL, L"\uAC00\uB098", 0x02, L"\uAC00\uB098" },
        { NAME_MODE_HANGUL, L"\uAC00\uB0983", 0, L"\uAC00\uB0983" },   // digits are allowed
        { NAME_MODE_HANGUL, L"\uAC00 \uB098", 0, L"\uAC00 \uB098" },
        { NAME_MODE_HANGUL, L"\uAC00\uB098 ", 0x10, L"\uAC00\uB098#" },
        { NAME_MODE_HANGUL, L"Abc", 0x04, L"Abc" },
        { NAME_MODE_HANGUL, L"\uAC00\u4E00\uB098", 0x10, L"\uAC00#\uB098" },
    });
}

TEST(NameValidate, GuildNamesHaveLongerLimits) {
    std::wstring longName = L"Abcdefghij Klmnopqrstu Vwxyzab";  // 30 units
    EXPECT_EQ(Check(NameValidateGuild, NAME_MODE_ENGLISH, longName).failed, 0u);
    EXPECT_EQ(Check(NameValidateCharacter, NAME_MODE_ENGLISH, longName).failed, 0x01u);
    EXPECT_EQ(Check(NameValidateGuild, NAME_MODE_ENGLISH, longName + L"cd").text, longName + L"c#");
}

TEST(NameValidate, Tags) {
    ExpectCases(NameValidateTag, {
        { NAME_MODE_ENGLISH, L"AB", 0, L"AB" },
        { NAME_MODE_ENGLISH, L"ABcD", 0, L"ABcD" },
        { NAME_MODE_ENGLISH, L"A1", 0x20, L"A#" },
        { NAME_MODE_ENGLISH, L"A B", 0x40, L"A#B" },
        { NAME_MODE_ENGLISH, L"A", 0x02, L"A" },
        { NAME_MODE_ENGLISH, L"", 0x02, L"" },
        { NAME_MODE_ENGLISH, L"ABCDE", 0x01, L"ABCD#" },
        { NAME_MODE_CHS, L"\u4E00\u4E01\u4E03\u4E08", 0, L"\u4E00\u4E01\u4E03\u4E08" },  // one unit each
        { NAME_MODE_CHS, L"\u4E00\u4E01\u4E03\u4E08\u4E09", 0x01, L"\u4E00\u4E01\u4E03\u4E08#" },
        { NAME_MODE_JPN, L"A\u3042", 0, L"A\u3042" },
        { NAME_MODE_HANGUL, L"\uAC001", 0x20, L"\uAC00#" },
    });
    EXPECT_EQ(Check(NameValidateTag, NAME_MODE_ENGLISH, L"AB").vacant, 2u);
}

TEST(NameValidate, SourceLongerThanDestination) {
    Checked cut = Check(NameValidateCharacter, NAME_MODE_ENGLISH, L"Abcdefgh Ijk", 8);
    EXPECT_EQ(cut.failed, 0x01u);
    EXPECT_EQ(cut.text, L"Abcdefg");
}

TEST(NameValidate, ContractAssertions) {
    wchar_t dst[8];
    unsigned failed, vacant;
    EXPECT_ASSERT(NameValidateCharacter(dst, L"Ab", 8, NAME_MODES, &failed, &vacant), "(unsigned)nameMode < NAME_MODES");
    EXPECT_ASSERT(NameValidateTag(dst, L"Ab", 1, NAME_MODE_ENGLISH, &failed, &vacant), "1 < maxDstChars");
}

TEST(NameRules, ModesRulesAndLimits) {
    unsigned count = 0;
    const unsigned * modes = NameGetModes(1, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(modes[0], (unsigned) NAME_MODE_HANGUL);
    EXPECT_EQ(modes[1], (unsigned) NAME_MODE_ENGLISH);
    modes = NameGetModes(9, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(modes[0], (unsigned) NAME_MODE_ENGLISH);
    modes = NameGetTagModes(4, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(modes[0], (unsigned) NAME_MODE_JPN);
    modes = NameGetModes(6, &count);
    EXPECT_EQ(modes[0], (unsigned) NAME_MODE_CHS);

    EXPECT_EQ(NameGetRules(NAME_MODE_CHS), 0x77u);
    EXPECT_EQ(NameGetRules(NAME_MODE_ENGLISH), 0x3Bu);
    EXPECT_EQ(NameGetRules(NAME_MODE_HANGUL), 0x17u);
    EXPECT_EQ(NameGetRules(NAME_MODES), 0u);
    EXPECT_EQ(NameGetTagRules(NAME_MODE_HANGUL), 0x73u);

    unsigned cchMin, cchMax;
    NameGetCharacterLimits(NAME_MODE_JPN, &cchMin, &cchMax);
    EXPECT_EQ(cchMin, 4u);
    EXPECT_EQ(cchMax, 16u);
    NameGetGuildLimits(NAME_MODE_HANGUL, &cchMin, &cchMax);
    EXPECT_EQ(cchMin, 3u);
    EXPECT_EQ(cchMax, 31u);
    NameGetTagLimits(NAME_MODE_CHT, &cchMin, &cchMax);
    EXPECT_EQ(cchMin, 2u);
    EXPECT_EQ(cchMax, 4u);
    NameGetCharacterLimits(NAME_MODES, &cchMin, &cchMax);
    EXPECT_EQ(cchMin, 0u);
    EXPECT_EQ(cchMax, 0u);
}

TEST(NameEmail, Addresses) {
    struct EmailCase {
        const wchar_t * src;
        unsigned        flags;
        unsigned        result;
        const wchar_t * dst;
    };
    const EmailCase cases[] = {
        { L"Jo.Smith@Example.COM", 0, 0, L"jo.smith@example.com" },
        { L"a@bc", 0, 27, L"a@bc" },
        { L"a@bc", NAME_EMAIL_FLAG_NO_DOMAIN_DOT, 0, L"a@bc" },
        { L"@a.b", 0, 27, L"@a.b" },
        { L"a@b@c.d", 0, 28, L"a@b#c.d" },
        { L"a@b.c.", 0, 28, L"a@b.c#" },
        { L"a+b@c.d", 0, 0, L"a+b@c.d" },
        { L"a@c+d.e", 0, 28, L"a@c#d.e" },
        { L"a..b@c.d", 0, 28, L"a.#b@c.d" },
        { L"a@.b.c", 0, 28, L"a@#b.c" },
        { L"a b@c.d", 0, 28, L"a#b@c.d" },
        { L"a@b.c1", 0, 0, L"a@b.c1" },
        { L"a\\b.c", NAME_EMAIL_FLAG_LIST, 0, L"a\\b.c" },
        { L"a\\b.c", 0, 27, L"a#b.c" },   // invalid, then still waiting for '@'
        { L"a;b@c.d", NAME_EMAIL_FLAG_LIST, 0, L"a;b@c.d" },
    };
    for (const EmailCase & c : cases) {
        wchar_t dst[32];
        EXPECT_EQ(NameValidateEmail(dst, c.src, 32, c.flags), c.result) << c.src;
        EXPECT_EQ(std::wstring(dst), c.dst);
    }
    wchar_t dst[5];
    EXPECT_EQ(NameValidateEmail(dst, L"abcdefg@h.i", 5, 0), 30u);
    EXPECT_EQ(std::wstring(dst), L"abcd");
    EXPECT_TRUE(NameIsEmailChar(L'_', 0));
    EXPECT_FALSE(NameIsEmailChar(L'A', 0));
    EXPECT_FALSE(NameIsEmailChar(L';', 0));
    EXPECT_TRUE(NameIsEmailChar(L';', NAME_EMAIL_FLAG_LIST));
}

TEST(NameNormalize, SpacesAndCapitals) {
    wchar_t name[] = L"  jOHN   smith ";
    EXPECT_EQ(NameNormalizeSpaces(name), 0u);
    EXPECT_EQ(std::wstring(name), L"John Smith");
    wchar_t single[] = L" x ";
    EXPECT_EQ(NameNormalizeSpaces(single), 27u);
    EXPECT_EQ(std::wstring(single), L"X");
    wchar_t controls[] = L"\tanna\r\nLEE\u00C9";
    EXPECT_EQ(NameNormalizeSpaces(controls), 0u);
    EXPECT_EQ(std::wstring(controls), L"Anna Lee\u00C9");
    wchar_t empty[] = L"   ";
    EXPECT_EQ(NameNormalizeSpaces(empty), 27u);
    EXPECT_EQ(std::wstring(empty), L"");
}

TEST(NameCollapseSpaces, TidiesWhiteSpaceAndKeepsEveryLetter) {
    const struct { const wchar_t * typed; const wchar_t * tidy; } cases[] = {
        { L"  jOHN \t\r\n sMITH ", L"jOHN sMITH" },
        { L"McLeod  of\vSkye", L"McLeod of Skye" },
        { L"\x00C9mile", L"\x00C9mile" },
        { L" \f ", L"" },
        { L"", L"" },
    };
    for (const auto & c : cases) {
        std::wstring name = c.typed;
        NameCollapseSpaces(name.data());
        EXPECT_EQ(std::wstring(name.c_str()), c.tidy);
    }
}

TEST(NamePassword, MoreThanSixCharacters) {
    EXPECT_FALSE(PasswordIsLongEnough(L""));
    EXPECT_FALSE(PasswordIsLongEnough(L"abcdef"));
    EXPECT_TRUE(PasswordIsLongEnough(L"abcdefg"));
}

TEST(Territory, CompatibilityAndLanguages) {
    EXPECT_FALSE(TerritoryIsCompatible(5, TERRITORY_INTERNATIONAL));
    EXPECT_FALSE(TerritoryIsCompatible(6, TERRITORY_INTERNATIONAL));
    EXPECT_TRUE(TerritoryIsCompatible(4, TERRITORY_INTERNATIONAL));
    EXPECT_TRUE(TerritoryIsCompatible(3, 0));
    EXPECT_FALSE(TerritoryIsCompatible(5, 6));
    EXPECT_TRUE(TerritoryIsCompatible(6, 6));
    EXPECT_FALSE(TerritoryIsCompatible(7, 0));
    EXPECT_FALSE(TerritoryIsCompatible(0, 7));

    unsigned count = 0;
    const unsigned * languages = TerritoryGetLanguages(2, &count);
    EXPECT_EQ(std::vector<unsigned>(languages, languages + count), (std::vector<unsigned>{ 0, 2, 3, 4, 5, 9, 10 }));
    languages = TerritoryGetLanguages(1, &count);
    EXPECT_EQ(std::vector<unsigned>(languages, languages + count), std::vector<unsigned>{ 0 });

    EXPECT_EQ(TerritoryValidateLanguage(2, 9), 9u);
    EXPECT_EQ(TerritoryValidateLanguage(2, 1), 0u);
    EXPECT_EQ(TerritoryValidateLanguage(1, 2), 0u);
}
