// The device's command queues and the callback table. Per send, queue 0
// (destruction of back-end copies) goes first, queue 1 (texture loading)
// second and queue 2 (state and drawing) last, so a stale id is dropped
// before anything can name its successor.

#include "engine/gr/grmatlocal.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmodellocal.h"

namespace {

void DdiNothing () {}

const DdiCallbacks s_callbacks = {
    DdiMaterialGetData,
    DdiNothing,
    DdiDeviceGetConstants,
    DdiDeviceGetMetric,
    DdiDeviceGetMode,
    DdiDeviceGetParam,
    DdiDeviceGetTitle,
    DdiDeviceSetModeMetric,
    DdiDeviceSetMode,
    DdiDeviceNotifyReset,
    DdiGeometryGetFvf,
    DdiGeometryGetIndexCount,
    DdiGeometryGetVertexCount,
    DdiGeometryOutputVertices,
    GrFvfPlaneDistances,
    GrFvfConvertVertices,
    DdiGeosetGetIndices,
    DdiGeosetGetVertices,
    DdiIdMarkDevice,
    DdiModelGetTag,
    GrPerfAddCounter,
    DdiPerfGraphGetData,
    DdiPerfGraphSetToggle,
    DdiShaderGetPass,
    GrMatConstRegister,
    DdiMatConstGetName,
    DdiShaderGetBinary,
    DdiPixelProgramGetData,
    DdiVertexProgramGetData,
    DdiShaderIsBinary,
    DdiTextureReleaseSource,
    DdiTextureBlt,
    DdiTextureBltRect,
    DdiTextureCubeBlt,
    DdiTextureGetDesc,
    DdiTextureGetFormat,
    DdiTextureGetType,
    DdiTextureExists,
    DdiTransformGetFrustum,
    DdiTransformGetPlanes,
    DdiModelGetSubmodelTransform,
    DdiModelGetSubmodelTransforms,
    DdiModelGetPerturbMatrices,
    DdiModelGetTextureTransforms,
};

} // namespace

const DdiCallbacks * GrDdiGetCallbacks () {
    return &s_callbacks;
}

unsigned DdiNullEntry (unsigned, unsigned, const void *) {
    return DDI_ERR_NULL_INTERFACE;
}

unsigned GrDdiCall (unsigned interfaceId, unsigned deviceId, unsigned bytes, const void * packets) {
    switch (interfaceId) {
        case DDI_INTERFACE_DX9:
            return DdiEntry(deviceId, bytes, packets);
        case DDI_INTERFACE_NULL:
            return DdiNullEntry(deviceId, bytes, packets);
        default:
            ASSERT_SWITCH(interfaceId);
    }
}

void * CGrDevice::AllocCommand (unsigned queue, unsigned bytes) {
    ASSERT(queue < GR_QUEUES);
    ASSERT(bytes >= sizeof(DdiCommand));
    ASSERT(bytes % alignof(DdiCommand) == 0);
    if (queue == m_queueFlushing)
        queue = (queue + 1) % GR_QUEUES;
    TArray<uint8_t> & array = m_queues[queue];
    unsigned offset = array.Count();
    array.SetCount(offset + bytes);
    auto * head = (DdiCommand *) (array.Ptr() + offset);
    head->size  = bytes;
    return head;
}

unsigned CGrDevice::Call (unsigned bytes, const void * packets) const {
    return GrDdiCall(m_interfaceId, GetId(), bytes, packets);
}

bool CGrDevice::Send () {
    ASSERT(m_queueFlushing == GR_QUEUES);
    GrIdQueuePreload(GetId());
    GrTextureSendDirtyRects();
    bool result = true;
    for (unsigned queue = 0; queue < GR_QUEUES; ++queue) {
        m_queueFlushing = queue;
        TArray<uint8_t> & array = m_queues[queue];
        if (!array.Count())
            continue;
        result = Call(array.Count(), array.Ptr()) == DDI_OK;
        array.SetCount(0);
    }
    m_queueFlushing = GR_QUEUES;
    GrIdClearPreload(GetId());
    GrLightResetSlots();
    GrModelQueueRelease(GetId());
    return result;
}

void * GrDeviceAllocCommand (HGrDevice device, unsigned queue, unsigned bytes) {
    return GrDeviceFromHandle(device)->AllocCommand(queue, bytes);
}

void * GrDeviceAllocCommandById (unsigned deviceId, unsigned type, unsigned bytes) {
    ASSERT(type < GR_QUEUES);
    return GrIdDerefAs<CGrDevice>(DDI_ID_DEVICE, deviceId)->AllocCommand(type, bytes);
}

bool GrDeviceSendCommands (HGrDevice device) {
    return GrDeviceFromHandle(device)->Send();
}
