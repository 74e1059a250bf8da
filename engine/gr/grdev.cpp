// The graphics device: creation, the choice of back end, display modes and
// their metrics, and the callbacks through which the back end reads them.
//
// Metrics are kept per display mode so that full-screen and windowed settings
// can be prepared side by side; only changes to the current mode raise
// pending change bits, which the next sub-frame (or a validation, or a metric
// read outside a frame) sends as one DDI_CMD_APPLY_CHANGES.

#include "engine/gr/grdebug.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grxform.h"
#include "base/os/osstr.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"

namespace {

CGrDevice * s_defaultDevice;
unsigned    s_deviceCount;
unsigned    s_interfaceId;

constexpr uint32_t METRIC_CHANGE_BITS[GR_METRICS] = {
    0x1, 0x4, 0x8, 0x10, 0x20, 0x100, 0x400, 0x400, 0x800, 0x1000, 0x2000, 0x2000, 0x4000,
    0x8000, 0x20000, 0x800, 0x82400, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

constexpr uint32_t CAPS_NOT_SELECTABLE = 0x40000;

const wchar_t * const FRAME_SERIES[]       = { L"Time", L"Smooth time" };
constexpr uint32_t    FRAME_SERIES_COLOR[] = { 0xff4040ff, 0xffffff00 };
constexpr float       FRAME_RANGE[]        = { 0, 100 };

CGrDevice * DeviceById (unsigned deviceId) {
    return GrIdDerefAs<CGrDevice>(DDI_ID_DEVICE, deviceId);
}

} // namespace

// ---------------------------------------------------------------------------
// The object
// ---------------------------------------------------------------------------

CGrDevice::CGrDevice () : GrIdObject(DDI_ID_DEVICE) {
    m_fogStack.Add(GrFogEntry{});
    for (unsigned mode = 0; mode < GR_MODES; ++mode) {
        m_metrics[mode][GR_METRIC_SHADER_QUALITY] = 3;
        m_metricSet[mode] = 1u << GR_METRIC_SHADER_QUALITY;
    }
    m_frameGraph = new CGrPerfGraph(L"Frame Time (ms)", 2, FRAME_SERIES, FRAME_SERIES_COLOR, FRAME_RANGE, 0, nullptr);
    m_frameGraph->AddRef();
    ++s_deviceCount;
}

CGrDevice::~CGrDevice () {
    Alloc<DdiCmdEmpty>(2, DDI_CMD_DESTROY_DEVICE);
    Send();
    GrIdFreeDevice(GetId());
    SetTexture(&m_cursor, nullptr);
    SetTexture(&m_renderTarget, nullptr);
    if (m_debug)
        m_debug->Release();
    MemFree(m_title);
    m_frameGraph->Release();
    if (s_defaultDevice == this)
        s_defaultDevice = nullptr;
    if (!--s_deviceCount)
        GrTransformFreeCache();
}

bool CGrDevice::ApplyChanges () {
    if (!m_pending)
        return true;
    Alloc<DdiCmdValue>(2, DDI_CMD_APPLY_CHANGES)->value = m_pending;
    if (!Send())
        return false;
    m_pending = 0;
    return true;
}

void CGrDevice::SetModeMetric (unsigned mode, unsigned metric, int value, bool raiseChange) {
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    m_metrics[mode][metric] = value;
    m_metricSet[mode] |= 1u << metric;
    if (raiseChange && mode == m_mode)
        m_pending |= METRIC_CHANGE_BITS[metric];
}

bool CGrDevice::GetModeMetric (unsigned mode, unsigned metric, int * value) const {
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    if (!(m_metricSet[mode] >> metric & 1))
        return false;
    *value = m_metrics[mode][metric];
    return true;
}

void CGrDevice::SetMode (unsigned mode, bool markAll) {
    ASSERT(mode < GR_MODES);
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (markAll)
        m_pending = GR_CHANGE_ALL;
}

void CGrDevice::SetTexture (IGrTexture ** slot, IGrTexture * texture) {
    if (texture)
        texture->AddRef();
    if (*slot)
        (*slot)->Release();
    *slot = texture;
}

CGrDevice * GrDeviceFromHandle (HGrDevice device) {
    CGrDevice * ptr = device ? GrIdDerefHandleAs<CGrDevice>(device, GR_DEVICE_KEY, DDI_ID_DEVICE) : s_defaultDevice;
    ASSERT(ptr);
    return ptr;
}

CGrDevice * GrDeviceGetDefault () {
    return s_defaultDevice;
}

unsigned IGrDeviceGetCount () {
    return s_deviceCount;
}

uint32_t GrDeviceMetricChangeBits (unsigned metric) {
    ASSERT(metric < GR_METRICS);
    return METRIC_CHANGE_BITS[metric];
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

unsigned GrDeviceSelectInterface () {
    if (s_interfaceId)
        return s_interfaceId;
    for (unsigned interfaceId : { DDI_INTERFACE_NULL, DDI_INTERFACE_DX9 }) {
        uint32_t caps = 0;
        if (GrDeviceQueryAdapter(interfaceId, 0, 0, nullptr, &caps, nullptr) && !(caps & CAPS_NOT_SELECTABLE)) {
            s_interfaceId = interfaceId;
            return s_interfaceId;
        }
    }
    s_interfaceId = DDI_INTERFACE_DX9;
    return s_interfaceId;
}

HGrDevice GrDeviceCreate (unsigned interfaceId, unsigned adapter, HGrDevice copyFrom) {
    CGrDevice * device = new CGrDevice;
    device->m_interfaceId = interfaceId ? interfaceId : GrDeviceSelectInterface();
    if (copyFrom) {
        const CGrDevice * source = GrDeviceFromHandle(copyFrom);
        MemCopy(device->m_metrics, source->m_metrics, sizeof(device->m_metrics));
        MemCopy(device->m_metricSet, source->m_metricSet, sizeof(device->m_metricSet));
        device->m_mode = source->m_mode;
        if (source->m_title)
            device->m_title = StrDupA(source->m_title);
    }
    auto * packet      = device->Alloc<DdiCmdCreateDevice>(2, DDI_CMD_CREATE_DEVICE);
    packet->adapter    = adapter;
    packet->callbacks  = GrDdiGetCallbacks();
    if (!device->Send()) {
        delete device;
        return nullptr;
    }
    if (!s_defaultDevice)
        s_defaultDevice = device;
    ASSERT(PropIsInteractive());
    return (HGrDevice) HandleCreate(device, "HGrDevice", GR_DEVICE_KEY, nullptr, nullptr);
}

bool GrDeviceQueryAdapter (unsigned interfaceId, unsigned adapter, unsigned descChars, wchar_t * desc,
                           uint32_t * caps, uint32_t * vidMem) {
    if (descChars) {
        ASSERT(desc);
        desc[0] = 0;
    }
    if (caps)
        *caps = 0;
    if (vidMem)
        *vidMem = 0;
    DdiCmdQueryAdapter packet = {};
    packet.head        = { sizeof(packet), DDI_CMD_QUERY_ADAPTER };
    packet.adapter     = adapter;
    packet.capacity    = descChars;
    packet.description = descChars ? desc : nullptr;
    packet.caps        = caps;
    packet.vidMem      = vidMem;
    return GrDdiCall(interfaceId ? interfaceId : GrDeviceSelectInterface(), 0, sizeof(packet), &packet) == DDI_OK;
}

bool GrDeviceEnumDisplayMode (unsigned interfaceId, unsigned adapter, unsigned modeIndex, unsigned * width,
                              unsigned * height, unsigned * colorBits, unsigned * refreshRate) {
    ASSERT(width);
    ASSERT(height);
    ASSERT(refreshRate);
    ASSERT(colorBits);
    *width = *height = *colorBits = *refreshRate = 0;
    DdiCmdEnumMode packet = {};
    packet.head        = { sizeof(packet), DDI_CMD_ENUM_MODE };
    packet.adapter     = adapter;
    packet.mode        = modeIndex;
    packet.width       = width;
    packet.height      = height;
    packet.colorBits   = colorBits;
    packet.refreshRate = refreshRate;
    return GrDdiCall(interfaceId ? interfaceId : GrDeviceSelectInterface(), 0, sizeof(packet), &packet) == DDI_OK;
}

bool GrDeviceIsCreated () {
    return s_defaultDevice != nullptr;
}

void GrDeviceSetDefault (HGrDevice device) {
    s_defaultDevice = GrDeviceFromHandle(device);
}

unsigned GrDeviceGetDefaultId () {
    return s_defaultDevice ? s_defaultDevice->GetId() : DDI_INVALID_ID;
}

unsigned GrDeviceGetInterface (HGrDevice device) {
    if (!device && !s_defaultDevice)
        return GR_MODES;
    return GrDeviceFromHandle(device)->m_interfaceId;
}

// ---------------------------------------------------------------------------
// Modes and metrics
// ---------------------------------------------------------------------------

namespace {

// Metric reads answer what the back end made of pending changes.
CGrDevice * DeviceForRead (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    if (!ptr->InFrame() && ptr->m_pending)
        ptr->ApplyChanges();
    return ptr;
}

} // namespace

void GrDeviceSetMode (HGrDevice device, unsigned mode) {
    GrDeviceFromHandle(device)->SetMode(mode, true);
}

unsigned GrDeviceGetMode (HGrDevice device) {
    return DeviceForRead(device)->m_mode;
}

void GrDeviceSetModeMetric (HGrDevice device, unsigned mode, unsigned metric, int value) {
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CX);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CY);
    GrDeviceFromHandle(device)->SetModeMetric(mode, metric, value, true);
}

int GrDeviceGetMetric (HGrDevice device, unsigned metric) {
    CGrDevice * ptr   = DeviceForRead(device);
    int         value = 0;
    if (ptr->m_mode < GR_MODES)
        ptr->GetModeMetric(ptr->m_mode, metric, &value);
    return value;
}

int GrDeviceGetModeMetric (HGrDevice device, unsigned mode, unsigned metric) {
    int value = 0;
    DeviceForRead(device)->GetModeMetric(mode, metric, &value);
    return value;
}

unsigned GrDeviceGetShaderQuality (unsigned deviceId) {
    CGrDevice * device = DeviceById(deviceId);
    int         value  = 3;
    if (device->m_mode < GR_MODES)
        device->GetModeMetric(device->m_mode, GR_METRIC_SHADER_QUALITY, &value);
    return (unsigned) value;
}

unsigned GrDeviceValidate (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ASSERT(!ptr->InSubFrame());
    return ptr->ApplyChanges() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Callback slots 2 to 9
// ---------------------------------------------------------------------------

void DdiDeviceGetConstants (unsigned deviceId, unsigned * count, const float ** constants) {
    CGrDevice * device = DeviceById(deviceId);
    *count     = device->m_constants.Count();
    *constants = device->m_constants.Count() ? device->m_constants.Ptr()->v : nullptr;
}

bool DdiDeviceGetMetric (unsigned deviceId, unsigned metric, int * value) {
    CGrDevice * device = DeviceById(deviceId);
    unsigned    mode   = device->m_mode;
    ASSERT(mode < GR_MODES);
    return device->GetModeMetric(mode, metric, value);
}

bool DdiDeviceGetMode (unsigned deviceId, unsigned * mode) {
    CGrDevice * device = DeviceById(deviceId);
    if (device->m_mode >= GR_MODES)
        return false;
    *mode = device->m_mode;
    return true;
}

void * DdiDeviceGetParam (unsigned deviceId) {
    return DeviceById(deviceId)->m_parentWindow;
}

const char * DdiDeviceGetTitle (unsigned deviceId) {
    CGrDevice * device = DeviceById(deviceId);
    return device->m_title ? device->m_title : "Untitled";
}

void DdiDeviceSetModeMetric (unsigned deviceId, unsigned mode, unsigned metric, int value, bool raiseChange) {
    CGrDevice * device = DeviceById(deviceId);
    ASSERT(mode < GR_MODES);
    device->SetModeMetric(mode, metric, value, raiseChange);
}

void DdiDeviceSetMode (unsigned deviceId, unsigned mode, bool markAll) {
    DeviceById(deviceId)->SetMode(mode, markAll);
}

void DdiDeviceNotifyReset (unsigned deviceId) {
    CGrDevice * device = DeviceById(deviceId);
    ++device->m_resetCount;
    device->m_skipPresent = 1;
}

// ---------------------------------------------------------------------------
// Title and constants
// ---------------------------------------------------------------------------

void GrDeviceSetTitle (HGrDevice device, const wchar_t title[]) {
    ASSERT(title);
    CGrDevice * ptr = GrDeviceFromHandle(device);
    // A code page character takes at most two bytes.
    unsigned chars = 2 * StrLen(title) + 1;
    char *   text  = (char *) MEM_ALLOC(chars);
    StrWideToAnsi(text, title, chars);
    MemFree(ptr->m_title);
    ptr->m_title = text;
    ptr->m_pending |= GR_CHANGE_TITLE;
}

void GrDeviceSetConstant (HGrDevice device, unsigned index, const float value[4]) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    if (index >= ptr->m_constants.Count()) {
        unsigned count = ptr->m_constants.Count();
        ptr->m_constants.SetCount(index + 1);
        ptr->m_constants.ZeroRange(count, index + 1 - count);
    }
    MemCopy(ptr->m_constants[index].v, value, sizeof(GrVector4));
}
