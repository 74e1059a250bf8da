// A skill list as a player sees it, drawn by the real Direct3D 9 back end
// from synthetic art against the reference image in data/: large icons
// sorted by elite, so two groups (the elite 3052 and 3055, the other five),
// a skill selected and shown on the card below them; no text arrives.

#include "client/ui/game/controls/gmctlsklist.h"

#include "client/pref/pref.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/controls/tests/gmctlskimagetest.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned SKLISTCAP_SORT_ELITE = 3;

HArchive GmSkListCaptureOpenArt () {
    return UiTestOpenArtArchive("gmsklistcap", GmSkillTestArt());
}

using GmSkillListCapture = UiCaptureArchiveFixture<GmSkListCaptureOpenArt>;

TEST_F(GmSkillListCapture, TwoGroupsAndTheCardLookAsTheirReference) {
    s_uicapSize  = { 480, 400 };
    FrameId list = 0;
    // Strings from a file that never arrives: the capture shows no text.
    const std::wstring strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
    In([&] {
        const wchar_t * files[] = { strings.c_str() };
        TextSetDownloadFunc(nullptr, 1u << 20);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, files);
        PrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, SKLISTCAP_SORT_ELITE);
        PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW_MODE, GM_CTL_SKILL_LIST_VIEW_LARGE);
        list = FrameCreate(0, 0, 1, GmCtlSkillListProc, nullptr, nullptr);
        FrameSetRect(list, { 0, (float) UICAP_SCREEN_CY - 400 }, { 480, 400 });
        for (unsigned skill = GM_SKILL_TEST_FIRST_SKILL; skill < GM_SKILL_TEST_LAST_SKILL; ++skill) {
            const GmCtlSkillEntry entry = { skill, 0 };
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
        }
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(GM_SKILL_TEST_FIRST_SKILL + 1), nullptr);
    });
    Capture();
    ExpectLike(QV_GMCAP_REFERENCES, "skilllist");
    In([&] { FrameDestroy(list); });
}

} // namespace
