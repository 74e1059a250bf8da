// Loading model files: archive streams and disk files, the cache, names
// from the file, the lineage, the rebloat and the impostor decision.

#include "engine/model/tests/mdltest.h"

namespace {

const char * const SMALL_MODEL = R"(
geometry
layered
layer flags=0x10
geoset vertices=3 lod1=0,1,2
skeleton
bone
sequence id=1 end=10
)";

unsigned CountContaining (const std::vector<std::wstring> & lines, const wchar_t text[]) {
    unsigned count = 0;
    for (const std::wstring & line : lines)
        count += line.find(text) != std::wstring::npos;
    return count;
}

std::string Repeat (const char item[], unsigned count) {
    std::string list;
    for (unsigned i = 0; i < count; ++i)
        list += (i ? "," : "") + std::string(item);
    return list;
}

using ModelLoad = ModelLoadTest;

// A stored file whose skeleton no longer parses is expanded again once; a
// disk file has no download to expand, so the second read fails the same.
TEST_F(ModelLoad, DiskSkeletonOfAnOldVersionRebloatsOnce) {
    MdlBytes bytes = MdlWrite(std::string(SMALL_MODEL) + "cylinder radius=5 top=6");
    MdlPatch<uint32_t>(&bytes, MdlChunkOffset(bytes, MODEL_CHUNK_SKELETON), 37);
    const std::wstring path = Disk("old.mdl", bytes);
    ModelGeometry *    geom = nullptr;
    ModelSkeleton *    skel = nullptr;
    Log();
    Load(path, &geom, &skel);
    ASSERT_TRUE(geom && skel);
    const std::vector<std::wstring> log = Log();
    EXPECT_EQ(1u, CountContaining(log, L"Model: rebloating '")) << log.size();
    EXPECT_EQ(2u, CountContaining(log, L"Model: load failed on '")) << "each read of the skeleton";
    EXPECT_EQ(0u, skel->m_seqCount);
    for (const ModelCylinder & bound : skel->m_bounds) {
        EXPECT_EQ(36.0f, bound.radius);
        EXPECT_EQ(72.0f, bound.top);
        EXPECT_EQ(0.0f, bound.bottom);
    }
    // The geometry's own chunk is fine.
    EXPECT_EQ(1u, geom->m_geoCount);
    EXPECT_TRUE(geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_DISK_FILE);
}

// An archive model expands its download again and reads stream 2 anew:
// the skeleton of the fresh expansion loads.
TEST_F(ModelLoad, ArchiveSkeletonOfAnOldVersionRebloatsFromTheDownload) {
    MdlBytes bytes = MdlWrite(SMALL_MODEL);
    MdlPatch<uint32_t>(&bytes, MdlChunkOffset(bytes, MODEL_CHUNK_SKELETON), 37);
    const std::wstring name = Archive(0x2400, MODEL_STREAM_EXPANDED, bytes);
    Archive(0x2400, MODEL_STREAM_COMPRESSED, MdlPack(SMALL_MODEL));
    Log();
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    Load(name, &geom, &skel);
    const std::vector<std::wstring> log = Log();
    EXPECT_EQ(1u, CountContaining(log, L"Model: rebloating '0x002400'"));
    EXPECT_EQ(1u, CountContaining(log, L"Model: load failed on '")) << "only the first read";
    EXPECT_EQ(1u, skel->m_seqCount);
    EXPECT_EQ(1u, geom->m_geoCount) << "read from the stream opened again";
}

// An archive model reads stream 2; its names must be archive file ids: a
// disk path is logged once and kept as a missing name.
TEST_F(ModelLoad, ArchiveModelRefusesDiskNames) {
    const std::wstring name = Archive(0x2345, MODEL_STREAM_EXPANDED, MdlWrite(std::string(SMALL_MODEL) + R"(
texture c:\x.dds
texture @0x777
)"));
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    Log();
    Load(name, &geom, &skel);
    const std::vector<std::wstring> log = Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(L"c:\\x.dds")) << log[0];
    EXPECT_NE(std::wstring::npos, log[0].find(L"0x002345")) << log[0];
    ASSERT_EQ(2u, geom->m_texNames.count);
    EXPECT_EQ(nullptr, geom->m_texNames.names[0]);
    EXPECT_EQ(0x777u, ExtractArchiveFileId(geom->m_texNames.names[1], nullptr));
    EXPECT_EQ(1u, geom->m_geoCount);
    EXPECT_EQ(0u, geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_DISK_FILE);
    EXPECT_EQ(1u, skel->m_seqCount);
}

// Without stream 2 the download (stream 0) is expanded and stream 2 read
// again; without a download the records stay empty.
TEST_F(ModelLoad, ArchiveModelWithoutItsExpandedStream) {
    const std::wstring downloaded = Archive(0x3001, MODEL_STREAM_COMPRESSED, MdlPack(SMALL_MODEL));
    wchar_t            missing[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(missing, 0x3002);
    for (const std::wstring & name : { downloaded, std::wstring(missing) }) {
        const bool      expands = name == downloaded;
        Log();
        ModelGeometry * geom = nullptr;
        ModelSkeleton * skel = nullptr;
        Load(name, &geom, &skel);
        EXPECT_EQ(expands ? 0u : 1u, CountContaining(Log(), L"could not be opened"));
        EXPECT_EQ(expands ? 1u : 0u, geom->m_geoCount);
        EXPECT_EQ(expands ? 1u : 0u, skel->m_seqCount);
        EXPECT_TRUE(ModelDataIsCached(MODEL_DATA_GEOMETRY, name.c_str()));
        HFile opened = ModelFileOpen(name.c_str(), FILE_OPEN_READ);
        EXPECT_EQ(expands, opened != nullptr);
        HandleCloseSafe(opened);
    }
    HFile written = ModelFileOpen(missing, FILE_OPEN_WRITE);
    EXPECT_TRUE(written) << "a write opens the stream whether or not it exists";
    HandleCloseSafe(written);
}

TEST_F(ModelLoad, CacheSharesRecordsAndKeepsFailures) {
    MdlBytes bytes = MdlWrite(SMALL_MODEL);
    MdlPatch<uint32_t>(&bytes, MdlChunkOffset(bytes, MODEL_CHUNK_GEOMETRY), 37);
    const std::wstring path  = Disk("Shared.mdl", bytes);
    std::wstring       upper = path;
    for (wchar_t & c : upper)
        c = (wchar_t) towupper(c);
    ModelGeometry *geom = nullptr, *geom2 = nullptr;
    ModelSkeleton *skel = nullptr, *skel2 = nullptr;
    Log();
    Load(path, &geom, &skel);
    EXPECT_EQ(1u, CountContaining(Log(), L"(6)"));
    EXPECT_EQ(0u, geom->m_geoCount) << "a failed geometry is empty";
    EXPECT_EQ(1u, skel->m_seqCount);
    EXPECT_TRUE(ModelDataIsCached(MODEL_DATA_GEOMETRY, upper.c_str()));

    Load(upper, &geom2, &skel2);
    EXPECT_EQ(geom, geom2);
    EXPECT_EQ(skel, skel2);
    EXPECT_TRUE(Log().empty()) << "found in the cache, not loaded again";

    // One record asked for, the other made later from the same file.
    const std::wstring other = Disk("other.mdl", MdlWrite(SMALL_MODEL));
    ModelSkeleton *    alone = nullptr;
    Load(other, nullptr, &alone);
    EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_GEOMETRY, other.c_str()));
    ModelGeometry * later = nullptr;
    Load(other, &later, nullptr);
    EXPECT_EQ(1u, later->m_geoCount);
}

// Small or flat models lose the impostor bit: level-4 indices under 300 with
// one part in all, or bounds 0 less than 2 high.
TEST_F(ModelLoad, ImpostorBitNeedsSizeAndHeight) {
    struct Case {
        const char * what;
        unsigned     indices;
        const char * extra;
        bool         impostor;
    };
    const Case cases[] = {
        { "297 indices", 297, "cylinder top=50", false },
        { "300 indices", 300, "cylinder top=50", true },
        { "300 indices, 1.5 high", 300, "cylinder top=50 bottom=48.5", false },
        { "297 indices and a cloud", 297, "cylinder top=50\ncloud\nemitter", true },
    };
    unsigned n = 0;
    for (const Case & c : cases) {
        const std::string text = std::string("geometry\nlayered\nlayer flags=0x10\ngeoset vertices=3 lod1=0,1,2 lod4=")
                                 + Repeat("1", c.indices) + "\nskeleton flags=0x2\nbone\nsequence\n" + c.extra;
        const std::wstring path = Disk(("imp" + std::to_string(n++) + ".mdl").c_str(), MdlWrite(text));
        ModelGeometry *    geom = nullptr;
        ModelSkeleton *    skel = nullptr;
        Load(path, &geom, &skel);
        ASSERT_EQ(1u, geom->m_geoCount) << c.what;
        EXPECT_EQ(c.impostor, (skel->m_skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR) != 0) << c.what;
    }
}

class ModelLineage : public ModelLoadTest {
protected:
    // Loads the parent's skeleton as the loader does, into a record of the
    // test's own.
    unsigned LoadParent (const char text[], ModelSkeleton ** skel) {
        const MdlBytes     bytes = MdlWrite(text);
        const std::wstring path  = Disk("parent.mdl", bytes);
        Forget(path);
        *skel = static_cast<ModelSkeleton *>(ModelDataCreate(MODEL_DATA_SKELETON, path.c_str()));
        HRiff    riff   = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, (unsigned) bytes.size(), bytes.data());
        unsigned result = ModelSkeletonLoad(*skel, path.c_str(), riff);
        HandleClose(riff);
        return result;
    }
};

TEST_F(ModelLineage, ChildrenAreSharedAndReferenced) {
    const std::wstring a = Disk("anim\\a.mdl", MdlWrite("skeleton\nbone\nsequence id=4"));
    Forget(a);
    ModelSkeleton * parent = nullptr;
    ASSERT_EQ(0u, LoadParent("lineage anim\\a.mdl\nskeleton\nbone\nsequence bank=1", &parent));
    ASSERT_EQ(1u, parent->m_lineageNames.count);
    ModelSkeleton * child = parent->m_lineage[0];
    ASSERT_TRUE(child);
    EXPECT_EQ(child, ModelDataFind(MODEL_DATA_SKELETON, a.c_str()));
    EXPECT_EQ(4u, child->m_seqs[0].id);
    EXPECT_EQ(1u, child->m_instanceCount);
    EXPECT_EQ(1u, parent->m_seqs[0].bank);
    parent->Clear();
    EXPECT_EQ(0u, child->m_instanceCount);
}

// A lineage file without sequences fails its parent, which is cleared, and
// leaves the cache.
TEST_F(ModelLineage, ChildWithoutSequencesFailsTheParent) {
    const std::wstring a = Disk("a.mdl", MdlWrite("skeleton\nbone\nsequence"));
    const std::wstring b = Disk("b.mdl", MdlWrite("geometry"));
    Forget(a);
    Forget(b);
    ModelSkeleton * parent = nullptr;
    Log();
    EXPECT_EQ(4u, LoadParent("lineage a.mdl\nlineage b.mdl\nskeleton\nbone\nsequence", &parent));
    const std::vector<std::wstring> log = Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(b + L"' (2)")) << log[0];
    EXPECT_EQ(0u, parent->m_seqCount);
    EXPECT_EQ(0u, parent->m_lineageNames.count);
    EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_SKELETON, b.c_str()));
    ModelData * first = ModelDataFind(MODEL_DATA_SKELETON, a.c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(0u, first->m_instanceCount) << "released with the parent";
}

// Lineage names of a disk model stay in its folder; a loop ends.
TEST_F(ModelLineage, HostileNamesFail) {
    Disk("x.mdl", MdlWrite("skeleton\nbone\nsequence"));
    const char * const names[] = { "c:\\x.mdl", "..\\x.mdl", "sub\\..\\..\\x.mdl", "\\x.mdl", "parent.mdl" };
    for (const char * name : names) {
        ModelSkeleton * parent = nullptr;
        Log();
        EXPECT_EQ(4u, LoadParent((std::string("lineage ") + name + "\nskeleton\nbone\nsequence").c_str(), &parent))
            << name;
        EXPECT_EQ(0u, parent->m_seqCount) << name;
        EXPECT_FALSE(Log().empty()) << name;
        ModelDataDestroy(parent);
    }
    // Through the file load a loop finds its skeleton loading.
    const std::wstring loop = Disk("loop.mdl", MdlWrite("lineage loop.mdl\nskeleton\nbone\nsequence"));
    ModelSkeleton *    skel = nullptr;
    Load(loop, nullptr, &skel);
    EXPECT_EQ(0u, skel->m_seqCount);
    EXPECT_EQ(0u, skel->m_instanceCount);
}

TEST_F(ModelLoad, NameListRunningPastItsChunkIsEmpty) {
    MdlBytes bytes = MdlWrite("texture ab\nsound cd");
    HRiff    riff  = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, (unsigned) bytes.size(), bytes.data());
    ModelGeometry geom(L"test");
    ModelNameList list;
    ModelFileNameList(&geom, riff, MODEL_CHUNK_SOUND_NAMES, &list);
    ASSERT_EQ(1u, list.count);
    EXPECT_STREQ(L"cd", list.names[0]);
    ModelFileNameList(&geom, riff, MODEL_CHUNK_LINEAGE, &list);
    EXPECT_EQ(0u, list.count) << "a missing chunk";
    HandleClose(riff);

    MdlPatch<uint32_t>(&bytes, MdlChunkOffset(bytes, MODEL_CHUNK_TEXTURE_NAMES), 2);
    riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, (unsigned) bytes.size(), bytes.data());
    ModelFileNameList(&geom, riff, MODEL_CHUNK_TEXTURE_NAMES, &list);
    EXPECT_EQ(0u, list.count);
    EXPECT_EQ(nullptr, list.names);
    HandleClose(riff);

    // Not a model container: logged, nothing read.
    const std::wstring odd = Disk("odd.mdl", { 'f', 'f', 'm', 'k', 7 });
    ModelGeometry *    loaded = nullptr;
    Log();
    Load(odd, &loaded, nullptr);
    EXPECT_EQ(1u, CountContaining(Log(), L"Model: invalid model file '"));
    EXPECT_EQ(0u, loaded->m_geoCount);
}

} // namespace
