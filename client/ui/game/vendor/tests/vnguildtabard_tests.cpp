// The tabard designer and its pickers over the real character, guild and
// item clients: the record the pickers write, the arrows' walk, the random
// design's draws from a fixed seed, the emblem rows, when Accept may buy
// the design and the message 54 the peer records.

#include "base/rtl/random.h"
#include "client/const/constaccount.h"
#include "client/const/constcolor.h"
#include "client/guild/guildcli.h"
#include "client/ui/game/controls/gmctlcolorpick.h"
#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnguildtabard.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlslider.h"
#include "testing/testlog.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr uint32_t VNT_PRICE = 100000;
constexpr uint32_t VNT_GUILD = 6;

// The guild's tabard as the server sends it: {back, pattern, emblem colour,
// base, pattern, emblem, overlay}.
constexpr uint32_t VNT_CAPE[GUILD_TABARD_WORDS] = { 0x12, 0x34, 0x56, 2, 7, 3, 4 };

bool operator== (const GuildTabard & a, const GuildTabard & b) {
    uint32_t words[GUILD_TABARD_WORDS];
    GuildTabardToWords(b, words);
    return GuildTabardEquals(a, words);
}

class VnGuildTabardTest : public VnFixture {
protected:
    // The own guild at that rank, with that tabard or none.
    void Join (uint32_t rank, const uint32_t * cape = VNT_CAPE) {
        uint8_t guid[16];
        std::fill(std::begin(guid), std::end(guid), 4);
        const uint32_t none[GUILD_TABARD_WORDS] = {};
        const uint32_t * words                  = cape ? cape : none;
        ASSERT_TRUE(Receive({ 287, VNT_GUILD, (uintptr_t) guid, (uintptr_t) L"Capes", (uintptr_t) L"CAP",
                              cape ? 50u : 0u, words[0], words[1], words[2], words[3], words[4], words[5], words[6], 0,
                              0, 0 }));
        ASSERT_TRUE(Receive({ 279, VNT_GUILD, (uintptr_t) guid, rank }));
    }
    FrameId Open () {
        Talk();
        EXPECT_TRUE(Receive({ 194, CHAR_TRANSACTION_GUILD_TABARD, VNT_PRICE }));
        return Page(0);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Accept () const { return Child(VN_TABARD_CHILD_ACCEPT); }
    static void Click (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    void        ClickIn (FrameChildCode picker, FrameChildCode button) { Click(FrameGetChild(Child(picker), button)); }
    static GuildTabard Written (FrameId picker) {
        GuildTabard tabard = {};
        FrameSendMsg(picker, VN_TABARD_PICKER_MSG_WRITE, nullptr, &tabard);
        return tabard;
    }
    // What all three pickers write, in the page's order.
    GuildTabard Design () const {
        GuildTabard tabard = {};
        for (FrameChildCode picker : { VN_TABARD_CHILD_COLOR, VN_TABARD_CHILD_EMBLEM, VN_TABARD_CHILD_PATTERN })
            FrameSendMsg(Child(picker), VN_TABARD_PICKER_MSG_WRITE, nullptr, &tabard);
        return tabard;
    }
    // A picker of the test's own, under the root.
    FrameId Picker (FrameProc proc, const GuildTabard * start) {
        return FrameCreate(m_root, 0, 1, proc, (void *) start, nullptr);
    }
    uint32_t DollPart () const { return GmDollGetState(Child(VN_TABARD_CHILD_DOLL)).pendingPart; }
};

TEST_F(VnGuildTabardTest, TheDesignStartsFromTheGuildsTabardAndAcceptWantsAChange) {
    Control();
    Join(5);
    Gold(VNT_PRICE);
    Open();
    EXPECT_TRUE(GuildTabardEquals(Design(), VNT_CAPE));
    EXPECT_FALSE(FrameIsEnabled(Accept())) << "the guild's own tabard";
    ClickIn(VN_TABARD_CHILD_PATTERN, VN_TABARD_PATTERN_CHILD_RIGHT);
    EXPECT_TRUE(FrameIsEnabled(Accept()));
    ClickIn(VN_TABARD_CHILD_PATTERN, VN_TABARD_PATTERN_CHILD_LEFT);
    EXPECT_FALSE(FrameIsEnabled(Accept())) << "every control back at the current values";

    // The colour slots write their own words: emblem word 2, pattern word 1.
    const FrameId colors = Child(VN_TABARD_CHILD_COLOR);
    Click(FrameGetChild(colors, VN_TABARD_COLOR_SLOT_PATTERN));
    FrameSendMsg(FrameGetChild(colors, VN_TABARD_COLOR_CHILD_PICK), GM_CTL_COLOR_PICK_MSG_SELECT,
                 FrameMsgFromValue(9), nullptr);
    Click(FrameGetChild(colors, VN_TABARD_COLOR_SLOT_EMBLEM));
    FrameSendMsg(FrameGetChild(colors, VN_TABARD_COLOR_CHILD_PICK), GM_CTL_COLOR_PICK_MSG_SELECT,
                 FrameMsgFromValue(1), nullptr);
    const uint32_t expected[GUILD_TABARD_WORDS] = { 0x12, 0x94, 0x16, 2, 7, 3, 4 };
    EXPECT_TRUE(GuildTabardEquals(Design(), expected));
    ASSERT_TRUE(FrameIsEnabled(Accept()));

    TakeSent();
    Click(Accept());
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(54u, sent[0].id);
    EXPECT_EQ(VNT_PRICE, sent[0].Word(1));
    for (unsigned i = 0; i < GUILD_TABARD_WORDS; ++i)
        EXPECT_EQ(expected[i], sent[0].Word(2 + i)) << "word " << i;
    EXPECT_FALSE(FrameIsEnabled(Accept()));
    Click(Accept());
    EXPECT_TRUE(TakeSent().empty()) << "one request at a time";
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_GUILD_TABARD }));
    EXPECT_FALSE(Dialog()) << "done closes the window";
}

TEST_F(VnGuildTabardTest, AcceptNeedsTheRankTheGoldAndNothingPending) {
    Control();
    Join(5, nullptr);
    Gold(VNT_PRICE);
    Open();
    EXPECT_TRUE(FrameIsEnabled(Accept())) << "a guild without a tabard buys the random design";
    const struct {
        const char * what;
        uint32_t     rank, gold;
        bool         enabled;
    } cases[] = {
        { "rank 4", 4, VNT_PRICE, false },
        { "rank 6", 6, VNT_PRICE, true },
        { "one gold less", 6, VNT_PRICE - 1, false },
        { "rank 5, the price", 5, VNT_PRICE, true },
    };
    for (const auto & c : cases) {
        ASSERT_TRUE(Receive({ 284, c.rank }));
        Gold(c.gold);
        EXPECT_EQ(c.enabled, FrameIsEnabled(Accept())) << c.what;
    }
    ASSERT_TRUE(Receive({ 284, 4 }));
    for (unsigned i = 0; i < 3; ++i) {
        Click(Child(VN_TABARD_CHILD_RANDOM));
        EXPECT_FALSE(FrameIsEnabled(Accept())) << "a rank-4 member never buys";
    }
}

TEST_F(VnGuildTabardTest, ARefusalKeepsTheDesignAndACharacterThatCannotActSendsNothing) {
    Join(5, nullptr);
    Gold(VNT_PRICE);
    Open();
    const GuildTabard design = Design();
    TakeSent();
    Click(Accept());
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Accept())) << "nothing to wait for";

    Control();
    for (uint32_t result : { 3u, 15u }) {
        Click(Accept());
        ASSERT_EQ(1u, TakeSent().size());
        ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_REGISTER, result }));
        EXPECT_FALSE(FrameIsEnabled(Accept())) << "another service's result";
        ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_GUILD_TABARD, result }));
        const FrameId box = Child(VN_TABARD_CHILD_MSG_BOX);
        ASSERT_TRUE(box);
        EXPECT_EQ(std::wstring(TextEncode(VnMerchantResultTextId(CHAR_TRANSACTION_GUILD_TABARD, result))),
                  BoxText(box));
        EXPECT_TRUE(FrameGetChild(Page(0), VN_TABARD_CHILD_HELP)) << "the help text keeps its place";
        EXPECT_TRUE(Design() == design);
        EXPECT_TRUE(FrameIsEnabled(Accept()));
    }
}

TEST_F(VnGuildTabardTest, TheOverlayIsTheGuildsOwnEvenOnARandomDesign) {
    Control();
    Join(5);
    Gold(VNT_PRICE);
    Open();
    Click(Child(VN_TABARD_CHILD_RANDOM));
    ASSERT_TRUE(FrameIsEnabled(Accept()));
    const GuildTabard design = Design();
    EXPECT_EQ(VNT_CAPE[6], design.overlay);
    TakeSent();
    Click(Accept());
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    uint32_t words[GUILD_TABARD_WORDS];
    GuildTabardToWords(design, words);
    for (unsigned i = 0; i < GUILD_TABARD_WORDS; ++i)
        EXPECT_EQ(words[i], sent[0].Word(2 + i)) << "word " << i;

    FrameDestroyChildren(m_root);
    Join(5, nullptr);
    const FrameId pattern = Picker(VnGuildTabardPatternProc, nullptr);
    EXPECT_EQ(0u, Written(pattern).overlay) << "a guild without a tabard";
}

TEST_F(VnGuildTabardTest, RandomizeDrawsColoursThenTheEmblemThenBaseAndPattern) {
    Join(5, nullptr);
    Open();
    const FrameId colors = Child(VN_TABARD_CHILD_COLOR);
    const FrameId slider = FrameGetChild(colors, VN_TABARD_COLOR_CHILD_BRIGHTNESS);
    int32_t       before = -1;
    FrameSendMsg(slider, CTL_SLIDER_MSG_GET_VALUE, &before, nullptr);
    for (uint32_t seed : { 7u, 12345u, 99u }) {
        Seed(seed, seed * 3 + 1);
        uint32_t draws[9];
        for (uint32_t & draw : draws)
            draw = RandomNext();
        Seed(seed, seed * 3 + 1);
        const unsigned current = Design().emblem;
        Click(Child(VN_TABARD_CHILD_RANDOM));
        const GuildTabard design = Design();
        // Slots background, emblem, pattern: brightness, then colour.
        EXPECT_EQ(ConstColorGuildPack({ draws[1] & 15, draws[0] & 15 }), design.backColor) << seed;
        EXPECT_EQ(ConstColorGuildPack({ draws[3] & 15, draws[2] & 15 }), design.emblemColor) << seed;
        EXPECT_EQ(ConstColorGuildPack({ draws[5] & 15, draws[4] & 15 }), design.patternColor) << seed;
        unsigned drawn = draws[6] % GUILD_VALID_EMBLEMS;
        if (drawn == current)
            drawn = (drawn + 1) % GUILD_VALID_EMBLEMS;
        EXPECT_EQ(drawn, design.emblem) << seed;
        EXPECT_EQ(draws[7] % 9, design.base) << seed;
        EXPECT_EQ(draws[8] % 32, design.pattern) << seed;
        int32_t shown = -1;
        FrameSendMsg(slider, CTL_SLIDER_MSG_GET_VALUE, &shown, nullptr);
        EXPECT_EQ(before, shown) << "the slider keeps its old brightness";
    }
}

TEST_F(VnGuildTabardTest, RandomizingTheEmblemNeverKeepsTheCurrentOne) {
    Join(5, nullptr);
    const FrameId emblems = Picker(VnGuildTabardEmblemProc, nullptr);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const unsigned current = Written(emblems).emblem;
        Seed(seed, 17);
        FrameSendMsg(emblems, VN_TABARD_PICKER_MSG_RANDOMIZE, nullptr, nullptr);
        const unsigned drawn = Written(emblems).emblem;
        EXPECT_NE(current, drawn) << seed;
        EXPECT_LT(drawn, GUILD_VALID_EMBLEMS) << seed;
        // Aim the next draw at the emblem now selected.
        GuildTabard aim = {};
        aim.emblem      = (drawn + seed) % GUILD_VALID_EMBLEMS;
        FrameSendMsg(emblems, VN_TABARD_PICKER_MSG_LOAD, &aim, nullptr);
    }
}

TEST_F(VnGuildTabardTest, TheColourPickerWithoutARecordStartsOnTheEmblemAtMidBrightness) {
    const FrameId colors = Picker(VnGuildTabardColorProc, nullptr);
    const GuildTabard written = Written(colors);
    for (uint32_t word : { written.backColor, written.patternColor, written.emblemColor })
        EXPECT_EQ(ConstColorGuildPack({ 0, 8 }), word);
    uint32_t checked = 0;
    FrameSendMsg(FrameGetChild(colors, VN_TABARD_COLOR_SLOT_EMBLEM), CTL_BTN_MSG_IS_CHECKED, nullptr, &checked);
    EXPECT_EQ(1u, checked);
    int32_t selection = 0;
    FrameSendMsg(FrameGetChild(colors, VN_TABARD_COLOR_CHILD_PICK), GM_CTL_COLOR_PICK_MSG_GET_SELECTION, nullptr,
                 &selection);
    EXPECT_EQ(-1, selection);

    // Switching slots moves the slider; the slider changes the current slot alone.
    GuildTabard start = {};
    start.backColor   = ConstColorGuildPack({ 3, 11 });
    start.emblemColor = ConstColorGuildPack({ 4, 2 });
    FrameSendMsg(colors, VN_TABARD_PICKER_MSG_LOAD, &start, nullptr);
    const FrameId slider = FrameGetChild(colors, VN_TABARD_COLOR_CHILD_BRIGHTNESS);
    int32_t       shown  = -1;
    FrameSendMsg(slider, CTL_SLIDER_MSG_GET_VALUE, &shown, nullptr);
    EXPECT_EQ(2, shown) << "the emblem slot's brightness";
    Click(FrameGetChild(colors, VN_TABARD_COLOR_SLOT_BACKGROUND));
    FrameSendMsg(slider, CTL_SLIDER_MSG_GET_VALUE, &shown, nullptr);
    EXPECT_EQ(11, shown);
    FrameSendMsg(FrameGetChild(colors, VN_TABARD_COLOR_CHILD_PICK), GM_CTL_COLOR_PICK_MSG_GET_SELECTION, nullptr,
                 &selection);
    EXPECT_EQ(3, selection);
    FrameNotify(slider, CTL_SLIDER_NOTIFY_CHANGED, 5, nullptr);
    const GuildTabard changed = Written(colors);
    EXPECT_EQ(ConstColorGuildPack({ 3, 5 }), changed.backColor);
    EXPECT_EQ(ConstColorGuildPack({ 4, 2 }), changed.emblemColor);
}

TEST_F(VnGuildTabardTest, ServerWordsTheTablesCannotHoldReadAsZero) {
    CTestLogLines log;
    GuildTabard   start = {};
    start.backColor     = 0x100;
    start.emblemColor   = 0x1FF;
    start.patternColor  = ConstColorGuildPack({ 7, 7 });
    start.base          = 9;
    start.pattern       = 32;
    const GuildTabard colors  = Written(Picker(VnGuildTabardColorProc, &start));
    EXPECT_EQ(0u, colors.backColor);
    EXPECT_EQ(0u, colors.emblemColor);
    EXPECT_EQ(start.patternColor, colors.patternColor);
    const GuildTabard pattern = Written(Picker(VnGuildTabardPatternProc, &start));
    EXPECT_EQ(0u, pattern.base);
    EXPECT_EQ(0u, pattern.pattern);
    EXPECT_EQ(4u, log.Count(L"out of range, read as 0")) << "two colours, the base and the pattern";
}

TEST_F(VnGuildTabardTest, TheArrowsStepBaseAndPatternWithWrapAround) {
    const FrameId pattern = Picker(VnGuildTabardPatternProc, nullptr);
    const struct {
        unsigned       base, pat;
        FrameChildCode button;
        unsigned       wantBase, wantPat;
    } cases[] = {
        { 0, 0, VN_TABARD_PATTERN_CHILD_LEFT, 8, 31 },
        { 8, 31, VN_TABARD_PATTERN_CHILD_RIGHT, 0, 0 },
        { 3, 31, VN_TABARD_PATTERN_CHILD_RIGHT, 4, 0 },
        { 3, 0, VN_TABARD_PATTERN_CHILD_LEFT, 2, 31 },
        { 0, 17, VN_TABARD_PATTERN_CHILD_LEFT_LARGE, 8, 17 },
        { 8, 17, VN_TABARD_PATTERN_CHILD_RIGHT_LARGE, 0, 17 },
        { 4, 31, VN_TABARD_PATTERN_CHILD_RIGHT_LARGE, 5, 31 },
    };
    for (const auto & c : cases) {
        GuildTabard start = {};
        start.base        = c.base;
        start.pattern     = c.pat;
        FrameSendMsg(pattern, VN_TABARD_PICKER_MSG_LOAD, &start, nullptr);
        Click(FrameGetChild(pattern, c.button));
        const GuildTabard written = Written(pattern);
        EXPECT_EQ(c.wantBase, written.base) << c.base << "/" << c.pat << " button " << c.button;
        EXPECT_EQ(c.wantPat, written.pattern) << c.base << "/" << c.pat << " button " << c.button;
    }

    // The small arrows walk every pair once before they come back.
    GuildTabard zero = {};
    FrameSendMsg(pattern, VN_TABARD_PICKER_MSG_LOAD, &zero, nullptr);
    for (FrameChildCode button : { VN_TABARD_PATTERN_CHILD_RIGHT, VN_TABARD_PATTERN_CHILD_LEFT }) {
        std::set<std::pair<uint32_t, uint32_t>> seen;
        for (unsigned i = 0; i < 9 * 32; ++i) {
            Click(FrameGetChild(pattern, button));
            const GuildTabard written = Written(pattern);
            seen.insert({ written.base, written.pattern });
        }
        EXPECT_EQ(288u, seen.size()) << button;
        EXPECT_EQ(0u, Written(pattern).base);
        EXPECT_EQ(0u, Written(pattern).pattern);
    }
}

TEST_F(VnGuildTabardTest, TheEmblemsLieInTwoRowsTheUpperHoldingHalf) {
    GuildTabard start = {};
    start.emblem      = 100;
    const FrameId emblems = Picker(VnGuildTabardEmblemProc, &start);
    Lay(emblems, { 400, 160 });
    const FrameId list = CtlViewGetPage(FrameGetChild(emblems, VN_TABARD_EMBLEM_CHILD_VIEW));
    for (FrameChildCode code = 0; code < 172; ++code)
        ASSERT_TRUE(CtlFrameListGetItemFrameId(list, code)) << code;
    EXPECT_FALSE(CtlFrameListGetItemFrameId(list, 172)) << "the emblems a guild may not choose";
    const MathRect first = CtlFrameListGetItemRect(list, 0);
    const MathRect last  = CtlFrameListGetItemRect(list, 85);
    const MathRect lower = CtlFrameListGetItemRect(list, 86);
    EXPECT_EQ(first.y0, last.y0) << "86 cells in the upper row";
    EXPECT_FLOAT_EQ(85 * 64, last.x0 - first.x0);
    EXPECT_FLOAT_EQ(first.x0, lower.x0);
    EXPECT_FLOAT_EQ(first.y0 - 64, lower.y0) << "the lower row under it";
    EXPECT_EQ(100u, Written(emblems).emblem);

    // A click on a cell selects it and tells the parent, also a second time.
    const FrameId cell = CtlFrameListGetItemFrameId(list, 5);
    for (unsigned i = 0; i < 2; ++i) {
        FrameMouseMsg down = { 0, 0, 1, 1, 1, 1, 0 };
        FrameMsgSend(FrameLookup(cell), FRAME_MSG_MOUSE_DOWN, &down, nullptr);
        EXPECT_EQ(5u, Written(emblems).emblem);
    }
}

TEST_F(VnGuildTabardTest, ZoomAlternatesTheDollsPresets) {
    Join(5);
    Open();
    EXPECT_EQ(1u, DollPart());
    for (uint32_t preset : { 6u, 1u, 6u }) {
        Click(Child(VN_TABARD_CHILD_ZOOM));
        EXPECT_EQ(preset, DollPart());
    }
}

TEST_F(VnGuildTabardTest, LeavingShowsTheHelpAndJoiningTheDesigner) {
    Open();
    EXPECT_EQ(std::wstring(TextEncode(1037)), Coded(Child(VN_TABARD_CHILD_HELP)));
    EXPECT_FALSE(Child(VN_TABARD_CHILD_DOLL));
    EXPECT_TRUE(Child(VN_TABARD_CHILD_CANCEL));
    Join(5);
    EXPECT_TRUE(Child(VN_TABARD_CHILD_DOLL));
    EXPECT_EQ(std::wstring(TextEncode(1027)), Coded(Child(VN_TABARD_CHILD_HELP)));
    EXPECT_TRUE(GuildTabardEquals(Design(), VNT_CAPE));
    ASSERT_TRUE(Receive({ 280 }));
    EXPECT_FALSE(Child(VN_TABARD_CHILD_DOLL));
    EXPECT_FALSE(Child(VN_TABARD_CHILD_COLOR));
    EXPECT_EQ(std::wstring(TextEncode(1037)), Coded(Child(VN_TABARD_CHILD_HELP)));
    Click(Child(VN_TABARD_CHILD_CANCEL));
    EXPECT_FALSE(Dialog());
}

} // namespace
