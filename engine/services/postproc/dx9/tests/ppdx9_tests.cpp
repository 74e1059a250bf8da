// The pass programs against Wine's own tools: the hand-written tokens equal
// what the system's assembler makes of their assembly, and a real Direct3D 9
// device accepts every one of them.

#include "testing/qvtest.h"
#include "engine/gr/dx9/tests/dx9baredevice.h"
#include "engine/services/postproc/postproclocal.h"

#include <windows.h>
#include <d3d9.h>
#include <d3dcompiler.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <string>

namespace {

std::string PostProcDx9Hex (const uint32_t * words, unsigned count) {
    std::string text;
    char        word[12];
    for (unsigned i = 0; i < count; ++i) {
        snprintf(word, sizeof(word), "%08x%c", words[i], i % 8 == 7 ? '\n' : ' ');
        text += word;
    }
    return text;
}

using PpDx9Assemble = HRESULT(WINAPI *)(const void *, SIZE_T, const char *, const D3D_SHADER_MACRO *, ID3DInclude *,
                                        UINT, ID3DBlob **, ID3DBlob **);

class PostProcDx9 : public ::testing::Test {
protected:
    void SetUp () override {
        m_compiler = LoadLibraryW(L"d3dcompiler_47.dll");
        ASSERT_TRUE(m_compiler);
        m_assemble = (PpDx9Assemble) (void *) GetProcAddress(m_compiler, "D3DAssemble");
        ASSERT_TRUE(m_assemble);
    }
    void TearDown () override {
        if (m_compiler)
            FreeLibrary(m_compiler);
    }

    HMODULE       m_compiler = nullptr;
    PpDx9Assemble m_assemble = nullptr;
};

} // namespace

TEST_F(PostProcDx9, TokensEqualTheAssembledText) {
    for (unsigned i = 0; i < POSTPROC_PROGRAMS; ++i) {
        const PostProcProgram & program = PostProcGetProgram(i);
        ID3DBlob * code   = nullptr;
        ID3DBlob * errors = nullptr;
        const HRESULT hr  = m_assemble(program.text, strlen(program.text), nullptr, nullptr, nullptr, 0, &code, &errors);
        const std::string message = errors ? std::string((const char *) errors->GetBufferPointer(), errors->GetBufferSize()) : "";
        if (errors)
            errors->Release();
        ASSERT_EQ(hr, S_OK) << i << " " << message;
        // As hex lines, so that a difference shows the instruction it is in.
        const auto * words = (const uint32_t *) code->GetBufferPointer();
        EXPECT_EQ(PostProcDx9Hex(words, unsigned(code->GetBufferSize() / 4)),
                  PostProcDx9Hex(program.tokens, program.count)) << "program " << i << "\n" << program.text;
        code->Release();
    }
}

namespace {

// A device drawing one pass program pair into a small render target, with
// the pass's constants and sampler states, and reading the result back.
class PostProcDx9Passes : public Dx9BareDeviceTest {
protected:
    PostProcDx9Passes () : Dx9BareDeviceTest(64) {}
    void TearDown () override {
        for (IDirect3DTexture9 * texture : m_textures)
            texture->Release();
        Dx9BareDeviceTest::TearDown();
    }

    // A texture of w x h pixels 0xAARRGGBB given by pixel(x, y).
    template <class F> IDirect3DTexture9 * Texture (unsigned w, unsigned h, F pixel) {
        IDirect3DTexture9 * texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (unsigned y = 0; y < h; ++y) {
            for (unsigned x = 0; x < w; ++x)
                ((uint32_t *) ((uint8_t *) locked.pBits + y * locked.Pitch))[x] = pixel(x, y);
        }
        texture->UnlockRect(0);
        m_textures.push_back(texture);
        return texture;
    }
    IDirect3DTexture9 * Flat (unsigned w, unsigned h, uint32_t argb) {
        return Texture(w, h, [argb] (unsigned, unsigned) { return argb; });
    }

    struct Pass {
        unsigned                         vs, ps;
        std::vector<IDirect3DTexture9 *> textures;  // by sampler
        std::vector<std::vector<float>>  vsConstants;  // from c4
        std::vector<std::vector<float>>  psConstants;  // from c0
        bool                             linear = true;
        bool                             blend  = false;
        uint32_t                         clear  = 0;
        bool                             grid   = false;  // the 40 x 40 vertex grid, else the quad
    };

    // Draws the pass over a w x h target cleared to pass.clear; its pixels.
    std::vector<uint32_t> Draw (const Pass & pass, unsigned w, unsigned h) {
        IDirect3DTexture9 * target = nullptr;
        EXPECT_EQ(m_device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                          nullptr), D3D_OK);
        IDirect3DSurface9 * surface = nullptr;
        target->GetSurfaceLevel(0, &surface);
        m_device->SetRenderTarget(0, surface);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, pass.clear, 1, 0);
        IDirect3DVertexShader9 * vs = nullptr;
        IDirect3DPixelShader9 *  ps = nullptr;
        m_device->CreateVertexShader((const DWORD *) PostProcGetProgram(pass.vs).tokens, &vs);
        m_device->CreatePixelShader((const DWORD *) PostProcGetProgram(pass.ps).tokens, &ps);
        m_device->SetVertexShader(vs);
        m_device->SetPixelShader(ps);
        for (unsigned i = 0; i < pass.vsConstants.size(); ++i)
            m_device->SetVertexShaderConstantF(4 + i, pass.vsConstants[i].data(), 1);
        for (unsigned i = 0; i < pass.psConstants.size(); ++i)
            m_device->SetPixelShaderConstantF(i, pass.psConstants[i].data(), 1);
        for (unsigned i = 0; i < pass.textures.size(); ++i) {
            m_device->SetTexture(i, pass.textures[i]);
            const DWORD filter = pass.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            m_device->SetSamplerState(i, D3DSAMP_MAGFILTER, filter);
            m_device->SetSamplerState(i, D3DSAMP_MINFILTER, filter);
            m_device->SetSamplerState(i, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            m_device->SetSamplerState(i, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        }
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, pass.blend);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetFVF(D3DFVF_XYZ);
        const float quad[6][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 1, 0 }, { 1, 0, 0 }, { 1, 1, 0 } };
        std::vector<float>    grid;
        std::vector<uint16_t> indices;
        for (unsigned row = 0; row < 40; ++row) {
            for (unsigned column = 0; column < 40; ++column)
                grid.insert(grid.end(), { column / 39.0f, row / 39.0f, 0 });
        }
        for (unsigned row = 0; row < 39; ++row) {
            for (unsigned column = 0; column < 39; ++column) {
                const uint16_t c = uint16_t(row * 40 + column);
                indices.insert(indices.end(), { c, uint16_t(c + 1), uint16_t(c + 40), uint16_t(c + 40), uint16_t(c + 1),
                                                uint16_t(c + 41) });
            }
        }
        m_device->BeginScene();
        if (pass.grid)
            m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 1600, unsigned(indices.size() / 3), indices.data(),
                                             D3DFMT_INDEX16, grid.data(), 12);
        else
            m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(quad[0]));
        m_device->EndScene();

        IDirect3DSurface9 * copy = nullptr;
        m_device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
        EXPECT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
        std::vector<uint32_t> pixels(w * h);
        D3DLOCKED_RECT        locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        for (unsigned y = 0; y < h; ++y)
            memcpy(&pixels[y * w], (uint8_t *) locked.pBits + y * locked.Pitch, 4 * w);
        copy->UnlockRect();
        copy->Release();
        for (unsigned i = 0; i < pass.textures.size(); ++i)
            m_device->SetTexture(i, nullptr);
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        vs->Release();
        ps->Release();
        IDirect3DSurface9 * back = nullptr;
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        m_device->SetRenderTarget(0, back);
        back->Release();
        surface->Release();
        target->Release();
        return pixels;
    }

    std::vector<IDirect3DTexture9 *> m_textures;
};

uint32_t PostProcDx9Rgb (float r, float g, float b) {
    auto byte = [] (float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Every pixel's colour within tolerance steps of want (alpha ignored).
void PostProcDx9Expect (const std::vector<uint32_t> & pixels, uint32_t want, int tolerance, const char * what) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (unsigned shift : { 0u, 8u, 16u }) {
            const int got = int(pixels[i] >> shift & 0xff), expected = int(want >> shift & 0xff);
            ASSERT_LE(std::abs(got - expected), tolerance)
                << what << ": pixel " << i << " is " << std::hex << pixels[i] << ", want " << want;
        }
    }
}

std::vector<float> PostProcDx9Splat (float v) {
    return { v, v, v, v };
}

float PostProcDx9Amount (float amount) {
    return amount * 0.98f + 0.008f;
}

constexpr float PP_DX9_LUMA[3] = { 0.2125f, 0.7154f, 0.0721f };

} // namespace

TEST_F(PostProcDx9Passes, EachPassMatchesItsFormula) {
    // Scene (r, g, b) and a blurred image, both flat.
    const float s[3] = { 200 / 255.0f, 100 / 255.0f, 40 / 255.0f }, b[3] = { 60 / 255.0f, 30 / 255.0f, 90 / 255.0f };
    IDirect3DTexture9 * scene   = Flat(32, 16, 0xffc86428);
    IDirect3DTexture9 * blurred = Flat(8, 4, 0xff3c1e5a);
    const float         L       = PP_DX9_LUMA[0] * s[0] + PP_DX9_LUMA[1] * s[1] + PP_DX9_LUMA[2] * s[2];
    const std::vector<float> fullInv = { 1.0f / 32, 1.0f / 16, 0, 0 };

    // Downsample: the average times its own luminance.
    PostProcDx9Expect(Draw({ POSTPROC_VS_DOWNSAMPLE, POSTPROC_PS_DOWNSAMPLE, { scene, scene, scene, scene }, { fullInv } }, 8, 4),
                      PostProcDx9Rgb(s[0] * L, s[1] * L, s[2] * L), 2, "downsample");

    // Blurs: weights summing to 1 keep a flat image.
    const std::vector<float> blurParams = { 1.0f / 8, 1.0f / 4, 0, 1 };
    for (unsigned vs : { POSTPROC_VS_BLUR_X, POSTPROC_VS_BLUR_Y })
        PostProcDx9Expect(Draw({ vs, POSTPROC_PS_BLUR, { blurred, blurred, blurred, blurred }, { blurParams } }, 8, 4),
                          0x3c1e5a, 2, "blur");

    const float a = 0.5f, A = PostProcDx9Amount(a);
    float u[3], add[3], screen[3];
    for (unsigned i = 0; i < 3; ++i) {
        u[i]      = 2 * b[i] * A;
        add[i]    = s[i] + u[i];
        screen[i] = 1 - (1 - u[i]) * (1 - s[i]);
    }
    PostProcDx9Expect(Draw({ POSTPROC_VS_COMPOSE, POSTPROC_PS_BLOOM_ADD, { scene, blurred }, { fullInv },
                             { PostProcDx9Splat(A) } }, 32, 16),
                      PostProcDx9Rgb(add[0], add[1], add[2]), 2, "add bloom");
    PostProcDx9Expect(Draw({ POSTPROC_VS_COMPOSE, POSTPROC_PS_BLOOM_SCREEN, { scene, blurred }, { fullInv },
                             { PostProcDx9Splat(A) } }, 32, 16),
                      PostProcDx9Rgb(screen[0], screen[1], screen[2]), 2, "screen bloom");

    // Saturation and grading.
    const float sat = PostProcDx9Amount(0.3f);
    float       c[3], saturated[3];
    for (unsigned i = 0; i < 3; ++i) {
        c[i]         = L + (s[i] - L) * sat;
        saturated[i] = c[i] + u[i];
    }
    PostProcDx9Expect(Draw({ POSTPROC_VS_COMPOSE, POSTPROC_PS_SATURATION, { scene, blurred }, { fullInv },
                             { PostProcDx9Splat(A), PostProcDx9Splat(sat) } }, 32, 16),
                      PostProcDx9Rgb(saturated[0], saturated[1], saturated[2]), 2, "saturation");
    const float tint[3] = { 1.0f, 0.5f, 0.25f }, amount = 0.75f;
    float       graded[3];
    for (unsigned i = 0; i < 3; ++i) {
        const float m = c[i] * tint[i], sc = 1 - (1 - c[i]) * (1 - tint[i]), g = m + (sc - m) * L * L;
        graded[i]     = c[i] + (g - c[i]) * amount + u[i];
    }
    const std::vector<float> tintColor = { tint[0], tint[1], tint[2], amount };
    const std::vector<float> tintComp  = { 1 - tint[0], 1 - tint[1], 1 - tint[2], amount };
    PostProcDx9Expect(Draw({ POSTPROC_VS_COMPOSE, POSTPROC_PS_GRADE, { scene, blurred }, { fullInv },
                             { PostProcDx9Splat(A), PostProcDx9Splat(sat), tintColor, tintComp } }, 32, 16),
                      PostProcDx9Rgb(graded[0], graded[1], graded[2]), 3, "grading");

    // Motion trail: the previous frame at alpha over what the target holds.
    const float alpha = 0.25f;
    PostProcDx9Expect(Draw({ POSTPROC_VS_MOTION, POSTPROC_PS_MOTION, { scene }, { fullInv, { 0.1f, 0.8f, 0, alpha } },
                             { { 0.1f, 0.8f, 0, alpha } }, true, true, 0xff000000 }, 32, 16),
                      PostProcDx9Rgb(s[0] * alpha, s[1] * alpha, s[2] * alpha), 2, "motion trail");
}

TEST_F(PostProcDx9Passes, CopyIsExactAndTheTrailZoomsAboutTheCentre) {
    auto pattern = [] (unsigned x, unsigned y) { return 0xff000000u | (x * 37 + y * 11) << 16 | (y * 29) << 8 | (x ^ y) * 13; };
    IDirect3DTexture9 * image = Texture(16, 8, pattern);
    const std::vector<uint32_t> copied = Draw({ POSTPROC_VS_COPY, POSTPROC_PS_COPY, { image }, { { 1.0f / 16, 1.0f / 8, 0, 0 } },
                                               {}, false }, 16, 8);
    for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < 16; ++x)
            ASSERT_EQ(copied[y * 16 + x] & 0xffffff, pattern(x, y) & 0xffffff) << x << " " << y;
    }
    // Zoom 2 samples the previous frame at (coordinate - 0.5) x 0 + 0.5: the
    // centre everywhere. Left half black, right half white: mid-grey.
    IDirect3DTexture9 * halves = Texture(16, 16, [] (unsigned x, unsigned) { return x < 8 ? 0xff000000u : 0xffffffffu; });
    const float zoom = 2;
    const std::vector<float> motion = { (zoom - 1) / 2, 2 - zoom, 0, 1 };
    const std::vector<uint32_t> zoomed = Draw({ POSTPROC_VS_MOTION, POSTPROC_PS_MOTION, { halves }, { { 1.0f / 16, 1.0f / 16, 0, 0 }, motion },
                                               { motion }, true, true, 0xff000000 }, 8, 8);
    PostProcDx9Expect(zoomed, 0x808080, 3, "zoom");
}

TEST_F(PostProcDx9Passes, DistortionMovesTheGridButNotItsBorder) {
    // Vertical stripes 4 texels wide: a horizontal shift shows.
    IDirect3DTexture9 * stripes = Texture(64, 64, [] (unsigned x, unsigned) { return (x / 4) % 2 ? 0xffffffffu : 0xff000000u; });
    IDirect3DTexture9 * black   = Flat(16, 16, 0xff000000);
    const std::vector<float> screenInv = { 1.0f / 64, 1.0f / 64, 0, 0 };
    // No bloom, full saturation, no tint: the grade leaves the scene alone.
    const std::vector<std::vector<float>> ps = { PostProcDx9Splat(0), PostProcDx9Splat(1), { 1, 1, 1, 0 },
                                                 { 0, 0, 0, 0 } };
    const Pass still = { POSTPROC_VS_DISTORT, POSTPROC_PS_GRADE, { stripes, black }, { { 0, 12.566f, 0, 0 }, screenInv },
                         ps, false, false, 0, true };
    const std::vector<uint32_t> calm = Draw(still, 64, 64);
    for (unsigned x = 0; x < 64; ++x)
        ASSERT_EQ(calm[32 * 64 + x] & 0xffffff, (x / 4) % 2 ? 0xffffffu : 0u) << x;  // amplitude 0: the scene as is

    Pass wave = still;
    wave.vsConstants[0] = { 0.05f, 12.566f, 1.0f, 0 };
    const std::vector<uint32_t> moved = Draw(wave, 64, 64);
    unsigned changed = 0;
    for (unsigned y = 0; y < 64; ++y) {
        for (unsigned x = 0; x < 64; ++x)
            changed += (moved[y * 64 + x] & 0xffffff) != (calm[y * 64 + x] & 0xffffff);
    }
    EXPECT_GT(changed, 64u);
    // The edge weight holds the outer vertices: the first and last columns
    // keep their texels.
    for (unsigned y = 0; y < 64; ++y) {
        EXPECT_EQ(moved[y * 64] & 0xffffff, calm[y * 64] & 0xffffff) << y;
        EXPECT_EQ(moved[y * 64 + 63] & 0xffffff, calm[y * 64 + 63] & 0xffffff) << y;
    }
}

TEST(PostProcDx9Device, ADeviceAcceptsEveryProgram) {
    HMODULE library = LoadLibraryW(L"d3d9.dll");
    ASSERT_TRUE(library);
    using Create = IDirect3D9 *(WINAPI *)(UINT);
    auto      create = (Create) (void *) GetProcAddress(library, "Direct3DCreate9");
    IDirect3D9 * d3d = create(D3D_SDK_VERSION);
    ASSERT_TRUE(d3d);
    HWND window = CreateWindowExW(0, L"STATIC", L"passes", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    D3DPRESENT_PARAMETERS params = {};
    params.Windowed         = TRUE;
    params.SwapEffect       = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.hDeviceWindow    = window;
    IDirect3DDevice9 * device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &params, &device), D3D_OK);
    for (unsigned i = 0; i < POSTPROC_PROGRAMS; ++i) {
        const PostProcProgram & program = PostProcGetProgram(i);
        const auto *            tokens  = (const DWORD *) program.tokens;
        if (i < POSTPROC_PS_DOWNSAMPLE) {
            IDirect3DVertexShader9 * shader = nullptr;
            EXPECT_EQ(device->CreateVertexShader(tokens, &shader), D3D_OK) << i;
            if (shader)
                shader->Release();
        } else {
            IDirect3DPixelShader9 * shader = nullptr;
            EXPECT_EQ(device->CreatePixelShader(tokens, &shader), D3D_OK) << i;
            if (shader)
                shader->Release();
        }
    }
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    FreeLibrary(library);
}
