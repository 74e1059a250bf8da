// Each detail setting goes where it takes effect and into its preference in
// one place, so the quality presets and the advanced panel cannot drift
// apart in what a setting touches.

#include "client/ui/dialog/dlgoptgr.h"
#include "client/pref/pref.h"
#include "engine/gr/gr.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "engine/services/postproc/postproc.h"
#include "base/rtl/error.h"

void DlgOptGrSetModesMetric (unsigned metric, int value) {
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, metric, value);
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, metric, value);
}

void DlgOptGrApplySetting (DlgOptGrSetting setting, uint32_t value) {
    switch (setting) {
        case DLG_OPT_GR_TERRAIN:
            MapPrefSet(DLG_OPT_GR_MAP_TERRAIN, value);
            PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, (int32_t) value);
            return;
        case DLG_OPT_GR_REFLECTIONS:
            MapPrefSet(DLG_OPT_GR_MAP_REFLECTIONS, value);
            PrefSetEnum(PREF_ENUM_REFLECTIONS, (int32_t) value);
            return;
        case DLG_OPT_GR_SHADER_QUALITY:
            DlgOptGrSetModesMetric(GR_METRIC_SHADER_QUALITY, (int) value);
            PrefSetEnum(PREF_ENUM_SHADER_QUALITY, (int32_t) value);
            return;
        case DLG_OPT_GR_TEXTURE_FILTER:
            DlgOptGrSetModesMetric(GR_METRIC_TEXTURE_FILTER, (int) value);
            PrefSetValue(PREF_VALUE_TEX_FILTER_MODE, value);
            return;
        case DLG_OPT_GR_SHADOWS:
            AvSetShadowPref(0, value);
            PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, (int32_t) value);
            return;
        case DLG_OPT_GR_TEXTURE_LOD:
            DlgOptGrSetModesMetric(GR_METRIC_TEXTURE_LOD, (int) value);
            PrefSetValue(PREF_VALUE_TEXTURE_LOD, value);
            return;
        case DLG_OPT_GR_POST_PROCESS:
            if (value)
                PostProcDetectSupport();
            else
                PostProcShutdown();
            PrefSetFlag(DLG_OPT_GR_FLAG_POST_PROCESS, value != 0);
            return;
        case DLG_OPT_GR_PLAYER_RESOLUTION:
            PrefSetFlag(DLG_OPT_GR_FLAG_PLAYER_RESOLUTION, value != 0);
            return;
        case DLG_OPT_GR_SETTINGS:
            break;
    }
    ErrorAssert("setting < DLG_OPT_GR_SETTINGS", __FILE__, __LINE__);
}
