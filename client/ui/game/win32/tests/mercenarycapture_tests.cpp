// The mercenary roster as a player sees it, drawn by the real Direct3D 9
// back end with the local world's form and strings: the preview of the
// selected slot, a row of slot icons with the selected one framed in gold
// and an occupant's doll in its slot, the slot's information and the
// buttons. With QV_CAPTURE_DUMP set the capture is also written there as a
// PPM picture.

#include "client/ui/game/gmmercenary.h"

#include "client/char/chclirecv.h"
#include "client/ui/game/win32/tests/gmstylecaptest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned MERCCAP_INFO = 93734;
constexpr MathVec2 MERCCAP_POS  = { 10, 142 };  // the UI's y axis points up: 10 from the top
constexpr MathVec2 MERCCAP_SIZE = { 560, 460 };

// One test: the frame system starts once a process.
TEST_F(StyleCapture, TheRosterShowsItsSlotsAndTheSelectedOnesCharacter) {
    In([] {
        auto & counters = AccountCliGetContext()->counters;
        counters.Add({ 119, 2, 0 });
        counters.Add({ 121, 1, 0 });
        const uint32_t empty[11] = {}, occupant[11] = { StyleCapLook() };
        for (unsigned slot = 0; slot < MERCENARY_SLOTS; ++slot)
            CharCliRecv115(MercenaryHero(slot), 20, 1, 2, 5, 6, 7, 0, slot == 1 ? occupant : empty, L"Ann Lee");
    });
    const FrameId roster = Window(MercenaryRosterProc, nullptr, 0x41, MERCCAP_POS, MERCCAP_SIZE);
    ASSERT_TRUE(GmCapAwaitString(MERCCAP_INFO, [this] (auto call) { In(call); })) << "the strings file";
    CaptureBodies();
    Dump("mercenary");

    MathRect icons[3] = {};
    In([&] {
        const FrameId list = CtlViewGetPage(FrameGetChild(FrameGetChild(roster, MERCENARY_CHILD_PICKER), 0));
        for (unsigned slot = 0; slot < 3; ++slot)
            icons[slot] = CtlFrameListGetItemRect(list, (FrameChildCode) slot);
        EXPECT_FALSE(CtlFrameListGetItemFrameId(list, 3)) << "three slots from the counters";
    });
    const auto onScreen = [](const MathRect & rect) {
        return UiCapFromFrame({ rect.x0, std::min(rect.y0, rect.y1) }, { rect.x1 - rect.x0, std::abs(rect.y1 - rect.y0) });
    };
    const UiCapRect window = UiCapFromFrame(MERCCAP_POS, MERCCAP_SIZE);
    EXPECT_FALSE(FindCell(STYLECAP_SELECTED, 0, onScreen(icons[0]).Inset(-2)).Empty()) << "slot 0 is selected";
    EXPECT_FALSE(FindCell(STYLECAP_FRAME, 0, onScreen(icons[1]).Inset(-2)).Empty()) << "slot 1 in the plain frame";
    EXPECT_LT(icons[0].x1, icons[2].x0) << "the slots stand in a row";
    EXPECT_FALSE(FindCell(STYLECAP_FRAME, 0, { window.x0, window.y0, window.x0 + 220, window.y1 }).Empty())
        << "the preview's framed look";

    // The occupant's doll stands in its slot.
    const UiCapRect occupied = onScreen(icons[1]);
    EXPECT_FALSE(UiCapNear(At((occupied.x0 + occupied.x1) / 2, (occupied.y0 + occupied.y1) / 2), 0xff000000, 16));
}

} // namespace
