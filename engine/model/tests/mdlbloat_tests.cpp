// Whole downloaded model files, written by the content tool's packer and
// expanded into the archive: what the loader then reads, chunks that fail
// alone, UI models over two calls, and animation files merged in.

#include "engine/model/tests/mdltest.h"
#include "engine/model/mdldecode.h"
#include "engine/gr/grtex.h"
#include "engine/model/mdldecomp.h"

#include <algorithm>

namespace {

const char * const PACKED_MODEL = R"(
texture @0x777
sound @0x778
mtlname @0x779
spawnname @0x77a
geometry skelsig=5 vissig=6 class=0x40
layered
layer flags=0x10
geoset vertices=3 lod1=0,1,2 positions=0,0,0,1,0,0,0,1,0 fvf=0x15 uvs=0.25,0.5,1.5,-2.75,3,0
skeleton skelsig=5 vissig=6 class=0x80 soundrecords=1
cylinder radius=5 top=6
bone positions=0,10 rotations=0,5,9 scales=7,8
event time=3 kind=1
sequence id=7 end=10 first=0 last=1
sequence id=9 end=20
soundevent seq=1 time=4 sound=0 value=0.5
soundevent seq=65536 time=8 sound=0
textrack hash=3 translations=1,2 scales=4,5
outline values=1,2,3,4
solid kind=2 planes=1
)";

using Bloat = ModelLoadTest;

bool BloatBytes (uint32_t fileId, const MdlBytes & packed, ModelBloatState ** state = nullptr) {
    return ModelBloatFile(fileId, (unsigned) packed.size(), packed.data(), state);
}

unsigned Count (const std::vector<std::wstring> & lines, const wchar_t text[]) {
    unsigned count = 0;
    for (const std::wstring & line : lines)
        count += line.find(text) != std::wstring::npos;
    return count;
}

// The name logs give an archive model.
std::wstring Key (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH], key[64];
    MakeArchiveFilePath(path, fileId);
    GrFileKeyInit(key, 64, path);
    return key;
}

uint32_t U32 (const MdlBytes & b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size())
        memcpy(&v, &b[at], 4);
    return v;
}

// A packed model becomes the expanded file the loader reads: names, the
// geoset's positions and texture coordinates, the skeleton's tracks and
// sounds, and the collision container.
TEST_F(Bloat, PackedModelLoadsAfterExpansion) {
    MdlBytes       collision;
    const MdlBytes expanded = MdlWrite(PACKED_MODEL, &collision);
    ASSERT_TRUE(BloatBytes(0x4100, MdlPack(PACKED_MODEL)));
    const MdlBytes stream2 = MdlStream(0x4100, MODEL_STREAM_EXPANDED), stream11 = MdlStream(0x4100, MODEL_STREAM_COLLISION);
    for (uint32_t id : { MODEL_CHUNK_TEXTURE_NAMES, MODEL_CHUNK_SOUND_NAMES, MODEL_CHUNK_MATERIAL_NAMES,
                         MODEL_CHUNK_SPAWN_NAMES })
        EXPECT_EQ(MdlChunk(expanded, id), MdlChunk(stream2, id)) << id;
    for (uint32_t id : { MODEL_CHUNK_OUTLINES, MODEL_CHUNK_CYLINDERS, MODEL_CHUNK_SOLIDS, MODEL_CHUNK_CLASS_FLAGS })
        EXPECT_EQ(MdlChunk(collision, id), MdlChunk(stream11, id)) << id;
    EXPECT_EQ(MdlChunk(stream2, MODEL_CHUNK_LINEAGE), MdlBytes()) << "no animation files";

    wchar_t name[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(name, 0x4100);
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    Log();
    Load(name, &geom, &skel);
    EXPECT_EQ(std::vector<std::wstring>{}, Log());
    ASSERT_EQ(1u, geom->m_geoCount);
    const ModelGeosetHdr * hdr = geom->m_geoHdrs[0];
    EXPECT_EQ(0x105u, hdr->fvf) << "position, normal, one texture set in graphics bits";
    ModelGeosetView view;
    ModelGeosetLocate(hdr, &view);
    const float * v = (const float *) view.vertices;  // position, normal, u, v
    const float   expect[3][8] = { { 0, 0, 0, 0, 0, 1, 0.25f, 0.5f },
                                   { 1, 0, 0, 0, 0, 1, 1.5f, -2.75f },
                                   { 0, 1, 0, 0, 0, 1, 3, 0 } };
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned c = 0; c < 8; ++c)
            EXPECT_NEAR(expect[i][c], v[8 * i + c], 1e-4f) << i << "," << c;
    EXPECT_EQ(2u, skel->m_seqCount);
    EXPECT_EQ(1u, skel->m_boneCount);

    // The skeleton chunk: header counts, and the sound events as written.
    const MdlBytes skelIn = MdlChunk(expanded, MODEL_CHUNK_SKELETON), skelOut = MdlChunk(stream2, MODEL_CHUNK_SKELETON);
    for (unsigned at : { 20u, 24u, 44u, 52u, 56u, 60u, 64u, 68u, 72u })
        EXPECT_EQ(U32(skelIn, at), U32(skelOut, at)) << at;
    EXPECT_EQ(skelIn.size(), skelOut.size());
}

// The ambient event keeps its key with time 0; an event of a missing
// sequence is dropped and logged, and the header counts the events kept.
TEST_F(Bloat, SoundEventsBindOrDrop) {
    const std::string text = R"(
skeleton
sequence id=7 end=10
sequence id=7 end=20
soundevent seq=1 time=4 sound=0
soundevent seq=65536 time=8 sound=0
soundevent seq=0 time=2 sound=0
)";
    MdlBytes packed = MdlPack(text, { {}, {}, true });
    // Make the first event name the second variant of a sequence 9 that
    // does not exist.
    const size_t at = MdlChunkOffset(packed, 3001);
    ASSERT_NE(0u, at);
    const size_t events = at + 44 + 2 * 22 + 8;
    ASSERT_EQ(7u, U32(packed, events + 4));
    MdlPatch<uint32_t>(&packed, events + 4, 9);
    Log();
    EXPECT_TRUE(BloatBytes(0x4101, packed)) << "a dropped event is no failure";
    EXPECT_EQ(1u, Count(Log(), L"Model (0x004101): Sound effect missing sequence 9:1"));
    const MdlBytes skel = MdlChunk(MdlStream(0x4101, MODEL_STREAM_EXPANDED), MODEL_CHUNK_SKELETON);
    ASSERT_EQ(2u, U32(skel, 64));
    const size_t keys = 88 + 2 * 23;
    EXPECT_EQ(0u, U32(skel, keys));
    EXPECT_EQ(0x10000u, U32(skel, keys + 4));
    EXPECT_EQ(2u, U32(skel, keys + 8)) << "time of the kept sequence event";
    EXPECT_EQ(0u, U32(skel, keys + 8 + 18)) << "the ambient event's time";
}

// A chunk that fails leaves its expanded chunk empty and the file false,
// logging both lines; the other chunks are still written. A tiny geometry
// chunk is no failure.
TEST_F(Bloat, ChunkFailuresStayInTheirChunk) {
    struct Case {
        const char * name;
        uint32_t     chunk;
        size_t       offset;  // from the chunk's data; patched with value
        uint32_t     value;
        bool         ok;
        uint32_t     emptied;
    };
    // Compressed geometry: 48-byte header, the layered material (8 + 9
    // bytes), the geoset count, a 32-byte geoset header, 3 indices, 3
    // positions, then the packed normals.
    const size_t geosets = 48 + 17, normals = geosets + 4 + 32 + 6 + 36;
    const Case   cases[] = {
        { "name list of version 2", 3003, 0, 2, false, MODEL_CHUNK_TEXTURE_NAMES },
        { "normal decoding to (-1, -1, 0)", 3000, normals, 0, false, MODEL_CHUNK_GEOMETRY },
        { "texture runs that run out", 3000, normals + 12, 0, false, MODEL_CHUNK_GEOMETRY },
        { "geoset count above 254", 3000, geosets, 255, false, MODEL_CHUNK_GEOMETRY },
        { "bone count past the chunk", 3001, 44 + 16, 90, false, MODEL_CHUNK_SKELETON },
    };
    uint32_t fileId = 0x4200;
    for (const Case & c : cases) {
        MdlBytes packed = MdlPack(PACKED_MODEL);
        ASSERT_NE(0u, MdlChunkOffset(packed, c.chunk)) << c.name;
        MdlPatch<uint32_t>(&packed, MdlChunkOffset(packed, c.chunk) + c.offset, c.value);
        Log();
        EXPECT_EQ(c.ok, BloatBytes(++fileId, packed)) << c.name;
        const std::vector<std::wstring> log = Log();
        EXPECT_EQ(1u, Count(log, (L"Model Decomp failed on '" + Key(fileId) + L"' chunk " +
                                  std::to_wstring(c.chunk)).c_str()))
            << c.name;
        EXPECT_EQ(1u, Count(log, L"checksum ")) << c.name;
        const MdlBytes stream2 = MdlStream(fileId, MODEL_STREAM_EXPANDED);
        EXPECT_EQ(MdlBytes(), MdlChunk(stream2, c.emptied)) << c.name;
        for (uint32_t other : { MODEL_CHUNK_GEOMETRY, MODEL_CHUNK_SKELETON, MODEL_CHUNK_SOUND_NAMES })
            if (other != c.emptied)
                EXPECT_NE(MdlBytes(), MdlChunk(stream2, other)) << c.name << " " << other;
        EXPECT_NE(MdlBytes(), MdlChunk(MdlStream(fileId, MODEL_STREAM_COLLISION), MODEL_CHUNK_SOLIDS)) << c.name;
    }

    // Three bytes of geometry: nothing to expand, and no failure.
    HRiff riff = RiffCreate(MODEL_RIFF_TYPE);
    TArray<uint8_t> * out = RiffChunkWriteLock(riff, 3000);
    for (uint8_t b : { 1, 2, 3 })
        out->Add(b);
    RiffChunkWriteUnlock(riff, 3000);
    TArray<uint8_t> saved;
    RiffSave(riff, &saved);
    HandleClose(riff);
    Log();
    EXPECT_TRUE(ModelBloatFile(0x4300, saved.Count(), saved.Ptr(), nullptr));
    EXPECT_EQ(std::vector<std::wstring>{}, Log());
    bool exists = false;
    EXPECT_EQ(MdlBytes(), MdlChunk(MdlStream(0x4300, MODEL_STREAM_EXPANDED, &exists), MODEL_CHUNK_GEOMETRY));
    EXPECT_TRUE(exists);

    // Not a model container: nothing written, and false.
    const MdlBytes junk = { 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_FALSE(BloatBytes(0x4301, junk));
    MdlStream(0x4301, MODEL_STREAM_EXPANDED, &exists);
    EXPECT_FALSE(exists);
}

// With a state, a UI model's first call writes streams 2 and 11 and keeps
// the state; the second writes the pictures and frees it. Without a state
// one call does both.
TEST_F(Bloat, UiModelOverTwoCalls) {
    WorldModelPackOptions options;
    options.pictures[0] = { 1, 2, 3 };
    options.pictures[1] = { 4 };
    const MdlBytes packed = MdlPack("model type=5\n" + std::string(PACKED_MODEL), options);
    ModelBloatState * state = nullptr;
    const unsigned    streams[4] = { MODEL_STREAM_EXPANDED, MODEL_STREAM_COLLISION, MODEL_STREAM_UI_IMPOSTOR,
                                     MODEL_STREAM_UI_IMPOSTOR_2 };
    const auto exists = [&streams] (uint32_t fileId) {
        std::vector<bool> found;
        for (unsigned s : streams) {
            bool there = false;
            MdlStream(fileId, s, &there);
            found.push_back(there);
        }
        return found;
    };
    EXPECT_TRUE(BloatBytes(0x5500, packed, &state));
    EXPECT_NE(nullptr, state);
    EXPECT_EQ((std::vector<bool>{ true, true, false, false }), exists(0x5500));
    const MdlBytes copy = packed;  // the second call may get the bytes elsewhere
    EXPECT_TRUE(BloatBytes(0x5500, copy, &state));
    EXPECT_EQ(nullptr, state);
    EXPECT_EQ((MdlBytes{ 1, 2, 3 }), MdlStream(0x5500, MODEL_STREAM_UI_IMPOSTOR));
    EXPECT_EQ((MdlBytes{ 4 }), MdlStream(0x5500, MODEL_STREAM_UI_IMPOSTOR_2));

    EXPECT_TRUE(BloatBytes(0x5501, packed));
    EXPECT_EQ((std::vector<bool>{ true, true, true, true }), exists(0x5501));
    EXPECT_EQ(MODEL_RIFF_TYPE_UI, RiffGetType((unsigned) MdlStream(0x5501, 2).size(), MdlStream(0x5501, 2).data()));
}

// Levels 2 and 4 are reduced from level 1 at the geometry's costs unless
// the geoset's flags keep them whole; the seam vertices stay at every level.
TEST_F(Bloat, LevelsOfDetailReducedOnExpansion) {
    constexpr unsigned SIDE = 9;
    std::string        positions, indices;
    for (unsigned y = 0; y < SIDE; ++y)
        for (unsigned x = 0; x < SIDE; ++x)
            positions += (positions.empty() ? "" : ",") + std::to_string(x) + "," + std::to_string(y) + ",0";
    for (unsigned y = 0; y + 1 < SIDE; ++y)
        for (unsigned x = 0; x + 1 < SIDE; ++x) {
            const unsigned v = y * SIDE + x;
            for (unsigned i : { v, v + 1, v + SIDE, v + 1, v + SIDE + 1, v + SIDE })
                indices += (indices.empty() ? "" : ",") + std::to_string(i);
        }
    const unsigned seam  = SIDE * 4 + 4;
    const std::string grid = "geoset vertices=81 lod1=" + indices + " positions=" + positions + " seams=" +
                             std::to_string(seam) + "\n";
    std::string text = "geometry\nlayered\nlayer flags=0x10\n";
    for (unsigned g = 0; g < 4; ++g)
        text += grid;
    WorldModelPackOptions options;
    options.lodCosts[0]  = 1;
    options.lodCosts[1]  = 1;
    options.geosetFlags = { 0, 0x2, 0x4, 0x6 };
    ASSERT_TRUE(BloatBytes(0x4400, MdlPack(text, options)));
    wchar_t name[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(name, 0x4400);
    ModelGeometry * geom = nullptr;
    Log();
    Load(name, &geom, nullptr);
    EXPECT_EQ(std::vector<std::wstring>{}, Log());
    ASSERT_EQ(4u, geom->m_geoCount);
    const unsigned full = 8 * 8 * 6;
    const bool     reduced[4][2] = { { true, true }, { false, true }, { true, false }, { false, false } };
    for (unsigned g = 0; g < 4; ++g) {
        const ModelGeosetHdr * hdr = geom->m_geoHdrs[g];
        EXPECT_EQ(full, hdr->indexCount[0]) << g;
        EXPECT_EQ(reduced[g][0], hdr->indexCount[1] < 0.9 * full) << g;
        if (!reduced[g][1])
            EXPECT_EQ(hdr->indexCount[1], hdr->indexCount[2]) << g << ": level 4 as level 2";
        else
            EXPECT_LT(hdr->indexCount[2], 0.9 * full) << g;
        ModelGeosetView view;
        ModelGeosetLocate(hdr, &view);
        for (unsigned level = 1; level < 3; ++level) {
            const uint16_t * begin = view.indices[level];
            EXPECT_NE(begin + hdr->indexCount[level], std::find(begin, begin + hdr->indexCount[level], seam))
                << g << " level " << level;
        }
    }
}

// Sequences of animation files join the model's: of equal ids the model's
// stays with bank 0; a file that does not match, or whose name is no
// archive file id, is logged and left out of the lineage.
TEST_F(Bloat, AnimationFilesMerge) {
    const std::string anim = R"(
skeleton skelsig=5 vissig=6
bone
event time=1 kind=2
sequence id=7 start=100 end=110 first=0 last=1
sequence id=8 start=200 end=210 first=0 last=1
)";
    Archive(0x6000, MODEL_STREAM_EXPANDED, MdlWrite(anim));
    Archive(0x6001, MODEL_STREAM_EXPANDED, MdlWrite(anim + "bone\n"));
    const MdlBytes packed = MdlPack(R"(
lineage @0x6000
lineage @0x6001
lineage c:\x.mdl
skeleton skelsig=5 vissig=6
bone
sequence id=7 end=10
)");
    Log();
    EXPECT_TRUE(BloatBytes(0x6100, packed));
    const std::vector<std::wstring> log = Log();
    EXPECT_EQ(1u, Count(log, L"MdlBloat: Animation counts differ"));
    EXPECT_EQ(1u, Count(log, L"MdlBloat: Parse error")) << "the name without a file id";
    EXPECT_EQ(2u, Count(log, L"failed to combine skeleton"));
    EXPECT_EQ(1u, Count(log, L"MdlBloat: unable to find anim file 0x6000")) << "it has no download to follow";

    const MdlBytes stream2 = MdlStream(0x6100, MODEL_STREAM_EXPANDED);
    const MdlBytes skel    = MdlChunk(stream2, MODEL_CHUNK_SKELETON);
    ASSERT_EQ(2u, U32(skel, 24));
    EXPECT_EQ(1u, U32(skel, 60) & 0xFFFF) << "the event of the borrowed sequence";
    const size_t seqs = skel.size() - 2 * 23;
    const struct {
        uint8_t  bank;
        uint32_t id, start;
        uint8_t  first, last;
    } expect[2] = { { 0, 7, 0, 0, 0 }, { 1, 8, 200, 0, 1 } };
    for (unsigned s = 0; s < 2; ++s) {
        EXPECT_EQ(expect[s].bank, skel[seqs + 23 * s]) << s;
        EXPECT_EQ(expect[s].id, U32(skel, seqs + 23 * s + 1)) << s;
        EXPECT_EQ(expect[s].start, U32(skel, seqs + 23 * s + 5)) << s;
        EXPECT_EQ(expect[s].first, skel[seqs + 23 * s + 13]) << s;
        EXPECT_EQ(expect[s].last, skel[seqs + 23 * s + 14]) << s;
    }
    wchar_t listed[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(listed, 0x6000);
    MdlBytes lineage = { 1, 0, 0, 0 };
    for (const wchar_t * c = listed; *c; ++c)
        lineage.insert(lineage.end(), { (uint8_t) *c, (uint8_t) (*c >> 8) });
    lineage.insert(lineage.end(), { 0, 0 });
    EXPECT_EQ(lineage, MdlChunk(stream2, MODEL_CHUNK_LINEAGE));
}

// An animation file that names itself would make sources without end: past
// what a bank byte holds the skeleton chunk fails.
TEST_F(Bloat, AnimationSourcesOutgrowingABankFail) {
    const std::string anim = "lineage @0x6200\nskeleton skelsig=5\nbone\nsequence id=3\n";
    Archive(0x6200, MODEL_STREAM_EXPANDED, MdlWrite(anim));
    Archive(0x6200, MODEL_STREAM_COMPRESSED, MdlPack(anim));
    Log();
    EXPECT_FALSE(BloatBytes(0x6201, MdlPack("lineage @0x6200\nskeleton skelsig=5\nbone\nsequence id=4\n")));
    EXPECT_EQ(1u, Count(Log(), L"chunk 3001"));
    EXPECT_EQ(MdlBytes(), MdlChunk(MdlStream(0x6201, MODEL_STREAM_EXPANDED), MODEL_CHUNK_SKELETON));
}

} // namespace
