#pragma once
// Cinematic statements: the numbers, the operand definitions that drive the
// decoding of a script, and the colour palette of the fade and tint statements.

#include <cstdint>

constexpr unsigned CINE_STATEMENTS        = 95;
constexpr unsigned CINE_SOUND_CATEGORIES  = 4;
constexpr unsigned CINE_PALETTE_COLORS    = 10;

enum : uint32_t {
    CINE_STMT_MARK                                 = 1,
    CINE_STMT_POSITION_DEFINE                      = 8,
    CINE_STMT_POSITION_DEFINE_ON_TERRAIN           = 9,
    CINE_STMT_CINEMATIC_TIME                       = 10,
    CINE_STMT_FADE                                 = 11,
    CINE_STMT_FADE_COLOR                           = 12,
    CINE_STMT_SOUND_CATEGORY_VOLUME                = 13,
    CINE_STMT_SOUND_PLAY                           = 14,
    CINE_STMT_SOUND_PLAY_ON_CHARACTER              = 15,
    CINE_STMT_MUSIC_PLAY                           = 16,
    CINE_STMT_SOUND_PLAY_AT_POSITION               = 17,
    CINE_STMT_DIALOG_PLAY                          = 18,
    CINE_STMT_DIALOG_PLAY_ON_CHARACTER             = 19,
    CINE_STMT_ENVIRONMENT_FADE                     = 20,
    CINE_STMT_CAMERA_EFFECT                        = 21,
    CINE_STMT_CINEMATIC_VALUE                      = 22,
    CINE_STMT_CAMERA_ANGLE                         = 23,
    CINE_STMT_CAMERA_ANGLE_RESTORE                 = 24,
    CINE_STMT_CAMERA_FOV                           = 25,
    CINE_STMT_CAMERA_FOV_RESTORE                   = 26,
    CINE_STMT_CAMERA_HEIGHT_FROM_CHARACTER         = 27,
    CINE_STMT_CAMERA_HEIGHT_RESET                  = 28,
    CINE_STMT_LOOK_AT_CHARACTER                    = 29,
    CINE_STMT_LOOK_AT_POSITION                     = 30,
    CINE_STMT_LOOK_AT_POSITION_RELATIVE            = 31,
    CINE_STMT_LOOK_AT_RESTORE                      = 32,
    CINE_STMT_LOOK_AT_CHARACTER_TRACK              = 33,
    CINE_STMT_SUBTITLE                             = 34,
    CINE_STMT_CHARACTER_FADE                       = 37,
    CINE_STMT_CHARACTER_SAY                        = 40,
    CINE_STMT_CHARACTER_SAY_QUEUED                 = 41,
    CINE_STMT_CHARACTER_REFRESH_ITEMS              = 44,
    CINE_STMT_CHARACTER_ANIMATE                    = 50,
    CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN         = 51,
    CINE_STMT_CHARACTER_ANIMATE_OFFSET             = 52,
    CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN_OFFSET  = 53,
    CINE_STMT_CHARACTER_ANIMATE_END                = 54,
    CINE_STMT_CHARACTER_SEQUENCE                   = 55,
    CINE_STMT_CHARACTER_SEQUENCE_STOP              = 56,
    CINE_STMT_CHARACTER_SEQUENCE_PHASE             = 57,
    CINE_STMT_CHARACTER_SEQUENCE_LOOP              = 58,
    CINE_STMT_TEXT_PANEL                           = 76,
    CINE_STMT_SCREEN_FADE                          = 82,
    CINE_STMT_SCREEN_BLUR                          = 83,
    CINE_STMT_SCREEN_COMBINE                       = 84,
    CINE_STMT_SCREEN_FADE_HOLD                     = 85,
    CINE_STMT_SCREEN_TINT                          = 86,
    CINE_STMT_TERRAIN_ACTIVE                       = 89,
    CINE_STMT_REPEAT                               = 90,
};

// Operand kinds. Kind 4 is a sound file id; CINE_KIND_END closes a definition.
enum : uint32_t {
    CINE_KIND_BYTE   = 0,
    CINE_KIND_WORD   = 1,
    CINE_KIND_DWORD  = 2,
    CINE_KIND_STRING = 3,
    CINE_KIND_FILE   = 4,
    CINE_KIND_END    = 5,
};

// Target fields with a fixed meaning; the others are listed with the decoder.
enum : uint32_t {
    CINE_FIELD_TYPE  = 0,
    CINE_FIELD_SCENE = 1,
    CINE_FIELD_TIME  = 2,
    CINE_FIELD_TAG   = 23,
    CINE_FIELD_END   = 24,
};

struct CineOperandDef {
    uint32_t operand;
    uint32_t targetField;
    uint32_t kind;
};

// The definition of a statement number, ended by {24, 24, 5}; null when the
// number has none. statement < CINE_STATEMENTS (assertion).
const CineOperandDef * CineGetStatementDef (unsigned statement);

struct CinePaletteEntry {
    uint32_t argb;
    uint32_t mode;
};
// An index past the palette gives opaque black with mode 7.
CinePaletteEntry CineGetPaletteEntry (unsigned index);
