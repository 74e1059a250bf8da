// Combining part files onto a composited instance: sets, seams, transforms,
// clouds and action points, levels, parts left out, and the instance's
// rebuild.

#include "engine/model/tests/mdltest.h"

#include <algorithm>
#include <cmath>

#include "engine/gr/grbuild.h"
#include "engine/model/cloth/mdlcloth.h"
#include "engine/model/mdlcombine.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"
#include "engine/model/model.h"

namespace {

// Bones: 0 root, 1 under 0, 2 under 1, 3 under 1, 4 under 3, 5 under 0 with
// the attach point, 6 under 5 that no part uses.
const char * const COMBINE_BODY = R"(
skeleton id=77 flags=0x1 skelsig=9
bone
bone
bone
bone flags=1
bone
bone flags=0x103
bone
sequence id=1 end=10
sequence id=2 end=10
deformer seq=2 bones=3,5
attach key=5
vistrack id=0 default=0
)";

// A vertex of the combined layout: position, normal and one texture set.
struct PartVertex {
    float    x, y, z;
    uint32_t group;
    float    u, v;
};

std::string Floats (const std::vector<PartVertex> & verts) {
    std::string out;
    for (const PartVertex & p : verts) {
        char text[160];
        snprintf(text, sizeof(text), "%s%g,%g,%g,0,0,1,%.9g,%.9g", out.empty() ? "" : ",", p.x, p.y, p.z, p.u, p.v);
        out += text;
    }
    return out;
}

std::string Groups (const std::vector<PartVertex> & verts) {
    std::string out;
    for (const PartVertex & p : verts)
        out += (out.empty() ? "" : ",") + std::to_string(p.group);
    return out;
}

// One geoset line of the combined layout.
std::string Geoset (unsigned material, const std::vector<PartVertex> & verts, const char rest[]) {
    return "geoset fvf=0x17 material=" + std::to_string(material) + " vertices=" + std::to_string(verts.size())
           + " vdata=" + Floats(verts) + " vgroups=" + Groups(verts) + " " + rest + "\n";
}

// A part with one layered material per texture name, its geosets (and
// clouds) after, then its own skeleton.
std::string Part (const std::vector<std::string> & textures, const std::string & geosets,
                  const char geometry[] = "skelsig=9", const std::string & skeleton = "skeleton\nbone\n") {
    std::string text;
    for (const std::string & t : textures)
        text += "texture " + t + "\n";
    text += std::string("geometry ") + geometry + "\n";
    for (unsigned i = 0; i < textures.size(); ++i)
        text += "layered\nlayer name=" + std::to_string(i) + "\n";
    return text + geosets + skeleton;
}

// A part's own skeleton on the body's bones (a skeleton is read with a
// sequence), with attach points on the bones given (one each, in bone
// order) at the positions given.
std::string PartSkeleton (const std::vector<unsigned> & pointBones, const std::vector<std::string> & positions,
                          const char signature[] = "skelsig=9") {
    // The body's pop counts: bones 3 and 5 close one and three transforms.
    const unsigned pops[7] = { 0, 0, 0, 1, 0, 3, 0 };
    std::string    text    = std::string("skeleton ") + signature + "\n";
    for (unsigned b = 0; b < 7; ++b) {
        const bool carries = std::find(pointBones.begin(), pointBones.end(), b) != pointBones.end();
        text += "bone flags=" + std::to_string(pops[b] | (carries ? 0x100 : 0)) + "\n";
    }
    for (unsigned p = 0; p < positions.size(); ++p)
        text += "attach key=" + std::to_string(70 + p) + " position=" + positions[p] + "\n";
    return text + "sequence id=1 end=10\n";
}

const std::vector<PartVertex> TRIANGLE = { { 0, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 1, 0 }, { 0, 1, 0, 0, 0, 1 } };

class ModelCombine : public ModelInstTest {
protected:
    ModelInstance * Body (const std::string & text = COMBINE_BODY) {
        const std::wstring path = File("body.mdl", text);
        m_models.push_back(ModelCreateWithSkeleton({ path.c_str(), { 0, 0, 0 }, 0, nullptr }));
        return Inst(m_models.back());
    }
    void Add (ModelInstance * inst, const std::vector<std::wstring> & parts) {
        std::vector<const wchar_t *> names;
        for (const std::wstring & p : parts)
            names.push_back(p.c_str());
        Log();
        ModelAddGeometry(m_models.back(), (unsigned) names.size(), names.data(), nullptr);
        (void) inst;
    }
    unsigned Lines (const char text[]) {
        const std::wstring wide(text, text + strlen(text));
        unsigned           count = 0;
        for (const std::wstring & line : Log())
            count += line.find(wide) != std::wstring::npos;
        return count;
    }
    // The combined geoset's vertices as the test wrote them.
    static std::vector<PartVertex> Vertices (const ModelGeosetHdr * hdr) {
        ModelGeosetView view;
        ModelGeosetLocate(hdr, &view);
        std::vector<PartVertex> out;
        for (uint32_t v = 0; v < hdr->vertexCount; ++v) {
            const uint8_t * at = view.vertices + 36 * v;
            PartVertex      p;
            memcpy(&p.x, at, 12);
            memcpy(&p.group, at + 12, 4);
            memcpy(&p.u, at + 28, 8);
            out.push_back(p);
        }
        return out;
    }
    // The transforms (skin indexes) of each group of a combined geoset.
    static std::vector<std::vector<uint32_t>> GroupTransforms (const ModelGeosetHdr * hdr) {
        ModelGeosetView view;
        ModelGeosetLocate(hdr, &view);
        std::vector<std::vector<uint32_t>> out;
        uint32_t next = 0;
        for (uint32_t g = 0; g < hdr->groupCount; ++g) {
            out.emplace_back(view.transforms + next, view.transforms + next + view.groups[g]);
            next += view.groups[g];
        }
        return out;
    }
};

TEST_F(ModelCombine, PartsOfOneMaterialMakeOneGeosetOverTheUsedTransforms) {
    ModelInstance * inst = Body();
    const std::wstring a = File("a.mdl", Part({ "skin.dds" }, Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2")));
    const std::wstring b = File("b.mdl", Part({ "skin.dds" }, Geoset(0, { TRIANGLE[0], TRIANGLE[1], TRIANGLE[2], { 1, 1, 0, 0, 1, 1 } },
                                                                      "lod1=0,1,2,1,3,2 transforms=4")));
    const std::wstring other = File("other.mdl", Part({ "skin.dds" }, Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=6"),
                                                      "skelsig=8"));
    Add(inst, { a, other, b });
    EXPECT_EQ(1, ModelIsLoaded(m_models.back()));
    const ModelGeometry * geom = inst->m_geom;
    ASSERT_EQ(1u, geom->m_geoCount);
    EXPECT_EQ(7u, geom->m_geoHdrs[0]->vertexCount);
    EXPECT_EQ(9u, geom->m_geoHdrs[0]->indexCount[0]);
    ASSERT_EQ(1u, geom->m_texNames.count);
    EXPECT_EQ((m_dir / "skin.dds").wstring(), geom->m_texNames.names[0]);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 0 }, { 1 } }), GroupTransforms(geom->m_geoHdrs[0]));
    EXPECT_EQ(0u, Lines("combine leaves out")) << "another skeleton is passed by silently";

    // Bone 6 goes; 0, 1 and 3 stay as ancestors without a skin index, 5 for
    // its attach point; pop counts follow the shorter list.
    const ModelSkeleton * skel = inst->m_skel;
    ASSERT_EQ(6u, skel->m_boneCount);
    std::vector<uint32_t> flags;
    for (unsigned i = 0; i < skel->m_boneCount; ++i)
        flags.push_back(skel->m_bones[i].flags);
    EXPECT_EQ((std::vector<uint32_t>{ 0x10000000, 0x10000000, 0, 0x10000001, 0, 0x10000103 }), flags);
    EXPECT_EQ(2u, geom->m_transformCount);
    EXPECT_EQ(6u, skel->m_boneTracks.count);
    // The deformer's bones 3 and 5 (counted from 1) stay bones 3 and 5.
    ASSERT_EQ(1u, skel->m_deformerSets.count);
    EXPECT_EQ(2u, MdlU32(skel->m_deformerSets.records[0] + 12));

    // The per-part words, through the combine itself.
    ModelGeometry * parts[3] = {};
    for (unsigned i = 0; i < 3; ++i)
        ModelFileLoad((i == 0 ? a : i == 1 ? other : b).c_str(), &parts[i], nullptr, nullptr);
    MdlCombineResetSkeleton(inst->m_skel);
    ModelGeometry dest(L"");
    const bool    slots[MODEL_NUM_TEX_BLITIDS] = {};
    uint32_t      words[3] = { 7, 7, 7 };
    MdlCombineGeometry(&dest, 3, parts, nullptr, inst->m_skel, slots, words);
    EXPECT_EQ(parts[0]->m_geometryFlags, words[0]);
    EXPECT_EQ(0u, words[1]);
    EXPECT_EQ(parts[2]->m_geometryFlags, words[2]);
    MdlCombineResetSkeleton(inst->m_skel);
    dest.Clear();
}

TEST_F(ModelCombine, SetsFollowMaterialAndVisibilityTrack) {
    ModelInstance * inst = Body();
    // Material 0 on track 0 (with the cloth and the cloud), material 1
    // always, material 0 always.
    const std::wstring a = File("a.mdl", Part({ "a.dds", "b.dds" },
                                              Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2")
                                                  + Geoset(1, TRIANGLE, "lod1=0,1,2 transforms=2")
                                                  + Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=4")
                                                  + "vistable objects=0,0,4,0,2,0\ncloud material=0\n"
                                                    "emitter kind=0 attach=0\n"
                                                    "cloth vertices=4 indices=6 edges=2 colliders=1\n",
                                              "skelsig=9", PartSkeleton({ 2 }, { "0,0,0" })));
    const std::wstring b = File("b.mdl", Part({ "b.dds" }, Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=4")));
    Add(inst, { a, b });
    EXPECT_EQ(0u, Lines("combine leaves out"));
    const ModelGeometry * geom = inst->m_geom;
    ASSERT_EQ(3u, geom->m_geoCount);
    // b's material matches a's second one: same texture, same words.
    EXPECT_EQ(6u, geom->m_geoHdrs[1]->vertexCount);
    EXPECT_EQ(2u, geom->m_texNames.count);
    std::vector<uint16_t> mtls;
    for (unsigned g = 0; g < 3; ++g)
        mtls.push_back(geom->m_geoHdrs[g]->mtlIndex);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2 }), mtls);
    EXPECT_EQ(3u, geom->m_layeredMtls.mtlCount);
    EXPECT_EQ(1u, geom->m_layeredMtls.texName[1] & MODEL_TEX_INDEX_MASK);
    // The cloth and the cloud join the first set: its material, its track,
    // and the collider's bone 0 as skin index 0 ahead of bones 2 and 4.
    ASSERT_EQ(1u, geom->m_clothCount);
    const uint8_t * cloth = geom->m_clothHdrs.records[0];
    EXPECT_EQ(0u, MdlU32(cloth + 8));
    ASSERT_EQ(1u, geom->m_cloudCount);
    EXPECT_EQ(0u, geom->m_sClouds[MODEL_CLOUD_MATERIAL]);
    EXPECT_EQ(1u, inst->m_iClouds.Count());
    EXPECT_EQ(3u, geom->m_transformCount);
    EXPECT_EQ(1u, inst->m_iCloths.Count()) << "the graphics core took it";
    ASSERT_EQ(1u, geom->m_visObjectTables.count);
    const uint8_t * table = geom->m_visObjectTables.records[0];
    ASSERT_EQ(3u, MdlU32(table));
    std::vector<uint32_t> pairs;
    for (unsigned w = 1; w <= 6; ++w)
        pairs.push_back(MdlU32(table + 4 * w));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 4, 0, 2, 0 }), pairs) << "the set's geoset, cloth and cloud";
}

// Emitters ride on action points of their own, made from their attach
// points in their parts' skeletons, and join the copy's own points in
// transform order; the visibility tables list the copy's points at their
// new places. Marked, the copy keeps none of its own.
TEST_F(ModelCombine, CloudEmittersGetActionPointsInTransformOrder) {
    std::string body = COMBINE_BODY;
    body.replace(body.find("attach key=5"), 12, "attach key=5 vis=1");
    // b: a cloud on bone 3 whose one emitter rides on bone 6. a: a geoset
    // on bone 2 and a cloud whose emitters ride on bones 4 and 1 (the
    // loader puts the second first, by its attach point).
    const std::wstring b = File("b.mdl", Part({ "a.dds" }, "cloud transform=3 material=0\nemitter kind=0 attach=0\n",
                                              "skelsig=9", PartSkeleton({ 6 }, { "7,8,9" })));
    const std::wstring a = File("a.mdl", Part({ "a.dds" },
                                              Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2")
                                                  + "cloud material=0\nemitter kind=0 attach=1\nemitter kind=0 attach=0\n",
                                              "skelsig=9", PartSkeleton({ 1, 4 }, { "1,2,3", "4,5,6" })));
    struct Point {
        uint32_t key;
        float    x;
        bool operator== (const Point & o) const { return key == o.key && x == o.x; }
    };
    const struct {
        uint32_t              flags;
        std::vector<Point>    points;
        std::vector<uint32_t> emitterPoints, emitterOwners, emitterRanks, boneFlags, visTable;
    } cases[] = {
        { 0,
          { { 0, 1 }, { 0, 4 }, { 5, 0 }, { 0, 7 } },
          { 0, 1, 3 },
          { 1, 1, 0 },
          { 0, 1, 0 },
          { 0x10000000, 0x10000100, 0, 1, 0x10000100, 0x10000103, 0x10000100 },
          { 1, 3, 2 } },
        // Bone 5 stays as bone 6's parent alone.
        { MODEL_INSTANCE_FLAG_COMBINE_MARK,
          { { 0, 1 }, { 0, 4 }, { 0, 7 } },
          { 0, 1, 2 },
          { 1, 1, 0 },
          { 0, 1, 0 },
          { 0x10000000, 0x10000100, 0, 1, 0x10000100, 0x10000003, 0x10000100 },
          { 0 } },
    };
    for (const auto & c : cases) {
        const std::wstring path = File("body.mdl", body);
        m_models.push_back(ModelCreateWithSkeleton({ path.c_str(), { 0, 0, 0 }, c.flags, nullptr }));
        ModelInstance * inst = Inst(m_models.back());
        Add(inst, { b, a });
        EXPECT_EQ(0u, Lines("combine leaves out")) << c.flags;
        const ModelSkeleton * skel = inst->m_skel;
        const ModelGeometry * geom = inst->m_geom;
        std::vector<Point>    points;
        for (unsigned i = 0; i < skel->m_attachCount; ++i)
            points.push_back({ skel->m_attachPoints[i].key, skel->m_attachPoints[i].position[0] });
        EXPECT_TRUE(c.points == points) << c.flags;
        ASSERT_EQ(skel->m_attachCount, inst->m_actionPoints.Count()) << c.flags;
        std::vector<uint32_t> bones;
        for (unsigned i = 0; i < skel->m_boneCount; ++i)
            bones.push_back(skel->m_bones[i].flags);
        EXPECT_EQ(c.boneFlags, bones) << c.flags;
        EXPECT_EQ(2u, geom->m_transformCount) << c.flags;

        // b's cloud first, on bone 3's skin index; a's on transform 0.
        ASSERT_EQ(2u, geom->m_cloudCount) << c.flags;
        EXPECT_EQ(1u, geom->m_sClouds[MODEL_CLOUD_TRANSFORM]) << c.flags;
        EXPECT_EQ(0u, geom->m_sClouds[MODEL_CLOUD_WORDS + MODEL_CLOUD_TRANSFORM]) << c.flags;
        ASSERT_EQ(3u, geom->m_emitterCount) << c.flags;
        std::vector<uint32_t> emitterPoints, owners, ranks;
        for (unsigned e = 0; e < 3; ++e) {
            emitterPoints.push_back(geom->m_emitters[MODEL_CLOUD_EMITTER_WORDS * e + MODEL_EMITTER_ATTACH]);
            owners.push_back(geom->m_emitterOwner[e]);
            ranks.push_back(geom->m_emitterRank[e]);
        }
        EXPECT_EQ(c.emitterPoints, emitterPoints) << c.flags;
        EXPECT_EQ(c.emitterOwners, owners) << c.flags;
        EXPECT_EQ(c.emitterRanks, ranks) << c.flags;
        ASSERT_EQ(2u, inst->m_iClouds.Count()) << c.flags;

        ASSERT_EQ(1u, geom->m_visObjectTables.count) << c.flags;
        std::vector<uint32_t> table;
        for (uint32_t w = 0; w <= 2 * MdlU32(geom->m_visObjectTables.records[0]); ++w)
            table.push_back(MdlU32(geom->m_visObjectTables.records[0] + 4 * w));
        EXPECT_EQ(c.visTable, table) << c.flags;
    }
}

// A child linked at an attach point stays at the point of its key when
// emitters' points come before it; a point that goes releases its child.
TEST_F(ModelCombine, LinkedChildrenFollowTheirKeyIntoTheNewPoints) {
    const std::wstring child = File("child.mdl", "texture c.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                                                 "skeleton\nbone\nsequence id=1 end=10\n");
    const std::wstring a = File("a.mdl", Part({ "a.dds" }, Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2")
                                                               + "cloud material=0\nemitter kind=0 attach=0\n",
                                              "skelsig=9", PartSkeleton({ 1 }, { "0,0,0" })));
    const struct {
        uint32_t flags;
        int      childPoint;  // -1: released
    } cases[] = { { 0, 1 }, { MODEL_INSTANCE_FLAG_COMBINE_MARK, -1 } };
    for (const auto & c : cases) {
        const std::wstring body   = File("body.mdl", COMBINE_BODY);
        HModel             linked = Keep(ModelCreate(child.c_str(), { 0, 0, 0 }, 0, nullptr));
        m_models.push_back(ModelCreateWithSkeleton({ body.c_str(), { 0, 0, 0 }, c.flags, nullptr }));
        ModelInstance * inst = Inst(m_models.back());
        ModelLink(m_models.back(), 5, linked, 0);
        ASSERT_EQ(1u, inst->m_linkCount);
        Add(inst, { a });
        std::vector<int> holding;
        for (unsigned i = 0; i < inst->m_actionPoints.Count(); ++i) {
            const ModelActionPoint & point = inst->m_actionPoints[i];
            if (point.children && point.children->Count())
                holding.push_back((int) i);
        }
        EXPECT_EQ(c.childPoint < 0 ? std::vector<int>{} : std::vector<int>{ c.childPoint }, holding) << c.flags;
        EXPECT_EQ(c.childPoint < 0 ? 0u : 1u, inst->m_linkCount) << c.flags;
        EXPECT_EQ(c.childPoint >= 0, (Inst(linked)->m_flags & MODEL_INSTANCE_FLAG_LINKED) != 0) << c.flags;
    }
}

TEST_F(ModelCombine, SeamVerticesWeldAcrossSetsAndShareWithinOne) {
    ModelInstance * inst = Body();
    // Part a: set 0 with a seam vertex (keys 1, 2) on bone 2, and in its
    // second material two copies of seam (3, 3) whose uvs differ by 1/512.
    // Part b: set 1's copy of seam (1, 2) elsewhere on bone 4, and two copies
    // of seam (5, 5) whose uvs differ by 1/64.
    const std::vector<PartVertex> quad = { { 0, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0.5f, 0.5f },
                                           { 1, 1, 0, 0, 0.5f + 1.0f / 512, 0.5f }, { 0, 1, 0, 0, 1, 1 } };
    const std::vector<PartVertex> far  = { { 5, 5, 5, 0, 0, 0 }, { 6, 0, 0, 0, 0.5f, 0.5f },
                                           { 7, 1, 0, 0, 0.5f + 1.0f / 64, 0.5f }, { 0, 6, 0, 0, 1, 1 } };
    const std::wstring a = File("a.mdl", Part({ "a.dds", "c.dds" },
                                              Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2 seams=0 seamkeys=1,2")
                                                  + Geoset(1, quad, "lod1=0,1,2,0,2,3 transforms=2 seams=1,2 seamkeys=3,3,3,3")));
    const std::wstring b = File("b.mdl", Part({ "b.dds", "d.dds" },
                                              Geoset(0, { { 9, 9, 9, 0, 0, 0 }, TRIANGLE[1], TRIANGLE[2] },
                                                     "lod1=0,1,2 transforms=4 seams=0 seamkeys=1,2")
                                                  + Geoset(1, far, "lod1=0,1,2,0,2,3 transforms=4 seams=1,2 seamkeys=5,5,5,5")));
    Add(inst, { a, b });
    const ModelGeometry * geom = inst->m_geom;
    ASSERT_EQ(4u, geom->m_geoCount);
    // The later set's copy of (1, 2) took the earlier one's position, and
    // both are bound to bones 2 and 4 (skin 0 and 1) together.
    for (unsigned g : { 0u, 2u }) {
        const std::vector<PartVertex> verts = Vertices(geom->m_geoHdrs[g]);
        const auto groups = GroupTransforms(geom->m_geoHdrs[g]);
        unsigned welded = 0;
        for (const PartVertex & p : verts) {
            if (p.x == 0 && p.y == 0 && p.z == 0) {
                ++welded;
                ASSERT_LT(p.group, groups.size());
                EXPECT_EQ((std::vector<uint32_t>{ 0, 1 }), groups[p.group]) << g;
            }
        }
        EXPECT_EQ(1u, welded) << g;
        EXPECT_EQ(3u, verts.size()) << g;
    }
    EXPECT_EQ(3u, geom->m_geoHdrs[1]->vertexCount) << "copies within 1/256 share one vertex";
    const std::vector<PartVertex> apart = Vertices(geom->m_geoHdrs[3]);
    ASSERT_EQ(4u, apart.size()) << "copies further apart stay two";
    unsigned atSeam = 0;
    for (const PartVertex & p : apart)
        atSeam += p.x == 6 && p.y == 0;
    EXPECT_EQ(2u, atSeam) << "with the first copy's position";
}

TEST_F(ModelCombine, AFifthSeamTransformIsLoggedAndLeftOut) {
    ModelInstance * inst = Body();
    std::string geosets;
    for (unsigned bone = 0; bone < 5; ++bone)
        geosets += Geoset(0, TRIANGLE, ("lod1=0,1,2 transforms=" + std::to_string(bone) + " seams=0 seamkeys=9,9").c_str());
    const std::wstring a = File("a.mdl", Part({ "a.dds" }, geosets));
    Add(inst, { a });
    EXPECT_EQ(1u, Lines("too many seam groups for combine"));
    const auto groups = GroupTransforms(inst->m_geom->m_geoHdrs[0]);
    bool four = false;
    for (const auto & g : groups)
        four |= g.size() == 4;
    EXPECT_TRUE(four);
}

TEST_F(ModelCombine, LevelsFallBackToTheLevelBefore) {
    ModelInstance * inst = Body();
    const std::vector<PartVertex> quad = { TRIANGLE[0], TRIANGLE[1], TRIANGLE[2], { 1, 1, 0, 0, 1, 1 } };
    const std::wstring a = File("a.mdl", Part({ "a.dds" }, Geoset(0, quad, "lod1=0,1,2,1,3,2 lod2=0,1,3 transforms=2")));
    Add(inst, { a });
    const ModelGeosetHdr * hdr = inst->m_geom->m_geoHdrs[0];
    EXPECT_EQ(6u, hdr->indexCount[0]);
    EXPECT_EQ(3u, hdr->indexCount[1]);
    EXPECT_EQ(3u, hdr->indexCount[2]) << "level 4 takes level 2's list";
    ModelGeosetView view;
    ModelGeosetLocate(hdr, &view);
    const std::vector<PartVertex> verts = Vertices(hdr);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(verts[view.indices[1][i]].x, quad[i == 2 ? 3 : i].x);
}

TEST_F(ModelCombine, MoreThan256GroupsAreLoggedOnce) {
    std::string body = "skeleton id=77 flags=0x1 skelsig=9\n";
    for (unsigned i = 0; i < 24; ++i)
        body += "bone flags=1\n";
    body += "sequence id=1 end=10\n";
    ModelInstance *         inst = Body(body);
    std::vector<PartVertex> verts;
    std::string             groups, transforms;
    for (unsigned a = 0; a < 24 && verts.size() < 257; ++a) {
        for (unsigned b = a + 1; b < 24 && verts.size() < 257; ++b) {
            verts.push_back({ (float) a, (float) b, 0, (uint32_t) verts.size(), 0, 0 });
            groups += (groups.empty() ? "" : ",") + std::string("2");
            transforms += (transforms.empty() ? "" : ",") + std::to_string(a) + "," + std::to_string(b);
        }
    }
    const std::wstring a = File("a.mdl", Part({ "a.dds" }, Geoset(0, verts, ("lod1=0,1,2 groups=" + groups
                                                                             + " transforms=" + transforms).c_str())));
    Add(inst, { a, a });
    EXPECT_EQ(1u, Lines("Too many groups for"));
    EXPECT_EQ(257u, inst->m_geom->m_geoHdrs[0]->groupCount) << "every group keeps its index";
}

TEST_F(ModelCombine, PartsTheCombineCannotTakeAreLeftOut) {
    struct Case {
        const char * name;
        std::string  text;
    };
    const std::string good = Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2");
    std::string       noNormal = good;
    noNormal.replace(noNormal.find("fvf=0x17"), 8, "fvf=0x13");
    std::string diffuse = good;
    diffuse.replace(diffuse.find("fvf=0x17"), 8, "fvf=0x1F");
    const Case cases[] = {
        { "no normal", Part({ "a.dds" }, noNormal) },
        { "diffuse", Part({ "a.dds" }, diffuse) },
        { "transform past the skeleton", Part({ "a.dds" }, Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=7")) },
        { "seams out of order", Part({ "a.dds" }, Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2 seams=1,0")) },
        { "light visibility object", Part({ "a.dds" }, good + "vistable objects=1,0\n") },
        { "a light", "light\n" + Part({ "a.dds" }, good) },
        { "emitter past its skeleton's points",
          Part({ "a.dds" }, good + "cloud material=0\nemitter kind=0 attach=1\n", "skelsig=9",
               PartSkeleton({ 1 }, { "0,0,0" })) },
        { "emitter on a point no bone carries",
          Part({ "a.dds" }, good + "cloud material=0\nemitter kind=0 attach=0\n", "skelsig=9",
               PartSkeleton({}, { "0,0,0" })) },
        { "emitter on another skeleton",
          Part({ "a.dds" }, good + "cloud material=0\nemitter kind=0 attach=0\n", "skelsig=9",
               PartSkeleton({ 1 }, { "0,0,0" }, "skelsig=8")) },
        { "cloud transform past the skeleton",
          Part({ "a.dds" }, good + "cloud transform=7 material=0\nemitter kind=0 attach=0\n", "skelsig=9",
               PartSkeleton({ 1 }, { "0,0,0" })) },
    };
    ModelInstance * inst = Body();
    unsigned        n    = 0;
    for (const Case & c : cases) {
        const std::wstring bad  = File(("bad" + std::to_string(n++) + ".mdl").c_str(), c.text);
        ModelGeometry *    geom = nullptr;
        ModelFileLoad(bad.c_str(), &geom, nullptr, nullptr);
        ASSERT_TRUE(geom && geom->m_geoCount) << c.name << ": the loader takes it";
        Add(inst, { bad });
        EXPECT_EQ(1u, Lines("combine leaves out")) << c.name;
        EXPECT_EQ(0, ModelIsLoaded(m_models.back())) << c.name << ": the placeholder";
    }
}

// Emitters name their cloud and their action point by a byte, and a bone
// counts its points in five bits: a part that would pass either is left out.
TEST_F(ModelCombine, CloudsAndActionPointsStayWithinWhatTheirRecordsCount) {
    // The emitters all on the first cloud's point, carried by bone 1.
    const auto clouds = [](unsigned count, unsigned emitters) {
        std::string text;
        for (unsigned c = 0; c < count; ++c) {
            text += "cloud material=0\n";
            for (unsigned e = 0; !c && e < emitters; ++e)
                text += "emitter kind=0 attach=0\n";
        }
        return text;
    };
    const struct {
        const char * name;
        unsigned     clouds, emitters, parts, kept;
    } cases[] = {
        { "256 clouds", 128, 1, 2, 256 },
        { "258 clouds", 129, 1, 2, 129 },
        { "30 points on a bone", 1, 30, 1, 1 },
        { "31 points on a bone", 1, 31, 1, 0 },
    };
    unsigned n = 0;
    for (const auto & c : cases) {
        const std::wstring part = File(("limit" + std::to_string(n++) + ".mdl").c_str(),
                                       Part({ "a.dds" }, clouds(c.clouds, c.emitters), "skelsig=9",
                                            PartSkeleton({ 1 }, { "0,0,0" })));
        ModelInstance *    inst = Body();
        Add(inst, std::vector<std::wstring>(c.parts, part));
        EXPECT_EQ(c.kept, inst->m_geom->m_cloudCount) << c.name;
        EXPECT_EQ(c.parts * c.clouds == c.kept ? 0u : 1u, Lines("combine leaves out")) << c.name;
    }
}

// An instance made with the combine mark drops every part object whose
// material reads a blit slot the instance leaves empty, and keeps no attach
// points; a filled slot keeps its objects, and without the mark nothing is
// dropped.
TEST_F(ModelCombine, MarkedInstancesDropObjectsReadingAnEmptyBlitSlot) {
    const auto part = [](bool slotLayer) {
        return std::string("texture skin.dds\ngeometry skelsig=9 uvsets=1\nlayered\nlayer name=0 uv=")
               + (slotLayer ? "1" : "0") + "\n" + Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2") + "skeleton\nbone\n";
    };
    const std::wstring plain = File("plain.mdl", part(false));
    const std::wstring slot  = File("slot.mdl", part(true));
    const struct {
        uint32_t flags;
        bool     filled;
        unsigned geosets, attachPoints;
    } cases[] = {
        { MODEL_INSTANCE_FLAG_COMBINE_MARK, false, 1, 0 },
        { MODEL_INSTANCE_FLAG_COMBINE_MARK, true, 2, 0 },
        { 0, false, 2, 1 },
    };
    for (const auto & c : cases) {
        const std::wstring body = File("body.mdl", COMBINE_BODY);
        m_models.push_back(ModelCreateWithSkeleton({ body.c_str(), { 0, 0, 0 }, c.flags, nullptr }));
        ModelInstance * inst = Inst(m_models.back());
        HGrTexture      skin = c.filled ? GrTextureCreateSolid(0xFF808080) : nullptr;
        ModelSetBlitTexture(m_models.back(), 0, skin);
        HandleCloseSafe(skin);
        Add(inst, { plain, slot });
        EXPECT_EQ(c.geosets, inst->m_geom->m_geoCount) << "flags " << c.flags << ", slot filled " << c.filled;
        EXPECT_EQ(c.attachPoints, inst->m_skel->m_attachCount) << "flags " << c.flags;
    }
}

// A part's cloud in the space after the model's own transforms, dropped for
// its material's empty blit slot, takes that space with it: the combined
// model has no place for it and builds without one.
TEST_F(ModelCombine, ADroppedCloudTakesTheTransformAfterTheModelsOwnWithIt) {
    const std::wstring part = File("a.mdl", "texture skin.dds\ngeometry skelsig=9 uvsets=1\nlayered\nlayer name=0\n"
                                            "layered\nlayer name=0 uv=1\n"
                                            + Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2")
                                            + "cloud transform=-1 material=1\nemitter kind=0 attach=0\n"
                                            + PartSkeleton({ 1 }, { "0,0,0" }));
    const std::wstring body = File("body.mdl", COMBINE_BODY);
    m_models.push_back(ModelCreateWithSkeleton({ body.c_str(), { 0, 0, 0 }, MODEL_INSTANCE_FLAG_COMBINE_MARK, nullptr }));
    ModelInstance * inst = Inst(m_models.back());
    Add(inst, { part });
    EXPECT_EQ(1, ModelIsLoaded(m_models.back()));
    EXPECT_EQ(1u, inst->m_geom->m_geoCount);
    EXPECT_EQ(0u, inst->m_geom->m_cloudCount);
}

// The skeleton copy keeps the texture animations that a combined layer or
// uv animation names, in their order, and the layers find theirs at the
// new places.
TEST_F(ModelCombine, OnlyTheTextureAnimationsOfCombinedMaterialsStay) {
    ModelInstance * inst = Body(std::string(COMBINE_BODY)
                                + "textrack hash=0xA1\ntextrack hash=0xB2 flags=1\ntextrack hash=0xC3 flags=2\n"
                                  "textrack hash=0xD4 flags=3\ntextrack hash=0xE5\n");
    ASSERT_EQ(5u, inst->m_skel->m_texTransformCount);
    const std::string part = "texture a.dds\ntexture b.dds\nmtlname m.kmat\ngeometry skelsig=9\n"
                             "layered\nlayer name=0 hash=0xC3 flags=0x800\nlayered\nlayer name=1 hash=0xB2 flags=0x800\n"
                             "binary name=0\nuvanim first=0 second=0xD4\n"
                             + Geoset(0, TRIANGLE, "lod1=0,1,2 transforms=2") + Geoset(1, TRIANGLE, "lod1=0,1,2 transforms=2")
                             + Geoset(2, TRIANGLE, "lod1=0,1,2 transforms=2") + "skeleton\nbone\n";
    Add(inst, { File("anim.mdl", part) });
    const ModelSkeleton * skel = inst->m_skel;
    ASSERT_EQ(3u, skel->m_texTransformCount);
    ASSERT_EQ(3u, skel->m_texTransformTracks.count);
    std::vector<uint32_t> hashes;
    for (unsigned t = 0; t < 3; ++t)
        hashes.push_back(MdlU32(skel->m_texTransforms + MODEL_TEX_TRANSFORM_BYTES * t + 16));
    EXPECT_EQ((std::vector<uint32_t>{ 0xB2, 0xC3, 0xD4 }), hashes);
    EXPECT_EQ(3u, MdlU32(skel->m_texTransforms + 2 * MODEL_TEX_TRANSFORM_BYTES + 12)) << "the record moves whole";
    ASSERT_EQ(2u, inst->m_geom->m_layeredMtls.layerCount);
    EXPECT_EQ(1u, inst->m_geom->m_texTransformIndex[0]) << "0xC3";
    EXPECT_EQ(0u, inst->m_geom->m_texTransformIndex[1]) << "0xB2";
}

} // namespace
