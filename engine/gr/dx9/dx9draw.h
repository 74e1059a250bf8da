#pragma once
// Draw batches (command 21) and what each drawn item needs: the vertex
// shader of its pass, its constants, lights and matrices.

#include "engine/gr/dx9/dx9local.h"

constexpr unsigned DX9_CONST_PREDEFINED = 54;
constexpr unsigned DX9_MAX_LIGHTS       = 7;  // of each kind: the shader key holds three bits per count

// One drawn item in drawing order.
struct Dx9DrawRecord {
    const DdiCmdBatchDraw *     item;
    const DdiCmdBatchMaterial * material;
    const DdiCmdBatchShader *   shader;
    uint32_t                    verticesInWorldSpace;
    void *                      vertexAlloc;  // IDx9::DxBufferAlloc
    void *                      indexAlloc;
    uint32_t                    vertexCount;
    int32_t                     next;
};

// DDI_OK, DDI_ERR_DEVICE_LOST, DDI_ERR_SKIPPED (the device needs a reset) or
// DDI_ERR_NO_DEVICE.
unsigned Dx9DrawBatch (IDx9::DxContext * context, const DdiCmdDrawBatch * batch);
// The records of a batch, and the first in drawing order (-1 for none).
void     Dx9DrawBuildList (IDx9::DxContext * context, const DdiCmdDrawBatch * batch);
const TArray<Dx9DrawRecord> & Dx9DrawRecords ();
int      Dx9DrawFirstRecord ();
void     Dx9DrawSetDepthState (IDx9::DxContext * context, unsigned pass, uint32_t passFlags, const Dx9DrawRecord & record);
void     Dx9DrawStateReset (IDx9::DxContext * context);
void     Dx9DrawForgetFvf (IDx9::DxContext * context);

// The buffers of a dynamic geometry for this frame, or of a geoset; the
// allocations stay null when none could be made. Both return the FVF key.
uint32_t Dx9BufferFillDynamic (IDx9::DxContext * context, const DdiCmdBatchDraw * item, Dx9DrawRecord * record);
uint32_t Dx9BufferPrepareGeoset (IDx9::DxContext * context, const DdiCmdBatchDraw * item, uint32_t shaderFlags,
                                 Dx9DrawRecord * record);

// Constants (dx9drawconst.cpp); constant names map to ids in dx9shdrec.h.
void     Dx9SetVsConst (IDx9::DxContext * context, uint32_t registerWord, const float value[4]);
void     Dx9SetVsConstRun (IDx9::DxContext * context, uint32_t registerWord, const float values[]);
void     Dx9SetPsConst (IDx9::DxContext * context, unsigned reg, const float value[4]);
// False when no vertex shader could be had for the pass: the item is skipped.
bool     Dx9ShaderBindVertex (IDx9::DxContext * context, unsigned shaderId, uint32_t itemFlags, unsigned pass,
                              uint32_t fvf, unsigned dirCount, unsigned omniCount, const DdiConstant * constants,
                              unsigned constantCount);
// Material constants named for matrix rows (dx9drawnamed.cpp): the parse of
// a name, and the rows set from the item's matrices.
enum : uint8_t { DX9_ROW_WORLD_VIEW_PROJ, DX9_ROW_WORLD_VIEW, DX9_ROW_WORLD, DX9_ROW_TEXTURE };
bool     Dx9NamedRowParse (const char name[], IDx9::DxNamedRow * row);
void     Dx9DrawSetNamedRows (IDx9::DxContext * context, const DdiCmdBatchDraw * item, const float world[16],
                              const float worldView[16], const float worldViewProj[16]);
void     Dx9DrawGatherLights (IDx9::DxContext * context, const DdiCmdBatchDraw * item);
void     Dx9DrawSetLightConstants (IDx9::DxContext * context);
void     Dx9DrawSetItemConstants (IDx9::DxContext * context, const DdiCmdBatchDraw * item);
void     Dx9DrawSetTransforms (IDx9::DxContext * context, const Dx9DrawRecord & record);
void     Dx9DrawSetPixelConstants (IDx9::DxContext * context, const TArray<uint32_t> & list,
                                   const DdiCmdBatchDraw * item);
void     Dx9DrawSetTexTransforms (IDx9::DxContext * context, const IDx9::DxPassSetup & setup,
                                  const DdiCmdBatchDraw * item);
void     Dx9DrawSetPerturbation (IDx9::DxContext * context, const IDx9::DxPassSetup & setup,
                                 const DdiCmdBatchDraw * item);
// Warnings of the draw code for a developer's trace; nothing is written
// while no hook is set.
using Dx9TraceHook = void (*)(const char * text);
void     Dx9SetTraceHook (Dx9TraceHook hook);

// grTime for a FILETIME: seconds within an eight-hour period.
float    Dx9ConstTime (uint64_t fileTime);

// Row-major 4x4 matrices, row vectors.
void Dx9MatrixMultiply (float out[16], const float a[16], const float b[16]);
// The zero matrix when |determinant| <= 1e-8.
void Dx9MatrixInverse (float m[16]);
void Dx9MatrixTranspose (float m[16]);
