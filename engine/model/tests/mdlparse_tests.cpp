// The chunk parsers: field conversions, the result code of each malformed or
// hostile block, and what the parse builds from well-formed records.

#include "engine/model/tests/mdltest.h"
#include "engine/model/mdlloadlocal.h"

namespace {

// A geometry with one of most blocks, each valid.
const char * const GEOMETRY = R"(
geometry
layered blend=0
layer flags=0x10
light type=1
geoset material=0 fvf=0x1 vertices=3 lod1=0,1,2
cloud material=0
emitter attach=1
)";

// A skeleton with one of each block the parse checks.
const char * const SKELETON = R"(
skeleton
cylinder level=0 radius=10 top=20
bone
sequence id=1 end=100
)";

unsigned ParseGeometry (const MdlBytes & chunk) {
    ModelGeometry geom(L"test");
    return ModelGeometryParse(&geom, chunk.data(), chunk.data() + chunk.size());
}

unsigned ParseSkeleton (const MdlBytes & chunk) {
    ModelSkeleton skel(L"test");
    return ModelSkeletonParse(&skel, chunk.data(), chunk.data() + chunk.size());
}

TEST(ModelConvert, FileFieldsBecomeGraphicsValues) {
    struct Case {
        uint32_t file, gr;
    };
    const Case texFlags[] = { { 0x5, 0x9 }, { 0xD, 0 }, { 0x3, 0 }, { 0x4, 0 }, { 0x40, 0x800 },
                              { 0x10, 0x200000 }, { 0x1 | 0x1000, 0x41 }, { 0x10000 | 0x2 | 0x8, 0x80022 } };
    for (const Case & c : texFlags)
        EXPECT_EQ(c.gr, MdlConvertTexFlags(c.file)) << std::hex << c.file;
    const Case ops[] = { { 0, 0 }, { 1, 3 }, { 6, 13 }, { 12, 6 }, { 13, 0 }, { 255, 0 } };
    for (const Case & c : ops)
        EXPECT_EQ(c.gr, MdlConvertTexOp(c.file)) << c.file;
    const Case blends[] = { { 0, 0 }, { 5, 5 }, { 6, 5 }, { 8, 11 }, { 10, 15 }, { 11, 0 }, { 127, 0 }, { 0x86, 5 } };
    for (const Case & c : blends)
        EXPECT_EQ(c.gr, MdlConvertBlendMode(c.file)) << c.file;

    EXPECT_EQ(0x115u, MdlConvertFvf(0x1015));
    EXPECT_EQ(44u, GrFvfGetVertexSize(MdlConvertFvf(0x1015)));
    EXPECT_EQ(0x3Fu | 0xFF00u, MdlConvertFvf(0x3FFF));

    // Uv sources: 0 is none, 5 (the cube slot) only for a cube texture.
    struct UvCase {
        unsigned file, nameByte, gr;
    };
    const UvCase uvs[] = { { 0, 0, 6 }, { 1, 0, 0 }, { 6, 0, 5 }, { 7, 0, 6 }, { 5, 0x80, 4 }, { 5, 0x03, 6 },
                           { 0x21, 0, 0x20 }, { 0x25, 0x80, 0x24 } };
    for (const UvCase & c : uvs)
        EXPECT_EQ(c.gr, MdlConvertUvSource(c.file, c.nameByte)) << c.file << " " << c.nameByte;

    EXPECT_EQ(0x80u | 0x20000u | 0x80000u | 0x40000u | 0x40u, MdlConvertMtlFlags(0xF));
    EXPECT_EQ(0xCu | 0x2u, MdlConvertMtlState(0x32));
}

TEST(ModelGeometryParse, ResultCodes) {
    const MdlBytes base = MdlChunk(MdlWrite(GEOMETRY), MODEL_CHUNK_GEOMETRY);
    ASSERT_EQ(MDL_OK, ParseGeometry(base));
    struct Case {
        const char * what;
        size_t       at;     // patched offset, or SIZE_MAX
        uint32_t     value;
        unsigned     width;
        unsigned     result;
    };
    const Case cases[] = {
        { "version 37", 0, 37, 4, 6 },
        { "second-form meshes", 78, 1, 2, 4 },
        { "layered count 255", 24, 255, 1, 11 },
        { "layer count 128", 28, 128, 1, 11 },
        { "uv sets 8", 32, 8, 4, 11 },
        { "geoset count 255", 68, 255, 4, 14 },
        { "cloud block one byte long", 52, 88 + 80 + 1, 4, 15 },
        { "lights past the end", 48, 200, 1, 20 },
        { "layer count past the layers", 84 + 28 + 7, 2, 1, 11 },
    };
    for (const Case & c : cases) {
        MdlBytes chunk = base;
        memcpy(&chunk[c.at], &c.value, c.width);
        EXPECT_EQ(c.result, ParseGeometry(chunk)) << c.what;
    }
    MdlBytes longer = base;
    longer.push_back(0);
    EXPECT_EQ(4u, ParseGeometry(longer)) << "a byte after the last block";
    MdlBytes shorter = base;
    shorter.pop_back();
    EXPECT_EQ(15u, ParseGeometry(shorter)) << "the clouds cut short";
    EXPECT_EQ(3u, ParseGeometry(MdlBytes(base.begin(), base.begin() + 83))) << "header cut short";
}

// Fields that building an instance asserts on: each hostile value fails the
// parse with its block's code instead.
TEST(ModelGeometryParse, CheckedFieldsFailTheirBlock) {
    struct Case {
        const char * what;
        const char * text;
        unsigned     result;
    };
    const Case cases[] = {
        { "pixel shader 8 on a layered material", "layered shader=8\nlayer flags=0x10", 11 },
        { "texture slot -4", "layered\nlayer flags=0x10 slot=0xFC", 11 },
        { "texture slot past the coordinate sets", "layered\nlayer flags=0x10 slot=8", 11 },
        { "transform hash on a special texture", "layered\nlayer flags=0x10 slot=0xFF hash=7", 11 },
        { "texture name past the names", "layered\nlayer flags=0x1 name=0", 11 },
        { "binary material name past the names", "binary name=0\nbtexture flags=0x10", 11 },
        { "geoset material past the materials", "layered\nlayer flags=0x10\ngeoset material=1 vertices=3 lod1=0,1,2", 14 },
        { "geoset index past the vertices", "layered\nlayer flags=0x10\ngeoset vertices=3 lod1=0,1,3", 14 },
        { "geoset level 4 index past the vertices",
          "layered\nlayer flags=0x10\ngeoset vertices=3 lod1=0,1,2 lod4=0,1,2,0,1,9", 14 },
        { "geoset without vertices", "layered\nlayer flags=0x10\ngeoset lod1=0,0,0", 14 },
        { "two groups without the group field",
          "layered\nlayer flags=0x10\ngeoset vertices=3 lod1=0,1,2 groups=1,1 transforms=0,1", 14 },
        { "a group of five transforms",
          "layered\nlayer flags=0x10\ngeoset fvf=0x3 vertices=3 lod1=0,1,2 groups=5 transforms=0,1,2,3,4", 14 },
        { "groups using more transforms than the geoset has",
          "layered\nlayer flags=0x10\ngeoset fvf=0x3 vertices=3 lod1=0,1,2 groups=2,1 transforms=0,1", 14 },
        { "seam naming no vertex", "layered\nlayer flags=0x10\ngeoset vertices=3 lod1=0,1,2 seams=3", 14 },
        { "unknown vertex format bit", "layered\nlayer flags=0x10\ngeoset fvf=0x4001 vertices=3 lod1=0,1,2", 14 },
        { "simple mesh index past its vertices", "mesh indices=0,1,3 positions=0,0,0,1,0,0,0,1,0", 14 },
        { "cloud naming a missing material", "cloud material=0\nemitter", 15 },
        { "flipbook words without a flipbook", "layered\nlayer flags=0x10\ncloud flipbook=0,2\nemitter", 15 },
        { "cloud transform below -1", "layered\nlayer flags=0x10\ncloud transform=-2\nemitter", 15 },
        { "cloth rigidness 0", "cloth rigidness=0 vertices=3 indices=3", 16 },
        { "cloth rigidness 32", "cloth rigidness=32 vertices=3 indices=3", 16 },
        { "cloth soft locks beside the free vertices",
          "cloth rigidness=5 flags=0x40 vertices=4 locks=1 softlocks=2 indices=3", 16 },
        { "lightning without targets", "lightning targets=0", 27 },
        { "streak system without emitters", "streak", 29 },
        { "visibility object of type 6", "vistable objects=6,0", 28 },
        { "light animation of a missing light", "light\nlightanim light=2", 20 },
        { "light animation track of one key", "light\nlightanim light=1 intensity=0.5", 20 },
        { "light animation keys not rising", "light\nlightanim light=1 near=0.5,0.5", 20 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.result, ParseGeometry(MdlChunk(MdlWrite(std::string("geometry\n") + c.text), MODEL_CHUNK_GEOMETRY)))
            << c.what;

    // The same blocks in their valid forms.
    const char * const valid[] = {
        "layered\nlayer flags=0x50 slot=0xFF hash=7",
        "cloth rigidness=31 flags=0x40 vertices=4 locks=1 softlocks=3 indices=3 reduced=2",
        "layered\nlayer flags=0x10\ngeoset fvf=0x3 vertices=3 lod1=0,1,2 groups=2,1 transforms=0,1,2",
        "light\nlightanim light=1 intensity=0,0.5 color=0,1,2",
        "lightning sources=2 targets=1\nlightning sources=0 targets=1",
        "streak transform=-1\nstreakemitter",
    };
    for (const char * text : valid)
        EXPECT_EQ(0u, ParseGeometry(MdlChunk(MdlWrite(std::string("geometry\n") + text), MODEL_CHUNK_GEOMETRY)))
            << text;
}

TEST(ModelGeometryParse, BuildsConvertedRecords) {
    const MdlBytes chunk = MdlChunk(MdlWrite(R"(
geometry class=0x1000 uvsets=1
layered flags=0x13 blend=6 hash=0x1234 shader=2
layer flags=0x5 op=12 slot=0xFE uv=5 name=0x80
layer flags=0x10 slot=3 op=13 uv=2
geoset material=0 fvf=0x1015 vertices=2 lod1=0,1,1 lod2=0,0,1,1,0,1 transforms=3 groups=1
lightning
streak transform=6
streakemitter
light
lightanim light=1 intensity=0.5,1.25
)"), MODEL_CHUNK_GEOMETRY);
    ModelGeometry geom(L"test");
    geom.m_texNames.count = 1;
    ASSERT_EQ(0u, ModelGeometryParse(&geom, chunk.data(), chunk.data() + chunk.size()));

    const ModelLayeredMtls & mtls = geom.m_layeredMtls;
    ASSERT_EQ(1u, mtls.mtlCount);
    ASSERT_EQ(2u, mtls.layerCount);
    EXPECT_EQ(0x80u | 0x20000u, mtls.mtls[0].grFlags);
    // Bits 4 and 5 moved to 2 and 3, bit 1 kept; no layer reads the 0x20 or 0x40 argument.
    EXPECT_EQ(0x4u | 0x2u, mtls.mtls[0].state);
    EXPECT_EQ(5u, mtls.mtls[0].blendMode);
    EXPECT_EQ(0x1234u, mtls.mtls[0].colorTrackHash);
    EXPECT_EQ(2u, mtls.mtls[0].pixelShader);
    EXPECT_EQ(2u, mtls.mtls[0].layerCount);
    EXPECT_EQ(0x9u, mtls.texFlags[0]);
    EXPECT_EQ(0x200000u, mtls.texFlags[1]);
    EXPECT_EQ(-2, mtls.texSlot[0]);
    EXPECT_EQ(3, mtls.texSlot[1]);
    EXPECT_EQ(6u, mtls.texOp[0]);
    EXPECT_EQ(0u, mtls.texOp[1]);
    EXPECT_EQ(4u, mtls.uvSource[0]) << "a cube texture keeps the cube slot";
    EXPECT_EQ(1u, mtls.uvSource[1]);

    ASSERT_EQ(1u, geom.m_geoCount);
    const ModelGeosetHdr & hdr = *geom.m_geoHdrs[0];
    EXPECT_EQ(0x115u, hdr.fvf);
    ModelGeosetView view;
    ModelGeosetLocate(&hdr, &view);
    EXPECT_EQ(view.indices[0] + 3, view.indices[1]);
    EXPECT_EQ(view.indices[1], view.indices[2]) << "level 4 shares the indices of level 2";
    EXPECT_EQ((const uint8_t *) (view.indices[1] + 6), view.vertices);
    EXPECT_EQ(view.vertices + 2 * 44, (const uint8_t *) view.groups);
    EXPECT_EQ(3u, view.transforms[0]);

    // Streak transform 6 and the geoset's 3; lightning uses transform -1.
    EXPECT_EQ(7u, geom.m_transformCount);
    EXPECT_EQ(MODEL_GEOMETRY_FLAG_TRANSFORM_NONE | MODEL_GEOMETRY_FLAG_ANIMATED | MODEL_GEOMETRY_FLAG_CLASS_1000
                  | MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM,
              geom.m_geometryFlags);
    ASSERT_EQ(1u, geom.m_lightAnims.count);
    EXPECT_EQ(50000u, MdlU32(geom.m_lightAnims.records[0] + 24));
    EXPECT_EQ(125000u, MdlU32(geom.m_lightAnims.records[0] + 28));
}

TEST(ModelGeometryParse, BinaryMaterialsAndConstants) {
    const MdlBytes chunk = MdlChunk(MdlWrite(R"(
geometry
binary name=1 flags=0x1
btexture flags=0x10
bconst first=1 second=2 name=glow
bconst first=3 second=4 name=tint
uvanim first=9 second=0
binary name=0
bconst first=5 second=6 name=glow
)"), MODEL_CHUNK_GEOMETRY);
    ModelGeometry geom(L"test");
    geom.m_mtlNames.count = 2;
    ASSERT_EQ(0u, ModelGeometryParse(&geom, chunk.data(), chunk.data() + chunk.size()));
    const ModelBinaryMtls & mtls = geom.m_binaryMtls;
    ASSERT_EQ(2u, mtls.mtlCount);
    ASSERT_EQ(3u, mtls.constCount);
    EXPECT_EQ(1u, mtls.mtls[0].state);
    EXPECT_EQ(0x80u, mtls.mtls[0].grFlags);
    EXPECT_EQ(0u, mtls.mtls[0].constFirst);
    EXPECT_EQ(2u, mtls.mtls[0].constEnd);
    EXPECT_EQ(2u, mtls.mtls[1].constFirst);
    EXPECT_EQ(3u, mtls.mtls[1].constEnd);
    EXPECT_STREQ("tint", mtls.consts[1].name);
    EXPECT_EQ(3u, mtls.consts[1].first);
    EXPECT_EQ(4u, mtls.consts[1].second);
    EXPECT_EQ(mtls.consts[0].constId, mtls.consts[2].constId) << "one id per constant name";
    EXPECT_NE(mtls.consts[0].constId, mtls.consts[1].constId);
    EXPECT_EQ(9u, mtls.uvAnims[0].first);
    EXPECT_EQ(MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM, geom.m_geometryFlags);
}

// Emitters go in attach byte order, each with its cloud and its rank there;
// the clouds' materials are marked.
TEST(ModelGeometryParse, CloudEmittersSortByAttachByte) {
    const MdlBytes chunk = MdlChunk(MdlWrite(R"(
geometry
layered blend=0
layer flags=0x10
layered blend=1
layer flags=0x10
cloud material=0 transform=-1
emitter attach=0x105 kind=10
emitter attach=1 kind=11
cloud material=1 transform=2
emitter attach=3 kind=20
emitter attach=1 kind=21
obstacle type=9 drag=0.5
obstacle type=2
)"), MODEL_CHUNK_GEOMETRY);
    ModelGeometry geom(L"test");
    ASSERT_EQ(0u, ModelGeometryParse(&geom, chunk.data(), chunk.data() + chunk.size()));
    ASSERT_EQ(4u, geom.m_emitterCount);
    std::vector<uint32_t> kinds, owners, ranks;
    for (unsigned i = 0; i < 4; ++i) {
        kinds.push_back(geom.m_emitters[MODEL_CLOUD_EMITTER_WORDS * i]);
        owners.push_back(geom.m_emitterOwner[i]);
        ranks.push_back(geom.m_emitterRank[i]);
    }
    EXPECT_EQ((std::vector<uint32_t>{ 11, 21, 20, 10 }), kinds);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 1, 0 }), owners);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 1, 1 }), ranks);
    EXPECT_EQ(15u, geom.m_layeredMtls.mtls[0].blendMode);
    EXPECT_EQ(1u, geom.m_layeredMtls.mtls[1].blendMode);
    EXPECT_EQ(0x8u, geom.m_layeredMtls.mtls[1].state & 0x8);
    EXPECT_EQ(0u, geom.obTypes[0]);
    EXPECT_EQ(2u, geom.obTypes[1]);
    EXPECT_EQ(0.5f, geom.obDrags[0]);
    EXPECT_EQ(3u, geom.m_transformCount);
    EXPECT_TRUE(geom.m_geometryFlags & MODEL_GEOMETRY_FLAG_TRANSFORM_NONE);
}

TEST(ModelSkeletonParse, ResultCodes) {
    struct Case {
        const char * what;
        const char * text;
        unsigned     result;
    };
    const Case cases[] = {
        { "no sequences", "skeleton\nbone", 8 },
        { "no bones", "skeleton\nsequence", 12 },
        { "bone keys not rising", "skeleton\nbone positions=5,5\nsequence", 12 },
        { "sequence events past the events", "skeleton\nbone\nevent\nsequence first=0 last=2", 8 },
        { "sequence of a missing lineage bank", "skeleton\nbone\nsequence bank=1", 8 },
        { "visibility track of one key", "skeleton\nbone\nvistrack keys=4\nsequence", 17 },
        { "deformer naming a missing bone", "skeleton\nbone\nsequence\ndeformer bones=2", 33 },
        { "deformer naming the last bone, counted from 1", "skeleton\nbone\nbone\nsequence\ndeformer bones=2,0", 0 },
        { "sound event naming a missing path", "skeleton\nbone\nsequence\nsoundevent sound=0", 25 },
        { "texture track of one key", "skeleton\nbone\nsequence\ntextrack scales=1", 13 },
        { "colour track of one key", "skeleton\nbone\nsequence\ncolortrack keys=1", 18 },
        { "cloud scale track keys not rising", "skeleton\nbone\nsequence\nscaletrack keys=2,1", 15 },
        { "vector track of one key", "skeleton\nbone\nsequence\nvectortrack keys=1", 32 },
        { "spawn naming a missing model", "skeleton\nbone\nsequence\nspawn model=0", 34 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.result, ParseSkeleton(MdlChunk(MdlWrite(c.text), MODEL_CHUNK_SKELETON))) << c.what;

    const MdlBytes base = MdlChunk(MdlWrite(SKELETON), MODEL_CHUNK_SKELETON);
    ASSERT_EQ(0u, ParseSkeleton(base));
    EXPECT_EQ(19u, ParseSkeleton(MdlBytes(base.begin(), base.begin() + 88 + 15))) << "cylinders cut short";
    MdlBytes attach = base;
    attach[52] = 1;
    EXPECT_EQ(9u, ParseSkeleton(MdlBytes(attach.begin(), attach.begin() + 88 + 16 + 20))) << "attach points cut short";
    EXPECT_EQ(3u, ParseSkeleton(MdlBytes(base.begin(), base.begin() + 87)));
    MdlBytes old = base;
    old[0] = 37;
    EXPECT_EQ(6u, ParseSkeleton(old));
}

TEST(ModelSkeletonParse, BoundsImpostorDistanceAndMotion) {
    ModelSkeleton skel(L"test");
    MdlBytes      chunk = MdlChunk(MdlWrite(R"(
skeleton impostor=-1 flags=0x1
cylinder level=0 radius=100 top=50 bottom=1
cylinder level=2 radius=7 top=8 bottom=9
bone
event time=50000 kind=3
event time=150000 kind=4
sequence id=5 start=10 end=90 first=1 last=2 loop=4 value=1.5
)"), MODEL_CHUNK_SKELETON);
    ASSERT_EQ(0u, ModelSkeletonParse(&skel, chunk.data(), chunk.data() + chunk.size()));
    EXPECT_EQ(100.0f, skel.m_bounds[0].radius);
    EXPECT_EQ(100.0f, skel.m_bounds[1].radius) << "no level-1 record: the first record again";
    EXPECT_EQ(1.0f, skel.m_bounds[1].bottom);
    EXPECT_EQ(7.0f, skel.m_bounds[2].radius);
    EXPECT_EQ(9.0f, skel.m_bounds[2].bottom);
    // 200 x 5.2083335 / 0.767327 is about 1357.5, below the least distance.
    EXPECT_NEAR(1357.5f, 200 * 5.2083335f / 0.767327f, 0.1f);
    EXPECT_EQ(3000.0f, skel.m_impostorDist);
    EXPECT_EQ(MODEL_SKELETON_FLAG_COMPOSITED, skel.m_skeletonFlags) << "one sequence, one still bone: static";
    ASSERT_EQ(1u, skel.m_seqCount);
    const ModelSeq & seq = skel.m_seqs[0];
    EXPECT_EQ(5u, seq.id);
    EXPECT_EQ(10u, seq.start);
    EXPECT_EQ(90u, seq.end);
    EXPECT_EQ(4u, seq.loopOffset);
    EXPECT_EQ(1.5f, seq.value);
    ASSERT_EQ(1u, seq.eventCount);
    EXPECT_EQ(4u, seq.events[0].kind);
    EXPECT_FLOAT_EQ(1.5f, seq.events[0].seconds);

    struct Case {
        const char * what;
        const char * text;
        uint32_t     flags;
        float        distance;
    };
    const Case cases[] = {
        { "no cylinders, a distance of its own", "skeleton impostor=5000 flags=0x2\nbone\nsequence",
          MODEL_SKELETON_FLAG_IMPOSTOR, 5000 },
        { "a moving bone", "skeleton\nbone rotations=0,10\nsequence", MODEL_SKELETON_FLAG_ANIMATED, 3000 },
        { "two sequences", "skeleton\nbone\nsequence\nsequence", MODEL_SKELETON_FLAG_ANIMATED, 3000 },
        { "negative final restore", "skeleton restore=-1\nbone\nsequence", MODEL_SKELETON_FLAG_ANIMATED, 3000 },
        { "a colour track", "skeleton\nbone\nsequence\ncolortrack keys=0,1", MODEL_SKELETON_FLAG_ANIMATED, 3000 },
        { "tall and wide", "skeleton flags=0x4\ncylinder radius=2000 top=10\nbone\nsequence",
          MODEL_SKELETON_FLAG_IMPOSTOR, 16000 },
    };
    for (const Case & c : cases) {
        ModelSkeleton   s(L"test");
        const MdlBytes  bytes = MdlChunk(MdlWrite(c.text), MODEL_CHUNK_SKELETON);
        ASSERT_EQ(0u, ModelSkeletonParse(&s, bytes.data(), bytes.data() + bytes.size())) << c.what;
        EXPECT_EQ(c.flags, s.m_skeletonFlags) << c.what;
        EXPECT_EQ(c.distance, s.m_impostorDist) << c.what;
    }
}

} // namespace
