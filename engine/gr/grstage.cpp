// The texture stage combiner: a layer list becomes passes of stage records
// under the back end's stage budget per pass. Layers whose operations
// commute are regrouped, and a layer's argument operation gets a stage of
// its own where it cannot ride on the texture stage.
//
// The back end asks pass after pass; the passes before the one asked for are
// run again with the stage counts they were given, so that every call starts
// where the earlier ones left off.

#include "engine/gr/grmatlocal.h"

namespace {

constexpr unsigned NONE = GR_TEXOPS;

constexpr unsigned REVERSED_OP[16] = { 0, 18, 17, 3, 20, 19, 6, 22, 21, 10, 9, 12, 11, 13, 14, NONE };

bool IsLoadOp (unsigned op) {
    return op <= 2;
}

bool IsChainable (unsigned op) {
    return op == 3 || op == 4 || op == 6 || op == 13;
}

bool IsFreelyChainable (unsigned op) {
    return op == 3 || op == 13;
}

unsigned ReversedOp (unsigned op) {
    return op < std::size(REVERSED_OP) ? REVERSED_OP[op] : NONE;
}

// Whether the first stage of a pass blending with op also loads alpha.
bool CheckLoadOp (unsigned op) {
    return op >= GR_TEXOP_FIRST_EFFECT || ReversedOp(op) >= GR_TEXOP_FIRST_EFFECT || op == 11 || op == 12;
}

unsigned ArgumentOp (uint32_t flags) {
    if (flags & 0x1)
        return 3;
    if (flags & GR_TEXFLAG_DXTL)
        return 7;
    if (flags & 0x2)
        return 13;
    if (flags & GR_TEXFLAG_MODULATE_2X_ARG)
        return 14;
    return NONE;
}

unsigned Lowest (uint32_t set) {
    return (unsigned) __builtin_ctz(set);
}

struct SplitState {
    unsigned                layerCount;
    const unsigned *        ops;
    const uint32_t *        flags;
    unsigned                pass;
    unsigned *              stageCount;
    GrMaterialStage *       records;

    unsigned currentPass = 0;
    unsigned currentStage = 0;
    unsigned start = 0;
    unsigned blendOp = 0;
    unsigned loadReversedOp = GR_TEXOP_LOAD;
    bool     reversedLoad = false;
    uint32_t sticky = 0;  // NEW_PASS and PASS_STICKY seen in this pass

    // The group: layers start .. start + groupSize - 1; set bit k is layer start + k.
    unsigned groupSize = 0;
    bool     forcedBreak = false;
    uint32_t texture = 0;
    uint32_t identity = 0;
    uint32_t argument = 0;
    uint32_t nonCommutativeColor = 0;
    // Layers of material data can break what the steps rely on: the split
    // is then refused, never asserted.
    bool     refused = false;

    unsigned Budget () const { return stageCount[currentPass]; }
    bool     LastSlotNext () const { return currentStage + 1 >= Budget(); }
    bool     GroupEmpty () const { return !(texture | identity | argument | nonCommutativeColor); }
    bool     Refuse () {
        refused = true;
        return false;
    }

    void FormGroup ();
    void Emit (unsigned colorOp, unsigned alphaOp, uint32_t layerFlags, int slot);
    bool StageSteps ();
    bool PassEnds () const;
    void EndPass (bool * isLast);
};

void SplitState::FormGroup () {
    bool     firstIsLoad = IsLoadOp(ops[start]);
    unsigned referenceOp = firstIsLoad ? (start + 1 < layerCount ? ops[start + 1] : NONE) : ops[start];
    texture = identity = argument = nonCommutativeColor = 0;
    forcedBreak = false;
    unsigned layer = start;
    for (; layer < layerCount; ++layer) {
        uint32_t layerFlags = flags[layer];
        if (layer > start && (layerFlags & GR_TEXFLAG_NEW_PASS)) {
            forcedBreak = true;
            break;
        }
        unsigned argOp      = ArgumentOp(layerFlags);
        bool     commutes   = true;
        if (argOp != NONE && !(referenceOp != NONE && argOp == referenceOp && IsChainable(argOp))) {
            if (nonCommutativeColor || (layer != start && ReversedOp(ops[layer]) == NONE))
                break;
            commutes = false;
        }
        if (layer > start + (firstIsLoad ? 1 : 0)) {
            if (ops[layer] != referenceOp || !IsChainable(referenceOp) ||
                (!firstIsLoad && !IsFreelyChainable(referenceOp)))
                break;
        }
        uint32_t bit = 1u << (layer - start);
        if (layerFlags & GR_TEXFLAG_TEXTURE_IDENTITY) {
            unsigned colorOp = argOp;
            ASSERT(colorOp != GR_TEXOPS);
            identity |= bit;
        } else {
            texture |= bit;
            if (argOp != NONE)
                argument |= bit;
            if (!commutes)
                nonCommutativeColor |= bit;
        }
    }
    groupSize = layer - start;
}

void SplitState::Emit (unsigned colorOp, unsigned alphaOp, uint32_t layerFlags, int slot) {
    ++currentStage;
    const SplitState & state = *this;
    ASSERT(state.currentStage <= stageCount[state.currentPass]);
    if (currentPass == pass) {
        GrMaterialStage & record = records[currentStage - 1];
        record = {};
        record.colorOp  = (int32_t) colorOp;
        record.alphaOp  = (int32_t) alphaOp;
        record.flags    = (int32_t) (layerFlags | sticky);
        record.texture  = slot;
        record.program  = -1;
        record.program2 = -1;
    }
    sticky |= layerFlags & (GR_TEXFLAG_NEW_PASS | GR_TEXFLAG_PASS_STICKY);
}

// Steps of one round of a pass; false when none could emit a stage.
bool SplitState::StageSteps () {
    unsigned before = currentStage;

    // The argument load: the first stage of a pass may take a layer's argument.
    if (!currentStage && (texture & argument)) {
        uint32_t chosen;
        if (nonCommutativeColor) {
            if ((nonCommutativeColor & (nonCommutativeColor - 1)) || !(nonCommutativeColor & texture))
                return Refuse();
            chosen = nonCommutativeColor;
        } else {
            chosen = 1u << Lowest(texture & argument);
        }
        unsigned layer = start + Lowest(chosen);
        bool     take  = true;
        if (layer != start && IsLoadOp(ops[start])) {
            unsigned reversed = ReversedOp(ops[layer]);
            if (reversed == GR_TEXOPS)
                return Refuse();
            if (reversed >= GR_TEXOP_FIRST_EFFECT && Budget() < 2) {
                take = false;
            } else {
                loadReversedOp = reversed;
                reversedLoad   = true;
            }
        }
        if (take) {
            unsigned argOp = ArgumentOp(flags[layer]);
            bool     alpha = CheckLoadOp(loadReversedOp) || CheckLoadOp(blendOp);
            Emit(argOp, alpha ? argOp : GR_TEXOP_DISABLE, flags[layer], (int) layer);
            texture &= ~chosen;
            argument &= ~chosen;
            nonCommutativeColor &= ~chosen;
        }
    }

    // The texture stage of the lowest layer that needs one.
    uint32_t candidates = (texture | identity) & ~nonCommutativeColor;
    if (!LastSlotNext() && candidates) {
        uint32_t bit   = 1u << Lowest(candidates);
        unsigned layer = start + Lowest(candidates);
        if (!currentStage) {
            Emit(GR_TEXOP_LOAD, CheckLoadOp(blendOp) ? GR_TEXOP_LOAD : GR_TEXOP_DISABLE, flags[layer],
                 (texture & bit) ? (int) layer : -1);
        } else {
            unsigned colorOp = ops[layer] == GR_TEXOP_LOAD ? loadReversedOp : ops[layer];
            if (ops[layer] != GR_TEXOP_LOAD && !CheckLoadOp(colorOp) && currentStage == 1 &&
                loadReversedOp != GR_TEXOP_LOAD)
                return Refuse();
            Emit(colorOp, GR_TEXOP_DISABLE, flags[layer], (texture & bit) ? (int) layer : -1);
        }
        if (texture & bit)
            texture &= ~bit;
        else
            identity &= ~bit;
    }

    // The argument stage of a layer whose texture is done.
    uint32_t arguments = argument & ~nonCommutativeColor;
    if (!LastSlotNext() && !(texture & ~nonCommutativeColor) && arguments && !(currentStage == 1 && reversedLoad)) {
        uint32_t bit        = 1u << Lowest(arguments);
        unsigned layer      = start + Lowest(arguments);
        uint32_t layerFlags = flags[layer];
        unsigned argOp      = ArgumentOp(layerFlags);
        if (!currentStage) {
            blendOp = argOp;
            if (!(layerFlags & (0x1 | 0x2 | GR_TEXFLAG_DXTL)))
                ASSERT(layerFlags & GR_TEXFLAG_MODULATE_2X_ARG);
            Emit(GR_TEXOP_LOAD, CheckLoadOp(argOp) ? GR_TEXOP_LOAD : GR_TEXOP_DISABLE, layerFlags, -1);
        } else {
            Emit(argOp, GR_TEXOP_DISABLE, layerFlags, -1);
        }
        identity &= ~bit;
        argument &= ~bit;
        nonCommutativeColor &= ~bit;
    }
    return currentStage != before;
}

bool SplitState::PassEnds () const {
    uint32_t work = argument | texture;
    bool     load = IsLoadOp(blendOp);
    return LastSlotNext() || (nonCommutativeColor && !(work & ~nonCommutativeColor)) ||
           (!load && !IsFreelyChainable(blendOp)) || (!load && !work) ||
           (!work && (start + groupSize >= layerCount || forcedBreak)) || (sticky & GR_TEXFLAG_NEW_PASS);
}

void SplitState::EndPass (bool * isLast) {
    Emit(blendOp, GR_TEXOPS, 0, -1);
    const SplitState & state = *this;
    ASSERT((state.currentPass == state.pass) || (state.currentStage == stageCount[state.currentPass]));
    if (currentPass == pass)
        stageCount[pass] = currentStage;
    identity &= ~1u;
    currentStage   = 0;
    loadReversedOp = GR_TEXOP_LOAD;
    reversedLoad   = false;
    sticky         = 0;
    blendOp = ops[start + groupSize - 1];
    *isLast = !(argument | texture) && start + groupSize >= layerCount;
    ++currentPass;
}

} // namespace

bool GrMaterialStageSplit (unsigned layerCount, const unsigned ops[], const uint32_t flags[], unsigned pass,
                           unsigned stageCount[], GrMaterialStage records[], bool * isLast) {
    ASSERT(layerCount);
    ASSERT(layerCount <= GR_MATERIAL_LAYERS_MAX);
    SplitState state = { layerCount, ops, flags, pass, stageCount, records };
    *isLast = false;
    bool groupOpen = false;
    for (;;) {
        if (!groupOpen) {
            state.FormGroup();
            groupOpen = true;
            if (!state.currentStage)
                state.blendOp = ops[state.start];
            state.loadReversedOp = GR_TEXOP_LOAD;
            state.reversedLoad   = false;
        }
        bool passEnds = false;
        while (!state.GroupEmpty()) {
            bool progress = state.StageSteps();
            if (state.refused)
                return false;
            passEnds      = state.PassEnds();
            if (passEnds)
                break;
            // Layers that no step can place: the list cannot be split.
            if (!progress)
                return false;
        }
        // The group is done while the pass goes on: the next group joins it.
        if (!passEnds && state.start + state.groupSize < layerCount) {
            state.start += state.groupSize;
            groupOpen = false;
            continue;
        }
        bool last;
        state.EndPass(&last);
        if (state.currentPass > pass) {
            *isLast = last;
            return true;
        }
        if (last)
            return false;
        if (state.GroupEmpty()) {
            state.start += state.groupSize;
            groupOpen = false;
        }
    }
}
