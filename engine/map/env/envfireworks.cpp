#include "engine/map/env/envfireworkslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/random.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const uint32_t ENV_FW_FVF          = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1);
const unsigned ENV_FW_TEXOPS[ENV_FIREWORK_KINDS] = { 4, 4, 7, 4 };
const unsigned ENV_FW_ADDITIVE_OP  = 7;
const uint32_t ENV_FW_LAYER_FLAGS  = 0x1e2;
const uint32_t ENV_FW_MATERIAL     = 0x1c0;
const unsigned ENV_FW_SORT_ADDITIVE = 9;
const unsigned ENV_FW_SORT_OTHER    = 10;
const unsigned ENV_FW_SOUND_FLAGS   = 1;
const float    ENV_FW_LIGHT_FACTOR  = 2.0f;
const uint8_t  ENV_FW_BLACK[3]      = { 0, 0, 0 };
const unsigned ENV_FW_PALETTE_SIZE  = 6;

const uint32_t s_envFwPalettes[2][ENV_FW_PALETTE_SIZE] = {
    { 0xff10f7ff, 0xff0096e9, 0xff00d3ff, 0xffee4500, 0xffc82900, 0xfff79e00 },
    { 0xff21875a, 0xff07ffe6, 0xff4cc83f, 0xff298906, 0xff2cb983, 0xffa36990 },
};

// {a, b}: a launch waits U1 x (a + (b - a) x U0) seconds for the next.
const float s_envFwLaunchWaits[ENV_FIREWORK_LAUNCHES][2] = { { 5.0f, 1.0f }, { 3.0f, 0.25f }, { 3.0f, 0.5f } };

struct EnvFwVertex {
    MathVec3 position;
    uint32_t color;
    float    u, v;
};
STATIC_ASSERT(sizeof(EnvFwVertex) == 24);

MathVec3 Combine (const MathVec3 & p, const MathVec3 & a, float sa, const MathVec3 & b, float sb) {
    return { p.x + a.x * sa + b.x * sb, p.y + a.y * sa + b.y * sb, p.z + a.z * sa + b.z * sb };
}

void BoxAdd (MathVec3 * min, MathVec3 * max, const MathVec3 & p) {
    *min = { std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z) };
    *max = { std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z) };
}

void ColorBytes (uint32_t argb, uint8_t bytes[3]) {
    bytes[0] = (uint8_t) argb;
    bytes[1] = (uint8_t) (argb >> 8);
    bytes[2] = (uint8_t) (argb >> 16);
}

// How much of a particle shows at the fraction t of its life: it fades in,
// holds, and fades out over the rest.
float Fade (const EnvParticle & p, float t) {
    const float f = p.fadeIn, h = p.hold;
    if (f != 0.0f && t < f)
        return t / f;
    if (t >= f + h)
        return 1.0f - (t - (f + h)) / (1.0f - (f + h));
    return 1.0f;
}

void Launch (EnvFireworks * show, float elapsedSeconds) {
    for (unsigned i = 0; i < ENV_FIREWORK_LAUNCHES; ++i) {
        float & timer = show->launchTimers[i];
        timer -= elapsedSeconds;
        if (timer > 0.0f)
            continue;
        const float a = s_envFwLaunchWaits[i][0], b = s_envFwLaunchWaits[i][1];
        const float u0 = RandomFloat();
        timer          = RandomFloat() * (a + (b - a) * u0);
        EnvFireworkEvent * event = EnvFireworkEventCreate(i, show);
        if (EnvFireworksLiveEvents() < ENV_FIREWORK_EVENTS)
            show->events.Add(event);
        else
            delete event;
    }
}

void Move (EnvFireworks * show, float elapsedSeconds) {
    for (TArray<EnvParticle> & particles : show->particles) {
        for (unsigned i = particles.Count(); i--;) {
            EnvParticle & p = particles[i];
            p.age += elapsedSeconds;
            if (p.age <= p.life) {
                const float half = elapsedSeconds / 2.0f;
                p.position = Combine(p.position, p.velocity, elapsedSeconds, p.acceleration, half * elapsedSeconds);
                p.velocity = Combine(p.velocity, p.acceleration, elapsedSeconds, {}, 0.0f);
                continue;
            }
            if (p.carriesLight) {
                show->lightInUse = 0;
                GrLightSetColor(show->light, ENV_FW_BLACK, 1.0f);
            }
            particles.DeleteUnordered(i);
        }
    }
}

void RunEvents (EnvFireworks * show, float elapsedSeconds) {
    for (unsigned i = 0; i < show->events.Count();) {
        if (show->events[i]->Update(elapsedSeconds)) {
            ++i;
            continue;
        }
        delete show->events[i];
        show->events.DeleteOrdered(i);
    }
}

// Camera-facing quads, two triangles each; the particle that carries the
// light points it from where it shines.
void Fill (EnvFireworks * show, const MathVec3 & view) {
    MathVec3 right = { view.y, -view.x, 0.0f };  // view x (0, 0, 1)
    if (right.x == 0.0f && right.y == 0.0f)
        right = { 1.0f, 0.0f, 0.0f };
    MathNormalize3(&right);
    MathVec3 up = { view.y * right.z - view.z * right.y, view.z * right.x - view.x * right.z,
                    view.x * right.y - view.y * right.x };
    right = { right.x / 2, right.y / 2, right.z / 2 };
    up    = { up.x / 2, up.y / 2, up.z / 2 };

    const float inf = std::numeric_limits<float>::infinity();
    MathVec3    min = { inf, inf, inf }, max = { -inf, -inf, -inf };
    for (unsigned kind = 0; kind < ENV_FIREWORK_KINDS; ++kind) {
        const TArray<EnvParticle> & particles = show->particles[kind];
        auto * vertices = (EnvFwVertex *) GrDynasetLockVertices(show->geometry[kind], 4 * particles.Count());
        uint16_t * indices = GrDynasetLockIndices(show->geometry[kind], 6 * particles.Count());
        for (unsigned i = 0; i < particles.Count(); ++i) {
            const EnvParticle & p    = particles[i];
            const float         t    = std::clamp(p.age / p.life, 0.0f, 1.0f);
            const float         size = p.startSize + (p.endSize - p.startSize) * t;
            const float         a    = Fade(p, t);
            const uint32_t alpha = (p.color >> 24) * (uint32_t) std::floor(a * 255.0f) / 255;
            const uint32_t color = alpha << 24 | (p.color & 0xffffff);
            EnvFwVertex * v = vertices + 4 * i;
            v[0] = { Combine(p.position, up, size, right, -size), color, 0.0f, 0.0f };
            v[1] = { Combine(p.position, right, size, up, size), color, 1.0f, 0.0f };
            v[2] = { Combine(p.position, right, size, up, -size), color, 1.0f, 1.0f };
            v[3] = { Combine(p.position, right, -size, up, -size), color, 0.0f, 1.0f };
            for (unsigned c = 0; c < 4; ++c)
                BoxAdd(&min, &max, v[c].position);
            const uint16_t base = (uint16_t) (4 * i);
            const uint16_t quad[6] = { 0, 1, 3, 3, 1, 2 };
            for (unsigned k = 0; k < 6; ++k)
                indices[6 * i + k] = (uint16_t) (base + quad[k]);
            if (p.carriesLight) {
                MathVec3 direction = { -p.position.x, -p.position.y, -p.position.z };
                MathNormalize3(&direction);
                GrLightSetDirection(show->light, direction, false);
                uint8_t bytes[3];
                ColorBytes(p.color, bytes);
                GrLightSetColor(show->light, bytes, ENV_FW_LIGHT_FACTOR * a);
            }
        }
        GrDynasetUnlockIndices(show->geometry[kind]);
    }
    if (min.x > max.x)
        min = max = {};
    for (HGrDynaset geometry : show->geometry)
        GrDynasetUnlockVertices(geometry, min, max);
}

}  // namespace

EnvFireworks * EnvFireworksCreate (const wchar_t * const textures[ENV_FIREWORK_KINDS], const wchar_t sound[],
                                   int32_t palette) {
    EnvFireworks * show = new EnvFireworks;
    show->palette       = palette;
    show->light         = GrLightCreate(GR_LIGHT_DIRECTIONAL, ENV_FW_BLACK, 1.0f);
    GrLightSetDirection(show->light, { 0.0f, 0.0f, 1.0f }, false);

    HGrGeometry geometries[ENV_FIREWORK_KINDS];
    HGrMaterial materials[ENV_FIREWORK_KINDS];
    for (unsigned kind = 0; kind < ENV_FIREWORK_KINDS; ++kind) {
        show->geometry[kind] = GrDynasetCreate(ENV_FW_FVF, 0);
        geometries[kind]     = GrGeometryHandle(show->geometry[kind]);
        HGrTexture     texture = GrTextureLoad(textures[kind], 0);
        const unsigned op      = ENV_FW_TEXOPS[kind];
        materials[kind] = GrMaterialCreate(1, &texture, &op, &ENV_FW_LAYER_FLAGS, nullptr, nullptr, ENV_FW_MATERIAL,
                                           op == ENV_FW_ADDITIVE_OP ? ENV_FW_SORT_ADDITIVE : ENV_FW_SORT_OTHER);
        HandleClose(texture);
    }
    show->model = GrModelCreate(ENV_FIREWORK_KINDS, geometries, materials, nullptr, nullptr);
    for (HGrMaterial material : materials)
        HandleClose(material);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(show->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);

    if (sound && sound[0])
        show->sound = SndPlay(sound, ENV_FW_SOUND_FLAGS);
    return show;
}

void EnvFireworksDestroy (EnvFireworks * show) {
    if (!show)
        return;
    for (EnvFireworkEvent * event : show->events)
        delete event;
    HandleClose(show->model);
    for (HGrDynaset geometry : show->geometry)
        HandleClose(geometry);
    HandleClose(show->light);
    if (show->sound)
        HandleClose(show->sound);
    delete show;
}

void EnvFireworksUpdate (EnvFireworks * show, float elapsedSeconds, const MathVec3 & view) {
    Launch(show, elapsedSeconds);
    Move(show, elapsedSeconds);
    RunEvents(show, elapsedSeconds);
    Fill(show, view);
}

void EnvFireworksDraw (const EnvFireworks & show, TArray<HGrModel> * models) {
    models->Add(show.model);
}

void EnvFireworksAddParticle (EnvFireworks * show, unsigned kind, const EnvParticle & particle, bool wantsLight) {
    EnvParticle & p = show->particles[kind][show->particles[kind].Add(particle)];
    if (wantsLight && !show->lightInUse) {
        show->lightInUse = 1;
        p.carriesLight   = 1;
    }
}

uint32_t EnvFireworksPaletteColor (int32_t palette, uint32_t n) {
    return s_envFwPalettes[palette ? 1 : 0][n % ENV_FW_PALETTE_SIZE];
}
