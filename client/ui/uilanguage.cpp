// The primary of each use is what the player chose and what the servers are
// told; an alternate only changes what the text system shows (or, for audio,
// what the store plays), so dropping it never talks to a server.

#include "client/ui/uilanguage.h"

#include "base/os/install.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/services/url.h"
#include "client/const/consttext.h"
#include "client/download/download.h"
#include "client/lang/langapi.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned UI_LANG_STRINGS_PER_FILE = 1024;
constexpr unsigned UI_LANG_DOWNLOAD_FLAGS   = 16;
constexpr unsigned UI_LANG_CHS              = TEXT_LANGUAGE_CHINESE_SIMP;
constexpr unsigned UI_LANG_CHT              = TEXT_LANGUAGE_CHINESE_TRAD;
constexpr unsigned UI_LANG_SERVER_LAST      = TEXT_LANGUAGE_RUSSIAN;
constexpr unsigned UI_LANG_TEXT_REFUSED     = 1382;
constexpr int      UI_LANG_TERRITORY_RESTRICTED_FIRST = 5;
constexpr int      UI_LANG_TERRITORY_RESTRICTED_LAST  = 6;
constexpr uint32_t UI_LANG_SCALE_ALTERNATE  = 2;
constexpr uint32_t UI_LANG_SCALE_KEEP_FONTS = 1;

// The text system learns the languages in this order.
constexpr unsigned UI_LANG_FILE_ORDER[] = { 0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10 };

int s_uiLangPrimary[LANGUAGE_USES]   = { -1, -1 };
int s_uiLangAlternate[LANGUAGE_USES] = { -1, -1 };

bool UiLangIsRestricted (int territory) {
    return territory >= UI_LANG_TERRITORY_RESTRICTED_FIRST && territory <= UI_LANG_TERRITORY_RESTRICTED_LAST;
}

bool UiLangIsOfUse (unsigned language, unsigned use) {
    if (!ValidateLanguage((int) language))
        return false;
    if (use == LANGUAGE_USE_TEXT)
        return LangIsTextLanguage(language);
    if (use == LANGUAGE_USE_AUDIO)
        return LangIsAudioLanguage(language);
    return false;
}

bool UiLangAllowed (unsigned language, unsigned use, unsigned * reason) {
    *reason = UI_LANGUAGE_REFUSED_NONE;
    if (!UiLangIsOfUse(language, use)) {
        *reason = UI_LANGUAGE_REFUSED_KIND;
        return false;
    }
    const unsigned state = UiGetState();
    // Before a login only the installation's region is known.
    if (state == UI_STATE_PREGAME_LOGIN || state == UI_STATE_NONE) {
        if (!UiLangIsRestricted(InstallRegGetTerritory()))
            return true;
        return language == UI_LANG_CHS || (use == LANGUAGE_USE_AUDIO && language == TEXT_LANGUAGE_ENGLISH);
    }
    if (MissionCliIsGameMaster())
        return true;
    if (state == UI_STATE_STORE && (language > UI_LANG_SERVER_LAST || language == UI_LANG_CHT)) {
        *reason = UI_LANGUAGE_REFUSED_STORE;
        return false;
    }
    if (!UiLangIsRestricted(GcApiGetHomeTerritory())) {
        if (language != UI_LANG_CHS)
            return true;
        *reason = UI_LANGUAGE_REFUSED_REGION;
        return false;
    }
    if (language == UI_LANG_CHS || (use == LANGUAGE_USE_AUDIO && language == TEXT_LANGUAGE_ENGLISH))
        return true;
    *reason = UI_LANGUAGE_REFUSED_RESTRICTED;
    return false;
}

// What the text system shows, and the font set it needs.
void UiLangShowText (unsigned language, uint32_t scaleFlags) {
    TextSetLanguage(language);
    FrameSetTextScale(language, scaleFlags);
}

uint32_t UiLangAlternateScale (unsigned language) {
    return UI_LANG_SCALE_ALTERNATE | (language == TEXT_LANGUAGE_ENGLISH ? UI_LANG_SCALE_KEEP_FONTS : 0);
}

void UiLangDownload (uint32_t fileId) {
    DownloadRequest(1, &fileId, UI_LANG_DOWNLOAD_FLAGS);
}

} // namespace

bool ValidateLanguage (int language) {
    return language >= 0 && language < (int) LANGUAGES;
}

int UiLanguageGetCurrent (unsigned use) {
    ASSERT((unsigned)use < LANGUAGE_USES);
    return s_uiLangAlternate[use] >= 0 ? s_uiLangAlternate[use] : s_uiLangPrimary[use];
}

int UiLanguageGetPrimary (unsigned use) {
    ASSERT((unsigned)use < LANGUAGE_USES);
    return s_uiLangPrimary[use];
}

bool UiLanguageIsAllowed (unsigned language, unsigned use, unsigned * outReason) {
    unsigned reason  = UI_LANGUAGE_REFUSED_NONE;
    const bool allowed = UiLangAllowed(language, use, &reason);
    if (outReason)
        *outReason = reason;
    return allowed;
}

bool UiLanguageSet (unsigned language, unsigned use, unsigned * outReason) {
    if (!UiLanguageIsAllowed(language, use, outReason))
        return false;
    UiLanguageSetPrimary(language, use);
    return true;
}

void UiLanguageSetPrimary (unsigned language, unsigned use) {
    ASSERT(ValidateLanguage((int) language));
    ASSERT((unsigned)use < LANGUAGE_USES);
    if ((int) language == s_uiLangPrimary[use])
        return;
    s_uiLangPrimary[use]   = (int) language;
    s_uiLangAlternate[use] = -1;
    if (use == LANGUAGE_USE_TEXT) {
        PrefSetValue(PREF_VALUE_LANGUAGE, language);
        TextSetLanguage(language);
        GcApiSetLanguage(language);
        UrlSetLanguage((int) language);
        MissionCliSetTextLanguage(language);
        FrameSetTextScale(language, 0);
    } else {
        MissionCliSetAudioLanguage(language);
        PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, language);
    }
}

unsigned UiLanguageGetDefault () {
    const unsigned user = OsGetUserLanguage();
    if (UiLanguageIsAllowed(user, LANGUAGE_USE_TEXT, nullptr))
        return user;
    for (unsigned language = 0; language <= UI_LANG_SERVER_LAST; ++language)
        if (UiLanguageIsAllowed(language, LANGUAGE_USE_TEXT, nullptr))
            return language;
    return user;
}

void UiLanguageApplyDefault () {
    const unsigned language = UiLanguageGetDefault();
    ASSERT(ValidateLanguage((int) language));
    UiLanguageSetPrimary(language, LANGUAGE_USE_TEXT);
    const unsigned text = (unsigned) s_uiLangPrimary[LANGUAGE_USE_TEXT];
    UiLanguageSetPrimary(LangGetAudioLanguage(text), LANGUAGE_USE_AUDIO);
}

void UiLanguageApplyDefaultAlternate () {
    const int current = UiLanguageGetCurrent(LANGUAGE_USE_TEXT);
    const unsigned target = current == (int) TEXT_LANGUAGE_ENGLISH ? UiLanguageGetDefault() : TEXT_LANGUAGE_ENGLISH;
    if ((int) target == current || !UiLanguageIsAllowed(target, LANGUAGE_USE_TEXT, nullptr))
        return;
    s_uiLangAlternate[LANGUAGE_USE_TEXT] = (int) target;
    UiLangShowText(target, UiLangAlternateScale(target));
}

void UiLanguageDropAlternates () {
    const int text = s_uiLangPrimary[LANGUAGE_USE_TEXT];
    if (ValidateLanguage(s_uiLangAlternate[LANGUAGE_USE_TEXT]) && ValidateLanguage(text)
        && UiLanguageIsAllowed((unsigned) text, LANGUAGE_USE_TEXT, nullptr)) {
        s_uiLangAlternate[LANGUAGE_USE_TEXT] = -1;
        UiLangShowText((unsigned) text, UI_LANG_SCALE_ALTERNATE);
    }
    const int audio = s_uiLangPrimary[LANGUAGE_USE_AUDIO];
    if (ValidateLanguage(s_uiLangAlternate[LANGUAGE_USE_AUDIO]) && ValidateLanguage(audio)
        && UiLanguageIsAllowed((unsigned) audio, LANGUAGE_USE_AUDIO, nullptr))
        s_uiLangAlternate[LANGUAGE_USE_AUDIO] = -1;
}

void UiLanguageSetAlternate (unsigned primaryLanguage, unsigned alternateLanguage, unsigned use) {
    ASSERT(ValidateLanguage((int) primaryLanguage));
    ASSERT(ValidateLanguage((int) alternateLanguage));
    ASSERT((unsigned)use < LANGUAGE_USES);
    const int current = UiLanguageGetCurrent(use);
    const unsigned target = (int) primaryLanguage != current ? primaryLanguage : alternateLanguage;
    if ((int) target == current || !UiLanguageIsAllowed(target, use, nullptr))
        return;
    s_uiLangAlternate[use] = (int) target;
    if (use == LANGUAGE_USE_TEXT)
        UiLangShowText(target, UiLangAlternateScale(target));
}

void UiLanguageResetAlternate () {
    const unsigned language = UiLanguageGetDefault();
    UiLanguageSetAlternate(language, language, LANGUAGE_USE_TEXT);
}

void UiLanguageCheckAfterLogin (FrameId rootFrame) {
    const int refused = s_uiLangPrimary[LANGUAGE_USE_TEXT];
    unsigned  reason  = UI_LANGUAGE_REFUSED_NONE;
    if (UiLanguageIsAllowed((unsigned) refused, LANGUAGE_USE_TEXT, &reason))
        return;
    UiLanguageApplyDefault();
    if (reason != UI_LANGUAGE_REFUSED_REGION)
        return;
    // The options window owns root child 0 and its key would take the box with it.
    if (FrameId old = FrameGetChild(rootFrame, UI_LANGUAGE_BOX_CHILD))
        FrameDestroy(old);
    CodedText name = TextEncode(LangGetNameTextId((unsigned) refused));
    UiMsgBoxCreate(rootFrame, UI_LANGUAGE_BOX_CHILD,
                   TextEncodeParams(UI_LANG_TEXT_REFUSED, { { TEXT_PARAM_CODED_FIRST, name } }), 0, 0);
}

void UiLanguageInit () {
    TextSetDownloadFunc(UiLangDownload, UI_LANG_STRINGS_PER_FILE);
    for (unsigned language : UI_LANG_FILE_ORDER) {
        const ConstFileRef * const * refs = ConstTextGetFileIds(language);
        wchar_t         paths[TEXT_FILES][FILE_ID_MAX_PATH];
        const wchar_t * files[TEXT_FILES];
        for (unsigned file = 0; file < TEXT_FILES; ++file) {
            paths[file][0] = 0;
            if (refs[file])
                MakeArchiveFilePath(paths[file], refs[file]->fileId);
            files[file] = paths[file];
        }
        TextSetLanguageFiles(language, TEXT_FILES, files);
    }
}
