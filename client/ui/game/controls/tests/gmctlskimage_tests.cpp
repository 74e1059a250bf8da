// The skill image control and its effects on the recording back end: the
// atlas cell and colour of each skill type, the icon cache references that
// follow the skill, the effect children and their precedence, the timed
// effects stepped by the context clock, and the requirement marks.

#include "client/ui/game/controls/gmctlskimagelocal.h"
#include "client/ui/game/controls/tests/gmctlskimagetest.h"

#include "client/char/chcli_local.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/mission/mscli_local.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/game/controls/gmctltexturecache.h"
#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlprogress.h"
#include "engine/gr/grkmat.h"
#include "engine/gr/grmat.h"
#include "client/present/av.h"
#include "base/rtl/random.h"

#include <cmath>

namespace {

constexpr unsigned SKIMG_TEST_AGENT  = 77;
constexpr unsigned SKIMG_TEST_PLAYER = 5;

class GmCtlSkillImage : public CtlTextFixture {
protected:
    static void SetUpTestSuite () { s_archive = UiTestOpenArtArchive("gmskimage", GmSkillTestArt()); }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        CtlTextFixture::SetUp();
        InText([] { RandomSeed(1, 2); });
    }

    FrameId Image (uint32_t styles, unsigned skill = 0, MathVec2 size = { 56, 56 }) {
        FrameId id = 0;
        InText([&] { id = Control("S", GmCtlSkillImageProc, styles, { 100, 100 }, size); });
        Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, skill);
        Step();
        return id;
    }
    int Send (FrameId id, unsigned msgId, uintptr_t value) {
        int answer = 0;
        InText([&] { FrameSendMsg(id, msgId, FrameMsgFromValue(value), &answer); });
        return answer;
    }
    int SendPtr (FrameId id, unsigned msgId, const void * msg) {
        int answer = 0;
        InText([&] { FrameSendMsg(id, msgId, (void *) msg, &answer); });
        return answer;
    }
    // The controlled character is agent SKIMG_TEST_AGENT.
    void ControlAgent () {
        InText([] {
            MissionCliGetContext()->playerId = SKIMG_TEST_PLAYER;
            CharCliPlayerGrow(CharCliContextGet(), SKIMG_TEST_PLAYER, "test")->agent = SKIMG_TEST_AGENT;
        });
    }

    static FrameId Child (FrameId id, FrameChildCode code) { return FrameGetChild(id, code); }
    // The picture's vertices: position, icon and frame coordinates.
    static const float * Vertices (FrameId id) {
        const TArray<HGrModel> & models = Layer(id, 5);
        EXPECT_EQ(1u, models.Count());
        return models.Count() ? (const float *) GrModelFromHandle(models[0])->m_submodel[0].geoset->m_data->vertices.Ptr()
                              : nullptr;
    }
    // The atlas cell whose texels the picture's frame coordinates inset.
    static int Cell (FrameId id) {
        static const float origins[GM_SKILL_IMAGE_CELLS][2] = {
            { 0, 56 },  { 56, 56 }, { 112, 56 }, { 168, 56 }, { 0, 112 },   { 56, 112 },
            { 112, 0 }, { 168, 0 }, { 0, 0 },    { 56, 0 },   { 112, 112 }, { 168, 112 },
        };
        const float * v = Vertices(id);
        if (!v)
            return -1;
        const float x = v[2 * 7 + 5] * 256 - 0.5f, y = v[2 * 7 + 6] * 256 - 0.5f;  // vertex 2: (uA, vA)
        for (unsigned cell = 0; cell < GM_SKILL_IMAGE_CELLS; ++cell) {
            if (std::fabs(origins[cell][0] - x) < 0.01f && std::fabs(origins[cell][1] - y) < 0.01f)
                return (int) cell;
        }
        return -1;
    }
    // The countdown bar's foreground colour once its flash has settled.
    Argb BarColor (FrameId id) {
        const GmCtlSkillImageTime time = { 50, 100 };
        SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, &time);
        Run(2500);
        const FrameId bar = Child(Child(id, 3), 0);
        return bar && Layer(bar, 4).Count() == 2 ? UiTestColor(Layer(bar, 4)[1]) : 0;
    }
    static uint32_t References (uint32_t fileId) {
        const CtlTextureRecord * record = GmSkillImageIconCache()->Find(fileId);
        return record ? record->GetReferenceCount() : (uint32_t) -1;
    }
    // The lower quad of the adrenaline charge: its top is the fill.
    static float FillHeight (FrameId adrenaline) {
        const TArray<HGrModel> & models = Layer(adrenaline, 0);
        return models.Count() == 2 ? Bounds(models[1]).y1 : -1;
    }

    static inline HArchive s_archive = nullptr;
};

TEST_F(GmCtlSkillImage, TheCellAndBarColourFollowTheSkillsType) {
    struct Case {
        unsigned skill;
        uint32_t styles;
        int      cell;
        Argb     color;
    };
    const uint32_t typed = GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME;
    const Case cases[] = {
        { 0, typed, 8, 0 },                // no skill, no bar
        { 3052, 0, 9, 0xFFC3C1BB },        // elite without the style
        { 3053, 0, 8, 0xFFC3C1BB },
        { 3052, typed, 11, 0xFFBE9F49 },   // type 6, profession 10, elite
        { 3053, typed, 2, 0xFFA8D438 },    // type 6
        { 3054, typed, 4, 0xFFE93DB5 },    // type 4
        { 3055, typed, 1, 0xFFDFB13E },    // type 8, elite
        { 3056, typed, 6, 0xFF4E9C49 },    // any other type
    };
    for (const Case & c : cases) {
        const FrameId id = Image(c.styles | 0x80, c.skill);
        EXPECT_EQ(c.cell, Cell(id)) << c.skill << " " << c.styles;
        if (c.color) {
            const Argb color = BarColor(id);
            EXPECT_TRUE(UiTestNear(c.color, color, 2)) << std::hex << color << " " << std::dec << c.skill;
        }
        InText([&] { FrameDestroy(id); });
    }
}

TEST_F(GmCtlSkillImage, TheIconIsSampledInsideItsMarginAndTheAtlasCellInsetByHalfATexel) {
    const FrameId id = Image(GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME, 3052);
    const float * v  = Vertices(id);
    ASSERT_TRUE(v);
    const float expected[4][7] = {
        { 0, 0, 0, 0.0625f, 0.9375f, 168.5f / 256, 167.5f / 256 },
        { 1, 0, 0, 0.9375f, 0.9375f, 223.5f / 256, 167.5f / 256 },
        { 0, 1, 0, 0.0625f, 0.0625f, 168.5f / 256, 112.5f / 256 },
        { 1, 1, 0, 0.9375f, 0.0625f, 223.5f / 256, 112.5f / 256 },
    };
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned f = 0; f < 7; ++f)
            EXPECT_NEAR(expected[i][f], v[i * 7 + f], 1e-6f) << i << " " << f;
    }
    // The model is the unit quad scaled to the control.
    const CGrModel * model = GrModelFromHandle(Layer(id, 5)[0]);
    const GrMatrix & world = model->m_xf.m_combined[model->m_xf.m_worldToCombined[0]];
    EXPECT_FLOAT_EQ(56, world.m[0][0]);
    EXPECT_FLOAT_EQ(56, world.m[1][1]);
}

TEST_F(GmCtlSkillImage, TheIconReferenceFollowsTheSkillAndTheSameSkillRebuildsNothing) {
    const uint32_t icon = GM_SKILL_TEST_ICON_BASE + 3053;
    const FrameId  id   = Image(0, 3053);
    EXPECT_EQ(1u, References(icon));
    const HGrModel model = Layer(id, 5)[0];
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, 3053);
    Step();
    EXPECT_EQ(model, Layer(id, 5)[0]) << "nothing rebuilt";
    EXPECT_EQ(1u, References(icon));

    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, 3054);
    Step();
    EXPECT_EQ(0u, References(icon)) << "released, still cached";
    EXPECT_EQ(1u, References(GM_SKILL_TEST_ICON_BASE + 3054));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED, 1);
    Step();
    EXPECT_NE(model, Layer(id, 5)[0]);
    EXPECT_EQ(1u, References(GM_SKILL_TEST_ICON_BASE + 3054));
    InText([&] { FrameDestroy(id); });
    EXPECT_EQ(0u, References(GM_SKILL_TEST_ICON_BASE + 3054));
    EXPECT_ASSERT(Send(Image(0), GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, SKILLS), "skillId < SKILLS");
}

TEST_F(GmCtlSkillImage, TheIconModelMessageAnswersAClone) {
    const FrameId            id     = Image(0, 3054);
    GmCtlSkillImageIconModel answer = {};
    InText([&] { FrameSendMsg(id, GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL, nullptr, &answer); });
    ASSERT_TRUE(answer.model);
    EXPECT_NE(Layer(id, 5)[0], answer.model);
    EXPECT_EQ(GrModelFromHandle(Layer(id, 5)[0])->m_submodel[0].geoset,
              GrModelFromHandle(answer.model)->m_submodel[0].geoset);
    EXPECT_EQ("0 0 1 1", Text(answer.rect));
    HandleClose(answer.model);
    EXPECT_ASSERT(InText([&] { FrameSendMsg(id, GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL, nullptr, nullptr); }),
                  "reply");
}

TEST_F(GmCtlSkillImage, PrecedenceDecidesWhichEffectsShow) {
    struct Case {
        std::vector<unsigned> messages;  // each sent with flag 1
        std::vector<FrameChildCode> shown, hidden;
        bool idle;
    };
    const GmCtlSkillImageAdrenaline charge = { 1, 4 };
    const GmCtlSkillImageTime       time   = { 5, 10 };
    const unsigned ADRENALINE = GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, RECHARGE = GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE;
    const Case cases[] = {
        { { GM_CTL_SKILL_IMAGE_MSG_SET_UNUSABLE, ADRENALINE }, { 4 }, { 1 }, false },
        { { RECHARGE, ADRENALINE }, { 12, 1 }, {}, false },
        { { RECHARGE, GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_9 }, { 12 }, { 9 }, false },
        { { GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_9, ADRENALINE }, { 9 }, { 1 }, false },
        { { GM_CTL_SKILL_IMAGE_MSG_SET_UNUSABLE, RECHARGE }, { 4 }, { 12 }, false },
        { { GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_0, GM_CTL_SKILL_IMAGE_MSG_SET_SELECTED }, { 0, 14 }, {}, true },
        { {}, {}, {}, true },
    };
    for (const Case & c : cases) {
        const FrameId id = Image(0, 3053);
        Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT, 1);
        for (unsigned msgId : c.messages) {
            if (msgId == ADRENALINE)
                SendPtr(id, msgId, &charge);
            else if (msgId == RECHARGE)
                SendPtr(id, msgId, &time);
            else
                Send(id, msgId, 1);
        }
        for (FrameChildCode code : c.shown)
            EXPECT_TRUE(Child(id, code) && FrameIsShown(Child(id, code))) << code;
        for (FrameChildCode code : c.hidden)
            EXPECT_TRUE(Child(id, code) && !FrameIsShown(Child(id, code))) << code;
        EXPECT_EQ(c.idle, Child(id, 11) != 0) << c.messages.size();
        InText([&] { FrameDestroy(id); });
    }

    // The idle effect goes when a competing effect comes, and with its flag.
    const FrameId id = Image(0, 3053);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT, 1);
    ASSERT_TRUE(Child(id, 11));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_9, 1);
    EXPECT_FALSE(Child(id, 11));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_9, 0);
    EXPECT_TRUE(Child(id, 11));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT, 0);
    EXPECT_FALSE(Child(id, 11));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SHOW_CAPTURE, 0);
    EXPECT_TRUE(Child(id, 2)) << "the capture animation";
    // A failed requirement keeps the idle effect away too.
    ControlAgent();
    const FrameId warned = Image(GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS, 3056);
    Send(warned, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, SKIMG_TEST_AGENT);
    Send(warned, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT, 1);
    EXPECT_FALSE(Child(warned, 11));
}

TEST_F(GmCtlSkillImage, TheAdrenalineChargeShowsItsFraction) {
    const FrameId id = Image(0, 3053);
    const GmCtlSkillImageAdrenaline quarter = { 1, 4 }, full = { 5, 5 };
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, &quarter);
    Step();
    const FrameId adrenaline = Child(id, 1);
    ASSERT_TRUE(adrenaline);
    EXPECT_FLOAT_EQ(14, FillHeight(adrenaline)) << "a quarter of 56";
    EXPECT_EQ(0u, FrameLookup(adrenaline)->mouse.m_flags & FRAME_MOUSE_HOVER);
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, &full);
    EXPECT_FALSE(Child(id, 1));
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, &quarter);
    ASSERT_TRUE(Child(id, 1));
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, nullptr);
    EXPECT_FALSE(Child(id, 1)) << "null is {0, 0}";

    // The effect clamps its fill and ignores an equal one.
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, &quarter);
    Step();
    const FrameId fx   = Child(id, 1);
    const float   over = 1.5f;
    SendPtr(fx, GM_SKILL_EFFECT_MSG_SET_FILL, &over);
    Step();
    EXPECT_FLOAT_EQ(56, FillHeight(fx));
    const float one = 1;
    Run(70);  // past a picture change
    SendPtr(fx, GM_SKILL_EFFECT_MSG_SET_FILL, &one);
    EXPECT_EQ(0u, FrameLookup(fx)->content.m_invalidLayers) << "an equal fill does not redraw";
    EXPECT_ASSERT(SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE_TIMER, nullptr), "msg");
}

// The fill blinks while the timer's last 4 seconds run out, faster towards
// the end, and stays hidden once it has run out.
TEST_F(GmCtlSkillImage, TheAdrenalineTimerBlinksTheFillAway) {
    struct Case {
        float seconds;
        bool  blinks;
    };
    const Case cases[] = { { INFINITY, false }, { 10, true }, { 0, false }, { -1, false } };
    const GmCtlSkillImageAdrenaline charge = { 1, 2 };
    for (const Case & c : cases) {
        const FrameId id = Image(0, 3053);
        SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE, &charge);
        Step();
        const FrameId fx = Child(id, 1);
        SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE_TIMER, &c.seconds);
        std::vector<unsigned> toggles;  // ms
        bool                  hidden = false;
        for (unsigned ms = 10; ms <= 12000; ms += 10) {
            Step(10);
            const bool now = FillHeight(fx) == 0;
            if (now != hidden)
                toggles.push_back(ms);
            hidden = now;
        }
        if (!c.blinks) {
            EXPECT_TRUE(toggles.empty()) << c.seconds;
            EXPECT_FLOAT_EQ(28, FillHeight(fx)) << c.seconds;
        }
        else {
            ASSERT_GE(toggles.size(), 10u);
            EXPECT_NEAR(6000, toggles[0], 40) << "steady for 6 seconds";
            EXPECT_NEAR(333, toggles[1] - toggles[0], 40) << "remaining / 8, at most a third of a second";
            const unsigned last = toggles.back();
            EXPECT_NEAR(10000, last, 40) << "hidden for good at 0";
            for (size_t i = 2; i + 1 < toggles.size(); ++i)
                EXPECT_GE(toggles[i] - toggles[i - 1], 60u) << "at least a sixteenth, " << i;
            EXPECT_TRUE(hidden);
        }
        InText([&] { FrameDestroy(id); });
    }
}

TEST_F(GmCtlSkillImage, KeysPickTheirHintAndItSitsTopRight) {
    struct Case {
        uintptr_t key;
        int       image;
    };
    const Case cases[] = { { 49, 0 }, { 57, 8 }, { 96, 0 }, { 104, 8 }, { 48, 9 }, { 95, 9 },
                           { 32, 10 }, { 43, 21 }, { 44, -1 }, { 0, -1 } };
    const FrameId id = Image(0, 3053, { 80, 80 });
    for (const Case & c : cases) {
        Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_KEY, c.key);
        Step();
        const FrameId hint = Child(id, 6);
        ASSERT_TRUE(hint);
        ASSERT_EQ(c.image >= 0 ? 1u : 0u, Layer(hint, 0).Count()) << c.key;
        if (c.image >= 0) {
            const MathRect want = UiTestImageTexRect(10, 143032, { 24, 24 }, { 128, 128 }, 22, (unsigned) c.image);
            EXPECT_EQ(Text(want), Text(TexBounds(Layer(hint, 0)[0]))) << c.key;
        }
    }
    MathVec2 pos, size;
    FrameRectLayoutPass();
    FrameGetLayoutInfo(Child(id, 6), &pos, &size, nullptr, nullptr);
    EXPECT_EQ("56 56 24 24", Text(pos) + " " + Text(size));
    InText([&] { FrameSetRect(id, { 100, 100 }, { 40, 40 }); });
    FrameRectLayoutPass();
    FrameGetLayoutInfo(Child(id, 6), &pos, &size, nullptr, nullptr);
    EXPECT_EQ("16 16 24 24", Text(pos) + " " + Text(size)) << "placed again after the resize";

    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_KEY, GM_CTL_SKILL_IMAGE_KEYS);
    EXPECT_FALSE(Child(id, 6));
    EXPECT_ASSERT(Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_KEY, GM_CTL_SKILL_IMAGE_KEYS + 1), "key <= KEYS");
}

TEST_F(GmCtlSkillImage, TheCountdownBarRunsDownOverTheRemainingTime) {
    struct Case {
        float    remaining, total;
        uint32_t start;
        bool     moves;
    };
    const Case cases[] = { { INFINITY, 10, 10000, false }, { 5, 0, 0, false }, { 5, 10, 5000, true } };
    for (const Case & c : cases) {
        const FrameId             id   = Image(0, 3053);
        const GmCtlSkillImageTime time = { c.remaining, c.total };
        SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, &time);
        const FrameId bar = Child(Child(id, 3), 0);
        ASSERT_TRUE(bar);
        EXPECT_EQ((int) c.start, SendPtr(bar, CTL_PROGRESS_MSG_GET_CURRENT, nullptr)) << c.remaining;
        Run(1000);
        const int after = SendPtr(bar, CTL_PROGRESS_MSG_GET_CURRENT, nullptr);
        if (c.moves)
            EXPECT_NEAR(4000, after, 50);
        else
            EXPECT_EQ((int) c.start, after) << c.remaining;
        SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, nullptr);
        EXPECT_FALSE(Child(id, 3));
        InText([&] { FrameDestroy(id); });
    }
    const FrameId id = Image(0, 3053, { 100, 50 });
    const GmCtlSkillImageTime time = { 5, 10 };
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, &time);
    FrameRectLayoutPass();
    MathVec2 pos, size;
    FrameGetLayoutInfo(Child(Child(id, 3), 0), &pos, &size, nullptr, nullptr);
    EXPECT_NEAR(7.5f, pos.x, 0.01f);
    EXPECT_NEAR(85, size.x, 0.01f);
    EXPECT_NEAR(std::floor(2 / FrameGetPixelSize()) * FrameGetPixelSize(), pos.y, 0.01f);
}

// Remaining at or above the total starts the clock at 0: it runs the whole
// total before the skill image hears that it is done.
TEST_F(GmCtlSkillImage, TheRechargeClockEndsItselfWhenTheTimeIsUp) {
    struct Case {
        float    remaining, total;
        unsigned ms;
    };
    const Case cases[] = { { 1, 1, 1000 }, { 2, 1, 1000 }, { 0.5f, 1, 500 } };
    for (const Case & c : cases) {
        const FrameId             id   = Image(0, 3053);
        const GmCtlSkillImageTime time = { c.remaining, c.total };
        SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, &time);
        Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT, 1);
        Step();
        ASSERT_TRUE(Child(id, 12));
        EXPECT_EQ(1u, Layer(Child(id, 12), 0).Count());
        EXPECT_FALSE(Child(id, 11));
        Run(c.ms - 60);
        EXPECT_TRUE(Child(id, 12)) << c.remaining;
        Run(80);
        EXPECT_FALSE(Child(id, 12)) << c.remaining;
        EXPECT_TRUE(Child(id, 11)) << "the precedence ran again";
        InText([&] { FrameDestroy(id); });
    }
    const FrameId id = Image(0, 3053);
    const GmCtlSkillImageTime time = { 5, 10 };
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, &time);
    ASSERT_TRUE(Child(id, 12));
    SendPtr(id, GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE, nullptr);
    EXPECT_FALSE(Child(id, 12));
}

// The marks' rects: the given link top right (4/7), the weapon at the left
// reaching above the top (8/7 high, 3/8 wide), the needed link top left.
TEST_F(GmCtlSkillImage, TheRequirementMarksAnswerOnlyChangesAndDrawTheWeaponOverTheLink) {
    const FrameId id = Image(0, 0);
    FrameId       marks = 0;
    InText([&] {
        marks = FrameCreate(id, 0x80, 20, GmSkillEffectRequirementsProc, nullptr, nullptr);
        FrameSetRect(marks, { 0, 0 }, { 56, 56 });
    });
    FrameRectLayoutPass();
    int failed = -1;
    InText([&] { FrameSendMsg(marks, GM_SKILL_EFFECT_MSG_GET_FAILED, nullptr, &failed); });
    EXPECT_EQ(1, failed) << "failed at creation";

    const GmSkillRequirements both = { 0, 1, 4, 1 };
    EXPECT_EQ(1, SendPtr(marks, GM_SKILL_EFFECT_MSG_SET_MARKS, &both));
    Step();
    EXPECT_EQ(0, SendPtr(marks, GM_SKILL_EFFECT_MSG_SET_MARKS, &both));
    EXPECT_EQ(0u, FrameLookup(marks)->content.m_invalidLayers) << "the same marks do not redraw";
    ASSERT_EQ(2u, Layer(marks, 5).Count());
    EXPECT_EQ("24 24 56 56", Text(Bounds(Layer(marks, 5)[0])));
    EXPECT_EQ("0 -8 21 56", Text(Bounds(Layer(marks, 5)[1])));
    EXPECT_EQ(1u, Layer(marks, 0).Count()) << "the failure cover";

    const GmSkillRequirements link = { 6, 1, 9, 0 };
    EXPECT_EQ(1, SendPtr(marks, GM_SKILL_EFFECT_MSG_SET_MARKS, &link));
    Step();
    ASSERT_EQ(1u, Layer(marks, 5).Count());
    EXPECT_EQ("0 24 32 56", Text(Bounds(Layer(marks, 5)[0])));
    EXPECT_EQ(0u, Layer(marks, 0).Count());
    const GmSkillRequirements badWeapon = { 6, 6, 10, 0 };
    EXPECT_ASSERT(SendPtr(marks, GM_SKILL_EFFECT_MSG_SET_MARKS, &badWeapon),
                  "msg.requiredWeaponType <= SKILL_STIPULATIONS_WEAPON_TYPES");
    const GmSkillRequirements badLink = { 6, 5, 9, 0 };
    SendPtr(marks, GM_SKILL_EFFECT_MSG_SET_MARKS, &badLink);
    EXPECT_ASSERT(Step(), "No valid case for switch variable ''");
}

// {provided, required link, weapon, failed} that the control gives child 13.
TEST_F(GmCtlSkillImage, RequirementsFollowTheSkillTheAgentAndTheStyle) {
    struct Case {
        unsigned skill;
        uint32_t styles;
        bool     controlled;
        bool     observer;
        int      marks[4];  // -1: no child 13
    };
    const uint32_t warn = GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS;
    const Case cases[] = {
        { 0, warn, true, false, { -1 } },
        { 3053, 0, true, false, { 3, 6, 9, 0 } },          // type 6 gives link 3
        { 3054, 0, false, false, { 4, 6, 9, 0 } },         // type 4 gives link 4
        { 3058, 0, false, false, { 0, 6, 9, 0 } },         // combo byte 3 gives link 0
        { 3057, 0, true, false, { 6, 2, 9, 0 } },          // no warning: the link is kept, no weapon, no failure
        { 3057, 0, false, false, { -1 } },                 // not the controlled character
        { 3056, warn, true, false, { 6, 1, 4, 1 } },       // 0xA: link 1; weapons 0xFF: type 4; nothing held
        { 3057, warn, true, false, { 6, 2, 5, 1 } },       // 0x46: type 5
        { 3058, warn, true, false, { 0, 6, 4, 1 } },       // 0xB9: type 4
        { 3059, warn, true, false, { 6, 6, 1, 1 } },
        { 3059, warn, true, true, { -1 } },                // an observer has no weapon failure
        { 3056, warn, true, true, { 6, 1, 9, 1 } },
    };
    for (const Case & c : cases) {
        if (c.controlled)
            ControlAgent();
        InText([&] { MissionCliGetContext()->playerFlags = c.observer ? PLAYER_FLAG_OBSERVER : 0; });
        const FrameId id = Image(c.styles, c.skill);
        Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, SKIMG_TEST_AGENT);
        Step();
        const FrameId marks = Child(id, 13);
        if (c.marks[0] < 0) {
            EXPECT_FALSE(marks) << c.skill;
        }
        else {
            ASSERT_TRUE(marks) << c.skill;
            int failed = -1;
            InText([&] { FrameSendMsg(marks, GM_SKILL_EFFECT_MSG_GET_FAILED, nullptr, &failed); });
            EXPECT_EQ(c.marks[3], failed) << c.skill;
            const GmSkillRequirements same = { (uint32_t) c.marks[0], (uint32_t) c.marks[1], (uint32_t) c.marks[2],
                                               (uint32_t) c.marks[3] };
            EXPECT_EQ(0, SendPtr(marks, GM_SKILL_EFFECT_MSG_SET_MARKS, &same)) << c.skill << " " << c.styles;
        }
        InText([&] {
            FrameDestroy(id);
            MissionCliGetContext()->playerId = 0;
        });
    }
}

TEST_F(GmCtlSkillImage, TheWarningMessagesReachOnlyWarningControls) {
    ControlAgent();
    const FrameId warned = Image(GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS, 3059);
    const FrameId plain  = Image(0, 3059);
    Send(warned, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, SKIMG_TEST_AGENT);
    ASSERT_TRUE(Child(warned, 13)) << "no weapon held";
    // An observer has no weapon failure: the next broadcast finds the marks gone.
    InText([] { MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER; });
    const uint32_t target[2] = { 0, 0 };
    InText([&] { FrameBroadcastMsg(UI_MSG_TARGET_CHANGED, (void *) target, nullptr); });
    EXPECT_FALSE(Child(warned, 13));
    const unsigned uiMsgs[] = { UI_MSG_AGENT_FLAGS_CHANGED, UI_MSG_AGENT_COMBO_STATE_CHANGED, UI_MSG_TARGET_CHANGED,
                                UI_MSG_ITEM_EQUIPPED, UI_MSG_ITEM_UNEQUIPPED };
    for (unsigned msgId : uiMsgs) {
        const uint32_t record[4] = { 0, 0, 0, 0 };
        EXPECT_ASSERT(SendPtr(plain, msgId, record),
                      "FrameTestStyles(hdr.frameId, GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS)");
    }
}

TEST_F(GmCtlSkillImage, AMissingIconWaitsUnderTheDownloadMarkUntilItArrives) {
    const FrameId id = Image(0, GM_SKILL_TEST_LAST_SKILL);
    ASSERT_TRUE(Child(id, 7));
    EXPECT_EQ(1u, Layer(id, 5).Count()) << "drawn with whatever the cache loaded";
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, 3053);
    EXPECT_FALSE(Child(id, 7)) << "a new skill removes it";
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, GM_SKILL_TEST_LAST_SKILL);
    Step();
    const FrameId pending = Child(id, 7);
    ASSERT_TRUE(pending);
    Run(1500);
    EXPECT_EQ(1.0f, FrameGetOpacity(pending));
    ASSERT_TRUE(UiTestWriteArchiveFile(s_archive, GM_SKILL_TEST_MISSING_ICON, "icon", 4));
    Run(1100);
    EXPECT_LT(FrameGetOpacity(pending), 1.0f) << "found at the next poll, then fading";
    Run(1700);
    EXPECT_FALSE(Child(id, 7));
    ArchiveDeleteFile(s_archive, GM_SKILL_TEST_MISSING_ICON);
    EXPECT_ASSERT(InText([&] { FrameCreate(id, 0x80, 21, GmSkillEffectPendingDownloadProc, nullptr, nullptr); }),
                  "m_pendingFileId");
}

// Skill 13's row names no icon.
TEST_F(GmCtlSkillImage, ASkillWithoutAnIconShowsTheEmptyPictureAndWaitsForNothing) {
    const FrameId  empty    = Image(0);
    const unsigned textures = GmSkillImageIconCache()->GetTextureCount();
    const FrameId  id       = Image(0, 13);
    EXPECT_EQ(1u, Layer(id, 5).Count());
    EXPECT_FALSE(Child(id, 7)) << "no download to wait for";
    EXPECT_EQ(textures, GmSkillImageIconCache()->GetTextureCount()) << "no icon loaded";
    EXPECT_EQ(GrModelFromHandle(Layer(empty, 5)[0])->m_submodel[0].materialId,
              GrModelFromHandle(Layer(id, 5)[0])->m_submodel[0].materialId);
    InText([&] { FrameDestroy(id); });
}

TEST_F(GmCtlSkillImage, TheIconCacheLivesWhileAnyHolderHoldsIt) {
    const uint32_t files[] = { GM_SKILL_TEST_ICON_BASE + 3052, GM_SKILL_TEST_ICON_BASE + 3053 };
    InText([&] {
        SkillImageIconCacheAddRef();
        SkillImagePreloadIcons(2, files);
    });
    EXPECT_EQ(0u, References(files[0]));
    const FrameId id = Image(0, 3052);
    const uint32_t held = GmSkillImageIconCacheReferences();
    EXPECT_EQ(2u, held) << "the game frame's and the class's";
    EXPECT_EQ(1u, References(files[0]));
    InText([] { SkillImageIconCacheTrim(0); });
    EXPECT_EQ(1u, References(files[0])) << "a shown icon stays";
    EXPECT_EQ((uint32_t) -1, References(files[1])) << "an unshown one goes";
    EXPECT_ASSERT(InText([] { SkillImagePreloadIcons(1, nullptr); }), "iconFileIdFirst");
    InText([&] {
        FrameDestroy(id);
        SkillImageIconCacheRelease();
    });
    EXPECT_EQ(1u, GmSkillImageIconCacheReferences()) << "the class keeps it while its frames may come back";
}

// Both descriptions pass the graphics core's reading of a material blob, and
// the materials made of them bind with their textures.
TEST_F(GmCtlSkillImage, TheMaterialDescriptionsAreValidBlobs) {
    for (bool desaturated : { false, true }) {
        unsigned        bytes = 0;
        const uint8_t * data  = GmSkillImageMaterialBlob(desaturated, &bytes);
        const KmatView  view  = { data, bytes };
        KmatHeader      header;
        ASSERT_TRUE(KmatReadHeader(view, &header)) << desaturated;
        EXPECT_EQ(desaturated ? 3u : 2u, header.textureCount);
        EXPECT_EQ(2u, header.texArrayRange);
        KmatLayers layers;
        ASSERT_TRUE(KmatReadLayers(view, &layers));
        EXPECT_EQ(desaturated ? 3u : 2u, layers.count);
        EXPECT_EQ(1, layers.Word(KMAT_LAYER_TEXTURE, layers.count - 1)) << "the frame atlas over everything";
        const FrameId id = Image(0, 3054);
        Send(id, GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED, desaturated);
        Step();
        const CGrMaterial * material = GrModelFromHandle(Layer(id, 5)[0])->m_submodel[0].material;
        ASSERT_TRUE(material);
        EXPECT_TRUE(material->m_valid);
        EXPECT_EQ(desaturated ? 3u : 2u, material->m_textureSet->Count());
        InText([&] { FrameDestroy(id); });
    }
}

} // namespace
