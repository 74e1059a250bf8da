// Model effects: the material-effects table file and its checks, effect ids
// of an instance, and the materials an effect makes; model debug views.

#include "engine/model/tests/mdltest.h"

#include <cstdlib>
#include <functional>

#include "base/os/ospath.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/model/mdleffecttable.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"

namespace {

// A table file written field by field; offsets are patched once their
// targets are placed.
struct KmetTestLayer {
    uint32_t op = 1, type = KMET_TEX_COLOR, index = 0, flags = 0;
    int32_t  slot = 0;
};
struct KmetTestConst {
    uint32_t name, type, value;
};
struct KmetTestEffect {
    uint32_t                   key;
    uint32_t                   flags = 0;
    std::vector<KmetTestLayer> layers;
    std::vector<uint32_t>      binaryMaterials;  // file id per binary key (0 none)
    std::vector<KmetTestConst> consts;           // of every binary entry
};
struct KmetTestTable {
    uint32_t                    flags = KMET_FLAG_FILE_IDS;
    std::vector<KmetTestEffect> effects;
    std::vector<uint32_t>       binaryKeys;
    std::vector<uint32_t>       textures;
    std::vector<uint32_t>       colors = { 0xFFFF0000 };
    std::vector<std::string>    names;
    std::vector<float>          values;  // four a constant
};

class KmetWriter {
public:
    MdlBytes Write (const KmetTestTable & table) {
        m_b.assign(76, 0);
        Put(0, 'K' | 'M' << 8 | 'E' << 16 | (uint32_t) 'T' << 24);
        Put(4, 1);
        Put(12, table.flags);
        Put(16, (uint32_t) table.effects.size());
        std::vector<uint32_t> keys;
        for (const KmetTestEffect & e : table.effects)
            keys.push_back(e.key);
        Link(20, Words(keys));
        Put(24, (uint32_t) table.effects.size());
        Link(28, Offsets(table.effects.size(), [&](size_t i) { return Record(table.effects[i]); }));
        Put(32, (uint32_t) table.binaryKeys.size());
        Link(36, Words(table.binaryKeys));
        Link(40, Offsets(table.effects.size(), [&](size_t i) { return Entries(table.effects[i], table.binaryKeys); }));
        Put(44, (uint32_t) table.names.size());
        Link(48, Offsets(table.names.size(), [&](size_t i) {
                 const size_t at = m_b.size();
                 m_b.insert(m_b.end(), table.names[i].begin(), table.names[i].end());
                 m_b.push_back(0);
                 return at;
             }));
        Put(52, (uint32_t) table.textures.size());
        Link(56, Words(table.textures));
        Put(60, (uint32_t) table.colors.size());
        Link(64, Words(table.colors));
        Put(68, (uint32_t) (table.values.size() / 4));
        std::vector<uint32_t> values;
        for (float v : table.values) {
            uint32_t word;
            memcpy(&word, &v, 4);
            values.push_back(word);
        }
        Link(72, Words(values));
        Put(8, 76);
        return m_b;
    }

private:
    void Put (size_t at, uint32_t value) { memcpy(&m_b[at], &value, 4); }
    void Link (size_t at, size_t target) { Put(at, (uint32_t) (int32_t) ((int64_t) target - (int64_t) at)); }
    size_t Words (const std::vector<uint32_t> & words) {
        const size_t at = m_b.size();
        for (uint32_t w : words) {
            m_b.resize(m_b.size() + 4);
            Put(m_b.size() - 4, w);
        }
        return at;
    }
    template <class F>
    size_t Offsets (size_t count, F target) {
        const size_t at = Words(std::vector<uint32_t>(count));
        for (size_t i = 0; i < count; ++i)
            Link(at + 4 * i, target(i));
        return at;
    }
    size_t Record (const KmetTestEffect & e) {
        const size_t at = Words({ e.flags, (uint32_t) e.layers.size(), 0, 0, 0, 0, 0 });
        std::vector<uint32_t> f[5];
        for (const KmetTestLayer & l : e.layers) {
            f[0].push_back(l.op);
            f[1].push_back(l.type);
            f[2].push_back(l.index);
            f[3].push_back(l.flags);
            f[4].push_back((uint32_t) l.slot);
        }
        for (unsigned i = 0; i < 5; ++i)
            Link(at + 8 + 4 * i, Words(f[i]));
        return at;
    }
    size_t Entries (const KmetTestEffect & e, const std::vector<uint32_t> & binaryKeys) {
        const size_t at = m_b.size();
        m_b.resize(at + 32 * binaryKeys.size());
        for (size_t j = 0; j < binaryKeys.size(); ++j) {
            Put(at + 32 * j, j < e.binaryMaterials.size() ? e.binaryMaterials[j] : 0);
            for (size_t field : { 8, 12 })
                Link(at + 32 * j + field, at);
            std::vector<uint32_t> c[3];
            for (const KmetTestConst & k : e.consts) {
                c[0].push_back(k.name);
                c[1].push_back(k.type);
                c[2].push_back(k.value);
            }
            Put(at + 32 * j + 16, (uint32_t) e.consts.size());
            for (unsigned f = 0; f < 3; ++f)
                Link(at + 32 * j + 20 + 4 * f, Words(c[f]));
        }
        return at;
    }

    MdlBytes m_b;
};

MdlBytes Kmet (const KmetTestTable & table) {
    return KmetWriter().Write(table);
}

uint32_t U32At (const MdlBytes & b, size_t at) {
    uint32_t v;
    memcpy(&v, &b[at], 4);
    return v;
}

// The first layer record's array of field (8 ops ... 24 slots).
size_t LayerArray (const MdlBytes & b, unsigned field) {
    const size_t record = 28 + (int32_t) U32At(b, 28);
    const size_t first  = record + (int32_t) U32At(b, record);
    return first + field + (int32_t) U32At(b, first + field);
}

constexpr uint32_t TABLE_ID = 0x3000;

class ModelEffects : public ModelInstTest {
protected:
    // The table file in the archive, loaded as the first table.
    void LoadTable (const MdlBytes & bytes, uint32_t fileId = TABLE_ID) {
        Archive(fileId, 0, bytes);
        ModelEffectsLoad(fileId, nullptr);
    }
    int LoadFile (const MdlBytes & bytes, uint8_t ** data) {
        const std::wstring path = Archive(TABLE_ID, 0, bytes);
        m_bytes.SetCount(0);
        return KmetLoad(path.c_str(), &m_bytes, data);
    }
    // An archive model that the test closes at its end.
    HModel Create (const std::string & text) {
        const std::wstring path = Archive(m_nextId++, MODEL_STREAM_EXPANDED, MdlWrite(text));
        Forget(path);
        HModel model = Keep(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
        EXPECT_EQ(1, ModelIsLoaded(model));
        return model;
    }
    static ModelInstance * Inst (HModel model) { return ModelResolve(model, "iModel"); }
    // The log lines since the last read that hold the text.
    unsigned Lines (const wchar_t text[]) {
        unsigned count = 0;
        for (const std::wstring & line : Log())
            count += line.find(text) != std::wstring::npos;
        return count;
    }
    static CGrMaterial * Material (HModel model, unsigned index = 0) {
        return GrMaterialFromHandle(ModelMtlSetGet(Inst(model)->m_opaqueMtls, index));
    }
    static unsigned LayerCount (CGrMaterial * material) {
        return static_cast<GrShaderLayers *>(material->m_shader)->m_layers.ops.Count();
    }

    TArray<uint8_t> m_bytes;
    uint32_t        m_nextId = 0x4000;
};

std::string Layered (unsigned layers) {
    std::string text = "texture skin.dds\ngeometry\nlayered blend=2\n";
    for (unsigned i = 0; i < layers; ++i)
        text += i ? "layer op=2\n" : "layer\n";
    return text + "geoset vertices=3 lod1=0,1,2\nskeleton id=77\nbone\nsequence id=1 end=10\n";
}

// ---------------------------------------------------------------------------
// The table file
// ---------------------------------------------------------------------------

TEST_F(ModelEffects, TableFileIsCheckedBeforeAnythingReadsIt) {
    const KmetTestTable good{ KMET_FLAG_FILE_IDS, { { 7, 0, { {} }, {} } } };
    uint8_t *      data = nullptr;
    ASSERT_EQ(1, LoadFile(Kmet(good), &data));
    EXPECT_EQ(m_bytes.Ptr(), data);

    struct Case {
        const char *                  what;
        std::function<void(MdlBytes *)> damage;
    };
    const Case cases[] = {
        { "12 bytes with a valid header", [](MdlBytes * b) { b->resize(12); MdlPatch<uint32_t>(b, 8, 4); } },
        { "header cut short", [](MdlBytes * b) { b->resize(40); MdlPatch<uint32_t>(b, 8, 4); } },
        { "wrong tag", [](MdlBytes * b) { (*b)[0] = 'X'; } },
        { "version 2", [](MdlBytes * b) { MdlPatch<uint32_t>(b, 4, 2); } },
        { "size word not below the file", [](MdlBytes * b) { MdlPatch<uint32_t>(b, 8, (uint32_t) b->size()); } },
        { "key array past the end", [](MdlBytes * b) { MdlPatch<uint32_t>(b, 20, (uint32_t) b->size()); } },
        { "key array before the start", [](MdlBytes * b) { MdlPatch<int32_t>(b, 20, -100); } },
        { "huge effect count", [](MdlBytes * b) { MdlPatch<uint32_t>(b, 16, 0x40000000); } },
        { "huge layer count", [](MdlBytes * b) {
             const size_t record = 28 + (int32_t) U32At(*b, 28);
             MdlPatch<uint32_t>(b, record + (int32_t) U32At(*b, record) + 4, 0xFFFFFFFF);
         } },
        { "colour index out of range", [](MdlBytes * b) { MdlPatch<uint32_t>(b, LayerArray(*b, 16), 1); } },
        { "texture index out of range", [](MdlBytes * b) {
             MdlPatch<uint32_t>(b, LayerArray(*b, 12), KMET_TEX_FILE);
         } },
        { "unknown texture type", [](MdlBytes * b) { MdlPatch<uint32_t>(b, LayerArray(*b, 12), 3); } },
        { "slot below -3", [](MdlBytes * b) { MdlPatch<int32_t>(b, LayerArray(*b, 24), -4); } },
    };
    for (const Case & c : cases) {
        MdlBytes bytes = Kmet(good);
        c.damage(&bytes);
        data = (uint8_t *) 1;
        EXPECT_EQ(0, LoadFile(bytes, &data)) << c.what;
        EXPECT_EQ(nullptr, data) << c.what;
    }

    // Paths must end inside the file.
    KmetTestTable paths = good;
    paths.flags    = 0;
    MdlBytes bytes = Kmet(paths);
    EXPECT_EQ(1, LoadFile(bytes, &data)) << "no textures, no binary keys";
    paths.textures = { 0 };
    bytes          = Kmet(paths);
    MdlPatch<int32_t>(&bytes, 56 + (int32_t) U32At(bytes, 56), 0);  // points at itself: "\0\0" is empty
    EXPECT_EQ(1, LoadFile(bytes, &data));
    bytes.resize(bytes.size() + 2, 'a');
    MdlPatch<int32_t>(&bytes, 56 + (int32_t) U32At(bytes, 56),
                      (int32_t) (bytes.size() - 2 - (56 + (int32_t) U32At(bytes, 56))));
    EXPECT_EQ(0, LoadFile(bytes, &data)) << "a path running off the end";
}

TEST_F(ModelEffects, ConversionMapsOperationsFlagsAndSlots) {
    KmetTestTable table{ KMET_FLAG_FILE_IDS, { { 7, 0, {}, {} } } };
    const struct {
        uint32_t op, grOp, flags, grFlags;
        int32_t  slot, grSlot;
    } cases[] = {
        { 12, 6, 0, 0, -2, -2 },
        { 13, 0, 0x40, GR_TEXFLAG_TRANSFORM, 5, 5 },
        { 0, 0, 0x1 | 0x4, 0x1 | 0x8, -1, -1 },
        { 8, 1, 0x1, 0, -3, -3 },  // an argument bit alone is cleaned away
    };
    for (const auto & c : cases)
        table.effects[0].layers.push_back({ c.op, KMET_TEX_NONE, 0, c.flags, c.slot });
    uint8_t * data = nullptr;
    ASSERT_EQ(1, LoadFile(Kmet(table), &data));
    KmetConvert(data);
    for (unsigned j = 0; j < std::size(cases); ++j) {
        const KmetLayer layer = KmetGetLayer(data, 0, j);
        EXPECT_EQ(cases[j].grOp, layer.op) << j;
        EXPECT_EQ(cases[j].grFlags, layer.texFlags) << j;
        EXPECT_EQ(cases[j].grSlot, layer.slot) << j;
    }
}

TEST_F(ModelEffects, BrokenTableIsLoggedAndLeftEmpty) {
    MdlBytes bytes = Kmet({ KMET_FLAG_FILE_IDS, { { 0x20, 0, { {} }, {} } } });
    MdlPatch<uint32_t>(&bytes, 64, (uint32_t) bytes.size());
    LoadTable(bytes);
    EXPECT_EQ(1u, Lines(L"ModelEffectsInitialize() failed on file '0x003000'"));
    HModel model = Create(Layered(1));
    ModelAddEffect(model, 0x20);
    EXPECT_EQ(1u, Lines(L"no effect found for 0x20"));
    EXPECT_EQ(GrMaterialFromHandle(ModelTexGetShared().missingEffect), Material(model));
}

// ---------------------------------------------------------------------------
// Effect ids and layers
// ---------------------------------------------------------------------------

TEST_F(ModelEffects, EffectIdsStaySortedLargestFirst) {
    KmetTestTable table;
    for (uint32_t key : { 0x0Au, 0x0A14u, 0x0A141Eu, 0x142832u, 0x0A141E28u, 0x141E2832u })
        table.effects.push_back({ key, 0, { {} }, {} });
    LoadTable(Kmet(table));
    HModel          model = Create(Layered(1));
    ModelInstance * inst  = Inst(model);
    for (uint32_t id : { 10, 20, 30, 40 })
        ModelAddEffect(model, id);
    EXPECT_EQ(0x0A141E28, ModelEffectKey(inst));
    ModelAddEffect(model, 50);
    EXPECT_EQ(0x141E2832, ModelEffectKey(inst));
    EXPECT_EQ(0x141E2832, inst->m_opaqueMtls->key);

    const struct {
        bool     add;
        uint32_t id;
    } nothing[] = { { true, 5 }, { true, 30 }, { false, 10 }, { false, 7 } };
    for (const auto & n : nothing) {
        inst->m_flags &= ~MODEL_INSTANCE_FLAG_DIRTY;
        const ModelMtlSet * set = inst->m_opaqueMtls;
        n.add ? ModelAddEffect(model, n.id) : ModelRemoveEffect(model, n.id);
        EXPECT_EQ(0x141E2832, ModelEffectKey(inst)) << n.id;
        EXPECT_EQ(set, inst->m_opaqueMtls) << n.id;
        EXPECT_FALSE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << n.id;
    }
    ModelRemoveEffect(model, 30);
    EXPECT_EQ(0x00142832, ModelEffectKey(inst)) << "later ids move forward";
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY);
    EXPECT_EQ(0u, Lines(L"no effect found")) << "every key on the way is in the table";
}

TEST_F(ModelEffects, EffectLayersFollowTheMaterialsOwnUpToSixteen) {
    KmetTestTable table;
    table.textures = { 0x5000 };
    KmetTestEffect ten{ 3, 0x3, {}, {} };
    for (unsigned i = 0; i < 10; ++i)
        ten.layers.push_back({ 1, i % 2 ? KMET_TEX_FILE : KMET_TEX_COLOR, 0, 0x40, 0 });
    table.effects.push_back(ten);
    LoadTable(Kmet(table));

    HModel model = Create(Layered(8));
    ModelAddEffect(model, 3);
    EXPECT_EQ(16u, LayerCount(Material(model)));
    EXPECT_TRUE(Inst(model)->m_flags & MODEL_INSTANCE_FLAG_DEBUG_TINT) << "tint";
    EXPECT_TRUE(Inst(model)->m_flags & MODEL_INSTANCE_FLAG_PROJECTED_EFFECT) << "projected";

    HModel small = Create(Layered(1));
    ModelAddEffect(small, 3);
    EXPECT_EQ(11u, LayerCount(Material(small)));
    const GrMaterialLayers & layers = static_cast<GrShaderLayers *>(Material(small)->m_shader)->m_layers;
    EXPECT_EQ(3u, layers.ops[1]) << "file operation 1";
    EXPECT_EQ((int) Inst(small)->m_geom->m_effectTexTransform, layers.transform[1]) << "projected layers";

    // Missing keys draw white with the missing-effect layer flags.
    ModelAddEffect(small, 9);
    EXPECT_EQ(1u, Lines(L"no effect found for 0x309"));
    CGrMaterial * missing = Material(small);
    EXPECT_EQ(GrMaterialFromHandle(ModelTexGetShared().missingEffect), missing);
    EXPECT_EQ(0x400062u, static_cast<GrShaderLayers *>(missing->m_shader)->m_layers.flags[0]);

    // Keys 0 and materials that replace what is below keep their own layers.
    ModelRemoveEffect(small, 9);
    ModelRemoveEffect(small, 3);
    EXPECT_EQ(1u, LayerCount(Material(small)));
    HModel adds = Create("texture skin.dds\ngeometry\nlayered blend=2\nlayer op=1\n"
                                 "geoset vertices=3 lod1=0,1,2\nskeleton id=77\nbone\nsequence id=1 end=10\n");
    ModelAddEffect(adds, 3);
    EXPECT_EQ(1u, LayerCount(Material(adds)));
}

TEST_F(ModelEffects, DiskModelsUseTheSecondTable) {
    LoadTable(Kmet({ KMET_FLAG_FILE_IDS, { { 3, 0, { {} }, {} } } }));
    const std::wstring path = Disk("disk.mdl", MdlWrite(Layered(1)));
    Forget(path);
    HModel model = Keep(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
    ASSERT_TRUE(Inst(model)->m_geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_DISK_FILE);
    ModelAddEffect(model, 3);
    EXPECT_EQ(1u, Lines(L"no effect found for 0x3"));
    EXPECT_EQ(GrMaterialFromHandle(ModelTexGetShared().missingEffect), Material(model));
}

TEST_F(ModelEffects, BinaryMaterialKeyIsTheArtRelativePath) {
    const std::wstring root = (m_dir / "art").wstring() + L"\\";
    _wputenv_s(L"ArtRoot", root.c_str());
    LoadTable(Kmet({ KMET_FLAG_FILE_IDS, { { 3, 0, { {} }, {} } } }));  // the table sets the art root
    wchar_t name[OS_MAX_PATH];
    ASSERT_TRUE(ModelEffectBinaryName((root + L"Models\\Hero.mdl").c_str(), L"Skin\\Metal.KMAT", name,
                                      OS_MAX_PATH));
    EXPECT_STREQ(L"models\\skin\\metal.kmat", name);
    EXPECT_FALSE(ModelEffectBinaryName(L"Z:\\elsewhere\\hero.mdl", L"metal.kmat", name, OS_MAX_PATH))
        << "outside the art root";

    // An over-long root is refused and the default stands.
    _wputenv_s(L"ArtRoot", std::wstring(300, L'a').c_str());
    LoadTable(Kmet({ KMET_FLAG_FILE_IDS, { { 3, 0, { {} }, {} } } }));
    EXPECT_EQ(1u, Lines(L"ArtRoot is longer than 259 characters"));
    ASSERT_TRUE(ModelEffectBinaryName(L"C:\\art\\a\\b.mdl", L"c.kmat", name, OS_MAX_PATH));
    EXPECT_STREQ(L"a\\c.kmat", name);
    _wputenv_s(L"ArtRoot", L"");
}

// ---------------------------------------------------------------------------
// Debug views
// ---------------------------------------------------------------------------

using ModelDebugViews = ModelEffects;

TEST_F(ModelDebugViews, ViewsBuildTaggedModelsFromTheDataTheyHave) {
    HModel model = Create("texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                          "skeleton id=77\ncylinder level=0 radius=30 top=100 bottom=0\nbone\nsequence id=1 end=10\n");
    ModelInstance * inst = Inst(model);
    for (unsigned view : { 0u, 11u, 1u, 9u, 10u }) {
        ModelSetDebugView(model, view);
        EXPECT_EQ(nullptr, inst->m_grEffectModel) << "view " << view << ": no id, no collision, no lights or sounds";
    }

    inst->m_flags &= ~MODEL_INSTANCE_FLAG_DIRTY;
    ModelSetDebugView(model, 5);
    ASSERT_TRUE(inst->m_grEffectModel);
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_EFFECT_MIRRORS);
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY);
    EXPECT_EQ(Material(model), GrModelFromHandle(inst->m_grEffectModel)->m_submodel[0].material) << "own materials";
    const uint32_t fileId = ExtractArchiveFileId(inst->m_skel->Name(), nullptr);
    EXPECT_EQ(fileId | 0xD0000000, GrModelGetTag(inst->m_grEffectModel));

    ModelSetDebugView(model, 7);
    ASSERT_TRUE(inst->m_grEffectModel);
    EXPECT_FALSE(inst->m_flags & MODEL_INSTANCE_FLAG_EFFECT_MIRRORS);
    EXPECT_EQ(fileId | 0xD0000000, GrModelGetTag(inst->m_grEffectModel));
    ModelSetDebugView(model, 8);
    EXPECT_TRUE(inst->m_grEffectModel) << "the second bounds row copies the first";
    ModelSetDebugView(model, 0);
    EXPECT_EQ(nullptr, inst->m_grEffectModel);
}

// View 1 draws each convex solid from its planes, coloured by its kind's
// flag value; view 2 the collision layers and the outlines as walls (the
// ground's 100 below and above, the layers' 25 below); view 4 the outlines
// flat; view 3 both solids and walls.
TEST_F(ModelDebugViews, CollisionViewsDrawSolidsAndOutlines) {
    std::string text = "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                       "skeleton\nbone\nsequence id=1 end=10\n"
                       "solid kind=1 planes=6 values=1,0,0,-10,-1,0,0,-10,0,1,0,-10,0,-1,0,-10,0,0,1,-10,0,0,-1,-10\n"
                       "solid kind=0 planes=4 values=1,0,0,-5,-1,0,0,0,0,1,0,-5,0,0,1,-5\n"
                       "outline layer=0 flags=0 point=0,0,0\noutline layer=0 flags=2 point=100,0,0\n"
                       "outline layer=1 flags=0 point=0,50,-40\noutline layer=1 flags=2 point=0,150,-40\n";
    MdlBytes           collision;
    const MdlBytes     bytes = MdlWrite(text, &collision);
    const std::wstring path  = Archive(m_nextId, MODEL_STREAM_EXPANDED, bytes);
    Archive(m_nextId++, MODEL_STREAM_COLLISION, collision);
    Forget(path);
    HModel          model = Keep(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
    ModelInstance * inst  = Inst(model);
    const auto submodels = [&] { return GrModelFromHandle(inst->m_grEffectModel)->m_submodelCount; };

    ModelSetDebugView(model, 1);
    ASSERT_TRUE(inst->m_grEffectModel);
    ASSERT_EQ(1u, submodels()) << "the second solid is open: its planes close nothing";
    const GrSubmodel & cube = GrModelFromHandle(inst->m_grEffectModel)->m_submodel[0];
    EXPECT_EQ(0x6000FF00u, cube.color) << "kind code 1 is flag value 13: bit 0, green";
    EXPECT_EQ(24u, IGrGeosetGetVertexCount(cube.geoset)) << "six faces of four corners";
    EXPECT_EQ(36u, IGrGeosetGetIndexCount(cube.geoset));
    GrBound bound;
    GrGeosetGetGroupBounds(cube.geoset, &bound);
    EXPECT_NEAR(10.0f, bound.m_boxExtent.x, 0.01f);
    EXPECT_NEAR(0.0f, bound.m_center.z, 0.01f);

    ModelSetDebugView(model, 2);
    ASSERT_TRUE(inst->m_grEffectModel);
    ASSERT_EQ(2u, submodels()) << "one ground wall, one layer wall";
    const GrSubmodel * walls = GrModelFromHandle(inst->m_grEffectModel)->m_submodel;
    GrGeosetGetGroupBounds(walls[0].geoset, &bound);
    EXPECT_NEAR(100.0f, bound.m_boxExtent.z, 0.01f) << "100 below and above the ground's points";
    GrGeosetGetGroupBounds(walls[1].geoset, &bound);
    EXPECT_NEAR(12.5f, bound.m_boxExtent.z, 0.01f) << "25 below the layer's points";
    EXPECT_NEAR(-27.5f, bound.m_center.z, 0.01f);

    ModelSetDebugView(model, 3);
    EXPECT_EQ(3u, submodels());
    ModelSetDebugView(model, 4);
    ASSERT_TRUE(inst->m_grEffectModel);
    EXPECT_EQ(2u, submodels()) << "the ground's and the first layer's bands";

    // The geosets are the geometry's: a second instance's views draw the
    // very same ones while the first still shows its own.
    HModel          second = Keep(ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr));
    ModelInstance * other  = Inst(second);
    ASSERT_EQ(inst->m_geom, other->m_geom);
    for (unsigned view : { 1u, 2u, 4u }) {
        ModelSetDebugView(model, view);
        ModelSetDebugView(second, view);
        ASSERT_TRUE(inst->m_grEffectModel && other->m_grEffectModel);
        const auto * mine = GrModelFromHandle(inst->m_grEffectModel);
        const auto * its  = GrModelFromHandle(other->m_grEffectModel);
        ASSERT_EQ(mine->m_submodelCount, its->m_submodelCount) << "view " << view;
        for (unsigned i = 0; i < mine->m_submodelCount; ++i)
            EXPECT_EQ(mine->m_submodel[i].geoset, its->m_submodel[i].geoset) << "view " << view << " part " << i;
    }
}

} // namespace

// An effect's entry gives a binary material its own constants: type 3 into
// every submodel that uses it after each rebuild, type 4 as animated
// constants counted from the material's first. An index past the bindings
// is 0 for an effect key and left out of the blend variant.
TEST_F(ModelEffects, EffectEntriesGiveBinaryMaterialsConstants) {
    unsigned        bytes = 0;
    const uint8_t * blob  = ModelBuiltinBlob(MODEL_KMAT_IMPOSTOR, &bytes);
    Archive(0x5100, 0, MdlBytes(blob, blob + bytes));
    Archive(0x5200, 0, MdlBytes(blob, blob + bytes));
    KmetTestTable table;
    table.binaryKeys = { 0x5100 };
    table.names      = { "mdlTestTint" };
    table.values     = { 0.25f, 0.5f, 0.75f, 1.0f };
    const std::vector<KmetTestConst> consts = { { 0, KMET_CONST_MATERIAL, 0 }, { 0, KMET_CONST_ANIMATED, 1 },
                                                { 0, KMET_CONST_ANIMATED, 9 } };
    table.effects = { { 1, 0, {}, { 0x5200 }, consts }, { 7, 0, {}, { 0x5200 }, consts } };
    LoadTable(Kmet(table));
    HModel model = Create("texture skin.dds\nmtlname @0x5100\ngeometry\nbinary flags=0 name=0\n"
                          "bconst first=0 second=1 name=mdlTestA\nbconst first=0 second=2 name=mdlTestB\n"
                          "geoset material=0 vertices=3 lod1=0,1,2\nskeleton\nbone\nsequence id=1 end=10\n");
    ModelInstance * inst = Inst(model);
    const auto list = [](const ModelMtlSet * set) {
        return std::vector<uint32_t>(set->constList.Ptr() + set->constStart[0], set->constList.Ptr() + set->constEnd[0]);
    };
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1 }), list(inst->m_opaqueMtls)) << "no effect: the material's own range";
    EXPECT_EQ((std::vector<uint32_t>{ 1 }), list(inst->m_blendMtls));
    EXPECT_EQ(0u, inst->m_opaqueMtls->fixedConsts.Count());

    ModelAddEffect(model, 7);
    const ModelMtlSet * set = inst->m_opaqueMtls;
    EXPECT_EQ((std::vector<uint32_t>{ 1, 0 }), list(set));
    ASSERT_EQ(1u, set->fixedConsts.Count());
    const unsigned tint = GrMatConstRegisterSingle("mdlTestTint");
    const TArray<DdiConstant> & written = GrModelFromHandle(inst->m_grModel)->m_submodel[0].constants;
    const DdiConstant * found = nullptr;
    for (const DdiConstant & c : written)
        found = c.index == tint ? &c : found;
    ASSERT_TRUE(found);
    EXPECT_EQ((std::vector<float>{ 0.25f, 0.5f, 0.75f, 1.0f }), std::vector<float>(found->value, found->value + 4));
}

namespace {

// ---------------------------------------------------------------------------
// The blend variant's recipes
// ---------------------------------------------------------------------------

using ModelBlendRecipes = ModelEffects;

// The first pass of a material's shader: its frame-buffer blend (the
// terminator's colour operation) and its stages' colour operations.
struct FirstPass {
    unsigned              frameBlend = ~0u;
    std::vector<unsigned> colorOps;
};

FirstPass ReadFirstPass (CGrMaterial * material) {
    unsigned        counts[1] = { 8 };
    GrMaterialStage records[8];
    bool            last = false;
    FirstPass       pass;
    if (!material->m_shader->GetPass(0, counts, records, &last))
        return pass;
    for (unsigned i = 0; i + 1 < counts[0]; ++i)
        pass.colorOps.push_back((unsigned) records[i].colorOp);
    pass.frameBlend = (unsigned) records[counts[0] - 1].colorOp;
    return pass;
}

// At most four layers, a load or blending first one and modulating others,
// make one pass that blends over the frame (sort group 15 for a blending
// first layer or blend mode 11, else 11); layers that all add take
// operation 4; anything else keeps its own layers.
TEST_F(ModelBlendRecipes, FirstRecipeThatFitsMakesTheBlendVariant) {
    const struct {
        const char *          layers;
        unsigned              blendMode;
        unsigned              frameBlend;
        std::vector<unsigned> colorOps;
        unsigned              sortGroup;
    } cases[] = {
        // File operations: 0 load, 1 add (3), 3 add by alpha (5), 5 inverse
        // blend (8), 6 modulate (13), 7 modulate twice (14); file blend
        // mode 8 is 11.
        { "layer op=0\n", 2, 7, { 0 }, 11 },
        { "layer op=0\nlayer op=6\nlayer op=7\n", 2, 7, { 0, 13, 14 }, 11 },
        { "layer op=0\nlayer op=6\n", 8, 7, { 0, 13 }, 15 },
        { "layer op=5\nlayer op=7\n", 2, 7, { 0, 14 }, 15 },
        { "layer op=1\nlayer op=1\n", 2, 4, { 0 }, 11 },
        { "layer op=0\nlayer op=3\n", 2, 0, { 0, 5 }, 2 },
        { "layer op=0\nlayer op=6\nlayer op=6\nlayer op=6\nlayer op=6\n", 2, 0, { 0, 13, 13, 13, 13 }, 2 },
    };
    for (const auto & c : cases) {
        const std::string text = "texture skin.dds\ngeometry\nlayered blend=" + std::to_string(c.blendMode) + "\n"
                                 + c.layers + "geoset vertices=3 lod1=0,1,2\nskeleton\nbone\nsequence id=1 end=10\n";
        HModel            model    = Create(text);
        CGrMaterial *     material = GrMaterialFromHandle(ModelMtlSetGet(Inst(model)->m_blendMtls, 0));
        ASSERT_TRUE(material) << c.layers;
        const FirstPass pass = ReadFirstPass(material);
        EXPECT_EQ(c.frameBlend, pass.frameBlend) << c.layers;
        EXPECT_EQ(c.colorOps, pass.colorOps) << c.layers;
        EXPECT_EQ(c.sortGroup, material->m_sortOrder) << c.layers;
    }
}

} // namespace
