// The skeleton chunk: an 88-byte header, then bounds, attach points, bones,
// tracks, sequences and events.

#include "engine/model/mdlload.h"
#include "engine/model/mdlloadlocal.h"

#include <algorithm>

namespace {

constexpr unsigned MDL_CYLINDER_BYTES     = 16;
constexpr unsigned MDL_BONE_BYTES         = 16;
constexpr unsigned MDL_SEQ_BYTES          = 23;
constexpr unsigned MDL_DEFORMER_HDR_BYTES = 16;
constexpr float    MDL_IMPOSTOR_FACTOR    = 5.2083335f;
constexpr float    MDL_IMPOSTOR_DIVISOR   = 0.767327f;
constexpr float    MDL_IMPOSTOR_MIN       = 3000.0f;
constexpr float    MDL_IMPOSTOR_MAX       = 16000.0f;

struct SkeletonHeader {
    uint32_t blockFlags;
    unsigned cylinderCount;
    unsigned seqCount;
    unsigned boneCount;
    unsigned attachCount;
    unsigned visTrackCount;
    unsigned seqEventCount;
    unsigned spawnCount;
    unsigned soundEventCount;
    unsigned soundRecordCount;
    unsigned texTrackCount;
    unsigned keyTrackCount[MODEL_KEY_TRACK_KINDS];
    unsigned deformerCount;
};

SkeletonHeader ReadSkeletonHeader (const uint8_t * h) {
    SkeletonHeader hdr;
    hdr.blockFlags       = MdlU32(h + 8);
    hdr.cylinderCount    = MdlU32(h + 20);
    hdr.seqCount         = MdlU32(h + 24);
    hdr.boneCount        = MdlU32(h + 44);
    hdr.attachCount      = MdlU32(h + 52);
    hdr.visTrackCount    = MdlU32(h + 56);
    hdr.seqEventCount    = MdlU16(h + 60);
    hdr.spawnCount       = MdlU16(h + 62);
    hdr.soundEventCount  = MdlU32(h + 64);
    hdr.soundRecordCount = MdlU32(h + 68);
    hdr.texTrackCount    = MdlU32(h + 72);
    hdr.keyTrackCount[MODEL_KEY_TRACK_COLOR]       = MdlU16(h + 80);
    hdr.deformerCount                              = MdlU16(h + 82);
    hdr.keyTrackCount[MODEL_KEY_TRACK_CLOUD_SCALE] = h[84];
    hdr.keyTrackCount[MODEL_KEY_TRACK_SCALAR]      = h[85];
    hdr.keyTrackCount[MODEL_KEY_TRACK_BYTE]        = h[86];
    hdr.keyTrackCount[MODEL_KEY_TRACK_VECTOR]      = h[87];
    return hdr;
}

// Bounds 0 to 2: the next record when it is of the level being filled, else
// the first record.
unsigned ParseBounds (ModelSkeleton * skel, unsigned count, MdlCursor * cursor) {
    const uint8_t * records = cursor->TakeArray(count, MDL_CYLINDER_BYTES);
    if (cursor->Failed())
        return MDL_ERR_CYLINDERS;
    unsigned next = 0;
    for (unsigned level = 0; level < 3 && count; ++level) {
        const uint8_t * rec = records;
        if (next < count && MdlU32(records + MDL_CYLINDER_BYTES * next) == level)
            rec = records + MDL_CYLINDER_BYTES * next++;
        skel->m_bounds[level] = { MdlF32(rec + 4), MdlF32(rec + 8), MdlF32(rec + 12) };
    }
    return MDL_OK;
}

// Bone tracks: u16 counts a, b, c, then each track's times and values.
uint64_t MeasureBoneTrack (const uint8_t * rec, uint64_t left, const void *) {
    if (left < 6)
        return 0;
    return 6 + 16ull * MdlU16(rec) + 20ull * MdlU16(rec + 2) + 16ull * MdlU16(rec + 4);
}

bool CheckBoneTrack (const uint8_t * rec) {
    const unsigned a = MdlU16(rec), b = MdlU16(rec + 2), c = MdlU16(rec + 4);
    const uint8_t * at = rec + 6;
    if (!MdlKeyTimesValid(at, a))
        return false;
    at += 16ull * a;
    if (!MdlKeyTimesValid(at, b))
        return false;
    at += 20ull * b;
    return MdlKeyTimesValid(at, c);
}

uint64_t MeasureVisTrack (const uint8_t * rec, uint64_t left, const void *) {
    return left < 12 ? 0 : 12 + 4ull * MdlU32(rec + 4);
}

uint64_t MeasureDeformer (const uint8_t * rec, uint64_t left, const void *) {
    return left < MDL_DEFORMER_HDR_BYTES ? 0 : MDL_DEFORMER_HDR_BYTES + 4ull * MdlU32(rec + 12);
}

uint64_t MeasureTexTrack (const uint8_t * rec, uint64_t left, const void *) {
    return left < 4 ? 0 : 4 + 16ull * MdlU16(rec) + 16ull * MdlU16(rec + 2);
}

// Key tracks: {hash, n}, n times, n values of the kind's size.
uint64_t MeasureKeyTrack (const uint8_t * rec, uint64_t left, const void * param) {
    const unsigned valueBytes = *(const unsigned *) param;
    return left < 8 ? 0 : 8 + (4ull + valueBytes) * MdlU32(rec + 4);
}

bool TakeTracks (ModelSkeleton * skel, MdlCursor * cursor, unsigned count, FMdlMeasure measure, const void * param,
                 ModelRecords * records, unsigned timesOffset, unsigned countOffset) {
    if (!MdlTakeRecords(skel, cursor, count, measure, param, records))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * rec = records->records[i];
        if (!MdlKeyTimesValid(rec + timesOffset, MdlU32(rec + countOffset)))
            return false;
    }
    return true;
}

unsigned ParseBones (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    if (!hdr.boneCount)
        return MDL_ERR_BONES;
    const uint8_t * bones = cursor->TakeArray(hdr.boneCount, MDL_BONE_BYTES);
    if (!bones || !MdlTakeRecords(skel, cursor, hdr.boneCount, MeasureBoneTrack, nullptr, &skel->m_boneTracks))
        return MDL_ERR_BONES;
    for (unsigned i = 0; i < hdr.boneCount; ++i) {
        if (!CheckBoneTrack(skel->m_boneTracks.records[i]))
            return MDL_ERR_BONES;
    }
    skel->m_boneCount = hdr.boneCount;
    skel->m_bones     = (ModelBone *) MdlCopy(skel, bones, (uint64_t) hdr.boneCount * MDL_BONE_BYTES);
    return MDL_OK;
}

unsigned ParseSequences (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    const unsigned  events = hdr.seqEventCount;
    const uint8_t * times  = cursor->TakeArray(events, 4);
    const uint8_t * kinds  = cursor->TakeArray(events, 1);
    if (cursor->Failed())
        return MDL_ERR_SEQ_EVENTS;
    skel->m_seqEventCount = events;
    skel->m_seqEvents     = (ModelSeqEvent *) skel->Alloc((uint64_t) events * sizeof(ModelSeqEvent));
    for (unsigned i = 0; i < events; ++i)
        skel->m_seqEvents[i] = { kinds[i], (float) MdlI32(times + 4 * i) * MDL_TICKS_TO_SECONDS };

    if (!hdr.seqCount)
        return MDL_ERR_SEQUENCES;
    const uint8_t * seqs = cursor->TakeArray(hdr.seqCount, MDL_SEQ_BYTES);
    if (!seqs)
        return MDL_ERR_SEQUENCES;
    skel->m_seqs = (ModelSeq *) skel->Alloc((uint64_t) hdr.seqCount * sizeof(ModelSeq));
    for (unsigned i = 0; i < hdr.seqCount; ++i) {
        const uint8_t * rec   = seqs + MDL_SEQ_BYTES * i;
        const unsigned  first = rec[13], end = rec[14];
        if (first > end || end > events || rec[0] > skel->m_lineageNames.count)
            return MDL_ERR_SEQUENCES;
        skel->m_seqs[i] = { MdlU32(rec + 1), rec[0],      MdlU32(rec + 5),         MdlU32(rec + 9),
                            MdlF32(rec + 19), MdlU32(rec + 15), end - first, skel->m_seqEvents + first };
    }
    skel->m_seqCount = hdr.seqCount;
    return MDL_OK;
}

unsigned ParseDeformers (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    if (!MdlTakeRecords(skel, cursor, hdr.deformerCount, MeasureDeformer, nullptr, &skel->m_deformerSets))
        return MDL_ERR_DEFORMERS;
    for (unsigned i = 0; i < hdr.deformerCount; ++i) {
        const uint8_t * rec = skel->m_deformerSets.records[i];
        // Bones are counted from 1; 0 names none.
        for (uint32_t k = 0, n = MdlU32(rec + 12); k < n; ++k) {
            if (MdlU32(rec + MDL_DEFORMER_HDR_BYTES + 4 * k) > skel->m_boneCount)
                return MDL_ERR_DEFORMERS;
        }
    }
    return MDL_OK;
}

// Event keys (sorted sequence indexes), 18-byte entries naming sound
// paths, then the sound records, kept as one block.
unsigned ParseSounds (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    const unsigned  events  = hdr.soundEventCount;
    const uint8_t * keys    = cursor->TakeArray(events, 4);
    const uint8_t * entries = cursor->TakeArray(events, MODEL_SOUND_EVENT_BYTES);
    const uint8_t * records = cursor->TakeArray(hdr.soundRecordCount, MODEL_SOUND_RECORD_BYTES);
    if (cursor->Failed())
        return MDL_ERR_SOUNDS;
    for (unsigned i = 0; i < events; ++i) {
        if ((i && MdlU32(keys + 4 * i) < MdlU32(keys + 4 * (i - 1)))
            || MdlU32(entries + MODEL_SOUND_EVENT_BYTES * i + 4) >= skel->m_soundNames.count)
            return MDL_ERR_SOUNDS;
    }
    skel->m_soundEventCount  = events;
    skel->m_soundRecordCount = hdr.soundRecordCount;
    skel->m_soundEvents      = MdlCopy(skel, keys, (uint64_t) (records - keys) + (uint64_t) hdr.soundRecordCount
                                                                                   * MODEL_SOUND_RECORD_BYTES);
    return MDL_OK;
}

unsigned ParseKeyTracks (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    static const unsigned s_valueBytes[MODEL_KEY_TRACK_KINDS] = { 4, 4, 4, 1, 16 };
    static const unsigned s_results[MODEL_KEY_TRACK_KINDS]    = { MDL_ERR_COLOR_TRACKS, MDL_ERR_CLOUDS,
                                                                  MDL_ERR_SCALAR_TRACKS, MDL_ERR_BYTE_TRACKS,
                                                                  MDL_ERR_VECTOR_TRACKS };
    for (unsigned kind = 0; kind < MODEL_KEY_TRACK_KINDS; ++kind) {
        if (!TakeTracks(skel, cursor, hdr.keyTrackCount[kind], MeasureKeyTrack, &s_valueBytes[kind],
                        &skel->m_keyTracks[kind], 8, 4))
            return s_results[kind];
    }
    return MDL_OK;
}

unsigned ParseSpawns (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    const unsigned  count   = hdr.spawnCount;
    const uint8_t * times   = cursor->TakeArray(count, 4);
    const uint8_t * entries = cursor->TakeArray(count, 8);
    if (cursor->Failed())
        return MDL_ERR_SPAWNS;
    for (unsigned i = 0; i < count; ++i) {
        if ((i && MdlU32(times + 4 * i) < MdlU32(times + 4 * (i - 1)))
            || MdlU32(entries + 8 * i + 4) >= skel->m_spawnNames.count)
            return MDL_ERR_SPAWNS;
    }
    skel->m_spawnCount   = count;
    skel->m_spawnTimes   = (const uint32_t *) MdlCopy(skel, times, 4ull * count);
    skel->m_spawnEntries = (ModelSpawnEntry *) MdlCopy(skel, entries, 8ull * count);
    return MDL_OK;
}

unsigned ParseSkeletonBlocks (ModelSkeleton * skel, const SkeletonHeader & hdr, MdlCursor * cursor) {
    if (unsigned result = ParseBounds(skel, hdr.cylinderCount, cursor))
        return result;
    const uint8_t * attach = cursor->TakeArray(hdr.attachCount, sizeof(ModelAttachPoint));
    if (cursor->Failed())
        return MDL_ERR_ATTACH;
    skel->m_attachCount  = hdr.attachCount;
    skel->m_attachPoints = (ModelAttachPoint *) MdlCopy(skel, attach, 24ull * hdr.attachCount);
    if (unsigned result = ParseBones(skel, hdr, cursor))
        return result;
    if (!TakeTracks(skel, cursor, hdr.visTrackCount, MeasureVisTrack, nullptr, &skel->m_visTracks, 12, 4))
        return MDL_ERR_VIS_TRACKS;
    if (unsigned result = ParseSequences(skel, hdr, cursor))
        return result;
    if (unsigned result = ParseDeformers(skel, hdr, cursor))
        return result;
    if (unsigned result = ParseSounds(skel, hdr, cursor))
        return result;
    const uint8_t * texTransforms = cursor->TakeArray(hdr.texTrackCount, MODEL_TEX_TRANSFORM_BYTES);
    if (!texTransforms
        || !MdlTakeRecords(skel, cursor, hdr.texTrackCount, MeasureTexTrack, nullptr, &skel->m_texTransformTracks))
        return MDL_ERR_TEX_TRANSFORMS;
    for (unsigned i = 0; i < hdr.texTrackCount; ++i) {
        const uint8_t * rec = skel->m_texTransformTracks.records[i];
        const unsigned  a   = MdlU16(rec);
        if (!MdlKeyTimesValid(rec + 4, a) || !MdlKeyTimesValid(rec + 4 + 16ull * a, MdlU16(rec + 2)))
            return MDL_ERR_TEX_TRANSFORMS;
    }
    skel->m_texTransformCount = hdr.texTrackCount;
    skel->m_texTransforms = MdlCopy(skel, texTransforms, (uint64_t) MODEL_TEX_TRANSFORM_BYTES * hdr.texTrackCount);
    if (unsigned result = ParseKeyTracks(skel, hdr, cursor))
        return result;
    return ParseSpawns(skel, hdr, cursor);
}

// Static: one sequence, one bone without keys, nothing else that moves.
bool IsStatic (const ModelSkeleton & skel, const SkeletonHeader & hdr) {
    const uint8_t * track = skel.m_boneTracks.records[0];
    return hdr.seqCount == 1 && !hdr.visTrackCount && hdr.boneCount == 1 && !MdlU16(track) && !MdlU16(track + 2)
           && !MdlU16(track + 4) && skel.m_finalRestoreCount >= 0 && !hdr.keyTrackCount[MODEL_KEY_TRACK_COLOR]
           && !hdr.texTrackCount;
}

} // namespace

unsigned ModelSkeletonParse (ModelSkeleton * skel, const uint8_t * data, const uint8_t * end) {
    MdlCursor       cursor(data, end);
    const uint8_t * h = cursor.Take(MDL_SKELETON_HDR_BYTES);
    if (!h)
        return MDL_ERR_HEADER;
    if (MdlU32(h) != MDL_VERSION)
        return MDL_ERR_VERSION;
    const SkeletonHeader hdr = ReadSkeletonHeader(h);
    skel->m_skeletonSig       = MdlU32(h + 12);
    skel->m_visSig            = MdlU32(h + 16);
    skel->classFlags          = MdlU32(h + 28);
    skel->m_idWord            = MdlU32(h + 36);
    skel->m_baseScale         = MdlF32(h + 40);
    skel->m_finalRestoreCount = MdlI32(h + 48);
    if (unsigned result = ParseSkeletonBlocks(skel, hdr, &cursor))
        return result;

    float distance = MdlF32(h + 32);
    if (!(distance > 0)) {
        const ModelCylinder & b = skel->m_bounds[0];
        distance = std::max(2.0f * b.radius, b.top) * MDL_IMPOSTOR_FACTOR / MDL_IMPOSTOR_DIVISOR;
        distance = std::min(std::max(distance, MDL_IMPOSTOR_MIN), MDL_IMPOSTOR_MAX);
    }
    skel->m_impostorDist = distance;
    if (hdr.blockFlags & 0x1)
        skel->m_skeletonFlags |= MODEL_SKELETON_FLAG_COMPOSITED;
    if (hdr.blockFlags & 0x6)
        skel->m_skeletonFlags |= MODEL_SKELETON_FLAG_IMPOSTOR;
    if (!IsStatic(*skel, hdr))
        skel->m_skeletonFlags |= MODEL_SKELETON_FLAG_ANIMATED;
    return MDL_OK;
}
