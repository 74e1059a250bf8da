#include "client/ui/uiscreen.h"

#include "base/os/install.h"
#include "base/os/ospath.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "client/comm/commcli.h"
#include "client/param/param.h"
#include "client/present/av.h"
#include "engine/frame/frame.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "engine/gr/grimage.h"
#include "engine/map/map.h"
#include "engine/model/model.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr unsigned UI_SHOT_CHANNEL      = COMM_CHANNEL_NOTICE;
constexpr unsigned UI_SHOT_TEXT_SAVED   = 1862;
constexpr unsigned UI_SHOT_TEXT_NO_FILE = 1863;
constexpr unsigned UI_SHOT_NUMBERS      = 1000;  // 1 to 999 are names
constexpr unsigned UI_SHOT_DIGITS       = 3;
constexpr unsigned UI_SHOT_SHADOW_MIN   = 3;
constexpr unsigned UI_SHOT_DETAIL       = 3;
constexpr unsigned UI_SHOT_MODE_FULL    = 0;
constexpr unsigned UI_SHOT_MODE_WINDOW  = 2;

struct UiShotSaved {
    bool     interfaceHidden;
    unsigned reflections;
    unsigned terrainQuality;
    unsigned shadow;
    int      textureLod;
};

bool        s_waitComplete;
UiShotSaved s_uiShotSaved;

void UiShotSetTextureLod (int value) {
    GrDeviceSetModeMetric(nullptr, UI_SHOT_MODE_FULL, GR_METRIC_TEXTURE_LOD, value);
    GrDeviceSetModeMetric(nullptr, UI_SHOT_MODE_WINDOW, GR_METRIC_TEXTURE_LOD, value);
}

void UiShotSetDetail (unsigned reflections, unsigned terrainQuality, unsigned shadow, int textureLod) {
    MapPrefSet(MAP_PREF_TERRAIN_QUALITY, terrainQuality);
    MapPrefSet(MAP_PREF_REFLECTIONS, reflections);
    AvSetShadowPref(0, shadow);
    UiShotSetTextureLod(textureLod);
    MapApplyTerrainPrefs();
}

// The number of a name "qv" followed by three digits and an extension, or 0.
unsigned UiShotNumberOf (const wchar_t path[]) {
    const wchar_t * name = PathFindFileName(path);
    const wchar_t * dot  = PathGetExtension(name);
    if (dot - name < (ptrdiff_t) UI_SHOT_DIGITS)
        return 0;
    unsigned number = 0;
    for (const wchar_t * digit = dot - UI_SHOT_DIGITS; digit < dot; ++digit) {
        if (*digit < L'0' || *digit > L'9')
            return 0;
        number = number * 10 + (unsigned) (*digit - L'0');
    }
    return number;
}

} // namespace

void UiScreenshotBegin (bool keepInterface) {
    if (s_waitComplete)
        return;
    s_uiShotSaved.interfaceHidden = !keepInterface;
    if (!keepInterface) {
        FrameShowInterface(false);
        AvHideAgents();
    }
    FrameShowCursor(false);
    ModelDisableImpostors(true);
    s_uiShotSaved.reflections    = MapPrefGet(MAP_PREF_REFLECTIONS);
    s_uiShotSaved.terrainQuality = MapPrefGet(MAP_PREF_TERRAIN_QUALITY);
    s_uiShotSaved.shadow         = AvGetShadowPref(0);
    s_uiShotSaved.textureLod     = GrDeviceGetModeMetric(nullptr, GrDeviceGetMode(nullptr), GR_METRIC_TEXTURE_LOD);
    UiShotSetDetail(UI_SHOT_DETAIL, UI_SHOT_DETAIL, std::max(s_uiShotSaved.shadow, UI_SHOT_SHADOW_MIN), 0);
    s_waitComplete = true;
}

void UiScreenshotTake () {
    ASSERT(s_waitComplete);
    wchar_t path[UI_SCREENSHOT_PATH_CHARS];
    if (!UiScreenshotMakePath(UI_SCREENSHOT_PATH_CHARS, path))
        CommCliPostCodedText(UI_SHOT_CHANNEL, TextEncode(UI_SHOT_TEXT_NO_FILE));
    else if (UiScreenshotSave(UI_SCREENSHOT_PATH_CHARS, path))
        CommCliPostCodedText(UI_SHOT_CHANNEL,
                             TextEncodeParams(UI_SHOT_TEXT_SAVED, { { TEXT_PARAM_LITERAL_FIRST, path } }));
    if (s_uiShotSaved.interfaceHidden) {
        FrameShowInterface(true);
        AvShowAgents();
    }
    FrameShowCursor(true);
    ModelDisableImpostors(false);
    UiShotSetDetail(s_uiShotSaved.reflections, s_uiShotSaved.terrainQuality, s_uiShotSaved.shadow,
                    s_uiShotSaved.textureLod);
    s_waitComplete = false;
}

bool UiScreenshotMakePath (unsigned capacity, wchar_t outPath[]) {
    wchar_t folder[UI_SCREENSHOT_PATH_CHARS];
    InstallGetUserDataPath(folder, UI_SCREENSHOT_PATH_CHARS);
    PathCombine(folder, folder, L"Screens", UI_SCREENSHOT_PATH_CHARS);
    if (PathCreateDirectory(folder, PATH_CREATE_PARENTS) != PATH_CREATE_OK)
        return false;

    wchar_t pattern[UI_SCREENSHOT_PATH_CHARS];
    PathCombine(pattern, folder, L"qv???.???", UI_SCREENSHOT_PATH_CHARS);
    TArray<PathFindEntry> entries;
    PathFindFiles(&entries, pattern, PATH_FIND_FILES);
    bool     used[UI_SHOT_NUMBERS] = {};
    unsigned largest = 0;
    for (unsigned i = 0; i < entries.Count(); ++i) {
        const unsigned number = UiShotNumberOf(entries[i].path);
        largest      = std::max(largest, number);
        used[number] = true;
    }

    unsigned next = largest + 1;
    if (next >= UI_SHOT_NUMBERS) {
        next = 1;
        while (next < UI_SHOT_NUMBERS && used[next])
            ++next;
        if (next == UI_SHOT_NUMBERS)
            return false;
    }
    wchar_t name[16];
    StrPrintf(name, arrsize(name), L"qv%03u.jpg", next);
    PathCombine(outPath, folder, name, capacity);
    return true;
}

bool UiScreenshotSave (unsigned capacity, wchar_t path[]) {
    const int width  = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX);
    const int height = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY);
    if (width <= 0 || height <= 0)
        return false;
    const Coord2u dims = { (unsigned) width, (unsigned) height };
    ImgLevelChain screen = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB_8888, dims, ImgLevels(screen)[0]);
    if (!ParamGetFlag(PARAM_FLAG_BMP) && GrImageSave(path, screen, nullptr, GR_FORMAT_XRGB_8888, dims, 1)) {
        GrImageFree(screen);
        return true;
    }
    PathReplaceExtension(path, path, L".bmp", capacity);
    ImgLevelChain rgb = GrImageAlloc(GR_FORMAT_RGB_888, dims, 1, nullptr);
    GrImageBlt(rgb, nullptr, GR_FORMAT_RGB_888, screen, nullptr, GR_FORMAT_ARGB_8888, dims, 1, 0);
    const bool saved = GrImageSave(path, rgb, nullptr, GR_FORMAT_RGB_888, dims, 1);
    GrImageFree(rgb);
    GrImageFree(screen);
    return saved;
}
