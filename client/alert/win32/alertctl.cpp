// The alert controls and the drawing primitives they share with the
// download dialogs.
#include "client/alert/win32/alertwin.h"

#include <algorithm>
#include <cstring>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

uint8_t Blend (unsigned colour, unsigned old, unsigned alpha) {
    return (uint8_t) ((colour * alpha + old * (255 - alpha) + 128) / 255);
}

uint32_t AddToChannels (uint32_t colour, int delta) {
    uint32_t result = colour & 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        int channel = std::clamp((int) ((colour >> shift) & 0xFF) + delta, 0, 255);
        result |= (uint32_t) channel << shift;
    }
    return result;
}

uint32_t HalveChannels (uint32_t colour) {
    return (colour & 0xFF000000) | ((colour >> 1) & 0x7F7F7F);
}

} // namespace

//============================================================================
// Controls
//============================================================================
CAlertControl::CAlertControl (unsigned id, const OsWindowRect & rect, unsigned flags)
    : m_flags(flags), m_id(id), m_rect(rect), m_width(rect.right - rect.left), m_height(rect.bottom - rect.top) {}

CAlertControl::~CAlertControl () {
    MemFree(m_data);
}

void CAlertControl::SetData (const void * data, unsigned bytes) {
    MemFree(m_data);
    m_data  = nullptr;
    m_bytes = 0;
    if (!data || !bytes)
        return;
    m_data  = (uint8_t *) MEM_ALLOC(bytes);
    m_bytes = bytes;
    memcpy(m_data, data, bytes);
}

void CAlertControl::SetText (const char text[]) {
    SetData(text, text ? StrLenA(text) + 1 : 0);
}

CAlertButton::CAlertButton (unsigned id, const OsWindowRect & rect, uint32_t face, uint32_t textColour,
                            unsigned extraFlags, const char caption[])
    : CAlertControl(id, rect, extraFlags | ALERT_FLAG_KEYBOARD | ALERT_FLAG_HOVER | ALERT_FLAG_TABSTOP),
      m_face(face),
      m_textColour(textColour) {
    SetText(caption);
}

void AlertPaintButton (CAlertWindow * window, const CAlertControl & control, uint32_t face, uint32_t textColour,
                       unsigned style) {
    OsWindowRect rect    = control.m_rect;
    bool         active  = control.Has(ALERT_FLAG_ACTIVE);
    bool         pressed = control.Has(ALERT_FLAG_PRESSED);
    if (active) {
        window->Frame(0xFF000000, rect, 1);
        rect = { rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1 };
    }
    if (rect.right - rect.left >= 2 && rect.bottom - rect.top >= 2) {
        if (!pressed)
            window->Bevel(face, rect, 1, 2, 64, -64);
        else if (active)
            window->Bevel(face, rect, 1, 1, -64, -64);
        else
            window->Bevel(face, rect, 2, 2, -64, -64);
    }
    OsWindowRect text = control.m_rect;
    if (pressed && !active) {
        ++text.left, ++text.right;
        ++text.top, ++text.bottom;
    }
    window->DrawText(textColour, text, style, control.Text());
    if (control.Has(ALERT_FLAG_FOCUSED) && control.m_width > 8 && control.m_height > 8) {
        OsWindowRect inner = control.m_rect;
        window->Dotted(0xFF000000, { inner.left + 4, inner.top + 4, inner.right - 4, inner.bottom - 4 });
    }
}

void CAlertButton::Paint (CAlertWindow * window) {
    AlertPaintButton(window, *this, m_face, m_textColour, ALERT_STYLE_CENTER | ALERT_STYLE_VCENTER);
}

CAlertPanel::CAlertPanel (unsigned id, const OsWindowRect & rect, uint32_t colour)
    : CAlertControl(id, rect, 0), m_colour(colour) {}

void CAlertPanel::Paint (CAlertWindow * window) {
    window->Fill(m_colour, m_rect);
}

CAlertLink::CAlertLink (unsigned id, const OsWindowRect & rect, uint32_t colour, uint32_t hoverColour, unsigned style,
                        const char text[])
    : CAlertControl(id, rect, ALERT_FLAG_KEYBOARD | ALERT_FLAG_HOVER | ALERT_FLAG_TABSTOP),
      m_colour(colour),
      m_hoverColour(hoverColour),
      m_style(style) {
    SetText(text);
}

OsWindowRect AlertFirstLineRect (CAlertWindow * window, const OsWindowRect & rect, unsigned style, const char text[]) {
    int width  = (int) window->TextWidth(style, text);
    int height = (int) window->FontHeight(style);
    int x      = rect.left;
    if (style & ALERT_STYLE_RIGHT)
        x = rect.right - width;
    else if (style & ALERT_STYLE_CENTER)
        x = (rect.left + rect.right) / 2 - width / 2;
    int y = rect.top;
    if (style & ALERT_STYLE_BOTTOM)
        y = rect.bottom - height;
    else if ((style & ALERT_STYLE_VCENTER) && height < rect.bottom - rect.top)
        y = rect.top + (rect.bottom - rect.top - height) / 2;
    return { x, y, x + width, y + height };
}

void CAlertLink::Paint (CAlertWindow * window) {
    unsigned style = m_style | ALERT_STYLE_UNDERLINE;
    window->DrawText(Has(ALERT_FLAG_HOVERED) ? m_hoverColour : m_colour, m_rect, style, Text());
    if (Has(ALERT_FLAG_FOCUSED))
        window->Dotted(0xFF000000, AlertFirstLineRect(window, m_rect, style, Text()));
}

CAlertLabel::CAlertLabel (unsigned id, const OsWindowRect & rect, uint32_t colour, unsigned style, const char text[])
    : CAlertControl(id, rect, 0), m_colour(colour), m_style(style) {
    SetText(text);
}

void CAlertLabel::Paint (CAlertWindow * window) {
    window->DrawText(m_colour, m_rect, m_style, Text());
}

//============================================================================
// Drawing
//============================================================================
uint8_t * CAlertWindow::Pixel (int x, int y) {
    ASSERT(m_bits);
    return m_bits + ((size_t) y * m_rowPixels + (unsigned) x) * 3;
}

void CAlertWindow::BlendPixel (int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || (unsigned) x >= m_width || (unsigned) y >= m_height)
        return;
    uint8_t * pixel = Pixel(x, y);
    unsigned  alpha = colour >> 24;
    pixel[0]        = Blend(colour & 0xFF, pixel[0], alpha);
    pixel[1]        = Blend((colour >> 8) & 0xFF, pixel[1], alpha);
    pixel[2]        = Blend((colour >> 16) & 0xFF, pixel[2], alpha);
}

void CAlertWindow::Fill (uint32_t colour, const OsWindowRect & rect) {
    int left   = std::max(rect.left, 0);
    int top    = std::max(rect.top, 0);
    int right  = std::min(rect.right, (int) m_width);
    int bottom = std::min(rect.bottom, (int) m_height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            BlendPixel(x, y, colour);
}

void CAlertWindow::Frame (uint32_t colour, const OsWindowRect & rect, int thickness) {
    int inner = std::min(thickness, std::min((rect.right - rect.left + 1) / 2, (rect.bottom - rect.top + 1) / 2));
    if (inner <= 0)
        return;
    Fill(colour, { rect.left, rect.top, rect.right, rect.top + inner });
    Fill(colour, { rect.left, rect.bottom - inner, rect.right, rect.bottom });
    Fill(colour, { rect.left, rect.top + inner, rect.left + inner, rect.bottom - inner });
    Fill(colour, { rect.right - inner, rect.top + inner, rect.right, rect.bottom - inner });
}

void CAlertWindow::Dotted (uint32_t colour, const OsWindowRect & rect) {
    // Every second pixel of the outline, by the parity of its distance from
    // the top-left corner, so that the four sides agree where they meet.
    for (int y = rect.top; y < rect.bottom; ++y) {
        bool edgeRow = y == rect.top || y == rect.bottom - 1;
        for (int x = rect.left; x < rect.right; ++x) {
            if (!edgeRow && x != rect.left && x != rect.right - 1)
                continue;
            if ((x - rect.left + y - rect.top) % 2 == 0)
                BlendPixel(x, y, colour);
        }
    }
}

void CAlertWindow::Bevel (uint32_t face, const OsWindowRect & rect, int lightWidth, int darkWidth, int lightDelta,
                          int darkDelta) {
    uint32_t light     = AddToChannels(face, lightDelta);
    uint32_t dark      = AddToChannels(face, darkDelta);
    uint32_t outerDark = HalveChannels(dark);
    // Where the edges meet, the dark edge owns the corner.
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            uint32_t colour = face;
            if (x < rect.left + lightWidth || y < rect.top + lightWidth)
                colour = light;
            if (x >= rect.right - darkWidth || y >= rect.bottom - darkWidth)
                colour = (darkWidth == 2 && (x == rect.right - 1 || y == rect.bottom - 1)) ? outerDark : dark;
            BlendPixel(x, y, (colour & 0xFFFFFF) | (face & 0xFF000000));
        }
    }
}

unsigned CAlertWindow::FontIndex (unsigned style) const {
    unsigned size      = (style & ALERT_STYLE_LARGEST) ? 2 : (style & ALERT_STYLE_LARGE) ? 1 : 0;
    unsigned fontStyle = (style & ALERT_STYLE_UNDERLINE) ? 2 : (style & ALERT_STYLE_BOLD) ? 1 : 0;
    return m_fonts[size * 3 + fontStyle];
}

void CAlertWindow::DrawText (uint32_t colour, const OsWindowRect & rect, unsigned style, const char text[]) {
    unsigned     font  = FontIndex(style);
    unsigned     flags = style & 0x1F;
    OsWindowRect line  = rect;
    const char * rest  = nullptr;
    OsWindowDrawText(this, font, colour & 0xFFFFFF, line, flags, text, &rest);
    if (!(style & ALERT_STYLE_WRAP))
        return;
    int advance = (int) (OsWindowGetFontHeight(this, font) + OsWindowGetFontClass(this, font));
    while (rest && *rest && rest != text && advance > 0) {
        line.top += advance;
        if (line.top >= line.bottom)
            break;
        text = rest;
        OsWindowDrawText(this, font, colour & 0xFFFFFF, line, flags, text, &rest);
    }
}

unsigned CAlertWindow::TextWidth (unsigned style, const char text[]) {
    return OsWindowTextWidth(this, FontIndex(style), text);
}

unsigned CAlertWindow::FontHeight (unsigned style) {
    return OsWindowGetFontHeight(this, FontIndex(style));
}
