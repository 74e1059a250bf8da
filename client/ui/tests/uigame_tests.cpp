// The game frame against stand-in screens and the real mission, preference
// and friend clients: the UI state it answers, the download mode's arming,
// the first map of a character entering the game, transfer results, closed
// connections, and the quit and options commands on the root.

#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitexttest.h"
#include "client/ui/uigame_local.h"

#include "client/char/chcliui.h"
#include "client/item/itcli_local.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "client/mission/mscliserver.h"
#include "client/mission/mscliserver_local.h"
#include "client/net/cli/gcaccount.h"
#include "client/pref/pref.h"
#include "client/ui/char/uichselect.h"
#include "client/ui/char/uichsummary.h"
#include "client/ui/game/gmhelpguide.h"
#include "client/ui/uipregame.h"
#include "client/ui/uicontext.h"
#include "net/gamelib/gmterritory.h"
#include "client/ui/uireconnect.h"
#include "client/ui/store/store.h"
#include "client/ui/uilanguage.h"
#include "client/lang/langapi.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/standin/standin.h"
#include "client/present/cps.h"
#include "testing/gamestatetest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <cstring>

namespace {

const uint8_t  UIGAME_TEST_CHARACTER[16] = { 7, 7, 7, 7, 1, 2, 3, 4 };
constexpr unsigned UIGAME_TEST_QUIT_KEY   = 40;
constexpr unsigned UIGAME_TEST_KEYS       = 117;
// The options window's popup, pre-game and customize bits.
constexpr uint32_t UIGAME_TEST_OPTIONS_STYLES = 0x3020;

unsigned UiGameTestMapOfType (uint32_t mapType) {
    for (unsigned map = 0; map < MISSIONS; ++map)
        if (ConstMissionGetClientData(map).mapType == mapType)
            return map;
    return MISSIONS;
}

int UiGameTestBlankProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return FrameDefProc(hdr, msg, reply);
}

constexpr char UIGAME_TEST_ARCHIVE[] = "ui_game";

// The test's parent frame stands for the root: the quit and options class is
// pushed on it, and the game frame is its child 2.
class UiGame : public UiPrefTest<UIGAME_TEST_ARCHIVE, UiTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount() = GameStateAccountState();
        StandInLogClear();
        // The options window names each language in that language.
        AddEveryLanguage();
        InText([&] {
            UiContextCreate();
            MissionCliClearReconnect();
            uint32_t remap[UIGAME_TEST_KEYS];
            for (unsigned key = 0; key < UIGAME_TEST_KEYS; ++key)
                remap[key] = key;
            remap[UIGAME_TEST_QUIT_KEY] = 135;
            FrameSetKeyRemap(UIGAME_TEST_KEYS, remap);
            FrameSubclass(parent, UiQuitOptionsProc, 0);
            game = FrameCreate(parent, 0, UI_ROOT_CHILD_GAME, UiGameProc, nullptr, nullptr);
        });
    }
    void TearDown () override {
        InText([&] {
            if (FrameIsValid(game))
                FrameDestroy(game);
            UiContextDestroy();
        });
        UiPrefTest::TearDown();
    }

    UiState State () {
        UiState state = UI_STATE_NONE;
        InText([&] { state = UiGetState(); });
        return state;
    }
    void Broadcast (unsigned msgId, void * payload) {
        InText([&] { FrameBroadcastMsg(msgId, payload, nullptr); });
    }
    void Notify (FrameChildCode childCode, unsigned notifyId, uintptr_t value = 0, void * param = nullptr) {
        InText([&] { FrameNotify(FrameGetChild(game, childCode), notifyId, value, param); });
    }
    FrameId Child (FrameChildCode childCode) { return FrameGetChild(game, childCode); }
    FrameId Blank (FrameChildCode childCode) {
        FrameId id = 0;
        InText([&] { id = FrameCreate(game, 0, childCode, UiGameTestBlankProc, nullptr, nullptr); });
        return id;
    }
    void ArmReconnect () {
        InText([] {
            MissionCliSetCharacterId(UIGAME_TEST_CHARACTER);
            MissionCliGetContext()->transfer.pendingConnect.kindFlag = 1;
            MissionReconnectWrite();
            ASSERT_TRUE(MissionCliHasReconnect(UIGAME_TEST_CHARACTER));
        });
    }
    // The message of the reconnect offer, as coded.
    std::wstring OfferText (FrameId offer) {
        std::wstring text;
        InText([&] {
            const FrameId page = CtlViewGetPage(FrameGetChild(offer, UI_RECONNECT_CHILD_MESSAGE));
            TArray<wchar_t> coded;
            CtlTextMlGetText(page, &coded);
            text = coded.Count() ? coded.Ptr() : L"";
        });
        return text;
    }
    std::wstring Coded (unsigned textId) {
        std::wstring coded;
        InText([&] { coded = TextEncode(textId); });
        return coded;
    }
    std::vector<std::string> Downloads () {
        std::vector<std::string> calls;
        calls.swap(GameStateAccount().downloadCalls);
        return calls;
    }
    bool Called (const std::string & call) {
        const auto & calls = GameStateAccount().gameCalls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    FrameId game = 0;
};

TEST_F(UiGame, StateFollowsTheScreensInTheirOrder) {
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    EXPECT_TRUE(Child(UI_GAME_CHILD_PREGAME));
    const struct {
        FrameChildCode child;
        UiState        state;
    } screens[] = {
        { UI_GAME_CHILD_ACCOUNT_EDIT, UI_STATE_ACCOUNT_EDIT }, { UI_GAME_CHILD_LOADING, UI_STATE_LOADING },
        { UI_GAME_CHILD_GAME_VIEW, UI_STATE_GAME },            { UI_GAME_CHILD_STORE, UI_STATE_STORE },
        { UI_GAME_CHILD_CHAR_CREATE, UI_STATE_CHAR_CREATE },
    };
    // Each screen added outranks the ones before it.
    for (const auto & screen : screens) {
        Blank(screen.child);
        EXPECT_EQ(State(), screen.state) << screen.child;
    }
    InText([&] { FrameDestroy(game); });
    EXPECT_EQ(State(), UI_STATE_NONE);
}

// The store opens over the pre-game screen, waits for its server, names a
// text language it cannot show, and gives the screen back when it closes.
TEST_F(UiGame, TheStoreOpensFromThePregameScreenAndGivesItBack) {
    InText([] { UiLanguageSetPrimary(TEXT_LANGUAGE_CHINESE_TRAD, 0); });
    uint32_t words[3] = { 5, 0, 0 };
    Notify(UI_GAME_CHILD_PREGAME, UI_PREGAME_NOTIFY_OPEN_STORE, 0, words);
    const FrameId store = Child(UI_GAME_CHILD_STORE);
    ASSERT_TRUE(store);
    EXPECT_EQ(State(), UI_STATE_STORE);
    EXPECT_TRUE(Called("GcApiShopOpen(5)"));
    EXPECT_TRUE(FrameGetChild(store, 25));
    const FrameId box = FrameGetChild(store, 21);
    ASSERT_TRUE(box);
    std::wstring expected;
    InText([&] {
        const std::wstring name = TextEncode(LangGetNameTextId(TEXT_LANGUAGE_CHINESE_TRAD));
        expected = TextEncodeParams(40930, { { TEXT_PARAM_CODED_FIRST, name.c_str() } });
    });
    TArray<wchar_t> text;
    InText([&] { CtlTextMlGetText(CtlViewGetPage(FrameGetChild(FrameGetChild(box, 0), DLG_MSG_CHILD_TEXT)), &text); });
    EXPECT_EQ(std::wstring(text.Count() ? text.Ptr() : L""), expected);

    const FrameId pregame = Child(UI_GAME_CHILD_PREGAME);
    InText([&] { StoreFrameClose(store); });
    EXPECT_TRUE(FrameLookup(pregame)->state.Test(FRAME_STATE_CALLER_1000));
    for (int step = 0; step < 40 && FrameIsValid(store); ++step)
        Step(20);
    EXPECT_FALSE(FrameIsValid(store));
    EXPECT_TRUE(Called("GcApiShopClose()"));
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
}

TEST_F(UiGame, LeavingTheGameIsItsOwnState) {
    Blank(UI_GAME_CHILD_GAME_VIEW);
    EXPECT_EQ(State(), UI_STATE_GAME);
    UiMsgLeaveGame leave = { 1, 0 };
    Broadcast(UI_MSG_LEAVE_GAME, &leave);
    EXPECT_EQ(State(), UI_STATE_GAME_LEAVING);
    EXPECT_EQ(UiGameGetFlags(), UI_GAME_FLAG_LEAVING | UI_GAME_FLAG_LOG_OUT);
}

TEST_F(UiGame, DownloadModeTakesTheLastArmingOnItsSecondTick) {
    Step();
    Step();
    EXPECT_EQ(Downloads(), (std::vector<std::string>{ "DownloadSetMode(1)", "DownloadRequestManifests()" }));
    Step();
    EXPECT_TRUE(Downloads().empty());

    uint32_t travel[3] = { 12, 0, 5 };
    Broadcast(UI_MSG_MISSION_PLAYERS_CHANGED, travel);
    EXPECT_EQ(State(), UI_STATE_LOADING);
    EXPECT_EQ(Downloads(), (std::vector<std::string>{ "DownloadRequestCoreManifest()", "DownloadSetTrack(1, 1)" }))
        << "the loading screen's own";
    Step();
    uint32_t reason = 0;
    Broadcast(UI_MSG_GAME_CONNECTION_CLOSED, &reason);
    Step();
    EXPECT_EQ(Downloads(), std::vector<std::string>{ "DownloadReleaseArchive()" }) << "the loading screen went";
    Step();
    EXPECT_EQ(Downloads(), (std::vector<std::string>{ "DownloadSetMode(1)", "DownloadRequestManifests()" }));
}

TEST_F(UiGame, AnEnteringCharacterTravelsToADestinationMap) {
    const unsigned plain    = UiGameTestMapOfType(0);
    const unsigned excluded = UiGameTestMapOfType(21);
    ASSERT_NE(plain, MISSIONS);
    ASSERT_NE(excluded, MISSIONS);
    const struct {
        const char * name;
        uint32_t     createdMap;   // entered from character creation, or
        uint32_t     summaryMap;   // from character select with this summary
        uint32_t     expectedMap;
        uint32_t     summaryBytes = 0;  // 0: as written
    } cases[] = {
        { "created on a plain map", plain, 0, plain },
        { "created on a map of type 21", excluded, 0, 0 },
        { "created beyond the map table", 900, 0, 0 },
        { "summary on a map of type 21", UI_TRAVEL_MAP_NONE, excluded, 0 },
        { "summary beyond the map table", UI_TRAVEL_MAP_NONE, 1000, 0 },
        { "summary longer than its record", UI_TRAVEL_MAP_NONE, plain, 0, 1000 },
    };
    for (const auto & c : cases) {
        if (c.createdMap != UI_TRAVEL_MAP_NONE) {
            Blank(UI_GAME_CHILD_CHAR_CREATE);
            UiCharCreated created = { {}, L"Hero", c.createdMap, 0, nullptr };
            Notify(UI_GAME_CHILD_CHAR_CREATE, 8, 0, &created);
        } else {
            UiCharSummary summary;
            summary.mapId = c.summaryMap;
            TArray<uint8_t> bytes;
            summary.Write(&bytes);
            GcCharacterEntry character = {};
            wcscpy(character.name, L"Hero");
            character.summaryBytes = c.summaryBytes ? c.summaryBytes : bytes.Count();
            memcpy(character.summary, bytes.Ptr(), bytes.Count());
            UiPregamePlay play = { &character, UI_GAME_FRIEND_ENTER };
            Notify(UI_GAME_CHILD_PREGAME, UI_PREGAME_NOTIFY_PLAY, 0, &play);
        }
        const UiTravelRecord & travel = UiGameGetTravel();
        EXPECT_EQ(travel.kind, (uint32_t) UI_TRAVEL_BY_DISTRICT) << c.name;
        EXPECT_EQ(travel.map, c.expectedMap) << c.name;
        EXPECT_TRUE(Child(UI_GAME_CHILD_TRAVEL_WAIT)) << c.name;
        EXPECT_FALSE(FrameIsEnabled(Child(UI_GAME_CHILD_PREGAME))) << c.name;
        uint32_t cancelled[8] = { 1 };
        Broadcast(UI_MSG_MISSION_GAME_INFO, cancelled);
        EXPECT_FALSE(Child(UI_GAME_CHILD_TRAVEL_WAIT)) << c.name;
    }
}

TEST_F(UiGame, TransferResultsOfferReconnectionOrReportTheError) {
    const struct {
        uint32_t       code;
        bool           reconnect;
        FrameChildCode child;
    } cases[] = {
        { 5, true, UI_GAME_CHILD_RECONNECT },      { 187, true, UI_GAME_CHILD_RECONNECT },
        { 5, false, UI_GAME_CHILD_TRANSFER_ERROR }, { 106, false, UI_GAME_CHILD_ACCOUNT_BOX },
        { 116, true, UI_GAME_CHILD_ACCOUNT_BOX },   { 30, false, UI_GAME_CHILD_TRANSFER_ERROR },
    };
    for (const auto & c : cases) {
        InText([&] {
            UiGameShowPregame(game);
            MissionCliClearReconnect();
        });
        StandInLogClear();
        if (c.reconnect)
            ArmReconnect();
        uint32_t result[8] = { c.code, 0, 0, 0, 0, 0, 0, 9 };
        Broadcast(UI_MSG_MISSION_GAME_INFO, result);
        const FrameId child = Child(c.child);
        ASSERT_TRUE(child) << c.code;
        if (c.child == UI_GAME_CHILD_RECONNECT) {
            EXPECT_TRUE(FrameGetChild(child, UI_RECONNECT_CHILD_TIMER)) << c.code;
            EXPECT_EQ(OfferText(child), Coded(47343)) << c.code;
            InText([] { EXPECT_TRUE(MissionCliHasReconnect(UIGAME_TEST_CHARACTER)); });
        } else {
            InText([] { EXPECT_FALSE(MissionCliHasReconnect(UIGAME_TEST_CHARACTER)); });
        }
        if (c.child == UI_GAME_CHILD_ACCOUNT_BOX) {
            EXPECT_TRUE(Child(UI_GAME_CHILD_ACCOUNT_EDIT)) << c.code;
            EXPECT_EQ(FrameTestStyles(Child(UI_GAME_CHILD_ACCOUNT_EDIT), 0x6000), 0x4000u) << c.code;
            EXPECT_FALSE(FrameIsShown(FrameGetChild(Child(UI_GAME_CHILD_PREGAME), UI_PREGAME_CHILD_LOGIN)));
        }
    }
}

TEST_F(UiGame, TransferCodeOneLogsOut) {
    const FrameId pregame = Child(UI_GAME_CHILD_PREGAME);
    uint32_t result[8] = { 1 };
    Broadcast(UI_MSG_MISSION_GAME_INFO, result);
    EXPECT_TRUE(Called("GcApiLogout()"));
    EXPECT_NE(Child(UI_GAME_CHILD_PREGAME), pregame);
    EXPECT_FALSE(Child(UI_GAME_CHILD_TRANSFER_ERROR));
}

TEST_F(UiGame, AClosedConnectionOffersReconnectionOrGoesBackWithABox) {
    ArmReconnect();
    Blank(UI_GAME_CHILD_GAME_VIEW);
    uint32_t reason = 7;
    Broadcast(UI_MSG_GAME_CONNECTION_CLOSED, &reason);
    const FrameId offer = Child(UI_GAME_CHILD_RECONNECT);
    ASSERT_TRUE(offer);
    EXPECT_FALSE(FrameGetChild(offer, UI_RECONNECT_CHILD_TIMER));
    EXPECT_EQ(OfferText(offer), Coded(47342));
    EXPECT_FALSE(Child(UI_GAME_CHILD_GAME_VIEW));
    EXPECT_FALSE(Child(UI_GAME_CHILD_BOX));

    // Declining forgets the record and logs out.
    Notify(UI_GAME_CHILD_RECONNECT, UI_RECONNECT_NOTIFY_NO);
    EXPECT_TRUE(Called("GcApiLogout()"));
    InText([] { EXPECT_FALSE(MissionCliHasReconnect(UIGAME_TEST_CHARACTER)); });

    GameStateAccount().gameCalls.clear();
    Blank(UI_GAME_CHILD_GAME_VIEW);
    reason = 3;
    Broadcast(UI_MSG_GAME_CONNECTION_CLOSED, &reason);
    EXPECT_FALSE(Child(UI_GAME_CHILD_RECONNECT));
    EXPECT_TRUE(Child(UI_GAME_CHILD_PREGAME));
    EXPECT_TRUE(Child(UI_GAME_CHILD_BOX));
    EXPECT_FALSE(Called("GcApiLogout()"));
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT) << "still logged in: the scene opens on character select";
}

TEST_F(UiGame, CharacterCreationWaitsForTheMapResetAndGoesBackOnClose) {
    // The scene's road to the PvP or PvM page: logged in, an empty slot chosen.
    InText([&] {
        const FrameId pregame = Child(UI_GAME_CHILD_PREGAME);
        FrameSendMsg(pregame, UI_PREGAME_MSG_LOGIN_COMPLETED, nullptr, nullptr);
        const FrameId    page  = FrameGetChild(pregame, UI_PREGAME_CHILD_CHAR_SELECT);
        UiCharSelectSlot empty = {};
        FrameNotify(page, UI_CHAR_SELECT_NOTIFY_ADD_SLOT, 0, &empty);
        FrameNotify(page, UI_CHAR_SELECT_NOTIFY_CREATE, 0, nullptr);
    });
    ASSERT_EQ(State(), UI_STATE_PREGAME_CHAR_CREATE_PREPARE);
    Notify(UI_GAME_CHILD_PREGAME, UI_PREGAME_NOTIFY_CREATE_CHARACTER, 1);
    EXPECT_TRUE(Child(UI_GAME_CHILD_CREATE_WAIT));
    EXPECT_TRUE(Called("GcApiRequestMapTransferDefault()"));
    EXPECT_EQ(UiGameGetFlags(), UI_GAME_FLAG_CHAR_CREATE | UI_GAME_FLAG_SECOND_KIND);
    // The creation map gave the player an inventory, which creation dresses from.
    InText([] { ItInvCreate(1, false); });
    HModel           model      = nullptr;
    HCompositePlayer controlled = nullptr;
    InText([&] {
        controlled = CpsCreatePlayer(0, 0, 0, { 0, 0, 0 }, &model, nullptr);
        CpsSetControlledPlayer(controlled);
    });
    Broadcast(UI_MSG_MISSION_RESET, nullptr);
    EXPECT_FALSE(Child(UI_GAME_CHILD_CREATE_WAIT));
    EXPECT_EQ(State(), UI_STATE_CHAR_CREATE);
    // The old map's controlled composite is let go; creation then starts on
    // a PvP character.
    InText([&] {
        EXPECT_FALSE(CpsIsControlledPlayer(controlled));
        HandleClose(controlled);
        HandleClose(model);
    });
    EXPECT_TRUE(Child(UI_GAME_CHILD_CHAR_CREATE));
    InText([] { EXPECT_EQ(PrefGetFlag(14), 1u) << "the PvP flag of the creation"; });

    // Back out: creation ends, the scene leaves it.
    Notify(UI_GAME_CHILD_CHAR_CREATE, 7);
    EXPECT_EQ(UiGameGetFlags(), (uint32_t) UI_GAME_FLAG_SECOND_KIND);
}

// The district comes from the server: values out of range are not stored.
TEST_F(UiGame, TheGameViewRemembersAValidOutpostDistrict) {
    const unsigned plain = UiGameTestMapOfType(0);
    ASSERT_NE(plain, MISSIONS);
    const struct {
        const char * name;
        uint32_t     language;
        int32_t      territory;
        uint32_t     stored[4];  // preference values 3 to 6
    } cases[] = {
        { "local district", 2, 2, { 2, 2, 2, 2 } },
        { "international district", 3, (int32_t) TERRITORY_INTERNATIONAL, { 3, TERRITORY_INTERNATIONAL, 9, 9 } },
        { "language beyond the table", 18, 2, { 9, 9, 9, 9 } },
        { "territory beyond the table", 2, 7, { 9, 9, 9, 9 } },
    };
    for (const auto & c : cases) {
        InText([&] {
            for (unsigned id = 3; id <= 6; ++id)
                PrefSetValue(id, 9);
            MissionCliContext * context = MissionCliGetContext();
            context->map                = MISSION_MAP_OUTPOST;
            context->missionId          = plain;
            context->districtLanguage   = c.language;
        });
        GameStateAccount().territory = c.territory;
        Broadcast(UI_MSG_CONTROLLED_CHAR_INIT, nullptr);
        EXPECT_EQ(State(), UI_STATE_GAME) << c.name;
        InText([&] {
            for (unsigned id = 3; id <= 6; ++id)
                EXPECT_EQ(PrefGetValue(id), c.stored[id - 3]) << c.name << " " << id;
        });
        InText([&] { FrameDestroy(Child(UI_GAME_CHILD_GAME_VIEW)); });
    }
}

TEST_F(UiGame, EachGameViewIsAMapTheHelpGuideRemembers) {
    const unsigned plain = UiGameTestMapOfType(0);
    ASSERT_NE(plain, MISSIONS);
    InText([&] {
        MissionCliGetContext()->map       = MISSION_MAP_GAME;
        MissionCliGetContext()->missionId = plain;
    });
    Broadcast(UI_MSG_CONTROLLED_CHAR_INIT, nullptr);
    InText([&] {
        const HelpGuideMission * recent = HelpGuideEnumMissions(nullptr);
        ASSERT_TRUE(recent);
        EXPECT_EQ(plain, recent->missionId);
        EXPECT_EQ(MISSION_MAP_GAME, recent->mapKind);
        FrameDestroy(Child(UI_GAME_CHILD_GAME_VIEW));
    });
}

TEST_F(UiGame, QuitIsOfferedOnlyWhereItMeansSomething) {
    Broadcast(UI_MSG_REQUEST_QUIT, nullptr);
    EXPECT_FALSE(FrameGetChild(parent, UI_ROOT_CHILD_QUIT)) << "login";
    Blank(UI_GAME_CHILD_LOADING);
    Broadcast(UI_MSG_REQUEST_QUIT, nullptr);
    EXPECT_FALSE(FrameGetChild(parent, UI_ROOT_CHILD_QUIT)) << "loading";

    Blank(UI_GAME_CHILD_GAME_VIEW);
    KeyDown(UIGAME_TEST_QUIT_KEY);
    // Released, as a player's key is: the frames' key state is the
    // process's, and a key left down makes the next press a repeat.
    KeyUp(UIGAME_TEST_QUIT_KEY);
    const FrameId quit = FrameGetChild(parent, UI_ROOT_CHILD_QUIT);
    ASSERT_TRUE(quit);
    EXPECT_TRUE(FrameTestStyles(quit, DLG_MSG_STYLE_EXTRA_CANCEL));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(quit, DLG_MSG_CHILD_BTN4)));

    // To character select: leaving, not logging out.
    InText([&] { FrameNotify(quit, DLG_MSG_NOTIFY_BTN4, 0, nullptr); });
    EXPECT_FALSE(FrameIsValid(quit));
    EXPECT_EQ(UiGameGetFlags(), (uint32_t) UI_GAME_FLAG_LEAVING);
    EXPECT_EQ(State(), UI_STATE_GAME_LEAVING);
    Broadcast(UI_MSG_REQUEST_QUIT, nullptr);
    EXPECT_FALSE(FrameGetChild(parent, UI_ROOT_CHILD_QUIT)) << "leaving";
}

TEST_F(UiGame, TheOptionsKeyTogglesTheOptionsWindow) {
    Step();
    Broadcast(UI_MSG_TOGGLE_OPTIONS, nullptr);
    const FrameId options = FrameGetChild(parent, UI_ROOT_CHILD_OPTIONS);
    ASSERT_TRUE(options);
    EXPECT_EQ(FrameTestStyles(options, ~0u) & UIGAME_TEST_OPTIONS_STYLES, 0x1020u);
    Broadcast(UI_MSG_TOGGLE_OPTIONS, nullptr);
    EXPECT_FALSE(FrameIsValid(options));

    Blank(UI_GAME_CHILD_GAME_VIEW);
    Broadcast(UI_MSG_TOGGLE_OPTIONS, nullptr);
    const FrameId inGame = FrameGetChild(parent, UI_ROOT_CHILD_OPTIONS);
    ASSERT_TRUE(inGame);
    EXPECT_EQ(FrameTestStyles(inGame, ~0u) & UIGAME_TEST_OPTIONS_STYLES, 0x20u);

    // A travel start closes it.
    uint32_t travel[3] = { 12, 0, 0 };
    Broadcast(UI_MSG_MISSION_PLAYERS_CHANGED, travel);
    EXPECT_FALSE(FrameGetChild(parent, UI_ROOT_CHILD_OPTIONS));
    Broadcast(UI_MSG_TOGGLE_OPTIONS, nullptr);
    EXPECT_FALSE(FrameGetChild(parent, UI_ROOT_CHILD_OPTIONS)) << "loading";
}

} // namespace
