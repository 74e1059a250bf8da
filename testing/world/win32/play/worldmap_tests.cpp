// A player on the world's map: Play on character select, the loading
// screen, the drawn map with the character where the camera looks and the
// props around it, the path map the client built and the pond's water, a
// walk that the camera follows, a held key that walks the character until
// the hut's wall turns it aside and a click on the ground that walks it to
// the point clicked. Each drawn map is read back from the real device and
// saved in QV_MAP_SHOTS_DIR as NN-name.bmp.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/present/avcharview.h"
#include "client/present/cps.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmviewmove.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/model/mdlanim.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char     MAP_SHOTS_DIR[] = QV_MAP_SHOTS_DIR;
// The client's seconds for the map's first frames to settle (fades, the
// terrain's first chunks).
constexpr double   MAP_SETTLE_S    = 2.0;
// Where the walk ends: along x from the start at the origin, on the map.
constexpr float    MAP_WALK_X      = 960.0f;
constexpr float    MAP_WALK_Y      = 480.0f;
// Arrived: this close to the point, as the agent's own movement stops.
constexpr float    MAP_ARRIVED     = 8.0f;
// The walk key is held this long; the game view's walks reach this far, at
// the world's speed of the agent.
constexpr double   MAP_HELD_S      = 1.5;
constexpr float    MAP_WALK_REACH  = 1000.0f;
constexpr float    MAP_AGENT_SPEED = 288.0f;
// A key walk goes this far at least before the hut stops it.
constexpr float    MAP_KEY_WALK_MIN = 150.0f;
// The hut's footprint (content/map.txt, models.txt): its centre and half
// sizes. Stopped at its west wall: within this distance of its line.
constexpr float    MAP_HUT_X       = 1362.0f;
constexpr float    MAP_HUT_Y       = 681.0f;
constexpr float    MAP_HUT_HALF_X  = 160.0f;
constexpr float    MAP_HUT_HALF_Y  = 130.0f;
constexpr float    MAP_AT_WALL     = 40.0f;
// The props' flat colours (models.txt), drawn unlit, and how near a pixel
// comes to them; each covers this share of the region the first picture
// shows it in at least.
constexpr uint32_t MAP_ROOF_COLOUR  = 0x94242a;
constexpr uint32_t MAP_WALL_COLOUR  = 0xb5b684;
constexpr uint32_t MAP_POST_COLOUR  = 0x8c4510;
constexpr uint32_t MAP_ROCK_COLOUR  = 0x8c8a8c;
constexpr int      MAP_COLOUR_NEAR  = 4;
constexpr double   MAP_PROP_MIN     = 0.02;
// The pond (content/map.txt, terrain.txt): its middle, the water's z and
// how far the waves move it.
constexpr float    MAP_POND_X      = 1536.0f;
constexpr float    MAP_POND_Y      = -768.0f;
constexpr float    MAP_WATER_Z     = -54.0f;
constexpr float    MAP_WAVES       = 6.0f;
// Where the camera surely sees water: the ground this far under the surface
// where the view's ray meets it, the ground's hit this far behind. A grid of
// this many rays each way across the view looks for it.
constexpr float    MAP_WATER_DEPTH = 20.0f;
constexpr float    MAP_WATER_AHEAD = 40.0f;
constexpr unsigned MAP_WATER_RAYS  = 96;
// The water seen there: the pond's blue under the haze, which the grass and
// the earth lack (their blue is well below their green or red); most of the
// rays find it, and over this many pixels at least.
constexpr int      MAP_WATER_BLUE_SLACK = 16;
constexpr double   MAP_WATER_SHARE      = 0.9;
constexpr size_t   MAP_WATER_SEEN_MIN   = 20;
// A walk that slides along the hut's wall may stand this far past its line.
constexpr float    MAP_WALL_SLACK  = 4.0f;
// A turn key held this long turns the character by this angle (radians) at
// least: its rate is a third of a turn a second. Held so briefly, the turn
// stays well below half a turn, which tells its way round.
constexpr double   MAP_TURN_S      = 0.5;
constexpr float    MAP_TURN_MIN    = 0.6f;
constexpr unsigned MAP_TURN_LOOKS  = 20;  // MAP_TURN_S apart, for the turn to stop
// Where the click lands: the middle of the view across, low in it, on the
// ground between the camera and the character.
constexpr float    MAP_CLICK_ACROSS = 0.5f;
constexpr float    MAP_CLICK_UP     = 0.2f;
// The ground shows its textures' colours, shaded; the sky is not alike.
constexpr size_t   MAP_GROUND_COLOURS = 16;
constexpr double   MAP_SKY_APART      = 60;
// The sky dome's texture runs from deep blue overhead to pale blue at the
// horizon (content/models.txt): the open sky above the horizon shows more
// than a few colours, deeper at the top than lower down, and little of it is
// the fog's colour (content/map.txt), which shows where nothing is drawn.
constexpr size_t   MAP_SKY_COLOURS    = 4;
constexpr uint32_t MAP_FOG_COLOUR     = 0x8090a8;
constexpr double   MAP_SKY_FOG_MAX    = 0.1;
constexpr double   MAP_SKY_DEEPER     = 6;
// The character's shirt covers this share of the middle of the picture at
// least, seen from behind or from the side.
constexpr double   MAP_CHARACTER_MIN  = 0.002;
// The character's animations: standing (with its idles) and moving.
constexpr unsigned MAP_ANIM_STANDING_LAST = 7;
constexpr unsigned MAP_ANIM_MOVING_FIRST  = 17;
constexpr unsigned MAP_ANIM_MOVING_LAST   = 30;
// After the walk the ground under the camera is another: this share of
// the lower half differs.
constexpr double   MAP_MOVED_MIN      = 0.2;
// The radar's ground: the ground textures' first colours (RGB 565 0x5468
// and 0xA44A, testing/world/worldground.h) in the middle of the disc, this
// share of the radar's side each way from its centre.
constexpr uint32_t MAP_COMPASS_GRASS  = 0x528e42;
constexpr uint32_t MAP_COMPASS_EARTH  = 0xa58a52;
constexpr float    MAP_COMPASS_MIDDLE = 0.25f;
constexpr int      MAP_COMPASS_NEAR   = 12;

// The villager (testing/world/worldroom.cpp): its agent follows the
// players' ids, and it walks a square ahead of the arrival, right of the
// camera's middle, in a teal tunic (content/models.txt) that no player
// wears. Its agent stays within the sync's tolerance of the square's edges;
// its tunic covers this many pixels at least.
constexpr unsigned MAP_VILLAGER         = 9;
constexpr float    MAP_SQUARE_X0        = 600.0f;
constexpr float    MAP_SQUARE_X1        = 900.0f;
constexpr float    MAP_SQUARE_Y0        = -550.0f;
constexpr float    MAP_SQUARE_Y1        = -300.0f;
constexpr float    MAP_SQUARE_SLACK     = 25.0f;
constexpr size_t   MAP_TUNIC_MIN        = 100;
// Between the villager's two pictures its bearing from the camera (across
// over ahead) changes this much, which moves its tunic this far across.
constexpr float    MAP_BEARING_APART    = 0.06f;
constexpr double   MAP_TUNIC_MOVED      = 20.0;
// Its middle stands this high (up is -z).
constexpr float    MAP_VILLAGER_MIDDLE  = 40.0f;

// A number as the world's transcript prints it.
std::string MapNumber (float value) {
    char text[32];
    snprintf(text, sizeof(text), "%g", value);
    return text;
}

// In the hut's footprint grown by margin on every side.
bool MapInHut (const MathVec2 & at, float margin) {
    return std::fabs(at.x - MAP_HUT_X) <= MAP_HUT_HALF_X + margin && std::fabs(at.y - MAP_HUT_Y) <= MAP_HUT_HALF_Y + margin;
}

struct MapRegion {
    unsigned x0, y0, x1, y1;
};

size_t MapDiffering (const WorldPlayShot & a, const WorldPlayShot & b, const MapRegion & r) {
    size_t differing = 0;
    for (unsigned y = r.y0; y < r.y1; ++y)
        for (unsigned x = r.x0; x < r.x1; ++x)
            differing += (a.pixels[(size_t) y * a.width + x] | 0xff000000) != (b.pixels[(size_t) y * b.width + x] | 0xff000000);
    return differing;
}

size_t MapArea (const MapRegion & r) {
    return (size_t) (r.x1 - r.x0) * (r.y1 - r.y0);
}

// The colours of a region, as a count of distinct ones.
size_t MapColours (const WorldPlayShot & shot, const MapRegion & r) {
    std::vector<uint32_t> colours;
    for (unsigned y = r.y0; y < r.y1; ++y)
        for (unsigned x = r.x0; x < r.x1; ++x)
            colours.push_back(shot.pixels[(size_t) y * shot.width + x] & 0xffffff);
    std::sort(colours.begin(), colours.end());
    return (size_t) (std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The pixels of the character's body.
size_t MapBody (const WorldPlayShot & shot, const MapRegion & r) {
    size_t body = 0;
    for (unsigned y = r.y0; y < r.y1; ++y)
        for (unsigned x = r.x0; x < r.x1; ++x)
            body += WorldPlayIsBody(shot.pixels[(size_t) y * shot.width + x]);
    return body;
}

// The pixels of a region within tolerance of a colour (RGB) in every channel.
size_t MapOfColour (const WorldPlayShot & shot, const MapRegion & r, uint32_t colour) {
    size_t count = 0;
    for (unsigned y = r.y0; y < r.y1; ++y)
        for (unsigned x = r.x0; x < r.x1; ++x) {
            const uint32_t pixel = shot.pixels[(size_t) y * shot.width + x];
            bool           alike  = true;
            for (unsigned c = 0; c < 3; ++c)
                alike = alike && std::abs((int) ((pixel >> (8 * c)) & 0xff) - (int) ((colour >> (8 * c)) & 0xff)) <= MAP_COLOUR_NEAR;
            count += alike;
        }
    return count;
}

// The mean of each channel over a region: blue, green, red.
std::vector<double> MapMean (const WorldPlayShot & shot, const MapRegion & r) {
    std::vector<double> sum(3);
    for (unsigned y = r.y0; y < r.y1; ++y)
        for (unsigned x = r.x0; x < r.x1; ++x)
            for (unsigned c = 0; c < 3; ++c)
                sum[c] += (shot.pixels[(size_t) y * shot.width + x] >> (8 * c)) & 0xff;
    for (double & channel : sum)
        channel /= (double) MapArea(r);
    return sum;
}

// Pixels of a region matching a colour, each channel within MAP_COMPASS_NEAR.
size_t MapNear (const WorldPlayShot & shot, const MapRegion & r, uint32_t rgb) {
    size_t matching = 0;
    for (unsigned y = r.y0; y < r.y1; ++y)
        for (unsigned x = r.x0; x < r.x1; ++x) {
            const uint32_t pixel = shot.pixels[(size_t) y * shot.width + x];
            bool           close = true;
            for (unsigned c = 0; c < 3; ++c) {
                const int apart = (int) ((pixel >> (8 * c)) & 0xff) - (int) ((rgb >> (8 * c)) & 0xff);
                close           = close && std::abs(apart) <= MAP_COMPASS_NEAR;
            }
            matching += close;
        }
    return matching;
}

// The villager's tunic: far more green and blue than red, unlike the
// players' clothes, the props, the ground and the sky.
bool MapIsTunic (uint32_t pixel) {
    constexpr unsigned TUNIC_APART = 60;
    const unsigned     red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
    return green > red + TUNIC_APART && blue > red + TUNIC_APART;
}

// The tunic's pixels below the compass and the middle of them across.
struct MapTunic {
    size_t pixels = 0;
    double across = 0;
};

MapTunic MapFindTunic (const WorldPlayShot & shot) {
    MapTunic tunic;
    for (unsigned y = shot.height / 8; y < shot.height; ++y)
        for (unsigned x = 0; x < shot.width; ++x)
            if (MapIsTunic(shot.pixels[(size_t) y * shot.width + x])) {
                ++tunic.pixels;
                tunic.across += x;
            }
    if (tunic.pixels)
        tunic.across /= (double) tunic.pixels;
    return tunic;
}

// On the square's edges, give or take the slack.
bool MapOnSquare (const MathVec2 & at) {
    const bool inOuter = at.x > MAP_SQUARE_X0 - MAP_SQUARE_SLACK && at.x < MAP_SQUARE_X1 + MAP_SQUARE_SLACK
                      && at.y > MAP_SQUARE_Y0 - MAP_SQUARE_SLACK && at.y < MAP_SQUARE_Y1 + MAP_SQUARE_SLACK;
    const bool inInner = at.x > MAP_SQUARE_X0 + MAP_SQUARE_SLACK && at.x < MAP_SQUARE_X1 - MAP_SQUARE_SLACK
                      && at.y > MAP_SQUARE_Y0 + MAP_SQUARE_SLACK && at.y < MAP_SQUARE_Y1 - MAP_SQUARE_SLACK;
    return inOuter && !inInner;
}

class WorldMap : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(MAP_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // The drawn map, saved and checked: the sky above the horizon, the
    // ground's textures below it, and the character in the middle, where
    // the camera looks at it.
    WorldPlayShot ShootMap (const std::string & name, double settle = MAP_SETTLE_S) {
        char file[64];
        snprintf(file, sizeof(file), "/%02u-%s.bmp", ++m_count, name.c_str());
        const WorldPlayShot shot = ShootAfter(settle, std::string(MAP_SHOTS_DIR) + file);
        if (shot.width)
            ExpectMap(name, shot);
        return shot;
    }

    // The picture of a drawn frame, saved as the next numbered picture.
    void SaveMap (const std::string & name, const WorldPlayShot & shot) {
        char file[64];
        snprintf(file, sizeof(file), "/%02u-%s.bmp", ++m_count, name.c_str());
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(MAP_SHOTS_DIR) + file), bgr.data(), shot.width,
                                     shot.height));
    }

    // The map's picture: sky, ground and the character in the middle.
    void ExpectMap (const std::string & name, const WorldPlayShot & shot) {
        const unsigned  w = shot.width, h = shot.height;
        const MapRegion sky    = { 0, 0, w * 3 / 4, h / 8 };  // left of the compass
        const MapRegion ground = { 0, h * 3 / 4, w, h };
        EXPECT_GT(MapColours(shot, ground), MAP_GROUND_COLOURS) << name << ": the ground's textures";
        const std::vector<double> up = MapMean(shot, sky), down = MapMean(shot, ground);
        double apart = 0;
        for (unsigned c = 0; c < 3; ++c)
            apart += std::fabs(up[c] - down[c]);
        EXPECT_GT(apart, MAP_SKY_APART) << name << ": the sky and the ground look alike";

        // The body shows only in the middle of the picture, below the
        // interface's windows.
        const MapRegion middle   = { w * 3 / 8, h / 4, w * 5 / 8, h * 3 / 4 };
        const size_t    inMiddle = MapBody(shot, middle);
        const size_t    total    = MapBody(shot, { 0, h / 4, w, h });
        EXPECT_GT(inMiddle, (size_t) (MAP_CHARACTER_MIN * MapArea(middle))) << name << ": the character";
        EXPECT_LT(inMiddle, MapArea(middle) / 2) << name << ": the character of a person's size";
        EXPECT_EQ(inMiddle, total) << name << ": the character outside the middle";
    }

    // The character's view plays a standing or a moving animation, found
    // among its body's sequences.
    void ExpectAnimation (unsigned agent, bool moving, const std::string & step) {
        const auto [animation, index] = WorldPlayOnContext<std::pair<unsigned, int>>([agent] {
            const CCharView * view = AvFindCharView(agent);
            return view ? std::pair{ view->m_animation, view->m_seqIndex } : std::pair{ AV_ANIM_NONE, -1 };
        });
        EXPECT_GE(index, 0) << step << ": the body's sequence of animation " << animation;
        if (moving)
            EXPECT_TRUE(animation >= MAP_ANIM_MOVING_FIRST && animation <= MAP_ANIM_MOVING_LAST) << step << ": " << animation;
        else
            EXPECT_LE(animation, MAP_ANIM_STANDING_LAST) << step;
    }

    // The client built the map's path maps as the world did (the checksums
    // agree: the world's takes the obstacle grid it writes itself and path
    // maps it checked against the map's sources), and the hut's and the
    // rock's footprints are holes in the ground's (their middles are further
    // than the location's 50 units of grace from any edge).
    void ExpectPathMap () {
        EXPECT_EQ(1, WorldPlayOnContext<int>([] { return MapIsPathingValid(); })) << "the path checksums differ";
        const struct {
            MathVec2 at;
            bool     onPath;
        } points[] = { { { 0, 0 }, true }, { { MAP_HUT_X, MAP_HUT_Y }, false }, { { MAP_HUT_X - 200, MAP_HUT_Y }, true },
                       { { 100, -150 }, false }, { { 100, -250 }, true } };
        for (const auto & point : points)
            EXPECT_EQ(point.onPath, WorldPlayOnContext<int>([at = point.at] {
                          return MapIsPointOnPathMap({ at.x, at.y, 0, nullptr });
                      }) != 0) << point.at.x << ", " << point.at.y;
    }

    // From the start, looking east: the hut and the post ahead on the left,
    // the rock ahead on the right, each in its own colour.
    void ExpectProps (const WorldPlayShot & shot) {
        if (!shot.width)
            return;
        const unsigned w = shot.width, h = shot.height;
        const struct {
            const char * name;
            uint32_t     colour;
            MapRegion    region;
        } props[] = {
            { "the hut's roof", MAP_ROOF_COLOUR, { w / 10, h * 3 / 20, w * 3 / 10, h * 3 / 8 } },
            { "the hut's walls", MAP_WALL_COLOUR, { w / 10, h * 3 / 20, w * 3 / 10, h * 3 / 8 } },
            { "the post", MAP_POST_COLOUR, { w * 4 / 25, h / 5, w * 6 / 25, h / 2 } },
            { "the rock", MAP_ROCK_COLOUR, { w * 29 / 50, h * 21 / 50, w * 39 / 50, h * 31 / 50 } },
        };
        for (const auto & prop : props)
            EXPECT_GT(MapOfColour(shot, prop.region, prop.colour), (size_t) (MAP_PROP_MIN * MapArea(prop.region))) << prop.name;
    }

    // The sky between the party window and the radar, above the hut: the
    // dome's gradient, not the fog's flat colour.
    void ExpectSky (const WorldPlayShot & shot) {
        if (!shot.width)
            return;
        const unsigned  w = shot.width, h = shot.height;
        const MapRegion sky = { w / 4, 0, w * 3 / 4, h / 8 };
        EXPECT_GT(MapColours(shot, sky), MAP_SKY_COLOURS) << "the sky is one flat colour";
        EXPECT_LT(MapOfColour(shot, sky, MAP_FOG_COLOUR), (size_t) (MAP_SKY_FOG_MAX * MapArea(sky)))
            << "the sky shows the fog's colour";
        // Red and green rise towards the horizon; blue stays high.
        const std::vector<double> top = MapMean(shot, { sky.x0, 0, sky.x1, h / 32 });
        const std::vector<double> low = MapMean(shot, { sky.x0, h * 3 / 32, sky.x1, h / 8 });
        EXPECT_GT(low[1] + low[2], top[1] + top[2] + MAP_SKY_DEEPER) << "the sky is no deeper overhead";
        EXPECT_GT(top[0], top[2]) << "the sky overhead is not blue";
    }

    // The water lies at the map's level, give or take its waves: over the
    // pond's floor and under the ground where the character stands.
    void ExpectPond () {
        const float level = WorldPlayOnContext<float>([] { return MapGetWaterLevel(); });
        EXPECT_NEAR(level, MAP_WATER_Z, MAP_WAVES);
        const float floor = WorldPlayOnContext<float>([] { return MapGetAltitude({ MAP_POND_X, MAP_POND_Y, 0, nullptr }); });
        const float start = WorldPlayOnContext<float>([] { return MapGetAltitude({ 0, 0, 0, nullptr }); });
        EXPECT_GT(floor, level + MAP_WAVES) << "the pond's floor is under water (up is -z)";
        EXPECT_LT(start, level - MAP_WAVES) << "the start is dry";
    }

    // The pond's water where the camera sees it: rays across the game view
    // that meet the water's surface well before the ground, over a deep
    // enough floor, find the water's colour in the picture.
    void ExpectPondWater (const WorldPlayShot & shot) {
        if (!shot.width)
            return;
        const WorldPlayFrame view = WorldPlayFindOnContext(L"Game", { UI_GAME_CHILD_GAME_VIEW });
        ASSERT_TRUE(view.id);
        const std::vector<MathVec2> water = WorldPlayOnContext<std::vector<MathVec2>>([id = view.id] {
            MathVec3 eye, target;
            GmViewLoadCamera(id, &eye, &target);
            const float level = MapGetWaterLevel();
            MapRect     rect;
            MapGetRect(&rect);
            std::vector<MathVec2> seen;
            for (unsigned j = 0; j < MAP_WATER_RAYS; ++j)
                for (unsigned i = 0; i < MAP_WATER_RAYS; ++i) {
                    const MathVec2 at    = { (i + 0.5f) * 2 / MAP_WATER_RAYS - 1, (j + 0.5f) * 2 / MAP_WATER_RAYS - 1 };
                    const MathVec3 start = GrTransformScreenToWorld(at.x, at.y, false);
                    const MathVec3 end   = GrTransformScreenToWorld(at.x, at.y, true);
                    MathVec3       dir   = { end.x - start.x, end.y - start.y, end.z - start.z };
                    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
                    dir                = { dir.x / length, dir.y / length, dir.z / length };
                    if (!(dir.z > 0) || start.z > level)
                        continue;
                    const float    t   = (level - start.z) / dir.z;
                    const MapPoint hit = { start.x + dir.x * t, start.y + dir.y * t, 0, nullptr };
                    float          ground = length;
                    if (hit.x <= rect.x0 || hit.x >= rect.x1 || hit.y <= rect.y0 || hit.y >= rect.y1 ||
                        !MapQueryTerrainIntersect(start, dir, &ground) || ground < t + MAP_WATER_AHEAD ||
                        MapGetAltitude(hit) < level + MAP_WATER_DEPTH)
                        continue;
                    seen.push_back(at);
                }
            return seen;
        });
        ASSERT_GE(water.size(), MAP_WATER_SEEN_MIN) << "the pond is where the camera looks";
        const float toX = (float) shot.width / (view.screen.x1 - view.screen.x0);
        const float toY = (float) shot.height / (view.screen.y1 - view.screen.y0);
        size_t      blue = 0;
        for (const MathVec2 & at : water) {
            const float    x = view.rect.x0 + (at.x + 1) / 2 * (view.rect.x1 - view.rect.x0);
            const float    y = view.rect.y0 + (at.y + 1) / 2 * (view.rect.y1 - view.rect.y0);
            const unsigned px = (unsigned) ((x - view.screen.x0) * toX), py = (unsigned) ((view.screen.y1 - y) * toY);
            const uint32_t pixel = shot.pixels[(size_t) std::min(py, shot.height - 1) * shot.width + std::min(px, shot.width - 1)];
            const int      r = (int) (pixel >> 16 & 0xff), g = (int) (pixel >> 8 & 0xff), b = (int) (pixel & 0xff);
            blue += b + MAP_WATER_BLUE_SLACK >= std::max(r, g);
        }
        EXPECT_GE((double) blue, MAP_WATER_SHARE * (double) water.size()) << blue << " of " << water.size()
                                                                            << " pixels of the pond show its water";
    }

    // The radar shows the map's ground: its grass and its earth, each over
    // a good share of the middle of the disc.
    void ExpectCompassGround (const WorldPlayShot & shot) {
        const WorldPlayFrame compass = WorldPlayFindOnContext(L"Compass");
        ASSERT_TRUE(compass.id);
        // The radar square is the top of the frame, as wide as it is.
        const float    toX   = (float) shot.width / (compass.screen.x1 - compass.screen.x0);
        const float    toY   = (float) shot.height / (compass.screen.y1 - compass.screen.y0);
        const float    side  = compass.rect.x1 - compass.rect.x0;
        const float    cx    = (compass.rect.x0 + side / 2 - compass.screen.x0) * toX;
        const float    cy    = (compass.screen.y1 - (compass.rect.y1 - side / 2)) * toY;
        const float    half  = MAP_COMPASS_MIDDLE * side * toX;
        const MapRegion middle = { (unsigned) (cx - half), (unsigned) (cy - half), (unsigned) (cx + half),
                                   (unsigned) (cy + half) };
        EXPECT_GT(MapNear(shot, middle, MAP_COMPASS_GRASS), MapArea(middle) / 5) << "the radar's grass";
        EXPECT_GT(MapNear(shot, middle, MAP_COMPASS_EARTH), MapArea(middle) / 5) << "the radar's earth";
    }

    // On the context's thread: where the camera sees the villager: how far
    // right of the view's middle over how far ahead, which orders points
    // across the picture whatever the camera's angle of view.
    static std::pair<MathVec2, float> VillagerSeen () {
        MathVec2 p;
        AgentGetPositionXY(MAP_VILLAGER, &p.x, &p.y);
        MathVec3 eye, target;
        GmApiGetCamera(&eye, &target);
        const float    z     = MapGetAltitude({ p.x, p.y, 0, nullptr }) - MAP_VILLAGER_MIDDLE;
        const MathVec3 to    = { p.x - eye.x, p.y - eye.y, z - eye.z };
        MathVec3       ahead = { target.x - eye.x, target.y - eye.y, target.z - eye.z };
        MathNormalize3(&ahead);
        MathVec2 right = { ahead.y, -ahead.x };  // up is -z: +y is to the left
        const float length = std::hypot(right.x, right.y);
        const float across = (to.x * right.x + to.y * right.y) / length;
        return std::pair{ p, across / (to.x * ahead.x + to.y * ahead.y + to.z * ahead.z) };
    }

    // The drawn frame and the villager's place and bearing in it.
    struct VillagerShot {
        WorldPlayShot picture;
        MathVec2      at{};
        float         bearing = 0.0f;
    };
    static VillagerShot VillagerShoot () {
        const std::pair<MathVec2, float> seen = VillagerSeen();
        return { WorldPlayCapture(), seen.first, seen.second };
    }

    // The villager as the client's tables and the picture have it, taken
    // twice as it walks: its agent on the square, its view walking with a
    // sequence of its own body, and its tunic in the picture right of the
    // character, moving across as its bearing from the camera does.
    void ExpectVillager () {
        ASSERT_TRUE(WaitOnContext([] { return AgentIsValid(MAP_VILLAGER) && AvValidate(MAP_VILLAGER); }));
        EXPECT_TRUE(WorldPlayOnContext<bool>([] { return CharCliFindClassData(CHAR_CLASS_MONSTER_BASE + 1) != nullptr; }));
        ASSERT_TRUE(WaitOnContext([] {
            const CCharView * view = AvFindCharView(MAP_VILLAGER);
            return view && view->m_seqIndex >= 0 && view->m_animation >= MAP_ANIM_MOVING_FIRST
                && view->m_animation <= MAP_ANIM_MOVING_LAST;
        })) << "the villager's walk among its body's sequences";

        // Each picture with the villager's bearing in the frame it shows, the
        // second once the bearing has moved on, whenever the world moves it.
        float    bearing[2] = {};
        MapTunic tunic[2];
        for (unsigned shot = 0; shot < 2; ++shot) {
            VillagerShot seen;
            if (!shot)
                seen = WorldPlayOnContext<VillagerShot>(VillagerShoot);
            else
                ASSERT_TRUE(WaitOnContext([&seen, first = bearing[0]] {
                    if (!(std::fabs(VillagerSeen().second - first) > MAP_BEARING_APART))
                        return false;
                    seen = VillagerShoot();
                    return true;
                }));
            const WorldPlayShot & picture = seen.picture;
            ASSERT_TRUE(picture.width);
            SaveMap("villager", picture);
            ExpectMap("villager", picture);
            bearing[shot] = seen.bearing;
            tunic[shot]   = MapFindTunic(picture);
            EXPECT_TRUE(MapOnSquare(seen.at)) << "the villager at " << seen.at.x << ", " << seen.at.y;
            EXPECT_GT(bearing[shot], 0) << "right of the camera's middle";
            EXPECT_GT(tunic[shot].pixels, MAP_TUNIC_MIN) << "the villager's tunic";
            EXPECT_GT(tunic[shot].across, picture.width * 5 / 8.0) << "right of the character";
        }
        const double moved = tunic[1].across - tunic[0].across;
        EXPECT_GT(std::fabs(moved), MAP_TUNIC_MOVED) << "the tunic moves across";
        EXPECT_EQ(moved > 0, bearing[1] > bearing[0]) << "the tunic moves the way the agent does";
    }

    MathVec2 AgentAt (unsigned agent) {
        return WorldPlayOnContext<MathVec2>([agent] {
            MathVec2 at;
            AgentGetPositionXY(agent, &at.x, &at.y);
            return at;
        });
    }

    // The camera keeps its distance and angle to the character it follows.
    // Both read in one frame, as the character may be walking.
    void ExpectCameraOn (unsigned agent, const MathVec2 & offset, const std::string & step) {
        const MathVec2 apart = WorldPlayOnContext<MathVec2>([agent] {
            MathVec2 at;
            AgentGetPositionXY(agent, &at.x, &at.y);
            MathVec3 eye, target;
            GmApiGetCamera(&eye, &target);
            return MathVec2{ target.x - at.x, target.y - at.y };
        });
        EXPECT_NEAR(apart.x, offset.x, MAP_ARRIVED) << step;
        EXPECT_NEAR(apart.y, offset.y, MAP_ARRIVED) << step;
    }

    MathVec2 Facing (unsigned agent) {
        return WorldPlayOnContext<MathVec2>([agent] {
            MathVec2 direction;
            AgentGetDirection(agent, &direction);
            return direction;
        });
    }

    MathVec3 CameraTarget () {
        return WorldPlayOnContext<MathVec3>([] {
            MathVec3 eye, target;
            GmApiGetCamera(&eye, &target);
            return target;
        });
    }

    unsigned m_count = 0;
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldMap, PlayEntersTheDrawnMapAndTheCharacterWalksByWalkAndKeyAndClick) {
    // Play on character select: the loading screen, then the game view once
    // the world hands the player the character.
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_LOADING }).id);
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    ASSERT_TRUE(WaitOnContext([agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    ExpectNoMissingContent("map");
    // The composite data came with the start-up's downloads: a body for
    // every race and profession.
    EXPECT_TRUE(WorldPlayOnContext<bool>([] {
        unsigned count = 0;
        for (unsigned race = 0; race < 3; ++race)
            for (unsigned profession = 0; profession < CPS_DATA_PROFESSIONS; ++profession)
                if (!CpsDataGetFiles(1, race, profession, &count))
                    return false;
        return true;
    }));
    ExpectPathMap();
    ExpectPond();

    const WorldPlayShot first = ShootMap("map");
    ExpectProps(first);
    ExpectSky(first);
    ExpectPondWater(first);
    ExpectCompassGround(first);
    const MathVec3      from  = CameraTarget();
    ExpectAnimation(agent, false, "standing");
    // The model clock runs on the map: the fades and textures of models
    // made there move on.
    const uint32_t clock = WorldPlayOnContext<uint32_t>(ModelClockTicks);
    ASSERT_TRUE(WaitClientSeconds(MAP_SETTLE_S / 4));
    EXPECT_GT(WorldPlayOnContext<uint32_t>(ModelClockTicks), clock);
    ExpectVillager();

    // A walk to a point: the request reaches the world, which sends the
    // agent there; the client moves it and the camera goes along. The frame
    // looked at is the first drawn a third of the way on: a later one may
    // come far along the path on a slow machine, where the post stands
    // between the camera and the body.
    auto walking = std::make_shared<WorldPlayShot>();
    WorldPlayWatchFrames([agent, walking] {
        MathVec2 at;
        AgentGetPositionXY(agent, &at.x, &at.y);
        if (!walking->width && std::hypot(at.x, at.y) > std::hypot(MAP_WALK_X, MAP_WALK_Y) / 3)
            *walking = WorldPlayCapture();
    });
    WorldPlayOnContext<bool>([] {
        CharCliWalkToPoint({ MAP_WALK_X, MAP_WALK_Y, 0, nullptr });
        return true;
    });
    ASSERT_TRUE(WaitForLine("game: agent 1 walks to 960, 480"));
    ASSERT_TRUE(WaitOnContext([walking] { return walking->width != 0; }));
    WorldPlayWatchFrames(nullptr);
    ExpectAnimation(agent, true, "walking");
    SaveMap("walking", *walking);
    ExpectMap("walking", *walking);
    ASSERT_TRUE(WaitOnContext([agent] {
        MathVec2 at;
        AgentGetPositionXY(agent, &at.x, &at.y);
        return std::hypot(at.x - MAP_WALK_X, at.y - MAP_WALK_Y) < MAP_ARRIVED;
    }));
    const WorldPlayShot walked = ShootMap("walked");
    const MathVec3      to     = CameraTarget();
    EXPECT_NEAR(to.x - from.x, MAP_WALK_X, MAP_ARRIVED);
    EXPECT_NEAR(to.y - from.y, MAP_WALK_Y, MAP_ARRIVED);
    // The ground under the camera changed: the second picture is not the first.
    ASSERT_EQ(first.width, walked.width);
    const MapRegion lower = { 0, first.height / 2, first.width, first.height };
    EXPECT_GT(MapDiffering(first, walked, lower), (size_t) (MAP_MOVED_MIN * MapArea(lower)));

    const MathVec2 offset = { to.x - MAP_WALK_X, to.y - MAP_WALK_Y };

    // The walk key held: the character walks the way it faces, over the
    // map's path map, and the camera goes along; the world hears of the
    // walk again while the key is held, and where it stopped. Ahead stands
    // the hut: its wall turns the walk aside, well short of where the walk
    // alone would have taken the character.
    const MathVec2 before = AgentAt(agent);
    const MathVec2 facing = Facing(agent);
    const MathVec3 cameraBefore = CameraTarget();
    const MathVec2 free = { before.x + facing.x * MAP_AGENT_SPEED * (float) MAP_HELD_S,
                            before.y + facing.y * MAP_AGENT_SPEED * (float) MAP_HELD_S };
    ASSERT_TRUE(MapInHut(free, 0)) << "the walk alone ends in the hut";
    HoldKey('W', true);
    ASSERT_TRUE(WaitClientSeconds(MAP_HELD_S));
    HoldKey('W', false);
    ASSERT_TRUE(WaitForLines("game: agent 1 stops at"));
    std::vector<MathVec2> walks;
    for (const std::string & line : Transcript()) {
        MathVec2 along;
        if (sscanf(line.c_str(), "game: agent 1 walks along %f, %f (code 1)", &along.x, &along.y) == 2)
            walks.push_back(along);
    }
    // Every walk goes the way the character faces, at the wall too: sliding
    // along it does not turn the character.
    ASSERT_GE(walks.size(), 2u) << "the walk is renewed while the key is held";
    for (const MathVec2 & along : walks) {
        EXPECT_NEAR(along.x, facing.x * MAP_WALK_REACH, 1.0f);
        EXPECT_NEAR(along.y, facing.y * MAP_WALK_REACH, 1.0f);
    }
    const MathVec2 still = AgentAt(agent);
    ASSERT_TRUE(WaitForLine("game: agent 1 stops at " + MapNumber(still.x) + ", " + MapNumber(still.y)));
    const float keyWalk = std::hypot(still.x - before.x, still.y - before.y);
    EXPECT_GT(keyWalk, MAP_KEY_WALK_MIN) << "the held key walks the character";
    EXPECT_GT((still.x - before.x) * facing.x + (still.y - before.y) * facing.y, 0) << "forward";
    // Held on at the wall, the walk slides along it to its north corner and
    // past that goes on the way the character faces: the character stands at
    // the wall, or beyond the hut's north side, and never in the hut.
    const float wallX  = MAP_HUT_X - MAP_HUT_HALF_X;
    const bool  atWall = still.x < wallX + MAP_WALL_SLACK && still.x > wallX - MAP_AT_WALL;
    EXPECT_FALSE(MapInHut(still, -MAP_WALL_SLACK)) << still.x << ", " << still.y << ": into the hut";
    EXPECT_TRUE(atWall || still.y > MAP_HUT_Y + MAP_HUT_HALF_Y)
        << still.x << ", " << still.y << ": neither at the hut's wall nor past its corner";
    const MathVec3 cameraAfter = CameraTarget();
    EXPECT_NEAR(cameraAfter.x - cameraBefore.x, still.x - before.x, MAP_ARRIVED) << "the camera follows the key walk";
    EXPECT_NEAR(cameraAfter.y - cameraBefore.y, still.y - before.y, MAP_ARRIVED) << "the camera follows the key walk";
    ExpectCameraOn(agent, offset, "after the key walk");
    ShootMap("hut");

    // The turn keys held turn the character, left the positive way round,
    // and the turn stops with the key. The key is held until the character
    // has turned that far, frame by frame, however late the world answers.
    for (const auto & [key, sign] : { std::pair{ 'A', 1.0f }, std::pair{ 'D', -1.0f } }) {
        MathVec2 last   = Facing(agent);
        float    turned = 0.0f;
        HoldKey(key, true);
        const bool reached = WaitOnContext([agent, &last, &turned] {
            MathVec2 now;
            AgentGetDirection(agent, &now);
            turned += std::atan2(last.x * now.y - last.y * now.x, last.x * now.x + last.y * now.y);
            last = now;
            return std::fabs(turned) > MAP_TURN_MIN;
        });
        HoldKey(key, false);
        EXPECT_TRUE(reached && turned * sign > MAP_TURN_MIN) << (char) key << ": the character turns, by " << turned;
        // Once the world has heard the key go up, the facing stays put.
        bool     steady = false;
        MathVec2 before = Facing(agent);
        for (unsigned look = 0; look < MAP_TURN_LOOKS && !steady; ++look) {
            ASSERT_TRUE(WaitClientSeconds(MAP_TURN_S));
            const MathVec2 now = Facing(agent);
            steady = std::fabs(now.x - before.x) < 0.02f && std::fabs(now.y - before.y) < 0.02f;
            before = now;
        }
        EXPECT_TRUE(steady) << (char) key << ": the turn stops with the key";
    }

    // A click low in the view: the ground between the camera and the
    // character, where the character then walks.
    const WorldPlayFrame view = WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW });
    ASSERT_TRUE(ClickAt(view, MAP_CLICK_ACROSS, MAP_CLICK_UP));
    ASSERT_TRUE(WaitForLines("game: agent 1 walks to", 2));
    float clickX = 0, clickY = 0;
    for (const std::string & line : Transcript())
        sscanf(line.c_str(), "game: agent 1 walks to %f, %f", &clickX, &clickY);
    const MathVec3 target = CameraTarget();
    MathVec3       eye;
    WorldPlayOnContext<bool>([&eye] {
        MathVec3 unused;
        GmApiGetCamera(&eye, &unused);
        return true;
    });
    const MathVec2 look = { target.x - eye.x, target.y - eye.y };
    EXPECT_LT((clickX - still.x) * look.x + (clickY - still.y) * look.y, 0) << "the click is nearer the camera";
    EXPECT_LT(std::fabs((clickX - still.x) * look.y - (clickY - still.y) * look.x) / std::hypot(look.x, look.y),
              std::hypot(clickX - still.x, clickY - still.y) / 4) << "the click is in the middle of the view";
    ASSERT_TRUE(WaitOnContext([agent, clickX, clickY] {
        MathVec2 at;
        AgentGetPositionXY(agent, &at.x, &at.y);
        return std::hypot(at.x - clickX, at.y - clickY) < MAP_ARRIVED;
    }));
    ExpectCameraOn(agent, offset, "after the click");
    ShootMap("clicked");
    // The ground lit around every place the character went.
    ExpectNoMissingContent("clicked");
}
