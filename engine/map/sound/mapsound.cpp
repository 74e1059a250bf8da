// The Sound block and the per-frame weighing of its sources.

#include "engine/map/sound/mapsound.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/mscursor.h"

#include <new>

namespace {

constexpr uint32_t SOUND_SIGNATURE    = 0x6d736e64;
constexpr uint32_t SOUND_VERSION      = 2;
constexpr unsigned SOUND_TAG_DEFAULTS = 0;
constexpr unsigned SOUND_TAG_SOURCES  = 1;
constexpr size_t   SOUND_SOURCE_BYTES = 24;
constexpr uint16_t SOUND_NO_NAME      = 0xffff;
constexpr int32_t  SOUND_DEFAULT_KEY  = -1;

// The dependency list's name at index (null for none); false for an index
// past the list's end.
bool SoundNameAt (uint16_t index, const wchar_t dependencies[], const wchar_t ** name) {
    *name = nullptr;
    if (index == SOUND_NO_NAME)
        return true;
    const wchar_t * entry = dependencies;
    for (unsigned i = 0; entry && *entry; ++i, entry += StrLen(entry) + 1) {
        if (i == index) {
            *name = entry;
            return true;
        }
    }
    return false;
}

bool SoundReadNames (MapCursor * cursor, const wchar_t dependencies[], const wchar_t ** ambient, const wchar_t ** music) {
    uint16_t ambientIndex, musicIndex;
    return cursor->U16(&ambientIndex) && cursor->U16(&musicIndex) && SoundNameAt(ambientIndex, dependencies, ambient)
        && SoundNameAt(musicIndex, dependencies, music);
}

bool SoundReadDefaults (MapCursor * cursor, const wchar_t dependencies[], MapSound * sound) {
    const wchar_t * ambient;
    const wchar_t * music;
    if (!SoundReadNames(cursor, dependencies, &ambient, &music))
        return false;
    sound->defaults.ambient = MapSoundNameAcquire(ambient);
    sound->defaults.music   = MapSoundNameAcquire(music);
    return true;
}

// A source without an inner radius, or with its radii out of order, is left
// out.
bool SoundReadSources (MapCursor * cursor, const wchar_t dependencies[], MapSound * sound) {
    uint16_t count;
    if (!cursor->U16(&count) || !cursor->Fits(count * SOUND_SOURCE_BYTES))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const wchar_t * ambient;
        const wchar_t * music;
        int32_t         x = 0, y = 0;
        uint32_t        inner = 0, outer = 0, middle = 0;
        if (!SoundReadNames(cursor, dependencies, &ambient, &music))
            return false;
        cursor->I32(&x);
        cursor->I32(&y);
        cursor->U32(&inner);
        cursor->U32(&outer);
        cursor->U32(&middle);
        if (!inner || inner > middle || middle > outer)
            continue;
        MapSoundSource source = {};
        source.ambient        = MapSoundNameAcquire(ambient);
        source.music          = MapSoundNameAcquire(music);
        source.x              = (float) x;
        source.y              = (float) y;
        source.inner2         = (float) inner * (float) inner;
        source.middle2        = (float) middle * (float) middle;
        source.outer2         = (float) outer * (float) outer;
        sound->sources.Add(source);
    }
    return true;
}

bool SoundExpect (MapCursor * cursor, unsigned tag) {
    return MapChunkReadExpect(MAP_STAGE_STRIP, &cursor->pos, cursor->end, tag, nullptr) != 0;
}

void SoundChannelAdd (MapSoundChannel * channel, int32_t key, const wchar_t * name, float weight) {
    if (!channel->enabled)
        return;
    for (MapSoundEntry & entry : channel->entries) {
        if (entry.key != key)
            continue;
        entry.volume = entry.frame == channel->frame ? entry.volume + weight : weight;
        entry.frame  = channel->frame;
        return;
    }
    channel->entries.Add({ 0, channel->frame, key, name, nullptr, weight });
}

void SoundStopEntry (MapSoundEntry * entry, unsigned fadeMs) {
    if (!entry->sound)
        return;
    SndStop(entry->sound, fadeMs);
    HandleCloseSafe(entry->sound);
    entry->sound = nullptr;
}

// Whether the entry is among the channel's four loudest of this frame (the
// earlier wins a tie).
bool SoundIsKept (const MapSoundChannel & channel, unsigned index) {
    const MapSoundEntry & entry = channel.entries[index];
    if (entry.frame != channel.frame)
        return false;
    unsigned louder = 0;
    for (unsigned i = 0; i < channel.entries.Count(); ++i) {
        const MapSoundEntry & other = channel.entries[i];
        if (i != index && other.frame == channel.frame
            && (other.volume > entry.volume || (other.volume == entry.volume && i < index)))
            ++louder;
    }
    return louder < MAP_SOUND_CHANNEL_KEEP;
}

void SoundChannelApply (MapSoundChannel * channel, unsigned soundType) {
    if (!channel->enabled || !channel->entries.Count())
        return;
    TArray<uint8_t> kept(channel->entries.Count());
    for (unsigned i = 0; i < channel->entries.Count(); ++i)
        kept.Add(SoundIsKept(*channel, i) ? 1 : 0);
    for (unsigned i = channel->entries.Count(); i > 0; --i) {
        if (kept[i - 1])
            continue;
        SoundStopEntry(&channel->entries[i - 1], MAP_SOUND_DROP_FADE_MS);
        channel->entries.DeleteOrdered(i - 1);
    }
    float sum = 0;
    for (MapSoundEntry & entry : channel->entries) {
        sum += entry.volume;
        if (!entry.sound && !entry.failed) {
            entry.sound  = SndPlay(entry.name, soundType);
            entry.failed = entry.sound ? 0 : 1;
        }
    }
    const float scale = sum > 1 ? sum : 1;
    for (const MapSoundEntry & entry : channel->entries) {
        if (entry.sound)
            SndSetVolume(entry.sound, entry.volume / scale);
    }
}

void SoundChannelEnable (MapSoundChannel * channel, bool enabled) {
    channel->enabled = enabled ? 1 : 0;
    if (enabled)
        return;
    for (MapSoundEntry & entry : channel->entries)
        SoundStopEntry(&entry, MAP_SOUND_OFF_FADE_MS);
    channel->entries.SetCount(0);
}

// The weight of a distance between two squared radii, 1 at the lower.
float SoundRamp (float d2, float near2, float far2) {
    return d2 <= near2 ? 1.0f : (far2 - d2) / (far2 - near2);
}

}  // namespace

MapSound * MapSoundCreate () {
    return new (MEM_ALLOC_ZERO(sizeof(MapSound))) MapSound();
}

MapSound * MapSoundImport (unsigned bytes, const void * data, const wchar_t dependencies[]) {
    MapCursor cursor(bytes, data);
    uint32_t  signature, version;
    if (!cursor.U32(&signature) || signature != SOUND_SIGNATURE || !cursor.U32(&version) || version != SOUND_VERSION)
        return nullptr;
    MapSound * sound = MapSoundCreate();
    if (SoundExpect(&cursor, SOUND_TAG_DEFAULTS) && SoundReadDefaults(&cursor, dependencies, sound)
        && SoundExpect(&cursor, SOUND_TAG_SOURCES) && SoundReadSources(&cursor, dependencies, sound)
        && SoundExpect(&cursor, MAP_CHUNK_TAG_END))
        return sound;
    MapSoundDestroy(sound);
    return nullptr;
}

void MapSoundDestroy (MapSound * sound) {
    if (!sound)
        return;
    MapSoundNameRelease(sound->defaults.ambient);
    MapSoundNameRelease(sound->defaults.music);
    for (const MapSoundSource & source : sound->sources) {
        MapSoundNameRelease(source.ambient);
        MapSoundNameRelease(source.music);
    }
    for (MapSoundChannel * channel : { &sound->ambient, &sound->music }) {
        for (MapSoundEntry & entry : channel->entries)
            HandleCloseSafe(entry.sound);
    }
    sound->~MapSound();
    MemFree(sound);
}

void MapSoundEnable (MapSound * sound, bool music, bool ambient) {
    ASSERT(sound);
    SoundChannelEnable(&sound->music, music);
    SoundChannelEnable(&sound->ambient, ambient);
}

void MapSoundUpdate (MapSound * sound, const MathVec3 & listener) {
    ASSERT(sound);
    ++sound->ambient.frame;
    ++sound->music.frame;
    float                  total     = 0;
    const MapSoundSource * best      = nullptr;
    int32_t                bestKey   = SOUND_DEFAULT_KEY;
    float                  bestD2    = 0;
    unsigned               bestClass = 0;
    for (unsigned i = 0; i < sound->sources.Count(); ++i) {
        const MapSoundSource & source = sound->sources[i];
        const float dx = listener.x - source.x;
        const float dy = listener.y - source.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 > source.outer2)
            continue;
        if (source.ambient) {
            const float weight = SoundRamp(d2, source.inner2, source.outer2);
            SoundChannelAdd(&sound->ambient, (int32_t) i, source.ambient, weight);
            total += weight;
        }
        if (source.music) {
            const unsigned rank = d2 <= source.inner2 ? 0 : d2 <= source.middle2 ? 1 : 2;
            if (!best || rank < bestClass || (rank == bestClass && d2 <= bestD2)) {
                best      = &source;
                bestKey   = (int32_t) i;
                bestD2    = d2;
                bestClass = rank;
            }
        }
    }
    if (total < 1 && sound->defaults.ambient)
        SoundChannelAdd(&sound->ambient, SOUND_DEFAULT_KEY, sound->defaults.ambient, 1 - total);
    if (best && bestD2 <= best->middle2) {
        SoundChannelAdd(&sound->music, bestKey, best->music, SoundRamp(bestD2, best->inner2, best->middle2));
    } else if (sound->defaults.music) {
        const float weight = best ? (bestD2 - best->middle2) / (best->outer2 - best->middle2) : 1.0f;
        SoundChannelAdd(&sound->music, SOUND_DEFAULT_KEY, sound->defaults.music, weight);
    }
    SoundChannelApply(&sound->ambient, SND_TYPE_BACKGROUND);
    SoundChannelApply(&sound->music, SND_TYPE_MUSIC);
}
