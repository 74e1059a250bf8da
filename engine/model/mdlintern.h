#pragma once
// The model instance record behind an HModel and what the model code's
// files share about it: flags, attach point state, material sets and the
// operations one file calls in another. Only engine/model includes it.

#include <cstdint>
#include <limits>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/list.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grfx.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/gr/img/img.h"
#include "engine/model/mdldata.h"
#include "engine/model/mdlseq.h"
#include "engine/model/modelinst.h"
#include "engine/sound/snd.h"

constexpr uint32_t MODEL_KEY             = HandleKey("mdl ");
constexpr unsigned MODEL_UNUSED_GRACE_MS = 125;
constexpr uint32_t MODEL_TARGET_POINT_KEY = 0x64B0B3FA;
constexpr float    MODEL_INFINITY        = std::numeric_limits<float>::infinity();

enum : uint32_t {
    MODEL_INSTANCE_FLAG_COMBINE_MARK             = 0x1,
    MODEL_INSTANCE_FLAG_NO_IMPOSTOR              = 0x2,
    MODEL_INSTANCE_FLAG_NO_SOUND                 = 0x4,
    MODEL_INSTANCE_FLAG_EVENT_SOUND_2000         = 0x8,
    MODEL_INSTANCE_FLAG_FULL_LOD                 = 0x10,
    MODEL_INSTANCE_FLAG_MTLS_CHECKED             = 0x20,
    MODEL_INSTANCE_FLAG_IMPOSTOR_OPTION          = 0x40,
    MODEL_INSTANCE_FLAG_MTL_OPTION               = 0x80,
    MODEL_INSTANCE_FLAG_MTL_OPTION_2             = 0x100,
    MODEL_INSTANCE_FLAG_EFFECT_MIRRORS           = 0x400,
    MODEL_INSTANCE_FLAG_PROJECTED_EFFECT         = 0x800,
    MODEL_INSTANCE_FLAG_DEBUG_TINT               = 0x1000,
    MODEL_INSTANCE_FLAG_FOLLOW_OPACITY           = 0x2000,
    MODEL_INSTANCE_FLAG_FOLLOW_PARENT            = 0x4000,
    MODEL_INSTANCE_FLAG_PLACE_AT_POINT           = 0x8000,
    MODEL_INSTANCE_FLAG_BLENDING                 = 0x10000,
    MODEL_INSTANCE_FLAG_ORIENTED                 = 0x20000,
    MODEL_INSTANCE_FLAG_PER_FRAME                = 0x40000,
    MODEL_INSTANCE_FLAG_LINK_KEEP_TIME           = 0x80000,
    MODEL_INSTANCE_FLAG_STOP_EMITTERS            = 0x100000,
    MODEL_INSTANCE_FLAG_IGNORE_POINT_VISIBILITY  = 0x200000,
    MODEL_INSTANCE_FLAG_HAS_SOUNDS               = 0x400000,
    MODEL_INSTANCE_FLAG_LINKED                   = 0x800000,
    MODEL_INSTANCE_FLAG_LOADED                   = 0x1000000,
    MODEL_INSTANCE_FLAG_POSED                    = 0x2000000,
    MODEL_INSTANCE_FLAG_DIRTY                    = 0x4000000,
    MODEL_INSTANCE_FLAG_IMPOSTOR                 = 0x8000000,
    MODEL_INSTANCE_FLAG_PARTICLES                = 0x10000000,
    MODEL_INSTANCE_FLAG_COLOR_DIRTY              = 0x20000000,
    MODEL_INSTANCE_FLAG_COLOR_TRACKS             = 0x40000000,
    MODEL_INSTANCE_FLAG_CONST_TRACKS             = 0x80000000,
};

// What ModelUnlink clears on the child.
constexpr uint32_t MODEL_UNLINK_KEEP_MASK = 0xFF771FFF;

enum : uint32_t {
    MODEL_FLAGS2_LOD_MASK        = 0x7,
    MODEL_FLAGS2_CLOTH_REDUCED   = 0x8,
    MODEL_FLAGS2_FADE_PENDING    = 0x10,
    MODEL_FLAGS2_MTLS_READY      = 0x20,
    MODEL_FLAGS2_CLOUDS_HIDDEN   = 0x40,
    MODEL_FLAGS2_GEOSETS_HIDDEN  = 0x80,
};

enum : int32_t {
    MODEL_MTL_KEY_FLAT    = -2,
    MODEL_MTL_KEY_MIPVIEW = -1,
    MODEL_EFFECT_BLEND    = 1,
    MODEL_EFFECT_GLOW     = 2,
};

class ModelInstance;

struct ModelActionPoint {
    MathVec3                  position;
    MathVec3                  forward;
    uint32_t                  visible;
    uint32_t                  key;
    TArray<ModelInstance *> * children;
};

struct ModelCloudSlot {
    uint32_t enabled;
    HGrCloud cloud;
};

// Streak emitter state: colour track number, the two vectors of the pose,
// and the system and emitter the build gave it (emitter ~0 when refused).
// Kept apart from the handles, which are pointer-sized on x86_64.
struct ModelStreakState {
    uint32_t colorTrack;
    MathVec3 vectors[2];
    uint32_t system;
    uint32_t emitter;
};

struct ModelSound {
    HSound   sound;
    MathVec3 local;
};

struct ModelSoundVar {
    uint32_t key;
    int32_t  value;
};

// The materials of one instance configuration, shared by every instance of
// the geometry with the same key, blit textures and material flags.
// A constant an effect gives a material: its registered id and value.
struct ModelMtlFixedConst {
    unsigned mtlIndex;
    unsigned constId;
    float    value[4];
};

// The materials of one instance configuration, shared by every instance of
// the geometry with the same key, blit textures and material flags. Each
// material's animated constants are constList[constStart] up to
// constList[constEnd], indexes into the geometry's constant bindings.
struct ModelMtlSet {
    TLink         geomLink;
    TLink         unusedLink;
    int32_t       key;
    HGrTexture    blitTextures[MODEL_NUM_TEX_BLITIDS];
    uint32_t      mtlFlags;
    uint32_t      resultFlags;
    unsigned      mtlCount;
    HGrMaterial * mtls;
    uint32_t *    constStart;
    uint32_t *    constEnd;
    TArray<uint32_t>           constList;
    TArray<ModelMtlFixedConst> fixedConsts;
    int32_t       refCount;
    int32_t       unusedSince;
};

// What an effect entry gives a binary material besides its material file.
struct ModelEffectConsts {
    bool                       applied = false;  // an entry made the material
    TArray<uint32_t>           animated;         // from the material's first animated constant
    TArray<ModelMtlFixedConst> fixed;            // mtlIndex left to the caller
};

class ModelInstance : public RefObject {
public:
    ModelInstance () = default;
    ~ModelInstance () override;

    ModelGeometry *  m_geom     = nullptr;
    ModelSkeleton *  m_skel     = nullptr;
    MathVec3         m_position = { 0, 0, 0 };
    MathVec3         m_forward  = { 0, 1, 0 };
    MathVec3         m_up       = { 0, 0, -1 };
    float            m_scale    = 1.0f;
    HGrModel         m_grModel       = nullptr;
    HGrModel         m_grEffectModel = nullptr;
    uint32_t         m_impostor      = 0;
    float            m_impostorDist2 = MODEL_INFINITY;
    uint32_t         m_linkCount     = 0;
    TArray<ModelCloudSlot>   m_iClouds;
    TArray<HGrCloth>         m_iCloths;
    TArray<unsigned>         m_clothRecords;  // the geometry's cloth record of each cloth
    TArray<HGrLight>         m_iLights;
    TArray<HGrLightning>     m_iLightnings;
    TArray<HGrStreak>        m_iStreaks;
    TArray<ModelStreakState> m_streakEmitters;
    ModelMtlSet *            m_opaqueMtls = nullptr;
    ModelMtlSet *            m_blendMtls  = nullptr;
    TArray<ModelActionPoint> m_actionPoints;  // one per attach point of the skeleton
    HGrTexture               m_blitTextures[MODEL_NUM_TEX_BLITIDS] = {};
    uint8_t                  m_effectIds[4] = {};
    int32_t                  m_debugTint     = 0;
    int32_t                  m_debugView     = 0;
    uint32_t                 m_visibleTracks = 0xFFFFFFFF;
    uint32_t                 m_opacity       = 255;
    uint32_t                 m_alpha         = 255;
    uint32_t                 m_flags         = 0;
    uint32_t                 m_flags2        = 0;
    uint32_t                 m_fadeStart     = 0;  // model clock when the materials were ready
    ModelSeqState            m_seq;
    int32_t                  m_cloudTime = 0;  // ticks gathered for the next cloud step
    TArray<ModelSound>       m_loopSounds{ 16 };
    TArray<ModelSoundVar>    m_soundVars{ 32 };
    TArray<ModelSound>       m_ambientSounds{ 16 };
    float                    m_colorParams[4][4] = { {}, {}, {}, { 0.4f, 0.4f, 0.5f, 1.0f } };

    static void * operator new (size_t bytes) { return MEM_ALLOC_ZERO(bytes); }
    static void   operator delete (void * block) { MemFree(block); }
};

inline bool ModelLoaded (const ModelInstance * inst) {
    return (inst->m_flags & MODEL_INSTANCE_FLAG_LOADED) != 0;
}

// The instance behind a handle; asserts what (the argument's name) when the
// handle does not resolve.
ModelInstance * ModelResolve (HModel model, const char what[]);

// The three level geosets of every geoset, made once per geometry.
void ModelGeometryBuildGeosets (ModelGeometry * geom);
// A name a model file gives, joined to that file's folder when the file is
// on disk and the name relative; archive models' names stand as they are.
void ModelResolvePath (const wchar_t modelName[], const wchar_t name[], wchar_t path[], unsigned chars);
// A record's file for the log: its archive file id as "%#08x", or its name.
const wchar_t * ModelLogName (const ModelData * data, wchar_t buffer[], unsigned chars);

// Shared data life: unused records go once they expire, or all at once.
void     ModelPurgeExpired ();
void     ModelDataDeleteUnused ();
unsigned ModelLiveInstances ();

// Instances.
void ModelInstanceInit (ModelInstance * inst, ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position,
                        uint32_t flags);
void ModelInstanceBuild (ModelInstance * inst);
// The model of the skeleton's spawn event, linked at the attach point its
// skeleton id names: once-linked, or for good at the permanent time.
void ModelSpawnEventModel (ModelInstance * inst, const ModelSkeleton * skel, unsigned event);
// The cloths of the geometry that the graphics core takes, in order.
void ModelBuildCloths (ModelInstance * inst);
// The material index a cloth record names (unchecked).
unsigned ModelClothMaterial (const ModelGeometry * geom, unsigned record);
// Closes what a build made: material sets, graphics model and effects,
// lights and ambient sounds.
void ModelInstanceReleaseBuild (ModelInstance * inst);
HModel ModelInstanceHandle (ModelInstance * inst);
void ModelLinkInternal (ModelInstance * parent, uint32_t key, ModelInstance * child, uint32_t linkFlags);
void ModelUnlinkInternal (ModelInstance * parent, uint32_t key, ModelInstance * child);
// After the skeleton's attach points changed: a child stays linked at the
// first point of its point's key, shown; children of keys that went are
// released.
void ModelRebuildActionPoints (ModelInstance * inst);
void ModelPropagateAlpha (ModelInstance * inst, uint32_t value, bool target);
void ModelApplyMaterials (ModelInstance * inst);
void ModelStorePlacement (ModelInstance * inst, const MathVec3 & position, const MathVec3 & forward,
                          const MathVec3 & up, uint32_t flags);
void ModelLoadWorldTransform (ModelInstance * inst, bool store);
// The world stack to the instance's position and orientation, unscaled.
void ModelLoadPlacement (const ModelInstance * inst);
void ModelLinkCloudEmitters (ModelInstance * parent, ModelInstance * child, bool attach);
// The world point of a local point through the orientation rows, unscaled.
MathVec3 ModelOrientPoint (const ModelInstance * inst, const MathVec3 & local);
// Removes the cloud emitters of the instance and its children; the longest
// remaining particle life in seconds.
float    ModelStopEmittersInternal (ModelInstance * inst, bool stop);
// Whether the graphics model keeps a world transform at the slot.
bool     ModelHasWorldSlot (HGrModel model, unsigned slot);
// The force on a cloth of that mass in the wind: the wind spread over the
// mass, and its weight.
MathVec3 ModelClothForce (const MathVec3 & wind, float mass);
// Tracks beside the pose: parts switched by visibility tracks, texture
// transforms (the second playback weighed in by weight), a light placed by
// the current world matrix, animated light colours and ranges.
void     ModelUpdateVisibility (ModelInstance * inst);
void     ModelUpdateTexTransforms (ModelInstance * inst, float weight);
void     ModelPlaceLight (ModelInstance * inst, unsigned light);
void     ModelUpdateLights (ModelInstance * inst);
// Lightning sources and targets at their attach points, and streak
// emitters between theirs; ticks of the step.
void     ModelUpdateLightnings (ModelInstance * inst, int32_t ticks);
void     ModelUpdateStreaks (ModelInstance * inst, int32_t ticks);
// The streak emitters of an attach point take its turn: their vectors
// through the current world matrix.
void     ModelPoseStreakVectors (ModelInstance * inst, unsigned attach);
// A colour track's colour for the instance: at the main time with mainTime,
// else on the model clock; alpha scaled by x.
Argb     ModelTrackColor (const ModelInstance * inst, const ModelSkeleton * skel, uint32_t track, bool mainTime,
                          float x);
// Starts the sound of a skeleton's sound event entry at its place on the
// instance, tells it the instance's script values and adds it to sounds; an
// entry naming no sound starts nothing.
void     ModelStartEventSound (ModelInstance * inst, const ModelSkeleton * skel, const uint8_t * entry, uint32_t flags,
                               TArray<ModelSound> * sounds);
// Moves the sounds along with the instance; finished ones are closed.
void     ModelUpdateSounds (ModelInstance * inst);

// Materials and textures.
void ModelLoadTextures (ModelGeometry * geom, bool mtlOption, HGrTexture blitTextures[], uint32_t instanceFlags);
void ModelMtlSetAcquire (ModelGeometry * geom, int32_t key, const HGrTexture blitTextures[], ModelMtlSet ** set,
                         uint32_t * instanceFlags);
void ModelMtlSetRelease (ModelGeometry * geom, ModelMtlSet * set);
// Destroys the geometry's sets, every one of them unused.
void ModelMtlSetsDestroyAll (ModelGeometry * geom);
HGrTexture ModelTexSelect (unsigned texWord, unsigned slotWord, const HGrTexture baseTexs[], unsigned texCount,
                           const HGrTexture blitTextures[]);
// The material of an index, or null.
HGrMaterial ModelMtlSetGet (const ModelMtlSet * set, unsigned mtlIndex);
void ModelTexShutdown ();
// Model clock ticks: unused material sets go after 999999 of them, and all
// of them when the clock would run below 0.
void ModelTexAdvance (int32_t ticks);
// True when synchronous materials are forced or every geoset's material
// reports loaded.
bool ModelMtlsReady (const ModelInstance * inst);
// A texture word's index into the geometry's texture list.
constexpr unsigned MODEL_TEX_INDEX_MASK = 0x7F;

// The process-wide textures, materials and switches the recipes use, built
// on first use; the handles stay owned.
struct ModelTexShared {
    HGrTexture         missing;
    HGrTexture         white;
    HGrTexture         clear;
    HGrMaterial        flat;
    HGrMaterial        missingEffect;
    HGrMaterialProgram program;
    unsigned           shaderQuality;
};
ModelTexShared ModelTexGetShared ();
// Makes every material of a new set by its key.
void ModelMtlSetFill (ModelGeometry * geom, ModelMtlSet * set);
// The constants the effects gave the held set's materials, into every
// submodel that uses them; after each rebuild of the materials.
void ModelWriteFixedConstants (ModelInstance * inst);
// The animated constants of the drawn set's materials, from their tracks.
void ModelUpdateMaterialConstants (ModelInstance * inst);
// Each submodel's material index, in submodel order.
void ModelSubmodelMaterials (const ModelInstance * inst, TArray<unsigned> * indexes);
// A binding's value now: (0, 0, 0, 0) without its track.
void ModelConstantValue (const ModelInstance * inst, const ModelBinaryConst & binding, float value[4]);

// The built-in material blobs of program materials.
enum : unsigned {
    MODEL_KMAT_TWO_LOW,        // two layers over an opaque surface, low shader quality
    MODEL_KMAT_TWO_HIGH,
    MODEL_KMAT_TWO_BLEND_LOW,  // two layers among the translucent surfaces
    MODEL_KMAT_TWO_BLEND_HIGH,
    MODEL_KMAT_THREE,          // three layers, the third modulating twice
    MODEL_KMAT_IMPOSTOR,       // an impostor's picture over its sheet cell
    MODEL_KMAT_BLOBS,
};
const uint8_t * ModelBuiltinBlob (unsigned blob, unsigned * bytes);
// The built-in pixel program and its twelve constant names.
const uint32_t * ModelBuiltinProgram (unsigned * bytes, const char * const ** constants, unsigned * constantCount);

// Closes and builds the instance's debug view again, when it has one.
void ModelDebugViewRebuild (ModelInstance * inst);
// Effects. The key of the instance's effect ids (largest id in the low byte).
int32_t ModelEffectKey (const ModelInstance * inst);
// Empties both effect tables.
void    ModelEffectsShutdown ();
// Whether the table serving the geometry holds data.
bool    ModelEffectsLoaded (const ModelGeometry * geom);
constexpr unsigned MODEL_EFFECT_MAX_LAYERS = 16;
// A layered material's layers as the graphics core takes them, with room
// for one more.
struct ModelEffectLayerSet {
    unsigned   count = 0;
    HGrTexture textures[MODEL_EFFECT_MAX_LAYERS + 1];
    unsigned   ops[MODEL_EFFECT_MAX_LAYERS + 1];
    uint32_t   flags[MODEL_EFFECT_MAX_LAYERS + 1];
    int        slots[MODEL_EFFECT_MAX_LAYERS + 1];
    int        transforms[MODEL_EFFECT_MAX_LAYERS + 1];
};
// Layered materials as explicit passes (mdlmtlpass.cpp). A pass material
// takes its layers' coordinate sets from 0 up without a gap.
bool ModelMtlLayerSlotsFromZero (const ModelEffectLayerSet & layers);
// The sort group of the blend variant's pass materials.
unsigned ModelMtlBlendSort (unsigned blendMode, unsigned firstOp);
// The program material of a device without pixel shaders: the first layer,
// then every other one modulating (twice at high shader quality); null for
// a single layer or when the device refuses the passes.
HGrMaterial ModelMtlCreatePasses (const ModelEffectLayerSet & layers, unsigned frameBlend, bool twice,
                                  uint32_t flags, unsigned sortGroup);
// The blend variant's one-pass material (at most four layers: a load or a
// blending first one, then modulating ones) and its two-stage material (a
// load under an added, lit layer); null where they do not apply.
HGrMaterial ModelMtlCreateBlendPass (const ModelEffectLayerSet & layers, unsigned blendMode, uint32_t flags);
HGrMaterial ModelMtlCreateBlendStages (const ModelEffectLayerSet & layers, unsigned blendMode, uint32_t flags);
// Appends the effect's layers up to MODEL_EFFECT_MAX_LAYERS in all and adds
// its tint and projection result flags; false (logged) when the key has no
// effect.
bool ModelEffectLayers (const ModelGeometry * geom, int32_t key, ModelEffectLayerSet * layers, uint32_t * resultFlags);
// The binary material as the effect replaces it, or the missing-effect
// material (logged).
// consts (may be null) receives the entry's constants when one applies.
HGrMaterial ModelEffectBinary (const ModelGeometry * geom, int32_t key, const ModelBinaryMtl & mtl,
                               const wchar_t mtlName[], unsigned firstTex, const HGrTexture blitTextures[],
                               const unsigned transforms[], unsigned transformCount, uint32_t flags,
                               ModelEffectConsts * consts);
// The table's name of a disk model's material file: its path relative to
// the art root, lower-cased, without the leading ".\"; false when it has
// none.
bool ModelEffectBinaryName (const wchar_t modelName[], const wchar_t mtlName[], wchar_t name[], unsigned chars);

// The submodels of a debug view: geosets with their materials (owned) and
// submodel colours.
struct ModelDebugParts {
    TArray<HGrGeometry> geometries;
    TArray<HGrMaterial> materials;
    TArray<Argb>        colors;

    ~ModelDebugParts () {
        for (HGrGeometry geometry : geometries)
            HandleClose(geometry);
        for (HGrMaterial material : materials)
            HandleClose(material);
    }
    void Add (HGrGeoset geoset, Argb color) {
        geometries.Add(GrGeometryHandle(geoset));
        materials.Add(GrMaterialCreateSolidDefault(color));
        colors.Add(0xFFFFFFFF);
    }
    HGrModel Build () const {
        return geometries.Count()
                   ? GrModelCreate(geometries.Count(), geometries.Ptr(), materials.Ptr(), nullptr, colors.Ptr())
                   : nullptr;
    }
};
// The collision views' geosets of a geometry, built on first use and kept
// with it: each closed collision solid with its colour; the outline walls
// (the ground's, the layers'); the flat outlines (the ground's, the first
// layer's, the others'). Null where a view has nothing to draw.
struct ModelDebugGeosets {
    bool              solidsTried = false;
    bool              pathsTried  = false;
    TArray<HGrGeoset> solids;
    TArray<Argb>      solidColors;
    HGrGeoset         walls[2] = {};
    HGrGeoset         flat[3]  = {};

    ~ModelDebugGeosets ();
};
// Views 1, 2 and 4: the collision solids, flat white coloured by kind; the
// collision layers and the outlines as walls; the outlines flat.
void ModelDebugSolids (ModelGeometry * geom, ModelDebugParts * parts);
void ModelDebugWalls (ModelGeometry * geom, ModelDebugParts * parts);
void ModelDebugFlatPaths (ModelGeometry * geom, ModelDebugParts * parts);

// A new handle to the material of effects and parts that are missing.
HGrMaterial ModelMissingMaterial ();
// A new handle to the white solid texture.
HGrTexture ModelWhiteTexture ();
// Paints the colour pairs of the DXT blocks of every level after the first
// while both sides stay above 0; the number of levels kept.
unsigned ModelMipPaint (int format, Coord2u dims, unsigned levels, ImgLevelChain bits);
// Debug tint 2's colour for a model of that many parts.
Argb ModelDebugTintColor (unsigned components);
