#include "base/os/osclipboard.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"

#include <windows.h>
#include <cwchar>

void ClipboardGetText (unsigned maxChars, TArray<wchar_t> * text) {
    ASSERT(maxChars);
    ASSERT(text);
    ASSERT(!text->Count());
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(nullptr)) {
        if (HANDLE handle = GetClipboardData(CF_UNICODETEXT)) {
            if (const wchar_t * source = (const wchar_t *) GlobalLock(handle)) {
                // The block may lack a terminator: never read past its size.
                size_t   limit = GlobalSize(handle) / sizeof(wchar_t);
                unsigned chars = 0;
                while (chars < maxChars - 1 && chars < limit && source[chars])
                    ++chars;
                text->SetCount(chars);
                wmemcpy(text->Ptr(), source, chars);
                GlobalUnlock(handle);
            }
        }
        CloseClipboard();
    }
    text->Add(0);
}

void ClipboardSetText (const wchar_t text[]) {
    ASSERT(text);
    if (!OpenClipboard(nullptr))
        return;
    if (EmptyClipboard()) {
        size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
            if (void * dest = GlobalLock(block)) {
                memcpy(dest, text, bytes);
                GlobalUnlock(block);
                if (!SetClipboardData(CF_UNICODETEXT, block))
                    GlobalFree(block);
            } else {
                GlobalFree(block);
            }
        }
    }
    CloseClipboard();
}
