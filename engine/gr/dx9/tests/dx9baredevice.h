#pragma once
// A bare Direct3D 9 device on a small hidden window, for tests that drive the
// device themselves instead of through the back end. The back buffer is
// size x size; a derived set-up returns when this one failed.

#include "testing/qvtest.h"

#include <cstdint>

#include <windows.h>
#include <d3d9.h>

class Dx9BareDeviceTest : public ::testing::Test {
protected:
    explicit Dx9BareDeviceTest (unsigned size = 8) : m_size(size) {}

    void SetUp () override {
        m_library = LoadLibraryW(L"d3d9.dll");
        ASSERT_TRUE(m_library);
        using Create = IDirect3D9 * (WINAPI *) (UINT);
        auto create  = (Create) (void *) GetProcAddress(m_library, "Direct3DCreate9");
        ASSERT_TRUE(create);
        m_d3d = create(D3D_SDK_VERSION);
        ASSERT_TRUE(m_d3d);
        m_window = CreateWindowW(L"STATIC", L"device", WS_POPUP, 0, 0, (int) m_size, (int) m_size, nullptr, nullptr,
                                 nullptr, nullptr);
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth  = m_size;
        pp.BackBufferHeight = m_size;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect       = D3DSWAPEFFECT_DISCARD;
        pp.Windowed         = TRUE;
        pp.hDeviceWindow    = m_window;
        ASSERT_EQ(D3D_OK, m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_device));
    }
    void TearDown () override {
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        if (m_window)
            DestroyWindow(m_window);
        if (m_library)
            FreeLibrary(m_library);
    }

    unsigned           m_size;
    HMODULE            m_library = nullptr;
    IDirect3D9 *       m_d3d     = nullptr;
    HWND               m_window  = nullptr;
    IDirect3DDevice9 * m_device  = nullptr;
};

// The RGB of the pixel at the centre of the device's size x size back
// buffer; 0xDEADBEEF's low bytes when it cannot be read.
inline uint32_t Dx9TestCentrePixel (IDirect3DDevice9 * device, unsigned size) {
    IDirect3DSurface9 * target = nullptr, * copy = nullptr;
    device->GetRenderTarget(0, &target);
    device->CreateOffscreenPlainSurface(size, size, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    uint32_t       pixel = 0xDEADBEEF;
    D3DLOCKED_RECT locked;
    if (target && copy && device->GetRenderTargetData(target, copy) == D3D_OK
        && copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        pixel = ((const uint32_t *) ((const uint8_t *) locked.pBits + locked.Pitch * (size / 2)))[size / 2];
        copy->UnlockRect();
    }
    if (copy)
        copy->Release();
    if (target)
        target->Release();
    return pixel & 0xFFFFFF;
}
