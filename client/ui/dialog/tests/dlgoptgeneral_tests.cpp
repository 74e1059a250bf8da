// The general page: check boxes shown and stored (three of them inverted),
// the lists' selections and what the territory disables, sliders that store
// only at the end of a drag, the native language names and the language
// choices with their refusals.

#include "client/ui/dialog/tests/dlgopttest.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/uilanguage.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlslider.h"
#include "testing/gamestatetest.h"

namespace {

constexpr char DLGGENTEST_ARCHIVE[] = "dlgoptgeneral.dat";

enum : FrameChildCode {
    DLGGENTEST_CLOCK    = 4,
    DLGGENTEST_RATINGS  = 9,
    DLGGENTEST_LANGUAGE = 30,
    DLGGENTEST_AUDIO    = 31,
    DLGGENTEST_FILTER   = 32,
    DLGGENTEST_FOV      = 34,
    DLGGENTEST_ROTATE   = 35,
};

constexpr unsigned DLGGENTEST_FLAG_FOLLOW = 19;

class DlgOptGeneral : public DlgOptFixture<DLGGENTEST_ARCHIVE> {
protected:
    void SetUp () override {
        DlgOptFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] {
            UiLanguageSetPrimary(TEXT_LANGUAGE_ENGLISH, LANGUAGE_USE_TEXT);
            UiLanguageSetPrimary(TEXT_LANGUAGE_ENGLISH, LANGUAGE_USE_AUDIO);
        });
    }
    FrameId Page (uint32_t argument = 0) {
        FrameId page = 0;
        InText([&] { page = Control("G", DlgOptGeneralProc, 0, { 0, 0 }, { 400, 900 }, &argument); });
        Broadcasts();
        return page;
    }
    // The decoded native names as the text system would deliver them.
    void Deliver (FrameId page, unsigned first, unsigned last) {
        for (unsigned language = first; language <= last; ++language) {
            const std::wstring       name    = L"native" + std::to_wstring(language);
            const FrameMsgTextDecoded decoded = { language, name.c_str() };
            System(page, FRAME_MSG_TEXT_DECODED, &decoded);
        }
    }
};

TEST_F(DlgOptGeneral, CheckBoxesShowAndStoreTheirFlagsThreeInverted) {
    const struct {
        FrameChildCode box;
        unsigned       flag;
        bool           inverted;
    } cases[] = { { 7, 23, true }, { 6, 21, true }, { 22, 60, true }, { 8, 22, false }, { 25, 17, false },
                  { 24, 69, false } };
    for (const auto & c : cases) {
        for (uint32_t value : { 0u, 1u }) {
            InText([&] { PrefSetFlag(c.flag, value); });
            const FrameId page = Page();
            const FrameId box  = FrameGetChild(page, c.box);
            EXPECT_EQ(CtlBtnIsChecked(box), (value != 0) != c.inverted) << c.box;
            Notify(box, value ? CTL_NOTIFY_UNCHECKED : CTL_NOTIFY_CHECKED, 0);
            const bool stored = c.inverted ? value != 0 : value == 0;
            EXPECT_EQ(PrefGetFlag(c.flag) != 0, stored) << c.box;
            InText([&] { FrameDestroy(page); });
        }
    }
}

TEST_F(DlgOptGeneral, ListsSelectAtMostTheirLastItemAndTheTerritoryDisablesTheFilter) {
    const struct {
        int  territory;
        bool ratings;
        bool filterEnabled;
    } cases[] = { { 0, false, true }, { 1, true, true }, { 5, false, false }, { 6, false, false } };
    InText([] {
        PrefSetValue(PREF_VALUE_CLOCK_MODE, 2);
        PrefSetChatFilterMode(1);
    });
    for (const auto & c : cases) {
        GameStateAccount().homeTerritory = c.territory;
        const FrameId page   = Page();
        const FrameId filter = FrameGetChild(page, DLGGENTEST_FILTER);
        EXPECT_EQ(FrameGetChild(page, DLGGENTEST_RATINGS) != 0, c.ratings) << c.territory;
        EXPECT_EQ(FrameIsEnabled(filter), c.filterEnabled) << c.territory;
        EXPECT_EQ(CtlDropListGetCount(filter), 3u);
        EXPECT_EQ(CtlDropListGetSelection(filter), c.filterEnabled ? 1 : 2) << "restricted territories filter with 3";
        EXPECT_EQ(CtlDropListGetSelection(FrameGetChild(page, DLGGENTEST_CLOCK)), 2);
        InText([&] { FrameDestroy(page); });
    }
    GameStateAccount().homeTerritory = 0;
    const FrameId page = Page(1);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLGGENTEST_FILTER))) << "by the create argument";

    Notify(FrameGetChild(page, DLGGENTEST_CLOCK), CTL_DROPLIST_NOTIFY_CHANGED, 1);
    Notify(FrameGetChild(page, DLGGENTEST_FILTER), CTL_DROPLIST_NOTIFY_CHANGED, 1);
    EXPECT_EQ(Broadcasts(), "value 40=1, filter 1");
    EXPECT_EQ(PrefGetChatFilterMode(), 1u);
}

TEST_F(DlgOptGeneral, CameraSlidersChangeNothingUntilTheDragEnds) {
    InText([] {
        GmApiSetCameraFov(GM_CAMERA_FOV_DEFAULT);
        GmApiSetCameraRotationSpeed(GM_CAMERA_ROTATION_SPEED_DEFAULT);
    });
    const FrameId page   = Page();
    const FrameId fov    = FrameGetChild(page, DLGGENTEST_FOV);
    const FrameId rotate = FrameGetChild(page, DLGGENTEST_ROTATE);
    for (uintptr_t v = 60; v <= 80; v += 5)
        Notify(fov, CTL_SLIDER_NOTIFY_CHANGED, v);
    Notify(rotate, CTL_SLIDER_NOTIFY_CHANGED, 150);
    EXPECT_EQ(Broadcasts(), "");
    EXPECT_EQ(GmApiGetCameraFov(), GM_CAMERA_FOV_DEFAULT);

    Notify(fov, CTL_SLIDER_NOTIFY_RELEASED, 80);
    Notify(rotate, CTL_SLIDER_NOTIFY_RELEASED, 150);
    EXPECT_EQ(Broadcasts(), "value 36=80, value 37=150");
    EXPECT_EQ(GmApiGetCameraFov(), 80.0f);
    EXPECT_FLOAT_EQ(GmApiGetCameraRotationSpeed(), 1.5f);
}

TEST_F(DlgOptGeneral, LanguageListsWaitForAllElevenNativeNames) {
    unsigned before = 0, after = 0;
    InText([&] { before = TextGetLanguage(); });
    const FrameId page = Page();
    InText([&] { after = TextGetLanguage(); });
    EXPECT_EQ(after, before) << "the text language is put back";

    const FrameId text  = FrameGetChild(page, DLGGENTEST_LANGUAGE);
    const FrameId audio = FrameGetChild(page, DLGGENTEST_AUDIO);
    Deliver(page, 0, 9);
    EXPECT_FALSE(FrameIsEnabled(text));
    EXPECT_FALSE(FrameIsEnabled(audio));
    Deliver(page, 10, 10);
    EXPECT_TRUE(FrameIsEnabled(text));
    EXPECT_TRUE(FrameIsEnabled(audio));

    EXPECT_GT(CtlDropListGetCount(text), 1u);
    EXPECT_EQ(CtlDropListGetItemValue(audio, 0), 0xffffu) << "audio follows the text first";
    EXPECT_EQ(Selected(text), (uint32_t) TEXT_LANGUAGE_ENGLISH);
}

TEST_F(DlgOptGeneral, ATextLanguageChoiceTakesTheAudioAlongWhileItFollows) {
    InText([] { PrefSetFlag(DLGGENTEST_FLAG_FOLLOW, 1); });
    const FrameId page  = Page();
    const FrameId text  = FrameGetChild(page, DLGGENTEST_LANGUAGE);
    const FrameId audio = FrameGetChild(page, DLGGENTEST_AUDIO);
    EXPECT_EQ(CtlDropListGetSelection(audio), 0);
    Pick(text, TEXT_LANGUAGE_FRENCH);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), (int) TEXT_LANGUAGE_FRENCH);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_AUDIO), (int) TEXT_LANGUAGE_FRENCH);
    Broadcasts();

    // Choosing "follows" again while it follows does nothing.
    Pick(audio, 0xffff);
    EXPECT_EQ(Broadcasts(), "");

    Pick(audio, TEXT_LANGUAGE_GERMAN);
    EXPECT_EQ(PrefGetFlag(DLGGENTEST_FLAG_FOLLOW), 0u);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_AUDIO), (int) TEXT_LANGUAGE_GERMAN);
    Pick(text, TEXT_LANGUAGE_ENGLISH);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_AUDIO), (int) TEXT_LANGUAGE_GERMAN) << "no longer follows";
    Pick(audio, 0xffff);
    EXPECT_EQ(PrefGetFlag(DLGGENTEST_FLAG_FOLLOW), 1u);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_AUDIO), (int) TEXT_LANGUAGE_ENGLISH);
}

TEST_F(DlgOptGeneral, ARefusedLanguageStaysUnselectedWithABoxOnlyForReasons1And3) {
    const FrameId page = Page();
    const FrameId text = FrameGetChild(page, DLGGENTEST_LANGUAGE);
    // In the store traditional Chinese is refused (reason 3): a box.
    m_uiState = UI_STATE_STORE;
    Pick(text, TEXT_LANGUAGE_CHINESE_TRAD);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), (int) TEXT_LANGUAGE_ENGLISH);
    EXPECT_EQ(Selected(text), (uint32_t) TEXT_LANGUAGE_ENGLISH);
    const FrameId box = FrameGetChild(0, UI_LANGUAGE_BOX_CHILD);
    EXPECT_TRUE(box);
    InText([&] { FrameDestroy(box); });

    // A restricted territory refuses with reason 4: no box.
    m_uiState = UI_STATE_PREGAME_CHAR_SELECT;
    GameStateAccount().homeTerritory = 5;
    Pick(text, TEXT_LANGUAGE_GERMAN);
    EXPECT_EQ(Selected(text), (uint32_t) TEXT_LANGUAGE_ENGLISH);
    EXPECT_FALSE(FrameGetChild(0, UI_LANGUAGE_BOX_CHILD));

    // A refused audio language while following: following again.
    InText([] { PrefSetFlag(DLGGENTEST_FLAG_FOLLOW, 1); });
    const FrameId audio = FrameGetChild(page, DLGGENTEST_AUDIO);
    Pick(audio, TEXT_LANGUAGE_FRENCH);
    EXPECT_EQ(PrefGetFlag(DLGGENTEST_FLAG_FOLLOW), 1u);
    EXPECT_EQ(CtlDropListGetSelection(audio), 0);
    GameStateAccount().homeTerritory = 0;
}

} // namespace
