// Draw batches on the real device: scenes made through the core's API are
// drawn by command 21 and read back; the drawing order, the depth state,
// the constants and the stage shaders are checked against tables.

#include "engine/gr/dx9/tests/dx9test.h"

#include "engine/gr/dx9/dx9draw.h"
#include "engine/gr/dx9/dx9sblk.h"
#include "engine/gr/dx9/dx9shdrec.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/tests/dx9shbinbuild.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grxform.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/tests/grkmattest.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int      DRAWTEST_WIDTH  = 64;
constexpr int      DRAWTEST_HEIGHT = 48;
constexpr uint32_t DRAWTEST_CLEAR  = 0xFF0000FF;  // apart from every colour drawn

class Dx9Draw : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(DRAWTEST_WIDTH, DRAWTEST_HEIGHT);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -50, 0 }, { 0, 0, 0 }, { 0, 0, 1 });
    }
    void TearDown () override {
        if (m_device)
            GrDeviceSendCommands(m_device);
        for (HGrModel model : m_models)
            HandleClose(model);
        for (HGrMaterial material : m_materials)
            HandleClose(material);
        Dx9CoreDeviceTest::TearDown();
    }
    HGrMaterial Solid (uint32_t color) {
        m_materials.push_back(GrMaterialCreateSolidDefault(color));
        return m_materials.back();
    }
    // A box of the half size at a place, facing the camera with its -y side.
    HGrModel Box (HGrMaterial material, const MathVec3 & at, float half) {
        HGrGeoset   geoset   = GrBuildBoxGeoset({ -half, -half, -half }, { half, half, half });
        HGrGeometry geometry = GrGeometryHandle(geoset);
        HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        HandleClose(geoset);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, at);
        GrModelSetWorldTransform(model, 0);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetFrustum(model);
        m_models.push_back(model);
        return model;
    }
    std::vector<uint32_t> Frame (std::vector<HGrModel> models) {
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &DRAWTEST_CLEAR);
        GrDeviceRenderModels(m_device, (unsigned) models.size(), models.data(), 0);
        std::vector<uint32_t> pixels(DRAWTEST_WIDTH * DRAWTEST_HEIGHT, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { DRAWTEST_WIDTH, DRAWTEST_HEIGHT },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }
    static uint32_t At (const std::vector<uint32_t> & pixels, int x, int y) { return pixels[y * DRAWTEST_WIDTH + x]; }
    // Solid textures pass through 16-bit colour: a channel may be one step off.
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            int a = (int) (expected >> shift & 0xFF), b = (int) (actual >> shift & 0xFF);
            if (a - b > 2 || b - a > 2)
                return false;
        }
        return true;
    }

    std::vector<HGrModel>    m_models;
    std::vector<HGrMaterial> m_materials;
};

} // namespace

TEST_F(Dx9Draw, SolidBoxDrawsItsColourAndLeavesNothingBound) {
    HGrModel box = Box(Solid(0xFF2040C0), { 0, 0, 0 }, 5);
    std::vector<uint32_t> pixels = Frame({ box });
    EXPECT_PRED2(Near, 0xFF2040C0u, At(pixels, DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2));
    EXPECT_EQ(DRAWTEST_CLEAR, At(pixels, 0, 0));
    EXPECT_EQ(DRAWTEST_CLEAR, At(pixels, DRAWTEST_WIDTH - 1, DRAWTEST_HEIGHT - 1));

    IDirect3DDevice9 *       device = m_context->device;
    IDirect3DVertexBuffer9 * stream = nullptr;
    UINT                     offset = 0, stride = 0;
    IDirect3DIndexBuffer9 *  indices = nullptr;
    IDirect3DVertexShader9 * vs      = nullptr;
    IDirect3DBaseTexture9 *  texture = nullptr;
    EXPECT_EQ(D3D_OK, device->GetStreamSource(0, &stream, &offset, &stride));
    EXPECT_EQ(nullptr, stream);
    EXPECT_EQ(D3D_OK, device->GetIndices(&indices));
    EXPECT_EQ(nullptr, indices);
    EXPECT_EQ(D3D_OK, device->GetVertexShader(&vs));
    EXPECT_EQ(nullptr, vs);
    EXPECT_EQ(D3D_OK, device->GetTexture(0, &texture));
    EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(0xFFFFFFFFu, m_context->selected.transformId);
}

TEST_F(Dx9Draw, NearerBoxHidesTheFartherOneWhateverTheOrder) {
    HGrModel nearBox = Box(Solid(0xFFC02020), { 0, 0, 0 }, 3);
    HGrModel farBox  = Box(Solid(0xFF20C020), { 0, 30, 0 }, 12);
    for (auto order : { std::vector<HGrModel>{ nearBox, farBox }, std::vector<HGrModel>{ farBox, nearBox } }) {
        std::vector<uint32_t> pixels = Frame(order);
        EXPECT_PRED2(Near, 0xFFC02020u, At(pixels, DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2));
        EXPECT_PRED2(Near, 0xFF20C020u, At(pixels, DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2 - 5))
            << "the far box around the near one";
        EXPECT_EQ(DRAWTEST_CLEAR, At(pixels, DRAWTEST_WIDTH / 2, 2));
    }
}

namespace {

// A hand-made batch of geoset draws: shader, material and items in order.
class DrawtestBatch {
public:
    void Shader (uint32_t shaderId, uint32_t flags) {
        auto * cmd        = m_block.Add<DdiCmdBatchShader>(DDI_CMD_BATCH_SHADER);
        cmd->shaderId     = shaderId;
        cmd->shaderFlags  = flags;
    }
    // Without a model the item's model id names it for the test.
    void Item (uint32_t geosetId, uint32_t layer, uint32_t modelId = DDI_INVALID_ID, uint32_t transformId = 0) {
        auto * cmd       = m_block.Add<DdiCmdBatchDraw>(DDI_CMD_BATCH_DRAW_GEOSET);
        cmd->modelId     = modelId == DDI_INVALID_ID ? (uint32_t) m_items.size() : modelId;
        cmd->geometryId  = geosetId;
        cmd->transformId = transformId;
        cmd->sequence    = layer;
        m_items.push_back(m_block.Bytes() - sizeof(DdiCmdBatchDraw));
    }
    const DdiCmdDrawBatch * Finish (uint32_t ambient = 0) {
        PacketBlock whole;
        auto * head       = whole.Add<DdiCmdDrawBatch>(DDI_CMD_DRAW_BATCH);
        head->ambient     = ambient;
        head->batchBytes  = sizeof(DdiCmdDrawBatch) + m_block.Bytes();
        m_bytes.assign((const uint8_t *) whole.Data(), (const uint8_t *) whole.Data() + whole.Bytes());
        m_bytes.insert(m_bytes.end(), (const uint8_t *) m_block.Data(), (const uint8_t *) m_block.Data() + m_block.Bytes());
        return (const DdiCmdDrawBatch *) m_bytes.data();
    }

private:
    PacketBlock           m_block;
    std::vector<size_t>   m_items;
    std::vector<uint8_t>  m_bytes;
};

// Model ids of the records in drawing order.
std::vector<unsigned> DrawtestOrder () {
    std::vector<unsigned> order;
    for (int at = Dx9DrawFirstRecord(); at != -1; at = Dx9DrawRecords()[(unsigned) at].next)
        order.push_back(Dx9DrawRecords()[(unsigned) at].item->modelId);
    return order;
}

class Dx9DrawOrder : public Dx9Draw {
protected:
    void TearDown () override {
        for (HGrGeoset geoset : m_geosets)
            HandleClose(geoset);
        Dx9Draw::TearDown();
    }
    // A triangle of this vertex format; its DDI id.
    unsigned Geoset (uint32_t fvf) {
        std::vector<float> vertices(3 * 16, 0.0f);
        const uint16_t     indices[3] = { 0, 1, 2 };
        m_geosets.push_back(GrGeosetCreate(3, fvf, vertices.data(), 3, indices, 0));
        return GrGeosetFromHandle(m_geosets.back())->GetId();
    }
    std::vector<HGrGeoset> m_geosets;
};

} // namespace

TEST_F(Dx9DrawOrder, LayerRunsRegroupByVertexFormatInArrivalOrder) {
    const uint32_t formats[5] = { GR_FVF_POSITION, GR_FVF_POSITION | GR_FVF_NORMAL, GR_FVF_POSITION | GR_FVF_DIFFUSE,
                                  GR_FVF_POSITION | GR_FVF_TEXCOORDS(1),
                                  GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1) };
    unsigned ids[5];
    for (unsigned i = 0; i < 5; ++i)
        ids[i] = Geoset(formats[i]);
    struct Case {
        const char *          name;
        std::vector<unsigned> geosets;  // index into ids, per item
        std::vector<uint32_t> layers;
        std::vector<unsigned> order;    // items in drawing order
    };
    const Case cases[] = {
        { "A B C D E A: D and E share the fourth chain", { 0, 1, 2, 3, 4, 0 }, { 0, 0, 0, 0, 0, 0 },
          { 0, 5, 1, 2, 3, 4 } },
        { "layers 0 1 1 0 keep their runs", { 0, 1, 0, 0 }, { 0, 1, 1, 0 }, { 0, 1, 2, 3 } },
        { "a layer change closes the chains", { 0, 1, 0, 1, 0 }, { 3, 3, 3, 4, 4 }, { 0, 2, 1, 3, 4 } },
    };
    for (const Case & test : cases) {
        DrawtestBatch batch;
        batch.Shader(0, 0);
        for (size_t i = 0; i < test.geosets.size(); ++i)
            batch.Item(ids[test.geosets[i]], test.layers[i]);
        Dx9DrawBuildList(m_context, batch.Finish());
        EXPECT_EQ(test.order, DrawtestOrder()) << test.name;
    }
    DrawtestBatch empty;
    Dx9DrawBuildList(m_context, empty.Finish());
    EXPECT_EQ(-1, Dx9DrawFirstRecord());
}

TEST_F(Dx9DrawOrder, EmptyBatchSetsOnlyTheAmbientColour) {
    DrawtestBatch batch;
    const DdiCmdDrawBatch * head = batch.Finish(0xFF102030);
    EXPECT_EQ((unsigned) DDI_OK, Dx9DrawBatch(m_context, head));
    DWORD ambient = 0;
    m_context->device->GetRenderState(D3DRS_AMBIENT, &ambient);
    EXPECT_EQ(0xFF102030u, ambient);
    EXPECT_EQ(0xFF102030u, m_context->ambientColor);
    Dx9EndScene(m_context);
}

TEST_F(Dx9DrawOrder, DepthStateFollowsPassAndFlags) {
    DdiCmdBatchShader shader = {};
    DdiCmdBatchDraw   item   = {};
    Dx9DrawRecord     record = { &item, nullptr, &shader, 0, nullptr, nullptr, 0, -1 };
    struct Case {
        unsigned pass;
        uint32_t passFlags, itemFlags, shaderFlags;
        uint32_t func, write, enable;
        float    bias;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, D3DCMP_LESSEQUAL, 1, 1, 0 },
        { 1, 0, 0, 0, D3DCMP_EQUAL, 1, 1, 0 },
        { 1, 0x10, 0, 0, D3DCMP_LESSEQUAL, 1, 1, 0 },
        { 1, 0, 0x40, 0, D3DCMP_LESSEQUAL, 1, 1, 0 },
        { 0, 0, 0x4, 0, D3DCMP_EQUAL, 1, 1, 0 },
        { 2, 0, 0, 0x40000000, D3DCMP_EQUAL, 1, 1, -2.0f / 65535 },
        { 0, 0x40, 0, 0, D3DCMP_LESSEQUAL, 0, 1, 0 },
        { 0, 0, 0, 0x100, D3DCMP_LESSEQUAL, 0, 1, 0 },
        { 0, 0, 0x20000, 0, D3DCMP_LESSEQUAL, 0, 1, 0 },
        { 0, 0, 0, 0x4000000, D3DCMP_LESSEQUAL, 0, 1, 0 },
        { 0, 0, 0, 0x4400000, D3DCMP_LESSEQUAL, 1, 1, 0 },
        { 0, 0, 0, 0x80, D3DCMP_LESSEQUAL, 1, 0, 0 },
        { 0, 0x20, 0, 0, D3DCMP_LESSEQUAL, 1, 0, 0 },
    };
    IDirect3DDevice9 * device = m_context->device;
    for (const Case & test : cases) {
        shader.shaderFlags = test.shaderFlags;
        item.drawFlags     = test.itemFlags;
        Dx9DrawSetDepthState(m_context, test.pass, test.passFlags, record);
        DWORD func = 0, write = 0, enable = 0, bias = 0;
        device->GetRenderState(D3DRS_ZFUNC, &func);
        device->GetRenderState(D3DRS_ZWRITEENABLE, &write);
        device->GetRenderState(D3DRS_ZENABLE, &enable);
        device->GetRenderState(D3DRS_DEPTHBIAS, &bias);
        float biasValue;
        memcpy(&biasValue, &bias, 4);
        SCOPED_TRACE(testing::Message() << "pass " << test.pass << " flags " << std::hex << test.passFlags << " "
                                        << test.itemFlags << " " << test.shaderFlags);
        EXPECT_EQ(test.func, func);
        EXPECT_EQ(test.write, write);
        EXPECT_EQ(test.enable, enable);
        EXPECT_FLOAT_EQ(test.bias, biasValue);
    }
    m_context->depthDisabled = 1;
    Dx9DrawSetDepthState(m_context, 1, 0, record);
    DWORD func = 0;
    device->GetRenderState(D3DRS_ZFUNC, &func);
    EXPECT_EQ((DWORD) D3DCMP_ALWAYS, func);
    m_context->depthDisabled = 0;
}

TEST_F(Dx9Draw, DirectionalLightLitsTheFaceItReaches) {
    // One opaque layer of a red DXT1 texture modulated by the lit vertex colour.
    HGrTexture     red   = GrTextureCreateSolid(0xFFFF0000);
    const unsigned op    = GR_TEXOP_LOAD;
    const uint32_t flags = 0x22;  // the lit vertex colour as the argument, modulated
    HGrMaterial    lit   = GrMaterialCreate(1, &red, &op, &flags, nullptr, nullptr, 0, 2);
    EXPECT_TRUE(GrDevicePreloadTextures(m_device, 1, &red));
    HandleClose(red);
    ASSERT_TRUE(lit);
    m_materials.push_back(lit);
    HGrModel       box   = Box(lit, { 0, 0, 0 }, 5);
    HGrLightZone   zone  = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    const uint8_t  color[3] = { 255, 255, 255 };
    HGrLight       light = GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, color, 1);
    GrModelArraySetLightZone(1, &box, zone);
    // The face toward the camera has the normal -y; a light shining along
    // +y meets it head on, one 60 degrees off at half strength.
    struct Case {
        MathVec3 direction;
        unsigned level;
    };
    const Case cases[] = {
        { { 0, 1, 0 }, 0xFF },
        { { 0, 0.5f, -0.8660254f }, 0x80 },
        { { 0, -1, 0 }, 0 },
    };
    for (const Case & test : cases) {
        GrLightSetDirection(light, test.direction, false);
        uint32_t centre   = At(Frame({ box }), DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2);
        uint32_t expected = 0xFF000000 | test.level << 16;
        EXPECT_PRED2(Near, expected, centre) << std::hex << centre << " for the light along " << test.direction.y
                                             << ", " << test.direction.z;
    }
    GrModelArraySetLightZone(1, &box, nullptr);
    HandleClose(light);
    HandleClose(zone);
}

TEST(Dx9DrawConst, MatricesTimeAndNames) {
    EXPECT_EQ(DX9_CONST_PREDEFINED, Dx9ConstSlotFromName("grbones"));
    EXPECT_EQ(53u, Dx9ConstSlotFromName("grBones"));

    float tiny[16] = { 1e-3f, 0, 0, 0, 0, 1e-3f, 0, 0, 0, 0, 1e-3f, 0, 0, 0, 0, 1 };  // determinant 1e-9
    Dx9MatrixInverse(tiny);
    for (float value : tiny)
        EXPECT_EQ(0.0f, value);
    float mirrored[16] = { -2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1 };
    float inverse[16];
    memcpy(inverse, mirrored, sizeof(inverse));
    Dx9MatrixInverse(inverse);
    float product[16];
    Dx9MatrixMultiply(product, mirrored, inverse);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, product[i], 1e-6f) << i;

    constexpr uint64_t hours8 = 288000000000ull;
    EXPECT_FLOAT_EQ(0.0f, Dx9ConstTime(hours8 * 5));
    EXPECT_FLOAT_EQ(1.5f, Dx9ConstTime(hours8 * 5 + 15000000));
    EXPECT_FLOAT_EQ(28799.0f, Dx9ConstTime(hours8 - 10000000));
}

TEST_F(Dx9Draw, LightsAreListedFromTheHighestSlotAndCappedAtSeven) {
    auto set = [&] (unsigned slot, uint32_t type, float ambient) {
        m_context->lights[slot]            = {};
        m_context->lights[slot].type       = type;
        m_context->lights[slot].ambient[0] = ambient;
    };
    set(3, GR_LIGHT_DIRECTIONAL, 0.25f);
    set(5, GR_LIGHT_OMNI, 0.5f);
    set(9, GR_LIGHT_DIRECTIONAL, 1.0f);
    DdiCmdBatchDraw item = {};
    item.lightMask       = 1u << 3 | 1u << 5 | 1u << 9;
    Dx9DrawGatherLights(m_context, &item);
    const IDx9::DxSelected & selected = m_context->selected;
    EXPECT_EQ(2u, selected.directionalCount);
    EXPECT_EQ(9, selected.directional[0]);
    EXPECT_EQ(3, selected.directional[1]);
    EXPECT_EQ(1u, selected.omniCount);
    EXPECT_EQ(5, selected.omni[0]);
    EXPECT_FLOAT_EQ(1.75f, selected.ambient[0]);

    // Nine directional lights: the lowest two drop out of the list (the key
    // holds at most seven), their ambient colour still counts.
    item.lightMask = 0;
    for (unsigned slot = 10; slot < 19; ++slot) {
        set(slot, GR_LIGHT_DIRECTIONAL, 1.0f);
        item.lightMask |= 1u << slot;
    }
    Dx9DrawGatherLights(m_context, &item);
    EXPECT_EQ(DX9_MAX_LIGHTS, selected.directionalCount);
    EXPECT_EQ(18, selected.directional[0]);
    EXPECT_EQ(12, selected.directional[6]);
    EXPECT_FLOAT_EQ(9.0f, selected.ambient[0]);

    item.drawFlags = 0x1000;  // no directional lights for this item
    Dx9DrawGatherLights(m_context, &item);
    EXPECT_EQ(0u, selected.directionalCount);
    EXPECT_FLOAT_EQ(9.0f, selected.ambient[0]);
}

TEST_F(Dx9Draw, VertexConstantsGoThroughTheShadowBelowC53) {
    const float values[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    Dx9SetVsConstRun(m_context, 48 | 4u << 16, values);
    EXPECT_EQ(0, memcmp(m_context->vsConstShadow[48], values, sizeof(values)));
    float device[16] = {};
    m_context->device->GetVertexShaderConstantF(48, device, 4);
    EXPECT_EQ(0, memcmp(device, values, sizeof(values)));

    // A run from c52 reaches past the shadow: straight to the device.
    float shadow52[4];
    memcpy(shadow52, m_context->vsConstShadow[52], sizeof(shadow52));
    const float other[16] = { 9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6 };
    Dx9SetVsConstRun(m_context, 52 | 4u << 16, other);
    EXPECT_EQ(0, memcmp(m_context->vsConstShadow[52], shadow52, sizeof(shadow52)));
    m_context->device->GetVertexShaderConstantF(52, device, 4);
    EXPECT_EQ(0, memcmp(device, other, sizeof(other)));

    const float pixel[4] = { 0.5f, 0.25f, 0, 1 };
    Dx9SetPsConst(m_context, 3, pixel);
    EXPECT_EQ(0, memcmp(m_context->psConstShadow[3], pixel, sizeof(pixel)));
}

// Stage shaders built from definitions the test hands out in place of the core's.
namespace {

struct StagetestPass {
    std::vector<std::array<uint32_t, 9>> defs;
    uint32_t                             shaderFlags;
};
std::vector<StagetestPass> s_stagetestPasses;
std::vector<unsigned>      s_stagetestAsked;

bool StagetestGetPass (unsigned, unsigned pass, unsigned * stageCounts, uint32_t * stageWords, unsigned * shaderFlags,
                       bool * isLast) {
    s_stagetestAsked.push_back(stageCounts[pass]);
    if (pass >= s_stagetestPasses.size())
        return false;
    const StagetestPass & p = s_stagetestPasses[pass];
    if (p.defs.size() > stageCounts[pass])
        return false;
    stageCounts[pass] = (unsigned) p.defs.size();
    for (size_t i = 0; i < p.defs.size(); ++i)
        memcpy(stageWords + 9 * i, p.defs[i].data(), 36);
    *shaderFlags = p.shaderFlags;
    *isLast      = pass + 1 == s_stagetestPasses.size();
    return true;
}

constexpr uint32_t N = 0xFFFFFFFF;

std::array<uint32_t, 9> StagetestFinal (uint32_t blend, uint32_t texFlags = 0) {
    return { 0, blend, 24, texFlags, N, N, N, N, N };
}

class Dx9Stage : public Dx9Draw {
protected:
    void SetUp () override {
        Dx9Draw::SetUp();
        if (HasFatalFailure())
            return;
        m_saved = Dx9Callbacks();
        const_cast<DdiCallbacks &>(Dx9Callbacks()).DdiShaderGetPass = StagetestGetPass;
        s_stagetestAsked.clear();
    }
    void TearDown () override {
        if (m_shader)
            delete m_shader;
        if (m_context)
            const_cast<DdiCallbacks &>(Dx9Callbacks()) = m_saved;
        Dx9Draw::TearDown();
    }
    // A shader id no material uses.
    IDx9::DxShader * Build (std::vector<StagetestPass> passes) {
        s_stagetestPasses = std::move(passes);
        delete m_shader;
        unsigned id = 4000;
        if (m_context->shaderArray.Count() <= id) {
            unsigned count = m_context->shaderArray.Count();
            m_context->shaderArray.SetCount(id + 1);
            m_context->shaderArray.ZeroRange(count, id + 1 - count);
        }
        m_shader = Dx9ShaderCreateStage(m_context, id);
        return m_shader;
    }
    DWORD Render (D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        m_context->device->GetRenderState(state, &value);
        return value;
    }
    DWORD Stage (unsigned stage, D3DTEXTURESTAGESTATETYPE state) {
        DWORD value = 0;
        m_context->device->GetTextureStageState(stage, state, &value);
        return value;
    }

    DdiCallbacks     m_saved  = {};
    IDx9::DxShader * m_shader = nullptr;
};

} // namespace

TEST_F(Dx9Stage, DiffuseSelectBuildsTheStageAndNoBlending) {
    IDx9::DxShader * shader = Build({ { { { 0x10, 0, 16, 0, N, N, N, N, N }, StagetestFinal(0) }, 0 } });
    ASSERT_EQ(1u, shader->GetPassCount());
    IDx9::DxPassSetup setup = {};
    ASSERT_TRUE(shader->BeginPass(0, &setup));
    EXPECT_EQ((DWORD) D3DTOP_SELECTARG1, Stage(0, D3DTSS_COLOROP));
    EXPECT_EQ((DWORD) D3DTA_DIFFUSE, Stage(0, D3DTSS_COLORARG1));
    EXPECT_EQ((DWORD) D3DTOP_SELECTARG2, Stage(0, D3DTSS_ALPHAOP));
    EXPECT_EQ(0u, Render(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ((DWORD) D3DCULL_NONE, Render(D3DRS_CULLMODE));
    EXPECT_EQ(1u, setup.samplerCount);
    EXPECT_EQ(0u, setup.passFlags);

    uint32_t vsId = 0, lighting = 0, texGen[8] = {};
    unsigned texCount = 0;
    shader->GetPassVertexShader(0, &vsId, &lighting, &texCount, texGen);
    EXPECT_EQ(N, vsId);
    EXPECT_EQ(1u, lighting) << "the stage reads the vertex colour";
    EXPECT_EQ(N, texGen[0]) << "no texture";
}

TEST_F(Dx9Stage, AStageTheDeviceCannotDoIsAskedForWithOneFewer) {
    m_context->deviceInfo.maxTextureStages = 4;
    // Five definitions whose fourth stage cannot be built; the core then
    // offers the pass with four.
    std::array<uint32_t, 9> plain = { 0x10, 0, 16, 0, N, N, N, N, N };
    std::array<uint32_t, 9> bad   = { 0x10, 1, 16, 0, N, N, N, N, N };
    Build({ { { plain, plain, plain, bad, StagetestFinal(0) }, 0 } });
    EXPECT_EQ((std::vector<unsigned>{ 5, 4 }), s_stagetestAsked);
    EXPECT_EQ(0u, m_shader->GetPassCount()) << "the core had nothing with four";
    EXPECT_FALSE(m_shader->IsValid());
}

TEST_F(Dx9Stage, MorePassesThanAShaderHoldsLeaveItInvalid) {
    std::array<uint32_t, 9> plain = { 0x10, 0, 16, 0, N, N, N, N, N };
    Build(std::vector<StagetestPass>(9, { { plain, StagetestFinal(0) }, 0 }));
    EXPECT_EQ(8u, s_stagetestAsked.size()) << "the ninth pass is never asked for";
    EXPECT_EQ(0u, m_shader->GetPassCount());
    EXPECT_FALSE(m_shader->IsValid());
    // Eight passes still fit.
    Build(std::vector<StagetestPass>(8, { { plain, StagetestFinal(0) }, 0 }));
    EXPECT_EQ(8u, m_shader->GetPassCount());
}

TEST_F(Dx9Stage, FrameBlendsSetAlphaTestsAndFogColours) {
    struct Case {
        uint32_t blend;
        DWORD    src, dest, func, ref;
        DWORD    fog;  // with fog on; 0x12345678 is the device's own colour
    };
    const Case cases[] = {
        { 8, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, D3DCMP_LESSEQUAL, 0xFE, 0x12345678 },
        { 22, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, D3DCMP_GREATEREQUAL, 1, 0x12345678 },
        { 2, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCMP_LESSEQUAL, 0x7F, 0x12345678 },
        { 5, D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DCMP_GREATEREQUAL, 0, 0 },
        { 14, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, D3DCMP_ALWAYS, 0, 0xFF7F7F7F },
        { 7, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DCMP_GREATEREQUAL, 1, 0x12345678 },
    };
    m_context->fogEnabled   = 1;
    m_context->fogColorArgb = 0x12345678;
    for (const Case & test : cases) {
        SCOPED_TRACE(test.blend);
        IDx9::DxShader * shader = Build({ { { { 0x10, 0, 16, 0, N, N, N, N, N }, StagetestFinal(test.blend) }, 0 } });
        IDx9::DxPassSetup setup = {};
        ASSERT_TRUE(shader->BeginPass(0, &setup));
        EXPECT_EQ(test.src, Render(D3DRS_SRCBLEND));
        EXPECT_EQ(test.dest, Render(D3DRS_DESTBLEND));
        EXPECT_EQ(1u, Render(D3DRS_ALPHABLENDENABLE));
        EXPECT_EQ(test.func, Render(D3DRS_ALPHAFUNC));
        EXPECT_EQ(test.ref, Render(D3DRS_ALPHAREF));
        EXPECT_EQ(test.fog, Render(D3DRS_FOGCOLOR));
    }
    m_context->fogEnabled = 0;
}

TEST_F(Dx9Stage, TwoPassStageMaterialDrawsBothPasses) {
    // Pass 0 writes the diffuse colour, pass 1 adds it again (ONE, ONE).
    std::array<uint32_t, 9> diffuse = { 0x10 | 0x20, 0, 0, 0, N, N, N, N, N };
    IDx9::DxShader * shader = Build({ { { diffuse, StagetestFinal(0) }, 0 }, { { diffuse, StagetestFinal(3) }, 0 } });
    ASSERT_EQ(2u, shader->GetPassCount());
    EXPECT_TRUE(shader->IsValid());
    IDx9::DxPassSetup setup = {};
    ASSERT_TRUE(shader->BeginPass(1, &setup));
    EXPECT_EQ((DWORD) D3DBLEND_ONE, Render(D3DRS_DESTBLEND));
    ASSERT_TRUE(shader->BeginPass(0, &setup));
    EXPECT_EQ(0u, Render(D3DRS_ALPHABLENDENABLE)) << "the first pass puts blending back";
}

namespace {

// Passes begun in order; draws with the generated vertex shader.
class DrawtestPasses final : public IDx9::DxShader {
public:
    DrawtestPasses (IDx9::DxContext * context, unsigned shaderId, unsigned passes)
        : DxShader(context, shaderId), m_passes(passes) {}
    bool BeginPass (unsigned pass, IDx9::DxPassSetup * setup) override {
        begun.push_back(pass);
        *setup = {};
        return true;
    }
    unsigned GetPassCount () override { return m_passes; }
    void     GetPassVertexShader (unsigned, uint32_t * vsId, uint32_t * lighting, unsigned * texCount,
                                  uint32_t[8]) override {
        *vsId     = 0xFFFFFFFF;
        *lighting = 0;
        *texCount = 0;
    }
    bool IsValid () override { return m_passes != 0; }

    std::vector<unsigned> begun;

private:
    unsigned m_passes;
};

unsigned s_drawtestCounters[GR_COUNTERS];

void DrawtestAddCounter (unsigned counter, unsigned amount) {
    if (counter < GR_COUNTERS)
        s_drawtestCounters[counter] += amount;
}

} // namespace

TEST_F(Dx9DrawOrder, PassesRunOverTheWholeGroupAndEmptyShadersAreSkipped) {
    HGrModel model     = Box(Solid(0xFFFFFFFF), { 0, 0, 0 }, 1);
    unsigned modelId   = GrModelFromHandle(model)->GetId();
    unsigned transform = GrModelFromHandle(model)->m_frustum->GetId();
    unsigned geoset    = Geoset(GR_FVF_POSITION);
    if (m_context->shaderArray.Count() <= 4001) {
        unsigned count = m_context->shaderArray.Count();
        m_context->shaderArray.SetCount(4002);
        m_context->shaderArray.ZeroRange(count, 4002 - count);
    }
    auto * three = new DrawtestPasses(m_context, 4000, 3);
    auto * none  = new DrawtestPasses(m_context, 4001, 0);

    DdiCallbacks saved = Dx9Callbacks();
    const_cast<DdiCallbacks &>(Dx9Callbacks()).GrPerfAddCounter = DrawtestAddCounter;
    memset(s_drawtestCounters, 0, sizeof(s_drawtestCounters));

    DrawtestBatch batch;
    batch.Shader(4001, 0);
    batch.Item(geoset, 0, modelId, transform);
    batch.Shader(4000, 0);
    for (unsigned i = 0; i < 4; ++i)
        batch.Item(geoset, 0, modelId, transform);
    EXPECT_EQ((unsigned) DDI_OK, Dx9DrawBatch(m_context, batch.Finish()));
    Dx9EndScene(m_context);
    const_cast<DdiCallbacks &>(Dx9Callbacks()) = saved;

    EXPECT_EQ(12u, s_drawtestCounters[GR_COUNTER_DRAW_CALLS]);
    EXPECT_EQ(3u, s_drawtestCounters[GR_COUNTER_MATERIAL_PASSES]);
    EXPECT_EQ((std::vector<unsigned>{ 0, 1, 2 }), three->begun);
    EXPECT_TRUE(none->begun.empty());
    EXPECT_EQ(0u, m_context->drawInBatch);
    delete three;
    delete none;
}

namespace {

// A material blob of the header and this shader set.
HGrMaterial DrawtestBlobMaterial (const Dx9TestShaderSet & set) {
    kmattest::HeaderFields fields;
    fields.texArrayRange = 0;
    fields.textureCount  = 0;
    std::vector<uint8_t> chunk = Dx9TestSetWriter::Write(set);
    kmattest::Blob       blob;
    blob.Chunk("GRMT", kmattest::Header(fields)).Chunk("DX9S", { chunk.begin() + 8, chunk.end() });
    return GrMaterialCreateFromData((unsigned) blob.Data().size(), blob.Data().data(), 0, nullptr, 0, nullptr, 0);
}

// One technique "high" of one pass whose pixel program outputs the named
// material constant.
Dx9TestShaderSet DrawtestConstantSet (const char constant[]) {
    Dx9TestShaderSet set;
    set.shaders = { Dx9TestShaderRecord(Dx9TestPixelProgram(), { { constant, 0x10000 } }) };
    Dx9TestTechnique technique;
    technique.name   = "high";
    technique.passes = { Dx9TestPass() };
    set.techniques   = { technique };
    return set;
}

} // namespace

// Names of single matrix rows that precompiled programs read; anything else
// stays a material constant.
TEST(Dx9DrawConst, NamedRowsOfTheDrawsMatrices) {
    const struct {
        const char * name;
        bool         named;
        uint8_t      source, transform, row;
    } cases[] = {
        { "grWorldViewProjT3", true, DX9_ROW_WORLD_VIEW_PROJ, 0, 3 },
        { "grWorldViewT2", true, DX9_ROW_WORLD_VIEW, 0, 2 },
        { "grWorldT0", true, DX9_ROW_WORLD, 0, 0 },
        { "grTexTrans3T1", true, DX9_ROW_TEXTURE, 3, 1 },
        { "grWorldViewT3", false, 0, 0, 0 },      // world-view has three rows
        { "grWorldViewProjT12", false, 0, 0, 0 },
        { "grTexTrans1", false, 0, 0, 0 },
        { "grWorldViewProj", false, 0, 0, 0 },
        { "skyHazeScale", false, 0, 0, 0 },
    };
    for (const auto & c : cases) {
        IDx9::DxNamedRow row = {};
        ASSERT_EQ(c.named, Dx9NamedRowParse(c.name, &row)) << c.name;
        if (!c.named)
            continue;
        EXPECT_EQ(c.source, row.source) << c.name;
        EXPECT_EQ(c.transform, row.transform) << c.name;
        EXPECT_EQ(c.row, row.row) << c.name;
    }
    EXPECT_FALSE(Dx9NamedRowParse(nullptr, nullptr));
}

TEST_F(Dx9Draw, BlobMaterialDrawsItsPixelProgramWithADeviceConstant) {
    // ps.1.1 / mov r0, c0, where c0 is the material constant "drawtestTint".
    unsigned tint = GrMatConstRegister("drawtestTint", 1);
    HGrMaterial material = DrawtestBlobMaterial(DrawtestConstantSet("drawtestTint"));
    ASSERT_TRUE(material);
    m_materials.push_back(material);
    HGrModel box = Box(material, { 0, 0, 0 }, 5);

    const float value[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    GrDeviceSetConstant(m_device, tint, value);
    std::vector<uint32_t> pixels = Frame({ box });
    EXPECT_PRED2(Near, 0xFF4080BFu, At(pixels, DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2));
    EXPECT_EQ(DRAWTEST_CLEAR, At(pixels, 0, 0));
    unsigned shaderId = GrMaterialFromHandle(material)->m_shader->GetId();
    ASSERT_LT(shaderId, m_context->shaderArray.Count());
    ASSERT_TRUE(m_context->shaderArray[shaderId]);
    EXPECT_TRUE(m_context->shaderArray[shaderId]->IsValid()) << "drawn by its technique";

    const float other[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
    GrDeviceSetConstant(m_device, tint, other);
    EXPECT_PRED2(Near, 0xFFFF0000u, At(Frame({ box }), DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2));
}

namespace {

std::vector<std::string> s_drawtestTrace;

void DrawtestTrace (const char * text) {
    s_drawtestTrace.push_back(text);
}

} // namespace

TEST_F(Dx9Draw, PixelConstantNobodySetIsZeroAndTraced) {
    unsigned missing = GrMatConstRegister("drawtestMissing", 1);
    HGrMaterial material = DrawtestBlobMaterial(DrawtestConstantSet("drawtestMissing"));
    ASSERT_TRUE(material);
    m_materials.push_back(material);
    HGrModel box = Box(material, { 0, 0, 0 }, 5);

    // Whatever the register held before, the pixel program reads zero.
    const float before[4] = { 1, 1, 1, 1 };
    Dx9SetPsConst(m_context, 0, before);
    s_drawtestTrace.clear();
    Dx9SetTraceHook(DrawtestTrace);
    uint32_t centre = At(Frame({ box }), DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2);
    Dx9SetTraceHook(nullptr);
    EXPECT_EQ(0u, centre & 0xFFFFFF);
    ASSERT_FALSE(s_drawtestTrace.empty());
    std::string expected = "Shader constant " + std::to_string(missing) + " (\"drawtestMissing\") has not been set (model=0x";
    EXPECT_EQ(expected, s_drawtestTrace[0].substr(0, expected.size()));
}

namespace {

// A fault-injecting wrapper around the device's own DrawIndexedPrimitive:
// every call draws for real, and the call numbered s_drawtestFailAt then
// answers DRIVERINTERNALERROR. The device's table of methods is copied with
// that one entry replaced, and put back afterwards.
using DrawtestDrawIndexed = HRESULT (STDMETHODCALLTYPE *)(IDirect3DDevice9 *, D3DPRIMITIVETYPE, INT, UINT, UINT,
                                                          UINT, UINT);
DrawtestDrawIndexed s_drawtestRealDraw = nullptr;
unsigned            s_drawtestDraws    = 0;
unsigned            s_drawtestFailAt   = 0;

HRESULT STDMETHODCALLTYPE DrawtestFaultyDraw (IDirect3DDevice9 * device, D3DPRIMITIVETYPE type, INT base,
                                              UINT minIndex, UINT vertices, UINT start, UINT primitives) {
    HRESULT result = s_drawtestRealDraw(device, type, base, minIndex, vertices, start, primitives);
    return ++s_drawtestDraws == s_drawtestFailAt ? D3DERR_DRIVERINTERNALERROR : result;
}

// The slot of a virtual method in the table (the compiler's encoding of a
// pointer to a virtual member: one plus the byte offset).
template <class Method> size_t DrawtestSlot (Method method) {
    ptrdiff_t raw;
    static_assert(sizeof(method) >= sizeof(raw));
    memcpy(&raw, &method, sizeof(raw));
    return (size_t) (raw - 1) / sizeof(void *);
}

class DrawtestFaultInjection {
public:
    DrawtestFaultInjection (IDirect3DDevice9 * device, unsigned failAt) : m_device(device) {
        m_original = *(void ***) device;
        size_t slots = DrawtestSlot(&IDirect3DDevice9::CreateQuery) + 1;
        m_table.assign(m_original, m_original + slots);
        size_t draw        = DrawtestSlot(&IDirect3DDevice9::DrawIndexedPrimitive);
        s_drawtestRealDraw = (DrawtestDrawIndexed) m_original[draw];
        m_table[draw]      = (void *) DrawtestFaultyDraw;
        s_drawtestDraws    = 0;
        s_drawtestFailAt   = failAt;
        *(void ***) device = m_table.data();
    }
    ~DrawtestFaultInjection () { *(void ***) m_device = m_original; }

private:
    IDirect3DDevice9 *  m_device;
    void **             m_original;
    std::vector<void *> m_table;
};

} // namespace

TEST_F(Dx9DrawOrder, InjectedDriverErrorEndsTheBatchAfterThatRecord) {
    HGrModel model     = Box(Solid(0xFFFFFFFF), { 0, 0, 0 }, 1);
    unsigned modelId   = GrModelFromHandle(model)->GetId();
    unsigned transform = GrModelFromHandle(model)->m_frustum->GetId();
    unsigned geoset    = Geoset(GR_FVF_POSITION);
    if (m_context->shaderArray.Count() <= 4000) {
        unsigned count = m_context->shaderArray.Count();
        m_context->shaderArray.SetCount(4001);
        m_context->shaderArray.ZeroRange(count, 4001 - count);
    }
    auto * one = new DrawtestPasses(m_context, 4000, 1);
    DrawtestBatch batch;
    batch.Shader(4000, 0);
    for (unsigned i = 0; i < 4; ++i)
        batch.Item(geoset, 0, modelId, transform);

    DdiCallbacks saved = Dx9Callbacks();
    const_cast<DdiCallbacks &>(Dx9Callbacks()).GrPerfAddCounter = DrawtestAddCounter;
    memset(s_drawtestCounters, 0, sizeof(s_drawtestCounters));
    unsigned first, second;
    {
        DrawtestFaultInjection fault(m_context->device, 2);
        first = Dx9DrawBatch(m_context, batch.Finish());
        EXPECT_EQ(2u, s_drawtestDraws) << "no draw after the failing one";
        EXPECT_EQ(1u, m_context->needsReset);
        // Until the reset, a batch draws nothing.
        second = Dx9DrawBatch(m_context, batch.Finish());
        EXPECT_EQ(2u, s_drawtestDraws);
    }
    const_cast<DdiCallbacks &>(Dx9Callbacks()) = saved;
    EXPECT_EQ((unsigned) DDI_ERR_SKIPPED, first);
    EXPECT_EQ((unsigned) DDI_ERR_SKIPPED, second);
    EXPECT_EQ(2u, s_drawtestCounters[GR_COUNTER_DRAW_CALLS]) << "the counters include the failed draw";
    EXPECT_EQ(0u, m_context->drawInBatch);
    IDirect3DVertexBuffer9 * stream = nullptr;
    UINT                     offset = 0, stride = 0;
    EXPECT_EQ(D3D_OK, m_context->device->GetStreamSource(0, &stream, &offset, &stride));
    EXPECT_EQ(nullptr, stream) << "the stream is unbound after the shortened batch too";
    m_context->needsReset = 0;
    Dx9EndScene(m_context);
    delete one;
}

TEST_F(Dx9Draw, BlobMaterialSamplesItsLayerThroughGeneratedCoordinates) {
    // ps.1.1 / tex t0 / mov r0, t0: the texture as it is.
    const std::vector<uint32_t> sampleTexture = { 0xFFFF0101, 0x00000042, 0xB00F0000, 0x00000001,
                                                  0x800F0000, 0xB0E40000, 0x0000FFFF };
    Dx9TestShaderSet set;
    set.shaders  = { Dx9TestShaderRecord(sampleTexture) };
    set.samplers = { { 0, { 1u << D3DSAMP_MAGFILTER | 1u << D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_POINT } } };
    Dx9TestPass pass;
    pass.samplers      = { 0 };
    pass.texGen        = { 0 };  // the geoset's first texture set
    pass.materialWords = { 0xFFFFFFFF };
    Dx9TestTechnique technique;
    technique.name   = "high";
    technique.passes = { pass };
    set.techniques   = { technique };

    kmattest::HeaderFields fields;
    std::vector<uint8_t> chunk = Dx9TestSetWriter::Write(set);
    kmattest::Blob       blob;
    blob.Chunk("GRMT", kmattest::Header(fields)).Chunk("DX9S", { chunk.begin() + 8, chunk.end() });
    HGrTexture  texture  = GrTextureCreateSolid(0xFF00FF00);
    HGrMaterial material = GrMaterialCreateFromData((unsigned) blob.Data().size(), blob.Data().data(), 1, &texture,
                                                    0, nullptr, 0);
    HandleClose(texture);
    ASSERT_TRUE(material);
    m_materials.push_back(material);
    HGrModel box = Box(material, { 0, 0, 0 }, 5);
    std::vector<uint32_t> pixels = Frame({ box });
    EXPECT_PRED2(Near, 0xFF00FF00u, At(pixels, DRAWTEST_WIDTH / 2, DRAWTEST_HEIGHT / 2));
    EXPECT_EQ(DRAWTEST_CLEAR, At(pixels, 0, 0));
}

TEST_F(Dx9Draw, SecondPassAddsToTheFirst) {
    // With one stage a pass, the second layer's addition becomes a second
    // pass that adds its texture to the frame.
    m_context->deviceInfo.maxTextureStages = 1;
    HGrTexture     textures[2] = { GrTextureCreateSolid(0xFF400000), GrTextureCreateSolid(0xFF004000) };
    const unsigned ops[2]      = { GR_TEXOP_LOAD, 3 };
    HGrMaterial    material    = GrMaterialCreate(2, textures, ops, nullptr, nullptr, nullptr, 0, 2);
    HandleClose(textures[0]);
    HandleClose(textures[1]);
    ASSERT_TRUE(material);
    m_materials.push_back(material);
    HGrModel box = Box(material, { 0, 0, 0 }, 5);

    DdiCallbacks saved = Dx9Callbacks();
    const_cast<DdiCallbacks &>(Dx9Callbacks()).GrPerfAddCounter = DrawtestAddCounter;
    memset(s_drawtestCounters, 0, sizeof(s_drawtestCounters));
    std::vector<uint32_t> pixels = Frame({ box });
    const_cast<DdiCallbacks &>(Dx9Callbacks()) = saved;
    EXPECT_EQ(2u, s_drawtestCounters[GR_COUNTER_MATERIAL_PASSES]);
    EXPECT_EQ(2u, s_drawtestCounters[GR_COUNTER_DRAW_CALLS]);
    for (int dx : { -3, 0, 4 })
        EXPECT_PRED2(Near, 0xFF404000u, At(pixels, DRAWTEST_WIDTH / 2 + dx, DRAWTEST_HEIGHT / 2 + 1)) << dx;
    EXPECT_EQ(DRAWTEST_CLEAR, At(pixels, 0, 0));
}
