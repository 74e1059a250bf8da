// The controls of the download dialogs.
#include "client/download/win32/dndlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/rtl/error.h"
#include "base/rtl/str.h"

namespace {

constexpr OsWindowRect DN_HEADER_AREA = { 28, 50, 488, 186 };
// The shimmer's gradient: 64 steps, rising then falling; one step every 8
// units of position, so a sweep crosses the picture in about a second.
constexpr unsigned DN_SHIMMER_STEPS = 64;
constexpr unsigned DN_SHIMMER_SLOW  = 3;
constexpr unsigned DN_SHIMMER_GAIN  = 4;

bool DnShimmerInRange (uint32_t texel, uint32_t low, uint32_t high) {
    for (unsigned shift : { 0u, 8u, 16u }) {
        const uint32_t channel = texel >> shift & 0xFF;
        if (channel < (low >> shift & 0xFF) || channel > (high >> shift & 0xFF))
            return false;
    }
    return true;
}

// The decoded texels of a picture or shade control.
const uint32_t * Texels (const DnCtl & control, unsigned * width, unsigned * height) {
    *width  = control.m_words[0];
    *height = control.m_words[1];
    if (!*width || !*height || control.m_bytes != *width * *height * sizeof(uint32_t))
        return nullptr;
    return (const uint32_t *) control.m_data;
}

void StoreDecoded (DnCtl * control, const DnImage & image) {
    uint32_t * texels = new uint32_t[(size_t) image.width * image.height];
    DnDecodeImage(image, texels);
    control->SetData(texels, image.width * image.height * (unsigned) sizeof(uint32_t));
    delete[] texels;
    control->m_words[0] = image.width;
    control->m_words[1] = image.height;
}

} // namespace

DnCtl::DnCtl (unsigned id, const OsWindowRect & rect, unsigned flags, uint32_t word0, uint32_t word1, uint32_t word2)
    : CAlertControl(id, rect, flags), m_words{ word0, word1, word2 } {}

uint32_t DnCtl::Value () const {
    if (m_bytes < sizeof(uint32_t))
        return 0;
    uint32_t value;
    memcpy(&value, m_data, sizeof(value));
    return value;
}

DnCtlButton::DnCtlButton (unsigned id, const OsWindowRect & rect, uint32_t face, uint32_t textColour,
                          unsigned extraFlags, const char text[])
    : DnCtl(id, rect, DN_FLAG_BUTTON | extraFlags, face, textColour) {
    SetText(text);
}

void DnCtlButton::Paint (CAlertWindow * window) {
    AlertPaintButton(window, *this, m_words[0], m_words[1], ALERT_STYLE_CENTER | ALERT_STYLE_VCENTER);
}

DnCtlFill::DnCtlFill (const OsWindowRect & rect, uint32_t colour) : DnCtl(0, rect, 0, colour) {}

void DnCtlFill::Paint (CAlertWindow * window) {
    window->Fill(m_words[0], m_rect);
}

DnCtlFrame::DnCtlFrame (const OsWindowRect & rect, uint32_t colour) : DnCtl(0, rect, 0, colour) {}

void DnCtlFrame::Paint (CAlertWindow * window) {
    window->Frame(m_words[0], m_rect, 2);
}

DnCtlPicture::DnCtlPicture (const OsWindowRect & rect, const DnImage & image) : DnCtl(0, rect, 0) {
    StoreDecoded(this, image);
}

void DnCtlPicture::Paint (CAlertWindow * window) {
    unsigned         width, height;
    const uint32_t * texels = Texels(*this, &width, &height);
    if (!texels)
        return;
    for (int y = m_rect.top; y < m_rect.bottom; ++y) {
        const uint32_t * row = texels + (size_t) ((y - m_rect.top) % height) * width;
        for (int x = m_rect.left; x < m_rect.right; ++x) {
            uint32_t texel = row[(x - m_rect.left) % width];
            if (texel >> 24)
                window->BlendPixel(x, y, texel);
        }
    }
}

DnCtlShimmer::DnCtlShimmer (unsigned id, const OsWindowRect & rect, const DnImage & image, uint32_t low,
                            uint32_t high)
    : DnCtl(id, rect, 0, low, high), m_texels((size_t) image.width * image.height),
      m_imageWidth(image.width), m_imageHeight(image.height) {
    DnDecodeImage(image, m_texels.data());
    uint32_t zero = 0;
    SetData(&zero, sizeof(zero));
}

void DnCtlShimmer::Paint (CAlertWindow * window) {
    if (!m_imageWidth || !m_imageHeight)
        return;
    const unsigned phase  = Value() >> DN_SHIMMER_SLOW;
    const int      right  = std::min(m_rect.right, (int) window->Width());
    const int      bottom = std::min(m_rect.bottom, (int) window->Height());
    for (int y = std::max(m_rect.top, 0); y < bottom; ++y) {
        const uint32_t * row = m_texels.data() + (size_t) ((y - m_rect.top) % m_imageHeight) * m_imageWidth;
        for (int x = std::max(m_rect.left, 0); x < right; ++x) {
            const uint32_t texel = row[(x - m_rect.left) % m_imageWidth];
            if (!(texel >> 24) || !DnShimmerInRange(texel, m_words[0], m_words[1]))
                continue;
            const unsigned step = ((unsigned) (x - m_rect.left + y - m_rect.top) - phase) % DN_SHIMMER_STEPS;
            const unsigned glow = std::min(step, DN_SHIMMER_STEPS - 1 - step) * DN_SHIMMER_GAIN;
            uint8_t *      pixel = window->Pixel(x, y);
            for (unsigned c = 0; c < 3; ++c)
                pixel[c] = (uint8_t) std::min(pixel[c] + glow, 255u);
        }
    }
}

DnCtlShade::DnCtlShade (const OsWindowRect & rect, const DnImage & image) : DnCtl(0, rect, 0) {
    StoreDecoded(this, image);
}

void DnCtlShade::Paint (CAlertWindow * window) {
    unsigned         width, height;
    const uint32_t * texels = Texels(*this, &width, &height);
    if (!texels)
        return;
    int right  = std::min(m_rect.right, (int) window->Width());
    int bottom = std::min(m_rect.bottom, (int) window->Height());
    for (int y = std::max(m_rect.top, 0); y < bottom; ++y) {
        const uint32_t * row = texels + (size_t) ((y - m_rect.top) % height) * width;
        for (int x = std::max(m_rect.left, 0); x < right; ++x) {
            uint32_t  texel = row[(x - m_rect.left) % width];
            uint8_t * pixel = window->Pixel(x, y);
            for (unsigned c = 0; c < 3; ++c)
                pixel[c] = (uint8_t) ((pixel[c] * ((texel >> (8 * c)) & 0xFF) + 128) / 255);
        }
    }
}

DnCtlPattern::DnCtlPattern (const OsWindowRect & rect, const uint32_t colours[], unsigned count)
    : DnCtl(0, rect, 0) {
    SetData(colours, count * (unsigned) sizeof(uint32_t));
}

void DnCtlPattern::Paint (CAlertWindow * window) {
    unsigned patternCount = m_bytes / (unsigned) sizeof(uint32_t);
    ASSERT(patternCount);
    const uint32_t * colours = (const uint32_t *) m_data;
    for (int y = m_rect.top; y < m_rect.bottom; ++y)
        for (int x = m_rect.left; x < m_rect.right; ++x)
            window->BlendPixel(x, y, colours[(unsigned) x % patternCount]);
}

DnCtlBar::DnCtlBar (unsigned id, const OsWindowRect & rect, uint32_t colour) : DnCtl(id, rect, 0, colour) {
    uint32_t zero = 0;
    SetData(&zero, sizeof(zero));
}

void DnCtlBar::Paint (CAlertWindow * window) {
    uint32_t value = std::min(Value(), (uint32_t) DN_BAR_FULL);
    int      right = m_rect.left + (int) ((int64_t) m_width * value / DN_BAR_FULL);
    window->Fill(m_words[0], { m_rect.left, m_rect.top, right, m_rect.bottom });
}

DnCtlPercentBar::DnCtlPercentBar (unsigned id, const OsWindowRect & rect, uint32_t barColour, uint32_t textColour)
    : DnCtl(id, rect, 0, barColour, textColour) {
    uint32_t zero = 0;
    SetData(&zero, sizeof(zero));
}

void DnCtlPercentBar::Paint (CAlertWindow * window) {
    uint32_t percent = std::min(Value(), 100u);
    window->Frame(m_words[0], m_rect, 2);
    int right = m_rect.left + 2 + (int) ((percent * (uint32_t) std::max(m_width - 4, 0) + 50) / 100);
    right     = std::min(right, m_rect.right - 2);
    window->Fill(m_words[0], { m_rect.left + 2, m_rect.top + 2, right, m_rect.bottom - 2 });
    char text[8];
    StrPrintfA(text, sizeof(text), "%u%%", percent);
    window->DrawText(m_words[1], m_rect, DN_FORMAT_PERCENT, text);
}

DnCtlLabel::DnCtlLabel (unsigned id, const OsWindowRect & rect, uint32_t colour, unsigned format, const char text[])
    : DnCtl(id, rect, 0, colour, format) {
    SetText(text);
}

void DnCtlLabel::Paint (CAlertWindow * window) {
    window->DrawText(m_words[0], m_rect, m_words[1], Text());
}

DnCtlOption::DnCtlOption (unsigned id, const OsWindowRect & rect, uint32_t colour, uint32_t highlight,
                          unsigned format, const char text[])
    : DnCtl(id, rect, DN_FLAG_OPTION, colour, highlight, format) {
    SetText(text);
}

void DnCtlOption::Paint (CAlertWindow * window) {
    unsigned format = m_words[2] | (Has(ALERT_FLAG_HOVERED) ? ALERT_STYLE_UNDERLINE : 0);
    window->DrawText(Has(ALERT_FLAG_FOCUSED) ? m_words[1] : m_words[0], m_rect, format, Text());
}

DnCtl * DnNewBackground () {
    return new DnCtlPattern({ 0, 0, (int) DN_DIALOG_WIDTH, (int) DN_DIALOG_HEIGHT }, DN_BACKGROUND,
                            (unsigned) std::size(DN_BACKGROUND));
}

DnCtl * DnNewHeader () {
    const DnImage & header = DnImageHeader();
    return new DnCtlPicture(
        DnLayoutCenter(DN_HEADER_AREA, header.width, header.height, DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT), header);
}
