// Path arithmetic that needs no file system: file names, extensions and the
// relative path between two paths.

#include "base/os/ospath.h"
#include "base/os/win32/ospathlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

// The end of the component at start: just after its slash, or at the end.
unsigned ComponentEnd (const wchar_t path[], unsigned start) {
    unsigned end = start;
    while (path[end] && !IsSlash(path[end]))
        ++end;
    return path[end] ? end + 1 : end;
}

const wchar_t * SkipUncRoot (const wchar_t path[]) {
    if (!IsSlash(path[0]) || !IsSlash(path[1]))
        return path;
    const wchar_t * p = path + 2;
    while (*p && !IsSlash(*p))
        ++p;
    if (*p) {
        ++p;
        while (*p && !IsSlash(*p))
            ++p;
    }
    return p;
}

} // namespace

const wchar_t * PathFindFileName (const wchar_t path[]) {
    ASSERT(path);
    const wchar_t * name = SkipUncRoot(path);
    for (const wchar_t * p = name; *p; ++p)
        if (IsSlash(*p) || *p == L':')
            name = p + 1;
    return name;
}

const wchar_t * PathGetExtension (const wchar_t path[]) {
    ASSERT(path);
    const wchar_t * name = PathFindFileName(path);
    const wchar_t * dot = nullptr;
    for (; *name; ++name)
        if (*name == L'.')
            dot = name;
    return dot ? dot : name;
}

bool PathIsRelative (const wchar_t path[]) {
    ASSERT(path);
    if (!path[0])
        return true;
    return !IsSlash(path[0]) && path[1] != L':';
}

bool PathMakeRelative (wchar_t dst[], unsigned fromFlags, const wchar_t from[], unsigned, const wchar_t to[],
                       unsigned dstChars) {
    ASSERT(dst);
    ASSERT(from);
    ASSERT(to);
    ASSERT(dstChars);
    dst[0] = 0;

    // Whole components, slashes included, compared without ASCII case.
    unsigned prefixLength = 0;
    for (;;) {
        unsigned fromEnd = ComponentEnd(from, prefixLength);
        unsigned toEnd = ComponentEnd(to, prefixLength);
        if (fromEnd == prefixLength || toEnd == prefixLength || fromEnd != toEnd)
            break;
        if (StrCmpI(from + prefixLength, to + prefixLength, fromEnd - prefixLength))
            break;
        prefixLength = fromEnd;
    }
    if (prefixLength == 2 && from[1] == L':')
        prefixLength = 3;
    if (!prefixLength)
        return false;

    wchar_t source[OS_MAX_PATH];
    StrCopy(source, from, OS_MAX_PATH);
    if (!(fromFlags & PATH_IS_DIRECTORY))
        *const_cast<wchar_t *>(PathFindFileName(source)) = 0;
    unsigned position = StrLen(source);
    if (prefixLength < position)
        position = prefixLength;
    if (!source[position]) {
        StrCopy(dst, L".", dstChars);
    }
    else {
        if (IsSlash(source[position]))
            ++position;
        while (source[position]) {
            position = ComponentEnd(source, position);
            StrCat(dst, source[position] ? L"..\\" : L"..", dstChars);
        }
    }

    if (prefixLength >= StrLen(to))
        return true;
    if (!IsSlash(to[prefixLength]))
        --prefixLength;
    ASSERT(IsSlash(to[prefixLength]));
    StrCat(dst, to + prefixLength, dstChars);
    return true;
}
