#pragma once
// The game view's fixture: the option pages' fixture over the real
// preferences, with every window preference back at its default, the game UI
// context that lives with the game screen, and a view maker.

#include "client/ui/dialog/tests/dlgtest.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmview.h"

class GmViewFixture : public DlgPrefFixture {
protected:
    void SetUp () override {
        DlgPrefFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Windows are account settings, which a new init keeps.
        InText([] {
            PrefResetRemote();
            GmContextCreate();
        });
        m_gmContext = true;
    }
    void TearDown () override {
        if (m_gmContext)
            InText([] { GmContextDestroy(); });
        DlgPrefFixture::TearDown();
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

private:
    bool m_gmContext = false;
};
