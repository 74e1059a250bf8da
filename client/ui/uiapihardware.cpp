// Graphics hardware known to run the game badly: a device of the first
// table warns at every start; a new device of an unknown vendor, or of the
// second table, warns once and is remembered.

#include "client/ui/uiapi_local.h"

#include "base/os/oswindow.h"
#include "base/services/url.h"
#include "client/alert/alert.h"
#include "client/const/consttext.h"
#include "client/pref/pref.h"

#include <cstdint>

namespace {

constexpr unsigned HW_METRIC_DEVICE_ID = 17;
constexpr unsigned HW_METRIC_VENDOR_ID = 18;

struct HwRange {
    uint32_t vendor, first, last;
};

constexpr HwRange s_hwAlwaysWarned[] = {
    { 0x10de, 0x20, 0x20 },       { 0x10de, 0x28, 0x2d },     { 0x10de, 0x2e, 0x2f },
    { 0x10de, 0xa0, 0xa0 },       { 0x5333, 0x8a26, 0x8a26 }, { 0x5333, 0x8d04, 0x8d04 },
};

constexpr uint32_t s_hwKnownVendors[] = { 0x1002, 0x10de, 0x8086 };

constexpr HwRange s_hwWarnedOnce[] = {
    { 0x1002, 0x4337, 0x4337 }, { 0x1002, 0x4c59, 0x4c5a }, { 0x1002, 0x4c57, 0x4c57 }, { 0x1002, 0x5159, 0x515a },
    { 0x1002, 0x5144, 0x5144 }, { 0x1002, 0x5157, 0x5157 }, { 0x8086, 0x7800, 0x7800 }, { 0x8086, 0x7120, 0x712a },
    { 0x8086, 0x1132, 0x1132 }, { 0x8086, 0x2562, 0x2562 }, { 0x8086, 0x3582, 0x3582 }, { 0x8086, 0x2572, 0x2572 },
    { 0x10de, 0x100, 0x10f },   { 0x10de, 0x110, 0x11f },   { 0x10de, 0x150, 0x15f },
};

template <size_t N>
bool HwListed (const HwRange (&table)[N], uint32_t vendor, uint32_t device) {
    for (const HwRange & range : table)
        if (range.vendor == vendor && device >= range.first && device <= range.last)
            return true;
    return false;
}

bool HwKnownVendor (uint32_t vendor) {
    for (uint32_t known : s_hwKnownVendors)
        if (known == vendor)
            return true;
    return false;
}

bool HwShouldWarn (uint32_t vendor, uint32_t device) {
    if (HwListed(s_hwAlwaysWarned, vendor, device))
        return true;
    if (device == PrefGetValue(PREF_VALUE_LAST_DEVICE))
        return false;
    PrefSetValue(PREF_VALUE_LAST_DEVICE, device);
    return !HwKnownVendor(vendor) || HwListed(s_hwWarnedOnce, vendor, device);
}

} // namespace

bool UiApiCheckHardware (HGrDevice device) {
    const uint32_t deviceId = (uint32_t) GrDeviceGetMetric(device, HW_METRIC_DEVICE_ID);
    const uint32_t vendorId = (uint32_t) GrDeviceGetMetric(device, HW_METRIC_VENDOR_ID);
    if (!HwShouldWarn(vendorId, deviceId))
        return true;
    void * window = GrDeviceGetWindow(device);
    OsWindowMinimize(window);
    if (!AlertAsk(ConstTextEmbGetString(UI_TEXTEMB_HARDWARE_WARNING), ConstTextEmbGetString(UI_TEXTEMB_HARDWARE_QUESTION),
                  URL_ID_UNSUPPORTED_HARDWARE))
        return false;
    OsWindowRestore(window);
    return GrDeviceValidate(device) != 0;
}
