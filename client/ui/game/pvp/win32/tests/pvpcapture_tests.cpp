// The PvP item window of a PvP character of profession 1, drawn by the real
// Direct3D 9 back end with the content tool's UI art and strings of the
// test's own: the weapon page lists its items (the usable one above the one
// of a chapter the account lacks, which is grey) and its three upgrade
// lists, all locked. With QV_CAPTURE_DUMP set the capture is also written
// there as a PPM picture.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/uiicon.h"
#include "engine/controls/ctlpage.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace {

constexpr uint32_t PVPCAP_PLAYER = 3;
constexpr uint32_t PVPCAP_AGENT  = 9;
constexpr uint32_t PVPCAP_NAME   = 0xFFFFEAB8;
constexpr uint32_t PVPCAP_GREY   = 0xFFB4B4B4;
constexpr int      PVPCAP_TEXT_TOLERANCE = 24;

class PvpCapture : public GmCaptureFixture<UiCapOpenContentArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<UiCapOpenContentArt>::SetUp();
        s_uicapSize = { 640, 480 };
        const std::map<unsigned, std::wstring> strings = {
            { 394, L"Items" }, { 410, L"(none)" }, { 50505, L"Create" }, { 50504, L"Equip the item" },
            { 50506, L"Choose an item, its upgrades and a dye." }, { 54107, L"Sword" }, { 54108, L"Bow" },
            { 50509, L"Off-hand" }, { 54109, L"Chest" }, { 54110, L"Head" }, { 54111, L"Hands" },
            { 54112, L"Legs" }, { 54113, L"Feet" }, { 54505, L"%str1% upgrades" }, { 37288, L"Sword" },
            { 56900, L"Test Blade" }, { 56902, L"Test Heavy Blade" }, { 56903, L"Test Far Blade" },
            { 58350, L"Test Hilt" }, { 58351, L"Test Pommel" }, { 58352, L"Test Grip" },
            { 58353, L"Test Rune" }, { 58359, L"Test Far Hilt" }, { 39906, L"Inscriptions" },
        };
        const GmCapStrings file = GmCapWriteStrings("pvpcap_strings.dat", strings, 0);
        m_strings               = file.path;
        In([&] {
            GmCapUseStrings(file);
            MissionCliContext * mission          = MissionCliGetContext();
            mission->playerId                    = PVPCAP_PLAYER;
            mission->map                         = MISSION_MAP_OUTPOST;
            mission->missionId                   = 0;
            mission->chapterMask[MISSION_MASK_BASE] = 1u << 4;
            mission->chapterMask[MISSION_MASK_C]    = 1u << 5;
            mission->chapterMask[MISSION_MASK_ALT]  = 0;
            mission->chapterMask[MISSION_MASK_D]    = 0;
            CharCliContext * context = CharCliContextGet();
            context->ownPlayerId     = PVPCAP_PLAYER;
            auto * player            = CharCliPlayerGrow(context, PVPCAP_PLAYER, "capture");
            player->agent            = PVPCAP_AGENT;
            player->summary.word[CHAR_CLASS_WORD_FLAGS] |= CHAR_CLASS_FLAG_ALT_CHAPTER;
            CharCliRecv55(PVPCAP_AGENT, 0, 0);
            CharCliRecv182(PVPCAP_AGENT, 1, 0, 0);
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            TextReleaseBuffers();
        });
        // The rows' pictures leave their icons cached.
        UiIconDestroyAll();
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }

    FrameId      m_window = 0;
    std::wstring m_strings;
};

constexpr MathVec2 PVPCAP_POS  = { 20, UICAP_SCREEN_CY - 460 };
constexpr MathVec2 PVPCAP_SIZE = { 600, 440 };

void MarkArrived (void * param, const wchar_t[]) {
    *(bool *) param = true;
}

TEST_F(PvpCapture, TheWeaponPageListsItsItemsAndUpgrades) {
    In([&] {
        m_window = FrameCreate(0, 0, 1, PvpItemCreateProc, nullptr, nullptr);
        FrameSetRect(m_window, PVPCAP_POS, PVPCAP_SIZE);
        // No weapon is worn and no loadout comes without a server: the
        // weapon page is chosen and fills for the character's profession.
        const FrameId pages = FrameGetChild(m_window, 3);
        FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue(0), nullptr);
        FrameSendMsg(CtlPageGetPageFrame(pages, 0), PVP_PAGE_MSG_REFRESH, nullptr, nullptr);
    });
    bool arrived = false;
    In([&] { TextDecode(TextEncode(58359), MarkArrived, &arrived); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        In([] { TextUpdate(32); });
        Sleep(1);
    }
    In([&] { TextCancelDecode(MarkArrived, &arrived); });
    ASSERT_TRUE(arrived) << "the strings file";
    Capture();
    Dump("pvpcapture");

    // Light gold names of usable rows, grey ones of the rest: in the item
    // list the item of a missing chapter below the usable one, in the first
    // upgrade list only locked upgrades.
    UiCapRect items, upgrades;
    In([&] {
        const FrameId page = CtlPageGetPageFrame(FrameGetChild(m_window, 3), 0);
        for (auto [code, rect] : { std::pair{ PVP_PAGE_CHILD_ITEMS, &items }, std::pair{ PVP_PAGE_CHILD_UPGRADE1, &upgrades } }) {
            // The list's rows in its scroll view, below its title.
            const MathRect at = FrameGetWindowRect(FrameGetChild(FrameGetChild(page, code), 1));
            *rect = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
        }
    });
    // The names only: right of the rows' pictures, left of the scroll bar.
    items.x0 += 60;
    items.x1 -= 24;
    upgrades.x0 += 34;
    ASSERT_FALSE(items.Empty());
    const UiCapRect usable = Bounds(PVPCAP_NAME, items, PVPCAP_TEXT_TOLERANCE);
    const UiCapRect grey   = Bounds(PVPCAP_GREY, items, PVPCAP_TEXT_TOLERANCE);
    ASSERT_FALSE(usable.Empty()) << "a usable item's name";
    ASSERT_FALSE(grey.Empty()) << "the name of the item of a missing chapter";
    EXPECT_LT(usable.y0, grey.y0) << "the usable item first";
    EXPECT_FALSE(Bounds(PVPCAP_GREY, upgrades, PVPCAP_TEXT_TOLERANCE).Empty()) << "the locked upgrades";
    EXPECT_TRUE(Bounds(PVPCAP_NAME, upgrades, PVPCAP_TEXT_TOLERANCE).Empty()) << "no upgrade is owned";
}

} // namespace
