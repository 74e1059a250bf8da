// A part's particle cloud combined onto a composited body, on the real
// Direct3D 9 device: the body drawn with the part combined onto it and the
// part drawn alone, over the same frames, must show the same pixels, its
// particles where the part's skeleton puts the emitter's attach point. One
// device draws both from the same numbers, so the pixels match exactly.

#include "engine/model/win32/tests/mdldx9test.h"

#include "engine/gr/grtex.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlload.h"
#include "engine/model/model.h"
#include "testing/qvtest.h"
#include "testing/world/worldmodel.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned COMBINETEST_SIZE  = 96;
constexpr uint32_t COMBINETEST_CLEAR = 0xFF000040;

// Bone 1 is left unused and goes from the combined skeleton; the emitter
// rides on bone 2, turned a quarter about y, which no vertex uses; the
// triangle follows bone 3.
const char COMBINETEST_BONES[] = "cylinder level=0 radius=80 top=80 bottom=-80\n"
                                 "bone\n"
                                 "bone\n"
                                 "bone pivot=20,0,0 flags=FLAGS rotations=0,100000 "
                                 "turns=0,0.7071068,0,0.7071068,0,0.7071068,0,0.7071068\n"
                                 "bone pivot=-25,0,0 flags=1\n"
                                 "sequence id=1 end=100000\n";

std::string Bones (unsigned bone2Flags) {
    std::string text = COMBINETEST_BONES;
    text.replace(text.find("FLAGS"), 5, std::to_string(bone2Flags));
    return text;
}

// The part: a triangle facing the camera on bone 3 in one material, a cloud
// in another whose emitter rides on the attach point of bone 2. The
// materials read the instance's first two blit textures.
std::string PartText (int cloudTransform) {
    return "texture face.dds\ntexture glow.dds\ngeometry skelsig=9 uvsets=1\nlayered\nlayer name=0 uv=1\n"
           "layered\nlayer name=1 uv=2\n"
           "geoset fvf=0x17 material=0 vertices=3 vdata=-8,0,-8,0,-1,0,0,0,8,0,-8,0,-1,0,1,0,0,0,8,0,-1,0,0,1 "
           "vgroups=0,0,0 lod1=0,1,2,0,2,1 transforms=3\n"
           "cloud transform=" + std::to_string(cloudTransform) + " material=1\nemitter kind=0 attach=0\n"
           "skeleton flags=0x1 skelsig=9\n" + Bones(0x101) + "attach key=7 position=0,0,-15\n";
}

std::wstring WriteFile (const std::filesystem::path & path, const std::string & text) {
    std::vector<uint8_t> model, collision;
    std::string          error;
    EXPECT_TRUE(WorldModelWrite(text, &model, &collision, &error)) << error;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write((const char *) model.data(), (std::streamsize) model.size());
    return path.wstring();
}

void PutFloat (uint32_t * word, float value) {
    memcpy(word, &value, 4);
}

// The writer leaves a cloud's numbers 0: particles of size 6 that live 0.3 s
// and stand still, one every 0.05 s from the emitter's point.
void LiveCloud (ModelGeometry * geom) {
    ASSERT_EQ(1u, geom->m_cloudCount);
    ASSERT_EQ(1u, geom->m_emitterCount);
    PutFloat(geom->m_sClouds + MODEL_CLOUD_SCALE, 6);
    PutFloat(geom->m_sClouds + 13, 0.3f);
    PutFloat(geom->m_sClouds + 14, 0.3f);
    PutFloat(geom->m_emitters + 6, 0.05f);
    PutFloat(geom->m_emitters + 18, 1);
    PutFloat(geom->m_emitters + 19, 1);
}

class ModelCombineDx9 : public ModelDx9Test {
protected:
    void SetUp () override {
        OpenScreen(COMBINETEST_SIZE);
        ModelSetKeepUnused(true);
    }
    void TearDown () override {
        ModelSetKeepUnused(false);
        ModelDx9Test::TearDown();
    }
    // The last of six frames 0.1 s apart: by then every particle on screen
    // was born at the emitter's place.
    std::vector<uint32_t> Frames (HModel model, unsigned drawFlags = 0) {
        std::vector<uint32_t> pixels;
        for (unsigned frame = 0; frame < 6; ++frame)
            pixels = DrawFrame(model, 0.1f, COMBINETEST_CLEAR, drawFlags);
        return pixels;
    }
};

// The cloud in the space of the transform after the model's own (-1), and
// in that of its first (0): bone 0 drawn alone, bone 3 combined, the first
// that a vertex uses. The particles' place is the same either way.
TEST_F(ModelCombineDx9, CombinedCloudDrawsWhereThePartDrewIt) {
    const std::filesystem::path dir = std::filesystem::path(TestDataDir()) / "mdl_combine_dx9";
    const std::wstring          body = WriteFile(dir / "body.mdl", "skeleton flags=0x1 skelsig=9\n" + Bones(1));
    HGrTexture blits[MODEL_NUM_TEX_BLITIDS] = { Keep(GrTextureCreateSolid(0xFFFF8040)),
                                                Keep(GrTextureCreateSolid(0xFFFFFF40)) };
    for (int transform : { -1, 0 }) {
        const std::wstring part = WriteFile(dir / ("part" + std::to_string(transform + 1) + ".mdl"), PartText(transform));
        ModelGeometry *    geom = nullptr;
        ModelFileLoad(part.c_str(), &geom, nullptr, nullptr);
        ASSERT_TRUE(geom);
        LiveCloud(geom);

        HModel alone = ModelCreate(part.c_str(), { 0, 0, 0 }, MODEL_INSTANCE_FLAG_NO_IMPOSTOR, blits);
        ASSERT_EQ(1, ModelIsLoaded(alone));
        const std::vector<uint32_t> expected = Frames(alone);
        HandleClose(alone);
        HModel bare = ModelCreate(part.c_str(), { 0, 0, 0 }, MODEL_INSTANCE_FLAG_NO_IMPOSTOR, blits);
        const std::vector<uint32_t> withoutClouds = Frames(bare, MODEL_DRAW_FLAG_NO_CLOUDS);
        HandleClose(bare);

        HModel          combined = ModelCreateWithSkeleton({ body.c_str(), { 0, 0, 0 }, 0, blits });
        const wchar_t * names[]  = { part.c_str() };
        ModelAddGeometry(combined, 1, names, nullptr);
        ASSERT_EQ(1, ModelIsLoaded(combined));
        ASSERT_EQ(1u, ModelResolve(combined, "iModel")->m_iClouds.Count()) << transform;
        const std::vector<uint32_t> shown = Frames(combined);
        HandleClose(combined);

        unsigned particles = 0, differing = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            particles += expected[i] != withoutClouds[i];
            differing += expected[i] != shown[i];
        }
        EXPECT_GT(particles, 4u) << "transform " << transform << ": the part alone shows its particles";
        EXPECT_EQ(0u, differing) << "transform " << transform;
    }
}

} // namespace
