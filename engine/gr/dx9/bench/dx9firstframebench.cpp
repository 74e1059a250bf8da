// The floor for the program's first frame: the least a Direct3D 9 program
// does before its first frame shows (a window, the device, a clear and a
// present), timed from the start of main and from the process's launch, on
// the same display and driver, with the processor time it took.

#include "testing/win32/benchlaunch.h"

#include <windows.h>
#include <d3d9.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main () {
    const double mainFromLaunch = BenchMsSinceLaunch();
    const auto   start = std::chrono::steady_clock::now();
    auto       ms    = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    WNDCLASSW wc     = {};
    wc.lpfnWndProc   = DefWindowProcW;
    wc.hInstance     = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FirstFrameBench";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(wc.lpszClassName, L"first frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768,
                                nullptr, nullptr, wc.hInstance, nullptr);
    const double windowShown = ms();
    IDirect3D9 * d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!window || !d3d) {
        std::printf("no window or no Direct3D 9\n");
        return 1;
    }
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed             = TRUE;
    pp.SwapEffect           = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat     = D3DFMT_UNKNOWN;
    pp.hDeviceWindow        = window;
    IDirect3DDevice9 * device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                 &device))) {
        std::printf("no device\n");
        return 1;
    }
    const double deviceMade = ms();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(40, 60, 90), 1.0f, 0);
    device->BeginScene();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    const double firstFrame    = ms();
    const double frameLaunched = BenchMsSinceLaunch();
    const double processor     = BenchProcessorMs();
    std::printf("%u cores\n", std::thread::hardware_concurrency());
    std::printf("window shown %8.1f ms  device %8.1f ms  first frame %8.1f ms (from main)\n", windowShown, deviceMade,
                firstFrame);
    std::printf("main %8.1f ms  first frame %8.1f ms (from launch)  processor %8.1f ms\n", mainFromLaunch,
                frameLaunched, processor);
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
