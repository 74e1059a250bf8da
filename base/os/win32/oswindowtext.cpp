// Painting of OS windows: the back buffer, fonts and text.

#include "base/os/win32/oswindowlocal.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/error.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsCjkSystem () {
    return OsGetCodePageClass() && OsGetUserLanguage();
}

// Japanese, Korean and Chinese text in the matching code page: lines may break
// between any two characters.
bool BreaksAnywhere () {
    unsigned codePage = OsGetCodePageClass();
    unsigned language = OsGetUserLanguage();
    return (codePage == 5 && language == 8) || (codePage == 2 && language == 1) || (codePage == 3 && language == 6) ||
           (codePage == 4 && language == 7);
}

// Null unless the window paints and the font exists; the font is selected.
OsWindowData * PaintingData (OsWindow * window, unsigned font) {
    ASSERT(window);
    OsWindowData * data = OsWindowGetData(window->m_index);
    if (!data->memDc || font >= data->fonts.Count())
        return nullptr;
    SelectObject(data->memDc, data->fonts[font].font);
    return data;
}

unsigned LineCut (HDC dc, const char text[], unsigned chars, int width) {
    int  fit = 0;
    SIZE size;
    if (!GetTextExtentExPointA(dc, text, (int) chars, width, &fit, nullptr, &size))
        return chars;
    if ((unsigned) fit >= chars)
        return chars;
    const char * cut = text;
    for (;;) {
        const char * next = CharNextA(cut);
        if (next == cut || next - text > fit)
            break;
        cut = next;
    }
    unsigned position = (unsigned) (cut - text);
    if (!BreaksAnywhere()) {
        for (unsigned i = position; i > 0; --i) {
            if (text[i] == ' ') {
                position = i;
                break;
            }
        }
    }
    return position;
}

} // namespace

void OsWindowPaint (OsWindowData * data, HDC hdc) {
    if (data->memDc)
        return;
    data->memDc = CreateCompatibleDC(hdc);
    if (!data->bitmap) {
        BITMAPINFO info              = {};
        info.bmiHeader.biSize        = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth       = (LONG) data->width;
        info.bmiHeader.biHeight      = -(LONG) data->height;
        info.bmiHeader.biPlanes      = 1;
        info.bmiHeader.biBitCount    = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void * bits                  = nullptr;
        data->bitmap                 = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        data->bits                   = data->bitmap ? (uint8_t *) bits : nullptr;
    }
    if (data->memDc && data->bits) {
        COLORREF  face   = GetSysColor(COLOR_BTNFACE);
        uint8_t   pixel[3] = { GetBValue(face), GetGValue(face), GetRValue(face) };
        uint8_t * end    = data->bits + (size_t) data->width * data->height * 3;
        for (uint8_t * p = data->bits; p < end; p += 3)
            memcpy(p, pixel, 3);

        HGDIOBJ previous = SelectObject(data->memDc, data->bitmap);
        if (data->owner)
            data->owner->Paint(data->bits, data->width);
        BitBlt(hdc, 0, 0, (int) data->width, (int) data->height, data->memDc, 0, 0, SRCCOPY);
        SelectObject(data->memDc, previous);
    }
    if (data->memDc)
        DeleteDC(data->memDc);
    data->memDc = nullptr;
}

unsigned OsWindowAddFont (OsWindow * window, int height, bool bold, bool underline) {
    ASSERT(window);
    OsWindowData * data = OsWindowGetData(window->m_index);
    LONG           weight = bold ? FW_BOLD : FW_NORMAL;
    HFONT          font;
    if (GetVersion() & 0x80000000) {
        HFONT   stock = (HFONT) GetStockObject(DEFAULT_GUI_FONT);
        LOGFONTA logFont;
        font = stock;
        if (GetObjectA(stock, sizeof(logFont), &logFont)) {
            logFont.lfHeight    = height;
            logFont.lfWeight    = weight;
            logFont.lfUnderline = underline;
            if (HFONT created = CreateFontIndirectA(&logFont))
                font = created;
        }
    } else {
        font = CreateFontA(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH,
                           std::abs(height) < 21 ? "MS Shell Dlg" : nullptr);
    }
    return data->fonts.Add({ font, (unsigned) std::abs(height) });
}

unsigned OsWindowGetFontHeight (OsWindow * window, unsigned font) {
    ASSERT(window);
    return OsWindowGetData(window->m_index)->fonts[font].height;
}

unsigned OsWindowGetFontClass (OsWindow * window, unsigned font) {
    unsigned height = OsWindowGetFontHeight(window, font);
    if (!IsCjkSystem())
        return 0;
    return height <= 11 ? 1 : height <= 17 ? 2 : 3;
}

unsigned OsWindowTextWidth (OsWindow * window, unsigned font, const char text[]) {
    OsWindowData * data = PaintingData(window, font);
    if (!data)
        return 0;
    int  fit = 0;
    SIZE size;
    if (!GetTextExtentExPointA(data->memDc, text, (int) strlen(text), (int) data->width, &fit, nullptr, &size))
        return 0;
    return (unsigned) size.cx;
}

void OsWindowDrawText (OsWindow * window, unsigned font, uint32_t colour, const OsWindowRect & rect, unsigned flags,
                       const char text[], const char ** rest) {
    if (rest)
        *rest = text;
    OsWindowData * data = PaintingData(window, font);
    if (!data)
        return;
    HDC          dc      = data->memDc;
    const char * newline = strchr(text, '\n');
    unsigned     chars   = newline ? (unsigned) (newline - text) : (unsigned) strlen(text);
    if (flags & OS_TEXT_WRAP)
        chars = LineCut(dc, text, chars, rect.right - rect.left);

    SIZE size = {};
    GetTextExtentPoint32A(dc, text, (int) chars, &size);
    int x = rect.left;
    if (flags & OS_TEXT_RIGHT)
        x = rect.right - size.cx;
    else if (flags & OS_TEXT_CENTER)
        x = (rect.left + rect.right) / 2 - size.cx / 2;
    int fontHeight = (int) data->fonts[font].height;
    int y          = rect.top;
    if (flags & OS_TEXT_BOTTOM)
        y = rect.bottom - fontHeight;
    else if ((flags & OS_TEXT_VCENTER) && fontHeight < rect.bottom - rect.top)
        y = rect.top + (rect.bottom - rect.top - fontHeight) / 2;

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    RECT clip = { rect.left, rect.top, rect.right, rect.bottom };
    ExtTextOutA(dc, x, y, (flags & OS_TEXT_WRAP) ? 0 : ETO_CLIPPED, &clip, text, chars, nullptr);

    if (rest) {
        const char * next = text + chars;
        while (*next == ' ')
            ++next;
        if (*next == '\n')
            ++next;
        *rest = next;
    }
}
