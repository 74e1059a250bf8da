// Where a line of text may break: between words of Latin text, between any
// two CJK characters, but never before a character that may not start a line
// nor after one that may not end it.

#include "engine/frame/frtext.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint16_t s_frbreakNoLineStart[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x00B0, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033,
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0,
};

constexpr uint16_t s_frbreakNoLineEnd[] = {
    0x0028, 0x005B, 0x005C, 0x007B, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A, 0x300C,
    0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
};

static_assert(std::size(s_frbreakNoLineStart) == 71);
static_assert(std::size(s_frbreakNoLineEnd) == 23);

constexpr bool FrBreakSorted (const uint16_t * first, const uint16_t * last) {
    for (const uint16_t * p = first + 1; p < last; ++p) {
        if (p[-1] >= p[0])
            return false;
    }
    return true;
}
static_assert(FrBreakSorted(std::begin(s_frbreakNoLineStart), std::end(s_frbreakNoLineStart)));
static_assert(FrBreakSorted(std::begin(s_frbreakNoLineEnd), std::end(s_frbreakNoLineEnd)));

template <size_t N>
bool FrBreakIn (const uint16_t (&table)[N], unsigned ch) {
    return std::binary_search(table, table + N, (uint16_t) ch) && ch <= 0xffff;
}

} // namespace

bool IsCjkChar (unsigned ch) {
    return (ch >= 0x3000 && ch <= 0x9FAF) || (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFF00 && ch <= 0xFFDC);
}

bool FrameTextCanBreakBefore (const wchar_t text[], unsigned pos) {
    ASSERT(text);
    const unsigned ch = (uint16_t) text[pos];
    if (!pos)
        return ch < 33;
    const unsigned prev = (uint16_t) text[pos - 1];
    if (ch >= 33 && !IsCjkChar(ch) && !IsCjkChar(prev))
        return false;
    if (FrBreakIn(s_frbreakNoLineStart, ch))
        return false;
    return !FrBreakIn(s_frbreakNoLineEnd, prev);
}
