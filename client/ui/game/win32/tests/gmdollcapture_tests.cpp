// The doll as a player sees it, drawn by the real Direct3D 9 back end: a
// composited body of upright boards in front of the scrolling ring, whose
// two textures are synthetic sheets. With QV_CAPTURE_DUMP set the capture
// is also written there as a PPM picture.

#include "client/ui/game/gmdoll.h"

#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/tests/gmdolltest.h"
#include "engine/model/model.h"

#include <string>
#include <vector>

namespace {

constexpr MathVec2 DOLLCAP_POS         = { 20, 548 };  // from the bottom: the capture's top left
constexpr MathVec2 DOLLCAP_PLAIN_POS   = { 240, 548 };
constexpr MathVec2 DOLLCAP_SIZE        = { 200, 200 };
constexpr MathVec2 DOLLCAP_WIDE_SIZE   = { 420, 80 };

HArchive DollCapOpenArt () {
    HArchive archive = UiTestOpenArtArchive("dollcap", { { 122669, { 64, 64 }, { 32, 32 } },
                                                         { 122670, { 64, 64 }, { 64, 64 } } });
    if (!archive)
        return nullptr;
    EXPECT_TRUE(GmDollTestWriteModel(archive, GM_DOLL_TEST_SKELETON_FILE, GM_DOLL_TEST_SKELETON) &&
                GmDollTestWriteParts(archive))
        << "the body's files";
    return archive;
}

class DollCapture : public GmCaptureFixture<DollCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<DollCapOpenArt>::SetUp();
        s_uicapSize = { 460, 240 };
        In([] {
            CpsTestDataFile data(1);
            data.AddPlayerAssets(0, 3, GM_DOLL_TEST_SKELETON_FILE);
            const std::vector<uint8_t> bytes = data.Bytes();
            CpsDataParse(bytes.data(), (unsigned) bytes.size());
        });
    }
    void TearDown () override {
        In([&] {
            for (FrameId doll : { m_doll, m_plain })
                if (doll)
                    FrameDestroy(doll);
            CpsDestroy();
            CpsTestDataFile::Unload();
            ModelShutdown();
        });
        UiCaptureFixture::TearDown();
    }
    FrameId Doll (uint32_t styles, MathVec2 pos) {
        FrameId doll = 0;
        In([&] {
            doll = FrameCreate(0, styles, 1, GmDollProc, nullptr, nullptr);
            FrameSetRect(doll, pos, DOLLCAP_SIZE);
            FrameSendMsg(doll, GM_DOLL_MSG_SET_APPEARANCE, (void *) &GM_DOLL_TEST_APPEARANCE, nullptr);
        });
        return doll;
    }

    // The game combines the composites' parts once a frame.
    void CaptureBody () {
        for (unsigned round = 0; round < 4; ++round) {
            Capture(10);
            In([] { CpsUpdate(); });
        }
        Capture();
    }

    FrameId m_doll  = 0;
    FrameId m_plain = 0;
};

// One test: the frame system starts once a process.
TEST_F(DollCapture, TheRingStandsBehindTheModelAndThePartFocusClosesIn) {
    m_plain = Doll(0, DOLLCAP_PLAIN_POS);
    m_doll  = Doll(GM_DOLL_STYLE_BACKGROUND, DOLLCAP_POS);
    In([&] {
        const GmDollRingColor white = { 0xffffffff, 1 };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_RING_COLOR, (void *) &white, nullptr);
    });
    CaptureBody();
    Dump("doll_ring");
    const UiCapRect area   = UiCapFromFrame(DOLLCAP_POS, DOLLCAP_SIZE);
    const int       middle = (area.y0 + area.y1) / 2;
    const uint32_t  body   = At((area.x0 + area.x1) / 2, middle);
    const uint32_t  side   = At(area.x1 - 30, middle);
    EXPECT_FALSE(UiCapNear(body, 0xff000000)) << "the body is drawn and lit: " << std::hex << body;
    EXPECT_FALSE(UiCapNear(At(area.x0 + 4, area.y0 + 4), 0xff000000)) << "the ring fills the corner";
    EXPECT_FALSE(UiCapNear(side, body)) << "the ring beside the body";
    EXPECT_FALSE(UiCapNear(side, 0xff000000));
    const UiCapRect plain = UiCapFromFrame(DOLLCAP_PLAIN_POS, DOLLCAP_SIZE);
    EXPECT_TRUE(UiCapNear(At((plain.x0 + plain.x1) / 2, middle), body)) << "the same body without a ring";
    EXPECT_TRUE(UiCapNear(At(plain.x0 + 4, plain.y0 + 4), 0xff000000)) << "no ring: cleared to black";
    EXPECT_TRUE(UiCapNear(At(plain.x1 - 30, middle), 0xff000000));

    // Closing in on the main hand, near the board's edge (on the right as
    // the camera looks), brings the board across the right side.
    In([&] {
        const GmDollCamera camera = { 1, 0, GM_DOLL_PART_MAIN_HAND };
        const GmDollView   view   = { GM_DOLL_PART_MAIN_HAND, 1 };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
    });
    Capture();
    Dump("doll_hand");
    EXPECT_TRUE(UiCapNear(At(area.x1 - 30, middle), body, 24)) << std::hex << At(area.x1 - 30, middle);
    EXPECT_FALSE(UiCapNear(At(area.x0 + 10, middle), body, 24)) << "the ring beyond the hand";

    // Framed on the head as the hair style preview is, in a wide view so the
    // board leaves room: the ring still stands on both sides of it.
    In([&] {
        const GmDollCamera camera = { 1, 1, GM_DOLL_PART_HEAD };
        const GmDollView   view   = { GM_DOLL_PART_HEAD, 1 };
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_CAMERA, (void *) &camera, nullptr);
        FrameSendMsg(m_doll, GM_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
        FrameDestroy(m_plain);
        m_plain = 0;
        FrameSetRect(m_doll, DOLLCAP_POS, DOLLCAP_WIDE_SIZE);
    });
    Capture();
    Dump("doll_head");
    const UiCapRect wide = UiCapFromFrame(DOLLCAP_POS, DOLLCAP_WIDE_SIZE);
    const int       row  = (wide.y0 + wide.y1) / 2;
    EXPECT_TRUE(UiCapNear(At((wide.x0 + wide.x1) / 2, row), body, 24)) << "the head's board in the middle";
    for (int x : { wide.x0 + 10, wide.x1 - 10 }) {
        const uint32_t ring = At(x, row);
        EXPECT_FALSE(UiCapNear(ring, 0xff000000) || UiCapNear(ring, body, 24)) << x << ": " << std::hex << ring;
    }
}

} // namespace
