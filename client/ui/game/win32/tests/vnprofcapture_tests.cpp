// The profession buttons as a player sees them, drawn by the real
// Direct3D 9 back end from a synthetic icon sheet whose cells show their
// index: one row of 32 by 32 buttons, each its profession's cell.

#include "client/ui/game/vendor/vnprofessionbutton.h"

#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

#include <vector>

namespace {

constexpr uint32_t VNPCAP_ICONS = 152638;  // 22 cells of 32 x 32
constexpr uint32_t VNPCAP_CHECK = 152641;
constexpr uint32_t VNPCAP_HOVER = 152639;

HArchive VnPCapOpenArt () {
    return UiTestOpenArtArchive("vnprofcap", { { VNPCAP_ICONS, { 256, 128 }, { 32, 32 } },
                                               { VNPCAP_CHECK, { 32, 32 }, { 32, 32 } },
                                               { VNPCAP_HOVER, { 32, 32 }, { 32, 32 } } });
}

class VnProfCapture : public GmCaptureFixture<VnPCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<VnPCapOpenArt>::SetUp();
        s_uicapSize = { 420, 120 };
    }
    void TearDown () override {
        In([&] {
            for (FrameId button : m_buttons)
                FrameDestroy(button);
        });
        UiCaptureFixture::TearDown();
    }

    std::vector<FrameId> m_buttons;
};

constexpr MathVec2 VNPCAP_POS = { 20, 688 };  // the UI's y axis points up

TEST_F(VnProfCapture, EachButtonShowsItsProfessionsIcon) {
    // Professions 1 to 10, then 0, then a button never told its profession.
    const int      professions[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, -1 };
    const unsigned cells[]       = { 0, 2, 10, 8, 4, 6, 12, 14, 18, 16, 20, 20 };
    In([&] {
        for (unsigned i = 0; i < std::size(professions); ++i) {
            const FrameId button = FrameCreate(0, 0, (FrameChildCode) (i + 1), VnProfessionButtonProc, nullptr, nullptr);
            if (professions[i] >= 0)
                FrameSendMsg(button, VN_PROF_BTN_MSG_SET_PROFESSION, FrameMsgFromValue(professions[i]), nullptr);
            FrameSetRect(button, { VNPCAP_POS.x + 32 * i, VNPCAP_POS.y }, { 32, 32 });
            m_buttons.push_back(button);
        }
    });
    ASSERT_EQ(std::size(professions), m_buttons.size());
    Capture();
    Dump("vnprofcapture");

    const UiCapRect row = UiCapFromFrame(VNPCAP_POS, { 32.0f * std::size(professions), 32 });
    for (int i = 0; i < (int) std::size(cells); ++i) {
        const UiCapRect at = { row.x0 + 32 * i, row.y0, row.x0 + 32 * (i + 1), row.y0 + 32 };
        ExpectCellUpright("profession", VNPCAP_ICONS, cells[i], at);
    }
}

} // namespace
