#pragma once
// The model object, its submodel records and its transform block, shared by
// the model files and the render queue.

#include "engine/gr/grlocal.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodel.h"

// An assertion reported with the name callers know the condition by.
#define GR_MODEL_ASSERT(expr, text) ((expr) ? (void) 0 : ErrorAssert(text, __FILE__, __LINE__))

// The render record of a submodel: filled at creation and at each queueing;
// the render queue reads it from the sort groups and writes the light mask.
struct GrSubmodel {
    uint32_t             modelId;
    uint32_t             index;
    uint32_t             geometryId;     // dynamic geometry, or DDI_INVALID_ID
    uint32_t             geosetId;       // or DDI_INVALID_ID
    uint32_t             sortOrder;      // 1 to 16
    float                depth;          // from the view test; never negative
    uint32_t             shaderId;
    uint32_t             shaderFlags;
    uint32_t             materialId;     // the texture set's DDI id
    uint32_t             materialFlags;
    uint32_t             transformId;    // the model's view-projection at queueing
    Argb                 color;
    CGrLightZone *       lightZone;
    CGrLightZone *       extraLightZone;
    GrBound              bound;          // in world space
    uint32_t             lightMask;
    TArray<DdiConstant>  constants { 12 };  // sorted by index
    GrGeometry *         geometry;       // each pointer below holds a reference
    CGrGeoset *          geoset;
    CGrGeoset *          pickGeoset;
    CGrMaterial *        material;
    uint32_t             visible;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(GrSubmodel) == 124);
#endif

// A dynamic geometry whose current bound is copied into its first group slot
// at every update.
struct GrDynasetBound {
    GrGeometry * geometry;
    unsigned     slot;
};

// World transforms set by index, blended into one combined matrix per vertex
// group by a small program of averages (grmodelxf.cpp).
struct GrModelTransforms {
    TArray<GrDynasetBound> m_dynasetToBound { 4 };
    TArray<GrBound>        m_combinedBound { 8 };    // per group slot, in the geometry's space
    bool                   m_combinedDirty = false;  // world transforms changed since the program ran
    TArray<uint32_t>       m_groupRange { 8 };       // submodel i owns slots [range[i], range[i + 1])
    TArray<GrMatrix>       m_combined { 8 };         // group slots, then world transforms no group holds
    TArray<GrSphere>       m_combinedTransformedBound { 8 };
    TArray<uint32_t>       m_instructions { 16 };
    TArray<uint32_t>       m_worldToCombined { 8 };  // the slot of each world transform index
};

class CGrModel : public GrIdObject {
public:
    CGrModel () : GrIdObject(DDI_ID_MODEL) {}
    ~CGrModel () override;

    unsigned           m_cachedCount = 0;
    GrModelTransforms  m_xf;
    uint32_t           m_tag = 0;
    GrViewProjection * m_frustum = nullptr;
    CGrLightZone *     m_lightZone = nullptr;
    CGrLightZone *     m_extraLightZone = nullptr;
    unsigned           m_layer = 0;
    TArray<GrMatrix>   m_perturb { 4 };
    unsigned           m_renderRefCount = 0;
    // Fixed at creation; records hold arrays, so they are not moved.
    GrSubmodel *       m_submodel = nullptr;
    unsigned           m_submodelCount = 0;
    TArray<GrMatrix>   m_texture { 4 };
    unsigned           m_textureIndex = 0;
};

CGrModel * GrModelFromHandle (HGrModel model);
// A model object with one reference and no handle (text models).
CGrModel * GrModelCreateObject (unsigned count, const HGrGeometry geometries[], const HGrMaterial materials[],
                                const unsigned visible[], const Argb colors[]);
void       GrModelObjectSetLayer (CGrModel * model, unsigned layer);
// World transform 0 becomes the identity.
void       GrModelObjectSetIdentity (CGrModel * model);

// ---------------------------------------------------------------------------
// Transform combiner
// ---------------------------------------------------------------------------

// Builds the block from the submodels' group descriptions.
void GrModelCombineTransforms (GrModelTransforms * xf, unsigned count, const GrSubmodel submodels[]);
// Runs the program and recomputes the bounds; a bad instruction is logged and
// the block rebuilt.
void GrModelUpdateCombined (GrModelTransforms * xf, unsigned count, GrSubmodel submodels[], uint32_t tag);
// When dirty or following dynamic geometry.
void GrModelUpdateIfNeeded (CGrModel * model);
void GrModelSaveWorldTransforms (const GrModelTransforms * xf, TArray<GrMatrix> * saved);
void GrModelRestoreWorldTransforms (GrModelTransforms * xf, unsigned count, const GrMatrix saved[]);
// The submodel's combined matrices, updated first when needed.
void GrModelGetSubmodelTransforms (CGrModel * model, unsigned submodel, unsigned * count, const GrMatrix ** matrices);
// The combined matrix holding the world transform.
const GrMatrix * GrModelGetWorldMatrix (CGrModel * model, unsigned index);
void GrModelGetTransformedBounds (CGrModel * model, unsigned * count, const GrSphere ** spheres);
void GrModelGetPerturbMatrices (CGrModel * model, unsigned * count, const GrMatrix ** matrices);
void GrModelGetTextureTransforms (CGrModel * model, unsigned * count, const GrMatrix ** matrices);
// Its dynamic geometry, else its drawn geoset, else its picking geoset.
GrIdObject * GrModelGetSubmodelGeometry (CGrModel * model, unsigned submodel);

// ---------------------------------------------------------------------------
// Queueing, for the render queue
// ---------------------------------------------------------------------------

using GrSortGroups = TArray<GrSubmodel *>[GR_SORTS];

// Holds the model on the device's render list and appends its visible,
// culled submodels to their sort groups.
void GrModelQueueRender (unsigned deviceId, CGrModel * model, float layerTriangles[GR_MODEL_LAYERS],
                         uint32_t layerMask, unsigned flags, GrSortGroups & groups);
// Lets go of every model on the device's list; the device calls it at each send.
void GrModelQueueRelease (unsigned deviceId);

// Callback slots 19 and 39 to 43.
unsigned DdiModelGetTag (unsigned modelId);
void     DdiTransformGetPlanes (unsigned transformId, unsigned modelId, unsigned submodel, const float ** planes);
void     DdiModelGetSubmodelTransform (unsigned modelId, unsigned submodel, const GrMatrix ** matrix);
void     DdiModelGetSubmodelTransforms (unsigned modelId, unsigned submodel, unsigned * count,
                                        const float ** matrices);
void     DdiModelGetSubmodelMatrices (unsigned modelId, unsigned submodel, unsigned * count, const float ** matrices);
void     DdiModelGetPerturbMatrices (unsigned modelId, unsigned stageCount, const int * stageIndexes,
                                     const float ** matrices);
void     DdiModelGetTextureTransforms (unsigned modelId, unsigned stageCount, const int * stageIndexes,
                                       const unsigned * projected, const float ** matrices);
