// The skill stat cell over the rule table's stat test rows: the text and
// icon of every kind, the tooltip's text, and where the children go.

#include "client/ui/game/controls/gmctlskstat.h"

#include "client/ui/game/gmsk.h"
#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"

namespace {

constexpr uint32_t SKSTAT_TEST_SKILL = 3430;  // adrenaline 110, energy 25, recharge 0x7fffffff, ...
constexpr uint32_t SKSTAT_TEST_ROUND = 3431;  // adrenaline 100, recharge 4000000000

class GmCtlSkStat : public CtlTextFixture {
protected:
    void SetUp () override {
        m_stringsPerFile = 1u << 20;
        CtlTextFixture::SetUp();
    }
    // The create record lives only as long as this call.
    FrameId Cell (uint32_t skillId, uint32_t kind) {
        const GmCtlSkStatCreate create = { skillId, kind };
        FrameId                 id     = 0;
        InText([&] { id = Control("S", GmCtlSkStatProc, 0, { 100, 100 }, { 60, 20 }, &create); });
        Step();
        return id;
    }
    std::wstring Coded (const std::function<CodedText ()> & encode) {
        std::wstring coded;
        InText([&] { coded = encode(); });
        return coded;
    }
    std::wstring Number (unsigned stringId, uint32_t value) {
        return Coded([&] { return TextEncodeParams(stringId, { { TEXT_PARAM_NUMBER_FIRST, value } }); });
    }
    std::wstring Percent (uint32_t value) {
        const std::wstring number = Number(4, value);
        return Coded([&] { return TextEncodeParams(858, { { TEXT_PARAM_CODED_FIRST, number.c_str() } }); });
    }
    static std::wstring CellText (FrameId id) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(FrameGetChild(id, GM_CTL_SKSTAT_CHILD_TEXT), &text);
        return std::wstring(text.Ptr());
    }
};

TEST_F(GmCtlSkStat, EveryKindShowsItsNumberAndIcon) {
    struct Case {
        uint32_t     skillId;
        uint32_t     kind;
        std::wstring text;
        unsigned     icon;
    };
    const Case cases[] = {
        { 0, GM_CTL_SKSTAT_BLANK, Coded([] { return TextEncode(3); }), 8 },
        { 0, GM_CTL_SKSTAT_BLANK_ALT, Coded([] { return TextEncode(3); }), 6 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_ADRENALINE, Number(4, 5), 4 },  // 110 points: 5 strikes
        { SKSTAT_TEST_ROUND, GM_CTL_SKSTAT_ADRENALINE, Number(4, 4), 4 },  // 100 points: 4 exactly
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_PERCENT, Percent(5), 5 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_ENERGY, Number(4, 25), 1 },
        { SKSTAT_TEST_ROUND, GM_CTL_SKSTAT_ENERGY, Number(4, 200), 1 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_SACRIFICE, Percent(17), 7 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_ACTIVATION, Coded([] { return GmSkFormatFraction(0.75f); }), 2 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_RECHARGE, Number(4, 0x7fffffff), 3 },
        { SKSTAT_TEST_ROUND, GM_CTL_SKSTAT_RECHARGE, Number(4, 4000000000u), 3 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_UPKEEP, Number(5, 1), 0 },
        { SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_STAT9, Number(4, 7), 10 },
    };
    for (const Case & c : cases) {
        const FrameId id = Cell(c.skillId, c.kind);
        EXPECT_EQ(c.text, CellText(id)) << c.kind << " " << c.skillId;
        EXPECT_EQ(c.icon, CtlImageListGetIndex(FrameGetChild(id, GM_CTL_SKSTAT_CHILD_ICON))) << c.kind;
        EXPECT_TRUE(FrameHasTooltip(id));
        InText([&] { FrameDestroy(id); });
    }
}

TEST_F(GmCtlSkStat, TheTooltipNamesTheStatAroundTheCellsText) {
    struct Case {
        uint32_t kind;
        unsigned tipTextId;
    };
    const Case cases[] = { { GM_CTL_SKSTAT_ADRENALINE, 905 }, { GM_CTL_SKSTAT_SACRIFICE, 73188 },
                           { GM_CTL_SKSTAT_STAT9, 3 } };
    for (const Case & c : cases) {
        const FrameId id = Cell(SKSTAT_TEST_SKILL, c.kind);
        const std::wstring cell = CellText(id);
        const std::wstring want =
            Coded([&] { return TextEncodeParams(c.tipTextId, { { TEXT_PARAM_CODED_FIRST, cell.c_str() } }); });
        InText([&] { MoveTo({ 130, 110 }); });
        const FrameId tip = FrameGetTooltipFrame();
        ASSERT_TRUE(tip) << c.kind;
        auto tipText = [&] {
            TArray<wchar_t> text;
            InText([&] { CtlTextMlGetText(FrameGetChild(tip, 0), &text); });
            return std::wstring(text.Ptr());
        };
        EXPECT_EQ(want, tipText()) << c.kind;
        // Nothing the tip hears while it shows changes its text.
        Run(200);
        EXPECT_EQ(want, tipText()) << c.kind;
        InText([&] { MoveTo({ 600, 400 }); });
        InText([&] { FrameDestroy(id); });
    }
}

TEST_F(GmCtlSkStat, TheIconSitsAtTheRightAndTheTextLeftOfItRaised) {
    const FrameId id = Cell(SKSTAT_TEST_SKILL, GM_CTL_SKSTAT_ENERGY);
    FrameRectLayoutPass();
    MathVec2 iconPos, iconSize, textPos, textSize;
    FrameGetLayoutInfo(FrameGetChild(id, GM_CTL_SKSTAT_CHILD_ICON), &iconPos, &iconSize, nullptr, nullptr);
    FrameGetLayoutInfo(FrameGetChild(id, GM_CTL_SKSTAT_CHILD_TEXT), &textPos, &textSize, nullptr, nullptr);
    EXPECT_NEAR(60, iconPos.x + iconSize.x, 0.01f);
    EXPECT_NEAR(10, iconPos.y + iconSize.y / 2, 0.01f);
    EXPECT_NEAR(iconPos.x, textPos.x + textSize.x, 0.01f);
    EXPECT_NEAR(12, textPos.y + textSize.y / 2, 0.01f);
    const MathVec2 measured = FrameMeasure(id, { 0, 0 });
    EXPECT_NEAR(iconSize.x + FrameMeasure(FrameGetChild(id, GM_CTL_SKSTAT_CHILD_TEXT), { 0, 0 }).x, measured.x, 0.01f);
}

} // namespace
