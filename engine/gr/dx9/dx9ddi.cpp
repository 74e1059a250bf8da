// The back end's front door. The first thread that calls DdiEntry becomes the
// render thread; the binding is released when the device table empties, so a
// probe before any device exists, or a full shutdown, leaves nothing bound.
// The walk runs packets in place, one after another whatever each returned;
// a lost device or a needed reset is not the caller's failure, since frame
// end and mode changes deal with both.

#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/dx9/dx9draw.h"
#include "engine/gr/dx9/dx9local.h"
#include "engine/gr/dx9/dx9perf.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9tex.h"

#include "base/os/oswindow.h"
#include "base/rtl/log.h"
#include "engine/gr/grint.h"

namespace {

TArray<IDx9::DxContext *> s_devices(64);
DWORD                     s_threadId;
DdiCallbacks              s_callbacks;

void DeviceTableReach (unsigned deviceId) {
    unsigned count = s_devices.Count();
    if (deviceId < count)
        return;
    s_devices.SetCount(deviceId + 1);
    s_devices.ZeroRange(count, deviceId + 1 - count);
}

// A size word below the head, or one reaching past the block, would make the
// walk loop forever or overrun.
bool PacketFits (const DdiCommand * cmd, unsigned remaining) {
    if (remaining < sizeof(DdiCommand) || cmd->size < sizeof(DdiCommand) || cmd->size > remaining)
        return false;
    if (cmd->opcode != DDI_CMD_DRAW_BATCH)
        return true;
    if (cmd->size < sizeof(DdiCmdDrawBatch))
        return false;
    unsigned batchBytes = ((const DdiCmdDrawBatch *) cmd)->batchBytes;
    return batchBytes >= cmd->size && batchBytes <= remaining;
}

void DeviceTableShrink () {
    unsigned count = s_devices.Count();
    while (count && !s_devices[count - 1])
        --count;
    s_devices.ShrinkCount(count);
    if (!count)
        s_threadId = 0;
}

unsigned CreateDevice (unsigned deviceId, const DdiCmdCreateDevice & cmd) {
    ASSERT(!s_devices[deviceId]);
    s_callbacks = *cmd.callbacks;
    auto * context        = new IDx9::DxContext;
    s_devices[deviceId]   = context;
    context->deviceIndex  = deviceId;
    return Dx9DeviceCreate(context, cmd);
}

unsigned DestroyDevice (unsigned deviceId, IDx9::DxContext * context) {
    unsigned result = DDI_OK;
    if (context) {
        result = Dx9DeviceDestroy(context);
        delete context;
    }
    s_devices[deviceId] = nullptr;
    DeviceTableShrink();
    return result;
}

// The object owners (buffers, performance graphs, shaders, textures) drop
// their copies here once they exist; until then there is nothing to drop.
unsigned DestroyId (IDx9::DxContext * context, const DdiCmdDestroyId & cmd) {
    switch (cmd.type) {
        case DDI_ID_GEOSET:
            if (context)
                Dx9BufferReleaseGeoset(context, cmd.id);
            return DDI_OK;
        case DDI_ID_TEXTURE:
            if (context)
                Dx9TexDestroyId(context, cmd.id);
            return DDI_OK;
        case DDI_ID_SHADER:
            if (context)
                Dx9ShaderDestroyId(context, cmd.id);
            return DDI_OK;
        case DDI_ID_PERF_GRAPH:
            if (context)
                Dx9PerfHudDestroyGraph(context, cmd.id);
            return DDI_OK;
        default:
            ASSERT_SWITCH(cmd.type);
    }
}

bool IsLostOrResetting (const IDx9::DxContext * context) {
    return context->devLost || context->needsReset;
}

// The commands of one device context.
unsigned ContextCommand (IDx9::DxContext * context, const DdiCommand * cmd) {
    switch (cmd->opcode) {
        case DDI_CMD_CLEAR:
        case DDI_CMD_SET_CLIP_PLANES:
        case DDI_CMD_DESTROY_WINDOW:
        case DDI_CMD_COPY_TO_TEXTURE:
        case DDI_CMD_SET_CURSOR:
        case DDI_CMD_DISABLE_CAPS:
        case DDI_CMD_GET_WINDOW:
        case DDI_CMD_IME:
        case DDI_CMD_SET_FOG:
        case DDI_CMD_SET_FADE_RANGE:
        case DDI_CMD_RESET_DEVICE:
        case DDI_CMD_PRESENT:
        case DDI_CMD_READ_BACK:
        case DDI_CMD_APPLY_CHANGES:
        case DDI_CMD_SET_RENDER_TARGET:
        case DDI_CMD_SET_VIEWPORT:
        case DDI_CMD_SET_LIGHT:
        case DDI_CMD_PRELOAD_TEXTURES:
        case DDI_CMD_UPDATE_TEXTURE_RECT:
        case DDI_CMD_PERF_HUD:
        case DDI_CMD_PERF_GRAPH_SAMPLE:
            if (!context)
                return DDI_ERR_NO_DEVICE;
            break;
        default:
            // Opcodes 19, 31 and those above 34, and 25 outside a batch.
            return DDI_ERR_UNKNOWN_COMMAND;
    }
    switch (cmd->opcode) {
        case DDI_CMD_CLEAR:
            return Dx9CmdClear(context, *(const DdiCmdClear *) cmd);
        case DDI_CMD_SET_CLIP_PLANES:
            return Dx9CmdSetClipPlanes(context, *(const DdiCmdSetClipPlanes *) cmd);
        case DDI_CMD_DESTROY_WINDOW:
            return Dx9CmdDestroyWindow(context);
        case DDI_CMD_COPY_TO_TEXTURE:
            return Dx9CmdCopyToTexture(context, *(const DdiCmdId *) cmd);
        case DDI_CMD_SET_CURSOR:
            return Dx9CmdSetCursor(context, *(const DdiCmdSetCursor *) cmd);
        case DDI_CMD_DISABLE_CAPS:
            return Dx9CmdDisableCaps(context, *(const DdiCmdValue *) cmd);
        case DDI_CMD_GET_WINDOW:
            return Dx9CmdGetWindow(context, *(const DdiCmdGetWindow *) cmd);
        case DDI_CMD_IME:
            return Dx9CmdIme(context, *(const DdiCmdIme *) cmd);
        case DDI_CMD_SET_FOG:
            return Dx9CmdSetFog(context, *(const DdiCmdSetFog *) cmd);
        case DDI_CMD_SET_FADE_RANGE:
            return Dx9CmdSetFadeRange(context, *(const DdiCmdSetFadeRange *) cmd);
        case DDI_CMD_RESET_DEVICE:
            return Dx9CmdResetDevice(context);
        case DDI_CMD_PRESENT:
            return Dx9CmdPresent(context, *(const DdiCmdValue *) cmd);
        case DDI_CMD_READ_BACK:
            return Dx9CmdReadBack(context, *(const DdiCmdReadBack *) cmd);
        case DDI_CMD_APPLY_CHANGES:
            return Dx9CmdApplyChanges(context, *(const DdiCmdValue *) cmd);
        case DDI_CMD_SET_RENDER_TARGET:
            return Dx9CmdSetRenderTarget(context, *(const DdiCmdSetRenderTarget *) cmd);
        case DDI_CMD_SET_VIEWPORT:
            return Dx9CmdSetViewport(context, *(const DdiCmdSetViewport *) cmd);
        case DDI_CMD_PRELOAD_TEXTURES:
            if (context->devLost || !context->device)
                return DDI_OK;
            return Dx9TexPreload(context, *(const DdiCmdPreloadTextures *) cmd);
        case DDI_CMD_UPDATE_TEXTURE_RECT:
            return Dx9TexUpdateRectCmd(context, *(const DdiCmdUpdateTextureRect *) cmd);
        case DDI_CMD_PERF_HUD:
            return Dx9CmdPerfHud(context, *(const DdiCmdValue *) cmd);
        case DDI_CMD_PERF_GRAPH_SAMPLE:
            Dx9PerfHudSample(context, *(const DdiCmdPerfGraphSample *) cmd);
            return DDI_OK;
        default:
            return Dx9CmdSetLight(context, *(const DdiCmdSetLight *) cmd);
    }
}

} // namespace

unsigned DdiDispatchCommand (unsigned deviceId, IDx9::DxContext * context, const DdiCommand * cmd,
                             unsigned * consumed) {
    *consumed = cmd->size;
    switch (cmd->opcode) {
        case DDI_CMD_DESTROY_DEVICE:
            return DestroyDevice(deviceId, context);
        case DDI_CMD_DEVICE_INFO:
            ASSERT(context);
            return Dx9CmdDeviceInfo(context, *(const DdiCmdDeviceInfo *) cmd);
        case DDI_CMD_CREATE_DEVICE:
            return CreateDevice(deviceId, *(const DdiCmdCreateDevice *) cmd);
        case DDI_CMD_DRAW_BATCH:
            *consumed = ((const DdiCmdDrawBatch *) cmd)->batchBytes;
            // Nothing is drawn into a scene that cannot be presented.
            if (context && IsLostOrResetting(context) && context->inScene)
                return DDI_OK;
            // A batch before the first mode made a device draws nothing.
            if (!context || !context->device)
                return DDI_ERR_NO_DEVICE;
            return Dx9DrawBatch(context, (const DdiCmdDrawBatch *) cmd);
        case DDI_CMD_BATCH_MATERIAL:
        case DDI_CMD_BATCH_DRAW_GEOMETRY:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            ErrorAssert("Encountered draw command outside of draw batch", __FILE__, __LINE__);
        case DDI_CMD_QUERY_ADAPTER: {
            unsigned result = Dx9CmdQueryAdapter(*(const DdiCmdQueryAdapter *) cmd);
            DeviceTableShrink();
            return result;
        }
        case DDI_CMD_ENUM_MODE:
            return Dx9CmdEnumMode(*(const DdiCmdEnumMode *) cmd);
        case DDI_CMD_DESTROY_ID:
            return DestroyId(context, *(const DdiCmdDestroyId *) cmd);
        case DDI_CMD_VALIDATE_SHADER:
            if (!context)
                return DDI_ERR_NO_DEVICE;
            if (context->devLost)
                return DDI_ERR_DEVICE_LOST;
            return Dx9ShaderValidate(context, *(const DdiCmdId *) cmd);
        default:
            return ContextCommand(context, cmd);
    }
}

unsigned DdiEntry (unsigned deviceId, unsigned bytes, const void * packets) {
    DWORD threadId = GetCurrentThreadId();
    if (!s_threadId)
        s_threadId = threadId;
    ASSERT(s_threadId == threadId);
    DeviceTableReach(deviceId);

    unsigned precision = FpuSetPrecision(FPU_PRECISION_SINGLE);
    unsigned result    = DDI_OK;
    unsigned remaining = bytes;
    auto *   cursor    = (const uint8_t *) packets;
    while (remaining) {
        auto * cmd = (const DdiCommand *) cursor;
        if (!PacketFits(cmd, remaining)) {
            LogPrintf(LOG_ERROR, "DdiEntry: bad packet size at byte %u of %u on device %u", bytes - remaining, bytes,
                      deviceId);
            result = DDI_ERR_UNKNOWN_COMMAND;
            break;
        }
        // An earlier packet of the walk may have shrunk the table.
        DeviceTableReach(deviceId);
        unsigned consumed = 0;
        result = DdiDispatchCommand(deviceId, s_devices[deviceId], cmd, &consumed);
        if (result == DDI_ERR_DEVICE_LOST || result == DDI_ERR_SKIPPED)
            result = DDI_OK;
        cursor    += consumed;
        remaining -= consumed < remaining ? consumed : remaining;
    }
    FpuSetPrecision(precision);
    return result;
}

const DdiCallbacks & Dx9Callbacks () {
    return s_callbacks;
}

IDx9::DxContext * Dx9DeviceTableGet (unsigned deviceId) {
    return deviceId < s_devices.Count() ? s_devices[deviceId] : nullptr;
}

unsigned Dx9DeviceTableCount () {
    return s_devices.Count();
}
