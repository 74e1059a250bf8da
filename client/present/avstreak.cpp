// Streaks. Each segment is a quad from the previous segment's trailing edge
// to a new edge placed on a curve through the last three samples of each
// edge point, so a fast swing sampled once a frame still trails a smooth
// ribbon. Faded-out segments keep their place in the vertex set, unseen,
// until a new segment of the same streak takes it over.

#include "client/present/avstreak.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "client/present/avcharhost.h"
#include "client/present/avseq.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grfx.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t AV_STREAK_KEY              = HandleKey("avst");
constexpr float    AV_STREAK_DURATION_MAX     = 60;
constexpr unsigned AV_STREAK_SEGMENT_VERTICES = 6;
constexpr uint32_t AV_STREAK_SOLID            = 0xFFC04040;
constexpr unsigned AV_STREAK_LAYER            = 2;
// The texture repeats every ten segments.
constexpr float    AV_STREAK_SEGMENT_V        = 0.1f;
// The texture modulated by the vertex colour, blended over the scene from
// both sides.
constexpr unsigned AV_STREAK_TEXOP            = 4;
constexpr uint32_t AV_STREAK_LAYER_FLAGS      = 0x1E2;
constexpr uint32_t AV_STREAK_MATERIAL_FLAGS   = 0x1C0;
constexpr unsigned AV_STREAK_FADE_ALL         = 255;

class CAvStreak final : public RefObject {
public:
    ~CAvStreak () override {
        HandleCloseSafe(m_grModel);
        HandleCloseSafe(m_vertexSet);
        HandleCloseSafe(m_model);
    }

    float              m_age = 0;
    AvStreakClass      m_class{};
    float              m_createRate = 0;  // segments a second
    float              m_fadeRate   = 0;  // opacity a second
    unsigned           m_startOpacity = 0;
    TArray<GrFxVertex> m_vertices;
    HGrDynaset         m_vertexSet = nullptr;
    HGrModel           m_grModel   = nullptr;
    HModel             m_model     = nullptr;
    unsigned           m_made      = 0;
    int                m_last      = -1;
    // Per edge point: the two stored samples, older first, and where the
    // newest segment ended with its opacity and texture row.
    MathVec3           m_older[2]{};
    MathVec3           m_newer[2]{};
    MathVec3           m_edge[2]{};
    unsigned           m_edgeOpacity = 0;
    float              m_edgeV       = 0;
    MathVec3           m_min{}, m_max{};
    bool               m_bounded  = false;
    bool               m_finished = false;
    TLink              m_link;
};

TList<CAvStreak> s_streakLive{ &CAvStreak::m_link };
// The dead segments of the streak being stepped.
TArray<unsigned> s_streakFreeSegments;

CAvStreak * AvStreakFromHandle (HStreak streak) {
    auto * ptr = static_cast<CAvStreak *>(HandleGet(streak, AV_STREAK_KEY));
    ASSERT(ptr);
    return ptr;
}

unsigned AvStreakOpacity (uint32_t color) {
    return color >> 24;
}

bool AvStreakAlive (const GrFxVertex segment[AV_STREAK_SEGMENT_VERTICES]) {
    for (unsigned i = 0; i < AV_STREAK_SEGMENT_VERTICES; ++i) {
        if (AvStreakOpacity(segment[i].color))
            return true;
    }
    return false;
}

void AvStreakGrow (CAvStreak * s, const MathVec3 & p) {
    if (!s->m_bounded) {
        s->m_min = s->m_max = p;
        s->m_bounded        = true;
        return;
    }
    s->m_min = { std::min(s->m_min.x, p.x), std::min(s->m_min.y, p.y), std::min(s->m_min.z, p.z) };
    s->m_max = { std::max(s->m_max.x, p.x), std::max(s->m_max.y, p.y), std::max(s->m_max.z, p.z) };
}

// The curve through the older (p0) and newer (p1) samples toward the new
// one (p2), at t of the way from p1 to p2.
MathVec3 AvStreakBlend (const MathVec3 & p0, const MathVec3 & p1, const MathVec3 & p2, float t) {
    const float h  = 0.75f * t * t - 0.25f * t * t * t;
    const float w0 = h - t / 2, w1 = 1 - 2 * h, w2 = h + t / 2;
    return { w0 * p0.x + w1 * p1.x + w2 * p2.x, w0 * p0.y + w1 * p1.y + w2 * p2.y, w0 * p0.z + w1 * p1.z + w2 * p2.z };
}

bool AvStreakFinite (const MathVec3 points[2]) {
    return std::isfinite(points[0].x) && std::isfinite(points[1].x);
}

// Lowers every opacity by k; returns the live segments and lists the dead.
unsigned AvStreakFade (CAvStreak * s, unsigned k) {
    s_streakFreeSegments.SetCount(0);
    unsigned live = 0;
    const unsigned slots = s->m_vertices.Count() / AV_STREAK_SEGMENT_VERTICES;
    for (unsigned slot = 0; slot < slots; ++slot) {
        GrFxVertex * segment = &s->m_vertices[slot * AV_STREAK_SEGMENT_VERTICES];
        for (unsigned i = 0; i < AV_STREAK_SEGMENT_VERTICES; ++i) {
            const unsigned opacity = AvStreakOpacity(segment[i].color) > k ? AvStreakOpacity(segment[i].color) - k : 0;
            segment[i].color       = opacity << 24 | (segment[i].color & 0xFFFFFF);
        }
        if (AvStreakAlive(segment)) {
            ++live;
        } else {
            s_streakFreeSegments.Add(slot);
            if (s->m_last == (int) slot)
                s->m_last = -1;
        }
    }
    s->m_edgeOpacity = s->m_edgeOpacity > k ? s->m_edgeOpacity - k : 0;
    return live;
}

// A quad from the stored edge to the new one.
void AvStreakAddSegment (CAvStreak * s, const MathVec3 edge[2], unsigned opacity) {
    unsigned slot;
    if (s_streakFreeSegments.Count()) {
        slot = s_streakFreeSegments.Pop();
    } else {
        slot = s->m_vertices.Count() / AV_STREAK_SEGMENT_VERTICES;
        s->m_vertices.SetCount(s->m_vertices.Count() + AV_STREAK_SEGMENT_VERTICES);
    }
    ++s->m_made;
    const float    v    = (float) s->m_made * AV_STREAK_SEGMENT_V;
    const uint32_t tint = s->m_class.color & 0xFFFFFF;
    const GrFxVertex a0 = { { s->m_edge[0].x, s->m_edge[0].y, s->m_edge[0].z }, s->m_edgeOpacity << 24 | tint, 0,
                            s->m_edgeV };
    const GrFxVertex b0 = { { s->m_edge[1].x, s->m_edge[1].y, s->m_edge[1].z }, s->m_edgeOpacity << 24 | tint, 1,
                            s->m_edgeV };
    const GrFxVertex a1 = { { edge[0].x, edge[0].y, edge[0].z }, opacity << 24 | tint, 0, v };
    const GrFxVertex b1 = { { edge[1].x, edge[1].y, edge[1].z }, opacity << 24 | tint, 1, v };
    GrFxVertex *     out = &s->m_vertices[slot * AV_STREAK_SEGMENT_VERTICES];
    out[0] = a0, out[1] = b0, out[2] = a1;
    out[3] = a1, out[4] = b0, out[5] = b1;
    AvStreakGrow(s, edge[0]);
    AvStreakGrow(s, edge[1]);
    s->m_edge[0]     = edge[0];
    s->m_edge[1]     = edge[1];
    s->m_edgeOpacity = opacity;
    s->m_edgeV       = v;
    s->m_last        = (int) slot;
}

// False once the streak has finished.
bool AvStreakStep (CAvStreak * s, float seconds) {
    const unsigned k    = s->m_class.fadeTime > 0 ? MathRoundUnsigned(seconds * s->m_fadeRate) : AV_STREAK_FADE_ALL;
    const unsigned live = AvStreakFade(s, k);
    if (!live && s->m_made >= s->m_class.segments)
        return false;

    s->m_age += seconds;
    const float    due    = std::min(s->m_age * s->m_createRate, (float) s->m_class.segments);
    const unsigned wanted = (unsigned) std::floor(due);
    if (s->m_made < wanted) {
        MathVec3 points[2];
        if (!AvGetActionPoints(s->m_model, AV_STREAK_EDGE_KEY, 2, points)) {
            // The points were there at the start: the model was rebuilt.
            LogPrintf(LOG_ERROR, "Streak model lost its edge points");
            return false;
        }
        if (!AvStreakFinite(points))
            return false;
        if (!s->m_made) {
            AvStreakGrow(s, points[0]);
            AvStreakGrow(s, points[1]);
        }
        const unsigned count = wanted - s->m_made;
        const unsigned from  = s->m_edgeOpacity;
        for (unsigned i = 1; i <= count; ++i) {
            const float    f       = (float) i / (float) count;
            const MathVec3 edge[2] = { AvStreakBlend(s->m_older[0], s->m_newer[0], points[0], f),
                                       AvStreakBlend(s->m_older[1], s->m_newer[1], points[1], f) };
            const float    opacity = (float) from + ((float) s->m_startOpacity - (float) from) * f;
            AvStreakAddSegment(s, edge, MathRoundUnsigned(opacity));
        }
        for (unsigned e = 0; e < 2; ++e) {
            s->m_older[e] = s->m_newer[e];
            s->m_newer[e] = points[e];
        }
    }

    if (const unsigned count = s->m_vertices.Count()) {
        void * vertices = GrDynasetLockVertices(s->m_vertexSet, count);
        MemCopy(vertices, s->m_vertices.Ptr(), s->m_vertices.Bytes());
        GrDynasetUnlockVertices(s->m_vertexSet, s->m_min, s->m_max);
    }
    return true;
}

void AvStreakFinish (CAvStreak * s) {
    s->m_finished = true;
    s->m_link.Unlink();
    s->Release();
}

HGrMaterial AvStreakMaterial (uint32_t textureFileId) {
    HGrTexture texture;
    if (textureFileId) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, textureFileId);
        texture = GrTextureLoad(path, 0);
    } else {
        texture = GrTextureCreateSolid(AV_STREAK_SOLID);
    }
    HGrMaterial material = GrMaterialCreate(1, &texture, &AV_STREAK_TEXOP, &AV_STREAK_LAYER_FLAGS, nullptr, nullptr,
                                            AV_STREAK_MATERIAL_FLAGS, GR_SORT_DEFAULT);
    HandleClose(texture);
    return material;
}

} // namespace

HStreak AvStreakCreate (unsigned streakClass, HModel model, float duration, bool owned) {
    ASSERT(streakClass < AV_STREAK_CLASSES);
    ASSERT(duration < AV_STREAK_DURATION_MAX);
    MathVec3 points[2];
    if (!model || !(duration > 0) || !AvGetActionPoints(model, AV_STREAK_EDGE_KEY, 2, points) || !AvStreakFinite(points))
        return nullptr;

    auto * s = new CAvStreak;
    AvCharGetHost().getStreakClass(streakClass, &s->m_class);
    s->m_createRate   = (float) s->m_class.segments / duration;
    s->m_startOpacity = AvStreakOpacity(s->m_class.color);
    s->m_fadeRate     = s->m_class.fadeTime > 0 ? (float) s->m_startOpacity / s->m_class.fadeTime : 0;
    s->m_model        = (HModel) HandleDuplicate(model);
    for (unsigned e = 0; e < 2; ++e)
        s->m_older[e] = s->m_newer[e] = s->m_edge[e] = points[e];
    s->m_edgeOpacity = s->m_startOpacity;

    s->m_vertexSet             = GrDynasetCreate(GR_FX_VERTEX_FVF, 0);
    HGrMaterial       material = AvStreakMaterial(s->m_class.textureFileId);
    const HGrGeometry geometry = GrGeometryHandle(s->m_vertexSet);
    s->m_grModel               = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    GrModelSetLayer(s->m_grModel, AV_STREAK_LAYER);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(s->m_grModel, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);

    s->AddRef();
    s_streakLive.LinkTail(s);
    if (owned)
        return nullptr;
    return (HStreak) HandleCreate(s, "HStreak", AV_STREAK_KEY, nullptr, nullptr);
}

bool AvStreakCollect (float seconds, TArray<HGrModel> * models) {
    const unsigned first = models->Count();
    for (CAvStreak * s = s_streakLive.Head(); s;) {
        CAvStreak * next = s_streakLive.Next(s);
        if (!AvStreakStep(s, seconds))
            AvStreakFinish(s);
        else if (s->m_vertices.Count())  // nothing to draw before the first segment
            models->Add(s->m_grModel);
        s = next;
    }
    const unsigned added = models->Count() - first;
    if (added)
        GrModelArraySetFrustum(added, models->Ptr() + first);
    return added != 0;
}

void AvStreakShutdown () {
    while (CAvStreak * s = s_streakLive.Head())
        AvStreakFinish(s);
    s_streakFreeSegments.Destroy();
}

AvStreakState AvStreakGetState (HStreak streak) {
    CAvStreak * s    = AvStreakFromHandle(streak);
    unsigned  live = 0;
    for (unsigned i = 0; i < s->m_vertices.Count(); i += AV_STREAK_SEGMENT_VERTICES)
        live += AvStreakAlive(&s->m_vertices[i]) ? 1 : 0;
    return { s->m_made, live, s->m_vertices.Count() / AV_STREAK_SEGMENT_VERTICES, s->m_finished };
}

unsigned AvStreakCount () {
    unsigned count = 0;
    for (CAvStreak * s = s_streakLive.Head(); s; s = s_streakLive.Next(s))
        ++count;
    return count;
}
