// A model's animated material constant on the real Direct3D 9 device: a
// binary material whose pixel program outputs a named constant, the
// constant bound to a colour track of the skeleton, drawn and read back.

#include "engine/model/win32/tests/mdldx9test.h"

#include "engine/gr/dx9/tests/dx9shbinbuild.h"
#include "engine/gr/tests/grkmattest.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdltriangletest.h"
#include "testing/qvtest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr unsigned CONSTTEST_SIZE  = 64;
constexpr uint32_t CONSTTEST_CLEAR = 0xFF0000FF;

// A material file of one pass whose pixel program is "mov r0, c0", c0 the
// named constant.
void WriteConstantMaterial (const std::filesystem::path & path, const char constant[]) {
    Dx9TestShaderSet set;
    set.shaders = { Dx9TestShaderRecord(Dx9TestPixelProgram(), { { constant, 0x10000 } }) };
    Dx9TestTechnique technique;
    technique.name   = "high";
    technique.passes = { Dx9TestPass() };
    set.techniques   = { technique };
    kmattest::HeaderFields fields;
    fields.texArrayRange = 0;
    fields.textureCount  = 0;
    const std::vector<uint8_t> chunk = Dx9TestSetWriter::Write(set);
    kmattest::Blob             blob;
    blob.Chunk("GRMT", kmattest::Header(fields)).Chunk("DX9S", { chunk.begin() + 8, chunk.end() });
    std::ofstream(path, std::ios::binary).write((const char *) blob.Data().data(), (std::streamsize) blob.Data().size());
}

class ModelConstDx9 : public ModelDx9Test {
protected:
    void SetUp () override {
        OpenScreen(CONSTTEST_SIZE);
        ModelForceSimpleMaterials(true);
    }
    void TearDown () override {
        ModelForceSimpleMaterials(false);
        ModelDx9Test::TearDown();
    }
    uint32_t Centre (HModel model) {
        return DrawFrame(model, 0.01f, CONSTTEST_CLEAR)[(CONSTTEST_SIZE / 2) * CONSTTEST_SIZE + CONSTTEST_SIZE / 2];
    }
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 24; shift += 8) {
            if (std::abs((int) (expected >> shift & 0xFF) - (int) (actual >> shift & 0xFF)) > 4)
                return false;
        }
        return true;
    }
};

// The track holds one colour, so the draw's time does not matter: the
// triangle shows it, red, green and blue from the track's bytes.
TEST_F(ModelConstDx9, AnimatedConstantReachesThePixelProgram) {
    const std::filesystem::path dir = std::filesystem::path(TestDataDir()) / "mdl_const_dx9";
    std::filesystem::create_directories(dir);
    WriteConstantMaterial(dir / "tint.kmat", "mdlTestTint");
    // Facing the camera across the origin.
    const float        corners[18] = { -30, 0, 30, 0, -1, 0, 30, 0, 30, 0, -1, 0, 0, 0, -30, 0, -1, 0 };
    const std::wstring path        = MdlTestWriteTriangle(
        dir / "tinted.mdl", corners, "radius=30 top=30 bottom=-30",
        "mtlname tint.kmat\ngeometry\nbinary flags=0 name=0\nbconst first=4 second=0xAB name=mdlTestTint\n",
        "colortrack hash=0xAB keys=0,100 values=0xFF4080C0,0xFF4080C0\n");
    HModel model = ModelCreate(path.c_str(), { 0, 0, 0 }, MODEL_INSTANCE_FLAG_NO_IMPOSTOR, nullptr);
    ASSERT_EQ(1, ModelIsLoaded(model));
    const uint32_t centre = Centre(model);
    EXPECT_PRED2(Near, 0xFF4080C0u, centre) << std::hex << centre;
    HandleClose(model);
}

} // namespace
