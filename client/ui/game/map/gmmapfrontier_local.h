#pragma once
// The frontier's records and its trace, for the frontier's own files, its
// tests and its benchmark.

#include "client/ui/game/map/gmmapfrontier.h"

#include "base/rtl/hash.h"
#include "base/rtl/math.h"

struct FrontierControlPoint : THashKeyVal<uint32_t> {  // keyed by mission id
    THashLink link;
    int32_t   faction;
    MathVec2  position;
};

struct FrontierChainKind : THashKeyVal<uint32_t> {  // keyed by faction
    THashLink   link;
    HGrMaterial material;
    float       widthFactor;
    HGrModel    model;
    uint32_t    dirty;
};

// A crossing of the frontier with a raster edge; the crossings of one line
// form a chain, a closed line a ring.
struct FrontierIntercept {
    FrontierIntercept * prev;
    FrontierIntercept * next;
    MathVec2            position;
    MathVec2            field;
    float               otherInfluence;

    bool IsHead () const { return !prev; }
    bool IsTail () const { return !next; }
    bool IsLinked () const { return prev || next; }
};

struct GmMapFrontierData {
    THash<FrontierControlPoint, THashKeyVal<uint32_t>> controlPoints { &FrontierControlPoint::link };
    THash<FrontierChainKind, THashKeyVal<uint32_t>>    chainKinds { &FrontierChainKind::link };
    float k;                     // 1 / a
    float falloffStartDistance;
    float falloffEndDistance;
    float d;
    float endSquared;
    float slope;                 // m / (end - start)
    float intercept;             // end * m / (end - start)
    float m;                     // 1 / (start * k + 1), the influence at start
    float spacing;
    float alphaLow;
    float alphaHigh;
};

// The field of a faction at a point.
struct FrontierSample {
    float    value;
    MathVec2 field;
    float    otherInfluence;
};

FrontierSample GmMapFrontierEvaluate (const GmMapFrontierData & data, int32_t faction, const MathVec2 & point);
// Adds or moves a point; every kind becomes dirty when it changed.
void GmMapFrontierSetControlPoint (GmMapFrontierData * data, uint32_t missionId, int32_t faction,
                                   const MathVec2 & position);

// Samples lie at {x0 + i * spacing, y0 + j * spacing}, i = 1 .. columns,
// j = 1 .. rows: the control points' box grown by the end distance.
struct FrontierRaster {
    float    x0, y0;
    unsigned columns, rows;
};
FrontierRaster GmMapFrontierRaster (const GmMapFrontierData & data);

// The faction's lines over the raster around the control points: one
// member of each chain (its head; a fixed member of a ring), in address
// order. The crossings are the caller's: GmMapFrontierFreeChains.
void GmMapFrontierTrace (const GmMapFrontierData & data, int32_t faction, TArray<FrontierIntercept *> * chains);
void GmMapFrontierFreeChains (TArray<FrontierIntercept *> * chains);
// The band vertices (format 265) and triangles of the traced chains.
struct FrontierBandVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
void GmMapFrontierBuildBand (const GmMapFrontierData & data, float widthFactor,
                             const TArray<FrontierIntercept *> & chains, TArray<FrontierBandVertex> * vertices,
                             TArray<uint16_t> * indices);
