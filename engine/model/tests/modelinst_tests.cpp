// Model instances: shared records and their grace period, links, opacity,
// placement, the build of an instance's graphics objects and sounds, and
// material sets.

#include "engine/model/tests/mdltest.h"

#include <algorithm>

#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"
#include "engine/sound/snd.h"

#include "engine/gr/grbuild.h"
#include "engine/gr/grfxlocal.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grxform.h"
#include "testing/standintest.h"

namespace {

const char * const MODEL = R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
skeleton id=77
bone
sequence id=1 end=10
attach key=5
)";

class ModelInst : public ModelInstTest {
protected:
    HModel Create (const std::wstring & path, unsigned flags = 0, const MathVec3 & at = { 0, 0, 0 }) {
        return ModelCreate(path.c_str(), at, flags, nullptr);
    }
    // The log lines since the last read that hold the text.
    unsigned Lines (const wchar_t text[]) {
        unsigned count = 0;
        for (const std::wstring & line : Log())
            count += line.find(text) != std::wstring::npos;
        return count;
    }
    static void Advance (unsigned ms) { TimeRealAdvance(ms); }
    // The writer leaves the emitters' numbers 0: give them a period, a mass
    // and the cloud a lifetime, as the graphics core wants.
    ModelGeometry * LoadLiveClouds (const std::wstring & path) {
        ModelGeometry * geom = nullptr;
        ModelSkeleton * skel = nullptr;
        Load(path, &geom, &skel);
        const float one = 1.0f;
        for (unsigned c = 0; c < geom->m_cloudCount; ++c) {
            for (unsigned w : { 13u, 14u })
                memcpy(geom->m_sClouds + MODEL_CLOUD_WORDS * c + w, &one, 4);
        }
        for (unsigned e = 0; e < geom->m_emitterCount; ++e) {
            for (unsigned w : { 6u, 18u, 19u })
                memcpy(geom->m_emitters + MODEL_CLOUD_EMITTER_WORDS * e + w, &one, 4);
        }
        return geom;
    }

};

// Two instances share the records; closed, they wait 125 ms on the unused
// list; a purge after that deletes them and the file is read again.
TEST_F(ModelInst, SharedRecordsOutliveTheirLastInstanceFor125Ms) {
    const std::wstring path = File("shared.mdl", MODEL);
    HModel             a    = Create(path);
    HModel             b    = Create(path);
    ModelInstance *    inst = Inst(a);
    EXPECT_EQ(1, ModelIsLoaded(a));
    EXPECT_EQ(inst->m_geom, Inst(b)->m_geom);
    EXPECT_EQ(2u, inst->m_geom->m_instanceCount);
    EXPECT_EQ(2u, inst->m_skel->m_instanceCount);
    HandleClose(a);
    HandleClose(b);

    // The file goes: a model made within the grace period needs no read.
    std::filesystem::remove(m_dir / "shared.mdl");
    Advance(120);
    ModelPurgeExpired();
    HModel c = Create(path);
    EXPECT_EQ(1, ModelIsLoaded(c));
    HandleClose(c);

    Advance(126);
    ModelPurgeExpired();
    EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_GEOMETRY, path.c_str()));
    Log();
    HModel d = Keep(Create(path));
    EXPECT_EQ(0, ModelIsLoaded(d)) << "read again, and missing";
    EXPECT_FALSE(Log().empty());
}

TEST_F(ModelInst, PurgeStopsAtTheFirstUnexpiredRecord) {
    const std::wstring first  = File("first.mdl", MODEL);
    const std::wstring second = File("second.mdl", MODEL);
    HandleClose(Create(first));
    Advance(100);
    HandleClose(Create(second));
    Advance(50);
    ModelPurgeExpired();
    EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_SKELETON, first.c_str()));
    EXPECT_TRUE(ModelDataIsCached(MODEL_DATA_SKELETON, second.c_str()));
    Advance(100);
    ModelPurgeExpired();
    EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_SKELETON, second.c_str()));
}

// The model clock purges expired records once per 1,000,000 ticks.
TEST_F(ModelInst, TheClockPurgesEveryTenSeconds) {
    ModelClockReset(0);
    const std::wstring path = File("clocked.mdl", MODEL);
    for (unsigned round = 0; round < 2; ++round) {
        HandleClose(Create(path));
        Advance(200);
        ModelAdvanceTime(5.0f);
        ModelAdvanceTime(4.99999f);
        EXPECT_TRUE(ModelDataIsCached(MODEL_DATA_SKELETON, path.c_str())) << round;
        ModelAdvanceTime(0.0001f);
        EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_SKELETON, path.c_str())) << round;
    }
    ModelClockReset(0);
}

TEST_F(ModelInst, WithoutKeepUnusedTheLastInstanceDeletesEveryUnusedRecord) {
    ModelSetKeepUnused(false);
    const std::wstring first  = File("first.mdl", MODEL);
    const std::wstring second = File("second.mdl", MODEL);
    HModel             a      = Create(first);
    HModel             b      = Create(second);
    HandleClose(a);
    EXPECT_TRUE(ModelDataIsCached(MODEL_DATA_GEOMETRY, first.c_str())) << "another instance lives";
    HandleClose(b);
    for (const std::wstring * path : { &first, &second }) {
        EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_GEOMETRY, path->c_str()));
        EXPECT_FALSE(ModelDataIsCached(MODEL_DATA_SKELETON, path->c_str()));
    }
}

class ModelLinks : public ModelInst {
protected:
    void SetUp () override {
        ModelInst::SetUp();
        m_path = File("linked.mdl", MODEL);
    }
    std::wstring m_path;
};

// A child lives through its link; unlinking clears its link flags, and
// unlinking the last reference deletes it.
TEST_F(ModelLinks, ChildOutlivesItsHandleUntilUnlinked) {
    HModel parent = Keep(Create(m_path));
    HModel other  = Keep(Create(m_path));
    HModel child  = Create(m_path);
    ModelInstance * inst = Inst(child);
    ModelLink(parent, 5, child, MODEL_LINK_FLAG_ALWAYS | MODEL_LINK_FLAG_PLACE);
    EXPECT_EQ(1u, Inst(parent)->m_linkCount);
    Log();
    ModelLink(other, 5, child, 0);
    EXPECT_EQ(std::vector<std::wstring>{ L"ModelLink(): Trying to link model that is already linked" }, Log());
    EXPECT_EQ(0u, Inst(other)->m_linkCount);
    EXPECT_EQ(nullptr, Inst(other)->m_actionPoints[0].children);

    HandleClose(child);
    EXPECT_EQ(3u, ModelLiveInstances());
    TArray<HGrModel> drawn;
    ModelDraw(parent, 0, &drawn, 0);
    EXPECT_EQ(1u, drawn.Count()) << "a child placed at its point is drawn by its owner";
    ModelLink(parent, 6, other, 0);
    EXPECT_EQ(1u, Inst(parent)->m_linkCount) << "no attach point has key 6";
    // The draw leaves the caller's world transform as it was.
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 5, 6, 7 });
    const GrMatrix before = *GrTransformGetMatrix(GR_TRANSFORM_WORLD);
    ModelSetPosition(parent, { 1, 2, 3 }, { 1, 0, 0 }, { 0, 0, -1 });
    drawn.SetCount(0);
    ModelDraw(parent, 0, &drawn, 0);
    EXPECT_EQ(0, memcmp(&before, GrTransformGetMatrix(GR_TRANSFORM_WORLD), sizeof(GrMatrix)));

    const uint32_t flags = inst->m_flags;
    EXPECT_EQ(MODEL_INSTANCE_FLAG_LINKED | MODEL_INSTANCE_FLAG_FOLLOW_OPACITY | MODEL_INSTANCE_FLAG_FOLLOW_PARENT
                  | MODEL_INSTANCE_FLAG_PLACE_AT_POINT | MODEL_INSTANCE_FLAG_IGNORE_POINT_VISIBILITY,
              flags & 0xA8E000);
    inst->AddRef();
    ModelUnlink(parent, 5, other);
    EXPECT_EQ(1u, Inst(parent)->m_linkCount) << "not its child";
    ModelUnlinkInternal(Inst(parent), 5, inst);
    EXPECT_EQ((flags & 0xFF771FFF) | MODEL_INSTANCE_FLAG_DIRTY, inst->m_flags);
    EXPECT_EQ(0u, Inst(parent)->m_linkCount);
    EXPECT_EQ(3u, ModelLiveInstances());
    inst->Release();
    EXPECT_EQ(2u, ModelLiveInstances());
}

// A child without real geometry is refused by a once-link and dies with its
// handle; the parent keeps no entry for it.
TEST_F(ModelLinks, OnceLinkOfAPlaceholderLinksNothing) {
    HModel parent = Keep(Create(m_path));
    HModel child  = Create(L"missing.mdl");
    Log();
    ModelLink(parent, 5, child, MODEL_LINK_FLAG_ONCE);
    const std::vector<std::wstring> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::wstring::npos, log.back().find(L"missing.mdl: invalid model file cannot be linked"));
    EXPECT_EQ(0u, Inst(parent)->m_linkCount);
    EXPECT_TRUE(!Inst(parent)->m_actionPoints[0].children || !Inst(parent)->m_actionPoints[0].children->Count());
    HandleClose(child);
    EXPECT_EQ(1u, ModelLiveInstances());
}

TEST_F(ModelLinks, ChildrenFollowOpacityUnlessLinkedWithTheirOwn) {
    HModel parent    = Keep(Create(m_path));
    HModel follower  = Keep(Create(m_path));
    HModel own       = Keep(Create(m_path));
    ModelSetOpacity(parent, 0x180);
    ModelLink(parent, 5, follower, 0);
    ModelLink(parent, 5, own, MODEL_LINK_FLAG_OWN_OPACITY);
    EXPECT_EQ(0x80u, Inst(follower)->m_opacity) << "takes the parent's at once";
    ModelSetOpacity(parent, 40);
    EXPECT_EQ(40u, Inst(follower)->m_opacity);
    EXPECT_EQ(255u, Inst(own)->m_opacity);
    EXPECT_EQ(255u, Inst(follower)->m_alpha) << "applied at the draw";
    TArray<HGrModel> drawn;
    ModelDraw(parent, 0, &drawn, 0);
    EXPECT_EQ(40u, Inst(follower)->m_alpha);
}

// Geosets swap to the blend set when the alpha leaves 255 and back when it
// returns; moves below 255 change no material.
TEST_F(ModelLinks, AlphaCrossing255SwapsMaterialSets) {
    HModel          model = Keep(Create(m_path));
    ModelInstance * inst  = Inst(model);
    CGrModel *      gr    = GrModelFromHandle(inst->m_grModel);
    auto material = [&](ModelMtlSet * set) { return GrMaterialFromHandle(ModelMtlSetGet(set, 0)); };
    ASSERT_NE(inst->m_opaqueMtls, inst->m_blendMtls);
    EXPECT_EQ(material(inst->m_opaqueMtls), gr->m_submodel[0].material);
    ModelPropagateAlpha(inst, 254, false);
    EXPECT_EQ(material(inst->m_blendMtls), gr->m_submodel[0].material);
    GrModelSetSubmodelMaterial(inst->m_grModel, 0, ModelMtlSetGet(inst->m_opaqueMtls, 0));
    ModelPropagateAlpha(inst, 100, false);
    EXPECT_EQ(material(inst->m_opaqueMtls), gr->m_submodel[0].material) << "no swap below 255";
    GrModelSetSubmodelMaterial(inst->m_grModel, 0, ModelMtlSetGet(inst->m_blendMtls, 0));
    ModelPropagateAlpha(inst, 255, false);
    EXPECT_EQ(material(inst->m_opaqueMtls), gr->m_submodel[0].material);
}

// The world stack's rows after the instance's transform is loaded.
GrMatrix WorldOf (ModelInstance * inst) {
    ModelLoadWorldTransform(inst, false);
    return *GrTransformGetMatrix(GR_TRANSFORM_WORLD);
}

TEST_F(ModelLinks, PlacementChecksItsVectorsAndMoveToDropsTheOrientation) {
    HModel          model = Keep(Create(m_path));
    ModelInstance * inst  = Inst(model);
    Log();
    EXPECT_EQ(0, ModelSetPosition(model, { 1, 2, 3 }, { 0, 2, 0 }, { 0, 0, -1 }));
    const std::vector<std::wstring> log = Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(L"Invalid forward(0.000000,2.000000,0.000000) mag 4.000000 or up"));
    EXPECT_EQ(1.0f, inst->m_forward.y);
    EXPECT_EQ(-1.0f, inst->m_up.z);

    // Facing +x: the rows turn the model's y axis onto x.
    ModelSetPosition(model, { 1, 2, 3 }, { 1, 0, 0 }, { 0, 0, -1 });
    ModelSetScale(model, 2);
    GrMatrix m = WorldOf(inst);
    const float oriented[3][4] = { { 0, 2, 0, 1 }, { -2, 0, 0, 2 }, { 0, 0, 2, 3 } };
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(oriented[r][c], m.m[r][c], 1e-5f) << r << c;
    }
    ModelMoveTo(model, { 4, 5, 6 });
    EXPECT_FALSE(inst->m_flags & MODEL_INSTANCE_FLAG_ORIENTED);
    m = WorldOf(inst);
    const float moved[3][4] = { { 2, 0, 0, 4 }, { 0, 2, 0, 5 }, { 0, 0, 2, 6 } };
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(moved[r][c], m.m[r][c], 1e-5f) << r << c;
    }
    Log();
    ModelSetPositionDir(model, { 0, 0, 0 }, { 0, 0.5f, 0 });
    EXPECT_EQ(1u, Log().size());
    EXPECT_EQ(0.5f, inst->m_forward.y) << "the given forward is kept";
}

TEST_F(ModelInst, TargetPointNeedsExactlyOneTargetAttachPoint) {
    const std::string base = "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\nskeleton\nbone\nsequence\n"
                             "cylinder level=2 radius=9 top=10\n";
    struct Case {
        const char * attach;
        int          result;
    } cases[] = {
        { "attach key=0x64B0B3FA\n", 1 },
        { "attach key=0x64B0B3FA\nattach key=0x64B0B3FA\n", 0 },
        { "attach key=4\n", 0 },
    };
    unsigned n = 0;
    for (const Case & c : cases) {
        HModel   model  = Keep(Create(File(("target" + std::to_string(n++) + ".mdl").c_str(), base + c.attach),
                                      0, { 7, 8, 9 }));
        MathVec3 point  = {};
        float    radius = 0;
        EXPECT_EQ(c.result, ModelGetTargetPoint(model, 2, &point, &radius)) << c.attach;
        EXPECT_EQ(0, ModelGetTargetPoint(model, 1, &point, &radius));
        if (c.result) {
            EXPECT_EQ(8.0f, point.y);
            EXPECT_EQ(9.0f, radius);
        }
    }
}

// The file references are sorted by kind as unsigned numbers; a kind's names
// are appended in file order, and a name index past the list names nothing.
TEST_F(ModelInst, FilesOfAKindComeFromTheSortedReferences) {
    const std::string text = "texture skin.dds\nsound a.wav\nsound b.wav\nsound c.wav\ngeometry\nlayered\nlayer\n"
                             "geoset vertices=3 lod1=0,1,2\nskeleton soundrecords=1\nbone\nsequence\n"
                             "soundfile sound=1 kind=5\nsoundfile sound=2 kind=5\nsoundfile sound=0 kind=9\n"
                             "soundfile sound=7 kind=9\nsoundfile sound=2 kind=0x80000000\n";
    HModel model = Keep(Create(File("files.mdl", text)));
    struct Case {
        uint32_t                  kind;
        std::vector<std::wstring> names;
    } cases[] = {
        { 0, { L"a.wav" } }, { 3, {} }, { 5, { L"b.wav", L"c.wav" } }, { 9, { L"a.wav" } },
        { 0x80000000, { L"c.wav" } }, { 0xffffffff, {} },
    };
    for (const Case & c : cases) {
        TArray<const wchar_t *> files;
        files.Add(L"kept");
        ModelGetFiles(model, c.kind, &files);
        std::vector<std::wstring> names(files.begin() + 1, files.end());
        EXPECT_EQ(std::wstring(L"kept"), files[0]) << c.kind;
        EXPECT_EQ(c.names, names) << c.kind;
    }
}

// ---------------------------------------------------------------------------
// The build
// ---------------------------------------------------------------------------

using ModelBuild = ModelInst;

TEST_F(ModelBuild, ModelWithoutPartsOrSequencesIsAWhiteRing) {
    const std::wstring paths[] = {
        File("empty.mdl", "skeleton\nbone\nsequence\n"),
        File("still.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\nskeleton\nbone\n"),
    };
    for (const std::wstring & path : paths) {
        HModel model = Keep(Create(path));
        EXPECT_EQ(0, ModelIsLoaded(model));
        const GrSubmodel &    sub  = GrModelFromHandle(Inst(model)->m_grModel)->m_submodel[0];
        const GrGeosetData *  data = sub.geoset->m_data;
        const GrBuildVertex * v    = (const GrBuildVertex *) data->vertices.Ptr();
        float zMin = 0, zMax = -100, rMax = 0;
        for (unsigned i = 0; i < data->vertexCount; ++i) {
            zMin = std::min(zMin, v[i].position.z);
            zMax = std::max(zMax, v[i].position.z);
            rMax = std::max(rMax, std::hypot(v[i].position.x, v[i].position.y));
        }
        EXPECT_NEAR(36.0f, rMax, 1e-4f);
        EXPECT_EQ(-72.0f, zMin);
        EXPECT_EQ(0.0f, zMax);
        EXPECT_EQ(4u * 4 + 6, data->vertexCount) << "4 rings";
        EXPECT_EQ(0xFFFFFFFFu, sub.color);
    }
}

// One geoset serves every level when the counts repeat; a second instance
// builds none of its own.
// Level 2 begins 500 units from the eye and level 4 at 1250 with the default
// cylinder; a detail geoset (flag 1) is left out at level 4.
TEST_F(ModelBuild, LevelOfDetailFollowsTheEyeAndTheDrawFlags) {
    const std::wstring path = File("lodview.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\n"
                                                  "geoset vertices=4 lod1=0,1,2,1,2,3 lod2=0,1,2 lod4=0,1,2\n"
                                                  "geoset flags=1 vertices=3 lod1=0,1,2\n"
                                                  "skeleton\nbone\nsequence\n");
    ModelViewReset();
    ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
    HModel          model = Keep(Create(path));
    ModelInstance * inst  = Inst(model);
    CGrModel *      gr    = GrModelFromHandle(inst->m_grModel);
    HGrGeoset *     sets  = inst->m_geom->m_geosets;
    const auto Level = [&] (float distance, unsigned drawFlags = 0) {
        inst->m_position = { 0, distance, 0 };
        inst->m_flags &= ~MODEL_INSTANCE_FLAG_DIRTY;
        ModelUpdateLod(inst, drawFlags);
        return inst->m_flags2 & MODEL_FLAGS2_LOD_MASK;
    };
    EXPECT_EQ(1u, Level(499));
    EXPECT_FALSE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY) << "an unchanged level";
    EXPECT_EQ(4u, Level(1250));
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY);
    EXPECT_FALSE(gr->m_submodel[1].visible);
    EXPECT_TRUE(gr->m_submodel[0].visible);
    EXPECT_EQ(GrGeosetFromHandle(sets[2]), gr->m_submodel[0].geoset);
    EXPECT_EQ(4u, Level(500, MODEL_DRAW_FLAG_KEEP_LOD));
    EXPECT_EQ(2u, Level(500));
    EXPECT_TRUE(gr->m_submodel[1].visible) << "the detail comes back at level 2";
    EXPECT_EQ(GrGeosetFromHandle(sets[1]), gr->m_submodel[0].geoset);

    ModelForceFullLod(true);
    ModelForceFullLod(true);
    EXPECT_EQ(1u, Level(1250));
    ModelForceFullLod(false);
    EXPECT_EQ(1u, Level(1250));
    ModelForceFullLod(false);
    EXPECT_EQ(4u, Level(1250));

    Level(0, MODEL_DRAW_FLAG_NO_GEOSETS);
    EXPECT_FALSE(gr->m_submodel[0].visible);
    Level(0, MODEL_DRAW_FLAG_NO_GEOSETS);
    EXPECT_FALSE(gr->m_submodel[0].visible);
    Level(0);
    EXPECT_TRUE(gr->m_submodel[0].visible) << "shown at the first draw without the flag";
    EXPECT_FALSE(inst->m_flags2 & MODEL_FLAGS2_GEOSETS_HIDDEN);
}

TEST_F(ModelBuild, LevelGeosetsAreMadeOncePerGeometry) {
    const std::wstring path = File("lod.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\n"
                                              "geoset vertices=4 lod1=0,1,2 lod2=0,1,2 lod4=0,1,2\n"
                                              "geoset vertices=4 lod1=0,1,2,1,2,3 lod2=0,1,2 lod4=0,1,2\n"
                                              "skeleton\nbone\nsequence\n");
    HModel          a    = Keep(Create(path));
    ModelGeometry * geom = Inst(a)->m_geom;
    HGrGeoset *     sets = geom->m_geosets;
    EXPECT_EQ(GrGeosetFromHandle(sets[0]), GrGeosetFromHandle(sets[1]));
    EXPECT_EQ(GrGeosetFromHandle(sets[0]), GrGeosetFromHandle(sets[2]));
    EXPECT_NE(GrGeosetFromHandle(sets[3]), GrGeosetFromHandle(sets[4]));
    EXPECT_EQ(GrGeosetFromHandle(sets[4]), GrGeosetFromHandle(sets[5]));
    HModel b = Keep(Create(path));
    EXPECT_EQ(sets, geom->m_geosets);
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(GrModelFromHandle(Inst(a)->m_grModel)->m_submodel[i].geoset,
                  GrModelFromHandle(Inst(b)->m_grModel)->m_submodel[i].geoset);
        EXPECT_EQ(GrGeosetFromHandle(sets[3 * i]), GrModelFromHandle(Inst(b)->m_grModel)->m_submodel[i].geoset);
    }
}

TEST_F(ModelBuild, EmitterKindsColoursAndTag) {
    const std::wstring path = Archive(0x4321, MODEL_STREAM_EXPANDED, MdlWrite(R"(
texture @0x777
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
cloud material=0
emitter kind=0
emitter kind=1
emitter kind=2
emitter kind=3
emitter kind=4
emitter kind=9
skeleton
bone
sequence
)"));
    LoadLiveClouds(path);
    HModel          model = Keep(Create(path));
    ModelInstance * inst  = Inst(model);
    ASSERT_EQ(1u, inst->m_iClouds.Count());
    const CGrCloud * cloud = GrCloudFromHandle(inst->m_iClouds[0].cloud);
    const unsigned   shapes[] = { 0, 1, 2, 4, 3, 4 };
    ASSERT_EQ(6u, cloud->m_emitters.Count());
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(shapes[i], cloud->m_emitters[i].shape) << i;
    const CGrModel * gr = GrModelFromHandle(inst->m_grModel);
    EXPECT_EQ(0xFF66667Fu, gr->m_submodel[0].color);
    EXPECT_EQ(0xFF66667Fu, gr->m_submodel[1].color);
    EXPECT_EQ(0xF0004321u, GrModelGetTag(inst->m_grModel));

    HModel skeletal = Keep(ModelCreateWithSkeleton({ path.c_str(), { 0, 0, 0 }, 0, nullptr }));
    EXPECT_EQ(0xE0004321u, GrModelGetTag(Inst(skeletal)->m_grModel));
    EXPECT_TRUE(Inst(skeletal)->m_flags & MODEL_INSTANCE_FLAG_NO_IMPOSTOR);
    EXPECT_EQ(0, ModelIsLoaded(skeletal)) << "until geometry is combined onto it";
}

TEST_F(ModelBuild, StoppingEmittersReachesChildrenAndReportsTheLongestLife) {
    const std::wstring path = File("smoke.mdl", R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
cloud material=0
emitter kind=0
skeleton
bone
sequence
attach key=5
)");
    LoadLiveClouds(path);
    HModel parent = Keep(Create(path));
    HModel child  = Keep(Create(path));
    ModelLink(parent, 5, child, 0);
    const unsigned enabled[1] = { 1 };
    GrCloudAdvance(Inst(child)->m_iClouds[0].cloud, 2.0f, nullptr, 1, enabled);
    const CGrCloud * childCloud = GrCloudFromHandle(Inst(child)->m_iClouds[0].cloud);
    ASSERT_LT(0u, childCloud->m_particleArray.Count()) << "the child's cloud has live particles";
    float life = 0;
    for (const GrCloudParticle & p : childCloud->m_particleArray)
        life = std::max(life, p.lifetime - p.age);

    EXPECT_FLOAT_EQ(life, ModelStopEmitters(parent, false)) << "the child's particles count";
    EXPECT_EQ(0u, GrCloudFromHandle(Inst(parent)->m_iClouds[0].cloud)->m_emitters.Count());
    EXPECT_EQ(0u, childCloud->m_emitters.Count());
    EXPECT_FALSE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_STOP_EMITTERS);
    ModelStopEmitters(parent, true);
    EXPECT_TRUE(Inst(parent)->m_flags & MODEL_INSTANCE_FLAG_STOP_EMITTERS);
    EXPECT_TRUE(Inst(child)->m_flags & MODEL_INSTANCE_FLAG_STOP_EMITTERS);
}

// Submodels in order: geosets, clouds, lightning, streaks. The writer's
// zero numbers are brought into the graphics core's range, and a streak
// emitter without a period is refused.
TEST_F(ModelBuild, LightningAndStreaksFollowTheGeosets) {
    const std::wstring path = File("fx.mdl", R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
lightning sources=2 targets=1
streak transform=0
streakemitter
skeleton
bone
sequence
)");
    Log();
    HModel          model = Keep(Create(path));
    ModelInstance * inst  = Inst(model);
    EXPECT_EQ(1, ModelIsLoaded(model));
    ASSERT_EQ(1u, inst->m_iLightnings.Count());
    ASSERT_EQ(1u, inst->m_iStreaks.Count());
    EXPECT_EQ(1u, inst->m_streakEmitters.Count());
    const CGrModel * gr = GrModelFromHandle(inst->m_grModel);
    ASSERT_EQ(3u, gr->m_submodelCount);
    EXPECT_EQ(GrFxFromHandle(inst->m_iLightnings[0]), gr->m_submodel[1].geometry);
    EXPECT_EQ(GrFxFromHandle(inst->m_iStreaks[0]), gr->m_submodel[2].geometry);
    EXPECT_EQ(2u, GrLightningFromHandle(inst->m_iLightnings[0])->m_sources.Count());
    EXPECT_EQ(1u, GrLightningFromHandle(inst->m_iLightnings[0])->m_targets.Count());
    EXPECT_EQ(1u, Lines(L"fx.mdl: streak emitter refused"));
}

// An emitter record holds its flags in word 0 and names its system in word 1.
TEST_F(ModelBuild, StreakEmittersJoinTheSystemTheyName) {
    const std::wstring path = File("streaks.mdl", R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
streak transform=0
streak transform=0
streakemitter
skeleton
bone
sequence
)");
    HModel first = Keep(Create(path));
    // The writer leaves the record zero: flags 5, system 1, a life of a
    // second with a drop every tenth; the next instance builds from it.
    auto *      w    = reinterpret_cast<uint32_t *>(const_cast<uint8_t *>(Inst(first)->m_geom->m_streakEmitters));
    const float life = 1, period = 0.1f;
    w[0]             = 5;
    w[1]             = 1;
    memcpy(w + 17, &life, 4);
    memcpy(w + 18, &period, 4);
    ModelInstance * inst = Inst(Keep(Create(path)));
    ASSERT_EQ(2u, inst->m_iStreaks.Count());
    ASSERT_EQ(1u, inst->m_streakEmitters.Count());
    EXPECT_EQ(1u, inst->m_streakEmitters[0].system);
    EXPECT_EQ(0u, GrStreakFromHandle(inst->m_iStreaks[0])->m_emitters.Count());
    const CGrStreak * named = GrStreakFromHandle(inst->m_iStreaks[1]);
    ASSERT_EQ(1u, named->m_emitters.Count());
    EXPECT_EQ(5u, named->m_emitters[0]->flags);
}

// An instance made from a file shares the file's records with every other
// instance of it: adding geometry is refused and leaves them all whole.
TEST_F(ModelBuild, AddGeometryLeavesAFilesSharedRecordsAlone) {
    std::string composited = MODEL;
    composited.replace(composited.find("skeleton id=77"), 14, "skeleton id=77 flags=0x1");
    const std::wstring path = File("shared.mdl", composited);
    const std::wstring part = File("part.mdl", MODEL);
    HModel             a    = Keep(Create(path));
    HModel             b    = Keep(Create(path));
    ModelGeometry *    geom = Inst(a)->m_geom;
    ASSERT_EQ(geom, Inst(b)->m_geom);
    ASSERT_EQ(1u, geom->m_geoCount);
    Log();
    const wchar_t * names[1] = { part.c_str() };
    ModelAddGeometry(a, 1, names, nullptr);
    EXPECT_EQ(1u, Lines(L"shared.mdl: geometry added to a model without records of its own"));
    EXPECT_EQ(1u, geom->m_geoCount);
    EXPECT_NE(nullptr, geom->m_geosets);
    EXPECT_EQ(1, ModelIsLoaded(a));
    EXPECT_EQ(1, ModelIsLoaded(b));
}

// A cloth whose locked vertex names a group the record does not have is
// left out; the next one is built after the geosets and follows the
// material swaps.
TEST_F(ModelBuild, ClothsTheGraphicsCoreTakes) {
    const std::wstring path = File("cloth.mdl", R"(
texture skin.dds
geometry
layered
layer
geoset vertices=3 lod1=0,1,2
cloth vertices=3 indices=3 locks=1
cloth vertices=4 indices=6 edges=2
skeleton
bone
sequence
)");
    Log();
    HModel          model = Keep(Create(path));
    ModelInstance * inst  = Inst(model);
    ASSERT_EQ(1u, inst->m_iCloths.Count());
    EXPECT_EQ(1u, inst->m_clothRecords[0]);
    EXPECT_EQ(1u, Lines(L"cloth 0 refused"));
    const CGrModel * gr = GrModelFromHandle(inst->m_grModel);
    ASSERT_EQ(2u, gr->m_submodelCount);
    EXPECT_EQ(GrFxFromHandle(inst->m_iCloths[0]), gr->m_submodel[1].geometry);
    ModelPropagateAlpha(inst, 128, false);
    EXPECT_EQ(GrMaterialFromHandle(ModelMtlSetGet(inst->m_blendMtls, 0)), gr->m_submodel[1].material);
}

// A skeleton-only instance owns its copy of the skeleton; adding geometry
// reads the files and holds them no longer than the rebuild, keeps its
// children and draws on layer 1.
TEST_F(ModelBuild, AddGeometryRebuildsAroundItsChildren) {
    std::string composited = MODEL + std::string("deformer seq=1 key=4 bones=0\n");
    composited.replace(composited.find("skeleton id=77"), 14, "skeleton id=77 flags=0x1");
    const std::wstring skelPath = File("body.mdl", composited);
    const std::wstring part     = File("part.mdl", MODEL);
    const std::wstring plain    = File("plain.mdl", MODEL);
    HModel          plainBody = Keep(ModelCreateWithSkeleton({ plain.c_str(), { 0, 0, 0 }, 0, nullptr }));
    const wchar_t * plainNames[1] = { plain.c_str() };
    Log();
    ModelAddGeometry(plainBody, 1, plainNames, nullptr);
    EXPECT_EQ(1u, Lines(L"plain.mdl: geometry added to a model that is not composited"));
    HModel          body = Keep(ModelCreateWithSkeleton({ skelPath.c_str(), { 0, 0, 0 }, 0, nullptr }));
    ModelInstance * inst = Inst(body);
    ModelSkeleton * source = static_cast<ModelSkeleton *>(ModelDataFind(MODEL_DATA_SKELETON, skelPath.c_str()));
    ASSERT_TRUE(source);
    EXPECT_EQ(source, inst->m_skel->m_parent);
    EXPECT_EQ(source->m_attachPoints, inst->m_skel->m_attachPoints) << "the copy shares the arrays";
    EXPECT_EQ(1u, source->m_instanceCount);
    HModel child = Create(part);
    ModelLink(body, 5, child, 0);
    HandleClose(child);

    ModelPlayDeformerSequence(body, 1, 0.5f, MODEL_SEQ_FLAG_ONCE);
    ASSERT_EQ(1u, inst->m_seq.m_deformerSeqs.Count());
    inst->m_seq.m_deformerSeqs[0].playback.time = 7;

    const wchar_t * names[1] = { part.c_str() };
    void *          work[1]  = {};
    ModelAddGeometry(body, 1, names, work);
    ASSERT_EQ(1u, inst->m_seq.m_deformerSeqs.Count()) << "deformers play again on the new build";
    EXPECT_EQ(0, inst->m_seq.m_deformerSeqs[0].playback.time) << "from their start";
    EXPECT_EQ(0.5f, inst->m_seq.m_deformerSeqs[0].weight);
    EXPECT_EQ(MODEL_SEQ_FLAG_ONCE, inst->m_seq.m_deformerSeqs[0].playback.flags);
    ASSERT_EQ(ModelDataFind(MODEL_DATA_GEOMETRY, part.c_str()), work[0]);
    EXPECT_EQ(1u, static_cast<ModelGeometry *>(work[0])->m_instanceCount) << "the child's own use";
    EXPECT_EQ(0, ModelIsLoaded(body));
    EXPECT_EQ(1u, inst->m_linkCount);
    EXPECT_EQ(3u, ModelLiveInstances()) << "both bodies and the child";
    EXPECT_EQ(1u, GrModelFromHandle(inst->m_grModel)->m_layer);
}

TEST_F(ModelBuild, AmbientSoundsStartAtTheirPlaceUnlessTheInstanceIsSilent) {
    const std::wstring path = File("sounds.mdl", MODEL + std::string("sound fire.wav\n"
                                                                     "soundevent seq=0 sound=0 value=2\n"
                                                                     "soundevent seq=1 sound=0 value=3\n"));
    StandInLogClear();
    HModel silent = Keep(Create(path, MODEL_INSTANCE_FLAG_NO_SOUND, { 1, 2, 3 }));
    EXPECT_TRUE(StandInTake().empty());
    EXPECT_FALSE(Inst(silent)->m_flags & MODEL_INSTANCE_FLAG_HAS_SOUNDS);
    HModel          loud = Keep(Create(path, 0, { 1, 2, 3 }));
    const std::wstring folder = (m_dir / "fire.wav").wstring();
    char            line[512];
    snprintf(line, sizeof(line), "SndPlay3d(%ls, 0x1c11, 1 2 3, 3)", folder.c_str());
    EXPECT_EQ(std::vector<std::string>{ line }, StandInTake()) << "the run of keys past the sequences";
    EXPECT_TRUE(Inst(loud)->m_flags & MODEL_INSTANCE_FLAG_HAS_SOUNDS);
}

TEST_F(ModelBuild, SoundsFollowTheInstanceTakeScriptValuesAndCloseWhenFinished) {
    const std::wstring path = File("sounds.mdl", MODEL + std::string("sound fire.wav\n"
                                                                     "soundevent seq=1 sound=0 value=3\n"));
    HModel          model = Keep(Create(path, 0, { 1, 2, 3 }));
    ModelInstance * inst  = Inst(model);
    ASSERT_EQ(1u, inst->m_ambientSounds.Count());
    const HSound first  = SndPlay3d(L"a.wav", 0, { 0, 0, 0 }, 1);
    const HSound second = SndPlay3d(L"b.wav", 0, { 0, 0, 0 }, 1);
    inst->m_loopSounds.Add({ first, { 0, 0, 0 } });
    inst->m_loopSounds.Add({ second, { 0, 0, 0 } });

    StandInLogClear();
    ModelSetSoundVar(model, 7, 1);
    EXPECT_EQ(3u, StandInTake().size()) << "every sound hears a new value";
    ModelSetSoundVar(model, 7, 1);
    EXPECT_TRUE(StandInTake().empty()) << "the same value touches no sound";
    ModelSetSoundVar(model, 3, -2);
    ModelSetSoundVar(model, 9, 4);
    ModelSetSoundVar(model, 7, 5);
    const std::vector<std::pair<uint32_t, int32_t>> want = { { 3, -2 }, { 7, 5 }, { 9, 4 } };
    std::vector<std::pair<uint32_t, int32_t>>       vars;
    for (const ModelSoundVar & var : inst->m_soundVars)
        vars.emplace_back(var.key, var.value);
    EXPECT_EQ(want, vars) << "kept sorted by key";

    SndStandInFinish(first);
    StandInLogClear();
    ModelUpdateSounds(inst);
    EXPECT_EQ(3u, StandInTake().size()) << "the sound moved into the hole is placed too";
    ASSERT_EQ(1u, inst->m_loopSounds.Count());
    EXPECT_EQ(second, inst->m_loopSounds[0].sound);
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_HAS_SOUNDS);

    SndStandInFinish(second);
    SndStandInFinish(inst->m_ambientSounds[0].sound);
    ModelUpdateSounds(inst);
    EXPECT_EQ(0u, inst->m_loopSounds.Count() + inst->m_ambientSounds.Count());
    EXPECT_FALSE(inst->m_flags & MODEL_INSTANCE_FLAG_HAS_SOUNDS);
}

// A spawn at 0x7FFFFFFF is linked at the attach point its skeleton id names,
// following the parent; only the link keeps it.
TEST_F(ModelBuild, PermanentSpawnLivesThroughItsLink) {
    File("spawned.mdl", "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\nskeleton id=5\nbone\nsequence\n");
    HModel parent = Keep(Create(File("spawner.mdl", MODEL + std::string("spawnname spawned.mdl\n"
                                                                         "spawn time=0x7FFFFFFF model=0\n"))));
    ModelInstance * inst = Inst(parent);
    ASSERT_TRUE(inst->m_actionPoints[0].children);
    ASSERT_EQ(1u, inst->m_actionPoints[0].children->Count());
    ModelInstance * child = (*inst->m_actionPoints[0].children)[0];
    EXPECT_EQ(1, child->RefCount());
    EXPECT_TRUE(child->m_flags & MODEL_INSTANCE_FLAG_FOLLOW_OPACITY);
    EXPECT_FALSE(child->m_flags & MODEL_INSTANCE_FLAG_LINK_KEEP_TIME);
    EXPECT_EQ(2u, ModelLiveInstances());
}

// ---------------------------------------------------------------------------
// Material sets
// ---------------------------------------------------------------------------

unsigned SetCount (ModelGeometry * geom) {
    auto &   list  = static_cast<TList<ModelMtlSet> &>(geom->m_mtlSets);
    unsigned count = 0;
    for (ModelMtlSet * set = list.Head(); set; set = list.Next(set))
        ++count;
    return count;
}

using ModelMaterials = ModelInst;

TEST_F(ModelMaterials, EqualConfigurationsShareOneSetUntilABlitTextureDiffers) {
    const std::wstring path = File("mtl.mdl", MODEL);
    HModel             a    = Keep(Create(path));
    HModel             b    = Keep(Create(path));
    EXPECT_EQ(Inst(a)->m_opaqueMtls, Inst(b)->m_opaqueMtls);
    EXPECT_EQ(2, Inst(a)->m_opaqueMtls->refCount);
    EXPECT_TRUE(Inst(a)->m_blendMtls->resultFlags & MODEL_INSTANCE_FLAG_COLOR_DIRTY);

    HGrTexture texture = TestTextureCreate();
    ModelSetBlitTexture(b, MODEL_TEX_BLITID_SKIN, texture);
    HandleClose(texture);
    EXPECT_NE(Inst(a)->m_opaqueMtls, Inst(b)->m_opaqueMtls);
    EXPECT_EQ(1, Inst(a)->m_opaqueMtls->refCount);
}

// Unused sets are reused within 999999 ticks, destroyed after, and all of
// them when the clock is set back.
TEST_F(ModelMaterials, UnusedSetsAgeOnTheModelClock) {
    HModel          model = Keep(Create(File("age.mdl", MODEL)));
    ModelGeometry * geom  = Inst(model)->m_geom;
    const HGrTexture none[MODEL_NUM_TEX_BLITIDS] = {};
    ModelMtlSet *   set   = nullptr;
    uint32_t        flags = 0;
    ModelMtlSetAcquire(geom, 7, none, &set, &flags);
    ModelMtlSet * first = set;
    EXPECT_EQ(3u, SetCount(geom));
    ModelMtlSetRelease(geom, set);
    set = nullptr;
    ModelTexAdvance(999999);
    ModelMtlSetAcquire(geom, 7, none, &set, &flags);
    EXPECT_EQ(first, set) << "taken again";
    EXPECT_EQ(3u, SetCount(geom));
    ModelMtlSetRelease(geom, set);
    ModelTexAdvance(1000000);
    EXPECT_EQ(2u, SetCount(geom)) << "only the unused one went";

    set = nullptr;
    ModelMtlSetAcquire(geom, 7, none, &set, &flags);
    ModelMtlSetRelease(geom, set);
    ModelTexAdvance(-2000000000);
    EXPECT_EQ(2u, SetCount(geom));
}

TEST_F(ModelMaterials, TintsSimpleMaterialsAndTextureSelection) {
    EXPECT_EQ(0xFF66FF00u, ModelDebugTintColor(7));
    EXPECT_EQ(0xFFFFFFFFu, ModelDebugTintColor(0));
    EXPECT_EQ(0xFF00FF00u, ModelDebugTintColor(5));
    EXPECT_EQ(0xFFFF0000u, ModelDebugTintColor(20));

    HModel          model = Keep(Create(File("tint.mdl", MODEL)));
    ModelInstance * inst  = Inst(model);
    ModelSetDebugTint(model, 2);
    EXPECT_EQ(MODEL_MTL_KEY_FLAT, inst->m_opaqueMtls->key);
    EXPECT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_DEBUG_TINT);
    EXPECT_EQ(0xFFCCFFCCu, GrModelFromHandle(inst->m_grModel)->m_submodel[0].color) << "one part";
    ModelSetDebugTint(model, 0);
    EXPECT_EQ(0, inst->m_opaqueMtls->key);

    ModelForceSimpleMaterials(true);
    ModelForceSimpleMaterials(true);
    ModelForceSimpleMaterials(false);
    ModelMtlSet *     set   = nullptr;
    uint32_t          flags = 0;
    const HGrTexture  none[MODEL_NUM_TEX_BLITIDS] = {};
    ModelMtlSetAcquire(inst->m_geom, 9, none, &set, &flags);
    EXPECT_EQ(0u, set->mtlFlags & GR_MATERIAL_WAIT_TEXTURES) << "synchronous loading stays on";
    EXPECT_TRUE(ModelMtlsReady(inst));
    ModelMtlSetRelease(inst->m_geom, set);
    ModelForceSimpleMaterials(false);

    // The glow variant loads white with the model's first layer.
    set = nullptr;
    ModelMtlSetAcquire(inst->m_geom, MODEL_EFFECT_GLOW, none, &set, &flags);
    EXPECT_TRUE(GrMaterialFromHandle(ModelMtlSetGet(set, 0))->m_flags & 0x10);
    ModelMtlSetRelease(inst->m_geom, set);

    HGrTexture base[1]  = { TestTextureCreate() };
    HGrTexture blits[MODEL_NUM_TEX_BLITIDS] = { TestTextureCreate() };
    EXPECT_EQ(blits[0], ModelTexSelect(0, 0, base, 1, blits));
    EXPECT_EQ(base[0], ModelTexSelect(0, 6, base, 1, blits));
    EXPECT_EQ(base[0], ModelTexSelect(0, 0x1F, base, 1, blits));
    HGrTexture missing = ModelTexSelect(1, 6, base, 1, blits);
    EXPECT_NE(base[0], missing);
    EXPECT_NE(nullptr, missing);
    HandleClose(base[0]);
    HandleClose(blits[0]);
}

// The mip view paints every block of levels 1 and on, keeping a DXT1 block's
// mode, until a side would reach 0.
// Animated constants: each binding reads the first track of its hash in the
// list its flags choose (bit 1 scalar, bit 2 bytes), at the main time with
// bit 0, else on the clock over the track's span; without a track it is 0.
TEST_F(ModelMaterials, AnimatedConstantsFollowTheirTracks) {
    const std::string text = "texture skin.dds\nmtlname glow.kmat\ngeometry\nbinary flags=0 name=0\n"
                             "bconst first=5 second=0xAB name=mdlTestColor\n"
                             "bconst first=2 second=0xCD name=mdlTestScalar\n"
                             "bconst first=6 second=0xCD name=mdlTestByte\n"
                             "bconst first=0 second=0xEF name=mdlTestVector\n"
                             "bconst first=0 second=0x99 name=mdlTestNone\n"
                             "geoset material=0 vertices=3 lod1=0,1,2\nskeleton\nbone\nsequence id=1 end=100\n"
                             "colortrack hash=0x12 keys=0,1\n"
                             "colortrack hash=0xAB keys=0,100 values=0xFF000000,0x80FF4020\n"
                             "scalartrack hash=0xCD keys=0,200 values=1,3\n"
                             "bytetrack hash=0xCD keys=0,10 values=0,255\n"
                             "vectortrack hash=0xEF keys=0,1000 values=1,2,3,4,1,2,3,4\n";
    HModel          model = Keep(Create(File("consts.mdl", text)));
    ModelInstance * inst  = Inst(model);
    ASSERT_TRUE(inst->m_flags & MODEL_INSTANCE_FLAG_CONST_TRACKS);
    const ModelBinaryMtls & binary = inst->m_geom->m_binaryMtls;
    ASSERT_EQ(5u, binary.constCount);
    const uint32_t tracks[5] = { 2, 1, 1, 1, 0 };
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(tracks[i], binary.consts[i].track) << i;
    // The key set holds every binding of the material.
    const ModelMtlSet * set = inst->m_opaqueMtls;
    ASSERT_EQ(5u, set->constEnd[0] - set->constStart[0]);

    inst->m_seq.m_mainSeq.time = 50;
    const float scalarPhase = (float) ModelClockModulo(200) / 200;
    const float bytePhase   = (float) ModelClockModulo(10) / 10;
    ModelUpdateMaterialConstants(inst);
    const float expected[5][4] = {
        { 127.5f / 255, 32.0f / 255, 16.0f / 255, 191.5f / 255 },
        { 1 + 2 * scalarPhase, 1 + 2 * scalarPhase, 1 + 2 * scalarPhase, 1 + 2 * scalarPhase },
        { bytePhase, bytePhase, bytePhase, bytePhase },
        { 1, 2, 3, 4 },
        { 0, 0, 0, 0 },
    };
    const TArray<DdiConstant> & written = GrModelFromHandle(inst->m_grModel)->m_submodel[0].constants;
    ASSERT_EQ(5u, written.Count());
    for (unsigned i = 0; i < 5; ++i) {
        const DdiConstant * found = nullptr;
        for (const DdiConstant & c : written)
            found = c.index == binary.consts[i].constId ? &c : found;
        ASSERT_TRUE(found) << binary.consts[i].name;
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[i][k], found->value[k], 1e-5f) << binary.consts[i].name << " " << k;
    }
}

TEST(ModelMipView, LevelsArePaintedByDepth) {
    struct Case {
        int      format;
        uint16_t first, second;  // the block's colours before
        uint16_t level1[2];
    } cases[] = {
        { GR_FORMAT_DXT1, 0x1234, 0x0001, { 0xF800, 0xF000 } },
        { GR_FORMAT_DXT1, 0x0001, 0x1234, { 0xF000, 0xF800 } },
        { GR_FORMAT_DXT5, 0x0001, 0x1234, { 0xF800, 0xF000 } },
    };
    for (const Case & c : cases) {
        const Coord2u dims   = { 16, 4 };
        ImgLevelChain bits   = ImgAlloc(c.format, dims, 5, nullptr);
        const unsigned bytes = c.format == GR_FORMAT_DXT1 ? 8 : 16;
        const unsigned at    = c.format == GR_FORMAT_DXT1 ? 0 : 8;
        const unsigned blocks[3] = { 4, 2, 1 };
        for (unsigned level = 0; level < 3; ++level) {
            for (unsigned b = 0; b < blocks[level]; ++b) {
                memcpy(ImgLevels(bits)[level] + bytes * b + at, &c.first, 2);
                memcpy(ImgLevels(bits)[level] + bytes * b + at + 2, &c.second, 2);
            }
        }
        EXPECT_EQ(3u, ModelMipPaint(c.format, dims, 5, bits)) << "16 x 4, 8 x 2, 4 x 1";
        auto pair = [&](unsigned level, unsigned block) {
            uint16_t v[2];
            memcpy(v, ImgLevels(bits)[level] + bytes * block + at, 4);
            return std::vector<uint16_t>{ v[0], v[1] };
        };
        EXPECT_EQ((std::vector<uint16_t>{ c.first, c.second }), pair(0, 3)) << "the first level stays";
        EXPECT_EQ((std::vector<uint16_t>{ c.level1[0], c.level1[1] }), pair(1, 0));
        EXPECT_EQ((std::vector<uint16_t>{ c.level1[0], c.level1[1] }), pair(1, 1));
        const bool larger = c.level1[0] > c.level1[1];
        EXPECT_EQ(larger ? (std::vector<uint16_t>{ 0x07E0, 0x07D0 }) : (std::vector<uint16_t>{ 0x07D0, 0x07E0 }),
                  pair(2, 0));
        GrImageFree(bits);
    }
}

} // namespace
