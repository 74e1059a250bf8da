// The compass as the game view's child, and the quest target's mark.

#include "client/ui/game/compass/tests/compasstest.h"
#include "client/const/constkey.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmview.h"
#include "client/ui/game/gmviewcompass.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmodellocal.h"

namespace {

using CompassFrameTest = CompassTest;

TEST_F(CompassFrameTest, TheGameViewHandsTheCompassItsKeysClicksAndMapPoints) {
    Heroes(1);
    const FrameId view = FrameCreate(m_root, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc,
                                     FrameMsgFromValue(1), nullptr);
    const FrameId compassId = FrameGetChild(view, CONTROL_COMPASS);
    ASSERT_TRUE(compassId);
    FrameSetRect(compassId, { 0, 0 }, { 100, 110 });
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    Compass * compass = CompassGet(compassId);
    ASSERT_TRUE(compass && compass->aiControl);
    EXPECT_FLOAT_EQ(10, compass->rect.y0);

    auto key = [&](unsigned code) {
        FrameKeyMsg press = { code, 0, 0 };
        return FrameMsgSend(FrameGet(view), FRAME_MSG_KEY_DOWN, &press, nullptr);
    };
    EXPECT_TRUE(key(CONST_KEY_COMMAND_HERO1));
    EXPECT_EQ(1u, compass->pendingFlag);
    EXPECT_TRUE(key(CONST_KEY_ACTION_CANCEL));
    EXPECT_EQ(0u, FrameTimerGetCount());
    EXPECT_TRUE(key(CONST_KEY_COMMAND_HENCHMEN));
    EXPECT_EQ(0u, compass->pendingFlag);

    // A press on the world is the compass's while it carries a flag (without
    // one it is the walk's).
    FrameMouseMsg press = {};
    EXPECT_FALSE(GmViewCompassPress(view, press));
    compass->selectedFlag = 1;
    EXPECT_EQ(1, FrameMsgSend(FrameGet(view), FRAME_MSG_MOUSE_DOWN, &press, nullptr));
    EXPECT_EQ(COMPASS_FLAG_NONE, compass->selectedFlag);

    // The map window's world point, and the party-cancel key, end a selection.
    compass->selectedFlag = 0;
    MathVec2       point = { 10, 20 };
    FrameNotifyMsg note  = { 0, GmFloatingDialogChild(23), GM_MAP_WINDOW_NOTIFY_POINT, 0, &point };
    EXPECT_EQ(1, FrameMsgSend(FrameGet(view), FRAME_MSG_CHILD_NOTIFY, &note, nullptr));
    EXPECT_EQ(COMPASS_FLAG_NONE, compass->selectedFlag);
    compass->selectedFlag = 1;
    EXPECT_TRUE(key(CONST_KEY_COMMAND_PARTY_CANCEL));
    EXPECT_EQ(COMPASS_FLAG_NONE, compass->selectedFlag);
    FrameDestroy(view);
}

TEST_F(CompassFrameTest, TheQuestMarkSwellsFadesAndGoesAfterASecond) {
    const float   size  = 65;
    const FrameId frame = FrameCreate(m_root, 0, 0, CompassQuestEffectProc, (void *) &size, nullptr);
    FrameSetRect(frame, { 0, 0 }, { 65, 65 });
    CompassQuestEffect * effect = CompassQuestEffectGet(frame);
    ASSERT_TRUE(effect);
    EXPECT_EQ(0.0001f, effect->scale.value);
    auto step = [&](float seconds) {
        FrameMsgPreRender pre = { seconds };
        FrameMsgSend(FrameGet(frame), FRAME_MSG_PRE_RENDER, &pre, nullptr);
    };
    auto alpha = [&] { return GrModelFromHandle(effect->model)->m_submodel[0].color >> 24; };

    // Steps of 1/16 s add up exactly.
    const float dt = 0.0625f;
    step(dt);
    EXPECT_EQ(135u, alpha());  // floor(0.625 x 0.85 x 255)
    EXPECT_EQ(0xFF8019u, GrModelFromHandle(effect->model)->m_submodel[0].color & 0xFFFFFF);
    float last = effect->scale.value;
    for (int i = 2; i <= 7; ++i) {  // up to 0.4375 s
        step(dt);
        EXPECT_GT(effect->scale.value, last) << i;
        last = effect->scale.value;
    }
    EXPECT_GT(last, 0.3f);
    EXPECT_LT(last, 1);
    step(dt);
    EXPECT_EQ(216u, alpha());  // at most 0.85 opaque
    step(dt), step(dt);
    last = effect->scale.value;
    for (int i = 11; i <= 16; ++i) {  // down to 1 s
        step(dt);
        EXPECT_LT(effect->scale.value, last) << i;
        last = effect->scale.value;
    }
    EXPECT_LT(last, 0.5f);
    ASSERT_TRUE(FrameIsValid(frame));
    EXPECT_EQ(0u, alpha());
    step(dt);
    EXPECT_TRUE(!FrameIsValid(frame) || FrameIsDestroying(frame));
}

} // namespace
