// The creation doll against the real item client fed through the in-memory
// game connection: a preview item whose model file is in the archive is
// shown at once and never listed, one whose file is missing waits in the
// download list, where each waiting slot's picture slides into its place
// and fades out when the file arrives, and the head item shows only in the
// body step with the show-head option.

#include "client/ui/game/charcreate/crdoll_local.h"
#include "client/item/itcli.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uipregame.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frdrive.h"
#include "engine/text/text.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <vector>

namespace {

constexpr char     CRDOLLTEST_ARCHIVE[] = "crdoll";
constexpr uint32_t CRDOLLTEST_BAG_EQUIP = 2;
constexpr unsigned CRDOLLTEST_HEAD      = 7;   // equip slot 4, creation slot 0
constexpr unsigned CRDOLLTEST_TORSO     = 5;   // equip slot 2, creation slot 1
constexpr unsigned CRDOLLTEST_LEGS      = 6;   // equip slot 3, creation slot 2, file missing

std::vector<UiPregameItem> s_crDollItems;
std::vector<uint32_t>      s_crDollAppearances;

int CrDollTestSceneProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_PREGAME_MSG_SET_ITEM) {
        s_crDollItems.push_back(*(const UiPregameItem *) msg);
        return 1;
    }
    if (hdr.msgId == UI_PREGAME_MSG_SET_APPEARANCE) {
        s_crDollAppearances.push_back((uint32_t) FrameMsgValue(msg));
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

class CrDollTest : public UiPrefTest<CRDOLLTEST_ARCHIVE> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        // The download list's text comes from a strings file that never arrives.
        m_strings                = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
        const wchar_t * files[] = { m_strings.c_str() };
        TextSetDownloadFunc(nullptr, 1u << 20);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, files);
        s_crDollItems.clear();
        s_crDollAppearances.clear();
        ASSERT_TRUE(Receive({ 323, 1, 0 }));
        ASSERT_TRUE(Receive({ 318, 1, CRDOLLTEST_BAG_EQUIP, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
        for (const auto & [item, equipSlot] : { std::pair{ CRDOLLTEST_HEAD, 4u }, std::pair{ CRDOLLTEST_TORSO, 2u },
                                                std::pair{ CRDOLLTEST_LEGS, 3u } }) {
            // The item's model file is 0x1000 + id.
            ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, 0, 0, 0, 0, 0, 0, 10 }));
            ASSERT_TRUE(Receive({ 351, item, 0, 1, (uintptr_t) L"", 0 }));
            ASSERT_TRUE(Receive({ 317, 1, item, 200, equipSlot }));
        }
        for (unsigned item : { CRDOLLTEST_HEAD, CRDOLLTEST_TORSO }) {
            ASSERT_TRUE(UiTestWriteArchiveFile(nullptr, 0x1000u + item, "model", 5));
        }
        ArchiveDeleteFile(nullptr, 0x1000u + CRDOLLTEST_LEGS);
        m_scene   = FrameCreate(m_root, 0, 1, CrDollTestSceneProc, nullptr, nullptr);
        m_context = new (MEM_ALLOC(sizeof(CharCreateContext))) CharCreateContext(m_scene);
        m_context->SetState(CHAR_CREATE_STATE_BODY);
    }
    void TearDown () override {
        FrameDestroy(m_doll);
        FrameDestroy(m_scene);
        m_context->~CharCreateContext();
        MemFree(m_context);
        CrDollFileCacheClear();
        UiPrefTest::TearDown();
    }

    void Open () {
        m_doll = FrameCreate(m_root, 0, 2, CrDollProc, m_context, nullptr);
        ASSERT_TRUE(m_doll);
    }
    // The item the scene was last given for an equip slot; -1 for none.
    static int Shown (unsigned equipSlot) {
        int item = -1;
        for (const UiPregameItem & sent : s_crDollItems)
            if (sent.equipSlot == equipSlot)
                item = (int) sent.itemId;
        return item;
    }
    uint32_t Listed () const {
        uint32_t count = 0;
        FrameSendMsg(FrameGetChild(m_doll, CR_DOLL_CHILD_DOWNLOAD), CR_DOWNLOAD_MSG_COUNT, nullptr, &count);
        return count;
    }
    FrameId List () const { return FrameGetChild(m_doll, CR_DOLL_CHILD_DOWNLOAD); }
    // The picture of an equip slot: "x width height image", or "none".
    std::string Picture (unsigned equipSlot) const {
        const FrameId picture = FrameGetChild(List(), CrDownloadImageChild(equipSlot));
        if (!picture)
            return "none";
        FramePosition at;
        FrameGetPosition(picture, &at);
        char text[64];
        snprintf(text, sizeof(text), "%g %g %g %u", at.x0, at.x1 - at.x0, std::fabs(at.y1 - at.y0),
                 CtlImageListGetIndex(picture));
        return text;
    }
    static void PreRender (float elapsed) {
        FrameMsgPreRender msg = { elapsed };
        FrameBroadcastSystemMsg(FRAME_MSG_PRE_RENDER, &msg, nullptr);
    }
    uint32_t Waiting () const {
        uint32_t waiting = 0;
        FrameSendMsg(m_doll, CR_DOLL_MSG_GET_WAITING, nullptr, &waiting);
        return waiting;
    }

    std::wstring        m_strings;
    FrameId             m_scene   = 0;
    FrameId             m_doll    = 0;
    CharCreateContext * m_context = nullptr;
};

TEST_F(CrDollTest, AnItemWhoseFilesArePresentIsShownAndNeverListed) {
    Open();
    ASSERT_FALSE(s_crDollAppearances.empty());
    EXPECT_EQ(m_context->GetAppearance(), s_crDollAppearances.back());
    EXPECT_EQ((int) CRDOLLTEST_TORSO, Shown(2));
    EXPECT_EQ(0, Shown(3)) << "the legs wait for their file";
    EXPECT_EQ(1u << 3, Waiting());
    EXPECT_EQ(1u, Listed()) << "only the waiting slot is listed";

    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_SLOT, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(1u, Listed()) << "a refresh of a present item adds nothing";

    ASSERT_TRUE(UiTestWriteArchiveFile(nullptr, 0x1000u + CRDOLLTEST_LEGS, "model", 5));
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_SLOT, FrameMsgFromValue(2), nullptr);
    EXPECT_EQ((int) CRDOLLTEST_LEGS, Shown(3)) << "the file arrived";
    EXPECT_EQ(0u, Waiting());
    EXPECT_EQ(0u, Listed());
}

TEST_F(CrDollTest, TheHeadShowsOnlyInTheBodyStepWithShowHead) {
    m_context->ClearOption(CHAR_CREATE_OPTION_SHOW_HEAD);
    Open();
    EXPECT_EQ(0, Shown(4)) << "show-head is off";
    m_context->SetOption(CHAR_CREATE_OPTION_SHOW_HEAD);
    EXPECT_EQ((int) CRDOLLTEST_HEAD, Shown(4));
    m_context->SetState(CHAR_CREATE_STATE_APPEARANCE);
    EXPECT_EQ(0, Shown(4)) << "not in the appearance step";
    EXPECT_EQ((int) CRDOLLTEST_TORSO, Shown(2)) << "the torso stays";
    m_context->SetState(CHAR_CREATE_STATE_BODY);
    EXPECT_EQ((int) CRDOLLTEST_HEAD, Shown(4));
}

TEST_F(CrDollTest, AChangeOfSexEmptiesEverySlotBeforeTheNewAppearance) {
    Open();
    s_crDollItems.clear();
    m_context->SetSex(1 - m_context->GetSex());
    ASSERT_GE(s_crDollItems.size(), CR_DOLL_EQUIP_SLOTS);
    for (unsigned slot = 0; slot < CR_DOLL_EQUIP_SLOTS; ++slot) {
        EXPECT_EQ(slot, s_crDollItems[slot].equipSlot);
        EXPECT_EQ(0u, s_crDollItems[slot].itemId);
    }
    EXPECT_EQ((int) CRDOLLTEST_TORSO, Shown(2)) << "and dresses again";
}

TEST_F(CrDollTest, WaitingSlotsArePicturesThatSlideIntoPlaceAndFadeWhenTheFileArrives) {
    Open();
    const FrameId list  = List();
    const float   first = FrameGetPreferredSize(FrameGetChild(list, 0)).x + 4;
    auto          at    = [](float x, unsigned image) {
        char text[64];
        snprintf(text, sizeof(text), "%g 24 24 %u", x, image);
        return std::string(text);
    };
    auto opacity = [&](unsigned equipSlot) {
        return FrameGetOpacity(FrameGetChild(list, CrDownloadImageChild(equipSlot)));
    };
    ASSERT_EQ(at(first, 3), Picture(3)) << "the legs wait, with picture 3";
    EXPECT_EQ(0, opacity(3)) << "and fade in";

    for (unsigned unlisted : { 0u, 1u, 9u })
        FrameSendMsg(list, CR_DOWNLOAD_MSG_ADD, FrameMsgFromValue(unlisted), nullptr);
    for (unsigned unlisted : { 0u, 1u })
        EXPECT_EQ("none", Picture(unlisted)) << "slots without a picture are not listed";
    FrameSendMsg(list, CR_DOWNLOAD_MSG_ADD, FrameMsgFromValue(5), nullptr);
    FrameSendMsg(list, CR_DOWNLOAD_MSG_ADD, FrameMsgFromValue(3), nullptr);
    EXPECT_EQ(2u, Listed()) << "a slot is listed once";
    EXPECT_EQ(at(first + 28, 5), Picture(5)) << "the feet start in their place, 28 further";
    FrameContentUpdate(0.25f);
    EXPECT_FLOAT_EQ(0.5f, opacity(5)) << "fading in over half a second";
    FrameContentUpdate(0.25f);
    EXPECT_FLOAT_EQ(1, opacity(3));
    EXPECT_FLOAT_EQ(1, opacity(5));

    // The legs' file arrives: their picture fades, the feet slide over.
    ASSERT_TRUE(UiTestWriteArchiveFile(nullptr, 0x1000u + CRDOLLTEST_LEGS, "model", 5));
    FrameBroadcastMsg(UI_MSG_CHAR_CREATE_SLOT, FrameMsgFromValue(2), nullptr);
    EXPECT_EQ(1u, Listed());
    PreRender(0.25f);
    EXPECT_EQ(at(first + 28 - 28 * 0.25f, 5), Picture(5));
    PreRender(0.5f);
    EXPECT_EQ(at(first + 28 - 28 * 0.75f, 5), Picture(5));
    PreRender(0.5f);
    EXPECT_EQ(at(first, 5), Picture(5)) << "the slide ends in the first place";
    FrameContentUpdate(0.25f);
    EXPECT_FLOAT_EQ(0.5f, opacity(3)) << "the legs fade out";
    FrameContentUpdate(0.25f);
    EXPECT_FLOAT_EQ(0, opacity(3));

    FrameSendMsg(list, CR_DOWNLOAD_MSG_ADD, FrameMsgFromValue(3), nullptr);
    EXPECT_EQ(at(first + 28, 3), Picture(3)) << "listed again, behind the feet";
    EXPECT_EQ(0, opacity(3)) << "a new picture fades in";
}

} // namespace
