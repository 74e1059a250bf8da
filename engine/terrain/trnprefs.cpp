// The terrain preferences of the process and their application to a terrain.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"

namespace {

struct TrnPrefs {
    unsigned reflections;
    unsigned texQuality;
};

TrnPrefs s_prefs = { 1, 2 };

}  // namespace

unsigned TrnPrefGet (unsigned pref) {
    switch (pref) {
        case MAP_PREF_REFLECTIONS: return s_prefs.reflections;
        case MAP_PREF_TERRAIN_QUALITY: return s_prefs.texQuality;
        default: ASSERT_SWITCH("Invalid pref");
    }
}

void TrnPrefSet (unsigned pref, unsigned value) {
    switch (pref) {
        case MAP_PREF_REFLECTIONS:
            s_prefs.reflections = value;
            ASSERT(s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM);
            break;
        case MAP_PREF_TERRAIN_QUALITY:
            s_prefs.texQuality = value;
            ASSERT(s_prefs.texQuality < MAP_PREF_TEX_QUALITY_TERM);
            break;
    }
}

void TrnApplyPrefs (TerrainRecord * terrain) {
    TrnValidate(terrain);
    if (s_prefs.texQuality == terrain->texturing.texQuality)
        return;
    TrnTexturingSetQuality(&terrain->texturing, s_prefs.texQuality);
    TrnRequestRect(terrain, terrain->update.visible, 0);
    terrain->update.flags |= TRN_UPDATE_RESCAN;
    if (terrain->taskMgr.m_taskCount)
        TrnFlushTasks(terrain);
}
