// The location icon's image stack: which images each builder stacks for a
// location's world, kind and progress, and how a rebuild keeps the image
// children that did not change.

#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/ui/game/map/gmmaplocation.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "client/char/charquest.h"
#include "client/party/partycli.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/text/text.h"

#include <ostream>

void PrintTo (const LocationImageToken & t, std::ostream * os) {
    *os << "{" << t.imageTokenType << "," << t.imageListIndex << "," << t.imageIndex << "," << t.pulse << "}";
}

namespace {

using Tokens = std::vector<LocationImageToken>;

Tokens Build (const GmMapLocationInputs & inputs) {
    TArray<LocationImageToken> tokens;
    GmMapLocationBuildTokens(inputs, &tokens);
    return Tokens(tokens.begin(), tokens.end());
}

GmMapLocationInputs Location (uint32_t world, uint32_t kind, uint32_t mission = 100) {
    GmMapLocationInputs in = {};
    in.mission = mission, in.world = world, in.kind = kind;
    return in;
}

TEST(GmMapLocationTokens, BuildersStackTheImagesOfWorldKindAndProgress) {
    struct Case {
        const char *        what;
        GmMapLocationInputs in;
        Tokens              tokens;
    };
    auto with = [](GmMapLocationInputs in, auto change) {
        change(in);
        return in;
    };
    const Case cases[] = {
        { "overview dot of kind 5, mission 12: list 1 image 2 and its pulse while unfinished",
          with(Location(0, 5, 12), [](auto & in) { in.overview = true; }), { { 3, 1, 2, 0 }, { 3, 2, 2, 1 } } },
        { "the same, finished", with(Location(0, 5, 12), [](auto & in) { in.overview = in.first = true; }),
          { { 3, 1, 2, 0 } } },
        { "overview of a guild hall", with(Location(1, 4, 7), [](auto & in) { in.overview = true; }), { { 3, 1, 15, 0 } } },
        { "port-reached in detail, whatever its world", with(Location(2, 5), [](auto & in) { in.ported = true; }),
          { { 3, 3, 0, 0 } } },
        { "port-reached in the overview, hovered",
          with(Location(4, 5), [](auto & in) { in.ported = in.overview = in.hovered = true; }), { { 3, 4, 1, 0 } } },
        { "world 2, kind 5, no faction, completion 3",
          with(Location(2, 5), [](auto & in) { in.completion = 3; }),
          { { 3, 16, 0, 0 }, { 3, 18, 0, 0 }, { 3, 19, 0, 0 }, { 3, 20, 0, 0 } } },
        { "world 2, kind 6, a faction's fill, nothing done, hovered",
          with(Location(2, 6), [](auto & in) { in.factionFill = in.hovered = true; }),
          { { 3, 16, 1, 0 }, { 0, 58, 1, 0 }, { 1, 58, 1, 0 }, { 3, 17, 0, 1 } } },
        { "world 2 in the alternate mode", with(Location(2, 5), [](auto & in) { in.altMode = true, in.completion = 3; }),
          { { 3, 55, 0, 0 }, { 3, 52, 0, 0 }, { 3, 53, 0, 0 }, { 3, 54, 0, 0 } } },
        { "a kind no builder knows", Location(2, 16), { { 2, 0, 0, 0 } } },
        { "the same, hovered", with(Location(0, 3), [](auto & in) { in.hovered = true; }), { { 2, 0, 1, 0 } } },
        { "a world without a builder", Location(6, 5), { { 2, 0, 0, 0 } } },
        { "default kind 5, both bits, alternate mode",
          with(Location(0, 5), [](auto & in) { in.altMode = in.first = in.second = true; }),
          { { 3, 53, 0, 0 }, { 3, 52, 0, 0 }, { 3, 55, 0, 0 } } },
        { "default kind 5 unfinished", Location(0, 5), { { 3, 7, 0, 0 }, { 3, 8, 0, 1 } } },
        { "kind 2 shows only in the alternate mode", Location(0, 2), {} },
        { "kind 2, alternate mode, third bit", with(Location(3, 2), [](auto & in) { in.altMode = in.thirdBit = true; }),
          { { 3, 49, 0, 0 } } },
        { "kind 17 by the first bit", with(Location(0, 17), [](auto & in) { in.first = true; }), { { 3, 47, 1, 0 } } },
        { "world 4, kind 5, one step done", with(Location(4, 5), [](auto & in) { in.completion = 1; }),
          { { 3, 30, 0, 0 }, { 3, 31, 0, 0 } } },
        { "world 5, kind 5, nothing done", Location(5, 5), { { 3, 39, 0, 0 }, { 3, 24, 0, 1 } } },
        { "world 5, kind 8", Location(5, 8), { { 3, 37, 0, 0 } } },
        { "standing for its successor, 374 in the overview",
          with(Location(1, 5, 374), [](auto & in) { in.successor = in.overview = in.hovered = true; }),
          { { 3, 27, 0, 0 }, { 3, 28, 1, 0 } } },
        { "standing for its successor, 757", with(Location(4, 5, 757), [](auto & in) { in.successor = true; }),
          { { 3, 45, 0, 0 } } },
        { "standing for another successor", with(Location(0, 5, 300), [](auto & in) { in.successor = true; }),
          { { 2, 0, 0, 0 } } },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.tokens, Build(c.in)) << c.what;
}

// The icons of world 2's locations over the real rule tables and modules.
HArchive LocOpenArchive () {
    return GmMapTestOpenArchive("gmmaplocation", {});
}

constexpr uint32_t LOC_UNFINISHED = 401, LOC_UNKNOWN_KIND = 403, LOC_PORTED = 394;

class GmMapLocationTest : public GmMapArchiveTest<LocOpenArchive> {
protected:
    void SetUp () override {
        GmMapArchiveTest::SetUp();
        TextSetDownloadFunc(nullptr, 1u << 20);
        Unlock({ LOC_UNFINISHED, LOC_UNKNOWN_KIND });
    }
    void TearDown () override {
        if (m_tag)
            FrameDestroy(m_tag);
        PartyCliSetAltModeActive(false);
        TextReleaseBuffers();
        GmMapArchiveTest::TearDown();
    }
    FrameId Tag (uint32_t mission) {
        m_tag = FrameCreate(m_root, 0, 1, MapLocationTagProc, FrameMsgFromValue(mission), nullptr);
        return m_tag;
    }
    // The first and second mission bits of the mission: completion 3.
    void Complete (uint32_t mission) {
        uint32_t done[(MISSIONS + 31) / 32] = {}, unlocked[(MISSIONS + 31) / 32] = {};
        done[mission / 32] |= 1u << (mission % 32);
        for (uint32_t m : { LOC_UNFINISHED, LOC_UNKNOWN_KIND })
            unlocked[m / 32] |= 1u << (m % 32);
        const uint32_t none[1] = { 0 };
        ASSERT_TRUE(Receive({ 147, std::size(done), (uintptr_t) done, std::size(done), (uintptr_t) done, 1,
                              (uintptr_t) none, 1, (uintptr_t) none, std::size(unlocked), (uintptr_t) unlocked }));
    }
    FrameId Icon () { return FrameGetChild(m_tag, GM_MAP_LOCATION_CHILD_ICON); }
    std::vector<FrameId> Images () {
        std::vector<FrameId> images;
        for (FrameChildCode code = CHILD_IMAGE_FIRST; FrameId image = FrameGetChild(Icon(), code); ++code)
            images.push_back(image);
        return images;
    }
    FrameId m_tag = 0;
};

TEST_F(GmMapLocationTest, ARebuildResetsOnlyTheImagesThatChanged) {
    Tag(LOC_UNFINISHED);
    ASSERT_TRUE(Icon());
    ASSERT_TRUE(FrameGetChild(m_tag, GM_MAP_LOCATION_CHILD_LABEL)) << "a location with a label";
    const std::vector<FrameId> detail = Images();
    ASSERT_EQ(2u, detail.size()) << "the location's image and its pulse";
    EXPECT_FLOAT_EQ(0.2f, FrameGetOpacity(detail[1])) << "the pulse starts low";
    EXPECT_EQ(1u, FrameTimerGetCount()) << "the pulse's first timer";

    // The overview shows one dot with its pulse: the same two children.
    FrameSendMsg(m_tag, GM_MAP_LOCATION_MSG_LOOK, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(detail, Images());
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_tag, GM_MAP_LOCATION_CHILD_LABEL))) << "no label in the overview";

    // All three steps done: the icon keeps its first child, resets the
    // second in place (no pulse any more) and adds two marks; the pulse's
    // timer goes.
    FrameSendMsg(m_tag, GM_MAP_LOCATION_MSG_LOOK, FrameMsgFromValue(0), nullptr);
    Complete(LOC_UNFINISHED);
    FrameBroadcastMsg(UI_MSG_PARTY_MODE_CHANGED, nullptr, nullptr);
    const std::vector<FrameId> done = Images();
    ASSERT_EQ(4u, done.size());
    EXPECT_EQ(detail[0], done[0]);
    EXPECT_EQ(detail[1], done[1]);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(done[1]));
    EXPECT_EQ(0u, FrameTimerGetCount());
}

TEST_F(GmMapLocationTest, PulsingImagesFadeUpQuicklyAndDownSlowly) {
    Tag(LOC_UNFINISHED);
    const FrameId pulse = Images().at(1);
    FrameTimerPass(1.3f);  // the first timer falls within 1.3 s
    FrameContentUpdate(0.1f);
    EXPECT_NEAR(0.35f, FrameGetOpacity(pulse), 0.01f) << "halfway from 0.2 to 0.5 after 0.1 of 0.2 s";
    FrameContentUpdate(0.1f);
    FrameTimerPass(0.2f);
    FrameContentUpdate(0.55f);
    EXPECT_NEAR(0.35f, FrameGetOpacity(pulse), 0.01f) << "halfway back after 0.55 of 1.1 s";
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Images().at(0))) << "the location's image does not pulse";
}

TEST_F(GmMapLocationTest, OverviewIconsTakeClicksOnlyForSuccessorsAndPortedLocations) {
    for (const auto & [mission, clickable] : { std::pair{ LOC_UNFINISHED, false }, std::pair{ LOC_PORTED, true } }) {
        Tag(mission);
        FrameSendMsg(m_tag, GM_MAP_LOCATION_MSG_LOOK, FrameMsgFromValue(1), nullptr);
        unsigned           result = FRAME_ELEMENT_NONE + 1;
        FrameMsgHitTest    hit    = { { 1, 1 }, { 2, 2 }, &result };
        FrameMsgSend(FrameGet(Icon()), FRAME_MSG_HIT_TEST, &hit, nullptr);
        EXPECT_EQ(clickable, result != FRAME_ELEMENT_NONE) << mission;
        FrameDestroy(m_tag);
        m_tag = 0;
    }
}

TEST_F(GmMapLocationTest, TheActiveChallengesLocationHasAGreenLabelUntilTheMarkerChanges) {
    SetChallenge(LOC_UNFINISHED);
    Tag(LOC_UNFINISHED);
    const FrameId label = FrameGetChild(m_tag, GM_MAP_LOCATION_CHILD_LABEL);
    Argb          color = 0;
    FrameSendMsg(label, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    EXPECT_EQ(0xFF00FF00u, color);
    CharCliClearActiveChallenge();
    FrameSendMsg(label, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    EXPECT_EQ(0u, color) << "the style's colour again";
}

} // namespace
