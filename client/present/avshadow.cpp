// Character shadows: the texture groups of the shadow preference, the hand-
// over of textures by distance to the controlled character, and each
// shadow's overlay, fade and light colour.

#include "client/present/avshadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "client/present/av.h"
#include "client/present/avcharhost.h"
#include "client/present/avlocal.h"
#include "client/present/avshadowdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grtex.h"
#include "engine/map/env/envapi.h"
#include "engine/map/map.h"

namespace {

constexpr uint32_t SHADOW_KEY         = HandleKey("shdw");
constexpr uint32_t SHADOW_BLOB_FILE   = 9087;
constexpr uint32_t SHADOW_TEX_FLAGS   = 32;
constexpr int      SHADOW_TARGET_CAPS = 0x80000;
constexpr float    SHADOW_FADE_RATE   = 4;  // a quarter second
constexpr float    SHADOW_BLOB_SCALE  = 0.75f;
constexpr float    SHADOW_NEAR        = 1000;
constexpr float    SHADOW_FAR         = 1500;
constexpr float    SHADOW_FAR_WIDE    = 2500;
constexpr float    SHADOW_SORT_BIAS   = 0.0001f;
// The texture darkens the ground by its colour (the frame buffer times one
// less the texture), blended.
constexpr uint32_t SHADOW_LAYER_FLAGS = MAP_OVERLAY_LAYER_TEXOP_ALT | MAP_OVERLAY_LAYER_BLEND;

struct ShadowGroupDef {
    unsigned count;
    unsigned size;
};

// Per preference value 0..4; a count of 0 is no group.
constexpr ShadowGroupDef s_groupDefs[] = { { 0, 0 }, { 0, 0 }, { 1, 128 }, { 9, 128 }, { 32, 256 } };

struct ShadowGroup {
    std::vector<HGrTexture> m_texture;
    std::vector<unsigned>   free;
    unsigned                reserved = 0;
};

class CAvShadow;

struct ShadowState {
    bool                     made = false;
    unsigned                 pref = 0;
    HGrTexture               blob = nullptr;
    std::vector<ShadowGroup> groups;
    std::vector<CAvShadow *> shadows;      // may hold textures
    std::vector<CAvShadow *> transitions;  // fading for a hand-over
};

ShadowState s_shadow;

class CAvShadow : public RefObject {
public:
    ~CAvShadow () override;

    float       fade     = 1;
    float       fadeRate = 0;
    HMapOverlay overlay  = nullptr;
    bool        overlayIsRect = false;
    AvShadowExtent extent;
    MathVec3    position = {};
    float       sortKey  = 0;
    float       blobRadius = 1;
    bool        needsRefresh = false;
    int         group        = -1;
    int         index        = -1;
    int         targetGroup  = -1;
    bool        inTransition = false;
    bool        pinned       = false;
    bool        inList       = false;
    Argb        color        = 0;
};

void Unlist (std::vector<CAvShadow *> * list, CAvShadow * shadow) {
    list->erase(std::remove(list->begin(), list->end(), shadow), list->end());
}

void GiveBackTexture (CAvShadow * shadow) {
    if (shadow->group < 0)
        return;
    if ((unsigned) shadow->group >= s_shadow.groups.size())
        ErrorAssert("group < m_freeIndices.Count()", __FILE__, __LINE__);
    ShadowGroup & group = s_shadow.groups[shadow->group];
    if ((unsigned) shadow->index >= group.m_texture.size())
        ErrorAssert("index < m_texture.Count()", __FILE__, __LINE__);
    group.free.push_back(shadow->index);
    shadow->group = shadow->index = -1;
}

void TakeTexture (CAvShadow * shadow, int group) {
    shadow->group = shadow->index = -1;
    if (group < 0)
        return;
    ShadowGroup & g = s_shadow.groups[group];
    if (g.free.empty())
        ErrorAssert("m_freeIndices[group].Count()", __FILE__, __LINE__);
    shadow->group = group;
    shadow->index = (int) g.free.back();
    g.free.pop_back();
}

HGrTexture ShadowTexture (const CAvShadow & shadow) {
    return shadow.group < 0 ? s_shadow.blob : s_shadow.groups[shadow.group].m_texture[shadow.index];
}

void CloseOverlay (CAvShadow * shadow) {
    HandleCloseSafe(shadow->overlay);
    shadow->overlay = nullptr;
}

// A blob shows a circle, a real shadow a rectangle: an overlay of the other
// shape is replaced. The rectangle comes with the shadow's first drawing.
void BindTexture (CAvShadow * shadow) {
    HGrTexture texture = ShadowTexture(*shadow);
    if (!texture)
        return;
    if (shadow->overlay && shadow->overlayIsRect != (shadow->group >= 0))
        CloseOverlay(shadow);
    if (shadow->overlay)
        MapOverlaySetLayerTexture(shadow->overlay, 0, texture);
    else if (shadow->group < 0)
        shadow->overlay = MapOverlayCreateCircle(shadow->blobRadius, 1, &texture, &SHADOW_LAYER_FLAGS);
    shadow->overlayIsRect = shadow->overlay && shadow->group >= 0;
}

// Draws the silhouette into the held texture and fits the rectangle overlay to it.
void DrawTextured (CAvShadow * s, HModel model, uint32_t plane, float seconds) {
    const bool resized = AvShadowMeasure(model, s->position, seconds, &s->extent);
    if (s->extent.half <= 0)
        return;
    const MathRect rect = AvShadowOverlayRect(s->extent);
    if (!s->overlay) {
        HGrTexture texture = ShadowTexture(*s);
        s->overlay         = MapOverlayCreateRect(rect, 1, &texture, &SHADOW_LAYER_FLAGS);
        s->overlayIsRect   = true;
    } else if (resized) {
        MapOverlaySetRect(s->overlay, rect);
    }
    MapOverlaySetColor(s->overlay, s->color);
    MapOverlayShow(s->overlay);
    MapOverlaySetPosition(s->overlay, { s->position.x, s->position.y, plane, nullptr }, 0, 1);
    AvShadowRender(s->position, s->extent, ShadowTexture(*s));
}

CAvShadow::~CAvShadow () {
    CloseOverlay(this);
    GiveBackTexture(this);
    Unlist(&s_shadow.shadows, this);
    Unlist(&s_shadow.transitions, this);
}

bool RenderTargetsSupported () {
    return GrDeviceGetDefaultId() != DDI_INVALID_ID &&
           (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & SHADOW_TARGET_CAPS) != 0;
}

void MakeGroups () {
    const ShadowGroupDef & def = s_groupDefs[s_shadow.pref];
    if (!def.count || !RenderTargetsSupported())
        return;
    ShadowGroup & group = s_shadow.groups.emplace_back();
    for (unsigned i = 0; i < def.count; ++i) {
        group.m_texture.push_back(GrTextureCreateRenderTarget({ def.size, def.size }, true));
        group.free.push_back(def.count - 1 - i);
    }
    GrDevicePreloadTextures(nullptr, (unsigned) group.m_texture.size(), group.m_texture.data());
    AvShadowTargetMake();
}

void FreeGroups () {
    for (ShadowGroup & group : s_shadow.groups) {
        for (HGrTexture texture : group.m_texture)
            HandleCloseSafe(texture);
    }
    s_shadow.groups.clear();
    AvShadowTargetRelease();
}

void SortShadows (const MathVec3 & center) {
    for (CAvShadow * s : s_shadow.shadows) {
        const float dx = s->position.x - center.x, dy = s->position.y - center.y, dz = s->position.z - center.z;
        s->sortKey     = s->pinned ? 0 : dx * dx + dy * dy + dz * dz + SHADOW_SORT_BIAS;
    }
    std::stable_sort(s_shadow.shadows.begin(), s_shadow.shadows.end(),
                     [] (const CAvShadow * a, const CAvShadow * b) { return a->sortKey < b->sortKey; });
}

// The group each sorted shadow belongs to, -1 past the groups' textures.
std::vector<int> WantedGroups () {
    std::vector<int> wanted(s_shadow.shadows.size(), -1);
    size_t           next = 0;
    for (size_t g = 0; g < s_shadow.groups.size(); ++g) {
        for (size_t i = 0; i < s_shadow.groups[g].m_texture.size() && next < wanted.size(); ++i)
            wanted[next++] = (int) g;
    }
    return wanted;
}

void BeginFadeOut (CAvShadow * s, int target) {
    if (s->inTransition)
        ErrorAssert("m_inProximityTransition == false", __FILE__, __LINE__);
    s->fade         = 1;
    s->fadeRate     = SHADOW_FADE_RATE;
    s->targetGroup  = target;
    s->inTransition = true;
    s_shadow.transitions.push_back(s);
}

// A pinned shadow takes its place at once: every shadow moves straight to
// its group without fades.
void AssignNow (const MathVec3 & center) {
    for (CAvShadow * s : s_shadow.transitions)
        s->inTransition = false;
    s_shadow.transitions.clear();
    SortShadows(center);
    const std::vector<int> wanted = WantedGroups();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (s_shadow.shadows[i]->group != wanted[i])
            GiveBackTexture(s_shadow.shadows[i]);
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        CAvShadow * s = s_shadow.shadows[i];
        if (s->group != wanted[i]) {
            TakeTexture(s, wanted[i]);
            s->needsRefresh = true;
            BindTexture(s);
        }
    }
}

Argb ShadowColor (float f) {
    const EnvLightParams light = MapGetEnvLightParams(0);
    const float l = (light.color2[0] * 0.212671f + light.color2[1] * 0.71516f + light.color2[2] * 0.072169f) *
                    light.intensity2;
    const float k = std::min(0.75f, 1 - l / 255 + light.intensity1);
    Argb        color = 0xFF000000;
    for (unsigned c = 0; c < 3; ++c) {
        const float v = std::clamp((255 - light.color1[c] * k) * f, 0.0f, 255.0f);
        color |= (Argb) lroundf(v) << (16 - 8 * c);
    }
    return color;
}

CAvShadow * ShadowGet (HShadow shadow) {
    return static_cast<CAvShadow *>(HandleGet(shadow, SHADOW_KEY));
}

} // namespace

float AvShadowDistanceMax () {
    return AvCharGetHost().getEnumPref(AV_SHADOW_ENUM_PREF) == AV_SHADOW_FAR_CHOICE ? SHADOW_FAR_WIDE : SHADOW_FAR;
}

HShadow AvShadowCreate (HModel model, const MathVec3 & position, bool pinned) {
    auto * s     = new CAvShadow;
    s->position  = position;
    s->pinned    = pinned;
    float radius = 0, height = 0;
    if (model)
        AvShadowModelBound(model, &radius, &height);
    const bool tooLarge = radius >= AV_SHADOW_MAX_RADIUS || height >= AV_SHADOW_MAX_HEIGHT;
    if (!tooLarge) {
        for (size_t g = 0; g < s_shadow.groups.size(); ++g) {
            if (s_shadow.groups[g].free.size() > s_shadow.groups[g].reserved) {
                TakeTexture(s, (int) g);
                break;
            }
        }
    }
    float axis1 = 0, top = 0, bottom = 0;
    if (model) {
        ModelGetAxisExtent(model, 1, &axis1, &top, &bottom);
        axis1 *= ModelGetScale(model);
    }
    s->blobRadius = std::min(AV_SHADOW_MAX_RADIUS, SHADOW_BLOB_SCALE * axis1);
    if (s->group < 0)
        BindTexture(s);
    else if (model)
        AvShadowMeasure(model, position, 0, &s->extent);
    if (!tooLarge) {
        s->inList = true;
        s_shadow.shadows.push_back(s);
        if (pinned)
            AssignNow(position);
    }
    return (HShadow) HandleCreate(s, "HShadow", SHADOW_KEY, nullptr, nullptr);
}

void AvShadowFadeOut (HShadow shadow, float seconds) {
    CAvShadow * s = ShadowGet(shadow);
    s->fade       = 1;
    s->fadeRate   = seconds > 0 ? 1 / seconds : 0;
}

void AvShadowUpdate (HShadow shadow, HModel model, const MathVec3 & position, uint32_t plane, float seconds,
                     float timeScale, float cameraDistance, bool * rendered) {
    CAvShadow * s = ShadowGet(shadow);
    *rendered     = false;
    s->position   = position;
    const float far = AvShadowDistanceMax();
    float       f   = cameraDistance <= SHADOW_NEAR ? 1 : (far - cameraDistance) / (far - SHADOW_NEAR);
    f       = std::max(f, 0.0f);
    if (s->fadeRate != 0) {
        s->fade = std::clamp(s->fade - s->fadeRate * seconds, 0.0f, 1.0f);
        if (s->fade == 0 || s->fade == 1) {
            if (s->fade == 0)
                s->inTransition = false;
            s->fadeRate = 0;
        }
        f = std::min(f, s->fade);
    }
    s->color = ShadowColor(f);
    if (s->overlay)
        MapOverlaySetColor(s->overlay, s->color);
    if (f <= 0)
        return;
    if (s->group >= 0) {
        if (model) {
            DrawTextured(s, model, plane, seconds * timeScale);
            *rendered = true;
        }
        return;
    }
    if (!s->overlay)
        return;
    MapOverlayShow(s->overlay);
    if (s->needsRefresh) {
        MapOverlaySetRadius(s->overlay, s->blobRadius);
        s->needsRefresh = false;
    }
    MapOverlaySetPosition(s->overlay, { position.x, position.y, plane, nullptr }, 0, 1);
}

void AvShadowPrepare (const MathVec3 & center) {
    if (!s_shadow.transitions.empty())
        return;
    SortShadows(center);
    const std::vector<int> wanted = WantedGroups();
    for (ShadowGroup & group : s_shadow.groups)
        group.reserved = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        CAvShadow * s = s_shadow.shadows[i];
        if (wanted[i] >= 0 && s->group != wanted[i]) {
            ++s_shadow.groups[wanted[i]].reserved;
            BeginFadeOut(s, wanted[i]);
        } else if (wanted[i] < 0 && s->group >= 0) {
            BeginFadeOut(s, -1);
        }
    }
}

void AvShadowStep () {
    if (s_shadow.transitions.empty() || s_shadow.transitions.front()->inTransition)
        return;
    for (CAvShadow * s : s_shadow.transitions) {
        GiveBackTexture(s);
        s->needsRefresh = true;
    }
    for (CAvShadow * s : s_shadow.transitions) {
        TakeTexture(s, s->targetGroup);
        s->fade         = 0;
        s->fadeRate     = -SHADOW_FADE_RATE;
        s->inTransition = false;
        BindTexture(s);
    }
    s_shadow.transitions.clear();
}

void AvShadowInit () {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, SHADOW_BLOB_FILE);
    s_shadow.blob = GrTextureLoad(path, SHADOW_TEX_FLAGS);
    s_shadow.made = true;
    AvShadowSunInit();
    MakeGroups();
}

void AvShadowShutdown () {
    for (CAvShadow * s : s_shadow.shadows)
        s->group = s->index = -1;
    s_shadow.shadows.clear();
    s_shadow.transitions.clear();
    FreeGroups();
    HandleCloseSafe(s_shadow.blob);
    s_shadow.blob = nullptr;
    s_shadow.made = false;
}

unsigned AvGetShadowPref (unsigned pref) {
    if (pref)
        ASSERT_SWITCH(pref);
    return s_shadow.pref;
}

void AvSetShadowPref (unsigned pref, unsigned value) {
    if (pref)
        ASSERT_SWITCH(pref);
    if (value > AV_SHADOW_PREF_MAX)
        ASSERT_SWITCH(value);
    if (value == s_shadow.pref)
        return;
    const bool changed = RenderTargetsSupported() &&
                         s_groupDefs[value].count != s_groupDefs[s_shadow.pref].count;
    s_shadow.pref      = value;
    if (!changed)
        return;
    for (CAvShadow * s : s_shadow.shadows) {
        GiveBackTexture(s);
        s->needsRefresh = true;
        BindTexture(s);
    }
    for (CAvShadow * s : s_shadow.transitions)
        s->inTransition = false;
    s_shadow.transitions.clear();
    FreeGroups();
    if (s_shadow.made)
        MakeGroups();
}

AvShadowState AvShadowGetState (HShadow shadow) {
    const CAvShadow * s = ShadowGet(shadow);
    return { s->group, s->index, s->fade, s->fadeRate, s->targetGroup, s->inTransition, s->inList };
}

HGrTexture AvShadowGetTexture (HShadow shadow) {
    return ShadowTexture(*ShadowGet(shadow));
}

Argb AvShadowGetColor (HShadow shadow) {
    return ShadowGet(shadow)->color;
}

unsigned AvShadowTransitionCount () {
    return (unsigned) s_shadow.transitions.size();
}
