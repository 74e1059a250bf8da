// The pre-game scene with the real login frame and the stand-in pages: the
// state it answers by page, the road from login to character select and
// back, the camera's views and mouse limits, the character slots and the
// set's music.

#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitexttest.h"
#include "client/ui/uipregame_local.h"

#include "client/char/chardata.h"
#include "client/comm/commcli.h"
#include "client/net/cli/gcapi.h"
#include "client/present/cpsplayer.h"
#include "testing/cpsdatatest.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/char/uichselect.h"
#include "client/ui/game/charcreate/charcreate.h"
#include "client/ui/uigame.h"
#include "engine/event/event.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/model/modelinst.h"
#include "engine/services/postproc/postproc.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/gr/fnt/tests/fnttest.h"
#include "testing/gamestatetest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float PGTEST_EPSILON = 1e-5f;
const wchar_t   PGTEST_ACCOUNT[] = L"player@example.com";
constexpr MathVec2 PGTEST_CENTRE  = { 320, 240 };

unsigned s_pgTestModelsReady;

// Stands for the game frame: counts the models-ready broadcasts and answers
// a completed login with the scene's message 80, as the game frame does.
int PgTestParentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_MSG_PREGAME_MODELS_READY)
        ++s_pgTestModelsReady;
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId == UI_PREGAME_NOTIFY_LOGIN_COMPLETED)
            FrameSendMsg(note.childId, UI_PREGAME_MSG_LOGIN_COMPLETED, note.param, nullptr);
    }
    return FrameDefProc(hdr, msg, reply);
}

GcCharacterEntry PgTestCharacter (const wchar_t name[], unsigned summaryBytes) {
    GcCharacterEntry record = {};
    wcsncpy(record.name, name, 19);
    record.summaryBytes = summaryBytes;
    return record;
}

constexpr char PGTEST_ARCHIVE[] = "ui_pregame";

// The login page reads and writes preferences.
class UiPregame : public UiPrefTest<PGTEST_ARCHIVE, UiTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount() = GameStateAccountState();
        s_pgTestModelsReady = 0;
        StandInLogClear();
        InText([&] {
            FrameSubclass(parent, PgTestParentProc, 0);
            FrameRegisterMsg(parent, UI_MSG_PREGAME_MODELS_READY);
        });
    }
    void TearDown () override {
        InText([&] {
            if (FrameIsValid(scene))
                FrameDestroy(scene);
        });
        UiPrefTest::TearDown();
    }

    void Create (const void * createParam) {
        InText([&] {
            scene = FrameCreate(parent, 0, UI_GAME_CHILD_PREGAME, UiPregameProc, (void *) createParam, nullptr);
            FrameSetRect(scene, { 0, 0 }, { 640, 480 });
            FrameRectLayoutPass();
        });
    }
    uint32_t State () {
        uint32_t state = UI_STATE_NONE;
        InText([&] { FrameSendMsg(scene, UI_PREGAME_MSG_QUERY_STATE, &state, nullptr); });
        return state;
    }
    void Send (unsigned msgId, uintptr_t value) {
        InText([&] { FrameSendMsg(scene, msgId, FrameMsgFromValue(value), nullptr); });
    }
    void NotifyFrom (FrameChildCode code, unsigned notifyId, uintptr_t value = 0, void * param = nullptr) {
        InText([&] {
            const FrameId child = FrameGetChild(scene, code);
            ASSERT_TRUE(child) << code;
            FrameNotify(child, notifyId, value, param);
        });
    }
    FrameId Child (FrameChildCode code) { return FrameGetChild(scene, code); }
    const UiPregameScene & Scene () { return *UiPregameGetScene(); }
    void LogIn () {
        Create(PGTEST_ACCOUNT);
        Send(UI_PREGAME_MSG_LOGIN_COMPLETED, 0);
    }
    // Real input at the scene's centre: a drag with the button held, the wheel.
    void Drag (unsigned button, float dx, float dy) {
        const MathVec2 screen = FrameGetScreenSize();
        Down(button, PGTEST_CENTRE);
        EventMouseData move = { EVENT_MOUSE_NO_BUTTON, 0, dx / screen.x, dy / screen.y, 1u << button, 0 };
        Deliver(EVENT_MOUSE_DELTA, &move, sizeof(move));
        Up(button, PGTEST_CENTRE);
    }
    void Wheel (int32_t amount) { Mouse(EVENT_MOUSE_WHEEL, (unsigned) amount, PGTEST_CENTRE, 0); }
    void AddSlot (const GcCharacterEntry * record, bool withModel) {
        UiCharDisplayModel * model = nullptr;
        if (withModel) {
            model = new UiCharDisplayModel;
        }
        UiCharSelectSlot slot = { record, model };
        NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_ADD_SLOT, 0, &slot);
        if (model)
            models.push_back(model);
    }
    bool GameCalled (const std::string & call) {
        const auto & calls = GameStateAccount().gameCalls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    FrameId                           scene = 0;
    std::vector<UiCharDisplayModel *> models;
};

TEST_F(UiPregame, ANullCreateArgumentOpensCharacterSelectWithoutTheLoginPage) {
    Create(nullptr);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_FALSE(Child(UI_PREGAME_CHILD_LOGIN));
    EXPECT_TRUE(Child(UI_PREGAME_CHILD_CHAR_SELECT));
    EXPECT_TRUE(Child(UI_PREGAME_CHILD_DOWNLOADS));
    EXPECT_EQ(Scene().viewMode, (unsigned) PREGAME_VIEW_CHARACTER);
    EXPECT_NEAR(Scene().pitch.target, 0.0190058f, PGTEST_EPSILON);
}

// The scene is a 3D view that the frame cache draws, glows at its blur
// level and runs the comm client's pending-entry step every frame.
TEST_F(UiPregame, TheSceneIsADrawnViewWithItsGlowAndItsPendingStep) {
    Create(nullptr);
    unsigned tests = 0;
    InText([&] {
        EXPECT_TRUE(FrameGet(Scene().frameId)->styles & FRAME_STYLE_UNIT_POINTS);
        CommCliAddPending([] (void * count) { return ++*(unsigned *) count == 3; }, &tests);
    });
    Run(100);
    EXPECT_EQ(tests, 3u) << "tested each frame until it succeeds";
    PostProcValues values = {};
    InText([&] { PostProcGetValues(&values); });
    EXPECT_EQ(values.bloom, UI_PREGAME_BLUR_LEVEL);
}

TEST_F(UiPregame, StateFollowsThePagesFromLoginToCreationAndBack) {
    Create(PGTEST_ACCOUNT);
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    ASSERT_TRUE(Child(UI_PREGAME_CHILD_LOGIN));
    EXPECT_EQ(Scene().viewMode, (unsigned) PREGAME_VIEW_ORBIT);

    Send(UI_PREGAME_MSG_LOGIN_COMPLETED, 0);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_FALSE(FrameIsEnabled(Child(UI_PREGAME_CHILD_LOGIN)));
    EXPECT_EQ(Scene().viewMode, (unsigned) PREGAME_VIEW_CHARACTER);

    AddSlot(nullptr, false);
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_CREATE, 0);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_CREATE_PREPARE);
    EXPECT_FALSE(FrameIsShown(Child(UI_PREGAME_CHILD_CHAR_SELECT)));
    EXPECT_EQ(Scene().viewMode, (unsigned) PREGAME_VIEW_ORBIT);

    // Creation starts in the chosen empty slot and leaves it empty again.
    Send(UI_PREGAME_MSG_START_CHAR_CREATE, 0);
    uint32_t slot = UI_PREGAME_NONE;
    InText([&] { FrameSendMsg(scene, UI_PREGAME_MSG_CREATION_SLOT, nullptr, &slot); });
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_CREATE_PREPARE);
    Send(UI_PREGAME_MSG_LEAVE_CHAR_CREATE, 0);
    EXPECT_EQ(Scene().m_charCreation, UI_PREGAME_NONE);
    EXPECT_FALSE(Scene().m_charSlots[0].model);
    EXPECT_TRUE(FrameIsShown(Child(UI_PREGAME_CHILD_PVP_CHOICE)));

    NotifyFrom(UI_PREGAME_CHILD_PVP_CHOICE, UI_CHAR_PVP_CHOICE_NOTIFY_BACK);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_TRUE(FrameIsShown(Child(UI_PREGAME_CHILD_CHAR_SELECT)));
}

TEST_F(UiPregame, BackToLoginReleasesEveryModelLogsOutAndTellsTheUi) {
    LogIn();
    const GcCharacterEntry first  = PgTestCharacter(L"Ayla", 0);
    const GcCharacterEntry second = PgTestCharacter(L"Brin", 0);
    AddSlot(&first, true);
    AddSlot(&second, true);
    for (UiCharDisplayModel * model : models)
        EXPECT_EQ(model->RefCount(), 2);
    const unsigned ready = s_pgTestModelsReady;
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_LOGOUT);
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    EXPECT_TRUE(GameCalled("GcApiLogout()"));
    EXPECT_EQ(s_pgTestModelsReady, ready + 1);
    EXPECT_EQ(Scene().m_charSlots.Count(), 0u);
    for (UiCharDisplayModel * model : models) {
        EXPECT_EQ(model->RefCount(), 1);
        model->Release();
    }
    models.clear();
    EXPECT_EQ(Scene().viewMode, (unsigned) PREGAME_VIEW_ORBIT);
}

TEST_F(UiPregame, LeavingTheGameWithItsFlagReturnsToLoginAndWithoutItStays) {
    LogIn();
    UiMsgLeaveGame stay = { 0, 1 };
    InText([&] { FrameBroadcastMsg(UI_MSG_LEAVE_GAME, &stay, nullptr); });
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    AddSlot(nullptr, false);
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_CREATE, 0);
    UiMsgLeaveGame leave = { 1, 0 };
    InText([&] { FrameBroadcastMsg(UI_MSG_LEAVE_GAME, &leave, nullptr); });
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    EXPECT_FALSE(Child(UI_PREGAME_CHILD_PVP_CHOICE));
}

TEST_F(UiPregame, TheAutomaticLoginGoesThroughTheLoginDialogToCharacterSelect) {
    Create(PGTEST_ACCOUNT);
    const UiPregameAutoLogin login = { L"demo@example.com", L"demo-password-1", L"Ayla Demo" };
    InText([&] { FrameSendMsg(scene, UI_PREGAME_MSG_AUTO_LOGIN, (void *) &login, nullptr); });
    EXPECT_TRUE(GameCalled("GcApiLogin(name, password, name)"));
    EXPECT_EQ(GameStateAccount().loginAccount, L"demo@example.com");
    const FrameId dialog = FrameGetChild(Child(UI_PREGAME_CHILD_LOGIN), LoginDialogChild(DLG_LOGIN));
    ASSERT_TRUE(FrameGetChild(dialog, LOGIN_DLG_CHILD_WAIT));
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);

    GcLoginResult result = {};
    wcscpy(result.accountName, L"demo@example.com");
    result.value8 = 17;  // the licence already accepted: no licence step
    std::vector<uint8_t>  record(sizeof(EventPostedData) + sizeof(result));
    const EventPostedData header = { NET_EVENT_LOGIN, 0, sizeof(result) };
    memcpy(record.data(), &header, sizeof(header));
    memcpy(record.data() + sizeof(header), &result, sizeof(result));
    Deliver(EVENT_POSTED, record.data(), (unsigned) record.size());
    Step(10);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_FALSE(FrameIsEnabled(Child(UI_PREGAME_CHILD_LOGIN)));
}

TEST_F(UiPregame, LoginPageNotificationsReachTheGameFrameRenumbered) {
    struct Seen {
        unsigned  notifyId;
        uintptr_t value;
        void *    param;
    };
    static std::vector<Seen> s_seen;
    s_seen.clear();
    InText([&] {
        FrameSubclass(parent, [] (const FrameMsgHdr & hdr, void * msg, void * reply) {
            if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
                const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
                s_seen.push_back({ note.notifyId, note.value, note.param });
            }
            return FrameDefProc(hdr, msg, reply);
        }, 0);
    });
    Create(PGTEST_ACCOUNT);
    s_seen.clear();
    GcLoginResult         result = {};
    const GcLoginResult * stored = &result;
    int32_t               territory = 5;
    NotifyFrom(UI_PREGAME_CHILD_LOGIN, LOGIN_FRAME_NOTIFY_DONE, 0, (void *) &stored);
    NotifyFrom(UI_PREGAME_CHILD_LOGIN, LOGIN_FRAME_NOTIFY_CREATE, 0, &territory);
    NotifyFrom(UI_PREGAME_CHILD_LOGIN, LOGIN_FRAME_NOTIFY_PASSED);
    ASSERT_EQ(s_seen.size(), 3u);
    EXPECT_EQ(s_seen[0].notifyId, (unsigned) UI_PREGAME_NOTIFY_LOGIN_COMPLETED);
    EXPECT_EQ(s_seen[0].param, (void *) &result) << "the game frame gets the result itself";
    EXPECT_EQ(s_seen[1].notifyId, (unsigned) UI_PREGAME_NOTIFY_CREATE_ACCOUNT);
    EXPECT_EQ(s_seen[1].param, (void *) &territory);
    EXPECT_EQ(s_seen[2].notifyId, (unsigned) UI_PREGAME_NOTIFY_EDIT_ACCOUNT_EX);
}

TEST_F(UiPregame, TheCloseUpViewTargetsItsPoseAndTheWheelZoomsClampedAtOnce) {
    LogIn();
    Send(UI_PREGAME_MSG_SET_VIEW, PREGAME_VIEW_CLOSE_UP);
    EXPECT_NEAR(Scene().pitch.target, 0.0190058f, PGTEST_EPSILON);
    EXPECT_FLOAT_EQ(Scene().distance.target, 85.0f);
    EXPECT_NEAR(Scene().fov.target, 0.8726647f, PGTEST_EPSILON);
    EXPECT_FLOAT_EQ(Scene().yaw.target, 0.0f);

    const struct {
        int32_t wheel;
        float   distance;
    } cases[] = {
        { 12000, 85.0f }, { -120, 85.0f + 13.75f }, { -240, 85.0f + 3 * 13.75f }, { 120, 85.0f + 2 * 13.75f },
        { -12000, 250.0f },
    };
    for (const auto & c : cases) {
        Wheel(c.wheel);
        EXPECT_FLOAT_EQ(Scene().distance.value, c.distance) << c.wheel;
        EXPECT_FLOAT_EQ(Scene().distance.target, c.distance) << c.wheel;
    }
}

TEST_F(UiPregame, DraggingTurnsAndTiltsWithinLimitsWhereTheViewAllows) {
    LogIn();
    Send(UI_PREGAME_MSG_SET_VIEW, PREGAME_VIEW_CHARACTER);
    Drag(2, 0, -10000);
    EXPECT_FLOAT_EQ(Scene().pitch.value, 0.9424779f);
    EXPECT_FLOAT_EQ(Scene().pitch.target, 0.9424779f);
    Drag(2, 0, 10000);
    EXPECT_FLOAT_EQ(Scene().pitch.value, -0.24504423f);
    Drag(2, 100, 0);
    EXPECT_NEAR(Scene().yaw.value, 0.13962634f, PGTEST_EPSILON);
    Drag(2, 2200, 0);
    EXPECT_GE(Scene().yaw.value, -3.1415927f);
    EXPECT_LE(Scene().yaw.value, 3.1415927f);
    EXPECT_NEAR(Scene().yaw.value, 0.13962634f + 2200 * 0.0013962634f - 6.2831855f, 1e-4f);
    Drag(1, 0, -0.01f);
    EXPECT_NEAR(Scene().distance.value, 107.5f, 0.01f);

    // The full-body view only turns; the orbit takes no mouse at all.
    Send(UI_PREGAME_MSG_SET_VIEW, PREGAME_VIEW_FULL_BODY);
    const float pitch    = Scene().pitch.value;
    const float distance = Scene().distance.value;
    Drag(2, 0, 50);
    Wheel(120);
    EXPECT_EQ(Scene().pitch.value, pitch);
    EXPECT_EQ(Scene().distance.value, distance);
    Send(UI_PREGAME_MSG_SET_VIEW, PREGAME_VIEW_ORBIT);
    const float yaw = Scene().yaw.value;
    Drag(2, 300, 50);
    Wheel(-120);
    EXPECT_EQ(Scene().yaw.value, yaw);
    EXPECT_EQ(Scene().pitch.value, pitch);
    EXPECT_EQ(Scene().distance.value, distance);
}

TEST_F(UiPregame, SlotsKeepTheirIndexesThroughRenameAndDeletion) {
    LogIn();
    // The page's own empty slots go first.
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS, 0);
    const GcCharacterEntry first  = PgTestCharacter(L"Ayla", 0);
    const GcCharacterEntry second = PgTestCharacter(L"Brin", 0);
    AddSlot(&first, true);
    AddSlot(&second, true);
    ASSERT_EQ(Scene().m_charSlots.Count(), 2u);

    UiCharSelectRename rename = {};
    wcscpy(rename.oldName, L"Ayla");
    wcscpy(rename.newName, L"Cora");
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_RENAMED, 0, &rename);
    EXPECT_STREQ(Scene().m_charSlots[0].name, L"Cora");
    EXPECT_EQ(Scene().m_charSlots[0].model, models[0]);

    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_SELECT, 0, (void *) L"Cora");
    EXPECT_EQ(Scene().selectedSlot, 0u);
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_DELETED, 0, (void *) L"Cora");
    ASSERT_EQ(Scene().m_charSlots.Count(), 2u);
    EXPECT_FALSE(Scene().m_charSlots[0].model);
    EXPECT_STREQ(Scene().m_charSlots[0].name, L"");
    EXPECT_EQ(Scene().m_charSlots[1].model, models[1]);
    EXPECT_EQ(Scene().selectedSlot, UI_PREGAME_NONE);
    EXPECT_EQ(models[0]->RefCount(), 1);

    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_SELECT, 0, (void *) L"Nobody");
    EXPECT_EQ(Scene().selectedSlot, UI_PREGAME_NONE);
    for (UiCharDisplayModel * model : models)
        model->Release();
    models.clear();
}

TEST_F(UiPregame, MissingEquipmentShowsStarterItemsUntilItsFilesArrive) {
    constexpr uint32_t item     = 42;
    const uint32_t     files[2] = { 900001, 900002 };
    // Composite 42: an item (class 15) of profession 1 with a geometry for
    // each sex. Without player lists the body is a placeholder that still
    // holds its item components.
    CpsTestDataFile data(1);
    while (data.AddRecord(0) < item - 1) {}
    ASSERT_EQ(item, data.AddRecord(15u << CPS_RECORD_CLASS_SHIFT | 1u << 18 | 0x21, { files[0], files[1] }));
    const std::vector<uint8_t> dataBytes = data.Bytes();
    ASSERT_TRUE(CpsDataParse(dataBytes.data(), (unsigned) dataBytes.size()));
    LogIn();
    UiCharSummary summary;
    summary.appearance = CharDataAppearanceSlotPack(CHAR_APPEARANCE_PROFESSION, 1);
    summary.items.Add({ item, 0x00112233, 0 });
    TArray<uint8_t> bytes;
    summary.Write(&bytes);
    GcCharacterEntry record = PgTestCharacter(L"Ayla", bytes.Count());
    ASSERT_LE(bytes.Count(), sizeof(record.summary));
    memcpy(record.summary, bytes.Ptr(), bytes.Count());
    fnttest::LogCapture log;
    AddSlot(&record, true);

    const auto & downloads = GameStateAccount().downloads;
    ASSERT_FALSE(downloads.empty());
    EXPECT_EQ(downloads.back().ids, std::vector<uint32_t>(files, files + 2));
    EXPECT_EQ(downloads.back().flags, 0x10u);
    const auto wears = [&](uint32_t id) {
        const CICompositePlayer * player = CpsGet(models[0]->GetComposite())->AsPlayer();
        return std::any_of(std::begin(player->m_componentItem), std::end(player->m_componentItem),
                           [&](const CCpsComponent & component) { return component.GetId() == id; });
    };
    // The starters are no composites of this data: each is logged as such.
    const auto starters = [&] {
        const std::vector<std::wstring> lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::wstring & line) {
            return line.find(L"SetItem(): Composite id") != std::wstring::npos;
        });
    };
    EXPECT_GT(starters(), 0) << "dressed in starter items";
    EXPECT_FALSE(wears(item));

    InText([&] {
        for (uint32_t fileId : files) {
            HFile file = FileOpenById(fileId, FILE_OPEN_WRITE, nullptr);
            ASSERT_TRUE(file);
            FileWrite(file, &fileId, sizeof(fileId));
            HandleClose(file);
        }
    });
    Run(1100);
    EXPECT_TRUE(wears(item)) << "its own equipment within a second";
    EXPECT_EQ(starters(), 0) << "the starters are gone";
    Run(1100);
    EXPECT_TRUE(wears(item));
    CpsTestDataFile::Unload();
    models[0]->Release();
    models.clear();
}

TEST_F(UiPregame, AnUnparsableSummaryIsLoggedAndTheSlotStillWorks) {
    LogIn();
    NotifyFrom(UI_PREGAME_CHILD_CHAR_SELECT, UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS, 0);
    GcCharacterEntry broken = PgTestCharacter(L"Ayla", 3);
    memset(broken.summary, 0xEE, sizeof(broken.summary));
    LogQueueReader * reader = LogQueueCreate(0);
    AddSlot(&broken, true);
    std::vector<std::wstring> errors;
    unsigned                  severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        if (severity == LOG_ERROR)
            errors.emplace_back(line);
    LogQueueDestroy(reader);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        L"Character summary invalid for 'Ayla'.  Please log in with this character to correct the "
                        L"problem."),
              errors.end());
    EXPECT_EQ(Scene().m_charSlots[0].model, models[0]);
    EXPECT_STREQ(Scene().m_charSlots[0].name, L"Ayla");
    models[0]->Release();
    models.clear();
}

TEST_F(UiPregame, TheMusicIsRequestedAndPlayedOnceItIsThere) {
    Create(PGTEST_ACCOUNT);
    const auto & downloads = GameStateAccount().downloads;
    const auto   music     = std::find_if(downloads.begin(), downloads.end(), [] (const GameStateDownloadRequest & r) {
        return r.ids == std::vector<uint32_t>{ 134812 };
    });
    ASSERT_NE(music, downloads.end());
    EXPECT_EQ(music->flags, 0x11u);

    const auto played = [] (const char flags[]) {
        const std::vector<std::string> lines = StandInLines();
        return std::count_if(lines.begin(), lines.end(), [&] (const std::string & line) {
            return !line.rfind("SndPlay(", 0) && line.find(flags) != std::string::npos;
        });
    };
    EXPECT_EQ(played(", 0x41)"), 1) << "the ambience at once";
    // The scene's frames log to the same ring: it is read every few frames.
    const auto playedDuring = [&] (unsigned ms) {
        long plays = 0;
        for (unsigned run = 0; run < ms; run += 100) {
            StandInLogClear();
            Run(100);
            plays += played(", 0x43)");
        }
        return plays;
    };
    EXPECT_EQ(playedDuring(1500), 0) << "no music before its file is there";
    InText([] {
        HFile file = FileOpenById(134812, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        const uint8_t bytes[4] = { 1, 2, 3, 4 };
        FileWrite(file, bytes, sizeof(bytes));
        HandleClose(file);
    });
    EXPECT_EQ(playedDuring(3000), 1) << "played once";
}

} // namespace
