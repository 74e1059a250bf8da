// The name page: the name creator's verdict reaches the creation context,
// the entered name is read through the page, and the caption sits above
// the entry.

#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crpages.h"

#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uinamecreator.h"
#include "testing/gamestatetest.h"

#include <memory>
#include <string>

namespace {

// The context keeps its creation flags in the preferences.
const char CRNAME_TEST_PREFS[] = "crprefs";

class CrNameTest : public UiPrefTest<CRNAME_TEST_PREFS, UiCtlTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount().homeTerritory = 0;
        InText([&] { m_context = std::make_unique<CharCreateContext>(0); });
        InText([&] { m_page = Control("Name", CrNameProc, 0, { 0, 0 }, { 500, 400 }, m_context.get()); });
    }
    void TearDown () override {
        InText([&] { FrameDestroyChildren(parent); });
        m_context.reset();
        UiPrefTest::TearDown();
    }
    FrameId Creator () const { return FrameGetChild(m_page, 1); }
    void Type (const std::wstring & text) {
        constexpr unsigned KEY_TYPED = 116;
        InText([&] {
            for (wchar_t ch : text) {
                KeyDown(KEY_TYPED);
                Char(ch);
                KeyUp(KEY_TYPED);
            }
        });
        Step();
    }
    void Erase (unsigned count) {
        constexpr unsigned KEY_BACKSPACE = 18;
        InText([&] {
            for (unsigned i = 0; i < count; ++i)
                Press(KEY_BACKSPACE);
        });
        Step();
    }
    std::wstring Name () {
        wchar_t name[CR_NAME_CHARS] = { L'?', 0 };
        FrameSendMsg(m_page, CR_NAME_MSG_GET_NAME, FrameMsgFromValue(CR_NAME_CHARS), name);
        return name;
    }

    std::unique_ptr<CharCreateContext> m_context;
    FrameId                            m_page = 0;
};

// The entry has the focus from the start: typing needs no click.
TEST_F(CrNameTest, TheCreateConditionFollowsTheNameCreatorsVerdict) {
    EXPECT_FALSE(m_context->CanCreate());
    Type(L"Mira Talvesk");
    EXPECT_EQ(Name(), L"Mira Talvesk");
    EXPECT_TRUE(m_context->CanCreate());
    Erase(12);
    EXPECT_EQ(Name(), L"");
    EXPECT_FALSE(m_context->CanCreate());
    Type(L"x");
    EXPECT_FALSE(m_context->CanCreate()) << "one letter is no name";
}

TEST_F(CrNameTest, TheCaptionSitsAboveTheEntryAndTheMeasureAddsBoth) {
    FrameRectLayoutPass();
    // The panel look's insets {left, bottom, right, top} frame the content.
    const MathRect insets  = FrameGetInsets(m_page);
    const MathRect caption = FrameGetWindowRect(FrameGetChild(m_page, 0));
    const MathRect entry   = FrameGetWindowRect(Creator());
    EXPECT_FLOAT_EQ(caption.y1, 400 - insets.y1);
    EXPECT_FLOAT_EQ(entry.y1, caption.y0 - 4);
    EXPECT_FLOAT_EQ(entry.x1 - entry.x0, 500 - insets.x0 - insets.x1) << "the entry fills the width";
    const MathVec2 measured = FrameMeasure(m_page, { 500, 400 });
    const MathVec2 creator  = FrameMeasure(Creator(), { 500, 400 });
    EXPECT_FLOAT_EQ(measured.y, caption.y1 - caption.y0 + 4 + creator.y + insets.y0 + insets.y1);
}

} // namespace
