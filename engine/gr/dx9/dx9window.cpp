// The device window: the window each device presents into, the focus window
// of its Direct3D device and the window through which input reaches the
// input layer. It belongs to the render thread; mode changes move it while
// Dx9IsUpdating() is set, so that its own WM_MOVE and WM_SIZE do not write
// the metrics the back end is placing it by.
//
// The client closes only its own windows: nothing here touches another
// program's window at creation.

#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9perf.h"

#include "base/os/osime.h"
#include "base/os/osinput.h"
#include "base/os/osstr.h"
#include "base/os/oswindow.h"
#include "base/rtl/mem.h"
#include "engine/gr/gr.h"
#include "engine/gr/img/img.h"

namespace {

const wchar_t WINDOW_CLASS[] = L"Kellomar_Dx_Window_Class";
constexpr unsigned TITLE_CHARS = 256;
constexpr unsigned CURSOR_PIXELS = DX9_CURSOR_SIZE * DX9_CURSOR_SIZE;

// The cursor's bitmaps: one alpha byte, and four or two colour bytes, a pixel.
uint8_t s_cursorAlpha[CURSOR_PIXELS];
uint8_t s_cursorColour[CURSOR_PIXELS * 4];

// The input method serves one window of the process: the first device
// window made takes it and gives it up when it is destroyed.
HWND s_imeWindow;

IDx9::DxContext * ContextOf (HWND window) {
    return (IDx9::DxContext *) GetWindowLongPtrW(window, GWLP_USERDATA);
}

int RectWidth (const RECT & rect) {
    return rect.right - rect.left;
}

int RectHeight (const RECT & rect) {
    return rect.bottom - rect.top;
}

// A cursor of the system size that shows nothing: the class cursor until a
// texture cursor is set.
HCURSOR CreateBlankCursor (HINSTANCE instance) {
    int      width    = GetSystemMetrics(SM_CXCURSOR);
    int      height   = GetSystemMetrics(SM_CYCURSOR);
    unsigned rowBytes = ((width + 7) / 8 + 3) & ~3u;
    size_t   bytes    = (size_t) rowBytes * height;
    auto *   andPlane = (uint8_t *) MEM_ALLOC(bytes);
    auto *   xorPlane = (uint8_t *) MEM_ALLOC(bytes);
    MemSet(andPlane, 0xFF, bytes);
    MemZero(xorPlane, bytes);
    HCURSOR cursor = CreateCursor(instance, 0, 0, width, height, andPlane, xorPlane);
    MemFree(andPlane);
    MemFree(xorPlane);
    return cursor;
}

void ApplyToggle (IDx9::DxContext * context, unsigned mode) {
    Dx9Callbacks().DdiDeviceSetMode(context->deviceIndex, mode, false);
    Dx9ApplyModeChanges(context, DX9_CHANGE_RESTORE);
}

// Alt+Enter: windowed and full screen swap; a full screen the stored refresh
// rate cannot give is tried at the adapter's default rate before giving up.
void ToggleFullScreen (IDx9::DxContext * context) {
    if (context->devMode == GR_MODE_WINDOWED) {
        Dx9Callbacks().DdiDeviceSetMode(context->deviceIndex, GR_MODE_FULLSCREEN, false);
        if (Dx9ApplyModeChanges(context, DX9_CHANGE_RESTORE))
            return;
        int refresh = 0;
        Dx9GetMetric(context, GR_METRIC_REFRESH_RATE, &refresh);
        Dx9Callbacks().DdiDeviceSetModeMetric(context->deviceIndex, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 0, false);
        if (Dx9ApplyModeChanges(context, DX9_CHANGE_RESTORE))
            return;
        Dx9Callbacks().DdiDeviceSetModeMetric(context->deviceIndex, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refresh,
                                      false);
        ApplyToggle(context, GR_MODE_WINDOWED);
    } else if (context->devMode == GR_MODE_FULLSCREEN) {
        Dx9Callbacks().DdiDeviceSetMode(context->deviceIndex, GR_MODE_WINDOWED, false);
        if (!Dx9ApplyModeChanges(context, DX9_CHANGE_RESTORE))
            ApplyToggle(context, GR_MODE_FULLSCREEN);
    }
}

void Maximize (IDx9::DxContext * context, HWND window) {
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    unsigned previous = context->devMode;
    Dx9Callbacks().DdiDeviceSetMode(context->deviceIndex, GR_MODE_FULLSCREEN, false);
    if (!Dx9ApplyModeChanges(context, DX9_CHANGE_RESTORE))
        ApplyToggle(context, previous);
}

void OnActivateApp (IDx9::DxContext * context, HWND window, bool active) {
    STICKYKEYS & saved = context->savedStickyKeys;
    if (active) {
        saved.cbSize = sizeof(saved);
        SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(saved), &saved, 0);
        if (saved.dwFlags & SKF_HOTKEYACTIVE) {
            STICKYKEYS off = saved;
            off.dwFlags &= ~SKF_HOTKEYACTIVE;
            SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(off), &off, 0);
        }
        if (context->devMode == GR_MODE_FULLSCREEN) {
            RECT client;
            GetClientRect(window, &client);
            ClipCursor(&client);
        } else {
            ClipCursor(nullptr);
        }
    } else {
        if (saved.dwFlags & SKF_HOTKEYACTIVE) {
            SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(saved), &saved, 0);
            saved = {};
        }
        ClipCursor(nullptr);
    }
}

void OnDestroy (IDx9::DxContext * context, HWND window) {
    if (context->devMode != GR_MODE_HIDDEN) {
        context->devMode = GR_MODE_HIDDEN;
        Dx9VisibleDeviceUncount();
        if (!Dx9VisibleDeviceCount()) {
            SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
            PostQuitMessage(0);
        }
    }
    if (window == s_imeWindow) {
        ImeShutdown();
        s_imeWindow = nullptr;
    }
    context->devWindow = nullptr;
    context->monitor   = nullptr;
    ClipCursor(nullptr);
}

void OnMove (IDx9::DxContext * context, HWND window, LPARAM lParam) {
    if (Dx9IsUpdating() || IsIconic(window))
        return;
    Dx9SetMetric(context, GR_METRIC_WINDOW_X, (short) LOWORD(lParam), true);
    Dx9SetMetric(context, GR_METRIC_WINDOW_Y, (short) HIWORD(lParam), true);
    if (context->devMode != GR_MODE_WINDOWED)
        return;
    // Another monitor: the next validation resets the device on it.
    if (MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) != context->monitor) {
        int width = 0;
        Dx9GetMetric(context, GR_METRIC_SCREEN_CX, &width);
        Dx9SetMetric(context, GR_METRIC_SCREEN_CX, width, true);
    }
}

// The procedure's own answer to a message, when it gives one.
bool HandleMessage (IDx9::DxContext * context, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT * result) {
    *result = 0;
    switch (message) {
        case WM_CREATE:
            context = (IDx9::DxContext *) ((CREATESTRUCTW *) lParam)->lpCreateParams;
            SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR) context);
            Dx9ReadDesktopMode(context);
            return false;
        case WM_CLOSE:
            return true;
        case WM_ERASEBKGND:
            *result = 1;
            return true;
    }
    if (!context)
        return false;
    switch (message) {
        case WM_DESTROY:
            OnDestroy(context, window);
            return false;
        case WM_MOVE:
            OnMove(context, window, lParam);
            return false;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && wParam != SIZE_MAXIMIZED && !Dx9IsUpdating()) {
                Dx9SetMetric(context, GR_METRIC_SCREEN_CX, (short) LOWORD(lParam), true);
                Dx9SetMetric(context, GR_METRIC_SCREEN_CY, (short) HIWORD(lParam), true);
            }
            return false;
        case WM_ACTIVATEAPP:
            OnActivateApp(context, window, wParam != 0);
            return false;
        case WM_SETCURSOR:
            return (context->deviceInfo.compatFlags & COMPAT_KEEP_CURSOR) != 0;
        case WM_DISPLAYCHANGE:
            if (context->devMode == GR_MODE_WINDOWED) {
                if (Dx9IsUpdating())
                    context->pendingChanges = DX9_CHANGE_DISPLAY;
                else
                    Dx9ApplyModeChanges(context, DX9_CHANGE_DISPLAY);
            } else if (context->devMode == GR_MODE_FULLSCREEN) {
                Dx9ReadDesktopMode(context);
            }
            return false;
        case WM_NCHITTEST:
            if (context->devMode != GR_MODE_FULLSCREEN)
                return false;
            *result = HTCLIENT;
            return true;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MAXIMIZE:
                    Maximize(context, window);
                    return true;
                case SC_KEYMENU:
                    if (lParam == VK_RETURN)
                        ToggleFullScreen(context);
                    return true;
            }
            return false;
        case WM_CHAR:
            if (context->perfHud && wParam == VK_TAB)
                Dx9PerfHudCycle((IDx9::DxPerfHud *) context->perfHud, GetKeyState(VK_SHIFT) < 0);
            return false;
        case WM_SYSCHAR:
            if (context->perfHud)
                Dx9PerfHudKey((IDx9::DxPerfHud *) context->perfHud, (unsigned) wParam);
            return false;
        case WM_MOUSEMOVE:
            if (context->cursorIcon)
                SetCursor(context->cursorIcon);
            return false;
    }
    return false;
}

} // namespace

LRESULT CALLBACK Dx9DeviceWndProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    unsigned precision = FpuSetPrecision(FPU_PRECISION_SINGLE);
    IDx9::DxContext * context = ContextOf(window);
    LRESULT result  = 0;
    bool    handled = HandleMessage(context, window, message, wParam, lParam, &result);
    context = ContextOf(window);
    if (context && context->devMode != GR_MODE_HIDDEN) {
        if (InputPostMessage(window, message, wParam, lParam))
            handled = true;
    }
    if (!handled)
        result = DefWindowProcW(window, message, wParam, lParam);
    FpuSetPrecision(precision);
    return result;
}

bool Dx9CreateDeviceWindow (IDx9::DxContext * context) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HCURSOR   blank    = CreateBlankCursor(instance);
    HICON     icon     = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (!icon)
        icon = LoadIconW(nullptr, IDI_WINLOGO);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &context->workArea, 0);
    // Before the window exists: its creation messages reach the input method.
    const bool takesIme = !s_imeWindow;
    if (takesIme)
        ImeInitialize();

    WNDCLASSW windowClass     = {};
    windowClass.style         = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc   = Dx9DeviceWndProc;
    windowClass.hInstance     = instance;
    windowClass.hIcon         = icon;
    windowClass.hCursor       = blank;
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassW(&windowClass);  // a second device reuses the class

    wchar_t title[TITLE_CHARS];
    StrAnsiToWide(title, Dx9Callbacks().DdiDeviceGetTitle(context->deviceIndex), TITLE_CHARS);
    const RECT & area = context->workArea;
    context->devWindow = CreateWindowExW(0, WINDOW_CLASS, title, WS_OVERLAPPEDWINDOW, area.left, area.top,
                                         RectWidth(area), RectHeight(area), nullptr, nullptr, instance, context);
    // A class registered by an earlier device keeps that device's cursor.
    if ((HCURSOR) GetClassLongPtrW(context->devWindow, GCLP_HCURSOR) != blank)
        DestroyCursor(blank);
    if (!context->devWindow) {
        if (takesIme)
            ImeShutdown();
        return false;
    }
    if (takesIme) {
        s_imeWindow = context->devWindow;
        ImeSetWindow(s_imeWindow);
    }

    RECT windowRect;
    RECT client;
    GetWindowRect(context->devWindow, &windowRect);
    GetClientRect(context->devWindow, &client);
    MapWindowPoints(context->devWindow, nullptr, (POINT *) &client, 2);
    context->frameMargins[0] = client.left - windowRect.left;
    context->frameMargins[1] = client.top - windowRect.top;
    context->frameMargins[2] = windowRect.right - client.right;
    context->frameMargins[3] = windowRect.bottom - client.bottom;
    return true;
}

void Dx9ReadDesktopMode (IDx9::DxContext * context) {
    IDirect3D9 * d3d    = Dx9GetDirect3D();
    HRESULT      result = d3d->GetAdapterDisplayMode(context->deviceInfo.adapter, &context->desktopMode);
    if (result == D3DERR_DEVICELOST)
        context->desktopMode = { 1024, 768, 0, D3DFMT_X8R8G8B8 };
    else if (FAILED(result))
        Dx9CheckResult(result, __FILE__, __LINE__);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &context->workArea, 0);
    Dx9SetMetric(context, 22, (int) context->desktopMode.RefreshRate, false);
}

RECT Dx9PlaceCompute (const Dx9Placement & in) {
    int x      = in.x;
    int y      = in.y;
    int width  = in.width;
    int height = in.height;
    if (in.mode == GR_MODE_WINDOWED) {
        const RECT & work = in.workRect;
        if (in.windowState == 1) {
            x = work.left, y = work.top, width = RectWidth(work), height = RectHeight(work);
        } else if (in.windowState == 2) {
            x = in.monitorRect.left, y = in.monitorRect.top;
            width  = RectWidth(in.monitorRect);
            height = RectHeight(in.monitorRect);
        } else {
            int margin   = in.hasParent ? 0 : in.topMargin;
            int maxWidth = RectWidth(work) > RectWidth(in.workArea) ? RectWidth(work) : RectWidth(in.workArea);
            if (width > maxWidth)
                width = maxWidth;
            if (height > RectHeight(work) - margin)
                height = RectHeight(work) - margin;
            if (in.bits & DX9_CHANGE_PLACE_ON_WORK) {
                x = work.left;
                y = work.top + margin;
            } else if (in.hasMonitor) {
                if (x < work.left + margin - width)
                    x = work.left + margin - width;
                if (x > work.right - margin)
                    x = work.right - margin;
                if (y < work.top + margin)
                    y = work.top + margin;
                if (y > work.bottom)
                    y = work.bottom;
            }
        }
    }
    return { x, y, x + width, y + height };
}

void Dx9PlaceWindow (IDx9::DxContext * context, uint32_t bits) {
    Dx9Placement in = {};
    in.mode   = context->devMode;
    in.bits   = bits;
    in.width  = 256;
    in.height = 256;
    if (in.mode == GR_MODE_FULLSCREEN) {
        in.width  = (int) context->desktopMode.Width;
        in.height = (int) context->desktopMode.Height;
    } else if (in.mode == GR_MODE_WINDOWED) {
        RECT client;
        GetClientRect(context->devWindow, &client);
        in.width  = RectWidth(client);
        in.height = RectHeight(client);
        Dx9GetMetric(context, GR_METRIC_WINDOW_X, &in.x);
        Dx9GetMetric(context, GR_METRIC_WINDOW_Y, &in.y);
    }
    Dx9GetMetric(context, GR_METRIC_SCREEN_CX, &in.width);
    Dx9GetMetric(context, GR_METRIC_SCREEN_CY, &in.height);
    in.hasParent = Dx9Callbacks().DdiDeviceGetParam(context->deviceIndex) != nullptr;
    Dx9GetMetric(context, GR_METRIC_BORDERLESS, &in.windowState);
    context->monitor = MonitorFromWindow(context->devWindow, MONITOR_DEFAULTTONEAREST);
    in.hasMonitor    = context->monitor != nullptr;

    MONITORINFO info = { sizeof(info) };
    if (context->monitor && GetMonitorInfoW(context->monitor, &info)) {
        in.monitorRect = info.rcMonitor;
        in.workRect    = info.rcWork;
    } else {
        in.monitorRect = { 0, 0, (LONG) context->desktopMode.Width, (LONG) context->desktopMode.Height };
        in.workRect    = context->workArea;
    }
    in.workArea  = context->workArea;
    in.topMargin = context->frameMargins[1];

    context->clientRect = Dx9PlaceCompute(in);
    const RECT & rect = context->clientRect;
    Dx9SetMetric(context, GR_METRIC_WINDOW_X, rect.left, false);
    Dx9SetMetric(context, GR_METRIC_WINDOW_Y, rect.top, false);
    Dx9SetMetric(context, GR_METRIC_SCREEN_CX, RectWidth(rect), false);
    Dx9SetMetric(context, GR_METRIC_SCREEN_CY, RectHeight(rect), false);
}

void Dx9MoveWindow (IDx9::DxContext * context) {
    if (context->devMode == GR_MODE_HIDDEN)
        return;
    int x = 0, y = 0, width = 0, height = 0;
    Dx9GetMetric(context, GR_METRIC_WINDOW_X, &x);
    Dx9GetMetric(context, GR_METRIC_WINDOW_Y, &y);
    Dx9GetMetric(context, GR_METRIC_SCREEN_CX, &width);
    Dx9GetMetric(context, GR_METRIC_SCREEN_CY, &height);
    if (context->devMode == GR_MODE_FULLSCREEN) {
        ASSERT(!x);
        ASSERT(!y);
        SendMessageW(context->devWindow, WM_SIZE, SIZE_MAXIMIZED, (LPARAM) ((unsigned) width | (unsigned) height << 16));
        return;
    }
    int windowState = 0;
    Dx9GetMetric(context, GR_METRIC_BORDERLESS, &windowState);
    if (!Dx9Callbacks().DdiDeviceGetParam(context->deviceIndex) && !windowState) {
        const int32_t * margin = context->frameMargins;
        x      -= margin[0];
        y      -= margin[1];
        width  += margin[0] + margin[2];
        height += margin[1] + margin[3];
    }
    MoveWindow(context->devWindow, x, y, width, height, TRUE);
}

void Dx9CursorMask (const uint8_t alpha[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE], void * colour, bool trueColor,
                    uint8_t mask[DX9_CURSOR_SIZE * DX9_CURSOR_SIZE / 8]) {
    for (unsigned row = 0; row < DX9_CURSOR_SIZE; ++row) {
        uint32_t bits = 0;
        for (unsigned column = 0; column < DX9_CURSOR_SIZE; ++column) {
            unsigned pixel       = row * DX9_CURSOR_SIZE + column;
            bool     transparent = alpha[pixel] < 128;
            bits = bits << 1 | (transparent ? 1 : 0);
            if (!transparent)
                continue;
            if (trueColor)
                ((uint32_t *) colour)[pixel] = 0;
            else
                ((uint16_t *) colour)[pixel] = 0;
        }
        for (unsigned byte = 0; byte < 4; ++byte)
            mask[row * 4 + byte] = (uint8_t) (bits >> (24 - 8 * byte));
    }
}

namespace {

// Level 0 of the texture into a 32 x 32 buffer of the format: a larger level
// is cut to its top-left corner, a smaller one leaves the rest blank.
void CopyCursorLevel (unsigned textureId, int format, unsigned pixelBytes, uint8_t * dest) {
    Coord2u  dims   = { DX9_CURSOR_SIZE, DX9_CURSOR_SIZE };
    unsigned levels = 0;
    unsigned flags  = 0;
    if (Dx9Callbacks().DdiTextureGetDesc)
        Dx9Callbacks().DdiTextureGetDesc(textureId, &dims, &levels, &flags);
    unsigned destPitch = DX9_CURSOR_SIZE * pixelBytes;
    MemZero(dest, (size_t) destPitch * DX9_CURSOR_SIZE);
    if (dims.x <= DX9_CURSOR_SIZE && dims.y <= DX9_CURSOR_SIZE) {
        Dx9Callbacks().DdiTextureBlt(textureId, dest, format, destPitch, 0);
        return;
    }
    unsigned pitch  = dims.x * pixelBytes;
    auto *   level  = (uint8_t *) MEM_ALLOC((size_t) pitch * dims.y);
    Dx9Callbacks().DdiTextureBlt(textureId, level, format, pitch, 0);
    unsigned rows   = dims.y < DX9_CURSOR_SIZE ? dims.y : DX9_CURSOR_SIZE;
    unsigned width  = dims.x < DX9_CURSOR_SIZE ? dims.x : DX9_CURSOR_SIZE;
    for (unsigned row = 0; row < rows; ++row)
        MemCopy(dest + row * destPitch, level + (size_t) row * pitch, width * pixelBytes);
    MemFree(level);
}

} // namespace

void Dx9BuildCursor (IDx9::DxContext * context) {
    if (context->cursorIcon) {
        DestroyCursor(context->cursorIcon);
        SetClassLongPtrW(context->devWindow, GCLP_HCURSOR, 0);
        SetCursor(nullptr);
        context->cursorIcon = nullptr;
    }
    if (context->cursorTexture == DDI_INVALID_ID || !Dx9Callbacks().DdiTextureBlt)
        return;
    bool trueColor = Dx9IsTrueColor(context->displayMode.Format);
    CopyCursorLevel(context->cursorTexture, GR_FORMAT_A_8, 1, s_cursorAlpha);
    CopyCursorLevel(context->cursorTexture, trueColor ? GR_FORMAT_ARGB_8888 : GR_FORMAT_RGB_565, trueColor ? 4 : 2,
                    s_cursorColour);
    uint8_t mask[CURSOR_PIXELS / 8];
    Dx9CursorMask(s_cursorAlpha, s_cursorColour, trueColor, mask);

    HBITMAP  maskBitmap   = CreateBitmap(DX9_CURSOR_SIZE, DX9_CURSOR_SIZE, 1, 1, mask);
    HBITMAP  colourBitmap = CreateBitmap(DX9_CURSOR_SIZE, DX9_CURSOR_SIZE, 1, trueColor ? 32 : 16, s_cursorColour);
    ICONINFO info         = { FALSE, (DWORD) context->cursorHotX, (DWORD) context->cursorHotY, maskBitmap, colourBitmap };
    HICON    cursor       = CreateIconIndirect(&info);
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    SetCursor(cursor);
    SetClassLongPtrW(context->devWindow, GCLP_HCURSOR, (LONG_PTR) cursor);
    context->cursorIcon = cursor;
}

unsigned Dx9CmdDestroyWindow (IDx9::DxContext * context) {
    if (context->devWindow)
        DestroyWindow(context->devWindow);
    ASSERT(!context->devWindow);
    return DDI_OK;
}

unsigned Dx9CmdSetCursor (IDx9::DxContext * context, const DdiCmdSetCursor & cmd) {
    if (!(context->deviceInfo.devCaps & DX9_CAP_HAL))
        return DDI_ERR_NULL_INTERFACE;
    context->cursorTexture = cmd.textureId;
    context->cursorHotX    = cmd.hotX;
    context->cursorHotY    = cmd.hotY;
    Dx9BuildCursor(context);
    return DDI_OK;
}

unsigned Dx9CmdIme (IDx9::DxContext * context, const DdiCmdIme & cmd) {
    HWND window = context->devWindow;
    if (!window)
        return DDI_OK;
    switch (cmd.command) {
        case 0:
            ImeDisable(window);
            break;
        case 1:
            ImeEnable(window);
            break;
        case 2:
            ImeCandidateClose();
            break;
        case 3:
            ImeCandidateSelect(cmd.arg1, cmd.arg2);
            break;
        case 4:
            ImeCandidateSelectPage(cmd.arg1, cmd.arg2);
            break;
        case 5:
            ImeCompositionCancel();
            break;
        case 6:
            ImeCompositionComplete();
            break;
        default:
            ASSERT_SWITCH(cmd.command);
    }
    return DDI_OK;
}

unsigned Dx9CmdGetWindow (IDx9::DxContext * context, const DdiCmdGetWindow & cmd) {
    IDirect3D9 * d3d = Dx9GetDirect3D();
    ASSERT(d3d);
    *cmd.window = context->devWindow;
    return DDI_OK;
}
