#pragma once
// The licence-agreement file of each territory per UI language, and the
// credits lines by category.

#include "base/rtl/file.h"

#include <cstdint>

constexpr unsigned CONST_EULA_TERRITORIES = 7;
constexpr unsigned CONST_EULA_LANGUAGES   = 11;
constexpr unsigned CONST_CREDITS          = 209;

struct ConstEula {
    uint32_t territory;
    uint32_t version;
    wchar_t  paths[CONST_EULA_LANGUAGES][FILE_ID_MAX_PATH];  // MakeArchiveFilePath of each language's file
};

struct ConstCredits {
    uint32_t category;
    uint32_t strings[4];  // heading, subheading, names A, names B; 100298 for none
};

const ConstEula * ConstEulaGet (unsigned territory);
// A cursor of 0 starts a walk over the lines of category; each call gives the
// next one, then null.
const ConstCredits * ConstCreditsEnum (unsigned category, unsigned * cursor);
