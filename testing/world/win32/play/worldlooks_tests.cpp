// Two characters of different looks (world.ini: Ayla of sex 0 with the first
// face, hair and colours, Brin of sex 1 with other skin and hair colours) on
// character select and on the map: Brin's skirt (content/models.txt) is in
// her pictures and in none of Ayla's, the two pictures of the character
// differ, and so do their faces' skin and their hair. The pictures, read back
// from the real device, go to QV_LOOKS_SHOTS_DIR.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char   LOOKS_SHOTS_DIR[] = QV_LOOKS_SHOTS_DIR;
// The skirt's flat colour (RGB 565 0xFDA0), each channel within this of it
// under the scene's light.
constexpr int    LOOKS_NEAR        = 48;
constexpr size_t LOOKS_SKIRT_MIN   = 40;
// The two characters' pictures differ in this many pixels at least.
constexpr size_t LOOKS_APART_MIN   = 200;
constexpr double LOOKS_SETTLE_S    = 2.0;

bool LooksIsSkirt (uint32_t pixel) {
    const int red = (int) (pixel >> 16 & 0xff), green = (int) (pixel >> 8 & 0xff), blue = (int) (pixel & 0xff);
    // Orange-yellow: strong red, green well below it, little blue.
    return red > 150 && green > red / 2 && green < red - LOOKS_NEAR / 2 && blue < LOOKS_NEAR;
}

size_t LooksSkirt (const WorldPlayShot & shot) {
    size_t count = 0;
    for (uint32_t pixel : shot.pixels)
        count += LooksIsSkirt(pixel);
    return count;
}

size_t LooksApart (const WorldPlayShot & a, const WorldPlayShot & b) {
    size_t apart = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        apart += (a.pixels[i] & 0xffffff) != (b.pixels[i] & 0xffffff);
    return apart;
}

// Where the face and the hair are: found from the shirt (the body's magenta),
// in model units of the body, whose arms span 26 units from hand to hand;
// the shirt's top is the shoulders', the face 1 to 13 units above them, the
// hair's crown 13 to 17 above.
struct LooksBand {
    float below, above;  // units above the shoulders
};
constexpr float     LOOKS_ARM_SPAN  = 26;
constexpr float     LOOKS_HALF_BAND = 2.5f;  // units either side of the middle
constexpr LooksBand LOOKS_FACE      = { 3, 10 };
constexpr LooksBand LOOKS_CROWN     = { 13.5f, 15.5f };
// Two colours count as different when their channels differ by this much
// in all (an untinted part shows the same colour on both characters).
constexpr int LOOKS_COLOUR_APART = 40;

// The middle colour (each channel's median) of the band's pixels above the
// shirt's middle; 0 without a shirt.
uint32_t LooksBandColour (const WorldPlayShot & shot, LooksBand band) {
    unsigned left = shot.width, right = 0, top = shot.height;
    for (unsigned y = 0; y < shot.height; ++y)
        for (unsigned x = 0; x < shot.width; ++x)
            if (WorldPlayIsBody(shot.pixels[(size_t) y * shot.width + x])) {
                left  = std::min(left, x);
                right = std::max(right, x);
                top   = std::min(top, y);
            }
    if (right <= left)
        return 0;
    const float unit   = (float) (right - left + 1) / LOOKS_ARM_SPAN;
    const float middle = (float) (left + right) / 2;
    std::vector<int> channels[3];
    for (int y = (int) (top - band.above * unit); y < (int) (top - band.below * unit); ++y)
        for (int x = (int) (middle - LOOKS_HALF_BAND * unit); x < (int) (middle + LOOKS_HALF_BAND * unit); ++x) {
            if (y < 0 || x < 0)
                continue;
            const uint32_t pixel = shot.pixels[(size_t) y * shot.width + (size_t) x];
            for (unsigned c = 0; c < 3; ++c)
                channels[c].push_back((int) (pixel >> 8 * c & 0xff));
        }
    uint32_t colour = 0;
    for (unsigned c = 0; c < 3 && !channels[c].empty(); ++c) {
        std::nth_element(channels[c].begin(), channels[c].begin() + channels[c].size() / 2, channels[c].end());
        colour |= (uint32_t) channels[c][channels[c].size() / 2] << 8 * c;
    }
    return colour;
}

int LooksColourApart (uint32_t a, uint32_t b) {
    int apart = 0;
    for (unsigned c = 0; c < 3; ++c)
        apart += std::abs((int) (a >> 8 * c & 0xff) - (int) (b >> 8 * c & 0xff));
    return apart;
}

class WorldLooks : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(LOOKS_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }
    WorldPlayShot Shoot (const std::string & name) {
        return ShootAfter(LOOKS_SETTLE_S, std::string(LOOKS_SHOTS_DIR) + "/" + name + ".bmp");
    }
};

} // namespace

TEST_F(WorldLooks, TwoCharactersOfDifferentLooksLookDifferentOnCharacterSelectAndOnTheMap) {
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    const WorldPlayFrame selector = WaitForFrame(L"Selector");
    ASSERT_TRUE(selector.id);
    const int32_t first = Selection(selector.id);
    ASSERT_TRUE(first == 0 || first == 1);
    ASSERT_TRUE(WaitOnContext([] { return WorldPlayCharacterShown(L"Ayla Demo"); })) << "Ayla's model never loads";
    const WorldPlayShot ayla = Shoot("select-ayla");
    const std::vector<int32_t> picked = SweepCards(selector);
    const float brinAt = CardPoint(picked, 1 - first);
    ASSERT_GT(brinAt, 0);
    ASSERT_TRUE(ClickAt(selector, brinAt, 0.5f));
    ASSERT_TRUE(WaitFor([&] { return Selection(selector.id) == 1 - first; }));
    ASSERT_TRUE(WaitOnContext([] { return WorldPlayCharacterShown(L"Brin Demo"); })) << "Brin's model never loads";
    const WorldPlayShot brin = Shoot("select-brin");
    ASSERT_TRUE(ayla.width && brin.width);
    EXPECT_LT(LooksSkirt(ayla), LOOKS_SKIRT_MIN / 4) << "no skirt on Ayla";
    EXPECT_GT(LooksSkirt(brin), LOOKS_SKIRT_MIN) << "Brin's skirt on character select";
    EXPECT_GT(LooksApart(ayla, brin), LOOKS_APART_MIN);
    // Their skin and hair colours differ, which only the composites' tints
    // of the face's and the hair's blit textures show.
    for (LooksBand band : { LOOKS_FACE, LOOKS_CROWN }) {
        const uint32_t aylaColour = LooksBandColour(ayla, band), brinColour = LooksBandColour(brin, band);
        ASSERT_TRUE(aylaColour && brinColour) << "a shirt on both";
        EXPECT_GT(LooksColourApart(aylaColour, brinColour), LOOKS_COLOUR_APART)
            << std::hex << "the band " << band.below << " units up: Ayla's " << aylaColour << ", Brin's " << brinColour;
    }

    // Brin on the map: her skirt where the camera looks at her.
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    ASSERT_TRUE(WaitOnContext([agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    const WorldPlayShot map = Shoot("map-brin");
    ASSERT_TRUE(map.width);
    WorldPlayShot middle = map;
    for (unsigned y = 0; y < map.height; ++y)
        for (unsigned x = 0; x < map.width; ++x)
            if (x < map.width * 3 / 8 || x >= map.width * 5 / 8 || y < map.height / 4 || y >= map.height * 3 / 4)
                middle.pixels[(size_t) y * map.width + x] = 0;
    EXPECT_GT(LooksSkirt(middle), LOOKS_SKIRT_MIN) << "Brin's skirt on the map";
}
