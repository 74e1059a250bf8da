// The text and audio languages: which language each UI state, territory and
// right allows, what setting one tells the rest of the client, the hold-key
// switch, the box after a login and the string files of every language.

#include "client/ui/tests/uiaccounttest.h"
#include "client/ui/uilanguage.h"
#include "client/ui/uigame.h"
#include "client/const/consttext.h"
#include "client/lang/langapi.h"
#include "client/mission/mscli_local.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "base/os/ossysteminfo.h"
#include "base/services/url.h"
#include "engine/text/textlocal.h"

namespace {

class UiLanguage : public UiAccountFixture {
protected:
    // The mission client keeps its map versions in the archive whenever the
    // language changes.
    static void SetUpTestSuite () {
        s_archive = UiTestOpenDefaultArchive("ui_language.dat");
        ASSERT_TRUE(s_archive);
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        UiAccountFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
        });
        m_state          = Make("S", { 0, 0 }, { 1, 1 });
        FrameRegisterMsg(m_state, UI_MSG_QUERY_UI_STATE);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_QUERY_UI_STATE)
                *(uint32_t *) msg = m_uiState;
            return inner(hdr, msg, reply, result);
        };
    }
    // The UI state, the account's territory and rights. The installation's
    // territory, which counts before a login, is the registry's
    // (win32/tests).
    void Place (unsigned state, int homeTerritory, bool gameMaster = false) {
        m_uiState = state;
        GameStateAccount().homeTerritory = homeTerritory;
        InText([&] {
            MissionCliContext * mission = MissionCliGetContext();
            mission->playerFlags = gameMaster ? (mission->playerFlags | PLAYER_FLAG_GAMEMASTER)
                                              : (mission->playerFlags & ~PLAYER_FLAG_GAMEMASTER);
        });
    }
    void SetPrimaries (unsigned text, unsigned audio) {
        InText([&] {
            UiLanguageSetPrimary(text, LANGUAGE_USE_TEXT);
            UiLanguageSetPrimary(audio, LANGUAGE_USE_AUDIO);
        });
    }
    unsigned Shown () {
        unsigned language = 0;
        InText([&] { language = TextGetLanguage(); });
        return language;
    }

    static inline HArchive s_archive = nullptr;
    FrameId  m_state   = 0;
    uint32_t m_uiState = UI_STATE_NONE;
};

TEST_F(UiLanguage, TheRuleByStateTerritoryAndRights) {
    const struct {
        unsigned state;
        int      home;
        bool     gameMaster;
        unsigned language, use;
        bool     allowed;
        unsigned reason;
    } cases[] = {
        // Language 7 is no text language, whatever the place.
        { UI_STATE_PREGAME_LOGIN, 0, false, 7, 0, false, UI_LANGUAGE_REFUSED_KIND },
        { UI_STATE_GAME, 5, true, 7, 0, false, UI_LANGUAGE_REFUSED_KIND },
        { UI_STATE_GAME, 0, false, 18, 0, false, UI_LANGUAGE_REFUSED_KIND },
        { UI_STATE_GAME, 0, false, 0, 2, false, UI_LANGUAGE_REFUSED_KIND },
        { UI_STATE_GAME, 0, false, 8, 1, false, UI_LANGUAGE_REFUSED_KIND },
        // A game master anywhere but before the login.
        { UI_STATE_STORE, 5, true, 6, 0, true, 0 },
        { UI_STATE_PREGAME_CHAR_SELECT, 0, true, 7, 1, true, 0 },
        // The store.
        { UI_STATE_STORE, 0, false, 6, 0, false, UI_LANGUAGE_REFUSED_STORE },
        { UI_STATE_STORE, 0, false, 11, 0, false, UI_LANGUAGE_REFUSED_STORE },
        { UI_STATE_STORE, 0, false, 10, 0, true, 0 },
        // The account's home territory.
        { UI_STATE_GAME, 0, false, 2, 0, true, 0 },
        { UI_STATE_GAME, 0, false, 7, 1, false, UI_LANGUAGE_REFUSED_REGION },
        { UI_STATE_GAME, 5, false, 2, 0, false, UI_LANGUAGE_REFUSED_RESTRICTED },
        { UI_STATE_GAME, 6, false, 0, 0, false, UI_LANGUAGE_REFUSED_RESTRICTED },
        { UI_STATE_GAME, 5, false, 0, 1, true, 0 },
        { UI_STATE_GAME, 5, false, 7, 1, true, 0 },
        { UI_STATE_GAME, 6, false, 3, 1, false, UI_LANGUAGE_REFUSED_RESTRICTED },
    };
    for (const auto & c : cases) {
        Place(c.state, c.home, c.gameMaster);
        unsigned reason  = 99;
        bool     allowed = false;
        InText([&] { allowed = UiLanguageIsAllowed(c.language, c.use, &reason); });
        EXPECT_EQ(allowed, c.allowed) << c.state << " " << c.home << " " << c.language << " " << c.use;
        EXPECT_EQ(reason, c.reason) << c.state << " " << c.home << " " << c.language << " " << c.use;
    }
}

TEST_F(UiLanguage, SettingTellsTheClientAndARefusalChangesNothing) {
    Place(UI_STATE_GAME, 0);
    SetPrimaries(0, 0);
    GameStateAccount().languages.clear();
    unsigned reason = 99;
    bool     set    = false;
    InText([&] { set = UiLanguageSet(3, LANGUAGE_USE_TEXT, &reason); });
    EXPECT_TRUE(set);
    EXPECT_EQ(reason, 0u);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), 3);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 3);
    EXPECT_EQ(Shown(), 3u);
    InText([&] { EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 3u); });
    EXPECT_EQ(GameStateAccount().languages, std::vector<unsigned>{ 3 });

    InText([&] { set = UiLanguageSet(7, LANGUAGE_USE_AUDIO, &reason); });
    EXPECT_FALSE(set);
    EXPECT_EQ(reason, (unsigned) UI_LANGUAGE_REFUSED_REGION);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_AUDIO), 0);
    InText([&] { set = UiLanguageSet(5, LANGUAGE_USE_AUDIO, nullptr); });
    EXPECT_TRUE(set);
    InText([&] { EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO), 5u); });
    // Audio is no business of the text system or the authentication server.
    EXPECT_EQ(Shown(), 3u);
    EXPECT_EQ(GameStateAccount().languages, std::vector<unsigned>{ 3 });
}

TEST_F(UiLanguage, TheHoldKeyShowsTheOtherLanguageUntilReleased) {
    Place(UI_STATE_GAME, 0);
    SetPrimaries(3, 3);
    InText(UiLanguageApplyDefaultAlternate);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 0);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), 3);
    EXPECT_EQ(Shown(), 0u);
    InText([&] { EXPECT_EQ(PrefGetValue(PREF_VALUE_LANGUAGE), 3u); });
    InText(UiLanguageDropAlternates);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 3);
    EXPECT_EQ(Shown(), 3u);

    // In English the key shows the default language, when that is another.
    SetPrimaries(0, 0);
    unsigned fallback = 0;
    InText([&] { fallback = UiLanguageGetDefault(); });
    InText(UiLanguageApplyDefaultAlternate);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), (int) fallback);
    EXPECT_EQ(Shown(), fallback);
    InText(UiLanguageDropAlternates);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 0);
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(UiLanguage, TheStoreAlternatePicksTheLanguageNotShownYet) {
    Place(UI_STATE_STORE, 0);
    SetPrimaries(2, 2);
    InText([] { UiLanguageSetAlternate(4, 1, LANGUAGE_USE_TEXT); });
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 4);
    InText([] { UiLanguageSetAlternate(4, 5, LANGUAGE_USE_TEXT); });
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 5);
    // A language the store refuses is not taken.
    InText([] { UiLanguageSetAlternate(6, 6, LANGUAGE_USE_TEXT); });
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 5);
    InText(UiLanguageDropAlternates);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_TEXT), 2);
    // A new primary ends any alternate.
    InText([] { UiLanguageSetAlternate(1, 1, LANGUAGE_USE_AUDIO); });
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_AUDIO), 1);
    SetPrimaries(2, 3);
    EXPECT_EQ(UiLanguageGetCurrent(LANGUAGE_USE_AUDIO), 3);
}

TEST_F(UiLanguage, ALanguageRefusedAfterALoginGivesWayToTheDefault) {
    const FrameId root = Make("R", { 0, 0 }, { 640, 480 });
    Place(UI_STATE_GAME, 0);
    SetPrimaries(2, 2);
    InText([&] { UiLanguageCheckAfterLogin(root); });
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), 2);

    // An account of the restricted region may read none of the text
    // languages: the default replaces the choice, and no box is shown.
    Place(UI_STATE_GAME, 5);
    unsigned fallback = 0;
    InText([&] {
        fallback = UiLanguageGetDefault();
        UiLanguageCheckAfterLogin(root);
    });
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), (int) fallback);
    EXPECT_EQ(Shown(), fallback);
    EXPECT_FALSE(FrameGetChild(root, UI_LANGUAGE_BOX_CHILD));
}

TEST_F(UiLanguage, DefaultAppliesToTextAndAudioFollows) {
    Place(UI_STATE_GAME, 0);
    SetPrimaries(9, 2);
    unsigned fallback = 0;
    InText([&] {
        fallback = UiLanguageGetDefault();
        UiLanguageApplyDefault();
    });
    EXPECT_EQ(fallback, OsGetUserLanguage() <= 17 && OsGetUserLanguage() != 7 ? OsGetUserLanguage() : 0u);
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_TEXT), (int) fallback);
    unsigned audio = 0;
    InText([&] { audio = LangGetAudioLanguage(fallback); });
    EXPECT_EQ(UiLanguageGetPrimary(LANGUAGE_USE_AUDIO), (int) audio);
}

TEST(UiLanguageContract, InvalidIdsAndUsesAreAssertions) {
    EXPECT_ASSERT(UiLanguageGetCurrent(2), "(unsigned)use < LANGUAGE_USES");
    EXPECT_ASSERT(UiLanguageGetPrimary(5), "(unsigned)use < LANGUAGE_USES");
    EXPECT_ASSERT(UiLanguageSetPrimary(18, 0), "ValidateLanguage((int) language)");
}

class UiLanguageFiles : public CtlFixture {};

TEST_F(UiLanguageFiles, EveryTextLanguageGetsItsStringFiles) {
    PropContextSet(m_context->prop);
    UiLanguageInit();
    TextContext * context = TextGetContext();
    for (unsigned language = 0; language < LANGUAGES; ++language) {
        const bool registered = language <= 10 || language == 17;
        ASSERT_EQ(context->m_fileArray[language].Count(), registered ? TEXT_FILES : 0u) << language;
        if (!registered)
            continue;
        const ConstFileRef * const * refs = ConstTextGetFileIds(language);
        for (unsigned file = 0; file < TEXT_FILES; ++file) {
            wchar_t expected[FILE_ID_MAX_PATH] = {};
            if (refs[file])
                MakeArchiveFilePath(expected, refs[file]->fileId);
            EXPECT_STREQ(context->m_fileArray[language][file].path, expected) << language << " " << file;
        }
    }
    PropContextSet(nullptr);
}

} // namespace
