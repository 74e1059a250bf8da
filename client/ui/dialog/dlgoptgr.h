#pragma once
// The graphics options page (DlgOptGraphicsProc in dlgoptions.h), which
// hosts the advanced graphics panel (dlgoptgraphicsadv.h) as its child 0. The page owns the display
// mode, refresh rate, multisampling, interface size and the quality preset;
// the panel the single detail settings. Both apply a change at once and store
// it in its preference; each tells the other when it changed something the
// other shows.

#include "engine/frame/frame.h"

// Children of the page.
enum : FrameChildCode {
    DLG_OPT_GR_CHILD_ADVANCED   = 0,
    DLG_OPT_GR_CHILD_COUNTDOWN  = 8,  // while a full-screen change waits for the player
    DLG_OPT_GR_CHILD_FAILURE    = 9,  // while the "cannot use this mode" message is up
    DLG_OPT_GR_CHILD_RESOLUTION = 11,
    DLG_OPT_GR_CHILD_REFRESH    = 12,
    DLG_OPT_GR_CHILD_MULTISAMPLE = 13,
    DLG_OPT_GR_CHILD_QUALITY    = 14,
    DLG_OPT_GR_CHILD_SCALE      = 15,
};

// Preference flags of the graphics settings without a name in pref.h.
enum : unsigned {
    DLG_OPT_GR_FLAG_POST_PROCESS      = 44,
    DLG_OPT_GR_FLAG_WINDOWED          = 46,
    DLG_OPT_GR_FLAG_VERTICAL_SYNC     = 65,
    DLG_OPT_GR_FLAG_PLAYER_RESOLUTION = 82,
    DLG_OPT_GR_FLAG_NO_LOD            = 84,
};

// Map preferences of the terrain settings.
enum : unsigned {
    DLG_OPT_GR_MAP_REFLECTIONS = 1,
    DLG_OPT_GR_MAP_TERRAIN     = 2,
    DLG_OPT_GR_MAP_NO_LOD      = 3,
};

// The detail settings that the quality presets and the panel share; each is
// applied where it takes effect and stored in its preference.
enum DlgOptGrSetting : unsigned {
    DLG_OPT_GR_TERRAIN,            // map preference 2, enum TerrainQuality
    DLG_OPT_GR_REFLECTIONS,        // map preference 1, enum Reflections
    DLG_OPT_GR_SHADER_QUALITY,     // metric 9 of the windowed and full-screen modes, enum ShaderQuality
    DLG_OPT_GR_TEXTURE_FILTER,     // metric 12 of both modes, value TexFilterMode
    DLG_OPT_GR_SHADOWS,            // the agents' shadow preference, enum ShadowQuality
    DLG_OPT_GR_TEXTURE_LOD,        // metric 13 of both modes, value TextureLod
    DLG_OPT_GR_POST_PROCESS,       // post-processing on (detected) or off, flag PostProcess
    DLG_OPT_GR_PLAYER_RESOLUTION,  // flag PlayerResolution
    DLG_OPT_GR_SETTINGS,
};
void DlgOptGrApplySetting (DlgOptGrSetting setting, uint32_t value);
// Sets the metric in the windowed mode, then in the full-screen one.
void DlgOptGrSetModesMetric (unsigned metric, int value);
