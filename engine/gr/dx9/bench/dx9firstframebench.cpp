// The floor for the program's first frame: the least a Direct3D 9 program
// does before its first frame shows (a window, the device, a clear and a
// present), timed from the start of main and from the process's launch, on
// the same display and driver, with the processor time it took.
// Given seconds, a width and a height, it then keeps drawing such frames in
// a window of that client size for that long and prints the processor time
// a frame and the cores it kept busy: the floor for a frame of the program,
// which the world's benchmarks run beside the client.
//
//   dx9_firstframe_bench.exe [seconds width height]

#include "testing/win32/benchlaunch.h"

#include <windows.h>
#include <d3d9.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Whole frames, each a clear and a present, for the given wall time.
void DrawFrames (IDirect3DDevice9 * device, HWND window, double seconds) {
    unsigned     frames = 0;
    const auto   start  = std::chrono::steady_clock::now();
    const double cpu    = BenchProcessorMs() / 1000;
    double       wall   = 0;
    MSG          msg;
    while (wall < seconds) {
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(40, 60, 90), 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ++frames;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double used = BenchProcessorMs() / 1000 - cpu;
    std::printf("least program  %7.1f frames/s  %6.2f ms processor a frame  %5.2f cores\n", frames / wall,
                1000 * used / frames, used / wall);
}

} // namespace

int main (int argc, char ** argv) {
    const double seconds = argc > 3 ? atof(argv[1]) : 0;
    const int    width   = argc > 3 ? atoi(argv[2]) : 1024;
    const int    height  = argc > 3 ? atoi(argv[3]) : 768;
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
    RECT frame = { 0, 0, width, height };
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(wc.lpszClassName, L"first frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance,
                                nullptr);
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
    if (seconds > 0)
        DrawFrames(device, window, seconds);
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
