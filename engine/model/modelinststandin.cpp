// Stand-in of model instances until the model module is built.

#include "engine/model/modelinst.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

constexpr uint32_t MODEL_INST_KEY = HandleKey("mdli");

class CModelInstance : public RefObject {
public:
    HGrModel graphics = nullptr;
};

bool s_modelInstResident = true;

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
