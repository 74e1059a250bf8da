// The path kit's library is not in the sanitizer build: it never loads, as
// when the file is missing. Test code only.

#include "engine/path/pelibrary.h"

bool PeLibraryDefaultPath (wchar_t dst[], unsigned chars) {
    if (chars)
        dst[0] = 0;
    return false;
}

void * PeLibraryLoad (const wchar_t[]) {
    return nullptr;
}

void * PeLibraryOrdinal (void *, unsigned) {
    return nullptr;
}

void PeLibraryFree (void *) {}
