// A skill list as a player sees it, drawn by the real Direct3D 9 back end
// from synthetic art against the reference image in data/: large icons
// sorted by elite, so two groups (the elite 3052 and 3055, the other five),
// a skill selected and shown on the card below them; no text arrives. The
// card's form is the test's own: the content's forms are not loaded here.

#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/controls/gmctlskcard.h"

#include "client/pref/pref.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/controls/tests/gmctlskimagetest.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned SKLISTCAP_SORT_ELITE = 3;

constexpr uint32_t SKLISTCAP_FORM_FLAGS = FORM_FLAG_LEFT | FORM_FLAG_TOP;

// The picture at the left, the name beside it, the statistics along the
// right edge, the description under the name.
void GmSkListCaptureRegisterCardForm () {
    const FrameFormControl controls[] = {
        { GM_CTL_SKILL_CARD_CHILD_ICON, 8, 8, 56, 56, SKLISTCAP_FORM_FLAGS, 0, 0 },
        { GM_CTL_SKILL_CARD_CHILD_NAME, 72, 8, 240, 20, SKLISTCAP_FORM_FLAGS, 0, 0 },
        { GM_CTL_SKILL_CARD_CHILD_DESC, 72, 32, 240, 100, SKLISTCAP_FORM_FLAGS, 0, 0 },
        { GM_CTL_SKILL_CARD_CHILD_UPKP, 320, 8, 36, 20, SKLISTCAP_FORM_FLAGS, 0, 0 },
        { GM_CTL_SKILL_CARD_CHILD_COST, 360, 8, 36, 20, SKLISTCAP_FORM_FLAGS, 0, 0 },
        { GM_CTL_SKILL_CARD_CHILD_CAST, 400, 8, 36, 20, SKLISTCAP_FORM_FLAGS, 0, 0 },
        { GM_CTL_SKILL_CARD_CHILD_RECH, 440, 8, 36, 20, SKLISTCAP_FORM_FLAGS, 0, 0 },
    };
    FrameRegisterForm(0, L"GmCtlSkList-Description-NoTag", { 480, 145 }, std::size(controls), controls);
}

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
        GmSkListCaptureRegisterCardForm();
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
