#include "testing/qvtest.h"
#include "testing/win32/qvtestwindow.h"
#include "base/os/osinput.h"
#include "client/download/win32/dnlocal.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A dialog that keeps its back buffer and the ids its buttons sent.
class TestDialog : public DnDialog {
public:
    TestDialog () : DnDialog(L"Dialog test", DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, true) {}
    ~TestDialog () override { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }
    void Paint (uint8_t * bits, unsigned width) override {
        DnDialog::Paint(bits, width);
        m_width = width;
        m_pixels.assign(bits, bits + (size_t) width * Height() * 3);
    }
    void Button (unsigned id) override { m_buttons.push_back(id); }
    void DeviceArrival () override { ++m_arrivals; }

    uint32_t At (int x, int y) const {
        const uint8_t * p = &m_pixels[((size_t) y * m_width + x) * 3];
        return (uint32_t) p[2] << 16 | p[1] << 8 | p[0];
    }
    std::vector<uint8_t> Draw () {
        OsWindowRepaint(this);
        return m_pixels;
    }
    HWND Handle () const { return TestFindOwnDialog(L"Dialog test"); }

    unsigned              m_width = 0;
    std::vector<uint8_t>  m_pixels;
    std::vector<unsigned> m_buttons;
    unsigned              m_arrivals = 0;
};

std::vector<uint32_t> Decode (const DnImage & image) {
    std::vector<uint32_t> texels((size_t) image.width * image.height);
    EXPECT_TRUE(DnDecodeImage(image, texels.data()));
    return texels;
}

void Block (uint8_t block[8], unsigned c0, unsigned c1, uint32_t indices) {
    block[0] = (uint8_t) c0, block[1] = (uint8_t) (c0 >> 8);
    block[2] = (uint8_t) c1, block[3] = (uint8_t) (c1 >> 8);
    memcpy(block + 4, &indices, 4);
}

TEST(DnImage, Dxt1PalettesAndChannelWidening) {
    struct Case {
        unsigned c0, c1;
        uint32_t expected[4];
    } cases[] = {
        // Four colours: white over black; thirds rounded up from the middle.
        { 0xFFFF, 0x0000, { 0xFFFFFFFF, 0xFF000000, 0xFFAAAAAA, 0xFF555555 } },
        // 5 and 6 bits widen by repeating their top bits: r 1 -> 8, g 2 -> 8, b 1 -> 8.
        { 0x0841, 0x0000, { 0xFF080808, 0xFF000000, 0xFF050505, 0xFF030303 } },
        // Equal colours: three colours, index 3 transparent.
        { 0xF800, 0xF800, { 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0x00000000 } },
        // Colour 0 below colour 1: the half-way colour, then transparency.
        { 0x001F, 0xF800, { 0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000 } },
    };
    for (const Case & c : cases) {
        uint8_t  block[8];
        uint32_t texels[16];
        Block(block, c.c0, c.c1, 0xE4E4E4E4);  // indices 0, 1, 2, 3 along each row
        DnDecodeDxt1Block(block, texels);
        for (unsigned i = 0; i < 16; ++i)
            EXPECT_EQ(c.expected[i % 4], texels[i]) << std::hex << c.c0 << " " << c.c1 << " texel " << i;
    }
}

// A picture as Pillow decodes it (written by tests/dnimageref.py at build time).
struct DnPillowPicture {
    unsigned              width = 0, height = 0;
    std::vector<uint8_t>  blocks;
    std::vector<uint32_t> texels;
};

std::vector<DnPillowPicture> DnReadPillowPictures () {
    std::vector<DnPillowPicture> pictures;
    FILE * file = fopen((std::string("Z:") + QV_DNIMAGE_PILLOW).c_str(), "rb");
    EXPECT_TRUE(file) << QV_DNIMAGE_PILLOW;
    for (DnPillowPicture p; file && fread(&p.width, 4, 1, file) == 1 && fread(&p.height, 4, 1, file) == 1;) {
        p.blocks.resize((size_t) p.width * p.height / 2);
        p.texels.resize((size_t) p.width * p.height);
        if (fread(p.blocks.data(), 1, p.blocks.size(), file) != p.blocks.size()
            || fread(p.texels.data(), 4, p.texels.size(), file) != p.texels.size())
            break;
        pictures.push_back(p);
    }
    if (file)
        fclose(file);
    return pictures;
}

// Transparency as Pillow's, each colour channel within 1 of it: Pillow
// truncates the thirds and halves of the palette, this decoder rounds them.
::testing::AssertionResult DnLikePillow (uint32_t ours, uint32_t pillow) {
    if ((ours >> 24 == 0) != (pillow >> 24 == 0))
        return ::testing::AssertionFailure() << std::hex << ours << " against Pillow's " << pillow;
    for (unsigned shift = 0; ours >> 24 && shift < 24; shift += 8) {
        if (abs((int) (ours >> shift & 0xFF) - (int) (pillow >> shift & 0xFF)) > 1)
            return ::testing::AssertionFailure() << std::hex << ours << " against Pillow's " << pillow;
    }
    return ::testing::AssertionSuccess();
}

TEST(DnImage, PicturesAndRandomBlocksDecodeAsPillowDecodesThem) {
    const std::vector<DnPillowPicture> pillow = DnReadPillowPictures();
    ASSERT_EQ(5u, pillow.size());

    const DnPillowPicture & randomBlocks = pillow[0];  // one row of blocks
    ASSERT_EQ(4u, randomBlocks.height);
    for (unsigned block = 0; block < randomBlocks.width / 4; ++block) {
        uint32_t texels[16];
        DnDecodeDxt1Block(&randomBlocks.blocks[block * 8], texels);
        for (unsigned i = 0; i < 16; ++i)
            ASSERT_TRUE(DnLikePillow(texels[i], randomBlocks.texels[i / 4 * randomBlocks.width + block * 4 + i % 4]))
                << "block " << block << " texel " << i;
    }

    const DnImage * images[] = { &DnImageHeader(), &DnImageShade(), &DnImageFolder(), &DnImageCorner() };
    for (unsigned n = 0; n < 4; ++n) {
        const DnImage &       image = *images[n];
        const DnPillowPicture & p     = pillow[n + 1];
        ASSERT_EQ(p.width, image.width);
        ASSERT_EQ(p.height, image.height);
        ASSERT_EQ(p.blocks.size(), image.compressedBytes) << "the blocks are stored";
        ASSERT_EQ(0, memcmp(p.blocks.data(), image.compressed, p.blocks.size())) << image.width;
        const std::vector<uint32_t> texels = Decode(image);
        for (size_t i = 0; i < texels.size(); ++i)
            ASSERT_TRUE(DnLikePillow(texels[i], p.texels[i])) << image.width << " x " << image.height << " texel " << i;
    }
}

TEST(DnImage, EmbeddedPicturesDecode) {
    struct Expected {
        const DnImage & image;
        unsigned        width, height;
    } images[] = {
        { DnImageHeader(), 460, 136 },
        { DnImageShade(), 512, 84 },
        { DnImageFolder(), 16, 16 },
        { DnImageCorner(), 80, 64 },
    };
    for (const Expected & e : images) {
        EXPECT_EQ(e.width, e.image.width);
        EXPECT_EQ(e.height, e.image.height);
        EXPECT_EQ(e.width * e.height / 2, e.image.decodedBytes);
        std::vector<uint32_t> texels = Decode(e.image);
        EXPECT_EQ(0xFFu, texels[(e.height / 2) * e.width + e.width / 2] >> 24) << e.width << " opaque in the middle";
    }
    EXPECT_EQ(0u, Decode(DnImageHeader())[0] >> 24) << "the header's corners are cut round";

    DnImage broken = DnImageFolder();
    std::vector<uint8_t> garbage(broken.compressedBytes / 2, 0xA5);
    broken.compressed      = garbage.data();
    broken.compressedBytes = (unsigned) garbage.size();
    std::vector<uint32_t> texels(16 * 16, 0x12345678);
    EXPECT_FALSE(DnDecodeImage(broken, texels.data()));
    EXPECT_EQ(0u, texels[0]) << "a corrupt stream leaves a transparent picture";
}

TEST(DnLayout, CentredThenKeptInsideTheWindow) {
    struct Case {
        OsWindowRect rect;
        unsigned     width, height;
        OsWindowRect expected;
    } cases[] = {
        { { 28, 50, 488, 186 }, 460, 136, { 28, 50, 488, 186 } },
        { { 28, 50, 488, 186 }, 512, 360, { 0, 0, 512, 360 } },  // the large header fills the window
        { { 28, 50, 488, 186 }, 100, 40, { 208, 98, 308, 138 } },
        { { 400, 300, 512, 360 }, 200, 100, { 312, 260, 512, 360 } },  // moved back inside
        { { 0, 0, 100, 100 }, 600, 50, { 0, 25, 512, 75 } },  // wider than the window: clipped
    };
    for (const Case & c : cases) {
        OsWindowRect r = DnLayoutCenter(c.rect, c.width, c.height, 512, 360);
        EXPECT_EQ(c.expected.left, r.left) << c.width;
        EXPECT_EQ(c.expected.top, r.top) << c.width;
        EXPECT_EQ(c.expected.right, r.right) << c.width;
        EXPECT_EQ(c.expected.bottom, r.bottom) << c.width;
    }
}

TEST(DnControls, PatternBarsAndPercent) {
    TestDialog dialog;
    dialog.AddControls({
        DnNewBackground(),
        new DnCtlBar(5, { 10, 10, 110, 14 }, 0xFF102030),
        new DnCtlBar(6, { 10, 20, 110, 24 }, 0xFF102030),
        new DnCtlPercentBar(7, { 28, 254, 484, 278 }, 0xFF464646, 0xFFE0E0E0),
    });
    dialog.SetControlValue(5, 2048);
    dialog.SetControlValue(6, 5000);
    dialog.SetControlValue(7, 37);
    dialog.Draw();
    const uint32_t stripes[] = { 0x737373, 0x737373, 0x7D7D7D, 0x7D7D7D };
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(stripes[x % 4], dialog.At(x, 100)) << x;
    EXPECT_EQ(0x7D7D7Du, dialog.At(511, 359));

    EXPECT_EQ(0x102030u, dialog.At(59, 12));
    EXPECT_EQ(stripes[60 % 4], dialog.At(60, 12)) << "half of 100 pixels";
    EXPECT_EQ(0x102030u, dialog.At(109, 22)) << "above 4096 counts as full";

    // The frame, the inner bar to left + 2 + (37 x 452 + 50) / 100, the rest open.
    int end = 28 + 2 + (37 * 452 + 50) / 100;
    EXPECT_EQ(0x464646u, dialog.At(28, 254));
    EXPECT_EQ(0x464646u, dialog.At(483, 277));
    EXPECT_EQ(0x464646u, dialog.At(end - 1, 256));
    EXPECT_EQ(stripes[end % 4], dialog.At(end, 256));
    EXPECT_EQ(stripes[470 % 4], dialog.At(470, 256));

    // 150 percent: the bar and the text of 100 percent.
    dialog.SetControlValue(7, 150);
    std::vector<uint8_t> over = dialog.Draw();
    EXPECT_EQ(0x464646u, dialog.At(470, 256)) << "the inner bar reaches right - 2";
    dialog.SetControlValue(7, 100);
    EXPECT_TRUE(over == dialog.Draw()) << "150 draws exactly what 100 does";
    dialog.SetControlValue(7, 99);
    EXPECT_FALSE(over == dialog.Draw());
}

TEST(DnControls, PicturesTileAndShadesMultiply) {
    TestDialog dialog;
    const DnImage & folder = DnImageFolder();
    const DnImage & shade  = DnImageShade();
    dialog.AddControls({
        new DnCtlFill({ 0, 0, 512, 360 }, 0xFF808080),
        new DnCtlPicture({ 100, 100, 132, 116 }, folder),
        new DnCtlShade({ 0, 200, 512, 284 }, shade),
        new DnCtlFrame({ 300, 10, 310, 20 }, 0xFF00FF00),
    });
    dialog.Draw();
    std::vector<uint32_t> icon = Decode(folder);
    std::vector<uint32_t> band = Decode(shade);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint32_t texel    = icon[y * 16 + x % 16];
            uint32_t expected = (texel >> 24) ? texel & 0xFFFFFF : 0x808080;
            ASSERT_EQ(expected, dialog.At(100 + x, 100 + y)) << x << "," << y;
        }
    }
    for (int y : { 0, 40, 83 }) {
        for (int x : { 0, 255, 511 }) {
            uint32_t texel    = band[y * 512 + x];
            uint32_t expected = 0;
            for (unsigned shift = 0; shift < 24; shift += 8)
                expected |= ((0x80 * ((texel >> shift) & 0xFF) + 128) / 255) << shift;
            EXPECT_EQ(expected, dialog.At(x, 200 + y)) << x << "," << y;
        }
    }
    EXPECT_EQ(0x00FF00u, dialog.At(301, 11));
    EXPECT_EQ(0x808080u, dialog.At(302, 12)) << "two pixels wide";
}

// The shimmer lights the picture's texels of its range only, never darker,
// along a gradient that one step of its position (8 units) moves by one
// pixel diagonally, and that repeats after 64 steps.
TEST(DnControls, TheShimmerLightsItsRangeAlongAMovingGradient) {
    const DnImage &      corner = DnImageCorner();
    const OsWindowRect   rect   = { 100, 100, 180, 164 };
    const uint32_t       low = 0xFF806028, high = 0xFFB08C50;
    TestDialog           dialog;
    dialog.AddControls({ new DnCtlFill({ 0, 0, 512, 360 }, 0xFF204060), new DnCtlPicture(rect, corner) });
    dialog.Draw();
    TestDialog plain;
    plain.AddControls({ new DnCtlFill({ 0, 0, 512, 360 }, 0xFF204060), new DnCtlPicture(rect, corner) });
    plain.Draw();
    dialog.AddControls({ new DnCtlShimmer(1, rect, corner, low, high) });
    std::vector<uint32_t> texels = Decode(corner);
    auto inRange = [&](uint32_t texel) {
        for (unsigned shift : { 0u, 8u, 16u })
            if ((texel >> shift & 0xFF) < (low >> shift & 0xFF) || (texel >> shift & 0xFF) > (high >> shift & 0xFF))
                return false;
        return (texel >> 24) != 0;
    };
    // How much brighter than the plain picture, per pixel of the rectangle.
    auto glow = [&](uint32_t position) {
        dialog.SetControlValue(1, position);
        dialog.Draw();
        std::vector<int> lit;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                lit.push_back((int) (dialog.At(x, y) & 0xFF) - (int) (plain.At(x, y) & 0xFF));
        return lit;
    };
    const std::vector<int> at0 = glow(0), at8 = glow(8), at512 = glow(512);
    const int width = rect.right - rect.left;
    unsigned lit = 0, shifted = 0;
    for (int y = 0; y < rect.bottom - rect.top; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            if (!inRange(texels[y * 80 + x])) {
                ASSERT_EQ(0, at0[i]) << "out of range: " << x << "," << y;
                continue;
            }
            ASSERT_GE(at0[i], 0);
            lit += at0[i] > 0;
            if (x + 1 < width && inRange(texels[y * 80 + x + 1]) && (texels[y * 80 + x] & 0xFF) < 0xC0) {
                EXPECT_EQ(at0[i], at8[i + 1]) << x << "," << y;
                ++shifted;
            }
        }
    }
    EXPECT_GT(lit, 100u);
    EXPECT_GT(shifted, 100u);
    EXPECT_EQ(at0, at512);
}

TEST(DnControls, PressingAndReleasingOverAnotherControlActivatesNothing) {
    TestDialog dialog;
    dialog.AddControls({
        DnNewBackground(),
        new DnCtlButton(2, { 417, 230, 496, 254 }, 0xFFD4D0C8, 0xFF000000, 0, "Change..."),
        new DnCtlButton(3, { 417, 258, 496, 282 }, 0xFFD4D0C8, 0xFF000000, ALERT_FLAG_DEFAULT, "OK"),
        new DnCtlOption(4, { 60, 288, 400, 312 }, 0xFF464646, 0xFFE0E0E0, DN_FORMAT_PLAIN, "> Option"),
    });
    HWND window = dialog.Handle();
    ASSERT_TRUE(window);
    EXPECT_EQ(0x11u | ALERT_FLAG_FOCUSED | ALERT_FLAG_ACTIVE, dialog.FindId(2)->m_flags) << "the first button";
    EXPECT_EQ(0x19u, dialog.FindId(4)->m_flags);

    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(420, 240));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(420, 270));
    EXPECT_TRUE(dialog.m_buttons.empty());
    EXPECT_FALSE(dialog.FindFlags(ALERT_FLAG_PRESSED));
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(420, 270));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(420, 270));
    EXPECT_EQ(std::vector<unsigned>{ 3 }, dialog.m_buttons);

    // Keyboard: Enter on the focused button, Tab to the next.
    dialog.m_buttons.clear();
    SendMessageA(window, WM_KEYDOWN, VK_TAB, 1 | 0x0F << 16);
    SendMessageA(window, WM_KEYDOWN, VK_RETURN, 1 | 0x1C << 16);
    SendMessageA(window, WM_KEYUP, VK_RETURN, 1 | 0x1C << 16 | 0xC0000000);
    EXPECT_EQ(std::vector<unsigned>{ 3 }, dialog.m_buttons);

    // The option follows the mouse and takes the focus on the timer.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 300));
    EXPECT_TRUE(dialog.FindId(4)->Has(ALERT_FLAG_HOVERED));
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_TRUE(dialog.FindId(4)->Has(ALERT_FLAG_FOCUSED));
    EXPECT_FALSE(dialog.FindId(3)->Has(ALERT_FLAG_FOCUSED));

    SendMessageA(window, WM_DEVICECHANGE, 0x8000, 0);
    SendMessageA(window, WM_DEVICECHANGE, 0x8004, 0);
    EXPECT_EQ(1u, dialog.m_arrivals) << "only an arrival";
    dialog.m_repaint = false;
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(dialog.m_repaint) << "every handled record asks for a repaint";
}

TEST(DnControls, ControlDataNeedsAControl) {
    EXPECT_ASSERT(
        {
            TestDialog dialog;
            dialog.SetControlText(9, "none");
        },
        "control");
}

} // namespace
