// A skill list as a player sees it, drawn by the real Direct3D 9 back end
// from synthetic art whose cells show their index: large icons
// sorted by elite, so two groups (the elite 3052 and 3055, the other five),
// a skill selected and shown on the card below them; no text arrives. The
// card's form is the test's own: the content's forms are not loaded here.

#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/controls/gmctlskcard.h"

#include "client/pref/pref.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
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

using GmSkillListCapture = GmCaptureFixture<GmSkListCaptureOpenArt>;

TEST_F(GmSkillListCapture, TwoGroupsInRowsAndTheSelectedSkillOnTheCard) {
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
    // The elite group's row above the other group's; the selected skill's
    // icon (under the selection art in the list) on the card below both.
    auto icon = [&](unsigned skill, const UiCapRect & region) {
        return FindCell(GM_SKILL_TEST_ICON_BASE + skill, 0, region);
    };
    const unsigned  first = GM_SKILL_TEST_FIRST_SKILL, selected = first + 1;
    const UiCapRect elite = icon(first, Whole());
    ASSERT_FALSE(elite.Empty());
    EXPECT_EQ(elite.y0, icon(first + 3, Whole()).y0) << "the elite skills in one row";
    int otherRow = -1;
    for (unsigned skill : { first + 2, first + 4, first + 5, first + 6 }) {
        const UiCapRect at = icon(skill, Whole());
        ASSERT_FALSE(at.Empty()) << skill;
        EXPECT_GE(at.y0, elite.y1) << skill << " below the elite group";
        EXPECT_TRUE(otherRow < 0 || otherRow == at.y0) << skill << " in the other group's row";
        otherRow = at.y0;
    }
    const UiCapRect card = icon(selected, Whole());
    ASSERT_FALSE(card.Empty()) << "the selected skill on the card";
    EXPECT_GT(card.y0, otherRow + elite.y1 - elite.y0) << "the card below the list";
    In([&] { FrameDestroy(list); });
}

} // namespace
