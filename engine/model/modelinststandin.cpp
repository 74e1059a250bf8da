// Stand-in of model effects until their issue lands: calls are recorded in
// the stand-in call log.

#include "engine/model/mdlintern.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

void ModelAddEffect (HModel model, uint32_t effectId) {
    ModelResolve(model, "iModel");
    StandInLog("ModelAddEffect(%u)", effectId);
}

void ModelRemoveEffect (HModel model, uint32_t effectId) {
    ModelResolve(model, "iModel");
    StandInLog("ModelRemoveEffect(%u)", effectId);
}

