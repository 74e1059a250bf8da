#include "net/gamelib/gmchattext.h"
#include "net/gamelib/gmideograph.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

struct Validated {
    unsigned     result;
    unsigned     flags;
    std::wstring text;
};

Validated Validate (const std::wstring & src, unsigned group, bool checkNone = false, unsigned maxDstChars = 64) {
    std::vector<wchar_t> dst(maxDstChars, L'?');
    unsigned flags = 0xDEAD;
    unsigned result = ChatTextValidate(dst.data(), src.c_str(), maxDstChars, group, checkNone, &flags);
    return { result, flags, dst.data() };
}

} // namespace

TEST(Ideograph, SetsOfTheStandards) {
    EXPECT_EQ(IdeographGetSets(L'\u4E00'), 0x55u);
    EXPECT_EQ(IdeographGetSets(L'\u4E02'), 0x80u);
    EXPECT_EQ(IdeographGetSets(L'\u4E0C'), 0x40u);
    EXPECT_EQ(IdeographGetSets(L'\u4DFF'), 0u);
    EXPECT_EQ(IdeographGetSets(L'\u9FA6'), 0u);
    EXPECT_EQ(IdeographGetSets(L'A'), 0u);

    unsigned counts[8] = {};
    for (unsigned c = IDEOGRAPH_FIRST; c <= IDEOGRAPH_LAST; ++c) {
        unsigned sets = IdeographGetSets((wchar_t) c);
        EXPECT_NE(!(sets & IDEOGRAPH_SET_GB2312), !(sets & IDEOGRAPH_SET_NOT_GB2312)) << std::hex << c;
        for (unsigned bit = 0; bit < 8; ++bit)
            counts[bit] += (sets >> bit) & 1;
    }
    EXPECT_EQ(counts[0], 4620u);   // KS X 1001 hanja
    EXPECT_EQ(counts[1], 0u);      // the further Korean list is not supplied
    EXPECT_EQ(counts[2], 2965u);   // JIS X 0208 level 1
    EXPECT_EQ(counts[3], 3390u);   // JIS X 0208 level 2
    EXPECT_EQ(counts[4], 5401u);   // Big5 level 1
    EXPECT_EQ(counts[5], 0u);
    EXPECT_EQ(counts[6], 6763u);   // GB 2312
    EXPECT_EQ(counts[7], 14139u);
}

TEST(ChatText, GroupRules) {
    struct ChatCase {
        std::wstring src;
        unsigned     group;
        bool         checkNone;
        unsigned     flags;
        std::wstring text;
    };
    const ChatCase cases[] = {
        { L"Hello!", 0, false, 0, L"Hello!" },
        { L"Hi \uAC00!", 0, false, 0x08, L"Hi #!" },
        { L"a\tb", 0, false, 0x02, L"a#b" },
        { L"a\tb", 0, true, 0x02, L"a#b" },
        { L"\uAC00\u4E00", 0, true, 0, L"\uAC00\u4E00" },
        { L"x\uFFFFy", 7, false, 0x02, L"x#y" },
        { L"\u4E02\u4E00", 5, false, 0, L"\u4E02\u4E00" },
        { L"\u4E02\u4E00", 6, false, 0, L"\u4E02\u4E00" },
        { L"\u4E02\u4E00", 3, false, 0x08, L"#\u4E00" },
        { L"\u3105\u4E00\u3042", 3, false, 0x08, L"\u3105\u4E00#" },
        { L"\uAC00\u3131\u4E00\u4E02", 1, false, 0x08, L"\uAC00\u3131\u4E00#" },
        { L"\u3042\u30AB\uFF76\u4E00\u4E10\u4E02", 4, false, 0x08, L"\u3042\u30AB\uFF76\u4E00\u4E10#" },
        { L"\u00E9\u0416\u20AC", 2, false, 0, L"\u00E9\u0416\u20AC" },
        { L"\u0416", 5, false, 0x08, L"#" },
        { L"\uAC00\u4E02\u3042\u0416", 7, false, 0, L"\uAC00\u4E02\u3042\u0416" },
        { L"\uAC00", 9, false, 0x08, L"#" },        // an unknown group is group 0
    };
    for (const ChatCase & c : cases) {
        Validated v = Validate(c.src, c.group, c.checkNone);
        EXPECT_EQ(v.flags, c.flags) << "group " << c.group << ", text of " << c.src.size() << " units";
        EXPECT_EQ(v.result, c.flags ? 138u : 0u);
        EXPECT_EQ(v.text, c.text) << "group " << c.group;
    }
}

TEST(ChatText, FullBufferLosesLastCharacter) {
    Validated cut = Validate(L"abcd", 0, false, 4);
    EXPECT_EQ(cut.flags, (unsigned) CHAT_TEXT_FAILURE_TRUNCATED);
    EXPECT_EQ(cut.result, 138u);
    EXPECT_EQ(cut.text, L"abc");
    Validated fits = Validate(L"abc", 0, false, 4);
    EXPECT_EQ(fits.flags, 0u);
    EXPECT_EQ(fits.text, L"abc");
}
