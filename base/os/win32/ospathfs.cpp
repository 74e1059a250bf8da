// Paths that touch the file system: full paths, special folders, creating and
// removing directories, and file enumeration.

#include "base/os/ospath.h"
#include "base/os/win32/ospathlocal.h"
#include "base/os/win32/osansi.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

bool IsDirectory (unsigned attributes) {
    return attributes != OS_INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveFileName (wchar_t path[]) {
    *const_cast<wchar_t *>(PathFindFileName(path)) = 0;
}

bool IsDotName (const wchar_t name[]) {
    return !StrCmp(name, L".") || !StrCmp(name, L"..");
}

// The hidden and system rules of PathFindFiles; kind bits for a match.
bool PassesAttributeRules (DWORD attributes, unsigned flags, unsigned * kind) {
    if (attributes & FILE_ATTRIBUTE_HIDDEN) {
        if (!(flags & PATH_FIND_HIDDEN))
            return false;
        *kind |= PATH_FIND_HIDDEN;
    }
    if (attributes & FILE_ATTRIBUTE_SYSTEM) {
        if (!(flags & PATH_FIND_SYSTEM))
            return false;
        *kind |= PATH_FIND_SYSTEM;
    }
    return true;
}

unsigned CreationResult (const wchar_t path[], DWORD error, unsigned flags) {
    if (!error)
        return PATH_CREATE_OK;
    bool exists = error == ERROR_ALREADY_EXISTS;
    if (flags & PATH_CREATE_OS_ERRORS) {
        if (exists && !(flags & PATH_CREATE_EXISTING_FAIL) && IsDirectory(OsGetFileAttributes(path)))
            return PATH_CREATE_OK;
        return error;
    }
    if (error == ERROR_ACCESS_DENIED)
        return PATH_CREATE_ACCESS_DENIED;
    if (!exists)
        return PATH_CREATE_FAILED;
    unsigned attributes = OsGetFileAttributes(path);
    if (attributes == OS_INVALID_FILE_ATTRIBUTES)
        return PATH_CREATE_FAILED;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return PATH_CREATE_IS_FILE;
    return (flags & PATH_CREATE_EXISTING_FAIL) ? PATH_CREATE_ALREADY_EXISTS : PATH_CREATE_OK;
}

DWORD CreateOne (const wchar_t path[]) {
    return OsCreateDirectory(path) ? 0 : GetLastError();
}

} // namespace

bool PathFromString (wchar_t dst[], const wchar_t src[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    wchar_t source[OS_MAX_PATH];
    StrCopy(source, src, OS_MAX_PATH);
    unsigned length = OsGetFullPathName(source, dstChars, dst, nullptr);
    if (!length || length >= dstChars) {
        dst[0] = 0;
        return false;
    }
    return true;
}

bool PathFromStringInDir (wchar_t dst[], const wchar_t path[], unsigned dstChars, const wchar_t baseDir[]) {
    ASSERT(dst);
    ASSERT(path);
    ASSERT(dstChars);
    ASSERT(baseDir);
    wchar_t saved[OS_MAX_PATH];
    unsigned savedLength = OsGetCurrentDirectory(OS_MAX_PATH, saved);
    if (!savedLength || savedLength >= OS_MAX_PATH) {
        LogPrintf(LOG_ERROR, "GetDir() failed %#x", (unsigned) GetLastError());
        saved[0] = 0;
    }
    if (!OsSetCurrentDirectory(baseDir)) {
        dst[0] = 0;
        return false;
    }
    bool result = PathFromString(dst, path, dstChars);
    if (saved[0])
        OsSetCurrentDirectory(saved);
    return result;
}

void PathGetModuleName (void * module, wchar_t dst[], unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    dst[0] = 0;
    wchar_t name[OS_MAX_PATH];
    unsigned length = OsGetModuleFileName(module, name, OS_MAX_PATH);
    if (!length || length >= OS_MAX_PATH) {
        LogPrintf(LOG_ERROR, "GetModuleName() failed %#x", (unsigned) GetLastError());
        return;
    }
    length = OsGetFullPathName(name, dstChars, dst, nullptr);
    if (!length || length >= dstChars) {
        LogPrintf(LOG_ERROR, "GetFullPathName() failed %#x", (unsigned) GetLastError());
        dst[0] = 0;
    }
}

void GetPersonalDir (wchar_t dst[], unsigned chars) {
    ASSERT(dst);
    ASSERT(chars>=MAX_PATH);
    if (!OsGetPersonalFolder(dst, chars))
        LogPrintf(LOG_ERROR, "GetPersonalDir() failed %#x", (unsigned) GetLastError());
}

void PathGetTempDir (wchar_t dst[], unsigned chars) {
    ASSERT(dst);
    ASSERT(chars);
    unsigned length = OsGetTempPath(chars, dst);
    if (!length || length >= chars)
        StrCopy(dst, L"C:\\temp\\", chars);
}

void PathSetCurrentToProgramDir () {
    wchar_t dir[OS_MAX_PATH];
    PathGetModuleName(nullptr, dir, OS_MAX_PATH);
    RemoveFileName(dir);
    if (dir[0])
        OsSetCurrentDirectory(dir);
}

unsigned PathCreateDirectory (const wchar_t path[], unsigned flags) {
    ASSERT(path);
    wchar_t full[OS_MAX_PATH];
    if (!PathFromString(full, path, OS_MAX_PATH))
        return (flags & PATH_CREATE_OS_ERRORS) ? (unsigned) GetLastError() : PATH_CREATE_FAILED;
    if (flags & PATH_NAMES_FILE)
        RemoveFileName(full);

    DWORD error = 0;
    if (flags & PATH_CREATE_PARENTS) {
        // The drive, or the server of a UNC path, is never created.
        unsigned position = 0;
        while (IsSlash(full[position]))
            ++position;
        while (full[position] && !IsSlash(full[position]))
            ++position;
        if (full[position])
            ++position;
        for (; full[position]; ++position) {
            if (!IsSlash(full[position]))
                continue;
            wchar_t saved = full[position + 1];
            full[position + 1] = 0;
            error = CreateOne(full);
            full[position + 1] = saved;
        }
    }
    error = CreateOne(full);
    return CreationResult(full, error, flags);
}

void PathRemoveDirectory (const wchar_t path[], unsigned flags) {
    ASSERT(path);
    wchar_t full[OS_MAX_PATH];
    if (!PathFromString(full, path, OS_MAX_PATH))
        return;
    if (flags & PATH_NAMES_FILE)
        RemoveFileName(full);
    for (;;) {
        unsigned attributes = OsGetFileAttributes(full);
        if (!IsDirectory(attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !OsRemoveDirectory(full))
            return;
        if (!(flags & PATH_REMOVE_PARENTS))
            return;
        unsigned length = StrLen(full);
        unsigned cut = length;
        while (cut && IsSlash(full[cut - 1]))
            --cut;
        while (cut && !IsSlash(full[cut - 1]))
            --cut;
        while (cut && IsSlash(full[cut - 1]))
            --cut;
        if (!cut || cut >= length)
            return;
        full[cut] = 0;
    }
}

void PathFindFiles (TArray<PathFindEntry> * entries, const wchar_t pattern[], unsigned flags) {
    ASSERT(entries);
    ASSERT(pattern);
    wchar_t drive[OS_MAX_PATH], dir[OS_MAX_PATH], name[OS_MAX_PATH], ext[OS_MAX_PATH];
    PathSplit(pattern, drive, dir, name, ext);
    wchar_t folder[OS_MAX_PATH];
    PathMake(folder, OS_MAX_PATH, drive, dir, nullptr, nullptr);

    WIN32_FIND_DATAW data;
    HANDLE find = OsFindFirstFile(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            LogPrintfW(LOG_ERROR, L"PathFindFiles(%s) failed %#x", pattern, (unsigned) error);
            SetLastError(error);
        }
    }
    else {
        do {
            unsigned kind;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!(flags & PATH_FIND_DIRS) || IsDotName(data.cFileName))
                    continue;
                kind = PATH_FIND_DIRS;
            }
            else {
                if (!(flags & PATH_FIND_FILES))
                    continue;
                kind = PATH_FIND_FILES;
            }
            if (!PassesAttributeRules(data.dwFileAttributes, flags, &kind))
                continue;
            PathFindEntry entry;
            entry.kind          = kind;
            entry.reserved      = 0;
            entry.size          = ((uint64_t) data.nFileSizeHigh << 32) | data.nFileSizeLow;
            entry.lastWriteTime = ((uint64_t) data.ftLastWriteTime.dwHighDateTime << 32) |
                                  data.ftLastWriteTime.dwLowDateTime;
            PathMake(entry.path, OS_MAX_PATH, nullptr, folder, data.cFileName, nullptr);
            entries->Add(entry);
        } while (OsFindNextFile(find, &data));
        FindClose(find);
    }

    if (!(flags & PATH_FIND_RECURSE) && !StrStr(pattern, L"**"))
        return;
    wchar_t all[OS_MAX_PATH];
    PathMake(all, OS_MAX_PATH, nullptr, folder, L"*", nullptr);
    find = OsFindFirstFile(all, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    wchar_t fileName[OS_MAX_PATH];
    PathMake(fileName, OS_MAX_PATH, nullptr, nullptr, name, ext);
    do {
        unsigned kind = 0;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotName(data.cFileName) ||
            !PassesAttributeRules(data.dwFileAttributes, flags, &kind))
            continue;
        wchar_t subfolder[OS_MAX_PATH], subpattern[OS_MAX_PATH];
        PathMake(subfolder, OS_MAX_PATH, nullptr, folder, data.cFileName, nullptr);
        PathMake(subpattern, OS_MAX_PATH, nullptr, subfolder, fileName, nullptr);
        PathFindFiles(entries, subpattern, flags);
    } while (OsFindNextFile(find, &data));
    FindClose(find);
}

bool OsFileDelete (const wchar_t path[]) {
    ASSERT(path);
    return OsDeleteFile(path);
}

bool OsFileExists (const wchar_t path[]) {
    ASSERT(path);
    unsigned attributes = OsGetFileAttributes(path);
    return attributes != OS_INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
