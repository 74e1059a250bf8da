#pragma once
// The fixture of the tests that feed the character client's receive rows
// over the wire: rows 180 and 222 write preferences, so a fresh local set is
// made, and the stand-in log starts empty.

#include "testing/gamestatetest.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "testing/standintest.h"

class CharRowTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        StandInLogClear();
    }
};
