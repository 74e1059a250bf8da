// The display mode the device opens in: the stored full-screen size when the
// adapter offers it, or the stored window, then ever smaller fallbacks.

#include "client/ui/uiapi_local.h"

#include "base/rtl/handle.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/gr/grddi.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

constexpr unsigned MODE_COLOR_BITS     = 24;
constexpr unsigned MODE_SAFE_CX        = 800;
constexpr unsigned MODE_SAFE_CY        = 600;
constexpr unsigned PREF_FLAG_WINDOWED            = 46;
constexpr unsigned PREF_FLAG_VERTICAL_SYNC       = 65;
constexpr unsigned PREF_FLAG_WINDOWED_FULLSCREEN = 83;
constexpr unsigned MODE_BORDERLESS_MIGRATED      = 2;

struct ModeFallback {
    unsigned cx, cy, bits;
};
constexpr ModeFallback s_modeFallbacks[] = {
    { 1024, 768, 32 }, { 1024, 768, 16 }, { 800, 600, 32 }, { 800, 600, 16 }, { 640, 480, 16 },
};

// Sizes the adapter offers, each with its refresh rates in ascending order.
using ModeTable = std::map<uint64_t, std::vector<unsigned>>;

uint64_t ModeKey (unsigned cx, unsigned cy, unsigned bits) {
    return (uint64_t) cx << 40 | (uint64_t) cy << 16 | bits;
}

ModeTable ModeEnumerate (HGrDevice device) {
    ModeTable      table;
    const unsigned interfaceId = GrDeviceGetInterface(device);
    unsigned       cx, cy, bits, refresh;
    for (unsigned index = 0; GrDeviceEnumDisplayMode(interfaceId, 0, index, &cx, &cy, &bits, &refresh); ++index) {
        std::vector<unsigned> & rates = table[ModeKey(cx, cy, bits)];
        auto at = std::lower_bound(rates.begin(), rates.end(), refresh);
        if (at == rates.end() || *at != refresh)
            rates.insert(at, refresh);
    }
    return table;
}

void ModeSetBoth (HGrDevice device, unsigned metric, int value) {
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, metric, value);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, metric, value);
}

void ModeSetFullscreen (HGrDevice device, unsigned cx, unsigned cy, unsigned refresh, unsigned bits) {
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX, (int) cx);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CY, (int) cy);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, (int) refresh);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, (int) bits);
}

void ModeApplyPrefs (HGrDevice device, bool resetChord) {
    const ModeTable table   = ModeEnumerate(device);
    const unsigned  cx      = PrefGetValue(PREF_VALUE_SCREEN_SIZE_X);
    const unsigned  cy      = PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y);
    auto            entry   = table.find(ModeKey(cx, cy, MODE_COLOR_BITS));
    if (entry == table.end() || resetChord) {
        ModeSetFullscreen(device, MODE_SAFE_CX, MODE_SAFE_CY, 0, MODE_COLOR_BITS);
    } else {
        const unsigned stored = PrefGetValue(PREF_VALUE_REFRESH);
        const bool     listed = std::binary_search(entry->second.begin(), entry->second.end(), stored);
        ModeSetFullscreen(device, cx, cy, listed ? stored : 0, MODE_COLOR_BITS);
    }
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, (int) PrefGetValue(PREF_VALUE_WINDOW_POS_X));
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, (int) PrefGetValue(PREF_VALUE_WINDOW_POS_Y));
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, (int) PrefGetValue(PREF_VALUE_WINDOW_SIZE_X));
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, (int) PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y));
    ModeSetBoth(device, GR_METRIC_GAMMA, (int) PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA));
    ModeSetBoth(device, GR_METRIC_VSYNC, (int) PrefGetFlag(PREF_FLAG_VERTICAL_SYNC));
    ModeSetBoth(device, GR_METRIC_MULTISAMPLE, PrefGetEnum(PREF_ENUM_MULTI_SAMPLE));
    ModeSetBoth(device, GR_METRIC_SHADER_QUALITY, PrefGetEnum(PREF_ENUM_SHADER_QUALITY));
    ModeSetBoth(device, GR_METRIC_TEXTURE_FILTER, (int) PrefGetValue(PREF_VALUE_TEX_FILTER_MODE));
    GrDeviceSetTitle(device, UI_PRODUCT_NAME);
}

bool ModeTry (HGrDevice device, unsigned mode) {
    GrDeviceSetMode(device, mode);
    return GrDeviceValidate(device) != 0;
}

bool ModeTryStored (HGrDevice device) {
    if (ParamGetFlag(PARAM_FLAG_MCE) || !(PrefGetFlag(PREF_FLAG_WINDOWED) || ParamGetFlag(PARAM_FLAG_WINDOWED))) {
        if (ModeTry(device, GR_MODE_FULLSCREEN))
            return true;
    }
    if (PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN)) {
        PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, MODE_BORDERLESS_MIGRATED);
        PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 0);
    }
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS,
                          (int) PrefGetValue(PREF_VALUE_SCREEN_BORDERLESS));
    return ModeTry(device, GR_MODE_WINDOWED);
}

bool ModeTryFallbacks (HGrDevice device) {
    ModeSetBoth(device, GR_METRIC_MULTISAMPLE, 0);
    for (const ModeFallback & fallback : s_modeFallbacks) {
        ModeSetFullscreen(device, fallback.cx, fallback.cy, 0, fallback.bits);
        if (ModeTry(device, GR_MODE_FULLSCREEN))
            return true;
    }
    return false;
}

} // namespace

HGrDevice UiApiChooseDisplayMode (bool resetChord) {
    HGrDevice device = GrDeviceCreate(0, 0, nullptr);
    if (!device)
        return nullptr;
    ModeApplyPrefs(device, resetChord);
    if (ModeTryStored(device) || ModeTryFallbacks(device))
        return device;
    HandleClose(device);
    return nullptr;
}
