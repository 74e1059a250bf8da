#pragma once
// The game view's fixture: the game's control fixture over the real
// preferences, reset to their defaults for every test, with a view maker.

#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/game/gmview.h"
#include "client/ui/tests/uitexttest.h"

class GmViewFixture : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
            // Windows are account settings, which a new init keeps.
            PrefResetRemote();
        });
    }
    // A new view stands for a map load.
    FrameId View () {
        FrameId view = 0;
        InText([&] {
            view = FrameCreate(parent, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, FrameMsgFromValue(1),
                               nullptr);
            FrameRectLayoutPass();
        });
        return view;
    }
};
