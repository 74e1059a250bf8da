// The start-up record for the UI, written field by field.

#include "client/main/main_local.h"

#include "base/os/osinput.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/param/param.h"
#include "client/pref/pref.h"

// The strings fill the gaps between their neighbours exactly.
STATIC_ASSERT(STARTUP_EMAIL + 2 * STARTUP_EMAIL_CHARS == STARTUP_RESET_CHORD);
STATIC_ASSERT(STARTUP_PASSWORD + 2 * STARTUP_PASSWORD_CHARS == STARTUP_CHARACTER);
STATIC_ASSERT(STARTUP_CHARACTER + 2 * STARTUP_CHARACTER_CHARS == STARTUP_REFLECTIONS);
STATIC_ASSERT(STARTUP_SOUND_QUALITY + 4 == STARTUP_INFO_BYTES);

namespace {

// Preference flags the record carries.
enum : unsigned {
    MAIN_PREF_POST_PROCESS        = 44,
    MAIN_PREF_SOUND_EAX           = 54,
    MAIN_PREF_SOUND_GLOBAL_FOCUS  = 55,
    MAIN_PREF_SOUND_HARDWARE_3D   = 56,
    MAIN_PREF_SOUND_OPTIMIZE_STEREO = 78,
    MAIN_PREF_NO_LOD              = 84,
};

void MainPutWord (uint8_t record[], unsigned offset, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        record[offset + i] = (uint8_t) (value >> (8 * i));
}

void MainPutFlag (uint8_t record[], unsigned offset, uint32_t value) {
    MainPutWord(record, offset, value ? 1 : 0);
}

// Cut to the field, always terminated.
void MainPutString (uint8_t record[], unsigned offset, const wchar_t text[], unsigned chars) {
    unsigned i = 0;
    for (; i + 1 < chars && text[i]; ++i) {
        record[offset + 2 * i]     = (uint8_t) text[i];
        record[offset + 2 * i + 1] = (uint8_t) ((uint16_t) text[i] >> 8);
    }
    record[offset + 2 * i]     = 0;
    record[offset + 2 * i + 1] = 0;
}

// The option when given, else the preference.
const wchar_t * MainOptionOrPref (unsigned option, unsigned pref) {
    const wchar_t * text = ParamGetString(option);
    return text && text[0] ? text : PrefGetString(pref);
}

} // namespace

void MainFillStartupInfo (uint8_t record[STARTUP_INFO_BYTES]) {
    MemZero(record, STARTUP_INFO_BYTES);
    MainPutWord(record, STARTUP_OPTION_BITS,
                (ParamGetFlag(PARAM_FLAG_STARTUP_BIT0) ? 1u : 0u) | (ParamGetFlag(PARAM_FLAG_STARTUP_BIT1) ? 2u : 0u));

    const wchar_t * email = MainOptionOrPref(PARAM_STRING_EMAIL, PREF_STRING_EMAIL);
    if (!email)
        ErrorAssert("email", __FILE__, __LINE__);
    MainPutString(record, STARTUP_EMAIL, email, STARTUP_EMAIL_CHARS);
    MainPutString(record, STARTUP_PASSWORD, ParamGetString(PARAM_STRING_PASSWORD), STARTUP_PASSWORD_CHARS);
    const wchar_t * character = MainOptionOrPref(PARAM_STRING_CHARACTER, PREF_STRING_SECURITY_CHARACTER_NAME);
    if (!character)
        ErrorAssert("securityCharacterName", __FILE__, __LINE__);
    MainPutString(record, STARTUP_CHARACTER, character, STARTUP_CHARACTER_CHARS);

    MainPutFlag(record, STARTUP_SOUND_EAX, PrefGetFlag(MAIN_PREF_SOUND_EAX));
    MainPutFlag(record, STARTUP_OPTIMIZE_STEREO, PrefGetFlag(MAIN_PREF_SOUND_OPTIMIZE_STEREO));
    MainPutFlag(record, STARTUP_POST_PROCESS, PrefGetFlag(MAIN_PREF_POST_PROCESS));
    MainPutFlag(record, STARTUP_SOUND_GLOBAL_FOCUS, PrefGetFlag(MAIN_PREF_SOUND_GLOBAL_FOCUS));
    MainPutFlag(record, STARTUP_SOUND_HARDWARE_3D, PrefGetFlag(MAIN_PREF_SOUND_HARDWARE_3D));
    MainPutWord(record, STARTUP_REFLECTIONS, (uint32_t) PrefGetEnum(PREF_ENUM_REFLECTIONS));
    MainPutWord(record, STARTUP_SHADOW_QUALITY, (uint32_t) PrefGetEnum(PREF_ENUM_SHADOW_QUALITY));
    MainPutWord(record, STARTUP_TERRAIN_QUALITY, (uint32_t) PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY));
    MainPutWord(record, STARTUP_TEXTURE_LOD, PrefGetValue(PREF_VALUE_TEXTURE_LOD));
    MainPutFlag(record, STARTUP_NO_LOD, PrefGetFlag(MAIN_PREF_NO_LOD));
    MainPutWord(record, STARTUP_VOL_MASTER, PrefGetValue(PREF_VALUE_VOL_MASTER));
    MainPutWord(record, STARTUP_VOL_MUSIC, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    MainPutWord(record, STARTUP_VOL_BACKGROUND, PrefGetValue(PREF_VALUE_VOL_BACKGROUND));
    MainPutWord(record, STARTUP_VOL_DIALOG, PrefGetValue(PREF_VALUE_VOL_DIALOG));
    MainPutWord(record, STARTUP_VOL_EFFECT, PrefGetValue(PREF_VALUE_VOL_EFFECT));
    MainPutWord(record, STARTUP_VOL_UI, PrefGetValue(PREF_VALUE_VOL_UI));
    MainPutWord(record, STARTUP_SOUND_QUALITY, PrefGetValue(PREF_VALUE_SOUND_QUALITY));

    const MainHooks & hooks = MainGetHooks();
    bool chord = hooks.isKeyDown(KEY_ALT) && hooks.isKeyDown(KEY_CTRL) && hooks.isKeyDown(KEY_SHIFT);
    MainPutWord(record, STARTUP_RESET_CHORD, chord ? 1 : 0);
}
