// The quality slider is a shortcut over the detail settings: each position
// is a row of values that the advanced panel could set one by one.

#include "client/ui/dialog/dlgoptgr_local.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "engine/services/postproc/postproc.h"
#include "base/rtl/error.h"

#include <algorithm>

namespace {

// Applied in this order, each with its value for the positions 0 to 3.
struct DlgGrPreset {
    DlgOptGrSetting setting;
    uint32_t        values[DLG_OPT_GR_QUALITY_MAX + 1];
};

const DlgGrPreset s_dlgGrPresets[] = {
    { DLG_OPT_GR_TERRAIN, { 1, 2, 3, 3 } },
    { DLG_OPT_GR_REFLECTIONS, { 0, 1, 2, 3 } },
    { DLG_OPT_GR_SHADER_QUALITY, { 1, 2, 3, 3 } },
    { DLG_OPT_GR_TEXTURE_FILTER, { 0, 0, 0, 1 } },
    { DLG_OPT_GR_SHADOWS, { 1, 2, 3, 4 } },
    { DLG_OPT_GR_TEXTURE_LOD, { 1, 0, 0, 0 } },
    { DLG_OPT_GR_POST_PROCESS, { 0, 0, 1, 1 } },
    { DLG_OPT_GR_PLAYER_RESOLUTION, { 0, 0, 0, 1 } },
};

constexpr unsigned DLGGR_REFLECTIONS_TOP = 3;
constexpr unsigned DLGGR_SHADOWS_TOP     = 4;

} // namespace

void DlgOptGrApplyQuality (int quality) {
    if (quality < 0 || quality > DLG_OPT_GR_QUALITY_MAX)
        ASSERT_SWITCH(quality);
    for (const DlgGrPreset & preset : s_dlgGrPresets)
        DlgOptGrApplySetting(preset.setting, preset.values[quality]);
    MapApplyTerrainPrefs();
}

int DlgOptGrCurrentQuality () {
    // The terrain quality runs from 0 to 4 (it may come from a preference
    // blob a server keeps); the presets use 1 to 3, and the ends take the
    // nearest.
    const unsigned texPref = std::clamp(MapPrefGet(DLG_OPT_GR_MAP_TERRAIN), 1u, 3u);
    int            quality = (int) texPref - 1;
    if (quality < 2 && PostProcIsSupported())
        quality = 2;
    if (MapPrefGet(DLG_OPT_GR_MAP_REFLECTIONS) == DLGGR_REFLECTIONS_TOP && AvGetShadowPref(0) == DLGGR_SHADOWS_TOP)
        quality = 3;
    return quality;
}
