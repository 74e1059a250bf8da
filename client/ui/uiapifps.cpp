// The frame-rate cap: the caller's request under the player's limit, kept
// between 15 and 400, and lifted where vertical sync already paces frames.
// A minimised window presents nothing, so nothing would pace its updates:
// there the cap stays.

#include "client/ui/ui.h"
#include "client/ui/uiapi_local.h"

#include "base/os/oswindow.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"

namespace {

constexpr unsigned FPS_MAX             = 400;
constexpr unsigned FPS_MIN             = 15;
constexpr unsigned FPS_DEFAULT_REFRESH = 60;
constexpr unsigned FPS_METRIC_REFRESH  = 22;

enum : int {
    FPS_LIMIT_NONE    = 0,
    FPS_LIMIT_30      = 1,
    FPS_LIMIT_60      = 2,
    FPS_LIMIT_REFRESH = 3,
};

void * s_deviceWindow;

} // namespace

void UiApiSetDeviceWindow (void * window) {
    s_deviceWindow = window;
}

unsigned UiApiFrameRate (unsigned fps) {
    if (!fps)
        fps = FPS_MAX;
    const bool device  = GrDeviceIsCreated();
    const int  metric  = device ? GrDeviceGetMetric(nullptr, FPS_METRIC_REFRESH) : 0;
    const unsigned refresh = metric > 0 ? (unsigned) metric : FPS_DEFAULT_REFRESH;

    bool clamp = true;
    if (const unsigned given = ParamGetValue(PARAM_VALUE_FPS)) {
        fps = fps < given ? fps : given;
    } else {
        switch (PrefGetEnum(PREF_ENUM_FPS_LIMIT)) {
            case FPS_LIMIT_30:
                if (fps >= 30) {
                    fps   = 30;
                    clamp = false;
                }
                break;
            case FPS_LIMIT_60:
                if (fps >= 60) {
                    fps   = 60;
                    clamp = false;
                }
                break;
            case FPS_LIMIT_REFRESH:
                fps = fps < refresh ? fps : refresh;
                break;
        }
    }
    if (clamp) {
        if (!fps || fps > FPS_MAX)
            fps = FPS_MAX;
        else if (fps < FPS_MIN)
            fps = FPS_MIN;
    }
    if (device && fps >= refresh && GrDeviceGetMetric(nullptr, GR_METRIC_VSYNC) &&
        !OsWindowIsMinimized(s_deviceWindow))
        fps = 0;
    return fps;
}

void UiSetFrameRateLimit (unsigned fps) {
    EventSetFrameRate(UiApiFrameRate(fps));
}
