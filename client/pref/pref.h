#pragma once
// The player's settings. Every preference has a kind (enum, flag, string,
// value, window, and the one key-binding table) and a location: the account
// and character preferences live on the servers as blobs the client builds
// and reads itself, the local ones in the "Prefs" section of the profile in
// archive file 3. Ids are row indices of the kind's table. A change schedules
// a delayed save of its location (3 s, 30 s for window placements) as a timer
// of the active event context; a context that plays back saves nothing. All
// calls run on the application context's thread.

#include <cstdint>

#include "base/os/osinput.h"
#include "base/rtl/error.h"

constexpr unsigned PREF_ENUMS   = 8;
constexpr unsigned PREF_FLAGS   = 93;
constexpr unsigned PREF_STRINGS = 3;
constexpr unsigned PREF_VALUES  = 41;
constexpr unsigned PREF_WINDOWS = 102;

constexpr unsigned PREF_STRING_CHARS = 256;

enum : unsigned {
    PREF_LOCATION_ACCT  = 0,
    PREF_LOCATION_CHAR  = 1,
    PREF_LOCATION_LOCAL = 2,
    PREF_LOCATION_COUNT = 3,
};

enum : unsigned {
    PREF_ENUM_CHAR_SORT_ORDER = 0,
    PREF_ENUM_MULTI_SAMPLE    = 1,
    PREF_ENUM_REFLECTIONS     = 2,
    PREF_ENUM_SHADER_QUALITY  = 3,
    PREF_ENUM_SHADOW_QUALITY  = 4,
    PREF_ENUM_TERRAIN_QUALITY = 5,
    PREF_ENUM_UI_SCALE        = 6,
    PREF_ENUM_FPS_LIMIT       = 7,
};

enum : unsigned {
    PREF_STRING_EMAIL                   = 0,
    PREF_STRING_SLOT_ORDER              = 1,
    PREF_STRING_SECURITY_CHARACTER_NAME = 2,
};

enum : unsigned {
    PREF_VALUE_AUTO_TOURN_PARTY_SORT      = 0,
    PREF_VALUE_CHAT_STATE                 = 1,
    PREF_VALUE_CHAT_TAB                   = 2,
    PREF_VALUE_FLOATER_SCALE              = 7,
    PREF_VALUE_FULLSCREEN_GAMMA           = 8,
    PREF_VALUE_INVENTORY_BAG              = 9,
    PREF_VALUE_LANGUAGE                   = 10,
    PREF_VALUE_LANGUAGE_AUDIO             = 11,
    PREF_VALUE_LAST_DEVICE                = 12,
    PREF_VALUE_REFRESH                    = 13,
    PREF_VALUE_SCREEN_SIZE_X              = 14,
    PREF_VALUE_SCREEN_SIZE_Y              = 15,
    PREF_VALUE_SKILL_LIST_FILTER_RARITY   = 16,
    PREF_VALUE_SKILL_LIST_SORT_METHOD     = 17,
    PREF_VALUE_SKILL_LIST_VIEW_MODE       = 18,
    PREF_VALUE_SOUND_QUALITY              = 19,
    PREF_VALUE_STORAGE_BAG_PAGE           = 20,
    PREF_VALUE_TERRITORY                  = 21,
    PREF_VALUE_TEXTURE_LOD                = 22,
    PREF_VALUE_TEX_FILTER_MODE            = 23,
    PREF_VALUE_VOL_BACKGROUND             = 24,
    PREF_VALUE_VOL_DIALOG                 = 25,
    PREF_VALUE_VOL_EFFECT                 = 26,
    PREF_VALUE_VOL_MUSIC                  = 27,
    PREF_VALUE_VOL_UI                     = 28,
    PREF_VALUE_VOTE                       = 29,
    PREF_VALUE_WINDOW_POS_X               = 30,
    PREF_VALUE_WINDOW_POS_Y               = 31,
    PREF_VALUE_WINDOW_SIZE_X              = 32,
    PREF_VALUE_WINDOW_SIZE_Y              = 33,
    PREF_VALUE_SEALED_SEED                = 34,
    PREF_VALUE_SEALED_COUNT               = 35,
    PREF_VALUE_CAMERA_FOV                 = 36,
    PREF_VALUE_CAMERA_ROTATION_SPEED      = 37,
    PREF_VALUE_SCREEN_BORDERLESS          = 38,
    PREF_VALUE_VOL_MASTER                 = 39,
    PREF_VALUE_CLOCK_MODE                 = 40,
};

// Flags that carry the chat filter mode.
enum : unsigned {
    PREF_FLAG_CHAT_FILTER_2 = 2,
    PREF_FLAG_CHAT_FILTER_0 = 3,
};

// Broadcast with FrameBroadcastMsg: PrefChangeMsg, or PrefWindowChangeMsg
// for a window.
enum : unsigned {
    UI_MSG_PREF_ENUM_CHANGED   = 0x1000013E,  // {enum id, new index}
    UI_MSG_PREF_FLAG_CHANGED   = 0x1000013F,  // {flag id, new value}
    UI_MSG_PREF_VALUE_CHANGED  = 0x10000140,  // {value id, current value}
    UI_MSG_PREF_WINDOW_CHANGED = 0x10000141,  // {window id, the stored record}
};

// Window flag bits.
enum : uint32_t {
    PREF_WINDOW_VISIBLE = 0x1,
    PREF_WINDOW_DEFAULT = 0x2,   // never placed
    PREF_WINDOW_ANCHORS = 0x3C,  // bits 2 to 5: edge anchors
};

struct PrefWindow {
    uint32_t flags;
    float    coords[4];
};

// The form in which the frame toolkit places windows.
struct PrefPlacement {
    uint32_t flags;
    float    coords[4];
};

STATIC_ASSERT(sizeof(PrefWindow) == 20);
STATIC_ASSERT(sizeof(PrefPlacement) == 20);

struct PrefChangeMsg {
    unsigned id;
    uint32_t value;
};

struct PrefWindowChangeMsg {
    unsigned           id;
    const PrefWindow * window;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(PrefWindowChangeMsg) == 8);
#endif

void PrefInit ();
// Forgets the account and character settings (the player left the
// account): both locations clean, windows and their defaults back.
void PrefResetRemote ();
// Blobs from the servers; a malformed one is ignored or applied as far as it
// parses.
void PrefSetAccountData (unsigned bytes, const void * data);
void PrefSetCharacterData (unsigned bytes, const void * data);
// Writes the local file now when local settings are unsaved (shut-down).
void PrefFlushLocal ();

// Six words for the graphics options: 0 advanced shaders possible, 1 post
// processing, 2 reflections, 3 shadow quality, 4 terrain quality, 5 texture
// level-of-detail bias. Without a device the default adapter is asked.
void PrefCalcDeviceDefaults (bool useDevice, uint32_t out[6]);

int32_t          PrefGetEnum (unsigned id);
uint32_t         PrefGetFlag (unsigned id);
const wchar_t *  PrefGetString (unsigned id);
uint32_t         PrefGetValue (unsigned id);
void             PrefGetWindow (unsigned id, PrefWindow * window);
bool             PrefIsWindowVisible (unsigned id);
bool             PrefIsWindowDefault (unsigned id);
const uint32_t * PrefGetKeys ();
bool             PrefWindowEqual (const PrefWindow & a, const PrefWindow & b);
// 0 to 3: 3 for the home territories 5 and 6, else by flags 2 and 3.
unsigned         PrefGetChatFilterMode ();

// A value not in the list selects its first entry.
void PrefSetEnum (unsigned id, int32_t value);
void PrefSetFlag (unsigned id, uint32_t value);
void PrefSetString (unsigned id, const wchar_t text[]);
// A value that its clamp would change is a fatal error for the values that
// require the UI to stay in range; it is broadcast even when unchanged.
void PrefSetValue (unsigned id, uint32_t value);
void PrefSetKeys (unsigned count, const uint32_t table[]);
void PrefSetWindow (unsigned id, const PrefWindow & window);
void PrefSetWindowVisible (unsigned id, bool visible);
void PrefResetWindow (unsigned id);
void PrefSetChatFilterMode (unsigned mode);

void PrefWindowToPosition (const PrefWindow & window, PrefPlacement * placement);
void PrefPositionToWindow (unsigned id, const PrefPlacement & placement, PrefWindow * window);
