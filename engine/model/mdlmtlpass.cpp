// Layered materials as explicit passes of texture stages: the program
// material of a device without pixel shaders, and the blend variant's
// one-pass and two-stage materials that fade with the instance's alpha.

#include "engine/model/mdlintern.h"

#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"

namespace {

// Stage argument words: which inputs a stage's colour and alpha take.
enum : uint32_t {
    ARG_COLOR_TEXTURE      = 0x1,
    ARG_ALPHA_TEXTURE      = 0x2,
    ARG_ALPHA_FACTOR       = 0x8,    // alpha A: the submodel colour's, which holds the instance's alpha
    ARG_ALPHA_COMPLEMENT   = 0x80,   // alpha A inverted
    ARG_ALPHA_FACTOR_B     = 0x200,
    ARG_COLOR_DIFFUSE_B    = 0x400,  // colour B: the lit vertex colour
};
// A layer's argument choices belong to the layers' combiner; a stage states
// its own in its argument word.
constexpr uint32_t LAYER_ARG_BITS = GR_TEXFLAG_OP_ARG_MASK | GR_TEXFLAG_ARG_MASK;

// Stage operations and frame blends.
enum : unsigned {
    OP_SELECT          = 0,
    OP_ALPHA_ADD_COLOR = 5,   // A.rgb + A.a * B.rgb
    OP_MODULATE        = 13,
    OP_MODULATE_2X     = 14,
    OP_KEEP            = 16,  // alpha: the previous stage's
    BLEND_ALPHA        = 7,   // source alpha over the frame
    BLEND_INVERSE      = 8,   // the complement of source alpha over the frame
};

constexpr unsigned MAX_PASSES          = MODEL_EFFECT_MAX_LAYERS;
constexpr unsigned LAYERS_IN_ONE_PASS  = 3;
constexpr unsigned LAYERS_PER_PASS     = 2;
constexpr unsigned BLEND_PASS_LAYERS   = 4;

struct Passes {
    unsigned   passCount = 0;
    unsigned   bufferOps[MAX_PASSES];
    unsigned   stageCounts[MAX_PASSES];
    unsigned   stageCount = 0;
    uint32_t   arguments[MODEL_EFFECT_MAX_LAYERS + 1];
    HGrTexture textures[MODEL_EFFECT_MAX_LAYERS + 1];
    unsigned   colorOps[MODEL_EFFECT_MAX_LAYERS + 1];
    unsigned   alphaOps[MODEL_EFFECT_MAX_LAYERS + 1];
    uint32_t   texFlags[MODEL_EFFECT_MAX_LAYERS + 1];
    int        texArray[MODEL_EFFECT_MAX_LAYERS + 1];
    int        transforms[MODEL_EFFECT_MAX_LAYERS + 1];

    void Pass (unsigned bufferOp) {
        bufferOps[passCount]     = bufferOp;
        stageCounts[passCount++] = 0;
    }
    // Layer i's texture, coordinate set and transform in a stage of the last pass.
    void Stage (const ModelEffectLayerSet & l, unsigned i, uint32_t argument, unsigned colorOp, unsigned alphaOp) {
        arguments[stageCount]  = argument;
        textures[stageCount]   = l.textures[i];
        colorOps[stageCount]   = colorOp;
        alphaOps[stageCount]   = alphaOp;
        texFlags[stageCount]   = l.flags[i] & ~LAYER_ARG_BITS;
        texArray[stageCount]   = l.slots[i];
        transforms[stageCount] = l.transforms[i];
        ++stageCount;
        ++stageCounts[passCount - 1];
    }
    HGrMaterial Create (uint32_t flags, unsigned sortGroup) const {
        return GrMaterialCreatePasses(passCount, bufferOps, stageCounts, stageCount, arguments, textures, colorOps,
                                      alphaOps, texFlags, texArray, transforms, flags, sortGroup);
    }
};

// Pass materials take their layers' coordinate sets from 0 up without a gap.
bool SlotsFromZero (const ModelEffectLayerSet & l) {
    uint32_t bits = 0, range = 0;
    for (unsigned i = 0; i < l.count; ++i) {
        if (l.slots[i] >= 0 && l.slots[i] < 32) {
            bits |= 1u << l.slots[i];
            range = range > (uint32_t) l.slots[i] + 1 ? range : (uint32_t) l.slots[i] + 1;
        }
        else if (l.slots[i] >= 32)
            return false;
    }
    return bits == (1u << range) - 1;
}

bool HaveDevice () {
    return GrDeviceGetDefaultId() != DDI_INVALID_ID;
}

// The material when the device can draw it, else nothing.
HGrMaterial Validated (HGrMaterial material) {
    if (material && !GrDeviceValidateMaterial(nullptr, material)) {
        HandleClose(material);
        return nullptr;
    }
    return material;
}

} // namespace

bool ModelMtlLayerSlotsFromZero (const ModelEffectLayerSet & layers) {
    return SlotsFromZero(layers);
}

unsigned ModelMtlBlendSort (unsigned blendMode, unsigned firstOp) {
    return blendMode == 11 || firstOp == 1 || firstOp == 2 || firstOp == 7 || firstOp == 8 ? 15 : 11;
}

// The first layer's texture opens the first pass, its alpha times the
// submodel colour's; every later layer is a stage that modulates what is
// there. Up to three layers share one pass; four and more go two to a
// pass, and each pass after the first modulates the frame as its stages
// modulate the pass (frame blend 13 multiplies, 14 multiplies twice).
HGrMaterial ModelMtlCreatePasses (const ModelEffectLayerSet & l, unsigned frameBlend, bool twice, uint32_t flags,
                                  unsigned sortGroup) {
    if (l.count < 2 || l.count > MODEL_EFFECT_MAX_LAYERS || !SlotsFromZero(l) || !HaveDevice())
        return nullptr;
    const unsigned addOp   = twice ? OP_MODULATE_2X : OP_MODULATE;
    const unsigned perPass = l.count <= LAYERS_IN_ONE_PASS ? l.count : LAYERS_PER_PASS;
    Passes         p;
    for (unsigned i = 0; i < l.count; ++i) {
        if (i % perPass)
            p.Stage(l, i, ARG_COLOR_TEXTURE, addOp, OP_KEEP);
        else if (!i) {
            p.Pass(frameBlend);
            p.Stage(l, i, ARG_COLOR_TEXTURE | ARG_ALPHA_TEXTURE | ARG_ALPHA_FACTOR_B, OP_SELECT, OP_MODULATE);
        }
        else {
            p.Pass(addOp);
            p.Stage(l, i, ARG_COLOR_TEXTURE | ARG_ALPHA_TEXTURE, OP_SELECT, OP_SELECT);
        }
    }
    return Validated(p.Create(flags, sortGroup));
}

// One pass that fades with the submodel colour's alpha (the instance's):
// the first layer's texture (an opaque load takes that alpha alone, a
// blending layer its texture's alpha times it, the inverse blend the
// complement of its texture's), then the modulating layers.
HGrMaterial ModelMtlCreateBlendPass (const ModelEffectLayerSet & l, unsigned blendMode, uint32_t flags) {
    if (!l.count || l.count > BLEND_PASS_LAYERS || !SlotsFromZero(l))
        return nullptr;
    const unsigned first = l.ops[0];
    if (first != 0 && first != 1 && first != 2 && first != 7 && first != 8)
        return nullptr;
    for (unsigned i = 1; i < l.count; ++i) {
        if (l.ops[i] != OP_MODULATE && l.ops[i] != OP_MODULATE_2X)
            return nullptr;
    }
    Passes p;
    p.Pass(BLEND_ALPHA);
    if (first == GR_TEXOP_LOAD)
        p.Stage(l, 0, ARG_COLOR_TEXTURE | ARG_ALPHA_FACTOR, OP_SELECT, OP_SELECT);
    else
        p.Stage(l, 0,
                ARG_COLOR_TEXTURE | ARG_ALPHA_TEXTURE | ARG_ALPHA_FACTOR_B
                    | (first == BLEND_INVERSE ? ARG_ALPHA_COMPLEMENT : 0),
                OP_SELECT, OP_MODULATE);
    for (unsigned i = 1; i < l.count; ++i)
        p.Stage(l, i, ARG_COLOR_TEXTURE, l.ops[i], OP_KEEP);
    return p.Create(flags, ModelMtlBlendSort(blendMode, first));
}

// A lit base under a layer that adds its colour: the base texture times the
// lit vertex colour, with the submodel colour's alpha; then the second texture's
// colour plus its alpha times what is there.
HGrMaterial ModelMtlCreateBlendStages (const ModelEffectLayerSet & l, unsigned blendMode, uint32_t flags) {
    if (l.count != 2 || l.ops[0] != GR_TEXOP_LOAD || l.ops[1] != OP_ALPHA_ADD_COLOR || (l.flags[1] & 0x22) != 0x22
        || !SlotsFromZero(l) || !HaveDevice())
        return nullptr;
    Passes p;
    p.Pass(BLEND_ALPHA);
    p.Stage(l, 0, ARG_COLOR_TEXTURE | ARG_COLOR_DIFFUSE_B | ARG_ALPHA_FACTOR, OP_MODULATE, OP_SELECT);
    p.Stage(l, 1, ARG_COLOR_TEXTURE, OP_ALPHA_ADD_COLOR, OP_KEEP);
    return Validated(p.Create(flags, ModelMtlBlendSort(blendMode, l.ops[0])));
}
