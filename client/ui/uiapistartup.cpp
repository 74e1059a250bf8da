// UiInitialize and UiDestroy: the device, the frame system and the settings
// of the start-up record, brought up in dependency order and taken down in
// reverse. The record's password is kept only until the automatic login has
// used it.

#include "client/ui/ui.h"
#include "client/ui/uiapi_local.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/services/url.h"
#include "client/alert/alert.h"
#include "client/const/constkey.h"
#include "client/const/consttext.h"
#include "client/main/main.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uicontext.h"
#include "client/ui/uilanguage.h"
#include "engine/controls/ctltextml.h"
#include "engine/event/event.h"
#include "engine/frame/frame.h"
#include "engine/frame/frtext.h"
#include "engine/map/map.h"
#include "engine/model/model.h"
#include "engine/services/postproc/postproc.h"
#include "engine/sound/snd.h"

#include <iterator>

namespace {

constexpr unsigned START_LANGUAGE_LAST         = 10;
constexpr unsigned START_PREF_AUDIO_MATCH_TEXT = 19;
constexpr uint32_t START_NOSHADERS_CAPS        = 0xc08000;
constexpr unsigned START_KEY_BINDINGS          = 117;
constexpr uint32_t START_FILE_EFFECTS          = 206255;
constexpr uint32_t START_FILE_FORMS            = 96337;
// The image dragged from a marked-up text's anchors.
constexpr uint32_t START_FILE_DRAG_IMAGE       = 192402;
constexpr float    START_DRAG_IMAGE_SIZE       = 16;
constexpr float    START_DRAG_IMAGE_RISE       = 3;
constexpr char     START_DRIVER_ERROR[]        = "Driver internal error encountered.";

enum : unsigned {
    START_MAP_PREF_REFLECTIONS = 1,
    START_MAP_PREF_TERRAIN     = 2,
    START_MAP_PREF_NO_LOD      = 3,
};

// The record as the create event brought it, and its texts decoded.
struct StartupCopy {
    uint8_t record[STARTUP_INFO_BYTES];
    wchar_t email[STARTUP_EMAIL_CHARS];
    wchar_t password[STARTUP_PASSWORD_CHARS];
    wchar_t character[STARTUP_CHARACTER_CHARS];
};

StartupCopy s_startup;
// Until the frame system is shut down: FrameInit keeps this very handle.
HGrDevice   s_device;

uint32_t StartWord (unsigned offset) {
    uint32_t value;
    MemCopy(&value, s_startup.record + offset, sizeof(value));
    return value;
}

float StartVolume (unsigned offset) {
    return (float) StartWord(offset) / 100.0f;
}

void StartText (unsigned offset, unsigned chars, wchar_t dest[]) {
    static_assert(sizeof(wchar_t) == sizeof(uint16_t), "the record holds UTF-16");
    MemCopy(dest, s_startup.record + offset, chars * sizeof(wchar_t));
    dest[chars - 1] = 0;
}

void StartCopyRecord (const void * record) {
    MemCopy(s_startup.record, record, STARTUP_INFO_BYTES);
    StartText(STARTUP_EMAIL, STARTUP_EMAIL_CHARS, s_startup.email);
    StartText(STARTUP_PASSWORD, STARTUP_PASSWORD_CHARS, s_startup.password);
    StartText(STARTUP_CHARACTER, STARTUP_CHARACTER_CHARS, s_startup.character);
}

void StartForgetRecord () {
    MemZeroSecure(&s_startup, sizeof(s_startup));
}

void StartOnDriverError (const EventRecord *, const void *) {
    AlertShow(ConstTextEmbGetString(UI_TEXTEMB_DRIVER_ERROR), URL_ID_DRIVER_FAILURE);
    LogPrintf(LOG_ERROR, "%s", START_DRIVER_ERROR);
    EventContextRequestShutdown();
}

// No login follows a failed start: the record, password included, goes now.
void StartFail (HGrDevice device) {
    HandleCloseSafe(device);
    StartForgetRecord();
    EventContextRequestShutdown();
}

// The first of preferred, 0, 1, ... 10 that the use accepts.
void StartLanguage (unsigned preferred, unsigned use) {
    if (UiLanguageSet(preferred, use, nullptr))
        return;
    for (unsigned language = 0; language <= START_LANGUAGE_LAST; ++language)
        if (UiLanguageSet(language, use, nullptr))
            return;
}

void StartLanguages () {
    StartLanguage(PrefGetValue(PREF_VALUE_LANGUAGE), LANGUAGE_USE_TEXT);
    const unsigned audio = PrefGetFlag(START_PREF_AUDIO_MATCH_TEXT) ? PrefGetValue(PREF_VALUE_LANGUAGE)
                                                                    : PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO);
    StartLanguage(audio, LANGUAGE_USE_AUDIO);
}

void StartEngineSettings () {
    if (StartWord(STARTUP_POST_PROCESS))
        PostProcDetectSupport();
    MapPrefSet(START_MAP_PREF_REFLECTIONS, StartWord(STARTUP_REFLECTIONS));
    MapPrefSet(START_MAP_PREF_TERRAIN, StartWord(STARTUP_TERRAIN_QUALITY));
    MapPrefSet(START_MAP_PREF_NO_LOD, StartWord(STARTUP_NO_LOD) != 0);
    MapApplyTerrainPrefs();

    GmApiSetCameraFov((float) PrefGetValue(PREF_VALUE_CAMERA_FOV));
    GmApiSetCameraRotationSpeed((float) PrefGetValue(PREF_VALUE_CAMERA_ROTATION_SPEED) / 100.0f);
    AvSetShadowPref(0, StartWord(STARTUP_SHADOW_QUALITY));

    SndSetMasterVolume(StartVolume(STARTUP_VOL_MASTER));
    SndSetTypeVolume(SND_TYPE_MUSIC, StartVolume(STARTUP_VOL_MUSIC));
    SndSetTypeVolume(SND_TYPE_BACKGROUND, StartVolume(STARTUP_VOL_BACKGROUND));
    SndSetTypeVolume(SND_TYPE_EFFECTS, StartVolume(STARTUP_VOL_EFFECT));
    SndSetTypeVolume(SND_TYPE_DIALOG, StartVolume(STARTUP_VOL_DIALOG));
    SndSetTypeVolume(SND_TYPE_INTERFACE, StartVolume(STARTUP_VOL_UI));
    SndSetQuality((int) StartWord(STARTUP_SOUND_QUALITY));
    SndSetForceStereo(StartWord(STARTUP_OPTIMIZE_STEREO) != 0);
    SndSetHwAccel(StartWord(STARTUP_SOUND_HARDWARE_3D) != 0);
    SndSetEaxEnabled(StartWord(STARTUP_SOUND_EAX) != 0);
    SndSetPlayInBackground(StartWord(STARTUP_SOUND_GLOBAL_FOCUS) != 0);
}

void StartFonts () {
    const ConstFontRange * ranges = ConstFontGetRanges();
    FrameFontRange         frameRanges[FONT_RANGES];
    for (unsigned i = 0; i < FONT_RANGES; ++i)
        frameRanges[i] = { ranges[i].first, ranges[i].end };
    for (unsigned index = 0; index < FONTS; ++index) {
        const ConstFont & font = ConstFontGet(index);
        wchar_t           paths[FONT_RANGES][FILE_ID_MAX_PATH];
        const wchar_t *   names[FONT_RANGES];
        for (unsigned i = 0; i < FONT_RANGES; ++i) {
            paths[i][0] = 0;
            if (font.files[i])
                MakeArchiveFilePath(paths[i], font.files[i]->fileId);
            names[i] = paths[i];
        }
        FrameDefineFont(font.family, font.style, font.sizeClass, font.flag, { font.size, font.lineSize },
                        FONT_RANGES, names, frameRanges);
    }
    for (unsigned index = 0; index < TEXT_STYLES; ++index) {
        const ConstTextStyle & style = ConstTextStyleGet(index);
        const Argb color = 0xff000000 | (style.red & 0xff) << 16 | (style.green & 0xff) << 8 | (style.blue & 0xff);
        FrameDefineTextStyle(style.id, style.font, style.flags, color, style.name);
    }
}

} // namespace

bool UiInitialize (LogQueueReader **, const void * startupInfo) {
    ASSERT(startupInfo);
    UiContextCreate();
    StartCopyRecord(startupInfo);

    HGrDevice device = UiApiChooseDisplayMode(StartWord(STARTUP_RESET_CHORD) != 0);
    if (!device) {
        AlertShow(ConstTextEmbGetString(UI_TEXTEMB_NO_DISPLAY_MODE), URL_ID_3D_INIT_FAILURE);
        StartFail(nullptr);
        return false;
    }
    if (!UiApiCheckHardware(device)) {
        StartFail(device);
        return false;
    }

    EventHandlerRegister(EVENT_DEVICE_ERROR, StartOnDriverError, 0);
    GrDeviceSetDefault(device);
    if (ParamGetFlag(PARAM_FLAG_NOSHADERS))
        GrDeviceDisableCaps(device, START_NOSHADERS_CAPS);
    FrameInit(device);
    s_device = device;

    StartLanguages();
    UiLanguageInit();
    FrameSetUiScale(PrefGetEnum(PREF_ENUM_UI_SCALE));
    void * window = GrDeviceGetWindow(device);
    SndSetWindow(window);
    UiApiSetDeviceWindow(window);

    if (ParamGetFlag(PARAM_FLAG_NOUI)) {
        FrameShowInterface(false);
        AvHideAgents();
    }
    FrameSetKeyRemap(START_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    StartEngineSettings();

    const int textureLod = (int) StartWord(STARTUP_TEXTURE_LOD);
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_LOD, textureLod);
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_LOD, textureLod);
    ModelImpostorsCreate();
    ModelEffectsLoad(START_FILE_EFFECTS, nullptr);

    StartFonts();
    const UiArtName  dragImage(START_FILE_DRAG_IMAGE);
    const MathVec2   dragSize = { START_DRAG_IMAGE_SIZE, START_DRAG_IMAGE_SIZE };
    CtlTextMlSetBulletImage(dragImage, dragSize, { 0, 0 }, dragSize, { 0, START_DRAG_IMAGE_RISE });
    wchar_t forms[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(forms, START_FILE_FORMS);
    FrameLoadForms(forms);
    return true;
}

void UiDestroy () {
    if (s_device) {
        CtlTextMlSetBulletImage(nullptr, {}, {}, {}, {});
        EventHandlerUnregister(EVENT_DEVICE_ERROR, StartOnDriverError);
        SndSetWindow(nullptr);
        PostProcShutdown();
        ModelImpostorsRelease();
        FrameShutdown();
        HandleClose(s_device);
        s_device = nullptr;
        UiApiSetDeviceWindow(nullptr);
    }
    UiContextDestroy();
    StartForgetRecord();
}

const wchar_t * UiStartupGetEmail () {
    return s_startup.email;
}

const wchar_t * UiStartupGetPassword () {
    return s_startup.password;
}

const wchar_t * UiStartupGetCharacter () {
    return s_startup.character;
}

void UiStartupWipePassword () {
    MemZeroSecure(s_startup.password, sizeof(s_startup.password));
    MemZeroSecure(s_startup.record + STARTUP_PASSWORD, STARTUP_PASSWORD_CHARS * sizeof(wchar_t));
}
