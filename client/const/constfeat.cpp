// Feat boards, streak classes and music states.

#include "client/const/constfeat.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct ConstMusicState {
    uint32_t mode;
    uint32_t theme;
};

#include "constfeat_tables.inc"

STATIC_ASSERT(arrsize(s_featData) == CONST_FEAT_BOARDS);
STATIC_ASSERT(arrsize(s_streakClass) == CONST_STREAK_CLASSES);
STATIC_ASSERT(arrsize(s_musicState) == CONST_MUSIC_STATES);

} // namespace

const ConstFeatData * ConstFeatGetData (unsigned board) {
    ASSERT(board < arrsize(s_featData));
    return &s_featData[board];
}

const ConstStreakClass * ConstStreakGetClass (unsigned streakClass) {
    ASSERT(streakClass < arrsize(s_streakClass));
    return &s_streakClass[streakClass];
}

void ConstMusicGetState (unsigned state, uint32_t * mode, uint32_t * theme) {
    ASSERT(state < arrsize(s_musicState));
    *mode  = s_musicState[state].mode;
    *theme = s_musicState[state].theme;
}
