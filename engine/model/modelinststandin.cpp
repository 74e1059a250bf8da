// Stand-in of model animation, sequences, effects and preloading until their
// issues land: calls are recorded in the stand-in call log.

#include "engine/model/mdldraw.h"
#include "engine/model/mdlintern.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

bool                      s_modelInstResident = true;
TArray<ModelSequenceData> s_modelSequences;

} // namespace

// Animation stand-in: no playbacks, so nothing moves and nothing stays dirty;
// a drawn frame takes the colours in.
uint32_t ModelAnimate (ModelInstance * inst, ModelTime, TArray<HGrModel> * list, unsigned) {
    if (list)
        inst->m_flags &= ~(MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_COLOR_DIRTY);
    return inst->m_flags;
}

void ModelPlaySequence (HModel model, uint32_t sequenceId, unsigned flags) {
    ModelResolve(model, "iModel");
    StandInLog("ModelPlaySequence(%u, %u)", sequenceId, flags);
}

int ModelPreload (const wchar_t path[]) {
    ASSERT(path);
    StandInLog("ModelPreload(%S)", path);
    return s_modelInstResident ? 1 : 0;
}

void ModelStandInSetResident (bool resident) {
    s_modelInstResident = resident;
}

void ModelFindSequences (HModel model, uint32_t sequenceId, unsigned * count, unsigned * first) {
    ASSERT(count && first);
    ModelResolve(model, "iModel");
    StandInLog("ModelFindSequences(%u)", sequenceId);
    *count = 0;
    *first = 0;
    for (unsigned i = 0; i < s_modelSequences.Count(); ++i) {
        if (s_modelSequences[i].sequenceId != sequenceId)
            continue;
        if (!*count)
            *first = i;
        ++*count;
    }
}

void ModelQuerySequence (HModel model, unsigned index, ModelSequenceData * data) {
    ASSERT(data);
    ModelResolve(model, "iModel");
    StandInLog("ModelQuerySequence(%u)", index);
    *data = index < s_modelSequences.Count() ? s_modelSequences[index] : ModelSequenceData{ 0, 1 };
}

void ModelPlaySequenceIndex (HModel model, unsigned index, unsigned flags) {
    ModelResolve(model, "iModel");
    StandInLog("ModelPlaySequenceIndex(%u, %u)", index, flags);
}

void ModelAddEffect (HModel model, uint32_t effectId) {
    ModelResolve(model, "iModel");
    StandInLog("ModelAddEffect(%u)", effectId);
}

void ModelRemoveEffect (HModel model, uint32_t effectId) {
    ModelResolve(model, "iModel");
    StandInLog("ModelRemoveEffect(%u)", effectId);
}

void ModelStandInSetSequences (unsigned count, const ModelSequenceData sequences[]) {
    ASSERT(!count || sequences);
    s_modelSequences.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        s_modelSequences[i] = sequences[i];
}
