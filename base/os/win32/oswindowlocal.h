#pragma once
// Shared by the OS window files.

#include <windows.h>

#include "base/os/oswindow.h"
#include "base/rtl/array.h"
#include "base/rtl/mem.h"

struct OsWindowFont {
    HFONT    font;
    unsigned height;  // pixels
};

struct OsWindowData {
    static void * operator new (size_t bytes) { return MemAlloc(bytes, MEM_FLAG_ZERO, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }

    HBITMAP              bitmap = nullptr;  // the back buffer, made by the first paint
    uint8_t *            bits   = nullptr;
    TArray<OsWindowFont> fonts { 32 };
    HDC                  memDc  = nullptr;  // only while the window paints
    OsWindow *           owner  = nullptr;
    unsigned             width  = 0;
    unsigned             height = 0;
    HWND                 window = nullptr;
};

OsWindowData * OsWindowGetData (unsigned index);
// hdc comes from BeginPaint or GetDC and stays the caller's.
void           OsWindowPaint (OsWindowData * data, HDC hdc);
