// String files, embedded texts, fonts and text styles.

#include "client/const/consttext.h"

#include "base/os/ossysteminfo.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct TextEmb {
    const char * variants[TEXTEMB_VARIANTS];
};

#include "consttext_tables.inc"

STATIC_ASSERT(arrsize(s_stringFiles) == TEXT_LANGUAGES * TEXT_FILES);
STATIC_ASSERT(arrsize(s_textEmb) == TEXTEMBS);
STATIC_ASSERT(arrsize(s_font) == FONTS);
STATIC_ASSERT(FONTS == FONT_FAMILY_SLOTS * FONT_STYLES * FONT_SIZE_CLASSES);
STATIC_ASSERT(arrsize(s_fontRanges) == FONT_RANGES);
STATIC_ASSERT(arrsize(s_textStyle) == TEXT_STYLES);

// Each language's string files as references, null where there is none.
const ConstFileRef * s_fileId[TEXT_LANGUAGES][TEXT_FILES];

struct CFileIdInit {
    CFileIdInit () {
        for (unsigned language = 0; language < TEXT_LANGUAGES; ++language) {
            for (unsigned file = 0; file < TEXT_FILES; ++file) {
                const ConstFileRef & ref = s_stringFiles[language * TEXT_FILES + file];
                s_fileId[language][file] = ref.fileId ? &ref : nullptr;
            }
        }
    }
} s_fileIdInit;

enum : unsigned {
    CODE_PAGE_WESTERN = 1,
    CODE_PAGE_KOREAN  = 2,
    CODE_PAGE_CHINESE_TRADITIONAL = 3,  // up to CODE_PAGE_CYRILLIC, one language each
    CODE_PAGE_CYRILLIC = 7,
};

enum : unsigned {
    LANGUAGE_KOREAN  = 1,
    LANGUAGE_FRENCH  = 2,
    LANGUAGE_SPANISH = 5,
    LANGUAGE_CHINESE_TRADITIONAL = 6,
};

} // namespace

const ConstFileRef * const * ConstTextGetFileIds (unsigned language) {
    unsigned index = language;
    ASSERT(index < arrsize(s_fileId));
    return s_fileId[index];
}

unsigned ConstTextEmbChooseVariant (unsigned codePageClass, unsigned language) {
    if (codePageClass == CODE_PAGE_WESTERN)
        return language >= LANGUAGE_FRENCH && language <= LANGUAGE_SPANISH ? language : 0;
    if (codePageClass == CODE_PAGE_KOREAN)
        return language == LANGUAGE_KOREAN ? language : 0;
    // The code pages from traditional Chinese on serve one language each,
    // in the same order as the languages from traditional Chinese on.
    if (codePageClass >= CODE_PAGE_CHINESE_TRADITIONAL && codePageClass <= CODE_PAGE_CYRILLIC
        && language == codePageClass - CODE_PAGE_CHINESE_TRADITIONAL + LANGUAGE_CHINESE_TRADITIONAL)
        return language;
    return 0;
}

const char * ConstTextEmbGetVariant (unsigned textEmb, unsigned variant) {
    ASSERT(textEmb < TEXTEMBS);
    ASSERT(variant < TEXTEMB_VARIANTS);
    return s_textEmb[textEmb].variants[variant];
}

const char * ConstTextEmbGetString (unsigned textEmb) {
    ASSERT(textEmb < TEXTEMBS);
    return s_textEmb[textEmb].variants[ConstTextEmbChooseVariant(OsGetCodePageClass(), OsGetUserLanguage())];
}

const ConstFont & ConstFontGet (unsigned index) {
    ASSERT(index < arrsize(s_font));
    return s_font[index];
}

const ConstFontRange * ConstFontGetRanges () {
    return s_fontRanges;
}

const ConstTextStyle & ConstTextStyleGet (unsigned index) {
    ASSERT(index < arrsize(s_textStyle));
    return s_textStyle[index];
}

const uint32_t * ConstTextGetStartupBits (unsigned * outWords) {
    ASSERT(outWords);
    *outWords = arrsize(s_startupBits);
    return s_startupBits;
}
