#pragma once
// Ambient sound and music by place. The Sound block names a default ambient
// sound and a default music and places sources, each with an ambient sound,
// a music or both, and three radii. Every frame the listener's position
// weighs the sources: ambient sounds mix, while one music source wins and
// the default music fades in outside its middle radius. Each channel keeps at
// most four sounds, their volumes scaled to sum to at most 1.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/sound/snd.h"

struct MapSoundSource {
    const wchar_t * ambient;  // interned, or null
    const wchar_t * music;    // interned, or null
    float           x;
    float           y;
    float           inner2;   // the squared radii
    float           middle2;
    float           outer2;
};

struct MapSoundEntry {
    uint32_t        failed;  // its sound did not start: not tried again
    uint32_t        frame;   // the frame of its last weight
    int32_t         key;     // the source index, -1 for the default
    const wchar_t * name;    // interned
    HSound          sound;
    float           volume;  // this frame's weight
};

struct MapSoundChannel {
    uint32_t              enabled = 1;
    uint32_t              frame   = 0;
    TArray<MapSoundEntry> entries{ 10 };
};

struct MapSound {
    MapSoundSource         defaults;  // its names alone count
    TArray<MapSoundSource> sources{ 9 };
    MapSoundChannel        ambient;
    MapSoundChannel        music;
};

constexpr unsigned MAP_SOUND_CHANNEL_KEEP = 4;
constexpr unsigned MAP_SOUND_DROP_FADE_MS = 1000;
constexpr unsigned MAP_SOUND_OFF_FADE_MS  = 500;

// No defaults, no sources, both channels on.
MapSound * MapSoundCreate ();
// dependencies: the block's name list (null-separated, empty-terminated; may
// be null). Null when the block does not read.
MapSound * MapSoundImport (unsigned bytes, const void * data, const wchar_t dependencies[]);
// Null is ignored.
void       MapSoundDestroy (MapSound * sound);
void       MapSoundEnable (MapSound * sound, bool music, bool ambient);
// Once a frame, with the listener's position.
void       MapSoundUpdate (MapSound * sound, const MathVec3 & listener);

// Interned names: one counted copy per name, compared without case.
const wchar_t * MapSoundNameAcquire (const wchar_t name[]);
// Asserts "obj" for a name that is not in the table.
void            MapSoundNameRelease (const wchar_t * name);
unsigned        MapSoundNameCount ();
