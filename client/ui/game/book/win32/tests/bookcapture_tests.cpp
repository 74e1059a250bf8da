// The page-turning book as a player sees it, drawn by the real Direct3D 9
// back end from synthetic sheets whose cells show their index: the contents
// spread on opening, then page 1 after the turn. With QV_CAPTURE_DUMP set
// the captures are also written there as PPM pictures.

#include "client/ui/game/book/book.h"
#include "client/ui/game/book/bklocal.h"

#include "client/char/chcli_local.h"
#include "client/item/itcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "engine/frame/frlocal.h"

#include <vector>

namespace {

constexpr uint32_t BOOKCAP_LEFT    = 329742;  // left page with a picture frame
constexpr uint32_t BOOKCAP_PLAIN   = 329744;  // left page without a picture
constexpr uint32_t BOOKCAP_RIGHT   = 329746;
constexpr uint32_t BOOKCAP_CORNER  = 332770;
constexpr uint32_t BOOKCAP_PICTURE = 0x60000;  // page 1's picture
constexpr unsigned BOOKCAP_BOOK    = 7;        // four pages, type 0
constexpr unsigned BOOKCAP_ITEM    = 40;

HArchive BookCapOpenArt () {
    const std::vector<UiTestArt> arts = {
        { BOOKCAP_LEFT, { 256, 512 }, { 256, 512 } },  { BOOKCAP_PLAIN, { 256, 512 }, { 256, 512 } },
        { BOOKCAP_RIGHT, { 256, 512 }, { 256, 512 } }, { 329765, { 128, 128 }, { 128, 128 } },
        { 332766, { 128, 512 }, { 128, 512 } },        { 332768, { 128, 512 }, { 128, 512 } },
        { BOOKCAP_CORNER, { 64, 64 }, { 64, 64 } },    { 329767, { 64, 128 }, { 64, 32 } },
        { 332772, { 64, 128 }, { 64, 32 } },           { 329741, { 128, 128 }, { 32, 32 } },
        { BOOKCAP_PICTURE, { 256, 512 }, { 256, 512 } }, { 0x60001, { 256, 512 }, { 256, 512 } },
        { 0x60401, { 256, 512 }, { 256, 512 } },
    };
    return UiTestOpenArtArchive("bookcap", arts);
}

class BookCapture : public GmCaptureFixture<BookCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<BookCapOpenArt>::SetUp();
        s_uicapSize = { 640, 520 };
        In([] {
            NoStrings(L"bookcap_strings.dat");
            MissionCliGetContext()->playerId = 3;
            MissionCliGetContext()->map      = MISSION_MAP_OUTPOST;
            CharCliPlayerGrow(CharCliContextGet(), 3, "capture")->agent = 9;
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
    }

    FrameId m_window = 0;
};

constexpr MathVec2 BOOKCAP_POS  = { 64, UICAP_SCREEN_CY - 40 - 450 };  // 40 below the capture's top
constexpr MathVec2 BOOKCAP_SIZE = { 512, 450 };

TEST_F(BookCapture, TheBookOpensOnItsContentsAndTurnsToAPage) {
    In([&] {
        ASSERT_TRUE(ItInvCreate(1, false));
        ItCItem *      book   = ItItemCreate(BOOKCAP_ITEM);
        const uint32_t code[] = { ITEM_MOD_BOOK << 20 | BOOKCAP_BOOK, ITEM_MOD_BOOK_VALUE << 20 | 0x5 };
        ItItemApplyGeneral(book, 0x5300, ITEM_TYPE_BOOK, 0, 0, 0, 0, 0, 0);
        ItItemApplyDetails(book, 0, 1, L"", 2, code);
        m_window = FrameCreate(0, 0, GM_VIEW_CHILD_BOOK, BookProc, nullptr, nullptr);
        FrameSetRect(m_window, BOOKCAP_POS, BOOKCAP_SIZE);
        const uint32_t open[2] = { BOOKCAP_ITEM, 0 };
        FrameSendMsg(m_window, BOOK_MSG_OPEN, (void *) open, nullptr);
    });
    ASSERT_TRUE(m_window);
    Capture();
    Dump("bookcapture_contents");
    const UiCapRect spread = UiCapFromFrame(BOOKCAP_POS, BOOKCAP_SIZE);
    const UiCapRect left   = { spread.x0, spread.y0, (spread.x0 + spread.x1) / 2, spread.y1 };
    const UiCapRect right  = { left.x1, spread.y0, spread.x1, spread.y1 };
    EXPECT_FALSE(FindCell(BOOKCAP_LEFT, 0, left).Empty()) << "the contents' left page";
    EXPECT_FALSE(FindCell(BOOKCAP_RIGHT, 0, right).Empty()) << "the contents' right page";
    EXPECT_FALSE(FindCell(BOOKCAP_CORNER, 0, right).Empty()) << "the right half's page corner";
    EXPECT_TRUE(FindCell(BOOKCAP_CORNER, 0, left).Empty()) << "no corner on the contents' left";

    // A title click of the contents turns to page 1; the turn settles.
    In([&] {
        const FrameId content = FrameGetChild(m_window, 0);
        for (FrameChildCode sheet : { 0, 1 })
            if (FrameGetChild(FrameGetChild(content, sheet), 4))
                FrameNotify(FrameGetChild(content, sheet), 13, 1, nullptr);
        for (int tick = 0; tick < 120; ++tick) {
            FrameMsgUpdate update = { 1.0f / 60, 1.0f / 60, nullptr };
            FrameMsgSend(FrameLookup(content), FRAME_MSG_TICK, &update, nullptr);
        }
    });
    Capture();
    Dump("bookcapture_page1");
    EXPECT_FALSE(FindCell(BOOKCAP_PICTURE, 0, left).Empty()) << "page 1's picture on the left";
    EXPECT_FALSE(FindCell(BOOKCAP_RIGHT, 0, right).Empty()) << "the right page";
    EXPECT_FALSE(FindCell(BOOKCAP_CORNER, 0, left).Empty()) << "the left page's mirrored corner";
}

} // namespace
