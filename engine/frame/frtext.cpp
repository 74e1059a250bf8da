// Frame text layout: a plain string broken into lines that fit a rectangle,
// aligned, snapped to the pixel grid and built into one model per line; and
// the frame interface's wrappers that draw, build or measure with it.

#include "engine/frame/frlocal.h"
#include "engine/frame/frfontlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr unsigned FRTEXT_MAX_LINES   = 1000;
constexpr float    FRTEXT_TALL        = 4194303;
constexpr unsigned FRTEXT_LAYER       = 6;
constexpr uint32_t FRTEXT_MODEL_TAG   = 0x66726d65;  // 'frme', as every frame model
constexpr uint32_t FRTEXT_EXCLUSIVE[] = { 0x01, 0x08, 0x40, 0x10 };  // by precedence

struct FrTextFont {
    HGrFont  font;
    float    height;
    uint32_t effect;
};

struct FrTextBroken {
    unsigned start;
    unsigned shown;
    unsigned used;
    float    width;
};

float FrTextWidth (const FrTextFont & f, const wchar_t text[], unsigned count) {
    if (!count)
        return 0;
    float width = 0;
    GrFontMeasureText(f.font, text, count, 1e30f, f.height, f.effect, nullptr, &width);
    return width;
}

// Breaks one line off text at pos, with remaining characters left and the
// first indent characters' room taken.
FrTextBroken FrTextBreak (const FrTextFont & f, const wchar_t text[], unsigned pos, unsigned remaining, float width,
                          float indent, bool single) {
    unsigned fit      = 0;
    float    fitWidth = 0;
    GrFontMeasureText(f.font, text + pos, remaining, std::max(width - indent, 0.0f), f.height, f.effect, &fit,
                      &fitWidth);
    FrTextBroken line = { pos, fit, fit, fitWidth };
    if (single)
        return line;

    unsigned end  = pos + fit;
    bool     feed = false;
    for (unsigned i = pos; i < pos + fit; ++i) {
        if (text[i] == '\n') {
            end  = i;
            feed = true;
            break;
        }
    }
    if (!feed && fit == remaining)
        return line;

    // A break at the line's own start only when it consumes a character, so
    // every found break moves on.
    bool     found = false;
    unsigned p     = end;
    for (unsigned q = end + 1; q-- > pos;) {
        bool breaks = (feed && q == end) || FrameTextCanBreakBefore(text, q);
        if (breaks && (q > pos || (uint16_t) text[q] < 33)) {
            found = true;
            p     = q;
            break;
        }
    }
    if (found) {
        unsigned next = p + ((uint16_t) text[p] < 33 ? 1 : 0);
        unsigned stop = p;
        while (stop > pos && (uint16_t) text[stop - 1] < 33)
            --stop;
        line.shown = stop - pos;
        line.used  = next - pos;
    } else if (indent > 0) {
        line.shown = line.used = 0;
    }
    if (line.shown != fit)
        line.width = FrTextWidth(f, text + pos, line.shown);
    return line;
}

} // namespace

uint32_t FrameTextEffectFlags (uint32_t flags) {
    uint32_t all = 0;
    for (uint32_t bit : FRTEXT_EXCLUSIVE)
        all |= bit;
    for (uint32_t bit : FRTEXT_EXCLUSIVE) {
        if (flags & bit)
            return (flags & ~all) | bit;
    }
    return flags;
}

void FrameTextLayout (int frameStyle, const wchar_t text[], int maxChars, const MathRect & rect, uint32_t layoutFlags,
                      int style, uint32_t effectFlags, Argb color, FrameTextParams * params, TArray<HGrModel> * models) {
    ASSERT(text);
    ASSERT(params || models);
    const uint32_t fields = params ? params->fields : 0;
    ASSERT(!(fields & FRAME_TEXT_PARAM_BOUNDS) || params->bounds);
    ASSERT(!(fields & FRAME_TEXT_PARAM_CHARS) || params->chars);
    ASSERT(!(fields & FRAME_TEXT_PARAM_LINES) || params->lineData);

    const FrameTextStyle & rec = FrameGetTextStyle(style == FRAME_TEXT_STYLE_DEFAULT ? frameStyle : style);
    FrTextFont f;
    uint32_t   fontFlags = 0;
    f.font   = FrameGetFont(rec.font, &f.height, &fontFlags);
    f.effect = FrameTextEffectFlags(effectFlags | rec.flags | fontFlags);
    const float h = f.height;
    ASSERT(h != 0);
    const Argb colour = (color >> 24) ? color : rec.color;
    ASSERT(colour >> 24);

    const bool single    = (layoutFlags & FRAME_TEXT_SINGLE_LINE) != 0;
    const bool hasOffset = (fields & FRAME_TEXT_PARAM_OFFSET) != 0;
    MathRect   r         = rect;
    if (hasOffset)
        r.y1 = std::max(r.y1 + params->offset.y, r.y0);
    const bool  valid  = r.x0 <= r.x1 && r.y0 <= r.y1;
    const float width  = valid ? r.x1 - r.x0 : 0;
    const float height = valid ? r.y1 - r.y0 : 0;

    unsigned maxLines = 1;
    if (!single) {
        maxLines = height > FRTEXT_TALL ? FRTEXT_MAX_LINES : (unsigned) std::max(1.0f, MathRoundF((height + 2) / (h + 2)));
        maxLines = std::min(maxLines, FRTEXT_MAX_LINES);
    }

    unsigned length = StrLen(text);
    if (maxChars >= 0)
        length = std::min(length, (unsigned) maxChars);
    FrTextBroken lines[FRTEXT_MAX_LINES];
    unsigned     count = 0;
    unsigned     pos   = 0;
    while (count < maxLines && pos < length) {
        float indent   = (count == 0 && hasOffset) ? params->offset.x : 0;
        lines[count++] = FrTextBreak(f, text, pos, length - pos, width, indent, single);
        pos            = lines[count - 1].start + lines[count - 1].used;
    }
    if (fields & FRAME_TEXT_PARAM_CHARS)
        *params->chars = pos;

    const float pixel = FrameGetPixelSize();
    const float pitch = h + 2 * pixel;
    float       y;
    if (layoutFlags & FRAME_TEXT_BOTTOM)
        y = r.y0 + (float) (count - 1) * (h + 2);
    else if (layoutFlags & FRAME_TEXT_VCENTER)
        y = ((h + 2) * (float) count - 2) / 2 + (r.y0 + r.y1) / 2 - h;
    else
        y = r.y1 - h;
    y = std::min(y, r.y1);

    MathRect bounds = { r.x1, r.y1, r.x0, r.y0 };
    for (unsigned i = 0; i < count; ++i, y -= pitch) {
        const FrTextBroken & line = lines[i];
        float x = r.x0;
        if (layoutFlags & FRAME_TEXT_RIGHT)
            x = r.x1 - line.width;
        else if (layoutFlags & FRAME_TEXT_CENTER)
            x = (r.x0 + r.x1) / 2 - line.width / 2;
        if (i == 0 && hasOffset) {
            bounds.x0 = x;
            x += (layoutFlags & FRAME_TEXT_CENTER) && !(layoutFlags & FRAME_TEXT_RIGHT) ? params->offset.x / 2
                                                                                          : params->offset.x;
        }
        const MathVec2 at  = FrameSnapPoint({ x, y });
        const MathRect box = { at.x, at.y, at.x + line.width, at.y + h };
        bounds = { std::min(bounds.x0, box.x0), std::min(bounds.y0, box.y0), std::max(bounds.x1, box.x1),
                   std::max(bounds.y1, box.y1) };
        if (hasOffset) {
            if (i)
                params->offset.y -= pitch;
            params->offset.x = box.x1 - r.x0;
        }
        if (fields & FRAME_TEXT_PARAM_LINES)
            params->lineData->Add({ line.start, line.shown, line.used, box });
        if (models && line.shown) {
            HGrModel model = GrFontBuildModel(f.font, text + line.start, line.shown, h, { at.x, at.y, 0 }, box, colour,
                                              f.effect);
            if (model) {
                GrModelSetTag(model, FRTEXT_MODEL_TAG);
                models->Add(model);
            }
        }
    }
    if (fields & FRAME_TEXT_PARAM_BOUNDS)
        *params->bounds = bounds;
    HandleClose(f.font);
}

// ---------------------------------------------------------------------------
// The frame interface
// ---------------------------------------------------------------------------

void FrameDrawText (FrameId frameId, const wchar_t text[], int maxChars, const MathRect & rect, uint32_t layoutFlags,
                    int style, uint32_t effectFlags, Argb color, FrameTextParams * params, TArray<HGrModel> * models,
                    unsigned layer) {
    ASSERT(frameId);
    ASSERT(text);
    CFrame *         frame = FrameGet(frameId);
    TArray<HGrModel> temporary(8);
    TArray<HGrModel> * target = models ? models : &temporary;
    const unsigned   before   = target->Count();
    FrameTextLayout(frame->text.m_style, text, maxChars, rect, layoutFlags, style, effectFlags, color, params, target);
    const unsigned added = target->Count() - before;
    if (added)
        FrameContentAdd(frame, layer, added, target->Ptr() + before, models != nullptr);
}

void FrameDrawTextParams (FrameId frameId, const FrameMsgText & record) {
    FrameDrawText(frameId, record.text, record.maxChars, record.rect, record.flags, FRAME_TEXT_STYLE_DEFAULT,
                  record.wordA, 0, record.params, (TArray<HGrModel> *) record.models, FRTEXT_LAYER);
}

void FrameBuildText (FrameId frameId, const wchar_t text[], int maxChars, const MathRect & rect, uint32_t layoutFlags,
                     int style, uint32_t effectFlags, Argb color, FrameTextParams * params,
                     TArray<HGrModel> * models) {
    ASSERT(frameId);
    ASSERT(text);
    CFrame * frame = FrameGet(frameId);
    FrameTextLayout(frame->text.m_style, text, maxChars, rect, layoutFlags, style, effectFlags, color, params, models);
}

MathVec2 FrameMeasureText (FrameId frameId, const wchar_t text[], int maxChars, const MathRect & rect,
                           uint32_t layoutFlags, int style, uint32_t effectFlags, const FrameTextParams * params) {
    if (!frameId || !text)
        return { 0, 0 };
    CFrame *        frame  = FrameGet(frameId);
    MathRect        bounds = {};
    FrameTextParams local  = {};
    if (params)
        local = *params;
    if (!(local.fields & FRAME_TEXT_PARAM_BOUNDS)) {
        local.fields |= FRAME_TEXT_PARAM_BOUNDS;
        local.bounds = &bounds;
    }
    FrameTextLayout(frame->text.m_style, text, maxChars, rect, layoutFlags, style, effectFlags, 0, &local, nullptr);
    const MathRect & b = *local.bounds;
    if (b.x1 <= b.x0 || b.y1 <= b.y0)
        return { 0, 0 };
    return { b.x1 - b.x0, b.y1 - b.y0 };
}
