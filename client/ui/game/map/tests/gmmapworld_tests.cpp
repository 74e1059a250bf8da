// The world map: its view between detail and overview, the zoom states
// driven by the mouse and the clock, the tags it keeps, travel, the inset
// and the map info dialog.

#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/char/charquest.h"
#include "client/guild/guildcli.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/game/map/gmmapinfo.h"
#include "client/ui/game/map/gmmaplocation.h"
#include "client/ui/game/map/gmmapworld_local.h"
#include "client/ui/uidistrictcountscontext.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/map/map.h"
#include "engine/text/text.h"

namespace {

void ExpectRect (const MathRect & expected, const MathRect & rect, const char what[]) {
    EXPECT_FLOAT_EQ(expected.x0, rect.x0) << what;
    EXPECT_FLOAT_EQ(expected.y0, rect.y0) << what;
    EXPECT_FLOAT_EQ(expected.x1, rect.x1) << what;
    EXPECT_FLOAT_EQ(expected.y1, rect.y1) << what;
}

TEST(GmMapWorldView, TheOverviewFitsTheWorldAndTheDetailShowsOnePixelAPixel) {
    GmMapWorldView view;
    view.bounds = { 0, 0, 4096, 4096 };
    view.SetFrameSize({ 1000, 500 });
    ExpectRect({ -2048, 0, 6144, 4096 }, view.Visible(), "wide frame: 8192 x 4096 map pixels");
    view.SetFrameSize({ 500, 1000 });
    ExpectRect({ 0, -2048, 4096, 6144 }, view.Visible(), "tall frame: the square world whole again");

    view.SetBlend(1);
    view.SetCenter({ 1000, 3000 }, true);
    ExpectRect({ 750, 2500, 1250, 3500 }, view.Visible(), "detail");
    view.SetBlend(0.5f);
    const MathRect & half = view.Visible();
    EXPECT_FLOAT_EQ((1000 + 2048) / 2.0f, (half.x0 + half.x1) / 2) << "the centre blends towards the world's";
}

TEST(GmMapWorldView, TheCentreStaysWhereTheFrameShowsNothingBeyondTheBounds) {
    GmMapWorldView view;
    view.bounds = { 100, 0, 6144, 4608 };
    view.SetFrameSize({ 1000, 500 });
    for (const auto & [point, expected] : { std::pair{ MathVec2{ 0, 0 }, MathVec2{ 600, 250 } },
                                            std::pair{ MathVec2{ 9000, 9000 }, MathVec2{ 5644, 4358 } },
                                            std::pair{ MathVec2{ 3000, 2000 }, MathVec2{ 3000, 2000 } } }) {
        view.SetCenter(point, false);
        EXPECT_FLOAT_EQ(expected.x, view.centre.target.x);
        EXPECT_FLOAT_EQ(expected.y, view.centre.target.y);
    }
    EXPECT_FLOAT_EQ(600, view.centre.value.x) << "not immediate: the centre glides later";
    view.SetFrameSize({ 8000, 500 });
    EXPECT_FLOAT_EQ(3122, view.centre.value.x) << "wider than the world: its middle, at once";
}

// Maps of world 2 (zoomable) and world 1 (1250 x 1250 map pixels).
constexpr uint32_t WORLD_ZOOMABLE = 2, WORLD_SMALL = 1;
constexpr uint32_t MISSION_HERE = 401, MISSION_NO_KIND = 403, MISSION_HALL = 404, MISSION_STANDS_FOR_HERE = 406;
constexpr uint32_t MISSION_WEST = 407, MISSION_EAST = 408, MISSION_BELOW = 409, MISSION_PORT_REACHED = 394;
constexpr uint32_t MISSION_NO_TRAVEL = 390, MISSION_CONTESTED = 730;  // of world 4
constexpr uint32_t PORT_WORLD_0 = 248, PORT_WORLD_1 = 55, PORT_WORLD_2 = 194, PORT_WORLD_3 = 449;

HArchive WorldOpenArchive () {
    return GmMapTestOpenArchive("gmmapworld", {});
}

// The world map's parent: records the world map's requests to close.
std::vector<unsigned> s_parentNotes;
int ParentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId == GM_MAP_WORLD_NOTIFY_CLOSE)
        s_parentNotes.push_back(((const FrameNotifyMsg *) msg)->notifyId);
    return FrameDefProc(hdr, msg, reply);
}

class GmMapWorldTest : public GmMapArchiveTest<WorldOpenArchive> {
protected:
    void SetUp () override {
        GmMapArchiveTest::SetUp();
        TextSetDownloadFunc(nullptr, 1u << 20);
        // The inset's open flag is a preference; no local file is read.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        DistrictCountsCreate();  // the info dialog's district chooser
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        Unlock({ MISSION_HERE, MISSION_NO_KIND, MISSION_HALL, MISSION_STANDS_FOR_HERE, MISSION_WEST, MISSION_EAST,
                 MISSION_BELOW, MISSION_CONTESTED, PORT_WORLD_0, PORT_WORLD_1, PORT_WORLD_2, PORT_WORLD_3 });
        SetChapterMask(0xE);
        m_parent = FrameCreate(m_root, 0, 133, ParentProc, nullptr, nullptr);
        FrameSetRect(m_parent, { 0, 0 }, { 1000, 500 });
        s_parentNotes.clear();
        Watch(UI_MSG_TRAVEL_REQUEST, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_TRAVEL_GUILD_HALL, {});
        PrefSetFlag(70, 0);
    }
    void TearDown () override {
        FrameDestroy(m_parent);
        DistrictCountsDestroy();
        MapClose();
        TextReleaseBuffers();
        GmMapArchiveTest::TearDown();
    }

    GmMapWorld * Open (uint32_t world, uint32_t mission = MISSION_HERE) {
        if (m_frame)
            FrameDestroy(m_frame);
        SetCurrentMission(mission, MISSION_MAP_GAME);
        // Without the game view's styles: the map takes the rect given.
        m_frame = FrameCreate(m_parent, 0, 0, MapWorldProc, FrameMsgFromValue(world), nullptr);
        FrameSetRect(m_frame, { 0, 0 }, { 1000, 500 });
        FrameRectLayoutPass();
        return GmMapWorldGet(m_frame);
    }
    void Tick (float seconds) {
        FrameMsgUpdate tick = { seconds, seconds, nullptr };
        FrameMsgSend(FrameGet(m_frame), FRAME_MSG_TICK, &tick, nullptr);
    }
    // Mouse positions in -1..1 of the frame; frame pixels here.
    void Mouse (unsigned msgId, MathVec2 pixels, uint32_t button = 0, uint32_t buttons = 0) {
        FrameMouseMsg mouse = {};
        mouse.button        = button;
        mouse.x             = pixels.x / 500 - 1;
        mouse.y             = pixels.y / 250 - 1;
        mouse.buttonState   = buttons;
        FrameMsgSend(FrameGet(m_frame), msgId, &mouse, nullptr);
    }
    void Notify (FrameChildCode child, unsigned notifyId, FrameId childId = 0) {
        FrameNotifyMsg note = { childId, child, notifyId, 0, nullptr };
        FrameMsgSend(FrameGet(m_frame), FRAME_MSG_CHILD_NOTIFY, &note, nullptr);
    }
    FrameId Tag (uint32_t mission) { return FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_TAG_FIRST + mission); }

    FrameId m_parent = 0, m_frame = 0;
};

TEST_F(GmMapWorldTest, ASmallWorldOpensInDetailAndIgnoresSingleClicks) {
    GmMapWorld * w = Open(WORLD_SMALL, 362);
    ASSERT_TRUE(w);
    EXPECT_EQ(0u, w->zoomable);
    EXPECT_EQ(GM_MAP_WORLD_DETAIL, w->state);
    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    EXPECT_EQ(0u, FrameTimerGetCount()) << "no zoom-out waits";
    FrameTimerPass(1);
    EXPECT_EQ(GM_MAP_WORLD_DETAIL, w->state);
}

TEST_F(GmMapWorldTest, AClickZoomsInAndOutAlongTheSmoothBlend) {
    GmMapWorld * w = Open(WORLD_ZOOMABLE);
    ASSERT_EQ(GM_MAP_WORLD_OVERVIEW, w->state) << "a zoomable world without the player's point";
    EXPECT_EQ(0.0f, w->view.blend);
    ExpectRect({ -1536, 0, 7680, 4608 }, w->view.Visible(), "the world's height fits the wide frame");
    ASSERT_TRUE(Tag(MISSION_HERE));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Tag(MISSION_HERE), GM_MAP_LOCATION_CHILD_LABEL))) << "the overview look";

    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    EXPECT_EQ(GM_MAP_WORLD_ZOOM_IN, w->state);
    EXPECT_FLOAT_EQ(3072, w->view.centre.value.x) << "the pressed point becomes the centre";
    Tick(0.2f);
    EXPECT_FLOAT_EQ(0.5f, w->view.blend) << "3p^2 - 2p^3 at p = 0.5";
    Tick(0.1f);
    EXPECT_FLOAT_EQ(3 * 0.5625f - 2 * 0.421875f, w->view.blend);
    Tick(0.1f);
    EXPECT_EQ(GM_MAP_WORLD_DETAIL, w->state);
    EXPECT_EQ(1.0f, w->view.blend);

    // A single click zooms out only after 0.2 s.
    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    FrameTimerPass(0.19f);
    EXPECT_EQ(GM_MAP_WORLD_DETAIL, w->state);
    FrameTimerPass(0.01f);
    EXPECT_EQ(GM_MAP_WORLD_ZOOM_OUT, w->state);
    Tick(0.1f);
    EXPECT_FLOAT_EQ(1 - 0.15625f, w->view.blend) << "3q^2 - 2q^3 at q = 0.75";
    Tick(0.3f);
    EXPECT_EQ(GM_MAP_WORLD_OVERVIEW, w->state);
}

TEST_F(GmMapWorldTest, AMoveOfThreePixelsDragsInsteadAndDisablesTheTagsUntilTheRelease) {
    GmMapWorld * w = Open(WORLD_ZOOMABLE);
    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    Tick(0.4f);
    ASSERT_EQ(GM_MAP_WORLD_DETAIL, w->state);
    GmMapWorldOpenInfo(w, MISSION_HERE);
    ASSERT_TRUE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INFO));

    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    Mouse(FRAME_MSG_MOUSE_MOVE, { 502, 250 }, 0, 1);
    EXPECT_EQ(GM_MAP_WORLD_DETAIL, w->state) << "two pixels";
    Mouse(FRAME_MSG_MOUSE_MOVE, { 503, 250 }, 0, 1);
    EXPECT_EQ(GM_MAP_WORLD_DRAGGING, w->state);
    FrameTimerPass(0.2f);
    EXPECT_EQ(GM_MAP_WORLD_DRAGGING, w->state) << "the zoom-out is off";
    EXPECT_FALSE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INFO)) << "the info dialog goes";
    const FrameId tag = FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_TAG_FIRST + MISSION_HERE);
    ASSERT_TRUE(tag);
    EXPECT_FALSE(FrameIsEnabled(tag));
    const float before = w->view.centre.value.x;
    Mouse(FRAME_MSG_MOUSE_MOVE, { 553, 250 }, 0, 1);
    EXPECT_FLOAT_EQ(before - 50, w->view.centre.value.x) << "the map follows the pointer";
    Mouse(FRAME_MSG_MOUSE_UP, { 553, 250 });
    EXPECT_EQ(GM_MAP_WORLD_DETAIL, w->state);
    EXPECT_TRUE(FrameIsEnabled(tag));
}

TEST_F(GmMapWorldTest, ALimitedRefreshKeepsTheTagsNearTheViewAndTheFullOneBringsAllBack) {
    GmMapWorld * w = Open(WORLD_ZOOMABLE);
    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    Tick(0.4f);
    ASSERT_EQ(GM_MAP_WORLD_DETAIL, w->state);
    // The view {0, 10, 1000, 510} grown by 200 and 100 frame pixels.
    w->view.SetCenter({ 500, 260 }, true);
    Tick(0);
    EXPECT_TRUE(Tag(MISSION_WEST)) << "{600, 600}: within 100 below the view";
    EXPECT_FALSE(Tag(MISSION_EAST)) << "{5500, 4000}";
    w->view.SetCenter({ 1401, 260 }, true);
    Tick(0);
    EXPECT_FALSE(Tag(MISSION_WEST)) << "{600, 600}: left of 901 - 200";
    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    FrameTimerPass(0.2f);
    ASSERT_EQ(GM_MAP_WORLD_ZOOM_OUT, w->state);
    EXPECT_TRUE(Tag(MISSION_WEST) && Tag(MISSION_EAST)) << "the zoom-out's refresh is over the whole world";
    EXPECT_FALSE(Tag(MISSION_HALL)) << "a guild hall other than the own guild's";
}

TEST_F(GmMapWorldTest, InWorld3WithoutFlag800AndWithoutPortsOnlyTheOwnHallShows) {
    constexpr uint32_t WORLD_3_MAP = 601;
    Unlock({ WORLD_3_MAP });
    SetOwnFlag800(false);
    SetChapterMask(0);
    Open(3, 545);
    EXPECT_FALSE(Tag(WORLD_3_MAP)) << "halls only, and the character's guild has none";
    SetOwnFlag800(true);
    FrameBroadcastMsg(UI_MSG_GUILD_LEFT, nullptr, nullptr);
    EXPECT_TRUE(Tag(WORLD_3_MAP)) << "the guild messages refresh over the whole world";
}

TEST_F(GmMapWorldTest, TravelSendsTheRequestAndClosesTheMapHalfASecondLater) {
    GmMapWorld * w = Open(WORLD_ZOOMABLE);
    Notify(GM_MAP_WORLD_CHILD_TAG_FIRST + MISSION_STANDS_FOR_HERE, GM_MAP_LOCATION_NOTIFY_DOUBLE_CLICK);
    std::vector<std::vector<uint32_t>> sent = TakeBroadcastWords();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_TRAVEL_REQUEST, sent[0][0]);
    EXPECT_EQ(MISSION_HERE, sent[0][3]) << "a successor-standing mission travels to its successor";
    EXPECT_EQ(0u, sent[0][4]) << "district 0";
    FrameTimerPass(0.49f);
    EXPECT_TRUE(s_parentNotes.empty());
    FrameTimerPass(0.01f);
    EXPECT_EQ(std::vector<unsigned>{ GM_MAP_WORLD_NOTIFY_CLOSE }, s_parentNotes) << "the close button was clicked";

    // No travel bit, or a port-reached mission: nothing. A guild hall: the
    // own guild's key.
    Notify(GM_MAP_WORLD_CHILD_TAG_FIRST + MISSION_NO_TRAVEL, GM_MAP_LOCATION_NOTIFY_DOUBLE_CLICK);
    GmMapWorldTravel(w, { MISSION_PORT_REACHED, 0, 0, 0 });
    EXPECT_TRUE(TakeBroadcastWords().empty());
    FrameTimerPass(0.5f);
    EXPECT_EQ(1u, s_parentNotes.size()) << "and no close";
    GmMapWorldTravel(w, { MISSION_HALL, 0, 0, 0 });
    sent = TakeBroadcastWords();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_TRAVEL_GUILD_HALL, sent[0][0]);
}

// A dialog of others: answers message 80 with its record.
int TravelDialogProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == GM_MAP_WORLD_MSG_TRAVEL_RECORD) {
        *(GmMapTravelRecord *) reply = { MISSION_WEST, 3, 2, 5 };
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(GmMapWorldTest, ATravelDialogOfOthersTravelsByItsRecord) {
    Open(WORLD_ZOOMABLE);
    const FrameId dialog = FrameCreate(m_frame, 0, GM_MAP_WORLD_CHILD_TRAVEL_DIALOG, TravelDialogProc, nullptr, nullptr);
    FrameNotify(dialog, GM_MAP_WORLD_NOTIFY_TRAVEL, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_TRAVEL_REQUEST, 2, 3, MISSION_WEST, 5 } }),
              TakeBroadcastWords());
}

TEST_F(GmMapWorldTest, TheInsetStandsBesideTheAnchorAndItsKeyTogglesThePreference) {
    GmMapWorld * w = Open(WORLD_ZOOMABLE, MISSION_BELOW);
    ASSERT_EQ(1u, w->offMap);
    ASSERT_EQ(GM_MAP_WORLD_DETAIL, w->state) << "off the map, the player stands at the anchor";
    // The default map is 64 map pixels a side; the anchor {5000, 4000} lies
    // in the world's far half both ways.
    const MapPixelRect r = GmMapWorldInsetRect(*w);
    EXPECT_EQ((std::vector<uint32_t>{ 4908, 3908, 4972, 3972 }), (std::vector<uint32_t>{ r.x0, r.y0, r.x1, r.y1 }));
    ASSERT_TRUE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INSET_BUTTON));

    FrameKeyMsg key = { 182, 0, FRAME_MOD_SHIFT };
    FrameMsgSend(FrameGet(m_frame), FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_TRUE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INSET));
    EXPECT_EQ(1u, PrefGetFlag(70));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_ARROW)));
    FrameMsgSend(FrameGet(m_frame), FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_FALSE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INSET));
    EXPECT_EQ(0u, PrefGetFlag(70));

    // Open again with the preference set: the inset comes with the map.
    PrefSetFlag(70, 1);
    Open(WORLD_ZOOMABLE, MISSION_BELOW);
    EXPECT_TRUE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INSET));
}

// The info dialog over the world map.
class GmMapInfoTest : public GmMapWorldTest {
protected:
    FrameId Info (uint32_t mission) {
        GmMapWorldOpenInfo(GmMapWorldGet(m_frame), mission);
        return FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INFO);
    }
    GmMapInfoDestination Destination (FrameId info) {
        GmMapInfoDestination d = {};
        FrameSendMsg(info, GM_MAP_INFO_MSG_DESTINATION, nullptr, &d);
        return d;
    }
    std::wstring Description (FrameId info) {
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(info, 8), &text);
        return std::wstring(text.Ptr());
    }
};

TEST_F(GmMapInfoTest, APortReachedLocationListsThePortsOfOtherWorldsAndTravelsThroughOne) {
    Open(WORLD_ZOOMABLE);
    const FrameId info = Info(MISSION_PORT_REACHED);
    ASSERT_TRUE(info);
    const FrameId list = FrameGetChild(info, 5);
    ASSERT_TRUE(list);
    std::vector<FrameChildCode> ports;
    for (FrameChildCode code : { PORT_WORLD_3, PORT_WORLD_2, PORT_WORLD_1, PORT_WORLD_0 }) {
        FrameId item = 0;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, FrameMsgFromValue(code), &item);
        if (item)
            ports.push_back(code);
    }
    EXPECT_EQ((std::vector<FrameChildCode>{ PORT_WORLD_3, PORT_WORLD_1, PORT_WORLD_0 }), ports) << "not world 2's own";
    EXPECT_EQ(PORT_WORLD_3, Destination(info).mission) << "the first port is selected";
    EXPECT_FALSE(FrameGetChild(info, 3) == 0) << "a district chooser";

    // A single click on a port changes the destination only.
    FrameSendMsg(list, CTL_FRAMELIST_MSG_SELECT_ITEM, FrameMsgFromValue(PORT_WORLD_1), nullptr);
    EXPECT_EQ(PORT_WORLD_1, Destination(info).mission);
    EXPECT_TRUE(TakeBroadcastWords().empty());
    // A double click travels at once, and the dialog goes.
    FrameMouseMsg  press = {};
    press.doubleClick    = 1;
    FrameNotifyMsg item  = { 0, PORT_WORLD_1, CTL_TEXTSEL_NOTIFY_ACTIVATE, (uintptr_t) &press, nullptr };
    FrameNotify(list, CTL_FRAMELIST_NOTIFY_ITEM, (uintptr_t) &item, nullptr);
    const auto sent = TakeBroadcastWords();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(PORT_WORLD_1, sent[0][3]);
    EXPECT_FALSE(FrameGetChild(m_frame, GM_MAP_WORLD_CHILD_INFO));
}

TEST_F(GmMapInfoTest, AGuildHallHasNoDistrictChooserAndAContestedLocationNobodyHoldsSaysSo) {
    Open(WORLD_ZOOMABLE);
    FrameId info = Info(MISSION_HALL);
    ASSERT_TRUE(info);
    EXPECT_FALSE(FrameGetChild(info, 3));
    EXPECT_FALSE(FrameGetChild(info, 5)) << "no port list";

    info = Info(MISSION_HERE);
    ASSERT_TRUE(info);
    EXPECT_TRUE(FrameGetChild(info, 3));
    EXPECT_EQ(std::wstring(TextEncode(61401)), Description(info)) << "the description alone";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(info, 7))) << "no cape";

    info = Info(MISSION_CONTESTED);
    ASSERT_TRUE(info);
    TArray<wchar_t> expected;
    TextEncodeToBuffer(&expected, 693);
    TextAppendToBuffer(&expected, 7);
    TextAppendToBuffer(&expected, ConstMissionGetClientData(MISSION_CONTESTED).descTextId);
    EXPECT_EQ(std::wstring(expected.Ptr()), Description(info));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(info, 7)));
}

TEST_F(GmMapInfoTest, TheDialogOpensBesideTheAnchorTowardsTheFramesMiddle) {
    GmMapWorld * w = Open(WORLD_ZOOMABLE);
    Mouse(FRAME_MSG_MOUSE_DOWN, { 500, 250 });
    Tick(0.4f);
    w->view.SetCenter({ 3000, 2000 }, true);
    Tick(0);
    const FrameId  info = Info(MISSION_HERE);
    ASSERT_TRUE(info);
    FrameRectLayoutPass();
    const MathRect r    = FrameGetWindowRect(info);
    const MathVec2 size = FrameMeasure(info, { 1000, 500 });
    // The anchor {3000, 2000} stands at the frame's middle {500, 250}: not
    // left of the middle, so the dialog goes to its left.
    EXPECT_FLOAT_EQ(500 - size.x - 28, r.x0);
    EXPECT_FLOAT_EQ(250 - size.y - 28, r.y0);
}

} // namespace
