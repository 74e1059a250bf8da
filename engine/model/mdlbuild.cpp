// Building an instance from its model file: creation over the shared records,
// the geometry's level-of-detail geosets made once for every instance, the
// graphics model with its clouds, materials, tag and lights, the ambient
// sounds, the permanent spawn, and the rebuild of a composited instance.

#include "engine/model/mdlcombine.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlload.h"
#include "engine/model/mdlloadlocal.h"

#include "base/os/ospath.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"

namespace {

constexpr float    MODEL_RING_RADIUS   = 36.0f;
constexpr float    MODEL_RING_HEIGHT   = 72.0f;
constexpr unsigned MODEL_RING_RINGS    = 4;
constexpr uint32_t MODEL_SOUND_AMBIENT = 0x811;
constexpr uint32_t MODEL_SPAWN_PERMANENT = 0x7FFFFFFF;
constexpr uint32_t MODEL_TAG_FILE      = 0xF0000000;
constexpr uint32_t MODEL_TAG_SKELETON  = 0xE0000000;

enum : unsigned {
    CW_FLAGS = 0, CW_TRANSFORM = 1, CW_MATERIAL = 2, CW_SCALE = 3, CW_SCALE_HASH = 4,
    CW_DRAG = 6, CW_FORCE = 7, CW_ACCEL = 10, CW_LIFETIME = 13, CW_FLIPBOOK = 15,
    CW_OBSTACLES = 21,
};

bool HasParts (const ModelGeometry * geom) {
    return geom->m_geoCount || geom->m_cloudCount || geom->m_clothCount || geom->m_lightningSystemCount
           || geom->m_streakSystemCount;
}

float Word (const uint32_t * words, unsigned i) {
    float value;
    memcpy(&value, words + i, 4);
    return value;
}

MathVec3 Vec (const uint32_t * words, unsigned i) {
    return { Word(words, i), Word(words, i + 1), Word(words, i + 2) };
}

// The key track of a kind with the hash: {hash, count, times, values}.
const uint8_t * FindTrack (const ModelSkeleton * skel, unsigned kind, uint32_t hash, unsigned * number) {
    const ModelRecords & tracks = skel->m_keyTracks[kind];
    for (unsigned i = 0; i < tracks.count; ++i) {
        if (MdlU32(tracks.records[i]) == hash) {
            if (number)
                *number = i + 1;
            return tracks.records[i];
        }
    }
    if (number)
        *number = 0;
    return nullptr;
}

// Tables a geometry keeps from its first build: material colour tracks, the
// tracks of the animated constants and each layer's texture transform index.
void BuildFirstUse (ModelGeometry * geom, const ModelSkeleton * skel) {
    ModelLayeredMtls & layered = geom->m_layeredMtls;
    for (unsigned i = 0; i < layered.mtlCount; ++i)
        FindTrack(skel, MODEL_KEY_TRACK_COLOR, layered.mtls[i].colorTrackHash, &layered.mtls[i].colorTrack);
    for (unsigned i = 0; i < geom->m_binaryMtls.mtlCount; ++i) {
        ModelBinaryMtl & mtl = geom->m_binaryMtls.mtls[i];
        if (mtl.colorTrackHash)
            FindTrack(skel, MODEL_KEY_TRACK_COLOR, mtl.colorTrackHash, &mtl.colorTrack);
    }
    for (unsigned i = 0; i < geom->m_binaryMtls.constCount; ++i) {
        ModelBinaryConst & binding = geom->m_binaryMtls.consts[i];
        FindTrack(skel, ModelConstTrackKind(binding.first), binding.second, &binding.track);
    }
    const unsigned tracks   = skel->m_texTransformCount;
    const bool     identity = (geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) != 0;
    geom->m_texTransformIndex = (uint32_t *) MEM_ALLOC_ZERO(((size_t) layered.layerCount + 1) * sizeof(uint32_t));
    geom->m_effectTexTransform = tracks + (identity ? 1 : 0);
    for (unsigned j = 0; j < layered.layerCount; ++j) {
        const uint32_t hash = layered.texTransformHash[j];
        uint32_t       index = 0;
        for (unsigned t = 0; hash && t < tracks; ++t) {
            if (MdlU32(skel->m_texTransforms + MODEL_TEX_TRANSFORM_BYTES * t + 16) == hash) {
                index = t;
                break;
            }
        }
        // A projected layer without its own track takes the slot the build
        // reserves behind the skeleton's tracks.
        if (layered.texSlot[j] < 0 && !hash)
            index = tracks + (identity ? 1 : 0);
        geom->m_texTransformIndex[j] = index;
    }
}

void BuildLodSets (ModelGeometry * geom) {
    geom->m_geosets = (HGrGeoset *) MEM_ALLOC_ZERO(3ull * geom->m_geoCount * sizeof(HGrGeoset) + 1);
    for (unsigned i = 0; i < geom->m_geoCount; ++i) {
        const ModelGeosetHdr * hdr = geom->m_geoHdrs[i];
        ModelGeosetView        view;
        ModelGeosetLocate(hdr, &view);
        HGrGeoset * sets = geom->m_geosets + 3 * i;
        sets[0] = GrGeosetCreateGrouped(hdr->vertexCount, hdr->fvf, view.vertices, hdr->indexCount[0], view.indices[0],
                                        hdr->groupCount, view.groups, hdr->transformCount, view.transforms, 0);
        sets[1] = hdr->indexCount[1] == hdr->indexCount[0]
                      ? (HGrGeoset) HandleDuplicate(sets[0])
                      : GrGeosetCreateDerived(sets[0], hdr->indexCount[1], view.indices[1], 0);
        sets[2] = hdr->indexCount[2] == hdr->indexCount[1]
                      ? (HGrGeoset) HandleDuplicate(sets[1])
                      : GrGeosetCreateDerived(sets[0], hdr->indexCount[2], view.indices[2], 0);
    }
}

// A line about the skeleton's file, at most one from a caller every 10 s.
#define LogSkeleton(format, skel)                                                               \
    do {                                                                                        \
        wchar_t logName[32];                                                                    \
        LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, format, ModelLogName(skel, logName, 32)); \
    } while (0)

// The emitter kinds of the file in the graphics core's order.
unsigned EmitterShape (uint32_t kind) {
    static const unsigned s_shapes[5] = { GR_CLOUD_SHAPE_DISK, GR_CLOUD_SHAPE_LINE, GR_CLOUD_SHAPE_MODEL,
                                          GR_CLOUD_SHAPE_BALL, GR_CLOUD_SHAPE_RECT };
    return kind < 5 ? s_shapes[kind] : GR_CLOUD_SHAPE_BALL;
}

// The graphics core takes positive lifetimes, periods and masses only: a
// cloud of the file without them is made but emits nothing.
bool CloudValid (const uint32_t * c) {
    return Word(c, CW_LIFETIME) > 0 && Word(c, CW_LIFETIME + 1) >= Word(c, CW_LIFETIME);
}

bool EmitterValid (const uint32_t * w) {
    return Word(w, 6) > 0 && Word(w, 18) > 0 && Word(w, 19) >= Word(w, 18);
}

void BuildClouds (ModelInstance * inst) {
    const ModelGeometry * geom = inst->m_geom;
    const ModelSkeleton * skel = inst->m_skel;
    unsigned              obstacle = 0;
    for (unsigned i = 0; i < geom->m_cloudCount; ++i) {
        const uint32_t * c     = geom->m_sClouds + MODEL_CLOUD_WORDS * i;
        const float      scale = Word(c, CW_SCALE) >= 0 ? Word(c, CW_SCALE) : 0;
        const GrRange    life  = CloudValid(c) ? GrRange{ Word(c, CW_LIFETIME), Word(c, CW_LIFETIME + 1) }
                                               : GrRange{ 1, 1 };
        const unsigned   matrix = c[CW_TRANSFORM] == 0xFFFFFFFF ? geom->m_transformCount : c[CW_TRANSFORM];
        HGrCloud cloud = GrCloudCreate(matrix, scale, Vec(c, CW_FORCE), Vec(c, CW_ACCEL), Word(c, CW_DRAG), life, 0,
                                       nullptr, c[CW_FLAGS]);
        inst->m_iClouds.Add({ 1, cloud });
        if (const uint32_t hash = c[CW_SCALE_HASH]) {
            const uint8_t * track = FindTrack(skel, MODEL_KEY_TRACK_CLOUD_SCALE, hash, nullptr);
            const unsigned  keys  = track ? MdlU32(track + 4) : 0;
            if (keys)
                GrCloudSetScaleRamp(cloud, keys, (const float *) (track + 8), (const float *) (track + 8 + 4 * keys));
            else
                LogSkeleton("%S: missing cloud scale anim", skel);
        }
        const unsigned count = c[CW_OBSTACLES];
        if (count && obstacle + count <= geom->m_obstacleCount) {
            GrCloudSetObstacles(cloud, count, (const MathPlane *) (geom->obPlanes + 4 * obstacle),
                                geom->obTypes + obstacle, geom->obDrags + obstacle);
            obstacle += count;
        }
        if (c[CW_FLIPBOOK] && c[CW_FLIPBOOK + 1])
            GrCloudSetQuadGeometry(cloud, c[CW_FLIPBOOK], c[CW_FLIPBOOK + 1], c[CW_FLIPBOOK + 2],
                                   c[CW_FLIPBOOK + 3], Word(c, CW_FLIPBOOK + 4));
    }
    for (unsigned e = 0; e < geom->m_emitterCount; ++e) {
        const uint32_t * w     = geom->m_emitters + MODEL_CLOUD_EMITTER_WORDS * e;
        const unsigned   owner = geom->m_emitterOwner[e];
        if (!CloudValid(geom->m_sClouds + MODEL_CLOUD_WORDS * owner) || !EmitterValid(w)) {
            LogSkeleton("%S: cloud emitter refused", skel);
            continue;
        }
        GrCloudAddEmitter(inst->m_iClouds[owner].cloud, EmitterShape(w[0]), Word(w, 6), { Word(w, 7), Word(w, 8) },
                          Vec(w, 9), { Word(w, 12), Word(w, 13) }, { Word(w, 14), Word(w, 15) },
                          { Word(w, 16), Word(w, 17) }, { Word(w, 18), Word(w, 19) });
    }
}

// A material record's colour track as seconds and colours, when the material
// animates its colour: {hash, count, times in ticks, colours}.
bool ColorRamp (const ModelGeometry * geom, const ModelSkeleton * skel, unsigned mtlIndex, TArray<float> * times,
                const uint32_t ** colors) {
    const unsigned layered = geom->m_layeredMtls.mtlCount;
    uint32_t       state = 0, track = 0;
    if (mtlIndex < layered) {
        state = geom->m_layeredMtls.mtls[mtlIndex].state;
        track = geom->m_layeredMtls.mtls[mtlIndex].colorTrack;
    }
    else if (mtlIndex - layered < geom->m_binaryMtls.mtlCount) {
        state = geom->m_binaryMtls.mtls[mtlIndex - layered].state;
        track = geom->m_binaryMtls.mtls[mtlIndex - layered].colorTrack;
    }
    const ModelRecords & tracks = skel->m_keyTracks[MODEL_KEY_TRACK_COLOR];
    if (!(state & 1) || !track || track > tracks.count)
        return false;
    const uint8_t * rec   = tracks.records[track - 1];
    const unsigned  count = MdlU32(rec + 4);
    if (!count)
        return false;
    for (unsigned k = 0; k < count; ++k)
        times->Add((float) MdlI32(rec + 8 + 4 * k) * MDL_TICKS_TO_SECONDS);
    *colors = (const uint32_t *) (rec + 8 + 4ull * count);
    return true;
}

void SetCloudRamps (ModelInstance * inst) {
    for (unsigned i = 0; i < inst->m_iClouds.Count(); ++i) {
        TArray<float>    times;
        const uint32_t * colors = nullptr;
        if (ColorRamp(inst->m_geom, inst->m_skel, inst->m_geom->m_sClouds[MODEL_CLOUD_WORDS * i + CW_MATERIAL],
                      &times, &colors))
            GrCloudSetColorRamp(inst->m_iClouds[i].cloud, times.Count(), times.Ptr(), colors);
    }
}

constexpr unsigned LIGHTNING_SEGMENTS_MAX = 256;
constexpr unsigned LIGHTNING_TARGETS_MAX  = 32;
constexpr float    STREAK_SEGMENTS_MAX    = 4096;

// Lightning systems with their sources and targets in order; values the
// graphics core refuses are brought into its range.
void BuildLightnings (ModelInstance * inst) {
    const ModelGeometry * geom = inst->m_geom;
    unsigned              source = 0, target = 0;
    for (unsigned i = 0; i < geom->m_lightningSystemCount; ++i) {
        const auto *   w        = (const uint32_t *) (geom->m_lightningSystems + MODEL_LIGHTNING_BYTES * i);
        const float    lifeMin  = Word(w, 2) > 0 ? Word(w, 2) : 0;
        const float    lifeMax  = Word(w, 3) >= lifeMin ? Word(w, 3) : lifeMin;
        const unsigned segments = w[5] < 1 ? 1 : w[5] > LIGHTNING_SEGMENTS_MAX ? LIGHTNING_SEGMENTS_MAX : w[5];
        HGrLightning   lightning =
            GrLightningCreate(geom->m_transformCount, { lifeMin, lifeMax }, Word(w, 4), segments, Word(w, 6),
                              Word(w, 7), Word(w, 8), Word(w, 9), (w[0] >> 2) & 1);
        inst->m_iLightnings.Add(lightning);
        for (uint32_t k = 0; k < w[10] && source < geom->m_lightningSourceCount; ++k, ++source) {
            const auto * src = (const uint32_t *) (geom->m_lightningSources + MODEL_LIGHTNING_SOURCE_BYTES * source);
            GrLightningAddSource(lightning, src[1] < 3 ? src[1] : 0, Word(src, 2), { Word(src, 3), Word(src, 4) },
                                 { -100.0f, 0, 0 }, src[5]);
        }
        for (uint32_t k = 0; k < w[11] && target < geom->m_lightningTargetCount; ++k, ++target) {
            const auto * dst = (const uint32_t *) (geom->m_lightningTargets + MODEL_LIGHTNING_TARGET_BYTES * target);
            if (k < LIGHTNING_TARGETS_MAX)
                GrLightningAddTarget(lightning, dst[1] < 3 ? dst[1] : 0, { Word(dst, 2), Word(dst, 3) },
                                     { 100.0f, 0, 0 });
        }
        TArray<float>    times;
        const uint32_t * colors = nullptr;
        if (ColorRamp(geom, inst->m_skel, w[1], &times, &colors))
            GrLightningSetColorRamp(lightning, times.Count(), times.Ptr(), colors);
    }
}

// Streak systems and their emitters; each emitter names its system (word 1)
// and keeps the number of its colour track.
void BuildStreaks (ModelInstance * inst) {
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned i = 0; i < geom->m_streakSystemCount; ++i) {
        const int32_t transform = MdlI32(geom->m_streakSystems + MODEL_STREAK_BYTES * i + 8);
        inst->m_iStreaks.Add(GrStreakCreate(transform < 0 ? geom->m_transformCount : (unsigned) transform));
    }
    for (unsigned e = 0; e < geom->m_streakCount; ++e) {
        const auto * w = (const uint32_t *) (geom->m_streakEmitters + MODEL_STREAK_EMITTER_BYTES * e);
        const float  life = Word(w, 17), period = Word(w, 18);
        ModelStreakState state = {};
        state.system  = w[1];
        state.emitter = ~0u;
        if (w[20])
            FindTrack(inst->m_skel, MODEL_KEY_TRACK_COLOR, w[20], &state.colorTrack);
        inst->m_streakEmitters.Add(state);
        if (w[1] >= inst->m_iStreaks.Count() || !(period > 0) || !(life > 0) || life / period > STREAK_SEGMENTS_MAX) {
            LogSkeleton("%S: streak emitter refused", inst->m_skel);
            continue;
        }
        inst->m_streakEmitters[e].emitter = GrStreakAddEmitter(inst->m_iStreaks[w[1]], life, period, Word(w, 19),
                                                               w[0] & 7);
    }
}

// The file's type byte: 1 is a directional light, anything else a point light.
unsigned LightType (uint8_t fileType) {
    return fileType == 1 ? GR_LIGHT_DIRECTIONAL : GR_LIGHT_OMNI;
}

void BuildLights (ModelInstance * inst) {
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned i = 0; i < geom->m_lightCount; ++i) {
        const uint8_t * rec   = geom->m_lights + MODEL_LIGHT_BYTES * i;
        const unsigned  type  = LightType(rec[0]);
        HGrLight        light = GrLightCreate(type, rec + 1, MdlF32(rec + 4));
        // Directional lights have no range, whatever the file gives them.
        if (MdlF32(rec + 12) != 0 && type != GR_LIGHT_DIRECTIONAL)
            GrLightSetRange(light, MdlF32(rec + 8), MdlF32(rec + 12));
        inst->m_iLights.Add(light);
    }
}

void StartAmbientSounds (ModelInstance * inst) {
    const ModelSkeleton * skel = inst->m_skel;
    const unsigned        count = skel->m_soundEventCount;
    const uint8_t *       keys  = skel->m_soundEvents;
    const uint8_t *       entries = keys + 4ull * count;
    unsigned              first = count;
    while (first && MdlU32(keys + 4 * (first - 1)) >= skel->m_seqCount)
        --first;
    for (unsigned i = first; i < count; ++i)
        ModelStartEventSound(inst, skel, entries + MODEL_SOUND_EVENT_BYTES * i, MODEL_SOUND_AMBIENT,
                             &inst->m_ambientSounds);
    if (inst->m_ambientSounds.Count())
        inst->m_flags |= MODEL_INSTANCE_FLAG_HAS_SOUNDS;
}

void SpawnPermanent (ModelInstance * inst) {
    const ModelSkeleton * skel = inst->m_skel;
    if (skel->m_spawnCount && skel->m_spawnTimes[skel->m_spawnCount - 1] == MODEL_SPAWN_PERMANENT)
        ModelSpawnEventModel(inst, skel, skel->m_spawnCount - 1);
}

void BuildPlaceholder (ModelInstance * inst) {
    inst->m_flags &= ~MODEL_INSTANCE_FLAG_LOADED;
    HGrMaterial material = GrMaterialCreateSolidDefault(0xFFFFFFFF);
    inst->m_grModel = GrBuildCylinderModel({ 0, 0 }, MODEL_RING_RADIUS, { -MODEL_RING_HEIGHT, 0 }, MODEL_RING_RINGS,
                                           material);
    HandleClose(material);
}

// The owner tag of the instance's graphics model: the file id of an archive
// skeleton, marked as a full model or a skeleton-only one.
void SetTag (ModelInstance * inst) {
    const uint32_t fileId = ExtractArchiveFileId(inst->m_skel->Name(), nullptr);
    GrModelSetTag(inst->m_grModel, fileId | (inst->m_geom->Name()[0] ? MODEL_TAG_FILE : MODEL_TAG_SKELETON));
}

uint32_t SubmodelColor (const ModelInstance * inst) {
    const float * rgb = inst->m_colorParams[3];
    return inst->m_alpha << 24 | (uint32_t) (255.0f * rgb[0]) << 16 | (uint32_t) (255.0f * rgb[1]) << 8
           | (uint32_t) (255.0f * rgb[2]);
}

HModel CreateInstance (ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position, unsigned flags,
                       const HGrTexture blitTextures[]);

} // namespace

void ModelGeometryBuildGeosets (ModelGeometry * geom) {
    if (!geom->m_geosets)
        BuildLodSets(geom);
}

void ModelInstanceBuild (ModelInstance * inst) {
    ASSERT(!inst->m_grModel);
    ModelGeometry * geom = inst->m_geom;
    ModelSkeleton * skel = inst->m_skel;
    if (!HasParts(geom) || !skel->m_seqCount) {
        BuildPlaceholder(inst);
        SetTag(inst);
        return;
    }
    inst->m_flags |= MODEL_INSTANCE_FLAG_LOADED;
    if ((skel->m_skeletonFlags & MODEL_SKELETON_FLAG_ANIMATED) || (geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_ANIMATED)
        || geom->m_lightCount || geom->m_lightAnims.count || geom->m_clothCount || skel->m_texTransformCount
        || geom->m_streakCount)
        inst->m_flags |= MODEL_INSTANCE_FLAG_PER_FRAME;
    if (skel->m_keyTracks[MODEL_KEY_TRACK_COLOR].count)
        inst->m_flags |= MODEL_INSTANCE_FLAG_COLOR_TRACKS | MODEL_INSTANCE_FLAG_PER_FRAME;
    if (geom->m_binaryMtls.mtlCount)
        inst->m_flags |= MODEL_INSTANCE_FLAG_CONST_TRACKS | MODEL_INSTANCE_FLAG_PER_FRAME;
    if (!geom->m_texTransformIndex)
        BuildFirstUse(geom, skel);
    if (!geom->m_geosets)
        BuildLodSets(geom);

    TArray<HGrGeometry> components;
    for (unsigned i = 0; i < geom->m_geoCount; ++i)
        components.Add(GrGeometryHandle(geom->m_geosets[3 * i]));
    BuildClouds(inst);
    SetCloudRamps(inst);
    for (unsigned i = 0; i < inst->m_iClouds.Count(); ++i)
        components.Add(GrGeometryHandle(inst->m_iClouds[i].cloud));
    ModelBuildCloths(inst);
    for (unsigned j = 0; j < inst->m_iCloths.Count(); ++j)
        components.Add(GrGeometryHandle(inst->m_iCloths[j]));
    BuildLightnings(inst);
    for (unsigned i = 0; i < inst->m_iLightnings.Count(); ++i)
        components.Add(GrGeometryHandle(inst->m_iLightnings[i]));
    BuildStreaks(inst);
    for (unsigned i = 0; i < inst->m_iStreaks.Count(); ++i)
        components.Add(GrGeometryHandle(inst->m_iStreaks[i]));
    TArray<unsigned> mtlIndexes;
    ModelSubmodelMaterials(inst, &mtlIndexes);

    ModelLoadTextures(geom, (inst->m_flags & MODEL_INSTANCE_FLAG_MTL_OPTION) != 0, inst->m_blitTextures, inst->m_flags);
    ModelMtlSetAcquire(geom, ModelEffectKey(inst), inst->m_blitTextures, &inst->m_opaqueMtls, &inst->m_flags);
    uint32_t blendFlags = inst->m_flags;
    ModelMtlSetAcquire(geom, MODEL_EFFECT_BLEND, inst->m_blitTextures, &inst->m_blendMtls, &blendFlags);

    TArray<HGrMaterial> materials;
    TArray<Argb>        colors;
    // Cloths, lightning and streak systems name their materials unchecked by
    // the loader: one out of range draws with the missing-effect material.
    HGrMaterial missing = nullptr;
    for (unsigned index : mtlIndexes) {
        HGrMaterial material = ModelMtlSetGet(inst->m_opaqueMtls, index);
        if (!material) {
            if (!missing)
                missing = ModelMissingMaterial();
            material = missing;
        }
        materials.Add(material);
        colors.Add(SubmodelColor(inst));
    }
    ASSERT(materials.Count() == components.Count());
    inst->m_grModel = GrModelCreate(components.Count(), components.Ptr(), materials.Ptr(), nullptr, colors.Ptr());
    HandleCloseSafe(missing);
    if (inst->m_alpha != 255)
        ModelApplyMaterials(inst);
    else
        ModelWriteFixedConstants(inst);
    inst->m_flags2 = (inst->m_flags2 & ~MODEL_FLAGS2_LOD_MASK) | 1;
    if (inst->m_flags & MODEL_INSTANCE_FLAG_MTLS_CHECKED)
        inst->m_flags2 |= MODEL_FLAGS2_MTLS_READY;
    SetTag(inst);

    const unsigned tracks = skel->m_texTransformCount;
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    if (geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) {
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(inst->m_grModel, tracks);
    }
    if (geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM) {
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 0 });
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 0.5f, -0.5f, 1.0f });
        const bool identity = (geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) != 0;
        GrModelSetTextureTransform(inst->m_grModel, tracks + (identity ? 1 : 0));
    }
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    // A combined geometry takes the flag from its parts, whose object in that
    // space it may have dropped: no object, no slot.
    if ((geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_TRANSFORM_NONE)
        && ModelHasWorldSlot(inst->m_grModel, geom->m_transformCount)) {
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(inst->m_grModel, geom->m_transformCount);
        GrModelSetWorldTransform(inst->m_grModel, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    BuildLights(inst);
    if (!(inst->m_flags & MODEL_INSTANCE_FLAG_NO_SOUND))
        StartAmbientSounds(inst);
    if (inst->m_linkCount) {
        for (ModelActionPoint & point : inst->m_actionPoints) {
            for (unsigned i = 0; point.children && i < point.children->Count(); ++i)
                ModelLinkCloudEmitters(inst, (*point.children)[i], true);
        }
    }
    ModelDebugViewRebuild(inst);
    SpawnPermanent(inst);
}

HModel ModelCreate (const wchar_t fileName[], const MathVec3 & position, unsigned flags,
                    const HGrTexture blitTextures[]) {
    if (!fileName)
        ErrorAssert("fileName", __FILE__, __LINE__);
    ModelGeometry * geom = nullptr;
    ModelSkeleton * skel = nullptr;
    HFile           file = nullptr;
    ModelFileLoad(fileName, &geom, &skel, &file);
    HModel model = CreateInstance(geom, skel, position, flags, blitTextures);
    HandleCloseSafe(file);
    return model;
}

HModel ModelCreateSimple (const wchar_t fileName[], const MathVec3 & position) {
    return ModelCreate(fileName, position, 0, nullptr);
}

namespace {

// A clone of a skeleton: its data fields copied, so it shares every array of
// its parent, which it holds.
ModelSkeleton * CloneSkeleton (ModelSkeleton * source) {
    auto * clone = new ModelSkeleton(source->Name());
    auto * from  = reinterpret_cast<const uint8_t *>(&source->m_skeletonFlags);
    auto * to    = reinterpret_cast<uint8_t *>(&clone->m_skeletonFlags);
    memcpy(to, from, (size_t) (reinterpret_cast<const uint8_t *>(source + 1) - from));
    clone->m_parent = source;
    ModelDataAddRef(source);
    return clone;
}

HModel CreateInstance (ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position, unsigned flags,
                       const HGrTexture blitTextures[]) {
    auto * inst = new ModelInstance;
    ModelInstanceInit(inst, geom, skel, position, flags);
    for (unsigned i = 0; blitTextures && i < MODEL_NUM_TEX_BLITIDS; ++i) {
        if (blitTextures[i])
            inst->m_blitTextures[i] = (HGrTexture) HandleDuplicate(blitTextures[i]);
    }
    ModelInstanceBuild(inst);
    return ModelInstanceHandle(inst);
}

} // namespace

void ModelSpawnEventModel (ModelInstance * inst, const ModelSkeleton * skel, unsigned event) {
    const ModelSpawnEntry & entry = skel->m_spawnEntries[event];
    if (entry.done || entry.nameIndex >= skel->m_spawnNames.count || !skel->m_spawnNames.names[entry.nameIndex])
        return;
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(skel->Name(), skel->m_spawnNames.names[entry.nameIndex], path, OS_MAX_PATH);
    HModel          model = ModelCreateSimple(path, { 0, 0, 0 });
    ModelInstance * child = ModelResolve(model, "iModel");
    const uint32_t  flags = skel->m_spawnTimes[event] == MODEL_SPAWN_PERMANENT ? 0 : MODEL_LINK_FLAG_ONCE;
    if (child->m_skel->m_idWord)
        ModelLinkInternal(inst, child->m_skel->m_idWord, child, flags);
    HandleClose(model);
}

HModel ModelCreateWithSkeleton (const ModelSkeletonCreateParams & params) {
    if (!params.skelFileName)
        ErrorAssert("skelFileName", __FILE__, __LINE__);
    ModelSkeleton * source = nullptr;
    ModelFileLoad(params.skelFileName, nullptr, &source, nullptr);
    ASSERT(!source->m_parent);
    ModelSkeleton * clone = CloneSkeleton(source);
    const unsigned  lineage = source->m_lineageNames.count;
    clone->m_lineage        = (ModelSkeleton **) clone->Alloc((uint64_t) lineage * sizeof(ModelSkeleton *));
    for (unsigned i = 0; i < lineage; ++i) {
        ModelSkeleton * entry = source->m_lineage ? source->m_lineage[i] : nullptr;
        if (!entry || entry->m_parent) {
            clone->m_lineage[i] = nullptr;
            continue;
        }
        ModelSkeleton * copy = CloneSkeleton(entry);
        copy->m_lineage      = nullptr;
        copy->m_lineageNames = {};
        ModelDataAddRef(copy);
        clone->m_lineage[i] = copy;
    }
    auto * geom = new ModelGeometry(L"");
    // The records are the instance's own: its last release deletes them.
    return CreateInstance(geom, clone, params.position, params.flags | MODEL_INSTANCE_FLAG_NO_IMPOSTOR,
                          params.blitTextures);
}

void ModelAddGeometry (HModel model, unsigned geomCount, const wchar_t * const geomFileNames[], void ** work) {
    if (!geomCount)
        ErrorAssert("geomCount", __FILE__, __LINE__);
    if (!geomFileNames)
        ErrorAssert("geomFileNames", __FILE__, __LINE__);
    ModelInstance * inst = ModelResolve(model, "iModel");
    ModelSkeleton * skel = inst->m_skel;
    // The skeleton's flags are the file's: a model that is not made for parts
    // is left as it is.
    if (!(skel->m_skeletonFlags & MODEL_SKELETON_FLAG_COMPOSITED) && skel->m_seqCount) {
        wchar_t name[32];
        LogPrintf(LOG_ERROR, "Model %S: geometry added to a model that is not composited", ModelLogName(skel, name, 32));
        return;
    }
    // A file's geometry and skeleton serve every instance of the file: only
    // an instance made with its own copies may be rebuilt.
    if (inst->m_geom->Name()[0] || !skel->m_parent) {
        wchar_t name[32];
        LogPrintf(LOG_ERROR, "Model %S: geometry added to a model without records of its own",
                  ModelLogName(skel, name, 32));
        return;
    }
    ModelInstanceReleaseBuild(inst);
    // The skeleton copy's tables of the last combine live in the geometry's blocks.
    MdlCombineResetSkeleton(skel);
    inst->m_geom->Clear();
    if (inst->m_flags & MODEL_INSTANCE_FLAG_COMBINE_MARK)
        inst->m_geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_SLOT_TEXTURES;
    // Deformers play again from their start on the new build.
    TArray<ModelDeformerPlayback> deformers(12);
    for (const ModelDeformerPlayback & deformer : inst->m_seq.m_deformerSeqs)
        deformers.Add(deformer);
    inst->m_seq.m_deformerSeqs.SetCount(0);
    if (inst->m_flags2 & MODEL_FLAGS2_FADE_PENDING)
        inst->m_flags &= ~MODEL_INSTANCE_FLAG_MTLS_CHECKED;
    inst->m_flags2 = (inst->m_flags2 & 0x8FFFFFF9) | 1;

    // A part's cloud emitters ride on attach points of the part's own
    // skeleton, read for those parts alone.
    TArray<ModelGeometry *> parts;
    TArray<ModelSkeleton *> partSkels;
    for (unsigned i = 0; i < geomCount; ++i) {
        ModelGeometry * geom = nullptr;
        ModelSkeleton * partSkel = nullptr;
        if (geomFileNames[i])
            ModelFileLoad(geomFileNames[i], &geom, nullptr, nullptr);
        if (geom && geom->m_emitterCount)
            ModelFileLoad(geomFileNames[i], nullptr, &partSkel, nullptr);
        if (work)
            work[i] = geom;
        if (geom)
            ModelDataAddRef(geom);
        if (partSkel)
            ModelDataAddRef(partSkel);
        parts.Add(geom);
        partSkels.Add(partSkel);
    }
    bool slots[MODEL_NUM_TEX_BLITIDS];
    for (unsigned i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
        slots[i] = inst->m_blitTextures[i] != nullptr;
    TArray<uint32_t> hdrFlags;
    hdrFlags.SetCount(geomCount);
    MdlCombineGeometry(inst->m_geom, geomCount, parts.Ptr(), partSkels.Ptr(), skel, slots, hdrFlags.Ptr());
    for (unsigned i = 0; i < geomCount; ++i) {
        if (parts[i])
            ModelDataRelease(parts[i]);
        if (partSkels[i])
            ModelDataRelease(partSkels[i]);
    }

    ModelInstanceBuild(inst);
    GrModelSetLayer(inst->m_grModel, 1);
    ModelRebuildActionPoints(inst);
    for (const ModelDeformerPlayback & deformer : deformers)
        ModelSeqPlayDeformers(inst, deformer.playback.seq, 0, deformer.weight, deformer.playback.flags);
    inst->m_visibleTracks = 0xFFFFFFFF;
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY | (inst->m_alpha != 255 ? MODEL_INSTANCE_FLAG_COLOR_DIRTY : 0);
}

void ModelAddGeometryById (HModel model, unsigned count, const uint32_t fileIds[], void ** work) {
    TArray<wchar_t>         paths;
    TArray<const wchar_t *> names;
    paths.SetCount(count * FILE_ID_MAX_PATH);
    for (unsigned i = 0; i < count; ++i)
        MakeArchiveFilePath(paths.Ptr() + FILE_ID_MAX_PATH * i, fileIds[i]);
    for (unsigned i = 0; i < count; ++i)
        names.Add(paths.Ptr() + FILE_ID_MAX_PATH * i);
    ModelAddGeometry(model, count, names.Ptr(), work);
}

#undef LogSkeleton
