#include "base/os/ospath.h"
#include "base/os/win32/ospathlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <windows.h>

namespace {

// Appends text to the output, turning '/' into '\', stopping at end.
wchar_t * Append (wchar_t * path, wchar_t * end, const wchar_t text[]) {
    for (; *text && path < end; ++text)
        *path++ = *text == L'/' ? L'\\' : *text;
    return path;
}

void CopyPart (wchar_t dest[], const wchar_t * first, const wchar_t * last, unsigned chars) {
    if (!dest)
        return;
    unsigned count = 0;
    for (; first < last && count + 1 < chars; ++first)
        dest[count++] = *first;
    dest[count] = 0;
}

} // namespace

void PathMake (wchar_t path[], unsigned dstChars, const wchar_t drive[], const wchar_t dir[], const wchar_t fname[], const wchar_t ext[]) {
    ASSERT(path);
    ASSERT(dstChars);
    ASSERT(path != drive);
    ASSERT(path != dir);
    ASSERT(path != fname);
    ASSERT(path != ext);
    wchar_t * start = path;
    wchar_t * end = path + dstChars - 1;

    if (drive && *drive) {
        path = Append(path, end, drive);
        ASSERT(!IsSlash(path[-1]));
    }
    if (dir && *dir) {
        path = Append(path, end, dir);
        if (path > start && path[-1] != L'\\' && path < end)
            *path++ = L'\\';
    }
    if (fname && *fname) {
        if (IsSlash(*fname))
            ++fname;
        path = Append(path, end, fname);
    }
    if (ext && *ext) {
        if (*ext != L'.' && path < end)
            *path++ = L'.';
        path = Append(path, end, ext);
    }
    *path = 0;
}

void PathSplit (const wchar_t path[], wchar_t drive[], wchar_t dir[], wchar_t fname[], wchar_t ext[]) {
    ASSERT(path);
    ASSERT(path != drive);
    ASSERT(path != dir);
    ASSERT(path != fname);
    ASSERT(path != ext);

    const wchar_t * p = path;
    if (IsSlash(p[0]) && IsSlash(p[1])) {
        // The UNC root: both slashes, the server, a slash and the share.
        p += 2;
        while (*p && !IsSlash(*p))
            ++p;
        if (*p) {
            ++p;
            while (*p && !IsSlash(*p))
                ++p;
        }
    }
    else if (p[0] && p[1] == L':') {
        p += 2;
    }
    CopyPart(drive, path, p, OS_MAX_PATH);

    const wchar_t * name = p;
    for (const wchar_t * q = p; *q; ++q)
        if (IsSlash(*q))
            name = q + 1;
    CopyPart(dir, p, name, OS_MAX_PATH);

    const wchar_t * stop = name;
    while (*stop)
        ++stop;
    const wchar_t * dot = stop;
    for (const wchar_t * q = name; *q; ++q)
        if (*q == L'.')
            dot = q;
    CopyPart(fname, name, dot, OS_MAX_PATH);
    CopyPart(ext, dot, stop, OS_MAX_EXT);
}

void PathGetExeFile (wchar_t dst[], unsigned chars) {
    ASSERT(dst);
    ASSERT(chars);
    dst[0] = 0;
    wchar_t module[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    if (!length || length >= MAX_PATH) {
        LogPrintf(LOG_ERROR, "GetModuleName() failed %#x", (unsigned) GetLastError());
        return;
    }
    DWORD full = GetFullPathNameW(module, chars, dst, nullptr);
    if (!full || full >= chars) {
        LogPrintf(LOG_ERROR, "GetFullPathName() failed %#x", (unsigned) GetLastError());
        dst[0] = 0;
    }
}
