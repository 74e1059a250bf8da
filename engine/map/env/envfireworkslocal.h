#pragma once
// The fireworks' events and what the show and its events share.

#include "engine/map/env/envfireworks.h"

// A launched event; counted in the process-wide live count from its
// construction to its destruction.
class EnvFireworkEvent {
public:
    explicit EnvFireworkEvent (EnvFireworks * show);
    virtual ~EnvFireworkEvent ();
    EnvFireworkEvent (const EnvFireworkEvent &)             = delete;
    EnvFireworkEvent & operator= (const EnvFireworkEvent &) = delete;

    // False once the event has ended.
    virtual bool Update (float elapsedSeconds) = 0;

protected:
    EnvFireworks * m_show;
};

// Launch row 0 a flash, 1 a ring shell, 2 a sphere shell.
EnvFireworkEvent * EnvFireworkEventCreate (unsigned launch, EnvFireworks * show);

// Appends the particle; one that wants the light takes it when it is free.
void EnvFireworksAddParticle (EnvFireworks * show, unsigned kind, const EnvParticle & particle, bool wantsLight);
