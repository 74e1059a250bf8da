// Ground decals: each class's times (seconds of age) drive its overlays'
// scale and opacity until the removal time.

#include "client/present/avdecal.h"

#include <cmath>
#include <vector>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t DECAL_TEX_FLAGS = 32;

enum : uint32_t {
    DECAL_WAITING  = 1,
    DECAL_FADE_IN  = 2,
    DECAL_FADE_OUT = 4,
    DECAL_SCALING  = 8,
};

struct DecalSpan {
    float from;
    float to;
};

struct DecalClass {
    float           showAt;
    float           removeAt;
    DecalSpan       scaling;
    DecalSpan       fadeIn;
    DecalSpan       fadeOut;
    DecalSpan       scale;
    uint8_t         opacity;
    uint8_t         color[3];
    const wchar_t * texturePath;  // null: none
    HGrTexture      texture;
};

DecalClass s_decalClass[AV_DECAL_CLASSES] = {
    { 0, 180, { 0, 0 }, { 0, 1 }, { 160, 180 }, { 1, 1 }, 255, { 255, 255, 255 }, nullptr, nullptr },
    { 0, 30, { 0, 0 }, { 0, 0 }, { 20, 30 }, { 1, 1 }, 128, { 0, 0, 0 }, nullptr, nullptr },
};

struct Decal {
    unsigned    decalClass;
    HMapOverlay overlay;
    float       age;
    uint32_t    flags;
};

std::vector<Decal> s_decals;

uint8_t Opacity (const DecalClass & c, float fraction) {
    return (uint8_t) lroundf(c.opacity * fraction);
}

void StepDecal (Decal * d) {
    const DecalClass & c = s_decalClass[d->decalClass];
    if (d->flags & DECAL_SCALING) {
        if (d->age > c.scaling.to) {
            MapOverlaySetScale(d->overlay, c.scale.to);
            d->flags &= ~DECAL_SCALING;
        } else if (d->age > c.scaling.from) {
            const float t = (d->age - c.scaling.from) / (c.scaling.to - c.scaling.from);
            MapOverlaySetScale(d->overlay, c.scale.from + (c.scale.to - c.scale.from) * t);
        }
    }
    if (d->flags & DECAL_FADE_IN) {
        if (d->age > c.fadeIn.to) {
            MapOverlaySetAlpha(d->overlay, c.opacity);
            d->flags &= ~DECAL_FADE_IN;
        } else if (d->age > c.fadeIn.from) {
            MapOverlaySetAlpha(d->overlay, Opacity(c, (d->age - c.fadeIn.from) / (c.fadeIn.to - c.fadeIn.from)));
        }
    }
    if (d->flags & DECAL_FADE_OUT) {
        if (d->age > c.fadeOut.to) {
            MapOverlayHide(d->overlay);
            d->flags &= ~DECAL_FADE_OUT;
        } else if (d->age > c.fadeOut.from) {
            MapOverlaySetAlpha(d->overlay, Opacity(c, (c.fadeOut.to - d->age) / (c.fadeOut.to - c.fadeOut.from)));
        }
    }
    if ((d->flags & DECAL_WAITING) && d->age > c.showAt) {
        MapOverlayShow(d->overlay);
        d->flags &= ~DECAL_WAITING;
    }
}

} // namespace

void AvDecalAdd (unsigned decalClass, HMapOverlay overlay) {
    ASSERT(decalClass < AV_DECAL_CLASSES);
    const DecalClass & c = s_decalClass[decalClass];
    Decal              d = { decalClass, overlay, 0, DECAL_FADE_OUT };
    if (c.showAt > 0) {
        d.flags |= DECAL_WAITING;
        MapOverlayHide(overlay);
    }
    if (c.fadeIn.to > c.fadeIn.from)
        d.flags |= DECAL_FADE_IN;
    if (c.scaling.to > c.scaling.from)
        d.flags |= DECAL_SCALING;
    MapOverlaySetColor(overlay, 0xFF000000 | c.color[0] << 16 | c.color[1] << 8 | c.color[2]);
    MapOverlaySetAlpha(overlay, (d.flags & DECAL_FADE_IN) ? 0 : c.opacity);
    s_decals.push_back(d);
}

void AvDecalUpdate (float seconds) {
    for (size_t i = 0; i < s_decals.size();) {
        Decal * d = &s_decals[i];
        if ((unsigned) d->decalClass >= AV_DECAL_CLASSES)
            ErrorAssert("ptr->decalClass < arrsize(s_decalClass)", __FILE__, __LINE__);
        d->age += seconds;
        StepDecal(d);
        if (d->age > s_decalClass[d->decalClass].removeAt) {
            HandleClose(d->overlay);
            *d = s_decals.back();
            s_decals.pop_back();
        } else {
            ++i;
        }
    }
}

void AvDecalInit () {
    for (DecalClass & c : s_decalClass) {
        if (c.texturePath)
            c.texture = GrTextureLoad(c.texturePath, DECAL_TEX_FLAGS);
    }
}

void AvDecalShutdown () {
    for (const Decal & d : s_decals)
        HandleClose(d.overlay);
    s_decals.clear();
    for (DecalClass & c : s_decalClass) {
        HandleCloseSafe(c.texture);
        c.texture = nullptr;
    }
}

unsigned AvDecalCount () {
    return (unsigned) s_decals.size();
}
