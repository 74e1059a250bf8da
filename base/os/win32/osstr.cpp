#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <windows.h>

#include <cstring>

// A text that does not fit is converted whole into a scratch block and then
// cut, so that the part kept is exactly what a larger buffer would start with.

unsigned StrWideToAnsi (char dest[], const wchar_t source[], unsigned destChars) {
    ASSERT(destChars != (unsigned)-1);
    ASSERT(dest != NULL);
    if (!destChars)
        return 0;
    int needed = WideCharToMultiByte(CP_ACP, 0, source, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        dest[0] = 0;
        return 0;
    }
    if ((unsigned) needed <= destChars) {
        WideCharToMultiByte(CP_ACP, 0, source, -1, dest, needed, nullptr, nullptr);
        return (unsigned) needed - 1;
    }
    char * scratch = (char *) MEM_ALLOC((size_t) needed);
    WideCharToMultiByte(CP_ACP, 0, source, -1, scratch, needed, nullptr, nullptr);
    // Never keep a lead byte whose trail byte is cut off.
    unsigned chars = 0;
    while (chars < destChars - 1) {
        unsigned step = IsDBCSLeadByte((BYTE) scratch[chars]) ? 2 : 1;
        if (chars + step > destChars - 1)
            break;
        chars += step;
    }
    memcpy(dest, scratch, chars);
    dest[chars] = 0;
    MemFree(scratch);
    return chars;
}

unsigned StrAnsiToWide (wchar_t dest[], const char source[], unsigned destChars) {
    ASSERT(destChars != (unsigned)-1);
    ASSERT(dest != NULL);
    if (!destChars)
        return 0;
    int needed = MultiByteToWideChar(CP_ACP, 0, source, -1, nullptr, 0);
    if (needed <= 0) {
        dest[0] = 0;
        return 0;
    }
    if ((unsigned) needed <= destChars) {
        MultiByteToWideChar(CP_ACP, 0, source, -1, dest, needed);
        return (unsigned) needed - 1;
    }
    wchar_t * scratch = (wchar_t *) MEM_ALLOC((size_t) needed * sizeof(wchar_t));
    MultiByteToWideChar(CP_ACP, 0, source, -1, scratch, needed);
    unsigned chars = destChars - 1;
    memcpy(dest, scratch, chars * sizeof(wchar_t));
    dest[chars] = 0;
    MemFree(scratch);
    return chars;
}
