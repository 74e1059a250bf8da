// The fireworks' events: single flashes high in the sky, and shells that rise
// from the ground below their target, leaving a trail, and burst there.

#include "engine/map/env/envfireworkslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/random.h"

#include <algorithm>
#include <cmath>

namespace {

const float    ENV_FW_PI             = 3.14159265f;
const float    ENV_FW_SKY_RADIUS     = 14036.0f;
const float    ENV_FW_RANDOM_STEP    = 6.103702e-05f;  // 2 / 32767
const float    ENV_FW_FLASH_LIFE     = 0.6f;
const float    ENV_FW_FLASH_START    = 250.0f;
const float    ENV_FW_FLASH_END      = 5000.0f;
const float    ENV_FW_TRAIL_LIFE     = 2.0f;
const float    ENV_FW_TRAIL_START    = 100.0f;
const float    ENV_FW_TRAIL_END      = 2000.0f;
const uint32_t ENV_FW_TRAIL_COLOR    = 0x30ffffff;
const float    ENV_FW_RISE_TIME      = 1.0f;
const float    ENV_FW_TRAIL_INTERVAL = ENV_FW_RISE_TIME / 40.0f;
const float    ENV_FW_SPARK_LIFE     = 2.0f;
const float    ENV_FW_SPARK_START    = 100.0f;
const unsigned ENV_FW_SPHERE_SPARKS  = 100;
const float    ENV_FW_SPHERE_END     = 1000.0f;
const float    ENV_FW_SPHERE_SPEED   = 2000.0f;
const unsigned ENV_FW_RING_SPARKS    = 60;
const float    ENV_FW_RING_END       = 500.0f;
const float    ENV_FW_RING_SPEED     = 1200.0f;
const float    ENV_FW_RING_SPEED_ADD = 1300.0f;
const float    ENV_FW_RING_FLAT      = 0.95f;  // a spark this close to the axis is drawn again, once
const uint32_t ENV_FW_WHITE          = 0xffffffff;

unsigned s_envFwLiveEvents;

MathVec3 Add (const MathVec3 & a, const MathVec3 & b) {
    return { a.x + b.x, a.y + b.y, a.z + b.z };
}

MathVec3 Scale (const MathVec3 & a, float s) {
    return { a.x * s, a.y * s, a.z * s };
}

float Dot (const MathVec3 & a, const MathVec3 & b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float RandomComponent () {
    return (float) RandomRange(0, 32768) * ENV_FW_RANDOM_STEP - 1.0f;
}

// Each component in [-1, 1]; one too short to give a direction points up.
MathVec3 RandomVector () {
    MathVec3 v = { RandomComponent(), RandomComponent(), RandomComponent() };
    if (Dot(v, v) < 0.01f)
        v = { 0.0f, 0.0f, -1.0f };
    return v;
}

MathVec3 RandomDirection () {
    MathVec3 v = RandomVector();
    MathNormalize3(&v);
    return v;
}

// Above the far half of the horizon, between a sixteenth and two fifths of
// a half turn up.
MathVec3 RandomLaunchPoint () {
    const float theta = RandomFloatRange(-ENV_FW_PI, 0.0f);
    const float phi   = RandomFloatRange(ENV_FW_PI / 16.0f, 2.0f * ENV_FW_PI / 5.0f);
    return { ENV_FW_SKY_RADIUS * std::cos(theta), ENV_FW_SKY_RADIUS * std::sin(theta),
             -ENV_FW_SKY_RADIUS * std::sin(phi) };
}

EnvParticle Particle (const MathVec3 & position, float life, float startSize, float endSize, uint32_t color,
                      float fadeIn, float hold) {
    EnvParticle p  = {};
    p.position     = position;
    p.life         = life;
    p.startSize    = startSize;
    p.endSize      = endSize;
    p.color        = color;
    p.fadeIn       = fadeIn;
    p.hold         = hold;
    return p;
}

class EnvFlash final : public EnvFireworkEvent {
public:
    using EnvFireworkEvent::EnvFireworkEvent;
    bool Update (float) override {
        EnvFireworksAddParticle(m_show, 0,
                                Particle(RandomLaunchPoint(), ENV_FW_FLASH_LIFE, ENV_FW_FLASH_START, ENV_FW_FLASH_END,
                                         ENV_FW_WHITE, 0.1f, 0.0f),
                                true);
        return false;
    }
};

// Rises from the ground under its target, trailing, and bursts on arrival.
class EnvShell : public EnvFireworkEvent {
public:
    explicit EnvShell (EnvFireworks * show)
        : EnvFireworkEvent(show), m_target(RandomLaunchPoint()), m_start{ m_target.x, m_target.y, 0.0f } {}

    bool Update (float elapsedSeconds) override {
        m_age += elapsedSeconds;
        MathVec3 position;
        MathVec3Lerp(&position, m_start, m_target, std::min(1.0f, m_age / ENV_FW_RISE_TIME));
        m_trailTimer += elapsedSeconds;
        if (m_trailTimer > ENV_FW_TRAIL_INTERVAL) {
            m_trailTimer = 0.0f;
            EnvFireworksAddParticle(m_show, 2,
                                    Particle(position, ENV_FW_TRAIL_LIFE, ENV_FW_TRAIL_START, ENV_FW_TRAIL_END,
                                             ENV_FW_TRAIL_COLOR, 0.1f, 0.4f),
                                    false);
        }
        if (m_age <= ENV_FW_RISE_TIME)
            return true;
        Burst(position);
        return false;
    }

protected:
    virtual void Burst (const MathVec3 & position) = 0;

    uint32_t BurstColor () const { return EnvFireworksPaletteColor(m_show->palette, RandomNext()); }
    // The last spark of a burst shows nothing and stays where it burst: it
    // carries the light.
    template <class F>
    void AddSparks (unsigned kind, unsigned count, EnvParticle spark, F velocity) {
        for (unsigned i = 0; i < count; ++i) {
            const bool last = i + 1 == count;
            spark.velocity  = velocity();
            if (last) {
                spark.startSize = spark.endSize = 0.0f;
                spark.velocity  = {};
            }
            EnvFireworksAddParticle(m_show, kind, spark, last);
        }
    }

private:
    MathVec3 m_target;
    MathVec3 m_start;
    float    m_age        = 0.0f;
    float    m_trailTimer = 0.0f;
};

class EnvRingShell final : public EnvShell {
public:
    using EnvShell::EnvShell;

private:
    void Burst (const MathVec3 & position) override {
        const float    r     = RandomFloat();
        const float    speed = ENV_FW_RING_SPEED + ENV_FW_RING_SPEED_ADD * r;
        const MathVec3 axis  = RandomDirection();
        const float fade = RandomFloatRange(0.05f, 0.15f);
        const float hold = RandomFloatRange(0.0f, 0.6f);
        EnvFireworksAddParticle(m_show, 0,
                                Particle(position, ENV_FW_FLASH_LIFE, ENV_FW_FLASH_START,
                                         ENV_FW_FLASH_END * (0.8f + 0.7f * r), ENV_FW_WHITE, fade, hold),
                                false);
        // Sparks fly out in the plane across the axis.
        AddSparks(0, ENV_FW_RING_SPARKS,
                  Particle(position, ENV_FW_SPARK_LIFE, ENV_FW_SPARK_START, ENV_FW_RING_END, BurstColor(), 0.1f, 0.3f),
                  [&axis, speed] {
                      MathVec3 e = RandomDirection();
                      if (Dot(e, axis) >= ENV_FW_RING_FLAT)
                          e = RandomDirection();
                      MathVec3 v = Add(e, Scale(axis, -Dot(e, axis)));
                      MathNormalize3(&v);
                      return Scale(v, speed);
                  });
    }
};

class EnvSphereShell final : public EnvShell {
public:
    using EnvShell::EnvShell;

private:
    void Burst (const MathVec3 & position) override {
        AddSparks(1, ENV_FW_SPHERE_SPARKS,
                  Particle(position, ENV_FW_SPARK_LIFE, ENV_FW_SPARK_START, ENV_FW_SPHERE_END, BurstColor(), 0.1f,
                           0.3f),
                  [] { return Scale(RandomDirection(), ENV_FW_SPHERE_SPEED); });
    }
};

}  // namespace

EnvFireworkEvent::EnvFireworkEvent (EnvFireworks * show) : m_show(show) {
    ++s_envFwLiveEvents;
}

EnvFireworkEvent::~EnvFireworkEvent () {
    --s_envFwLiveEvents;
}

EnvFireworkEvent * EnvFireworkEventCreate (unsigned launch, EnvFireworks * show) {
    switch (launch) {
        case 0: return new EnvFlash(show);
        case 1: return new EnvRingShell(show);
        case 2: return new EnvSphereShell(show);
    }
    ASSERT_SWITCH(launch);
}

unsigned EnvFireworksLiveEvents () {
    return s_envFwLiveEvents;
}
