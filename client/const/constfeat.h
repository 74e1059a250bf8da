#pragma once
// Feat boards, streak classes and the music states of combat.

#include <cstdint>

constexpr unsigned CONST_FEAT_BOARDS    = 13;
constexpr unsigned CONST_STREAK_CLASSES = 12;
constexpr unsigned CONST_MUSIC_STATES   = 23;

struct ConstFeatData {
    uint32_t boardId;
    uint32_t number;
    uint32_t nameStringId;  // 100298: none
    uint32_t points;
};

struct ConstStreakClass {
    uint32_t length;
    float    width;
    uint32_t textureFileId;  // 0: none
    uint32_t color;          // Argb
};

const ConstFeatData *    ConstFeatGetData (unsigned board);
const ConstStreakClass * ConstStreakGetClass (unsigned streakClass);
// The music mode (4: the map's theme, 0: normal) and theme of a state.
void ConstMusicGetState (unsigned state, uint32_t * mode, uint32_t * theme);
