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

uint32_t WorldArchiveWord (const std::vector<uint8_t> & bytes, size_t at) {
    uint32_t value = 0;
    for (unsigned b = 0; b < 4; ++b)
        value |= (uint32_t) bytes[at + b] << (8 * b);
    return value;
}

bool WorldGlyphPackRead (const std::vector<uint8_t> & pack, std::vector<WorldGlyphRange> * ranges) {
    for (size_t at = 0; at < pack.size();) {
        if (pack.size() - at < 8)
            return false;
        const uint32_t baseId = WorldArchiveWord(pack, at);
        const uint32_t bytes  = WorldArchiveWord(pack, at + 4);
        at += 8;
        if (!baseId || !bytes || bytes > pack.size() - at)
            return false;
        ranges->push_back({ baseId, std::vector<uint8_t>(pack.begin() + at, pack.begin() + at + bytes) });
        at += bytes;
    }
    return !ranges->empty();
}
