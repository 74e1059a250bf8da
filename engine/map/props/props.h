#pragma once
// Props: the models a map's author placed by hand (houses, walls, gates,
// banners). One store per map, made from the map's Props block; a prop's
// model instance is made on its first draw. The store chooses each frame's
// candidates through a partition grid against the map's visibility grids,
// answers the game's requests by key and the map's segment queries, and,
// during a map bloat, holds the collision tables the path build reads.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/model/modelinst.h"

struct Props;
struct MapProgress;

constexpr uint32_t PROPS_SIGNATURE     = 0x39583392;
constexpr unsigned PROPS_VERSION       = 17;
constexpr unsigned PROPS_VERSION_NEXT  = 18;

// Prop flags, one byte in the file.
enum : uint32_t {
    PROP_FLAG_NO_COLLISION  = 0x01,  // outlines left out of the collision data
    PROP_FLAG_GLOBAL        = 0x02,  // a candidate of every frame, outside the partition
    PROP_FLAG_NO_KEY_MARK   = 0x04,  // a key does not set PROP_FLAG_KEYED
    PROP_FLAG_MODEL_OPTION  = 0x08,  // the model is made with creation flag 0x40
    PROP_FLAG_KEYED         = 0x10,  // set by the import for a prop with a key
    PROP_FLAG_CUBE_MAP      = 0x20,  // blit slot 4: the map's cube map at the prop
    PROP_FLAG_RENDER_TARGET = 0x40,  // blit slot 5: post-process render target 3
    PROP_FLAG_NO_SIGHT      = 0x80,  // left out of the line-of-sight data
};

// A point of the props' collision data for the path build; 24 bytes in the
// file, written field by field.
struct PropCollisionPoint {
    float    x, y, z;
    uint32_t layer;        // 0 the ground, else a global path layer
    uint32_t flags;        // outline flags: bit 1 ends a chain; bit 2 a portal point
    uint16_t portal;       // 0, or a global portal number
    uint16_t portalLayer;  // 0, or a global path layer
};
constexpr unsigned PROP_COLLISION_POINT_BYTES = 24;
constexpr uint32_t PROP_POINT_END_OF_CHAIN    = 2;
constexpr uint32_t PROP_POINT_PORTAL          = 4;

struct PropPortalPoint {
    float x, y;
};

// What the sight build reads of each prop.
struct PropPlacement {
    const wchar_t * modelName;  // borrowed from the store
    MathVec3        position;
    MathVec3        forward;
    MathVec3        up;
    float           scale;
    uint32_t        key;  // UINT32_MAX without one
    uint32_t        flags;
    uint32_t        propIndex;
};

// Colour-adjustment values as GrTextureAdjustColor takes them.
struct PropColor {
    float brightness, contrast, hueAngle, hueSaturation, hueValue;
};

// Draws into a prop's blit texture; slot2 is 1 for blit slot 2, 0 for slot 1.
using FPropTextureCallback = void (*)(HGrTexture texture, uint32_t key, uint32_t slot2);

// Process-wide factor of the view range of stores made later; 0 acts as 1.
void    PropsSetRangeScale (unsigned factor);

Props * PropsCreate (const MathRect & worldRect);
// Null when the full-form block does not read. keepCollision keeps the
// collision tables for the path build; otherwise they are skipped.
Props * PropsImport (const MathRect & worldRect, unsigned bytes, const void * data, const wchar_t dependencies[],
                     bool keepCollision);
// Appends the full form of a downloaded (stripped) block to out, building
// the collision tables from the props' model files; false when the block
// does not read or a model file is not in the archive (logged).
bool    PropsBloat (unsigned bytes, const void * data, const wchar_t dependencies[], MapProgress * progress,
                    TArray<uint8_t> * out);
void    PropsDestroy (Props * props);

// Once a frame before drawing: the candidates of both passes around the eye,
// and the eye-to-target segment that the opacity fade tests.
void    PropsUpdate (Props * props, const MathVec3 & eye, const MathVec3 & target, float maxRange);
// The reflection pass, or the normal pass that also fills reflectionTargets
// (may be null) with the models of render-target props.
void    PropsDraw (Props * props, bool reflection, float elapsedSeconds, uint32_t frame, TArray<HGrModel> * models,
                   TArray<HGrModel> * reflectionTargets);
void    PropsEnableFade (Props * props, bool enable);
void    PropsCycleVisMode (Props * props);

unsigned        PropsGetCount (const Props * props);
// Null while the prop's model has not been made.
const wchar_t * PropsGetModelName (const Props * props, unsigned propIndex);
// A new handle the caller closes, or null.
HModel          PropsGetModel (const Props * props, unsigned propIndex);
// The prop of the key, or -1.
int             PropsFindByKey (const Props * props, uint32_t key);

// Requests by prop; a prop without a model keeps them for its first draw.
void PropsPlaySequence (Props * props, unsigned propIndex, uint32_t sequenceId, unsigned flags);
void PropsSetColor (Props * props, unsigned propIndex, const PropColor & color);
// key 0 removes the callback; a key seen before keeps its first callback.
void PropsSetCallback (Props * props, unsigned propIndex, uint32_t key, FPropTextureCallback callback);
void PropsRestoreBlitTexture (Props * props, unsigned propIndex, unsigned slot);

// Segment queries; dist is in units of direction and shortened by a hit.
int  PropsIntersectBounds (const Props * props, unsigned propIndex, const MathVec3 & start,
                           const MathVec3 & direction, float * dist);
int  PropsIntersectModel (const Props * props, unsigned propIndex, const MathVec3 & start,
                          const MathVec3 & direction, float * dist);
// The nearest walkable layer (1-based) of the normal pass's candidates;
// 0, 0 and 0 without a hit.
int  PropsQueryIntersect (const Props * props, const MathVec3 & start, const MathVec3 & direction, float * dist,
                          unsigned * propIndex, unsigned * propLayer);
// layer counts from 0.
int  PropsQueryAltitude (const Props * props, unsigned propIndex, unsigned layer, const MathVec3 & point,
                         float radius, float * altitude);

// For the bloat's path and sight builds.
void            PropsGetPlacements (const Props * props, TArray<PropPlacement> * placements);
const uint16_t * PropsGetPathData (const Props * props, unsigned * count);
void            PropsGetCollisionPoints (const Props * props, TArray<PropCollisionPoint> * collisionPoints,
                                         TArray<PropPortalPoint> * portalPoints);
