// The crafter page's material icons as a player sees them, drawn by the real
// Direct3D 9 back end from a synthetic element sheet whose cells show their
// index: each icon its element's cell, elements 38 and 40 swapped.

#include "client/ui/game/vendor/vncraft.h"

#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

#include <vector>

namespace {

constexpr uint32_t VNCCAP_ELEMENTS = 152634;  // 41 cells of 16 x 16

HArchive VnCCapOpenArt () {
    return UiTestOpenArtArchive("vncraftcap", { { VNCCAP_ELEMENTS, { 128, 128 }, { 16, 16 } } });
}

class VnCraftCapture : public GmCaptureFixture<VnCCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<VnCCapOpenArt>::SetUp();
        s_uicapSize = { 200, 60 };
    }
    void TearDown () override {
        In([&] {
            for (FrameId icon : m_icons)
                FrameDestroy(icon);
        });
        UiCaptureFixture::TearDown();
    }

    std::vector<FrameId> m_icons;
};

constexpr MathVec2 VNCCAP_POS = { 20, 720 };  // the UI's y axis points up

TEST_F(VnCraftCapture, EachIconShowsItsElementsCell) {
    const unsigned elements[] = { 0, 7, 38, 39, 40 };
    const unsigned cells[]    = { 0, 7, 40, 39, 38 };
    In([&] {
        for (unsigned i = 0; i < std::size(elements); ++i) {
            const VnCraftMaterialCost cost = { elements[i], 1, 1 };
            const FrameId icon = FrameCreate(0, 0, (FrameChildCode) (i + 1), VnCraftMaterialIconProc, (void *) &cost,
                                             nullptr);
            FrameSetRect(icon, { VNCCAP_POS.x + 16 * i, VNCCAP_POS.y }, { 16, 16 });
            m_icons.push_back(icon);
        }
    });
    ASSERT_EQ(std::size(elements), m_icons.size());
    Capture();
    Dump("vncraftcapture");

    const UiCapRect row = UiCapFromFrame(VNCCAP_POS, { 16.0f * std::size(elements), 16 });
    for (int i = 0; i < (int) std::size(cells); ++i) {
        const UiCapRect at = { row.x0 + 16 * i, row.y0, row.x0 + 16 * (i + 1), row.y0 + 16 };
        ExpectCellUpright("element", VNCCAP_ELEMENTS, cells[i], at);
    }
}

} // namespace
