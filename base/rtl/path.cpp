#include "base/rtl/path.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

struct PathParts {
    wchar_t drive[OS_MAX_PATH];
    wchar_t dir[OS_MAX_PATH];
    wchar_t fname[OS_MAX_PATH];
    wchar_t ext[OS_MAX_EXT];
};

void Split (const wchar_t src[], PathParts * parts) {
    PathSplit(src, parts->drive, parts->dir, parts->fname, parts->ext);
}

} // namespace

void PathCombine (wchar_t dst[], const wchar_t directory[], const wchar_t file[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    wchar_t dirCopy[OS_MAX_PATH];
    wchar_t fileCopy[OS_MAX_PATH];
    StrCopy(dirCopy, directory ? directory : L"", OS_MAX_PATH);
    StrCopy(fileCopy, file ? file : L"", OS_MAX_PATH);
    PathMake(dst, dstChars, nullptr, dirCopy, fileCopy, nullptr);
}

void PathRemoveFileName (wchar_t dst[], const wchar_t src[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    PathParts parts;
    Split(src, &parts);
    PathMake(dst, dstChars, parts.drive, parts.dir, nullptr, nullptr);
}

void PathRemoveExtension (wchar_t dst[], const wchar_t src[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    PathParts parts;
    Split(src, &parts);
    PathMake(dst, dstChars, parts.drive, parts.dir, parts.fname, nullptr);
}

void PathGetFileName (wchar_t dst[], const wchar_t src[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    PathParts parts;
    Split(src, &parts);
    PathMake(dst, dstChars, nullptr, nullptr, parts.fname, parts.ext);
}

void PathReplaceExtension (wchar_t dst[], const wchar_t src[], const wchar_t ext[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    ASSERT(dst != ext);
    PathParts parts;
    Split(src, &parts);
    PathMake(dst, dstChars, parts.drive, parts.dir, parts.fname, ext);
}

void PathAddDefaultExtension (wchar_t dst[], const wchar_t src[], const wchar_t ext[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    ASSERT(dst != ext);
    PathParts parts;
    Split(src, &parts);
    PathMake(dst, dstChars, parts.drive, parts.dir, parts.fname, parts.ext[0] ? parts.ext : ext);
}

void PathGetProgramDir (wchar_t dst[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    wchar_t exe[OS_MAX_PATH];
    PathGetExeFile(exe, OS_MAX_PATH);
    PathRemoveFileName(dst, exe, dstChars);
}

bool PathIsContained (const wchar_t path[]) {
    ASSERT(path);
    // No root and no drive, nor a colon anywhere else.
    if (path[0] == L'\\' || path[0] == L'/' || StrChr(path, L':'))
        return false;
    for (const wchar_t * part = path; *part;) {
        const wchar_t * end = part;
        while (*end && *end != L'\\' && *end != L'/')
            ++end;
        if (end - part == 2 && part[0] == L'.' && part[1] == L'.')
            return false;
        part = *end ? end + 1 : end;
    }
    return true;
}
