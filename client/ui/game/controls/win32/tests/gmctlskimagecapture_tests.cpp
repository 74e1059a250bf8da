// A row of skill images as a player sees them, drawn by the real Direct3D 9
// back end from synthetic art against the reference image in data/: an
// empty slot, a skill in the plain frame, an elite skill of type 6 and
// profession 10 in its type's frame, the same plain skill desaturated, and
// one with the hint of key 1.

#include "client/ui/game/controls/gmctlskimage.h"

#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/controls/tests/gmctlskimagetest.h"

namespace {

HArchive GmSkillCaptureOpenArt () {
    return UiTestOpenArtArchive("gmskimagecap", GmSkillTestArt());
}

using GmSkillImageCapture = UiCaptureArchiveFixture<GmSkillCaptureOpenArt>;

TEST_F(GmSkillImageCapture, ARowOfSkillImagesLooksAsItsReference) {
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
    ExpectLike(QV_GMCAP_REFERENCES, "skillrow");
}

} // namespace
