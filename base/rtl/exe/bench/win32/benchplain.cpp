// Plain Win32 files for the archive benchmark.

#include "base/rtl/exe/bench/benchplain.h"

#include <windows.h>

bool PlainWriteFile (const wchar_t path[], const void * data, unsigned bytes, bool sync) {
    HANDLE handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool  ok      = WriteFile(handle, data, bytes, &written, nullptr) && written == bytes;
    if (sync)
        ok = FlushFileBuffers(handle) && ok;
    CloseHandle(handle);
    return ok;
}

std::unique_ptr<uint8_t[]> PlainReadFile (const wchar_t path[], unsigned * bytes) {
    *bytes = 0;
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    std::unique_ptr<uint8_t[]> data;
    DWORD read = 0;
    if (GetFileSizeEx(handle, &size)) {
        data.reset(new uint8_t[(size_t) size.QuadPart + 1]);
        if (ReadFile(handle, data.get(), (DWORD) size.QuadPart, &read, nullptr))
            *bytes = read;
    }
    CloseHandle(handle);
    return data;
}

PlainFile * PlainOpen (const wchar_t path[]) {
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : (PlainFile *) handle;
}

bool PlainReadAt (PlainFile * file, void * buffer, uint64_t offset, unsigned bytes) {
    OVERLAPPED at = {};
    at.Offset     = (DWORD) offset;
    at.OffsetHigh = (DWORD) (offset >> 32);
    DWORD read    = 0;
    return ReadFile((HANDLE) file, buffer, bytes, &read, &at) && read == bytes;
}

void PlainClose (PlainFile * file) {
    CloseHandle((HANDLE) file);
}
