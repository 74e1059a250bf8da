// Character classes of name validation and text input.

#include "base/rtl/str.h"

#include <iterator>
#include <type_traits>

namespace {

struct CharRange {
    unsigned low;
    unsigned high;
};

// Ordered by their bounds, so that a search on the high bounds finds them.
constexpr CharRange CHAR_RANGES[] = {
    { 0x0000, 0x001F }, { 0x0020, 0x007E }, { 0x00A1, 0x017F }, { 0x0391, 0x045F },
    { 0x2010, 0x20B5 }, { 0x2100, 0x266A }, { 0x3000, 0x301F }, { 0x3041, 0x3094 },
    { 0x30A1, 0x30FE }, { 0x3105, 0x3129 }, { 0x3131, 0x318E }, { 0x4E00, 0x9FA5 },
    { 0xAC00, 0xD7A3 }, { 0xF900, 0xFA6A }, { 0xFF01, 0xFF64 }, { 0xFF65, 0xFF9F },
    { 0xFFE0, 0xFFE6 },
};

constexpr CharRange ALPHA_RANGES[] = {
    { 'A', 'Z' },         { 'a', 'z' },         { 0x00C0, 0x017F }, { 0x0391, 0x045F },
    { 0x3131, 0x318E },   { 0xAC00, 0xD7A3 },   { 0x3105, 0x3129 }, { 0x3041, 0x3094 },
    { 0x30A1, 0x30FE },   { 0x4E00, 0x9FA5 },   { 0xF900, 0xFA6A }, { 0xFF21, 0xFF3A },
    { 0xFF41, 0xFF5A },
};

inline unsigned Code (wchar_t ch) {
    return (unsigned) (std::make_unsigned_t<wchar_t>) ch;
}

} // namespace

wchar_t CharToLower (wchar_t ch) {
    unsigned c = Code(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0x00C0 && c <= 0x00D6) || (c >= 0x00D9 && c <= 0x00DD))
        return (wchar_t) (c + 32);
    return ch;
}

wchar_t CharToLowerAscii (wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') ? (wchar_t) (ch + 32) : ch;
}

wchar_t CharToUpperAscii (wchar_t ch) {
    return (ch >= L'a' && ch <= L'z') ? (wchar_t) (ch - 32) : ch;
}

bool CharIsAlpha (wchar_t ch) {
    unsigned c = Code(ch);
    for (const CharRange & range : ALPHA_RANGES)
        if (c >= range.low && c <= range.high)
            return true;
    return false;
}

int CharRangeIndex (wchar_t ch) {
    unsigned c = Code(ch);
    int low = 0;
    int high = (int) std::size(CHAR_RANGES);
    while (low < high) {
        int mid = (low + high) / 2;
        if (CHAR_RANGES[mid].high < c)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < (int) std::size(CHAR_RANGES) && c >= CHAR_RANGES[low].low)
        return low;
    return -1;
}
