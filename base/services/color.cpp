#include "base/services/color.h"

#include <algorithm>

namespace {

float HueToChannel (float p, float q, float t) {
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    float value;
    if (t < 1.0f / 6.0f)
        value = p + (q - p) * 6.0f * t;
    else if (t < 0.5f)
        value = q;
    else if (t < 2.0f / 3.0f)
        value = p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    else
        value = p;
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

void ColorAverage (unsigned count, const uint8_t pixels[], uint8_t out[3]) {
    if (!count) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    for (unsigned channel = 0; channel < 3; ++channel) {
        uint64_t sum = 0;
        for (unsigned i = 0; i < count; ++i)
            sum += pixels[3 * i + channel];
        out[channel] = (uint8_t) ((sum + count - 1) / count);
    }
}

void ColorHslToRgb (float h, float s, float l, float * r, float * g, float * b) {
    if (s == 0.0f) {
        *r = *g = *b = l;
        return;
    }
    float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    float p = 2.0f * l - q;
    *r = HueToChannel(p, q, h + 1.0f / 3.0f);
    *g = HueToChannel(p, q, h);
    *b = HueToChannel(p, q, h - 1.0f / 3.0f);
}

void ColorRgbToHsl (float r, float g, float b, float * h, float * s, float * l) {
    float maxValue = std::max({r, g, b});
    float minValue = std::min({r, g, b});
    *l = (maxValue + minValue) * 0.5f;
    if (maxValue == minValue) {
        *h = *s = 0.0f;
        return;
    }
    float delta = maxValue - minValue;
    *s = *l < 0.5f ? delta / (maxValue + minValue) : delta / (2.0f - maxValue - minValue);
    float hue;
    if (maxValue == r)
        hue = (g - b) / delta;
    else if (maxValue == g)
        hue = (b - r) / delta + 2.0f;
    else
        hue = (r - g) / delta + 4.0f;
    hue /= 6.0f;
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue >= 1.0f)
        hue -= 1.0f;
    *h = hue;
}
