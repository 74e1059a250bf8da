#include "base/rtl/textfile.h"

#include "base/os/exeio.h"
#include "base/os/ospath.h"
#include "base/os/osstr.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"

namespace {

constexpr wchar_t  TEXT_FILE_BOM       = 0xFEFF;
// Its text, in UTF-16, must fit in one heap block.
constexpr uint64_t TEXT_FILE_MAX_BYTES = MAX_ALLOC / 4;

void IgnoreNotify (IoFile *, unsigned, IoFileOp *, void *) {
}

bool ReadArchiveBytes (const wchar_t path[], TArray<uint8_t> * bytes) {
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    unsigned     count;
    const void * data = FileGetData(file, &count);
    bytes->SetCount(count);
    if (count)
        MemCopy(bytes->Ptr(), data, count);
    FileReleaseData(file, data);
    HandleClose(file);
    return true;
}

bool ReadBytes (const wchar_t path[], TArray<uint8_t> * bytes) {
    if (ExtractArchiveFileId(path, nullptr))
        return ReadArchiveBytes(path, bytes);
    wchar_t fullPath[OS_MAX_PATH];
    if (!PathFromString(fullPath, path, OS_MAX_PATH))
        return false;
    unsigned error;
    uint64_t size = 0;
    IoFile * file = IoFileOpen(fullPath, IgnoreNotify, &error, IO_FILE_OPEN_READ_ONLY, nullptr, &size, nullptr);
    if (!file)
        return false;
    bool result = size <= TEXT_FILE_MAX_BYTES;
    if (result && size) {
        bytes->SetCount((unsigned) size);
        result = IoFileRead(file, bytes->Ptr(), 0, (unsigned) size, IO_FILE_SYNC, nullptr) == FILE_SUCCESS;
    }
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    return result;
}

} // namespace

bool TextFileLoad (const wchar_t path[], TArray<wchar_t> * text) {
    TArray<uint8_t> bytes(64);
    if (!ReadBytes(path, &bytes))
        return false;

    const uint8_t * data  = bytes.Ptr();
    unsigned        count = bytes.Count();
    text->SetCount(0);
    if (count >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        bool     bigEndian = data[0] == 0xFE;
        unsigned units     = count / 2;
        text->SetCount(units + 1);
        for (unsigned i = 0; i < units; ++i) {
            uint8_t low  = data[2 * i + (bigEndian ? 1 : 0)];
            uint8_t high = data[2 * i + (bigEndian ? 0 : 1)];
            (*text)[i] = (wchar_t) (low | (high << 8));
        }
        (*text)[units] = 0;
        return true;
    }

    bytes.Add(0);
    text->SetCount(count + 2);
    (*text)[0] = TEXT_FILE_BOM;
    unsigned chars = StrAnsiToWide(text->Ptr() + 1, (const char *) bytes.Ptr(), count + 1);
    text->SetCount(chars + 2);
    (*text)[chars + 1] = 0;
    return true;
}

bool TextFileSave (const wchar_t path[], const void * data, unsigned bytes) {
    if (ExtractArchiveFileId(path, nullptr)) {
        HFile file = FileOpen(path, FILE_OPEN_WRITE, nullptr);
        if (!file)
            return false;
        FileWrite(file, data, bytes);
        HandleClose(file);
        return true;
    }
    wchar_t fullPath[OS_MAX_PATH];
    if (!PathFromString(fullPath, path, OS_MAX_PATH))
        return false;
    unsigned error;
    IoFile * file = IoFileOpen(fullPath, IgnoreNotify, &error, IO_FILE_OPEN_WRITE, nullptr, nullptr, nullptr);
    if (!file)
        return false;
    bool result = !bytes || IoFileWrite(file, data, 0, bytes, IO_FILE_SYNC, nullptr) == FILE_SUCCESS;
    IoFileClose(file, bytes);
    return result;
}
