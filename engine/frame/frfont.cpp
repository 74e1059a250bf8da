// Frame fonts and text styles: font data by [font set][size step][font
// number], the graphics fonts made lazily for the current selection, and the
// numbered text styles that frames draw with.

#include "engine/frame/frfontlocal.h"
#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <algorithm>

namespace {

constexpr float FRFONT_DEFAULT_HEIGHT = 14;
constexpr int   FRFONT_MIN_STEP       = -9;

struct FrFontData {
    uint32_t flags      = 0;
    Coord2u  extents    = { 0, 0 };  // extents.y 0: not defined
    unsigned fileCount  = 0;
    unsigned firstName  = 0;         // into s_frfontNames
    unsigned firstRange = 0;         // into s_frfontRanges
};

using FrFontStep = TArray<FrFontData>;
using FrFontSet  = TArray<FrFontStep *>;

struct FrFontMade {
    HGrFont  font   = nullptr;
    uint32_t flags  = 0;
    float    height = 0;  // in font pixels
};

struct FrFontStyleRec {
    FrameTextStyle style;
    wchar_t *      name;
};

TArray<FrFontSet *>    s_frfontSets(4);
TArray<wchar_t *>      s_frfontNames(64);
TArray<FrameFontRange> s_frfontRanges(64);
TArray<FrFontMade>     s_frfontMade(32);
TArray<FrFontStyleRec> s_frfontStyles(16);
unsigned               s_frfontSet;
int                    s_curScale;

const FrameTextStyle s_frfontBuiltinStyle = { 0, 0, 0xffffffff, nullptr };

// The fonts of the current selection, or null without font data.
const FrFontStep * FrFontSelection () {
    if (!s_frfontSets.Count())
        return nullptr;
    unsigned set = s_frfontSet;
    if (set >= s_frfontSets.Count() || !s_frfontSets[set]->Count())
        set = 0;
    const FrFontSet & steps = *s_frfontSets[set];
    if (!steps.Count())
        return nullptr;
    int step = std::clamp(s_curScale, 0, (int) steps.Count() - 1);
    return steps[(unsigned) step];
}

const FrFontStep * FrFontBase () {
    if (!s_frfontSets.Count() || !s_frfontSets[0]->Count())
        return nullptr;
    return (*s_frfontSets[0])[0];
}

HGrFont FrFontRef (HGrFont font) {
    return (HGrFont) HandleDuplicate(font);
}

void FrFontMake (const FrFontData & data, FrFontMade * made) {
    if (!data.fileCount) {
        made->font   = GrFontCreateDefault();
        made->height = (float) data.extents.y;
    } else {
        made->font = GrFontCreate(data.extents);
        for (unsigned i = 0; i < data.fileCount; ++i) {
            const wchar_t *        name  = s_frfontNames[data.firstName + i];
            const FrameFontRange & range = s_frfontRanges[data.firstRange + i];
            if (name[0])
                GrFontAddRange(made->font, range.first, range.end, name);
        }
        made->height = (float) GrFontGetCellSize(made->font).y;
    }
    made->flags = data.flags;
}

} // namespace

// ---------------------------------------------------------------------------
// Font data and selection
// ---------------------------------------------------------------------------

void FrameDefineFont (unsigned fontSet, unsigned sizeStep, unsigned fontNumber, uint32_t flags, Coord2u extents,
                      unsigned fileCount, const wchar_t * const fileNames[], const FrameFontRange ranges[]) {
    ASSERT(extents.y);
    ASSERT(!fileCount || (fileNames && ranges));
    while (s_frfontSets.Count() <= fontSet)
        s_frfontSets.Add(new FrFontSet(4));
    FrFontSet & steps = *s_frfontSets[fontSet];
    while (steps.Count() <= sizeStep)
        steps.Add(new FrFontStep(32));
    FrFontStep & fonts = *steps[sizeStep];
    if (fonts.Count() <= fontNumber)
        fonts.SetCount(fontNumber + 1);
    FrFontData & data = fonts[fontNumber];
    ASSERT(!data.extents.y);
    data.flags      = flags;
    data.extents    = extents;
    data.fileCount  = fileCount;
    data.firstName  = s_frfontNames.Count();
    data.firstRange = s_frfontRanges.Count();
    for (unsigned i = 0; i < fileCount; ++i) {
        s_frfontNames.Add(StrDup(fileNames[i] ? fileNames[i] : L""));
        s_frfontRanges.Add(ranges[i]);
    }
}

void FrameFontRelease () {
    for (FrFontMade & made : s_frfontMade)
        HandleCloseSafe(made.font);
    s_frfontMade.ShrinkCount(0);
}

unsigned FrameFontGetMadeCount () {
    unsigned count = 0;
    for (const FrFontMade & made : s_frfontMade)
        count += made.font != nullptr;
    return count;
}

void FrameFontSelectSet (unsigned fontSet) {
    s_frfontSet = fontSet;
    FrameFontRelease();
}

void FrameFontSelectStep (int step) {
    s_curScale = std::max(step, FRFONT_MIN_STEP);
    FrameFontRelease();
}

float FrameFontSelectionScale () {
    if (s_curScale < 0)
        return 1 + 0.1f * (float) s_curScale;
    const FrFontStep * base    = FrFontBase();
    const FrFontStep * current = FrFontSelection();
    // A selection without its own font 0 keeps the scale too.
    if (!base || !current || base == current || !base->Count() || !current->Count() || !(*base)[0].extents.y ||
        !(*current)[0].extents.y)
        return 1;
    return (float) (*current)[0].extents.y / (float) (*base)[0].extents.y;
}

void FrameFontReset () {
    FrameFontRelease();
    for (wchar_t * name : s_frfontNames)
        MemFree(name);
    for (FrFontStyleRec & rec : s_frfontStyles)
        MemFree(rec.name);
    s_frfontNames.ShrinkCount(0);
    s_frfontRanges.ShrinkCount(0);
    s_frfontStyles.ShrinkCount(0);
    for (FrFontSet * steps : s_frfontSets) {
        for (FrFontStep * fonts : *steps)
            delete fonts;
        delete steps;
    }
    s_frfontSets.ShrinkCount(0);
    s_frfontSet = 0;
    s_curScale  = 0;
}

HGrFont FrameGetFont (unsigned fontNumber, float * height, uint32_t * flags) {
    if (s_frfontMade.Count() <= fontNumber)
        s_frfontMade.SetCount(fontNumber + 1);
    FrFontMade & made = s_frfontMade[fontNumber];
    if (!made.font) {
        const FrFontStep * fonts = FrFontSelection();
        if (!fonts || !fonts->Count()) {
            FrFontMade & first = s_frfontMade[0];
            if (!first.font) {
                first.font   = GrFontCreateDefault();
                first.height = FRFONT_DEFAULT_HEIGHT;
            }
            if (fontNumber) {
                made.font   = FrFontRef(first.font);
                made.height = first.height;
                made.flags  = first.flags;
            }
        } else {
            unsigned i = std::min(fontNumber, fonts->Count() - 1);
            while (i > 0 && !(*fonts)[i].extents.y)
                --i;
            FrFontMade & source = s_frfontMade[i];
            if (!source.font)
                FrFontMake((*fonts)[i], &source);
            if (i != fontNumber) {
                made.font   = FrFontRef(source.font);
                made.height = source.height;
                made.flags  = source.flags;
            }
        }
    }
    if (height)
        *height = made.height * FrameGetPixelSize();
    if (flags)
        *flags = made.flags;
    return FrFontRef(made.font);
}

// ---------------------------------------------------------------------------
// Text styles
// ---------------------------------------------------------------------------

void FrameDefineTextStyle (unsigned style, unsigned font, uint32_t flags, Argb color, const wchar_t tagName[]) {
    ASSERT(color >> 24);
    while (s_frfontStyles.Count() <= style)
        s_frfontStyles.Add({ { 0, 0, 0xffffffff, nullptr }, nullptr });
    FrFontStyleRec & rec = s_frfontStyles[style];
    MemFree(rec.name);
    rec.name  = tagName ? StrDup(tagName) : nullptr;
    rec.style = { font, flags, color, rec.name };
}

int FrameFindTextStyle (const wchar_t name[]) {
    ASSERT(name);
    for (unsigned i = 0; i < s_frfontStyles.Count(); ++i) {
        const wchar_t * tag = s_frfontStyles[i].name;
        if (tag && !StrCmpI(tag, name))
            return (int) i;
    }
    return -1;
}

const FrameTextStyle & FrameGetTextStyle (int style) {
    if (!s_frfontStyles.Count())
        return s_frfontBuiltinStyle;
    unsigned s = (unsigned) std::clamp(style, 0, (int) s_frfontStyles.Count() - 1);
    while (s > 0 && !(s_frfontStyles[s].style.color >> 24))
        --s;
    const FrameTextStyle & chosen = s_frfontStyles[s].style;
    ASSERT(chosen.color >> 24);
    return chosen;
}

int FrameSetTextStyle (FrameId frameId, int style) {
    CFrame * frame = FrameGet(frameId);
    frame->text.m_style = style;
    return FrameMsgSend(frame, FRAME_MSG_TEXT_STYLE, nullptr, nullptr);
}

float FrameGetTextHeight (FrameId frameId) {
    CFrame * frame = FrameGet(frameId);
    return FrameGetTextStyleHeight(std::max(frame->text.m_style, 0));
}

float FrameGetTextStyleHeight (int style) {
    ASSERT(style != FRAME_TEXT_STYLE_DEFAULT);
    float   height = 0;
    HGrFont font   = FrameGetFont(FrameGetTextStyle(style).font, &height, nullptr);
    HandleClose(font);
    return height;
}
