// Shader objects by id: made on first use through the core's own material,
// validated by command 32, destroyed by id or all at once. Pass order is
// checked with a shader kind of the test's own.

#include "engine/gr/dx9/tests/dx9test.h"

#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmatlocal.h"

namespace {

using IDx9::DxShader;

// Two passes; records what was asked.
class ShobjTwoPasses final : public DxShader {
public:
    using DxShader::DxShader;
    bool BeginPass (unsigned pass, IDx9::DxPassSetup * setup) override {
        begun.push_back(pass);
        setup->passFlags = 0x10 + pass;
        return true;
    }
    unsigned GetPassCount () override { return 2; }
    void     GetPassVertexShader (unsigned, uint32_t *, uint32_t *, unsigned *, uint32_t[8]) override {}
    bool     IsValid () override { return true; }

    std::vector<unsigned> begun;
};

class Dx9ShaderObjects : public Dx9CoreDeviceTest {
protected:
    void SetUp () override { OpenDevice(32, 32); }
    void TearDown () override {
        if (m_material)
            HandleClose(m_material);
        if (m_texture)
            HandleClose(m_texture);
        Dx9CoreDeviceTest::TearDown();
    }
    // The shader id of a one-layer material of the core.
    unsigned LayerShader () {
        m_texture         = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 8, 8 }, 0, 0);
        const unsigned op = 0;
        m_material        = GrMaterialCreate(1, &m_texture, &op, nullptr, nullptr, nullptr, 0, 0);
        return GrMaterialFromHandle(m_material)->m_shader->GetId();
    }
    unsigned Validate (unsigned shaderId) {
        PacketBlock block;
        block.Add<DdiCmdId>(DDI_CMD_VALIDATE_SHADER)->id = shaderId;
        return DdiDispatchCommand(DeviceId(), m_context, (const DdiCommand *) block.Data(), &m_consumed);
    }

    HGrTexture  m_texture  = nullptr;
    HGrMaterial m_material = nullptr;
    unsigned    m_consumed = 0;
};

} // namespace

TEST_F(Dx9ShaderObjects, ValidationMakesTheObjectOnceAndDestroyForgetsIt) {
    unsigned id = LayerShader();
    EXPECT_EQ(1u, GrDeviceValidateMaterial(m_device, m_material)) << "a one-layer stage shader has its pass";
    ASSERT_LT(id, m_context->shaderArray.Count());
    DxShader * made = m_context->shaderArray[id];
    ASSERT_TRUE(made);
    EXPECT_EQ(DDI_OK, Validate(id));
    EXPECT_EQ(made, Dx9ShaderGet(m_context, id));
    EXPECT_EQ(made, m_context->shaderList.Head());

    IDx9::DxPassSetup setup = {};
    bool              last  = false;
    EXPECT_TRUE(Dx9ShaderBeginPass(m_context, id, 0, &setup, &last));
    EXPECT_TRUE(last);

    PacketBlock block;
    auto * destroy = block.Add<DdiCmdDestroyId>(DDI_CMD_DESTROY_ID);
    destroy->type  = DDI_ID_SHADER;
    destroy->id    = id;
    EXPECT_EQ(DDI_OK, block.Send(DeviceId()));
    EXPECT_EQ(nullptr, m_context->shaderArray[id]);
    EXPECT_EQ(nullptr, m_context->shaderList.Head());
    Dx9ShaderDestroyId(m_context, id + 1000);  // beyond the array: nothing

    m_context->devLost = 1;
    EXPECT_EQ(DDI_ERR_DEVICE_LOST, Validate(id));
    m_context->devLost = 0;
}

TEST_F(Dx9ShaderObjects, PassesBeginInOrderAndTheLastIsMarked) {
    unsigned id = LayerShader();
    Dx9ShaderGet(m_context, id);  // grows the array
    Dx9ShaderDestroyId(m_context, id);
    auto * shader = new ShobjTwoPasses(m_context, id);
    EXPECT_EQ(DDI_OK, Validate(id));

    IDx9::DxPassSetup setup = {};
    bool              last  = true;
    EXPECT_TRUE(Dx9ShaderBeginPass(m_context, id, 0, &setup, &last));
    EXPECT_FALSE(last);
    EXPECT_TRUE(Dx9ShaderBeginPass(m_context, id, 1, &setup, &last));
    EXPECT_TRUE(last);
    EXPECT_EQ(0x11u, setup.passFlags);
    EXPECT_EQ((std::vector<unsigned>{ 0, 1 }), shader->begun);

    // A change of shader quality drops every object.
    ASSERT_TRUE(Dx9ApplyModeChanges(m_context, 0x1000));
    EXPECT_EQ(nullptr, m_context->shaderList.Head());
    EXPECT_EQ(nullptr, m_context->shaderArray[id]);
}

TEST_F(Dx9ShaderObjects, AFirstStageReadingThePreviousResultTakesTheDiffuseColour) {
    // The map's frontier bands: stage 0 modulates the texture by the previous result.
    m_texture                      = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 8, 8 }, 0, 0);
    const unsigned   bufferOps[]   = { 7 };
    const unsigned   stageCounts[] = { 2 };
    const uint32_t   arguments[]   = { 35, 8 };
    const HGrTexture textures[]    = { m_texture, nullptr };
    const unsigned   colorOps[]    = { 0, 16 };
    const unsigned   alphaOps[]    = { 13, 13 };
    const uint32_t   texFlags[]    = { 256, 0 };
    const int        texArray[]    = { 0, -1 };
    m_material = GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, arguments, textures, colorOps, alphaOps,
                                        texFlags, texArray, nullptr, 0, 0);
    ASSERT_TRUE(m_material);
    EXPECT_EQ(1u, GrDeviceValidateMaterial(m_device, m_material));
}
