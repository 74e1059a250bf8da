// Precompiled shader records: the parser's bounds, the content hash, the
// constant names, and the cache's ids, reference counts, pixel shaders and
// precompiled vertex shaders on the real device of a core device. Refusals
// come from wrappers around the real create calls.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/dx9/tests/dx9shdrecbuild.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9shdrec.h"
#include "engine/gr/dx9/dx9vs.h"

#include "base/rtl/crc.h"
#include "base/rtl/prop.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grmat.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ShdBytes = std::vector<uint8_t>;

bool ShdParse (const ShdBytes & record, Dx9ShaderRecordView * view, size_t available = SIZE_MAX) {
    return Dx9ShaderRecordParse(record.data(), available == SIZE_MAX ? record.size() : available, view);
}

ShdBytes ShdVertexRecord () {
    return Dx9TestShaderRecord(Dx9TestVertexProgram(), { { "grWorldViewProj", 0x40000 }, { "shdTint", 0x10004 } });
}

} // namespace

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

TEST(Dx9ShdRecord, WellFormedRecordReadsAtAnyAlignment) {
    ShdBytes record = ShdVertexRecord();
    ShdBytes moved(record.size() + 3);
    memcpy(moved.data() + 3, record.data(), record.size());
    Dx9ShaderRecordView view, shifted;
    ASSERT_TRUE(ShdParse(record, &view));
    ASSERT_TRUE(Dx9ShaderRecordParse(moved.data() + 3, record.size(), &shifted));
    EXPECT_EQ(9u, shifted.tokenCount);
    EXPECT_EQ(0xA0E40000u, Dx9ShaderRecordToken(shifted, 7));
    EXPECT_FALSE(Dx9ShaderRecordIsPixel(shifted));
    ASSERT_EQ(2u, shifted.constCount);
    EXPECT_EQ(0x10004u, Dx9ShaderRecordRegister(shifted, 1));
    EXPECT_STREQ("shdTint", Dx9ShaderRecordName(shifted, 1));
    EXPECT_TRUE(Dx9ShaderRecordEqual(view, shifted));
    EXPECT_EQ(Dx9ShaderRecordHash(view), Dx9ShaderRecordHash(shifted));
}

TEST(Dx9ShdRecord, HashContinuesOverTokensRegistersAndNames) {
    ShdBytes record = ShdVertexRecord();
    Dx9ShaderRecordView view;
    ASSERT_TRUE(ShdParse(record, &view));
    // The same bytes in one run, names without terminators.
    ShdBytes run(record.begin() + 28, record.begin() + 28 + 4 * 9 + 4 * 2);
    for (const char * name : { "grWorldViewProj", "shdTint" })
        run.insert(run.end(), name, name + strlen(name));
    EXPECT_EQ(Hash32Compute(run.data(), run.size()), Dx9ShaderRecordHash(view));

    // Each field takes part in equality.
    Dx9ShaderRecordView other;
    ShdBytes renamed = Dx9TestShaderRecord(Dx9TestVertexProgram(), { { "grWorldViewProj", 0x40000 }, { "shdTInt", 0x10004 } });
    ShdBytes moved   = Dx9TestShaderRecord(Dx9TestVertexProgram(), { { "grWorldViewProj", 0x40000 }, { "shdTint", 0x10005 } });
    ShdBytes fewer   = Dx9TestShaderRecord(Dx9TestVertexProgram(), { { "grWorldViewProj", 0x40000 } });
    std::vector<uint32_t> tokens = Dx9TestVertexProgram();
    tokens[7] = 0xA0E40004;
    ShdBytes program = Dx9TestShaderRecord(tokens, { { "grWorldViewProj", 0x40000 }, { "shdTint", 0x10004 } });
    for (const ShdBytes * changed : { &renamed, &moved, &fewer, &program }) {
        ASSERT_TRUE(ShdParse(*changed, &other));
        EXPECT_FALSE(Dx9ShaderRecordEqual(view, other));
    }
}

TEST(Dx9ShdRecord, AnythingOutsideTheRecordIsRejected) {
    const ShdBytes good = ShdVertexRecord();
    const size_t   registers = 28 + 4 * 9, table = registers + 8;
    struct Case {
        const char * what;
        size_t       at;      // word to overwrite, or SIZE_MAX for none
        uint32_t     value;
        size_t       cut = 0;  // bytes taken from the available data
    };
    const Case cases[] = {
        { "shorter than the fixed fields", SIZE_MAX, 0, good.size() - 27 },
        { "size beyond the data", SIZE_MAX, 0, 1 },
        { "size below the fixed fields", 4, 19 },
        { "one token", 8, 1 },
        { "tokens past the end", 8, 0x100 },
        { "token count that wraps", 8, 0x40000000 },
        { "tokens before the record", 12, (uint32_t) -13 },
        { "constants past the end", 16, 0x20000000 },
        { "register words outside", 20, 0x10000 },
        { "name table outside", 24, (uint32_t) -25 },
        { "name outside", table + 4, 0x7FFFFFFF },
        { "name before the record", table, (uint32_t) -(int32_t) table - 1 },
        { "register run past the file", registers, 0xFF | 2u << 16 },
        { "end token missing", 28 + 4 * 8, 0 },
        { "end token before the last", 28 + 4 * 4, 0x0000FFFF },
    };
    for (const Case & c : cases) {
        ShdBytes record = good;
        if (c.at != SIZE_MAX)
            Dx9TestPut32(&record, c.at, c.value);
        Dx9ShaderRecordView view;
        EXPECT_FALSE(ShdParse(record, &view, record.size() - c.cut)) << c.what;
    }
    // The last name must end inside the record.
    ShdBytes unterminated = good;
    unterminated.back() = 'x';
    Dx9ShaderRecordView view;
    EXPECT_FALSE(ShdParse(unterminated, &view));
    // A register run that ends at c255 is the largest allowed.
    ShdBytes top = good;
    Dx9TestPut32(&top, registers, 0xFC | 4u << 16);
    EXPECT_TRUE(ShdParse(top, &view));
}

TEST(Dx9ShdRecord, EndTokensInsideLiteralsAndCommentsAreData) {
    // def c4, 1.0, <end word>, 0.5, 0 and a comment holding an end word.
    const std::vector<uint32_t> program = {
        0xFFFE0101, 0x00000051, 0xA00F0004, 0x3F800000, 0x0000FFFF, 0x3F000000, 0,
        0x0002FFFE, 0x0000FFFF, 0x0000FFFF,
        0x0000FFFF,
    };
    Dx9ShaderRecordView view;
    EXPECT_TRUE(ShdParse(Dx9TestShaderRecord(program), &view));
    // A comment that claims more words than remain hides the end token.
    std::vector<uint32_t> overlong = program;
    overlong[7] = 0x0005FFFE;
    EXPECT_FALSE(ShdParse(Dx9TestShaderRecord(overlong), &view));
}

TEST(Dx9ShdRecord, ConstantNamesAreCaseSensitive) {
    const std::pair<const char *, unsigned> cases[] = {
        { "grProjection", grProjection }, { "grWorldViewProj", grWorldViewProj }, { "grBones", grBones },
        { "grLightDirDiffuse7", grLightDirDiffuse0 + 7 }, { "grLightPtPos0", grLightPtPos0 },
        { "grTexTrans7", grTexTrans0 + 7 }, { "grHazeParams", grHazeParams }, { "grbones", DX9_CONST_MATERIAL },
        { "grLightPtPos8", DX9_CONST_MATERIAL }, { "gr", DX9_CONST_MATERIAL }, { "", DX9_CONST_MATERIAL },
        { "tint", DX9_CONST_MATERIAL }, { "xgrBones", DX9_CONST_MATERIAL },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.second, Dx9ConstSlotFromName(c.first)) << c.first;
}

// ---------------------------------------------------------------------------
// The cache without a device: ids and the caller's errors
// ---------------------------------------------------------------------------

TEST(Dx9ShdData, IdsAreSharedByContentAndReusedLastFreedFirst) {
    IDx9::DxShaderCache * cache = Dx9ShaderCacheCreate(nullptr);
    ShdBytes vertex = ShdVertexRecord(), pixel = Dx9TestShaderRecord(Dx9TestPixelProgram());
    ShdBytes other  = Dx9TestShaderRecord(Dx9TestPixelProgram(), { { "grModelColor", 0x10000 } });
    uint32_t a = Dx9ShaderCacheAddData(cache, vertex.data(), vertex.size());
    uint32_t b = Dx9ShaderCacheAddData(cache, pixel.data(), pixel.size());
    EXPECT_EQ(0u, a);
    EXPECT_EQ(1u, b);
    // The same record elsewhere, with more data behind it.
    ShdBytes copy = vertex;
    copy.insert(copy.end(), 16, 0xEE);
    EXPECT_EQ(a, Dx9ShaderCacheAddData(cache, copy.data(), copy.size()));
    Dx9ShaderCacheReleaseData(cache, a);
    EXPECT_EQ(a, Dx9ShaderCacheAddData(cache, vertex.data(), vertex.size())) << "one release keeps it";
    Dx9ShaderCacheReleaseData(cache, a);
    Dx9ShaderCacheReleaseData(cache, a);
    Dx9ShaderCacheReleaseData(cache, b);
    EXPECT_EQ(b, Dx9ShaderCacheAddData(cache, other.data(), other.size()));
    EXPECT_EQ(a, Dx9ShaderCacheAddData(cache, pixel.data(), pixel.size()));
    EXPECT_EQ(2u, Dx9ShaderCacheAddData(cache, vertex.data(), vertex.size()));

    ShdBytes broken = vertex;
    Dx9TestPut32(&broken, 8, 0);
    EXPECT_EQ(DX9_SHADER_ID_NONE, Dx9ShaderCacheAddData(cache, broken.data(), broken.size()));
    EXPECT_EQ(DX9_SHADER_ID_NONE, Dx9ShaderCacheAddData(cache, vertex.data(), vertex.size() - 1));
    for (uint32_t id : { 0u, 1u, 2u })
        Dx9ShaderCacheReleaseData(cache, id);
    Dx9ShaderCacheDestroy(cache);
}

TEST(Dx9ShdData, CallerErrorsAssert) {
    IDx9::DxShaderCache * cache = Dx9ShaderCacheCreate(nullptr);
    ShdBytes vertex = ShdVertexRecord(), pixel = Dx9TestShaderRecord(Dx9TestPixelProgram());
    uint32_t vs = Dx9ShaderCacheAddData(cache, vertex.data(), vertex.size());
    uint32_t ps = Dx9ShaderCacheAddData(cache, pixel.data(), pixel.size());
    const TArray<uint32_t> * map;
    EXPECT_ASSERT(Dx9ShaderCacheGetPixelShader(cache, &map, vs), "ptr->isPixelShader");
    EXPECT_ASSERT(Dx9ShaderCacheGetPixelShader(cache, &map, 2), "pixelShaderId < m_shaderData.Count()");
    EXPECT_ASSERT(Dx9ShaderCacheGetVertexShader(cache, &map, ps, 0, 0, 0, nullptr, 0), "!vsData->isPixelShader");
    EXPECT_ASSERT(Dx9ShaderCacheGetVertexShader(cache, &map, 7, 0, 0, 0, nullptr, 0), "data");
    Dx9ShaderCacheReleaseData(cache, ps);
    EXPECT_ASSERT(Dx9ShaderCacheGetPixelShader(cache, &map, ps), "ptr");
    EXPECT_ASSERT(Dx9ShaderCacheReleaseData(cache, ps), "data");
    EXPECT_ASSERT(Dx9ShaderCacheDestroy(cache), "!m_refCount");
    Dx9ShaderCacheReleaseData(cache, vs);
    Dx9ShaderCacheDestroy(cache);
}

// ---------------------------------------------------------------------------
// The cache of a core device on the real Direct3D device
// ---------------------------------------------------------------------------

namespace {

struct ShdCreates {
    unsigned vertex = 0, pixel = 0;
    unsigned refuseVertex = 0, refusePixel = 0;  // calls still to refuse
};
ShdCreates s_shdCreates;

HRESULT ShdDataCreateVertex (IDirect3DDevice9 * device, const DWORD tokens[], IDirect3DVertexShader9 ** shader) {
    ++s_shdCreates.vertex;
    if (s_shdCreates.refuseVertex) {
        --s_shdCreates.refuseVertex;
        return D3DERR_INVALIDCALL;
    }
    return device->CreateVertexShader(tokens, shader);
}

HRESULT ShdDataCreatePixel (IDirect3DDevice9 * device, const DWORD tokens[], IDirect3DPixelShader9 ** shader) {
    ++s_shdCreates.pixel;
    if (s_shdCreates.refusePixel) {
        --s_shdCreates.refusePixel;
        return D3DERR_INVALIDCALL;
    }
    return device->CreatePixelShader(tokens, shader);
}

class Dx9ShdDevice : public Dx9Test {
protected:
    void SetUp () override {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        s_shdCreates = {};
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, kShdSize);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, kShdSize);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        m_context = Dx9DeviceTableGet(GrDeviceFromHandle(m_device)->GetId());
        ASSERT_TRUE(m_context && m_context->device && m_context->shaderCache);
        m_cache = m_context->shaderCache;
        Dx9ShaderCacheSetCreateVertexShader(m_cache, ShdDataCreateVertex);
        Dx9ShaderCacheSetCreatePixelShader(m_cache, ShdDataCreatePixel);
    }
    void TearDown () override {
        for (uint32_t id : m_ids)
            Dx9ShaderCacheReleaseData(m_cache, id);
        if (m_device)
            HandleClose(m_device);
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
        Dx9Test::TearDown();
    }

    uint32_t Add (const ShdBytes & record) {
        uint32_t id = Dx9ShaderCacheAddData(m_cache, record.data(), record.size());
        EXPECT_NE(DX9_SHADER_ID_NONE, id);
        m_ids.push_back(id);
        return id;
    }
    void Release (uint32_t id) {
        for (auto at = m_ids.begin(); at != m_ids.end(); ++at) {
            if (*at == id) {
                m_ids.erase(at);
                break;
            }
        }
        Dx9ShaderCacheReleaseData(m_cache, id);
    }
    IDirect3DVertexShader9 * Vertex (uint32_t id, const TArray<uint32_t> ** map, uint32_t features = 0,
                                     uint32_t fvf = 0, std::vector<uint32_t> texGen = {}) {
        return Dx9ShaderCacheGetVertexShader(m_cache, map, id, features, fvf, (unsigned) texGen.size(),
                                             texGen.data(), m_context->maxGroupMatrices);
    }

    // A full-target quad drawn with the two shaders; the centre pixel.
    uint32_t Draw (IDirect3DVertexShader9 * vs, IDirect3DPixelShader9 * ps) {
        IDirect3DDevice9 * device = m_context->device;
        const float quad[4][3] = { { -1, -1, 0.5f }, { -1, 1, 0.5f }, { 1, -1, 0.5f }, { 1, 1, 0.5f } };
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetFVF(D3DFVF_XYZ);
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        EXPECT_EQ(D3D_OK, device->BeginScene());
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
        device->EndScene();
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);

        IDirect3DSurface9 * target = nullptr, * copy = nullptr;
        device->GetRenderTarget(0, &target);
        D3DSURFACE_DESC desc = {};
        target->GetDesc(&desc);
        device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
        uint32_t pixel = 0xDEADBEEF;
        if (copy && device->GetRenderTargetData(target, copy) == D3D_OK) {
            D3DLOCKED_RECT locked;
            if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
                const uint8_t * row = (const uint8_t *) locked.pBits + locked.Pitch * (desc.Height / 2);
                pixel = ((const uint32_t *) row)[desc.Width / 2] & 0xFFFFFF;
                copy->UnlockRect();
            }
        }
        if (copy)
            copy->Release();
        target->Release();
        return pixel;
    }

    static constexpr int   kShdSize = 16;
    PropContext *          m_prop    = nullptr;
    HGrDevice              m_device  = nullptr;
    IDx9::DxContext *      m_context = nullptr;
    IDx9::DxShaderCache *  m_cache   = nullptr;
    std::vector<uint32_t>  m_ids;
};

std::vector<uint32_t> ShdMap (const TArray<uint32_t> * map) {
    return std::vector<uint32_t>(map->Ptr(), map->Ptr() + map->Count());
}

} // namespace

TEST_F(Dx9ShdDevice, PixelShaderMapIsSortedAndNamesMaterialConstants) {
    uint32_t id = Add(Dx9TestShaderRecord(Dx9TestPixelProgram(), {
        { "shdGlow", 0x20003 }, { "grModelColor", 0x10000 }, { "grLightAmbient", 0x10001 } }));
    const TArray<uint32_t> * map = nullptr;
    IDirect3DPixelShader9 * shader = Dx9ShaderCacheGetPixelShader(m_cache, &map, id);
    ASSERT_TRUE(shader);
    const uint32_t glow = DX9_CONST_MATERIAL + GrMatConstRegister("shdGlow", 2);
    EXPECT_EQ((std::vector<uint32_t>{ grLightAmbient, 0x10001, grModelColor, 0x10000, glow, 0x20003 }), ShdMap(map));
    EXPECT_EQ(shader, Dx9ShaderCacheGetPixelShader(m_cache, &map, id));
    EXPECT_EQ(1u, s_shdCreates.pixel);

    // A single pair stays as it is.
    uint32_t single = Add(Dx9TestShaderRecord(Dx9TestPixelProgram(), { { "shdGlow", 0x20005 } }));
    Dx9ShaderCacheGetPixelShader(m_cache, &map, single);
    EXPECT_EQ((std::vector<uint32_t>{ glow, 0x20005 }), ShdMap(map));
}

TEST_F(Dx9ShdDevice, RefusedPixelShaderIsTriedAgainWithItsFirstMap) {
    uint32_t id = Add(Dx9TestShaderRecord(Dx9TestPixelProgram(), { { "grModelColor", 0x10000 } }));
    s_shdCreates.refusePixel = 1;
    const TArray<uint32_t> * map = nullptr;
    EXPECT_FALSE(Dx9ShaderCacheGetPixelShader(m_cache, &map, id));
    const TArray<uint32_t> * first = map;
    EXPECT_EQ((std::vector<uint32_t>{ grModelColor, 0x10000 }), ShdMap(map));
    EXPECT_TRUE(Dx9ShaderCacheGetPixelShader(m_cache, &map, id));
    EXPECT_EQ(first, map);
    EXPECT_EQ(2u, map->Count()) << "the map is built once";
    EXPECT_EQ(2u, s_shdCreates.pixel);
}

TEST_F(Dx9ShdDevice, PrecompiledVertexProgramIsOneEntryWhateverTheKeyWords) {
    uint32_t id = Add(ShdVertexRecord());
    const TArray<uint32_t> * map = nullptr, * again = nullptr;
    IDirect3DVertexShader9 * shader = Vertex(id, &map);
    ASSERT_TRUE(shader);
    const uint32_t tint = DX9_CONST_MATERIAL + GrMatConstRegister("shdTint", 1);
    EXPECT_EQ((std::vector<uint32_t>{ grWorldViewProj, 0x40000, tint, 0x10004 }), ShdMap(map));
    EXPECT_EQ(shader, Vertex(id, &again, VS_FEATURE_DIFFUSE | 1, 0x112, { 0, 1 }));
    EXPECT_EQ(map, again);
    EXPECT_EQ(1u, s_shdCreates.vertex);

    // The last release destroys the entry and its Direct3D shader.
    shader->AddRef();
    Release(id);
    EXPECT_EQ(0u, shader->Release());
    uint32_t back = Add(ShdVertexRecord());
    EXPECT_EQ(id, back);
    EXPECT_TRUE(Vertex(back, &map));
    EXPECT_EQ(2u, s_shdCreates.vertex);
}

TEST_F(Dx9ShdDevice, RefusedPrecompiledVertexProgramGivesNoShader) {
    uint32_t id = Add(ShdVertexRecord());
    s_shdCreates.refuseVertex = 1;
    const TArray<uint32_t> * map = nullptr;
    EXPECT_FALSE(Vertex(id, &map));
    ASSERT_TRUE(map);
    EXPECT_EQ(4u, map->Count());
    EXPECT_FALSE(Vertex(id, &map)) << "the key is served once";
    EXPECT_EQ(1u, s_shdCreates.vertex);
}

TEST_F(Dx9ShdDevice, PrecompiledProgramsDrawWithTheirMappedRegisters) {
    // The colour constant sits at c2 and the matrix at c4 in the records.
    std::vector<uint32_t> vsTokens = Dx9TestVertexProgram(), psTokens = Dx9TestPixelProgram();
    vsTokens[7] = 0xA0E40004;
    psTokens[3] = 0xA0E40002;
    uint32_t vsId = Add(Dx9TestShaderRecord(vsTokens, { { "grWorldViewProj", 0x40004 } }));
    uint32_t psId = Add(Dx9TestShaderRecord(psTokens, { { "grModelColor", 0x10002 } }));
    const TArray<uint32_t> * vsMap = nullptr, * psMap = nullptr;
    IDirect3DVertexShader9 * vs = Vertex(vsId, &vsMap);
    IDirect3DPixelShader9 *  ps = Dx9ShaderCacheGetPixelShader(m_cache, &psMap, psId);
    ASSERT_TRUE(vs && ps);

    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const float colour[4]    = { 0.25f, 0.5f, 1.0f, 1.0f };
    IDirect3DDevice9 * device = m_context->device;
    ASSERT_EQ(2u, vsMap->Count());
    ASSERT_EQ(2u, psMap->Count());
    ASSERT_EQ((uint32_t) grModelColor, (*psMap)[0]);
    device->SetVertexShaderConstantF((*vsMap)[1] & 0xFFFF, identity, (*vsMap)[1] >> 16);
    device->SetPixelShaderConstantF((*psMap)[1] & 0xFFFF, colour, (*psMap)[1] >> 16);
    uint32_t pixel = Draw(vs, ps);
    EXPECT_NEAR(64, (int) (pixel >> 16 & 0xFF), 2) << std::hex << pixel;
    EXPECT_NEAR(128, (int) (pixel >> 8 & 0xFF), 2) << std::hex << pixel;
    EXPECT_NEAR(255, (int) (pixel & 0xFF), 2) << std::hex << pixel;
}
