// Cursors on a device with and without a hardware cursor, the drag image
// frame, and tooltips.

#include "engine/frame/tests/frinputtest.h"
#include "engine/frame/frinputlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grmatrix.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/img/img.h"

#include <cstring>
#include <iterator>
#include <sstream>

namespace {

unsigned TextureId (HGrTexture texture) {
    return IGrTextureGetId(IGrTextureFromHandle(texture));
}

// DXT1 decoded from the block layout alone: two RGB 565 colours, then 2-bit
// indexes, texel 0 in the low bits; colour0 <= colour1 is the three-colour
// mode with index 3 transparent. Gives 0 for transparent, else ARGB.
std::vector<uint32_t> DecodeDxt1 (const uint8_t * blocks, unsigned width, unsigned height) {
    std::vector<uint32_t> texels(width * height);
    auto rgb = [](unsigned c) {
        return 0xff000000u | ((c >> 11 & 31) * 255 / 31) << 16 | ((c >> 5 & 63) * 255 / 63) << 8 | (c & 31) * 255 / 31;
    };
    for (unsigned by = 0; by < height / 4; ++by) {
        for (unsigned bx = 0; bx < width / 4; ++bx, blocks += 8) {
            const unsigned c0 = blocks[0] | blocks[1] << 8, c1 = blocks[2] | blocks[3] << 8;
            const uint32_t bits = blocks[4] | blocks[5] << 8 | blocks[6] << 16 | (uint32_t) blocks[7] << 24;
            ASSERT(c0 <= c1);  // the arrow uses the three-colour mode only
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned index = bits >> (2 * i) & 3;
                texels[(by * 4 + i / 4) * width + bx * 4 + i % 4] = index == 0 ? rgb(c0) : index == 1 ? rgb(c1) : 0;
            }
        }
    }
    return texels;
}

class FrameCursor : public FrameInputFixture {
protected:
    // The SET_CURSOR packets of the next step.
    std::string Uploads () {
        DdiRecClearTrace();
        Step();
        std::string        lines;
        std::istringstream in(DdiRecTrace());
        for (std::string line; std::getline(in, line);) {
            if (line.find("SET_CURSOR") != std::string::npos)
                lines += (lines.empty() ? "" : ", ") + line.substr(line.find("SET_CURSOR"));
        }
        return lines;
    }
    std::string Shows (unsigned cursor, int hotX = 0, int hotY = 0) {
        return "SET_CURSOR " + std::to_string(TextureId(FrameCursorSystemTexture(cursor))) + " "
             + std::to_string(hotX) + " " + std::to_string(hotY);
    }
};

// The arrow as its 64 index words draw it: '#' black, 'o' white, '.' clear.
// The slanted edge ends at column 10 (11 texels wide); the notch's lower
// edge, the last row of the third block of block row 2 (word 0x00C5F1FC, top
// byte 0x00: four black texels), reaches column 11, so 12 columns are drawn.
constexpr const char * FRCURSOR_ARROW[] = {
    "#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......",
    "#oooo#......", "#ooooo#.....", "#oooooo#....", "#ooooooo#...", "#oooooooo#..",
    "#ooooooooo#.", "#oooooo#####", "#ooo#oo#....", "#oo##oo#....", "#o#..#oo#...",
    "##...#oo#...", "#.....#oo#..", "......#oo#..", ".......#oo#.", ".......#oo#.",
    "........##..",
};

TEST_F(FrameCursor, TheBuiltInArrowIsAWhiteArrowWithABlackOutline) {
    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(FrameCursorSystemTexture(0))));
    ASSERT_EQ(GR_FORMAT_DXT1, data->GetFormat());
    const std::vector<uint32_t> texels = DecodeDxt1(ImgLevels(data->m_bits)[0], 32, 32);
    for (unsigned y = 0; y < 32; ++y) {
        for (unsigned x = 0; x < 32; ++x) {
            const char drawn = y < std::size(FRCURSOR_ARROW) && x < strlen(FRCURSOR_ARROW[y]) ? FRCURSOR_ARROW[y][x] : '.';
            const uint32_t want = drawn == '#' ? 0xff000000 : drawn == 'o' ? 0xffffffff : 0;
            EXPECT_EQ(want, texels[y * 32 + x]) << x << "," << y;
        }
    }

    EXPECT_EQ(Shows(0), Uploads()) << "uploaded once";
    const DdiRecTexture * copy = DdiRecTextureCopy(GrDeviceGetDefaultId(), TextureId(FrameCursorSystemTexture(0)));
    ASSERT_TRUE(copy);
    const std::vector<uint32_t> & device = copy->pixels[0][0];
    for (unsigned i = 0; i < 32 * 32; ++i)
        ASSERT_EQ(texels[i] >> 24 ? texels[i] : 0u, device[i] >> 24 ? device[i] : 0u) << i;
}

TEST_F(FrameCursor, TheFrameUnderTheMouseOrTheNonClientElementPicksTheCursor) {
    FrameId parent = Make("P", { 0, 0 }, { 300, 300 });
    Make("C", { 0, 0 }, { 100, 100 }, parent);
    FrameSetSystemCursor(parent, 1);
    Uploads();
    MoveTo({ 200, 200 });
    EXPECT_EQ(Shows(1), Uploads()) << "the parent's own art, a copy of system cursor 1";
    MoveTo({ 50, 50 });
    EXPECT_EQ(Shows(0), Uploads()) << "a frame without a cursor shows system cursor 0, not its parent's";

    FrameCursorSetSystemIndex(3);
    EXPECT_EQ("", Uploads()) << "a frame's record decides while the mouse is over one";
    MoveTo({ 500, 500 });
    EXPECT_EQ(Shows(3), Uploads()) << "the non-client index decides over no frame";

    const uint32_t captured = EVENT_MOUSE_CAPTURE_ENTERED, released = EVENT_MOUSE_CAPTURE_LEFT;
    Deliver(EVENT_MOUSE_CAPTURE, &captured, sizeof(captured));
    FrameShowCursor(false);
    EXPECT_EQ("SET_CURSOR -1 0 0", Uploads()) << "relative mouse mode hides the cursor";
    MoveTo({ 50, 50 });
    Deliver(EVENT_MOUSE_CAPTURE, &released, sizeof(released));
    EXPECT_EQ("", Uploads()) << "two hides need two shows";
    FrameShowCursor(true);
    EXPECT_EQ(Shows(0), Uploads());
}

TEST_F(FrameCursor, ACursorArtByFileShowsAtOnceWhereverThePointerIs) {
    FrameId frame = Make("F", { 0, 0 }, { 100, 100 });
    MoveTo({ 500, 500 });
    Uploads();
    FrameSetCursorArt(frame, L"cursor.dds", { 3, 4 });
    const std::string shown = Uploads();
    EXPECT_EQ(0u, shown.find("SET_CURSOR")) << shown;
    EXPECT_EQ(shown.size() - 4, shown.find(" 3 4")) << shown;
    FrameClearCursor(frame);
    EXPECT_EQ(Shows(0), Uploads()) << "cleared, the frame shows system cursor 0";
}

TEST_F(FrameCursor, OneDragImageFrameAtATimeFollowingThePointer) {
    MoveTo({ 100, 100 });
    FrameId image = FrameDragFrameCreate(0, FrameTestProc, nullptr, { 20, 10 }, { 5, 5 });
    EXPECT_EQ(-2, FrameGetChildCode(image));
    EXPECT_ASSERT(FrameDragFrameCreate(0, FrameTestProc, nullptr, { 20, 10 }, { 5, 5 }), "frameProc && !s_dragFrame");
    MoveTo({ 200, 150 });
    Step();
    MathVec2 pos;
    FrameGetLayoutInfo(image, &pos, nullptr, nullptr, nullptr);
    EXPECT_NEAR(195, pos.x, 0.01f);
    EXPECT_NEAR(145, pos.y, 0.01f);
    MoveTo({ 201, 150 });
    EXPECT_NE(image, FrameGetFrameUnderMouse()) << "transparent to the mouse";
    FrameDragFrameDestroy();
    EXPECT_FALSE(FrameIsValid(image));
}

class FrameSoftwareCursor : public FrameCursor {
protected:
    void SetUp () override {
        adapterCaps = 0;
        FrameCursor::SetUp();
    }
};

TEST_F(FrameSoftwareCursor, AQuadFollowsThePointerWithTheHotSpotTexelOnIt) {
    HGrModel model = FrameCursorSoftwareModel();
    ASSERT_TRUE(model);
    MoveTo({ 100, 200 });
    EXPECT_EQ("", Uploads()) << "no hardware cursor";
    const float     s     = 32 * FrameGetPixelSize();
    const GrMatrix * world = GrModelGetWorldMatrix(GrModelFromHandle(model), 0);
    EXPECT_NEAR(100 - 0.5f * s / 32, world->m[0][3], 0.01f);
    EXPECT_NEAR(200 - (s - 0.5f * s / 32), world->m[1][3], 0.01f);
}

// Tooltips: a recording procedure that measures 40 x 20.
class FrameTip : public FrameInputFixture {
protected:
    void SetUp () override {
        FrameInputFixture::SetUp();
        auto base = log.handler;
        log.handler = [this, base](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == FRAME_MSG_CREATE && hdr.frameId == FrameGetChild(0, -1))
                params.push_back(*(void **) msg);
            if (hdr.msgId == FRAME_MSG_MEASURE && hdr.frameId == FrameGetChild(0, -1)) {
                *((FrameMsgMeasure *) msg)->answer = { 40, 20 };
                *result = 0;
                return true;
            }
            return base(hdr, msg, reply, result);
        };
    }
    static MathRect TipRect () {
        MathVec2 pos, size;
        FrameRectLayoutPass();
        FrameGetLayoutInfo(FrameGetTooltipFrame(), &pos, &size, nullptr, nullptr);
        return { pos.x, pos.y, pos.x + size.x, pos.y + size.y };
    }
    std::vector<void *> params;
};

TEST_F(FrameTip, ADefaultTooltipSitsOnItsOwnersTopRightCorner) {
    FrameId owner = Make("O", { 100, 100 }, { 50, 50 });
    uint32_t param = 77;
    FrameSetTooltip(owner, 0, FrameTestProcA, &param, sizeof(param));
    param = 0;
    MoveTo({ 120, 120 });
    ASSERT_TRUE(FrameGetTooltipFrame());
    EXPECT_EQ(-1, FrameGetChildCode(FrameGetTooltipFrame()));
    ASSERT_EQ(1u, params.size());
    EXPECT_EQ(77u, *(const uint32_t *) params[0]) << "created with its own copy of the param";
    const MathRect rect = TipRect();
    EXPECT_NEAR(150, rect.x0, 0.01f);
    EXPECT_NEAR(150, rect.y0, 0.01f);
    EXPECT_NEAR(190, rect.x1, 0.01f);

    FrameSetTooltipPlacement(owner, 2 | 1, 4 | 8, { 0, 0 });
    const MathRect moved = TipRect();
    EXPECT_NEAR(60, moved.x0, 0.01f) << "moved at once";
    EXPECT_NEAR(80, moved.y0, 0.01f);
}

TEST_F(FrameTip, BlockedInputHidesTheTooltipTheCursorAndTheFrameUnderTheMouse) {
    FrameId owner = Make("O", { 100, 100 }, { 50, 50 });
    FrameSetTooltip(owner, 0, FrameTestProcA, nullptr, 0);
    MoveTo({ 120, 120 });
    ASSERT_TRUE(FrameGetTooltipFrame());
    ASSERT_EQ(owner, FrameGetFrameUnderMouse());
    DdiRecClearTrace();
    FrameSetInputBlocked(true);
    FrameSetInputBlocked(true);  // no second hide
    EXPECT_EQ(0u, FrameGetTooltipFrame());
    EXPECT_EQ(0u, FrameGetFrameUnderMouse());
    Step();
    EXPECT_NE(std::string::npos, DdiRecTrace().find("SET_CURSOR -1")) << "the cursor is taken away";
    FrameSetInputBlocked(false);
    EXPECT_EQ(owner, FrameGetFrameUnderMouse());
}

TEST_F(FrameTip, HoveringTheTooltipsChildKeepsItAFrameWithoutOneRemovesIt) {
    FrameId parent = Make("P", { 0, 0 }, { 300, 300 });
    FrameId child  = Make("C", { 200, 200 }, { 50, 50 }, parent);
    FrameSetTooltip(parent, 0, FrameTestProcA, nullptr, 0);
    MoveTo({ 50, 50 });
    const FrameId tip = FrameGetTooltipFrame();
    ASSERT_TRUE(tip);
    FrameRectLayoutPass();
    FrameId inside = Make("I", { 0, 0 }, { 40, 20 }, tip);
    const MathRect rect = FrameGetWindowRect(inside);
    MoveTo({ rect.x0 + 5, rect.y0 + 5 });
    EXPECT_EQ(tip, FrameGetTooltipFrame()) << "the pointer over the tooltip's own child";
    MoveTo({ 225, 225 });
    EXPECT_EQ(0u, FrameGetTooltipFrame()) << "a frame without a tooltip removes it, though its parent has one";
    (void) child;
}

} // namespace
