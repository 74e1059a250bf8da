// The skill progress control on the recording back end: where the bar goes
// beside or around the picture, what the bar is told as a use starts, runs
// and ends, and the flashes that fade in and out over the picture.

#include "client/ui/game/controls/gmctlskprogress.h"

#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/tests/uitest.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlprogress.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t SKPROGTEST_SKILL = 12;

class GmCtlSkProgress : public UiCtlTextFixture {
protected:
    FrameId Progress (MathVec2 pos, MathVec2 size, uint32_t styles = 0) {
        FrameId id = 0;
        InText([&] { id = Control("S", GmCtlSkillProgressProc, styles, pos, size); });
        FrameRectLayoutPass();
        return id;
    }
    static FrameId Child (FrameId id, FrameChildCode code) { return FrameGetChild(id, code); }
    // The child's window rect (screen units) in the control's client units.
    static MathRect RectIn (FrameId id, FrameChildCode code) {
        const MathRect window = FrameGetWindowRect(Child(id, code));
        const MathVec2 origin = FrameMapPoint(id, { 0, 0 }, 0);
        return { window.x0 - origin.x, window.y0 - origin.y, window.x1 - origin.x, window.y1 - origin.y };
    }
    void Send (FrameId id, unsigned msgId, void * msg = nullptr, void * reply = nullptr) {
        InText([&] { FrameSendMsg(id, msgId, msg, reply); });
    }
    static uint32_t BarValue (FrameId id, unsigned msgId) {
        uint32_t value = 0;
        FrameSendMsg(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_BAR), msgId, nullptr, &value);
        return value;
    }
    FrameId Flash (float fadeOut) {
        const UiArtName                     art(0x26117);
        const GmCtlSkillProgressFlashCreate record = { art, 16, 16, { 8, 4, 8, 4 }, 0.2f, 0.8f, fadeOut };
        FrameId                             id     = 0;
        InText([&] { id = Control("F", GmCtlSkillProgressFlashProc, 0, { 10, 10 }, { 40, 40 }, &record); });
        return id;
    }
};

TEST_F(GmCtlSkProgress, AWideControlPutsTheBarRightOfTheSquarePictureCentred) {
    const FrameId  id   = Progress({ 100, 100 }, { 100, 40 });
    const float    barH = std::min(40.0f, FrameMeasure(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_BAR), { 0, 0 }).y);
    EXPECT_EQ(Text(RectIn(id, GM_CTL_SKILL_PROGRESS_CHILD_ICON)), "0 0 40 40");
    const MathRect bar  = RectIn(id, GM_CTL_SKILL_PROGRESS_CHILD_BAR);
    EXPECT_EQ(Text(MathVec2{ bar.x0, bar.x1 }), "40 100");
    EXPECT_FLOAT_EQ(barH, bar.y1 - bar.y0);
    EXPECT_FLOAT_EQ(40, bar.y0 + bar.y1) << "centred";
}

// The bar faces the middle of the screen: above the picture in the lower
// half (y grows upward), below it in the upper half.
TEST_F(GmCtlSkProgress, ASquareControlPutsTheBarTowardsTheMiddleOfTheScreen) {
    const float   screenH = FrameGetClientRect(0).y1 - FrameGetClientRect(0).y0;
    const FrameId id      = Progress({ 100, 10 }, { 40, 40 });
    const float   barH    = FrameMeasure(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_BAR), { 0, 0 }).y;
    ASSERT_GT(barH, 0);
    Step();
    EXPECT_EQ(Text(RectIn(id, GM_CTL_SKILL_PROGRESS_CHILD_ICON)), "0 0 40 40");
    MathRect bar = RectIn(id, GM_CTL_SKILL_PROGRESS_CHILD_BAR);
    EXPECT_EQ(Text(bar), Text(MathRect{ 0, 40, 40, 40 + barH })) << "lower half: above";

    FrameSetRect(id, { 100, screenH - 60 }, { 40, 40 });
    FrameRectLayoutPass();
    Step();
    bar = RectIn(id, GM_CTL_SKILL_PROGRESS_CHILD_BAR);
    EXPECT_EQ(Text(bar), Text(MathRect{ 0, -barH, 40, 0 })) << "upper half: below";
}

TEST_F(GmCtlSkProgress, ATimedUseFillsTheBarAtAThousandUnitsASecond) {
    const FrameId id      = Progress({ 100, 100 }, { 100, 40 });
    float         seconds = 2.5f;
    Send(id, GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION, &seconds);
    EXPECT_EQ(2500u, BarValue(id, CTL_PROGRESS_MSG_GET_MAX));
    EXPECT_EQ(0u, BarValue(id, CTL_PROGRESS_MSG_GET_CURRENT));
    Run(1000);
    EXPECT_NEAR(1000.0, (double) BarValue(id, CTL_PROGRESS_MSG_GET_CURRENT), 20.0);

    Send(id, GM_CTL_SKILL_PROGRESS_MSG_START);
    const uint32_t held = BarValue(id, CTL_PROGRESS_MSG_GET_CURRENT);
    Run(300);
    EXPECT_EQ(held, BarValue(id, CTL_PROGRESS_MSG_GET_CURRENT)) << "starting stops the fill";
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START1));
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START2));
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_DONE));

    Send(id, GM_CTL_SKILL_PROGRESS_MSG_END_FULL);
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_DONE));
    EXPECT_EQ(1u, BarValue(id, CTL_PROGRESS_MSG_GET_MAX));
    EXPECT_EQ(1u, BarValue(id, CTL_PROGRESS_MSG_GET_CURRENT));

    // Broken times give an empty or the longest bar, never a wrapped one.
    seconds = -3;
    Send(id, GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION, &seconds);
    EXPECT_EQ(0u, BarValue(id, CTL_PROGRESS_MSG_GET_MAX));
    seconds = 1e30f;
    Send(id, GM_CTL_SKILL_PROGRESS_MSG_SET_DURATION, &seconds);
    EXPECT_EQ(UINT32_MAX, BarValue(id, CTL_PROGRESS_MSG_GET_MAX));
}

TEST_F(GmCtlSkProgress, TheSkillIsKeptAndABarAloneHasNoPictureOrFlashes) {
    const FrameId id = Progress({ 100, 100 }, { 100, 40 });
    Send(id, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, FrameMsgFromValue(SKPROGTEST_SKILL));
    uint32_t skill = 0;
    Send(id, GM_CTL_SKILL_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
    EXPECT_EQ(SKPROGTEST_SKILL, skill);
    EXPECT_TRUE(FrameHasTooltip(Child(id, GM_CTL_SKILL_PROGRESS_CHILD_ICON)));

    const FrameId bare = Progress({ 300, 100 }, { 100, 40 }, GM_CTL_SKILL_PROGRESS_STYLE_NO_ICON);
    Send(bare, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, FrameMsgFromValue(SKPROGTEST_SKILL));
    Send(bare, GM_CTL_SKILL_PROGRESS_MSG_START);
    Send(bare, GM_CTL_SKILL_PROGRESS_MSG_END);
    EXPECT_FALSE(Child(bare, GM_CTL_SKILL_PROGRESS_CHILD_ICON));
    for (FrameChildCode code : { GM_CTL_SKILL_PROGRESS_CHILD_FLASH_DONE, GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START1,
                                 GM_CTL_SKILL_PROGRESS_CHILD_FLASH_START2 })
        EXPECT_FALSE(Child(bare, code));
    EXPECT_EQ(Text(RectIn(bare, GM_CTL_SKILL_PROGRESS_CHILD_BAR)).substr(0, 1), "0") << "the bar from the left edge";
}

TEST_F(GmCtlSkProgress, AFlashFadesInAndGoesUnlessItsFadeOutIsInfinite) {
    const FrameId staying = Flash(std::numeric_limits<float>::infinity());
    const FrameId fading  = Flash(0.5f);
    Run(100);
    EXPECT_GT(FrameGetOpacity(fading), 0.1f);
    EXPECT_LT(FrameGetOpacity(fading), 0.7f);
    Run(2000);
    EXPECT_FLOAT_EQ(0.8f, FrameGetOpacity(staying));
    EXPECT_FALSE(FrameIsValid(fading)) << "gone once faded out";
    FrameInvalidate(staying);
    Step();
    EXPECT_EQ(UiTestLayerArt(staying, 5), std::vector<uint32_t>{ 0x26117 });
}

} // namespace
