// The window bench's recorders catch what a window plays, opens and draws.

#include "client/ui/game/tests/state/gmwindowtest.h"

#include "base/rtl/time.h"
#include "client/ui/uiapi.h"

namespace {

using GmWindowBench = GmWindowFixture;

TEST_F(GmWindowBench, RecordsSoundsPagesTheClockAndSeededDraws) {
    UiPlaySound(L"ui_merchant_done", nullptr);
    UiPlaySound(L"ui_click", &m_view);
    EXPECT_EQ((std::vector<std::wstring>{ L"ui_merchant_done", L"ui_click" }), TakeSounds());
    EXPECT_TRUE(TakeSounds().empty());

    UiOpenUrlId(40);
    UiOpenUrl("http://store.example/terms");
    const std::vector<std::string> urls = TakeUrls();
    ASSERT_EQ(2u, urls.size());
    EXPECT_EQ(Url(40), urls[0]);
    EXPECT_EQ("http://store.example/terms", urls[1]);

    const unsigned before = TimeGetMs();
    ClockAdvance(1500);
    EXPECT_EQ(before + 1500, TimeGetMs());

    Seed(7, 11);
    const uint32_t first[] = { RandomNext(), RandomNext(), RandomNext() };
    Seed(7, 11);
    for (uint32_t value : first)
        EXPECT_EQ(value, RandomNext());
}

} // namespace
