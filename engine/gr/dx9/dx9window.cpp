// Stand-in for the device window until its placement, input and cursor
// handling arrive: a plain top-level window on the render thread, titled by
// the core, whose destruction puts the context into the hidden mode as the
// full window procedure will.

#include "engine/gr/dx9/dx9local.h"

#include "base/os/osstr.h"
#include "engine/gr/gr.h"

namespace {

const wchar_t WINDOW_CLASS[] = L"Kellomar_Dx_Window_Class";
constexpr unsigned TITLE_CHARS = 256;

LRESULT CALLBACK Dx9DeviceWndProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto * context = (IDx9::DxContext *) GetWindowLongPtrW(window, GWLP_USERDATA);
    switch (message) {
        case WM_CREATE:
            SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR) ((CREATESTRUCTW *) lParam)->lpCreateParams);
            break;
        case WM_DESTROY:
            if (context) {
                if (context->devMode != GR_MODE_HIDDEN) {
                    context->devMode = GR_MODE_HIDDEN;
                    Dx9VisibleDeviceUncount();
                }
                context->devWindow = nullptr;
                context->monitor   = nullptr;
            }
            break;
        case WM_CLOSE:
            return 0;
        case WM_ERASEBKGND:
            return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

bool Dx9CreateDeviceWindow (IDx9::DxContext * context) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass     = {};
    windowClass.style         = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc   = Dx9DeviceWndProc;
    windowClass.hInstance     = instance;
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassW(&windowClass);  // a second device reuses the class

    SystemParametersInfoW(SPI_GETWORKAREA, 0, &context->workArea, 0);
    wchar_t title[TITLE_CHARS];
    StrAnsiToWide(title, Dx9Callbacks().DdiDeviceGetTitle(context->deviceIndex), TITLE_CHARS);
    const RECT & area = context->workArea;
    context->devWindow = CreateWindowExW(0, WINDOW_CLASS, title, WS_OVERLAPPEDWINDOW, area.left, area.top,
                                         area.right - area.left, area.bottom - area.top, nullptr, nullptr, instance,
                                         context);
    return context->devWindow != nullptr;
}
