// The own player's row of the party panel in an outpost as a player sees it,
// drawn by the real Direct3D 9 back end from synthetic sheets whose cells
// show their index: the status menu's face, the assist button of the latest
// caller on the side towards the screen's middle, the own hero's commander
// button with its label's colours, and the open menu's two entries. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/party/ptentries.h"

#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/party/pt_local.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr uint32_t PTCAP_MENU_BACKGROUND = 293022;  // disabled, unchecked, checked
constexpr uint32_t PTCAP_MENU_FACES      = 301079;  // 18 + the state shown
constexpr uint32_t PTCAP_ASSIST          = 93156;   // (latest << 1) | right
constexpr uint32_t PTCAP_COMMANDER       = 229442;  // unchecked, checked

HArchive PtCapOpenArt () {
    return UiTestOpenArtArchive("ptcap", { { PTCAP_MENU_BACKGROUND, { 64, 64 }, { 24, 24 } },
                                           { PTCAP_MENU_FACES, { 256, 64 }, { 22, 22 } },
                                           { 152636, { 32, 32 }, { 32, 32 } },
                                           { PTCAP_ASSIST, { 64, 32 }, { 32, 16 } },
                                           { PTCAP_COMMANDER, { 64, 32 }, { 20, 20 } },
                                           { 134700, { 32, 32 }, { 32, 32 } } });
}

class PtCapture : public GmCaptureFixture<PtCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<PtCapOpenArt>::SetUp();
        In([] {
            NoStrings(L"ptcap_strings.dat");
            MissionCliGetContext()->playerId = PTCAP_PLAYER;
            MissionCliGetContext()->map      = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 0;  // an outpost of the rule tables
            CharCliPlayerGrow(CharCliContextGet(), PTCAP_PLAYER, "capture")->agent = 9;
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_entry);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
    }

    static constexpr uint32_t PTCAP_PLAYER = 3;
    FrameId                   m_entry      = 0;
};

// The row in the top-left corner of the screen, left of its middle.
constexpr MathVec2 PTCAP_ENTRY_POS = { 40, 660 };
constexpr MathVec2 PTCAP_ENTRY     = { 220, 44 };

TEST_F(PtCapture, TheOwnRowShowsItsStatusMenuAssistAndCommander) {
    FrameId menu = 0;
    In([&] {
        const UiMsgPartyPlayer add = { 0, { PTCAP_PLAYER, 77, 1 } };
        m_entry = FrameCreate(0, 0, 1, PtPlayerEntryProc, (void *) &add, nullptr);
        FrameSetRect(m_entry, PTCAP_ENTRY_POS, PTCAP_ENTRY);
        FrameSendMsg(FrameGetChild(m_entry, PT_PLAYER_CHILD_ASSIST), PT_MSG_ASSIST_SET_LATEST, FrameMsgFromValue(1),
                     nullptr);
        const UiMsgPartyHero hero = { 0, { 50, PTCAP_PLAYER, 10, {}, 0 } };
        FrameSendMsg(m_entry, UI_MSG_PARTY_HERO_ADDED, (void *) &hero, nullptr);
        menu = FrameGetChild(m_entry, PT_PLAYER_CHILD_STATUS_MENU);
    });
    ASSERT_TRUE(menu);
    Capture();
    Dump("ptcapture");

    const UiCapRect row = UiCapFromFrame(PTCAP_ENTRY_POS, PTCAP_ENTRY);
    // The menu at the left of the player's bar, its face showing the own
    // flag (18 + 1 set, 18 + 2 clear) over its background.
    bool set = false;
    In([&] { set = PartyCliIsPlayerToggled(PartyCliGetPartyId(), PTCAP_PLAYER); });
    const UiCapRect menuAt = { row.x0, row.y0, row.x0 + 24, row.y0 + 24 };
    ExpectCellUpright("status face", PTCAP_MENU_FACES, set ? 19 : 20, menuAt);
    // The latest caller's assist button, right of a row left of the middle.
    ExpectCellUpright("assist", PTCAP_ASSIST, 3, { row.x1 - 4, row.y0 - 4, row.x1 + 40, row.y0 + 26 });
    // The hero's commander button, unchecked, at the left of the hero's row
    // below the player's bar (right of the menu, which takes its column).
    const UiCapRect heroRow = { row.x0, row.y0 + 16, row.x0 + 60, row.y1 + 4 };
    ExpectCellUpright("commander", PTCAP_COMMANDER, 0, heroRow);
    EXPECT_TRUE(FindCell(PTCAP_COMMANDER, 0, { row.x0, row.y0, row.x1, row.y0 + 16 }).Empty()) << "rows overlap";

    // The commander's number in white, grey while the button is disabled.
    const UiCapRect commander = FindCell(PTCAP_COMMANDER, 0, heroRow);
    FrameId         button    = 0;
    In([&] {
        const FrameId hero = FrameGetChild(m_entry, (FrameChildCode) (PT_PLAYER_CHILD_HERO_FIRST + 50));
        button             = FrameGetChild(hero, PT_ENTRY_CHILD_COMMANDER);
        CtlBtnSetTextLiteral(button, L"1");
    });
    Capture();
    EXPECT_FALSE(Bounds(0xffffffff, commander, 16).Empty()) << "a white label";
    In([&] { FrameEnable(button, false); });
    Capture();
    EXPECT_TRUE(Bounds(0xffffffff, commander, 16).Empty());
    EXPECT_FALSE(Bounds(0xffa0a0a0, commander, 16).Empty()) << "a grey label";

    // Opened, the menu lists its two states by their faces.
    In([&] {
        FrameId button = 0;
        FrameSendMsg(menu, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
        FrameNotify(button, FRAME_NOTIFY_EX + 1, 0, nullptr);
    });
    Capture();
    Dump("ptcapture-menu");
    const UiCapRect below = { row.x0 - 10, row.y0, row.x0 + 220, (int) UICAP_HEIGHT };
    EXPECT_FALSE(FindCell(PTCAP_MENU_FACES, 19, below).Empty());
    EXPECT_FALSE(FindCell(PTCAP_MENU_FACES, 20, below).Empty());
}

} // namespace
