#pragma once
// State blocks: a pass lists the render, sampler and texture-stage states it
// wants as a bit mask and values. The context remembers which states the
// device holds away from their defaults, so applying a block puts back what
// the previous pass changed and this one does not list, and sends only the
// listed states whose values differ.
//
// Render block: mask of states 0-31, mask of states 32-63, then one value per
// set bit in increasing state order. Sampler and stage blocks: one mask word
// and the values likewise.

#include "engine/gr/dx9/dx9local.h"

constexpr unsigned SHADER_RS_COUNT            = 64;
constexpr unsigned SHADER_SAMPLER_STATE_COUNT = 32;
constexpr unsigned SHADER_TSS_COUNT           = 32;
constexpr unsigned SHADER_MAX_STAGES          = 7;
constexpr uint32_t NODEF                      = 0xFFFFFFFF;

void Dx9StateApplyRenderBlock (IDx9::DxContext * context, unsigned count, const uint32_t words[]);
void Dx9StateApplySamplerBlock (IDx9::DxContext * context, unsigned sampler, unsigned count, const uint32_t words[]);
void Dx9StateApplyStageBlock (IDx9::DxContext * context, unsigned stage, unsigned count, const uint32_t words[]);
// One render state with default tracking.
void Dx9StateSetRenderState (IDx9::DxContext * context, unsigned renderState, uint32_t value);

// The defaults; a state without one is fatal, since no block may need it reset.
uint32_t Dx9StateDefaultRender (unsigned state);
uint32_t Dx9StateDefaultSampler (unsigned state);
uint32_t Dx9StateDefaultStage (unsigned stage, unsigned state);
// Whether a well-formed render block lists only states that a later block
// could put back; data that fails this must be refused before it is applied.
bool     Dx9StateRenderBlockValid (unsigned count, const uint32_t words[]);
bool     Dx9StateSamplerBlockValid (unsigned count, const uint32_t words[]);

// After device creation and every reset: the device holds every default.
void Dx9StateReset (IDx9::DxContext * context);
// The performance overlay's blending and its stage 0.
void Dx9StateSetOverlay (IDx9::DxContext * context);
