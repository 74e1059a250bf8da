// The frame system's drive: FrameInit hooks it into the interactive event
// context, whose update and render events then release frame ids, broadcast
// the per-step messages, advance timers, lay out and draw; during replay the
// drawn frames can be captured to files. FrameShutdown takes it down.
//
// Event records may come from a replayed recording, a file: one of the wrong
// size is logged and dropped.

#include "engine/frame/frlocal.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frfontlocal.h"
#include "engine/frame/frinputlocal.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grimage.h"
#include "base/os/osansi.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr float    SMOOTHING        = 0.125f;
constexpr float    PASS_THROUGH_SEC = 0.25f;
constexpr unsigned DEFAULT_WIDTH    = 1024;
constexpr unsigned DEFAULT_HEIGHT   = 768;
constexpr Coord2u  CAPTURE_DIMS     = { 640, 480 };
constexpr unsigned CAPTURE_MODE     = 1;
constexpr unsigned METRIC_BACK_BUFFER_WIDTH  = 10;
constexpr unsigned METRIC_BACK_BUFFER_HEIGHT = 11;
constexpr unsigned METRIC_NO_MULTISAMPLE     = 2;
constexpr unsigned METRIC_MULTISAMPLE        = 5;
constexpr unsigned OS_ATTRIBUTE_DIRECTORY    = 0x10;
const wchar_t      CAPTURE_DIR[]    = L"Capture";

bool          s_initialized;
HGrDevice     s_device;
float         s_rawElapsed;
float         s_smoothedElapsed;
float         s_average;
float         s_remainder;
bool          s_renderEnabled;
float         s_pendingRender;
bool          s_clearPending;
uint32_t      s_inputState;
ImgLevelChain s_captureBits;  // ARGB 8888 as read back
ImgLevelChain s_bufferBits;   // RGB 888 as saved
unsigned      s_captureCount;

bool SizeIs (const EventRecord * record, unsigned bytes, const char name[]) {
    if (record->bytes == bytes)
        return true;
    LogPrintf(LOG_ERROR, "Frame: %s event of %u bytes dropped", name, record->bytes);
    return false;
}

bool IsDirectory (const wchar_t path[]) {
    unsigned attributes = OsGetFileAttributes(path);
    return attributes != OS_INVALID_FILE_ATTRIBUTES && (attributes & OS_ATTRIBUTE_DIRECTORY);
}

void CaptureFrame () {
    wchar_t path[64];
    StrPrintf(path, 64, L"%s\\%08u.bmp", CAPTURE_DIR, s_captureCount++);
    GrDeviceCaptureScreen(s_device, GR_FORMAT_ARGB_8888, CAPTURE_DIMS, ImgLevels(s_captureBits)[0]);
    GrImageBlt(s_bufferBits, nullptr, GR_FORMAT_RGB_888, s_captureBits, nullptr, GR_FORMAT_ARGB_8888, CAPTURE_DIMS, 1, 0);
    if (!GrImageSave(path, s_bufferBits, nullptr, GR_FORMAT_RGB_888, CAPTURE_DIMS, 1))
        LogPrintfW(LOG_ERROR, L"Frame: Failed to save captured frame %s", path);
}

void OnUpdate (const EventRecord * record, const void * data) {
    uint32_t ms;
    if (!SizeIs(record, sizeof(ms), "update"))
        return;
    memcpy(&ms, data, sizeof(ms));
    const float raw = ms / 1000.0f;
    float smoothed;
    if (raw < PASS_THROUGH_SEC) {
        s_average   += (raw - s_average) * SMOOTHING;
        smoothed     = s_average + s_remainder * SMOOTHING;
        s_remainder += raw - smoothed;
    } else {
        smoothed    = raw + s_remainder;
        s_remainder = 0;
    }
    s_rawElapsed      = raw;
    s_smoothedElapsed = smoothed;
    if (!(smoothed > 0))
        return;
    FrameReleasePendingIds();
    FrameMsgUpdate tick = { smoothed, raw, nullptr };
    FrameBroadcastSystemMsg(FRAME_MSG_TICK, &tick, nullptr);
}

void OnRender (const EventRecord * record, const void *) {
    void * param = record->extra;
    ASSERT(param);
    if (!(s_smoothedElapsed > 0))
        return;
    FrameMsgUpdate update = { s_smoothedElapsed, s_rawElapsed, param };
    FrameBroadcastSystemMsg(FRAME_MSG_UPDATE, &update, nullptr);
    FrameTimerPass(s_rawElapsed);
    if (!s_renderEnabled) {
        s_pendingRender += s_smoothedElapsed;
        return;
    }
    float renderElapsed = s_smoothedElapsed;
    if (s_pendingRender != 0) {
        renderElapsed   = s_pendingRender;
        s_pendingRender = 0;
    }
    ASSERT(renderElapsed >= 0);
    if (renderElapsed > 1)
        renderElapsed = 1;

    FrameRectLayoutPass();
    FrameMouseRefresh();
    GrDeviceValidate(s_device);
    FrameMsgPreRender pre = { renderElapsed };
    FrameBroadcastSystemMsg(FRAME_MSG_PRE_RENDER, &pre, nullptr);
    FrameContentUpdate(renderElapsed);
    FrameCursorUpload();
    // Frames draw only where they are: what a page that left drew must not
    // stay where no frame draws now.
    const uint32_t black = 0;
    GrDeviceClear(s_device, DDI_CLEAR_COLOR | (s_clearPending ? DDI_CLEAR_DEPTH : 0), &black);
    s_clearPending = false;
    FrameCacheRender(renderElapsed);
    FrameCursorDraw();
    if (s_captureBits)
        CaptureFrame();
    FrameBroadcastSystemMsg(FRAME_MSG_POST_RENDER, nullptr, nullptr);
    GrDeviceEndFrame(s_device);
}

void OnResize (const EventRecord * record, const void * data) {
    EventPointData size;
    if (!SizeIs(record, sizeof(size), "resize"))
        return;
    memcpy(&size, data, sizeof(size));
    const bool enabled = size.x > 0 && size.y > 0;
    if (s_renderEnabled && !enabled)
        s_pendingRender = 0;
    s_renderEnabled = enabled;
    if (!enabled)
        return;
    FrameRectSetScreenSize((unsigned) size.x, (unsigned) size.y);
    FrameRectRelayoutAll();
    FrameCursorResize();
    s_clearPending = true;
}

void OnInputLanguage (const EventRecord * record, const void * data) {
    EventInputLanguageData language;
    if (!SizeIs(record, sizeof(language), "input language"))
        return;
    memcpy(&language, data, sizeof(language));
    // A state that rules out multisampling, as the graphics options treat it.
    if (language.state == 3 && language.source == 0 && !GrDeviceGetModeMetric(s_device, 0, METRIC_NO_MULTISAMPLE)) {
        GrDeviceSetModeMetric(s_device, 0, METRIC_NO_MULTISAMPLE, 1);
        GrDeviceSetModeMetric(s_device, 0, METRIC_MULTISAMPLE, 0);
    }
    const uint32_t previous = s_inputState;
    s_inputState = language.state;
    FrameKeyInputLanguage(language);
    if (previous != s_inputState) {
        FrameMsgInputState msg = { previous, s_inputState };
        FrameBroadcastSystemMsg(FRAME_MSG_INPUT_STATE, &msg, nullptr);
    }
}

void OnPosted (const EventRecord * record, const void * data) {
    EventPostedData header;
    if (record->bytes < sizeof(header)) {
        SizeIs(record, sizeof(header), "posted");
        return;
    }
    memcpy(&header, data, sizeof(header));
    if (header.bytes != record->bytes - sizeof(header)) {
        LogPrintf(LOG_ERROR, "Frame: posted event %u with %u of %u bytes dropped", header.code,
                  record->bytes - (unsigned) sizeof(header), header.bytes);
        return;
    }
    FrameMsgPostedEvent msg = { header.code, header.origin, header.bytes, (const uint8_t *) data + sizeof(header) };
    FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &msg, nullptr);
}

} // namespace

HGrDevice FrameGetDevice () {
    return s_device;
}

void FrameInit (HGrDevice device) {
    ASSERT(!s_initialized);
    ASSERT(device);
    s_device = device;
    if (EventContextIsPlayback()) {
        FrameShowCursor(false);
        if (IsDirectory(CAPTURE_DIR)) {
            GrDeviceSetModeMetric(device, CAPTURE_MODE, METRIC_BACK_BUFFER_WIDTH, (int) CAPTURE_DIMS.x);
            GrDeviceSetModeMetric(device, CAPTURE_MODE, METRIC_BACK_BUFFER_HEIGHT, (int) CAPTURE_DIMS.y);
            GrDeviceSetMode(device, CAPTURE_MODE);
            ASSERT(!s_captureBits);
            ASSERT(!s_bufferBits);
            s_captureBits = GrImageAlloc(GR_FORMAT_ARGB_8888, CAPTURE_DIMS, 1, nullptr);
            s_bufferBits  = GrImageAlloc(GR_FORMAT_RGB_888, CAPTURE_DIMS, 1, nullptr);
            s_captureCount = 0;
        }
    }
    EventSetGrDevice(device);

    EventHandlerRegister(EVENT_UPDATE, OnUpdate, 0);
    EventHandlerRegister(EVENT_RENDER, OnRender, 0);
    EventHandlerRegister(EVENT_INPUT_LANGUAGE, OnInputLanguage, 0);
    EventHandlerRegister(EVENT_POSTED, OnPosted, 0);
    EventHandlerRegister(EVENT_RESIZE, OnResize, 0);
    FrameKeyRegisterHandlers();
    FrameMouseRegisterHandlers();

    s_rawElapsed = s_smoothedElapsed = s_average = s_remainder = s_pendingRender = 0;
    s_clearPending = false;
    s_inputState   = 0;
    FrameRectResetUnits();
    EventWindowSize window = EventGetWindowSize();
    s_renderEnabled = window.width && window.height;
    if (s_renderEnabled)
        FrameRectSetScreenSize(window.width, window.height);
    else
        FrameRectSetScreenSize(DEFAULT_WIDTH, DEFAULT_HEIGHT);

    FrameCursorInit(device);
    FrameRootCreate();
    s_initialized = true;
}

void FrameShutdown () {
    if (!s_initialized)
        return;
    FrameRootDestroy();
    FrameCursorShutdown();
    if (s_captureBits) {
        ASSERT(s_bufferBits);
        GrImageFree(s_captureBits);
        GrImageFree(s_bufferBits);
        s_captureBits = s_bufferBits = nullptr;
    }
    FrameFreeModelCache();
    FrameFontReset();
    s_device      = nullptr;
    s_initialized = false;
}
