#pragma once
// The national character sets that hold each CJK unified ideograph of
// U+4E00 to U+9FA5, for the name rules and the chat check.

#include <cstdint>

constexpr unsigned IDEOGRAPH_FIRST = 0x4E00;
constexpr unsigned IDEOGRAPH_LAST  = 0x9FA5;

constexpr unsigned IDEOGRAPH_SET_KSX1001     = 0x01;  // hanja of KS X 1001
constexpr unsigned IDEOGRAPH_SET_KOREAN_MORE = 0x02;  // further Korean list, none in KS X 1001
constexpr unsigned IDEOGRAPH_SET_JIS_LEVEL1  = 0x04;  // JIS X 0208 level 1 kanji
constexpr unsigned IDEOGRAPH_SET_JIS_LEVEL2  = 0x08;  // JIS X 0208 level 2 kanji
constexpr unsigned IDEOGRAPH_SET_TRADITIONAL = 0x10;  // Big5 level 1 and the traditional additions
constexpr unsigned IDEOGRAPH_SET_GB2312      = 0x40;  // hanzi of GB 2312
constexpr unsigned IDEOGRAPH_SET_NOT_GB2312  = 0x80;  // every other ideograph of the range

// The set bits of ch; 0 outside U+4E00 to U+9FA5.
unsigned IdeographGetSets (wchar_t ch);
