// UI units: the screen size in UI units and the pixel size follow the window
// size in pixels, the UI size step and the font scale; snapping to pixels.

#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frfontlocal.h"
#include "engine/frame/frinputlocal.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>

namespace {

// Windows below this size shrink the UI as a whole.
constexpr float MIN_WIDTH  = 792;
constexpr float MIN_HEIGHT = 536;
// Squared diagonals in pixels: below the first the UI grows back to it; below
// the second the fonts are set a little smaller.
constexpr float SMALL_DIAGONAL_SQ  = 913936;   // 956 pixels
constexpr float MEDIUM_DIAGONAL_SQ = 1638400;  // 1280 pixels

unsigned s_windowWidth;
unsigned s_windowHeight;
float    s_screenWidth;
float    s_screenHeight;
float    s_pixelSize = 1;
float    s_fontScale = 1;
int      s_uiScaleStep;

void ComputeScreenSize () {
    float width      = (float) s_windowWidth;
    float height     = (float) s_windowHeight;
    float fontFactor = 1;
    if (width < MIN_WIDTH || height < MIN_HEIGHT) {
        float s = std::min(height / MIN_HEIGHT, width / MIN_WIDTH);
        if (s > 0) {
            width  /= s;
            height /= s;
        }
    } else {
        float d = width * width + height * height;
        if (d < SMALL_DIAGONAL_SQ) {
            float grow = std::sqrt(SMALL_DIAGONAL_SQ / d);
            width  *= grow;
            height *= grow;
        }
        if (d < MEDIUM_DIAGONAL_SQ)
            fontFactor = 0.9f;
    }
    s_fontScale    = FrameFontSelectionScale() * fontFactor;
    s_pixelSize    = 1 / s_fontScale;
    s_screenWidth  = width * s_pixelSize;
    s_screenHeight = height * s_pixelSize;
}

} // namespace

void FrameRectSetScreenSize (unsigned width, unsigned height) {
    bool changed   = width != s_windowWidth || height != s_windowHeight;
    s_windowWidth  = width;
    s_windowHeight = height;
    ComputeScreenSize();
    if (changed)
        FrameBroadcastSystemMsg(FRAME_MSG_SCREEN_SIZE, nullptr, nullptr);
}

void FrameRectResetUnits () {
    s_windowWidth = s_windowHeight = 0;
    s_screenWidth = s_screenHeight = 0;
    s_pixelSize = s_fontScale = 1;
    s_uiScaleStep = 0;
    FrameFontSelectSet(0);
    FrameFontSelectStep(0);
}

MathRect FrameRectScreen () {
    return { 0, 0, s_screenWidth, s_screenHeight };
}

MathVec2 FrameGetScreenSize () {
    return { s_screenWidth, s_screenHeight };
}

float FrameGetPixelSize () {
    return s_pixelSize;
}

float FrameGetFontScale () {
    return s_fontScale;
}

float FrameSnapValue (float value) {
    return std::ceil(value / s_pixelSize - 0.01f) * s_pixelSize;
}

MathRect FrameSnapRect (const MathRect & rect) {
    return { FrameSnapValue(rect.x0), FrameSnapValue(rect.y0), FrameSnapValue(rect.x1), FrameSnapValue(rect.y1) };
}

MathVec2 FrameSnapPoint (const MathVec2 & point) {
    return { MathRoundF(point.x / s_pixelSize) * s_pixelSize, MathRoundF(point.y / s_pixelSize) * s_pixelSize };
}

void FrameSetUiScale (int step) {
    s_uiScaleStep = step;
    FrameFontSelectStep(step);
    ComputeScreenSize();
    FrameRectRelayoutAll();
}

int FrameUpdateUiScale () {
    return s_uiScaleStep;
}

bool FrameIsUiScaleAuto () {
    return false;
}

void FrameSetTextScale (unsigned fontSet, uint32_t flags) {
    if (!(flags & 0x1)) {
        FrameFontSelectSet(fontSet);
        ComputeScreenSize();
        FrameRectRelayoutAll();
    }
    FrameNonClientTextScale();
    FrameMsgTextScale msg = { fontSet, (flags & 0x2) ? 1u : 0u };
    FrameBroadcastSystemMsg(FRAME_MSG_TEXT_SCALE, &msg, nullptr);
}
