// Frames and sub-frames of the device, and the state it sends along.
//
// A frame opens with the first drawing request and closes at the end of
// frame. Within it, sub-frames are the stretches between sends: opening one
// first applies pending changes, closing one sends the queues. Operations
// that need the back end outside any drawing assert that no sub-frame is open.

#include "engine/gr/grdebug.h"
#include "engine/gr/grfont.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmatlocal.h"
#include "base/rtl/time.h"
#include "engine/gr/img/imgblt.h"

namespace {

// Frame-time smoothing, shared by every device.
float s_smoothed = 0.03f;
float s_residual = 0;

// The flag that tells the back end whether to apply a state now or keep it
// for the next apply; outside a frame the matching change bit is raised.
uint32_t InFrameFlag (CGrDevice * device, uint32_t changeBit) {
    if (device->InFrame())
        return 1;
    device->m_pending |= changeBit;
    return 0;
}

void QueueFog (CGrDevice * device, uint32_t color, float start, float end) {
    auto * packet    = device->Alloc<DdiCmdSetFog>(2, DDI_CMD_SET_FOG);
    packet->color    = color;
    packet->start    = start;
    packet->end      = end;
    packet->inFrame  = InFrameFlag(device, GR_CHANGE_FOG);
}

void QueueFadeRange (CGrDevice * device, float start, float end) {
    auto * packet    = device->Alloc<DdiCmdSetFadeRange>(2, DDI_CMD_SET_FADE_RANGE);
    packet->start    = start;
    packet->end      = end;
    packet->inFrame  = InFrameFlag(device, GR_CHANGE_FOG);
}

// Adds the frame time to the device's graph: spikes of a quarter second or
// more are shown as they are; shorter frames are smoothed, and the residual
// carries what smoothing held back so the shown times add up to the real ones.
void SampleFrameTime (CGrDevice * device) {
    uint64_t now  = TimeGetFileTime();
    float    raw  = (float) (int64_t) (now - device->m_prevFrameTime) / TIME_TICKS_PER_MS;
    float    x    = raw / 1000;
    float    shown;
    if (x < 0.25f) {
        s_smoothed += (x - s_smoothed) * 0.125f;
        shown       = s_smoothed + 0.125f * s_residual;
        s_residual += x - shown;
    } else {
        shown      = x + s_residual;
        s_residual = 0;
    }
    device->m_prevFrameTime = now;
    const float sample[2] = { raw, shown * 1000 };
    device->m_frameGraph->AddSample(sample);
}

} // namespace

void CGrDevice::OpenSubFrame () {
    m_inFrame = true;
    if (m_inSubFrame)
        return;
    ApplyChanges();
    m_inSubFrame = true;
}

// The send also lets go of the models queued on the device and of the light slots.
bool CGrDevice::CloseSubFrame () {
    bool result = Send();
    m_inSubFrame = false;
    return result;
}

void GrDeviceClear (HGrDevice device, unsigned flags, const uint32_t * color) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ptr->OpenSubFrame();
    uint32_t value = color ? *color : 0;
    if (ptr->m_debug)
        GrDebugClearOverride(ptr->m_debug, &flags, &value);
    auto * packet  = ptr->Alloc<DdiCmdClear>(2, DDI_CMD_CLEAR);
    packet->flags  = flags;
    packet->color  = value;
}

bool GrDeviceFlush (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ptr->OpenSubFrame();
    return ptr->CloseSubFrame();
}

// The frame order: the frame-time sample goes out with this frame's queues,
// then the present, which closes the scene; the modules' own frame ends
// follow once nothing more of this frame can be queued.
void GrDeviceEndFrame (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ptr->OpenSubFrame();
    ASSERT(ptr->InFrame());
    if (ptr->m_frameGraph)
        SampleFrameTime(ptr);
    ptr->Alloc<DdiCmdValue>(2, DDI_CMD_PRESENT)->value = ptr->m_skipPresent;
    ptr->m_skipPresent = 0;
    ptr->CloseSubFrame();
    ptr->m_inFrame = false;
    GrFontEndFrame();
    GrPerfEndFrame();
    GrTextureFrameReset();
    GrMaterialEndFrame();
    GrTextureEndFrame();
    GrTextureCubeEndFrame();
    GrLightEndFrame();
}

// ---------------------------------------------------------------------------
// Fog, clip planes, viewport
// ---------------------------------------------------------------------------

void GrDeviceSetFog (HGrDevice device, const uint32_t * color, float start, float end) {
    ASSERT(color);
    CGrDevice * ptr = GrDeviceFromHandle(device);
    QueueFog(ptr, *color, start, end);
    GrFogEntry * top = ptr->m_fogStack.Top();
    top->color    = *color;
    top->fogStart = start;
    top->fogEnd   = end;
}

void GrDeviceSetFadeRange (HGrDevice device, float start, float end) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    QueueFadeRange(ptr, start, end);
    GrFogEntry * top = ptr->m_fogStack.Top();
    top->fadeStart = start;
    top->fadeEnd   = end;
}

void GrDeviceFogPush (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ptr->m_fogStack.Add(*ptr->m_fogStack.Top());
}

void GrDeviceFogPop (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ASSERT(ptr->m_fogStack.Count() > 1);
    ptr->m_fogStack.Pop();
    const GrFogEntry & top = *ptr->m_fogStack.Top();
    QueueFog(ptr, top.color, top.fogStart, top.fogEnd);
    QueueFadeRange(ptr, top.fadeStart, top.fadeEnd);
}

void GrDeviceSetClipPlanes (HGrDevice device, unsigned count, const float planes[][4]) {
    ASSERT(!count || planes);
    CGrDevice * ptr    = GrDeviceFromHandle(device);
    auto *      packet = ptr->Alloc<DdiCmdSetClipPlanes>(2, DDI_CMD_SET_CLIP_PLANES, DdiCmdSetClipPlanes::Bytes(count));
    packet->inFrame = InFrameFlag(ptr, GR_CHANGE_CLIP_PLANES);
    packet->count   = count;
    if (count)
        MemCopy(packet->planes, planes, 16 * count);
}

void GrDeviceSetViewport (HGrDevice device, const MathRect & viewport) {
    ASSERT(viewport.x0 >= 0);
    ASSERT(viewport.y0 >= 0);
    ASSERT(viewport.x1 >= viewport.x0);
    ASSERT(viewport.y1 >= viewport.y0);
    ASSERT(viewport.x1 <= 1);
    ASSERT(viewport.y1 <= 1);
    CGrDevice * ptr    = GrDeviceFromHandle(device);
    auto *      packet = ptr->Alloc<DdiCmdSetViewport>(2, DDI_CMD_SET_VIEWPORT);
    packet->x0      = viewport.x0;
    packet->y0      = viewport.y0;
    packet->x1      = viewport.x1;
    packet->y1      = viewport.y1;
    packet->inFrame = InFrameFlag(ptr, GR_CHANGE_VIEWPORT);
}

// ---------------------------------------------------------------------------
// Cursor, render target, capture
// ---------------------------------------------------------------------------

void GrDeviceSetCursor (HGrDevice device, HGrTexture texture, int hotX, int hotY) {
    CGrDevice *  ptr    = GrDeviceFromHandle(device);
    IGrTexture * object = IGrTextureFromHandle(texture);
    if (object) {
        ASSERT(!ptr->InSubFrame());
        ptr->ApplyChanges();
        ptr->Send();
        IGrTextureComplete(object);
    }
    ptr->SetTexture(&ptr->m_cursor, object);
    auto * packet     = ptr->Alloc<DdiCmdSetCursor>(2, DDI_CMD_SET_CURSOR);
    packet->textureId = IGrTextureGetId(object);
    packet->hotX      = hotX;
    packet->hotY      = hotY;
}

void GrDeviceSetRenderTarget (HGrDevice device, HGrTexture texture, bool useDepthBuffer) {
    ASSERT(texture || useDepthBuffer);
    CGrDevice *  ptr    = GrDeviceFromHandle(device);
    IGrTexture * object = IGrTextureFromHandle(texture);
    if (object)
        ASSERT(!ptr->InSubFrame());
    if (!ptr->InSubFrame())
        ptr->ApplyChanges();
    ptr->Send();
    ptr->SetTexture(&ptr->m_renderTarget, object);
    auto * packet          = ptr->Alloc<DdiCmdSetRenderTarget>(2, DDI_CMD_SET_RENDER_TARGET);
    packet->textureId      = IGrTextureGetId(object);
    packet->useDepthBuffer = useDepthBuffer;
    ptr->OpenSubFrame();
    if (!object)
        ptr->CloseSubFrame();
}

bool GrDeviceCaptureToTexture (HGrDevice device, HGrTexture texture) {
    CGrDevice *  ptr    = GrDeviceFromHandle(device);
    IGrTexture * object = IGrTextureFromHandle(texture);
    ASSERT(object);
    ASSERT(!ptr->InSubFrame());
    ptr->Alloc<DdiCmdId>(2, DDI_CMD_COPY_TO_TEXTURE)->id = IGrTextureGetId(object);
    return ptr->Send();
}

void GrDeviceCaptureScreen (HGrDevice device, int format, Coord2u size, uint8_t * bits) {
    ASSERT(bits);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED));
    CGrDevice * ptr = GrDeviceFromHandle(device);
    if (ptr->InSubFrame())
        ptr->CloseSubFrame();
    auto * packet     = ptr->Alloc<DdiCmdReadBack>(2, DDI_CMD_READ_BACK);
    packet->callback  = GrDeviceCaptureCallback;
    packet->format    = format;
    packet->width     = size.x;
    packet->height    = size.y;
    packet->bits      = bits;
    ptr->Send();
}

void GrDeviceCaptureCallback (uint8_t * destBits, int destFormat, Coord2u destSize, const uint8_t * sourceBits,
                              int sourceFormat, Coord2u sourceSize, unsigned sourcePitch) {
    unsigned destPitch = destSize.x * ImgFmtGetBitCount(destFormat) / 8;
    if (!sourceBits) {
        MemZero(destBits, (size_t) destPitch * destSize.y);
        return;
    }
    Coord2u dims = { destSize.x < sourceSize.x ? destSize.x : sourceSize.x,
                     destSize.y < sourceSize.y ? destSize.y : sourceSize.y };
    ImgBltLevels(&destBits, nullptr, destFormat, &destPitch, &sourceBits, nullptr, sourceFormat, &sourcePitch, dims,
                 1, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Requests answered at once
// ---------------------------------------------------------------------------

void * GrDeviceGetWindow (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ASSERT(!ptr->InSubFrame());
    ptr->ApplyChanges();
    void * window = nullptr;
    ptr->Alloc<DdiCmdGetWindow>(2, DDI_CMD_GET_WINDOW)->window = &window;
    ptr->Send();
    return window;
}

bool GrDeviceImeCommand (HGrDevice device, unsigned command, unsigned arg1, unsigned arg2) {
    ASSERT(command <= 6);
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ASSERT(!ptr->InSubFrame());
    auto * packet    = ptr->Alloc<DdiCmdIme>(2, DDI_CMD_IME);
    packet->command  = command;
    packet->arg1     = arg1;
    packet->arg2     = arg2;
    return ptr->Send();
}

bool GrDeviceDisableCaps (HGrDevice device, uint32_t caps) {
    ASSERT(!(caps & ~0xc08000u));
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ptr->Alloc<DdiCmdValue>(2, DDI_CMD_DISABLE_CAPS)->value = caps;
    return ptr->Send();
}

unsigned GrDeviceReset (HGrDevice device) {
    CGrDevice * ptr = GrDeviceFromHandle(device);
    ptr->Send();
    DdiCmdEmpty packet = { { sizeof(packet), DDI_CMD_RESET_DEVICE } };
    unsigned    result = ptr->Call(sizeof(packet), &packet);
    ++ptr->m_resetCount;
    return result;
}

unsigned GrDeviceGetResetCount (HGrDevice device) {
    return GrDeviceFromHandle(device)->m_resetCount;
}

bool GrDevicePreloadTextures (HGrDevice device, unsigned count, const HGrTexture textures[]) {
    CGrDevice *      ptr = GrDeviceFromHandle(device);
    TArray<unsigned> ids;
    ids.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        IGrTexture * texturePtr = IGrTextureFromHandle(textures[i]);
        ASSERT(texturePtr);
        ids[i] = IGrTextureGetId(texturePtr);
    }
    GrIdMarkPreload(ptr->GetId(), count, ids.Ptr(), 0xffffffff, 0);
    return ptr->Send();
}
