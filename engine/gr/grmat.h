#pragma once
// Materials: how geometry is shaded. A material joins a texture set, a shader
// (the shading description: texture layers, explicit passes of texture
// stages, pixel and vertex programs, or a material blob) and a sort group.
// Texture sets, shaders, programs, blob bytes and materials are interned: an
// equal description yields the pooled object.
//
// Blob and file materials bind at their first query: the blob header gives
// their sort group and shader flags, and a blob that cannot be used leaves
// the material invalid (never drawn) rather than failing its creation. The
// back end reads materials only through the DDI callbacks of this header.
//
// Everything runs on the drawing thread; bad arguments are assertions.

#include "engine/gr/gr.h"

HANDLE_DECLARE(HGrMaterial);
HANDLE_DECLARE(HGrMaterialProgram);

constexpr uint32_t GR_MATERIAL_KEY         = HandleKey("grmt");
constexpr uint32_t GR_MATERIAL_PROGRAM_KEY = HandleKey("grmp");

// Render sort groups.
enum : unsigned {
    GR_SORT_DEFAULT = 0,  // creation: chosen from the flags and the shader
    GR_SORTS        = 17,
};

// ---------------------------------------------------------------------------
// Texture operations and layer flags
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_TEXOP_LOAD         = 0,
    GR_TEXOP_FIRST_EFFECT = 16,  // layers use the operations below
    GR_TEXOP_DISABLE      = 16,
    GR_TEXOPS             = 24,  // none; as an alpha operation, the pass terminator
};

enum : uint32_t {
    GR_TEXFLAG_OP_ARG_MASK       = 0x7,  // 0x1, 0x2 and MODULATE_2X_ARG: the layer's argument operation
    GR_TEXFLAG_MODULATE_2X_ARG   = 0x4,
    GR_TEXFLAG_COLOR_ARG_MASK    = 0x28,
    GR_TEXFLAG_ALPHA_ARG_MASK    = 0x50,
    GR_TEXFLAG_ARG_MASK          = 0x78,
    GR_TEXFLAG_TRANSFORM         = 0x800,     // the layer's texture-transform index is used
    GR_TEXFLAG_TRANSLUCENCY_FREE = 0x40000,   // the layer does not make the material translucent
    GR_TEXFLAG_PASS_STICKY       = 0x80000,   // kept on every later stage of its pass
    GR_TEXFLAG_DXTL              = 0x100000,
    GR_TEXFLAG_TEXTURE_IDENTITY  = 0x200000,  // the stage reads no texture
    GR_TEXFLAG_NEW_PASS          = 0x400000,  // starts a pass; kept on every later stage of it
    DDI_TEXFLAG_PROCEDURAL_3D    = 0x1000000,  // generated texture coordinates
};

// The stage record exchanged with the back end: nine signed words. Every
// pass ends with a terminator, whose alpha operation is GR_TEXOPS and whose
// colour operation is the pass's frame-buffer blend.
struct GrMaterialStage {
    int32_t argument;   // which inputs colour and alpha take
    int32_t colorOp;    // 0..23; GR_TEXOPS none
    int32_t alphaOp;    // 0..23; GR_TEXOPS the terminator
    int32_t flags;      // layer flags and pass bits
    int32_t texture;    // slot of the material's texture set, -1 none
    int32_t texArray;   // vertex texture-coordinate set; -1..-3 generated; INT32_MAX none
    int32_t transform;  // texture-transform index, -1 none
    int32_t program;    // program DDI ids, -1 none
    int32_t program2;
};
STATIC_ASSERT(sizeof(GrMaterialStage) == 36);

// ---------------------------------------------------------------------------
// Creation flags and shader flags
// ---------------------------------------------------------------------------

// Creation flags: bits 0x1, 0x8, 0x10, 0x20, 0x40, 0x400, 0x4000, 0x8000,
// 0x10000 and 0x800000 to 0x1000000 pass to shader flags; 0x100000,
// 0x200000 and 0x400000 also choose default sort groups 12, 13 and 14.
enum : uint32_t {
    GR_MATERIAL_WAIT_TEXTURES   = 0x2,  // loaded only once bound with every texture ready
    GR_MATERIAL_DISABLE_CULLING = 0x80,
    GR_MATERIAL_GROUP_12        = 0x100000,
    GR_MATERIAL_GROUP_13        = 0x200000,  // also clockwise culling
    GR_MATERIAL_GROUP_14        = 0x400000,
};

enum : uint32_t {
    GR_SHADER_CULL_CCW          = 0x4,
    GR_SHADER_CULL_CW           = 0x8,
    GR_SHADER_CULL_NONE         = 0x10,
    GR_SHADER_OP_23             = 0x4000,
    GR_SHADER_GENERATED_COORDS  = 0x100000,
    GR_SHADER_MIXED_BLEND       = 0x400000,  // translucent with differing frame-buffer blends
    GR_SHADER_TRANSLUCENT       = 0x4000000,
    GR_SHADER_NO_FIRST_LOAD     = 0x8000000,
    GR_SHADER_PROGRAMS          = 0x10000000,
    GR_SHADER_VERTEX_PROGRAMS   = 0x20000000,
    GR_SHADER_NEW_PASS          = 0x40000000,
    GR_SHADER_IDENTITY_MASK     = 0x3381b9fe,  // the bits that come from creation flags
};

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

// Layer i samples textures[i]; a later load (operation 0) drops the layers
// before it. layerFlags, texArray and texTransform may be null.
HGrMaterial GrMaterialCreate (unsigned layerCount, const HGrTexture textures[], const unsigned texOps[],
                              const uint32_t layerFlags[], const int texArray[], const int texTransform[],
                              uint32_t flags, unsigned sortGroup);
// Passes of explicit stages. Null textures are left out of the set.
HGrMaterial GrMaterialCreatePasses (unsigned passCount, const unsigned bufferOps[], const unsigned stageCounts[],
                                    unsigned stageTotalCount, const uint32_t arguments[],
                                    const HGrTexture textures[], const unsigned colorOps[],
                                    const unsigned alphaOps[], const uint32_t texFlags[], const int texArray[],
                                    const int texTransform[], uint32_t flags, unsigned sortGroup);
// One pass per pixel program; vertexPrograms and its entries may be null.
HGrMaterial GrMaterialCreateFromProgram (unsigned passCount, const HGrMaterialProgram pixelPrograms[],
                                         const HGrMaterialProgram vertexPrograms[], const unsigned textureCounts[],
                                         const HGrTexture textures[], const uint32_t texFlags[],
                                         const int texArray[], const int texTransform[],
                                         const unsigned frameBlend[], uint32_t flags, unsigned sortGroup);
// A material blob in memory (copied); bound at once.
HGrMaterial GrMaterialCreateFromData (unsigned bytes, const void * data, unsigned textureCount,
                                      const HGrTexture textures[], unsigned texTransformCount,
                                      const unsigned texTransform[], uint32_t flags);
// A material file, read in the background and polled by GrMaterialEndFrame.
HGrMaterial GrMaterialLoad (const wchar_t fileName[], unsigned textureCount, const HGrTexture textures[],
                            unsigned texTransformCount, const unsigned texTransform[], uint32_t flags);

// kind 0: a pixel program, else a vertex program. The code and the names are copied.
HGrMaterialProgram GrMaterialProgramCreate (unsigned kind, unsigned bytes, const void * data,
                                            unsigned constantCount, const char * const constants[]);

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

// False for an invalid material; without GR_MATERIAL_WAIT_TEXTURES true,
// else true once bound with every texture ready.
bool GrMaterialIsLoaded (HGrMaterial material);

// 0 for an invalid material; else the back end's answer whether it can draw it.
unsigned GrDeviceValidateMaterial (HGrDevice device, HGrMaterial material);

// ---------------------------------------------------------------------------
// Material shader constants: one id per name, for the whole program
// ---------------------------------------------------------------------------

// Callback slot 24. A name registered again keeps the smaller register count.
unsigned     GrMatConstRegister (const char name[], unsigned registerCount);
unsigned     GrMatConstRegisterSingle (const char name[]);
// Callback slot 25: "" for an id never handed out.
const char * DdiMatConstGetName (unsigned constantId);
