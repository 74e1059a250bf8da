// Stand-in of model instances until the model module is built.

#include "engine/model/modelinst.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

constexpr uint32_t MODEL_INST_KEY = HandleKey("mdli");

class CModelInstance : public RefObject {
public:
    HGrModel graphics = nullptr;
    float    scale    = 1;
};

struct StandInAttachPoint {
    uint32_t key;
    MathVec3 position;
    MathVec3 second;
};

bool                      s_modelInstResident = true;
TArray<StandInAttachPoint>  s_modelAttachPoints;
TArray<ModelSequenceData> s_modelSequences;

CModelInstance * ModelInstGet (HModel model) {
    CModelInstance * instance = (CModelInstance *) HandleGet(model, MODEL_INST_KEY);
    ASSERT(instance);
    return instance;
}

} // namespace

HModel ModelCreate (const wchar_t fileName[], const MathVec3 & position, unsigned flags, const void *) {
    ASSERT(fileName);
    StandInLog("ModelCreate(%S, %g %g %g, %u)", fileName, position.x, position.y, position.z, flags);
    return (HModel) HandleCreate(new CModelInstance, "HModel", MODEL_INST_KEY, nullptr, nullptr);
}

void ModelDraw (HModel model, float elapsedSeconds, TArray<HGrModel> * drawList, unsigned flags) {
    ASSERT(drawList);
    CModelInstance * instance = ModelInstGet(model);
    StandInLog("ModelDraw(%g, %u)", elapsedSeconds, flags);
    if (instance->graphics)
        drawList->Add(instance->graphics);
}

void ModelPlaySequence (HModel model, uint32_t sequenceId, unsigned flags) {
    ModelInstGet(model);
    StandInLog("ModelPlaySequence(%u, %u)", sequenceId, flags);
}

int ModelPreload (const wchar_t path[]) {
    ASSERT(path);
    StandInLog("ModelPreload(%S)", path);
    return s_modelInstResident ? 1 : 0;
}

void ModelStandInSetGraphics (HModel model, HGrModel graphics) {
    ModelInstGet(model)->graphics = graphics;
}

void ModelStandInSetResident (bool resident) {
    s_modelInstResident = resident;
}

int ModelIsLoaded (HModel model) {
    ModelInstGet(model);
    return s_modelInstResident ? 1 : 0;
}

void ModelFindSequences (HModel model, uint32_t sequenceId, unsigned * count, unsigned * first) {
    ASSERT(count && first);
    ModelInstGet(model);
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
    ModelInstGet(model);
    StandInLog("ModelQuerySequence(%u)", index);
    *data = index < s_modelSequences.Count() ? s_modelSequences[index] : ModelSequenceData{ 0, 1 };
}

void ModelPlaySequenceIndex (HModel model, unsigned index, unsigned flags) {
    ModelInstGet(model);
    StandInLog("ModelPlaySequenceIndex(%u, %u)", index, flags);
}

void ModelLink (HModel model, uint32_t attachKey, HModel linked, unsigned flags) {
    ModelInstGet(model);
    ModelInstGet(linked);
    StandInLog("ModelLink(%u, %u)", attachKey, flags);
}

void ModelUnlink (HModel model, HModel linked) {
    ModelInstGet(model);
    ModelInstGet(linked);
    StandInLog("ModelUnlink()");
}

uint32_t ModelGetSkeletonId (HModel model) {
    ModelInstGet(model);
    return 0;
}

void ModelAddEffect (HModel model, uint32_t effectId) {
    ModelInstGet(model);
    StandInLog("ModelAddEffect(%u)", effectId);
}

void ModelRemoveEffect (HModel model, uint32_t effectId) {
    ModelInstGet(model);
    StandInLog("ModelRemoveEffect(%u)", effectId);
}

void ModelGetAttachPoints (HModel model, uint32_t key, TArray<MathVec3> * positions, TArray<MathVec3> * seconds) {
    ASSERT(positions && seconds);
    ModelInstGet(model);
    for (const StandInAttachPoint & point : s_modelAttachPoints) {
        if (point.key == key) {
            positions->Add(point.position);
            seconds->Add(point.second);
        }
    }
}

void ModelSetPositionDir (HModel model, const MathVec3 & position, const MathVec3 & forward) {
    ModelInstGet(model);
    StandInLog("ModelSetPositionDir(%g %g %g, %g %g %g)", position.x, position.y, position.z, forward.x, forward.y,
               forward.z);
}

void ModelSetScale (HModel model, float scale) {
    ModelInstGet(model)->scale = scale;
}

float ModelGetScale (HModel model) {
    return ModelInstGet(model)->scale;
}

void ModelSetBlitTexture (HModel model, unsigned blit, HGrTexture) {
    ASSERT(blit < MODEL_BLIT_TEXTURES);
    ModelInstGet(model);
    StandInLog("ModelSetBlitTexture(%u)", blit);
}

void ModelStandInSetAttachPoint (uint32_t key, const MathVec3 & position, const MathVec3 & second) {
    for (StandInAttachPoint & point : s_modelAttachPoints) {
        if (point.key == key) {
            point = { key, position, second };
            return;
        }
    }
    s_modelAttachPoints.Add({ key, position, second });
}

void ModelStandInSetSequences (unsigned count, const ModelSequenceData sequences[]) {
    ASSERT(!count || sequences);
    s_modelSequences.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        s_modelSequences[i] = sequences[i];
}
