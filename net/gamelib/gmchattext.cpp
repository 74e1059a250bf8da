#include "net/gamelib/gmchattext.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "net/gamelib/gmideograph.h"

namespace {

constexpr int CHAT_RANGE_CONTROL    = 0;
constexpr int CHAT_RANGE_IDEOGRAPHS = 11;

constexpr unsigned R (int range) {
    return 1u << range;
}

struct ChatRule {
    unsigned ranges;      // bit per range index of CharRangeIndex
    unsigned ideographs;  // IDEOGRAPH_SET_* bits accepted in range 11
};

constexpr unsigned ALL_RANGES = 0x1FFFF;

constexpr ChatRule CHAT_RULES[CHAT_TEXT_LANGUAGE_GROUPS] = {
    { R(1) | R(2) | R(3) | R(4), 0 },
    { R(1) | R(2) | R(4) | R(5) | R(6) | R(10) | R(12) | R(13) | R(14) | R(16),
      IDEOGRAPH_SET_KSX1001 | IDEOGRAPH_SET_KOREAN_MORE },
    { R(1) | R(2) | R(3) | R(4), 0 },
    { R(1) | R(2) | R(4) | R(5) | R(6) | R(9) | R(13) | R(14) | R(16), IDEOGRAPH_SET_TRADITIONAL },
    { R(1) | R(2) | R(3) | R(4) | R(5) | R(6) | R(7) | R(8) | R(13) | R(14) | R(15) | R(16),
      IDEOGRAPH_SET_JIS_LEVEL1 | IDEOGRAPH_SET_JIS_LEVEL2 },
    { R(1) | R(2) | R(4) | R(6) | R(13) | R(14) | R(16), IDEOGRAPH_SET_GB2312 | IDEOGRAPH_SET_NOT_GB2312 },
    { R(1) | R(2) | R(4) | R(6) | R(13) | R(14) | R(16), IDEOGRAPH_SET_GB2312 | IDEOGRAPH_SET_NOT_GB2312 },
    { ALL_RANGES, 0xFF },
};

} // namespace

unsigned ChatTextValidate (
    wchar_t         dst[],
    const wchar_t   src[],
    unsigned        maxDstChars,
    unsigned        languageGroup,
    bool            checkNone,
    unsigned *      failureFlags
) {
    ASSERT(dst);
    ASSERT(maxDstChars);
    ASSERT(src);
    ASSERT(failureFlags);

    *failureFlags = 0;
    ChatRule rule = CHAT_RULES[languageGroup < CHAT_TEXT_LANGUAGE_GROUPS ? languageGroup : 0];
    if (checkNone)
        rule = { ALL_RANGES, 0xFF };

    unsigned i = 0;
    for (; i < maxDstChars; ++i) {
        wchar_t ch = src[i];
        dst[i] = ch;
        if (!ch)
            break;
        int range = CharRangeIndex(ch);
        if (range < 0 || range == CHAT_RANGE_CONTROL) {
            dst[i] = L'#';
            *failureFlags |= CHAT_TEXT_FAILURE_INVALID;
        }
        else if (range == CHAT_RANGE_IDEOGRAPHS ? !(IdeographGetSets(ch) & rule.ideographs)
                                                : !(rule.ranges & R(range))) {
            dst[i] = L'#';
            *failureFlags |= CHAT_TEXT_FAILURE_DISALLOWED;
        }
    }
    if (i == maxDstChars) {
        dst[maxDstChars - 1] = 0;
        *failureFlags |= CHAT_TEXT_FAILURE_TRUNCATED;
    }
    return *failureFlags ? CHAT_TEXT_ERROR : 0;
}
