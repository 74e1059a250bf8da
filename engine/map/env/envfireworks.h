#pragma once
// A fireworks show over the map: flashes, and shells that rise and burst into
// a ring or a sphere of coloured sparks. Particles are camera-facing quads in
// one dynamic geometry per kind; one particle at a time lights the scene.
// Launches draw from the process-wide random generator.

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodel.h"
#include "engine/sound/snd.h"

const unsigned ENV_FIREWORK_KINDS    = 4;  // flashes and ring sparks, sphere sparks, trails, unused
const unsigned ENV_FIREWORK_LAUNCHES = 3;  // flash, ring shell, sphere shell
const unsigned ENV_FIREWORK_EVENTS   = 20; // a launch that would make this many live is dropped

struct EnvParticle {
    MathVec3 position;
    MathVec3 velocity;
    MathVec3 acceleration;
    float    age;
    float    life;
    float    startSize;
    float    endSize;
    uint32_t color;  // ARGB
    int32_t  carriesLight;
    float    fadeIn;  // fractions of the life
    float    hold;
};

class EnvFireworkEvent;

struct EnvFireworks {
    HGrDynaset                 geometry[ENV_FIREWORK_KINDS] = {};
    TArray<EnvFireworkEvent *> events{ 32 };
    HGrLight                   light      = nullptr;
    int32_t                    lightInUse = 0;
    HGrModel                   model      = nullptr;
    float                      launchTimers[ENV_FIREWORK_LAUNCHES] = {};
    TArray<EnvParticle>        particles[ENV_FIREWORK_KINDS] = { TArray<EnvParticle>(3), TArray<EnvParticle>(3),
                                                                 TArray<EnvParticle>(3), TArray<EnvParticle>(3) };
    HSound                     sound   = nullptr;
    int32_t                    palette = 0;  // 0 palette A, else palette B
};

// textures: one per particle kind; sound (may be null) plays once.
EnvFireworks * EnvFireworksCreate (const wchar_t * const textures[ENV_FIREWORK_KINDS], const wchar_t sound[],
                                   int32_t palette);
void           EnvFireworksDestroy (EnvFireworks * show);
// Launches, moves and ages the particles and refills the geometry facing view
// (the unit vector from eye to target).
void           EnvFireworksUpdate (EnvFireworks * show, float elapsedSeconds, const MathVec3 & view);
void           EnvFireworksDraw (const EnvFireworks & show, TArray<HGrModel> * models);
// The events of every show that are alive.
unsigned       EnvFireworksLiveEvents ();
// The colour a burst takes: palette entry (n mod 6).
uint32_t       EnvFireworksPaletteColor (int32_t palette, uint32_t n);
