#pragma once
// The string files of each language, the texts shown before any string file
// can be read, the fonts with their glyph files and the named text styles.

#include <cstdint>

#include "client/const/constmission.h"

constexpr unsigned TEXT_LANGUAGES     = 18;
constexpr unsigned TEXT_FILES         = 99;  // string files per language
constexpr unsigned TEXTEMBS           = 72;
constexpr unsigned TEXTEMB_VARIANTS   = 12;
constexpr unsigned TEXTEMB_PRODUCT    = 52;  // the program's name
constexpr unsigned FONTS              = 120;
constexpr unsigned FONT_FAMILY_SLOTS  = 5;
constexpr unsigned FONT_STYLES        = 3;
constexpr unsigned FONT_SIZE_CLASSES  = 8;
constexpr unsigned FONT_RANGES        = 13;
constexpr unsigned TEXT_STYLES        = 15;

struct ConstFont {
    uint32_t             family;  // 0, 1, 6, 7 or 8
    uint32_t             style;   // 0..2
    uint32_t             sizeClass;  // 0..7
    uint32_t             flag;
    uint32_t             size;
    uint32_t             lineSize;
    const ConstFileRef * files[FONT_RANGES];  // glyphs per range; null = none
};

// A half-open UTF-16 range [first, end).
struct ConstFontRange {
    uint32_t first;
    uint32_t end;
};

struct ConstTextStyle {
    uint32_t        id;
    uint32_t        font;
    uint32_t        flags;
    uint32_t        red;
    uint32_t        green;
    uint32_t        blue;
    const wchar_t * name;  // may be empty
};

// TEXT_FILES references (null = no file) of a language's string files.
const ConstFileRef * const * ConstTextGetFileIds (unsigned language);

// The variant of the embedded texts for a system code-page class and a user
// language (OsGetCodePageClass, OsGetUserLanguage): a language only where
// the code page can show it, else the default, 0.
unsigned ConstTextEmbChooseVariant (unsigned codePageClass, unsigned language);
// The embedded text in the variant chosen for this system and user, in that
// variant's code page.
const char * ConstTextEmbGetString (unsigned textEmb);
const char * ConstTextEmbGetVariant (unsigned textEmb, unsigned variant);

const ConstFont & ConstFontGet (unsigned index);
const ConstFontRange * ConstFontGetRanges ();  // FONT_RANGES entries
const ConstTextStyle & ConstTextStyleGet (unsigned index);

// A read-only bit set for the text system's start-up: bit n is bit n % 32
// of word n / 32.
const uint32_t * ConstTextGetStartupBits (unsigned * outWords);
