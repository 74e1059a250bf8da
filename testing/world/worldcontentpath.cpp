// The map's bloated path chunk: the content tool bloats the map as a client
// will, in a scratch archive beside its output that holds the files the
// bloat reads (the props' models, the ground's textures). The path maps it
// built go through the world's own checks (worldpathcheck.h) before the map
// gets their checksum; the chunk itself goes to the world, which walks its
// agents over the same path maps.

#include "testing/world/worldarchive.h"
#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"

#include "base/rtl/handle.h"
#include "base/services/riff.h"
#include "engine/map/map.h"
#include "engine/map/mapdata.h"

#include <filesystem>

namespace {

bool PathBloatedChunk (const TArray<uint8_t> & bloated, WorldBytes * pathChunk) {
    HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bloated.Count(), bloated.Ptr());
    if (!riff)
        return false;
    const uint32_t chunkId = MapChunkId(MAP_CHUNK_PATH, false, MAP_STAGE_BLOAT);
    unsigned       bytes   = 0;
    const void *   chunk   = RiffChunkReadLock(riff, chunkId, &bytes);
    if (chunk) {
        pathChunk->assign((const uint8_t *) chunk, (const uint8_t *) chunk + bytes);
        RiffChunkReadUnlock(riff, chunkId);
    }
    HandleClose(riff);
    return chunk != nullptr;
}

} // namespace

bool WorldContentPathChunk (HArchive content, const std::wstring & scratchPath, const std::vector<uint32_t> & fileIds,
                            const WorldBytes & map, WorldBytes * pathChunk) {
    HArchive scratch = WorldContentCreate(scratchPath);
    if (!scratch)
        return false;
    bool copied = true;
    for (uint32_t fileId : fileIds)
        copied = copied && WorldContentPut(scratch, fileId, 0, WorldArchiveRead(content, fileId));
    ArchiveSetDefault(scratch);
    TArray<uint8_t> bloated;
    const bool      built = copied
                    && MapBloatFile(WORLD_MAP_FILE_ID, (unsigned) map.size(), map.data(), &bloated, nullptr, 0)
                    && PathBloatedChunk(bloated, pathChunk);
    // Closing the default archive leaves none.
    HandleClose(scratch);
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(scratchPath), error);
    return built;
}
