// Tagged chunks: the input is a container. Every chunk named in it is read,
// and the container saved and opened again must hold the same chunks.

#include "base/services/riff.h"
#include "base/rtl/array.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    RiffGetType(file.bytes, file.data);
    HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, file.bytes, file.data);
    if (!riff)
        return 0;
    // Chunk ids to ask for: every aligned word of the input, at most 64.
    std::vector<uint32_t> ids;
    for (size_t at = RIFF_HEADER_BYTES; at + 4 <= size && ids.size() < 64; at += 4)
        ids.push_back(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t) data[at + 3] << 24);
    std::vector<std::string> chunks;
    for (uint32_t id : ids) {
        unsigned bytes;
        const uint8_t * chunk = (const uint8_t *) RiffChunkReadLock(riff, id, &bytes);
        chunks.emplace_back((const char *) chunk, chunk ? bytes : 0);
        if (chunk)
            RiffChunkReadUnlock(riff, id);
    }
    TArray<uint8_t> saved;
    RiffSave(riff, &saved);
    HandleClose(riff);

    HRiff reopened = RiffOpenMemory(0, saved.Count(), saved.Ptr());
    FUZZ_CHECK(reopened);
    for (size_t i = 0; i < ids.size(); ++i) {
        unsigned bytes;
        const uint8_t * chunk = (const uint8_t *) RiffChunkReadLock(reopened, ids[i], &bytes);
        FUZZ_CHECK(std::string((const char *) chunk, chunk ? bytes : 0) == chunks[i]);
        if (chunk)
            RiffChunkReadUnlock(reopened, ids[i]);
    }
    HandleClose(reopened);
    return 0;
}
