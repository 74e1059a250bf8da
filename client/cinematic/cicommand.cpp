// The statement definitions of cinematic scripts and the fade palette.

#include "client/cinematic/cicommand.h"

#include "base/rtl/error.h"

#include <iterator>

namespace {

constexpr CineOperandDef Op (uint32_t field, uint32_t kind) {
    return { field, field, kind };
}

// Every definition starts with the statement number, the tag, the scene and
// the start time in milliseconds.
#define CINE_DEF(name, ...)                                                                        \
    constexpr CineOperandDef name[] = { Op(CINE_FIELD_TYPE, CINE_KIND_BYTE),                      \
                                        Op(CINE_FIELD_TAG, CINE_KIND_BYTE),                       \
                                        Op(CINE_FIELD_SCENE, CINE_KIND_BYTE),                     \
                                        Op(CINE_FIELD_TIME, CINE_KIND_DWORD),                     \
                                        __VA_ARGS__ Op(CINE_FIELD_END, CINE_KIND_END) }

constexpr uint32_t B = CINE_KIND_BYTE;
constexpr uint32_t W = CINE_KIND_WORD;
constexpr uint32_t D = CINE_KIND_DWORD;
constexpr uint32_t S = CINE_KIND_STRING;
constexpr uint32_t F = CINE_KIND_FILE;

CINE_DEF(DEF_NONE, );
CINE_DEF(DEF_D, Op(16, D), );
CINE_DEF(DEF_W, Op(16, W), );
CINE_DEF(DEF_B, Op(16, B), );
CINE_DEF(DEF_BB, Op(16, B), Op(17, B), );
CINE_DEF(DEF_BBB, Op(16, B), Op(17, B), Op(18, B), );
CINE_DEF(DEF_WB, Op(16, W), Op(17, B), );
CINE_DEF(DEF_BBW, Op(16, B), Op(17, B), Op(18, W), );
CINE_DEF(DEF_WWW, Op(16, W), Op(17, W), Op(18, W), );
CINE_DEF(DEF_BD, Op(16, B), Op(17, D), );
CINE_DEF(DEF_BBD, Op(16, B), Op(17, B), Op(18, D), );
CINE_DEF(DEF_DB, Op(16, D), Op(17, B), );
CINE_DEF(DEF_DD, Op(16, D), Op(17, D), );
CINE_DEF(DEF_DDB, Op(16, D), Op(17, D), Op(18, B), );
CINE_DEF(DEF_DDD, Op(16, D), Op(17, D), Op(18, D), );
CINE_DEF(DEF_DBW, Op(16, D), Op(17, B), Op(18, W), );
CINE_DEF(DEF_FILE, Op(16, F), Op(17, B), );
CINE_DEF(DEF_AT_FILE, Op(16, D), Op(17, F), Op(18, B), );
CINE_DEF(DEF_SB, Op(16, S), Op(17, B), );
CINE_DEF(DEF_DS, Op(16, D), Op(17, S), );
CINE_DEF(DEF_DSS, Op(16, D), Op(17, S), Op(18, S), );
CINE_DEF(DEF_SSW, Op(16, S), Op(17, S), Op(18, W), );
CINE_DEF(DEF_POSITION, Op(19, B), Op(20, D), Op(21, D), Op(22, D), );
CINE_DEF(DEF_POSITION_ON_TERRAIN, Op(19, B), Op(20, D), Op(21, D), );
CINE_DEF(DEF_CAMERA_ANGLE, Op(7, W), Op(8, W), Op(9, B), Op(10, B), );
CINE_DEF(DEF_CAMERA_ANGLE_RESTORE, Op(10, B), );
CINE_DEF(DEF_CAMERA_FOV, Op(11, B), Op(12, B), );
CINE_DEF(DEF_CAMERA_FOV_RESTORE, Op(12, B), );
CINE_DEF(DEF_LOOK_AT, Op(14, B), Op(13, B), );
CINE_DEF(DEF_LOOK_AT_RELATIVE, Op(14, B), Op(13, B), Op(15, B), );
CINE_DEF(DEF_LOOK_AT_RESTORE, Op(13, B), );
CINE_DEF(DEF_LOOK_AT_TRACK, Op(14, B), );

#undef CINE_DEF

struct CineDefEntry {
    unsigned               statement;
    const CineOperandDef * def;
};

constexpr CineDefEntry DEF_ENTRIES[] = {
    { CINE_STMT_MARK, DEF_D },
    { CINE_STMT_POSITION_DEFINE, DEF_POSITION },
    { CINE_STMT_POSITION_DEFINE_ON_TERRAIN, DEF_POSITION_ON_TERRAIN },
    { CINE_STMT_CINEMATIC_TIME, DEF_W },
    { CINE_STMT_FADE, DEF_W },
    { CINE_STMT_FADE_COLOR, DEF_WB },
    { CINE_STMT_SOUND_CATEGORY_VOLUME, DEF_BBW },
    { CINE_STMT_SOUND_PLAY, DEF_FILE },
    { CINE_STMT_SOUND_PLAY_ON_CHARACTER, DEF_AT_FILE },
    { CINE_STMT_MUSIC_PLAY, DEF_FILE },
    { CINE_STMT_SOUND_PLAY_AT_POSITION, DEF_AT_FILE },
    { CINE_STMT_DIALOG_PLAY, DEF_FILE },
    { CINE_STMT_DIALOG_PLAY_ON_CHARACTER, DEF_AT_FILE },
    { CINE_STMT_ENVIRONMENT_FADE, DEF_WWW },
    { CINE_STMT_CAMERA_EFFECT, DEF_BD },
    { CINE_STMT_CINEMATIC_VALUE, DEF_BBD },
    { CINE_STMT_CAMERA_ANGLE, DEF_CAMERA_ANGLE },
    { CINE_STMT_CAMERA_ANGLE_RESTORE, DEF_CAMERA_ANGLE_RESTORE },
    { CINE_STMT_CAMERA_FOV, DEF_CAMERA_FOV },
    { CINE_STMT_CAMERA_FOV_RESTORE, DEF_CAMERA_FOV_RESTORE },
    { CINE_STMT_CAMERA_HEIGHT_FROM_CHARACTER, DEF_D },
    { CINE_STMT_CAMERA_HEIGHT_RESET, DEF_NONE },
    { CINE_STMT_LOOK_AT_CHARACTER, DEF_LOOK_AT },
    { CINE_STMT_LOOK_AT_POSITION, DEF_LOOK_AT },
    { CINE_STMT_LOOK_AT_POSITION_RELATIVE, DEF_LOOK_AT_RELATIVE },
    { CINE_STMT_LOOK_AT_RESTORE, DEF_LOOK_AT_RESTORE },
    { CINE_STMT_LOOK_AT_CHARACTER_TRACK, DEF_LOOK_AT_TRACK },
    { CINE_STMT_SUBTITLE, DEF_SB },
    { CINE_STMT_CHARACTER_FADE, DEF_DBW },
    { CINE_STMT_CHARACTER_SAY, DEF_DS },
    { CINE_STMT_CHARACTER_SAY_QUEUED, DEF_DSS },
    { CINE_STMT_CHARACTER_REFRESH_ITEMS, DEF_DB },
    { CINE_STMT_CHARACTER_ANIMATE, DEF_DD },
    { CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN, DEF_DD },
    { CINE_STMT_CHARACTER_ANIMATE_OFFSET, DEF_DDD },
    { CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN_OFFSET, DEF_DDD },
    { CINE_STMT_CHARACTER_ANIMATE_END, DEF_D },
    { CINE_STMT_CHARACTER_SEQUENCE, DEF_DD },
    { CINE_STMT_CHARACTER_SEQUENCE_STOP, DEF_DD },
    { CINE_STMT_CHARACTER_SEQUENCE_PHASE, DEF_DDB },
    { CINE_STMT_CHARACTER_SEQUENCE_LOOP, DEF_DD },
    { CINE_STMT_TEXT_PANEL, DEF_SSW },
    { CINE_STMT_SCREEN_FADE, DEF_W },
    { CINE_STMT_SCREEN_BLUR, DEF_B },
    { CINE_STMT_SCREEN_COMBINE, DEF_BB },
    { CINE_STMT_SCREEN_FADE_HOLD, DEF_W },
    { CINE_STMT_SCREEN_TINT, DEF_BBB },
    { CINE_STMT_TERRAIN_ACTIVE, DEF_B },
    { CINE_STMT_REPEAT, DEF_B },
};

struct CineDefTable {
    const CineOperandDef * defs[CINE_STATEMENTS] = {};

    constexpr CineDefTable () {
        for (const CineDefEntry & entry : DEF_ENTRIES)
            defs[entry.statement] = entry.def;
    }
};

constexpr CineDefTable DEF_TABLE;

constexpr CinePaletteEntry PALETTE[CINE_PALETTE_COLORS] = {
    { 0xFF000000, 7 }, { 0x8C001803, 7 }, { 0x55000000, 7 }, { 0x23288CFF, 4 }, { 0x4600051E, 7 },
    { 0x14FF5500, 4 }, { 0x5AF00050, 4 }, { 0xFF5E2612, 7 }, { 0xF0FFFFFF, 4 }, { 0xFFFFFFFF, 4 },
};

} // namespace

const CineOperandDef * CineGetStatementDef (unsigned statement) {
    ASSERT(statement < CINE_STATEMENTS);
    return DEF_TABLE.defs[statement];
}

CinePaletteEntry CineGetPaletteEntry (unsigned index) {
    return index < CINE_PALETTE_COLORS ? PALETTE[index] : CinePaletteEntry{ 0xFF000000, 7 };
}
