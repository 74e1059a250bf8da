#include "base/services/riff.h"
#include "engine/terrain/trntextile.h"
#include "engine/terrain/trntypes.h"
#include "trntextest.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr uint32_t TILE_ID   = 0x1234;
// Exact in RGB565: red 31, green 32, blue 0.
constexpr uint32_t UNIFORM    = 0xffff8200;
constexpr uint16_t UNIFORM565 = 31 << 11 | 32 << 5;

// The container of a bloated file, or null.
HRiff Container (const Bytes & file) {
    if (file.size() < TRN_TEX_TRAILER_BYTES)
        return nullptr;
    const unsigned offset = TrnLe32(file.data() + file.size() - 12);
    if (offset > file.size() - 12)
        return nullptr;
    return RiffOpenMemory(0, (unsigned) (file.size() - 12 - offset), file.data() + offset);
}

Bytes Chunk (HRiff riff, uint32_t id) {
    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) RiffChunkReadLock(riff, id, &bytes);
    Bytes           out(data, data + (data ? bytes : 0));
    if (data)
        RiffChunkReadUnlock(riff, id);
    return out;
}

// A terrain texture file of the given parts.
Bytes Assemble (const Bytes & full, const Bytes & chunk1, const Bytes & chunk2) {
    HRiff riff = RiffCreate(TRN_TEX_RIFF_TYPE);
    for (auto [id, data] : { std::pair{ TRN_TEX_CHUNK_IMAGE, &chunk1 }, std::pair{ TRN_TEX_CHUNK_COLOR, &chunk2 } }) {
        TArray<uint8_t> * out = RiffChunkWriteLock(riff, id);
        for (uint8_t b : *data)
            out->Add(b);
        RiffChunkWriteUnlock(riff, id);
    }
    TArray<uint8_t> saved;
    RiffSave(riff, &saved);
    HandleClose(riff);
    Bytes file = full;
    file.insert(file.end(), saved.Ptr(), saved.Ptr() + saved.Count());
    uint8_t trailer[12];
    TrnPutLe32(trailer, (uint32_t) full.size());
    TrnPutLe32(trailer + 4, 0);
    TrnPutLe32(trailer + 8, TRN_TEX_TRAILER_TAG);
    file.insert(file.end(), trailer, trailer + 12);
    return file;
}

} // namespace

TEST_F(TrnTexTest, PlainTextureIsBloatedOnceIntoTheArchive) {
    Put(TILE_ID, UniformDds(UNIFORM));
    EXPECT_EQ(Colors({ PathOf(TILE_ID) }), std::vector<uint16_t>{ UNIFORM565 });
    EXPECT_NE(Logged().find("Bloating terrain texture: '0x001234'"), std::string::npos);

    const Bytes bloated = Get(TILE_ID);
    ASSERT_GT(bloated.size(), 12u);
    const uint8_t * tail = bloated.data() + bloated.size() - 12;
    EXPECT_EQ(0, memcmp(tail + 4, "\0\0\0\0XTTK", 8));
    HRiff riff = Container(bloated);
    ASSERT_TRUE(riff);
    const Bytes color = Chunk(riff, TRN_TEX_CHUNK_COLOR);
    EXPECT_EQ(color, (Bytes{ (uint8_t) UNIFORM565, (uint8_t) (UNIFORM565 >> 8) }));
    const Bytes image = Chunk(riff, TRN_TEX_CHUNK_IMAGE);
    HandleClose(riff);
    // Pillow reads chunk 1 (terrain_tex_chunk_pillow).
    std::ofstream(std::string("Z:") + QV_TRN_TEX_CHUNK, std::ios::binary)
        .write((const char *) image.data(), (std::streamsize) image.size());

    // The next load takes the trailer and writes nothing.
    EXPECT_EQ(Colors({ PathOf(TILE_ID) }), std::vector<uint16_t>{ UNIFORM565 });
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(Get(TILE_ID), bloated);

    // A trailer with a non-zero word before the tag is no trailer.
    Bytes tagged = UniformDds(UNIFORM);
    tagged.insert(tagged.end(), { 0, 0, 0, 0, 1, 0, 0, 0, 'X', 'T', 'T', 'K' });
    Put(TILE_ID + 1, tagged);
    EXPECT_EQ(Colors({ PathOf(TILE_ID + 1) }), std::vector<uint16_t>{ UNIFORM565 });
    EXPECT_NE(Logged().find("Bloating terrain texture: '0x001235'"), std::string::npos);
    EXPECT_NE(Get(TILE_ID + 1), tagged);
}

TEST_F(TrnTexTest, DamagedFilesGiveTheSolidTile) {
    const Bytes dds     = UniformDds(UNIFORM);
    Put(TILE_ID, dds);
    Colors({ PathOf(TILE_ID) });
    const Bytes bloated = Get(TILE_ID);
    HRiff       riff    = Container(bloated);
    ASSERT_TRUE(riff);
    const Bytes image = Chunk(riff, TRN_TEX_CHUNK_IMAGE), color = Chunk(riff, TRN_TEX_CHUNK_COLOR);
    HandleClose(riff);
    const unsigned offset = TrnLe32(bloated.data() + bloated.size() - 12);
    const Bytes    full(bloated.begin(), bloated.begin() + offset);
    const uint32_t colors[4] = { UNIFORM, UNIFORM, UNIFORM, UNIFORM };

    struct Case {
        const char * name;
        Bytes        file;
        bool         bloats;  // goes the conversion path first
    };
    Bytes past = bloated;
    TrnPutLe32(past.data() + past.size() - 12, (uint32_t) past.size());
    Bytes badWord = Bytes(5, 0);
    badWord.insert(badWord.end(), { 1, 0, 0, 0, 'X', 'T', 'T', 'K' });
    const Case cases[] = {
        { "short", Bytes{ 'X', 'T', 'T', 'K' }, true },
        { "non-zero word before the tag", badWord, true },
        { "offset past the end", past, false },
        { "chunk 1 of 64 x 64", Assemble(full, QuadrantDds(colors, { 64, 64 }), color), false },
        { "chunk 1 not an image", Assemble(full, Bytes(300, 7), color), false },
        { "colour of 3 bytes", Assemble(full, image, Bytes{ 1, 2, 3 }), false },
        { "full texture of 128 x 128", Assemble(QuadrantDds(colors, { 128, 128 }), image, color), false },
        { "plain texture of 128 x 128", QuadrantDds(colors, { 128, 128 }), true },
    };
    uint32_t id = 0x2000;
    for (const Case & c : cases) {
        Put(++id, c.file);
        Logged();
        EXPECT_EQ(Colors({ PathOf(id) }), std::vector<uint16_t>{ TRN_TILE_SOLID_COLOR }) << c.name;
        const std::string log = Logged();
        EXPECT_EQ(log.find("Bloating") != std::string::npos, c.bloats) << c.name << ": " << log;
        char failed[128];
        snprintf(failed, sizeof(failed), "Terrain texture '%#08x' failed to load.Solid texture substituted.", id);
        EXPECT_NE(log.find(failed), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(Get(id), c.file) << c.name;
    }
}

TEST_F(TrnTexTest, DiskPathsAreNeverOpened) {
    const std::filesystem::path disk = m_dir / "tile.dds";
    const Bytes                 dds  = UniformDds(UNIFORM);
    std::ofstream(disk, std::ios::binary).write((const char *) dds.data(), (std::streamsize) dds.size());
    Put(TILE_ID, dds);
    const std::wstring path = disk.wstring();
    EXPECT_EQ(Colors({ path, PathOf(TILE_ID) }), (std::vector<uint16_t>{ TRN_TILE_SOLID_COLOR, UNIFORM565 }));
    const std::string log = Logged();
    EXPECT_NE(log.find("is not an archive file"), std::string::npos) << log;
    EXPECT_NE(log.find("failed to load.Solid texture substituted."), std::string::npos) << log;
    std::ifstream in(disk, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), dds);
}

TEST_F(TrnTexTest, TileTexturesAreCountedAndShared) {
    Put(TILE_ID, UniformDds(UNIFORM));
    // None: the one solid tile.
    EXPECT_EQ(Colors({}), std::vector<uint16_t>{ TRN_TILE_SOLID_COLOR });
    // A repeated path is loaded once.
    EXPECT_EQ(Colors({ PathOf(TILE_ID), PathOf(TILE_ID) }), (std::vector<uint16_t>{ UNIFORM565, UNIFORM565 }));
    EXPECT_EQ(TrnTileAt(m_terrains.back()->texturing, 0), TrnTileAt(m_terrains.back()->texturing, 1));

    std::vector<std::wstring>    names(64, PathOf(TILE_ID));
    std::vector<const wchar_t *> paths;
    for (const std::wstring & name : names)
        paths.push_back(name.c_str());
    TerrainRecord * terrain = Terrain();
    EXPECT_FALSE(TrnSetTileTextures(terrain, 64, paths.data()));
    EXPECT_TRUE(TrnSetTileTextures(terrain, 63, paths.data()));
    unsigned count = 0;
    TrnGetTileColors(terrain, &count);
    EXPECT_EQ(count, 63u);
    EXPECT_EQ(terrain->texturing.tiles.m_tileDims.x, 8u);
    EXPECT_EQ(terrain->texturing.tiles.m_tileDims.y, 8u);
}
