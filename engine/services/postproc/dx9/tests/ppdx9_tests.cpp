// The pass programs against Wine's own tools: the hand-written tokens equal
// what the system's assembler makes of their assembly, and a real Direct3D 9
// device accepts every one of them.

#include "testing/qvtest.h"
#include "engine/services/postproc/postproclocal.h"

#include <windows.h>
#include <d3d9.h>
#include <d3dcompiler.h>

#include <cstdio>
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
