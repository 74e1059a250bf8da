// Stopping the particle emitters of an instance and of its children.

#include <algorithm>

#include "engine/gr/grfx.h"
#include "engine/model/mdlintern.h"
#include "engine/model/modelinst.h"

float ModelStopEmittersInternal (ModelInstance * inst, bool stop) {
    if (stop)
        inst->m_flags |= MODEL_INSTANCE_FLAG_STOP_EMITTERS;
    float longest = 0;
    for (const ModelCloudSlot & slot : inst->m_iClouds)
        longest = std::max(longest, GrCloudRemoveEmitters(slot.cloud));
    for (const ModelActionPoint & point : inst->m_actionPoints) {
        if (!point.children)
            continue;
        for (ModelInstance * child : *point.children)
            longest = std::max(longest, ModelStopEmittersInternal(child, stop));
    }
    return longest;
}

float ModelStopEmitters (HModel model, bool stop) {
    return ModelStopEmittersInternal(ModelResolve(model, "iModel"), stop);
}
