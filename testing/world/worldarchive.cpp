#include "testing/world/worldarchive.h"

#include "base/rtl/handle.h"

std::vector<uint8_t> WorldArchiveRead (HArchive archive, uint32_t fileId) {
    std::vector<uint8_t> bytes;
    HFile                file = ArchiveOpenFile(archive, fileId, 0, FILE_OPEN_READ, nullptr);
    if (!file)
        return bytes;
    unsigned     size;
    const void * data = FileGetData(file, &size);
    if (data) {
        bytes.assign((const uint8_t *) data, (const uint8_t *) data + size);
        FileReleaseData(file, data);
    }
    HandleClose(file);
    return bytes;
}
