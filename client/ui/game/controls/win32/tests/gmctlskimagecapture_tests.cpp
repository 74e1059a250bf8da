// A row of skill images as a player sees them, drawn by the real Direct3D 9
// back end from synthetic art whose cells show their index: an empty slot, a skill in the plain frame, an elite skill of type 6 and
// profession 10 in its type's frame, the same plain skill desaturated, and
// one with the hint of key 1.

#include "client/ui/game/controls/gmctlskimage.h"

#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/controls/tests/gmctlskimagetest.h"

namespace {

HArchive GmSkillCaptureOpenArt () {
    return UiTestOpenArtArchive("gmskimagecap", GmSkillTestArt());
}

using GmSkillImageCapture = GmCaptureFixture<GmSkillCaptureOpenArt>;

constexpr uint32_t GMSKCAP_ART_COMBO_GIVEN = 164476;
constexpr uint32_t GMSKCAP_ART_KEY_HINTS   = 143032;

TEST_F(GmSkillImageCapture, ARowOfSkillImagesShowsEachPartUpright) {
    struct Picture {
        unsigned  skill;
        uint32_t  styles;
        bool      desaturated;
        uintptr_t key;
    };
    const uint32_t typed    = GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME;
    const Picture  pictures[] = {
        { 0, typed, false, GM_CTL_SKILL_IMAGE_KEYS },
        { GM_SKILL_TEST_FIRST_SKILL + 1, 0, false, GM_CTL_SKILL_IMAGE_KEYS },
        { GM_SKILL_TEST_FIRST_SKILL, typed, false, GM_CTL_SKILL_IMAGE_KEYS },
        { GM_SKILL_TEST_FIRST_SKILL + 1, 0, true, GM_CTL_SKILL_IMAGE_KEYS },
        { GM_SKILL_TEST_FIRST_SKILL + 1, 0, false, 49 },
    };
    In([&] {
        float x = 16;
        for (const Picture & picture : pictures) {
            const FrameId image = FrameCreate(0, picture.styles, 1, GmCtlSkillImageProc, nullptr, nullptr);
            FrameSetRect(image, { x, 680 }, { 56, 56 });
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(picture.skill), nullptr);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED, FrameMsgFromValue(picture.desaturated), nullptr);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_KEY, FrameMsgFromValue(picture.key), nullptr);
            x += 60;
        }
    });
    Capture();
    UiCapRect slots[5];
    for (unsigned i = 0; i < 5; ++i)
        slots[i] = UiCapFromFrame({ 16.0f + 60 * i, 680 }, { 56, 56 });
    const uint32_t plainIcon = GM_SKILL_TEST_ICON_BASE + GM_SKILL_TEST_FIRST_SKILL + 1;
    const uint32_t eliteIcon = GM_SKILL_TEST_ICON_BASE + GM_SKILL_TEST_FIRST_SKILL;
    EXPECT_FALSE(FindCell(GM_SKILL_TEST_EMPTY_ICON, 0, slots[0]).Empty()) << "the empty slot's icon";
    for (unsigned i : { 1u, 4u })
        EXPECT_FALSE(FindCell(plainIcon, 0, slots[i]).Empty()) << "the skill's icon in slot " << i;
    EXPECT_FALSE(FindCell(eliteIcon, 0, slots[2]).Empty()) << "the elite skill's icon";
    EXPECT_TRUE(FindCell(plainIcon, 0, slots[3]).Empty()) << "no colour left in the desaturated icon";
    // The plain frame is the atlas's cell 0, the type frame cell 11.
    for (unsigned i : { 0u, 1u, 3u, 4u })
        EXPECT_FALSE(FindCell(GM_SKILL_TEST_ATLAS, 0, slots[i]).Empty()) << "the plain frame in slot " << i;
    EXPECT_FALSE(FindCell(GM_SKILL_TEST_ATLAS, 11, slots[2]).Empty()) << "the elite type's frame";
    // The combo mark, cell 2, in the top-right corner of the skills of the
    // plain frame and of the elite one, upright.
    for (unsigned i : { 1u, 2u, 3u }) {
        const UiCapRect corner = { (slots[i].x0 + slots[i].x1) / 2, slots[i].y0, slots[i].x1, (slots[i].y0 + slots[i].y1) / 2 };
        ExpectCellUpright("combo mark", GMSKCAP_ART_COMBO_GIVEN, 2, corner);
    }
    EXPECT_FALSE(FindCell(GMSKCAP_ART_KEY_HINTS, 0, slots[4]).Empty()) << "the hint of key 1";
}

} // namespace
