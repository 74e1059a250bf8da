// District population counts: one server request per pair within 31 s, the
// answer stored and broadcast through the real event context, failures and
// strangers' answers, trimming on the context clock, and the contract.

#include "client/ui/tests/uidistrictcountstest.h"

namespace {

class UiDistrictCounts : public UiDistrictCountsFixture {};

TEST_F(UiDistrictCounts, TwoRequestsWithin31SecondsSendOne) {
    EXPECT_EQ(State(10, 2), (unsigned) DISTRICT_COUNTS_NONE);
    Request(10, 2);
    Request(10, 2);
    EXPECT_EQ(Sent(), Strings{ "10 2" });
    EXPECT_EQ(State(10, 2), (unsigned) DISTRICT_COUNTS_FRESH);

    Answer(0, 10, 2, 40);
    EXPECT_EQ(TakeReady(), Strings{ "10 2" });
    EXPECT_EQ(Count(10, 2, 0), 40u);
    EXPECT_EQ(Count(10, 2, 10), 50u);

    Run(30000, 1000);
    Request(10, 2);
    EXPECT_EQ(Sent(), Strings{});
    EXPECT_EQ(State(10, 2), (unsigned) DISTRICT_COUNTS_FRESH);
    Run(1000, 1000);
    EXPECT_EQ(State(10, 2), (unsigned) DISTRICT_COUNTS_STALE);
    Request(10, 2);
    EXPECT_EQ(Sent(), Strings{ "10 2" });
    // The stale counts stay readable until the new answer.
    EXPECT_EQ(Count(10, 2, 1), 41u);

    // Another territory of the map is a pair of its own.
    Request(10, 3);
    EXPECT_EQ(Sent(), Strings{ "10 3" });
}

TEST_F(UiDistrictCounts, ARequestWithoutTheAuthenticationConnectionLogsInFirst) {
    GameStateAccount().loggedIn = false;
    Request(7, 0);
    EXPECT_EQ(Sent(), (Strings{ "GcApiLogin(null, null, null)", "7 0" }));
}

TEST_F(UiDistrictCounts, StrangersAndFailuresAndShortAnswers) {
    Request(10, 2);
    Sent();
    // An answer for a pair nobody asked for.
    Answer(0, 11, 2, 5);
    EXPECT_EQ(TakeReady(), Strings{});
    EXPECT_EQ(State(11, 2), (unsigned) DISTRICT_COUNTS_NONE);
    // A short answer is dropped.
    Answer(0, 10, 2, 5, 60);
    EXPECT_EQ(TakeReady(), Strings{});

    // A failure ends the wait: the chooser hears of it, the counts stay
    // unanswered and the next request goes out at once.
    Answer(3, 10, 2, 5);
    EXPECT_EQ(TakeReady(), Strings{ "10 2" });
    EXPECT_EQ(State(10, 2), (unsigned) DISTRICT_COUNTS_FRESH);
    EXPECT_EQ(Count(10, 2, 0), 0u);
    Request(10, 2);
    EXPECT_EQ(Sent(), Strings{ "10 2" });
}

TEST_F(UiDistrictCounts, TrimKeepsAnswersOfTheLast301SecondsAndResetForgetsAll) {
    Request(1, 0);
    Request(2, 0);
    Request(3, 0);
    Answer(0, 1, 0, 10);
    Run(200000, 1000);
    Answer(0, 2, 0, 20);
    Run(101000, 1000);
    InText(DistrictCountsTrim);
    EXPECT_EQ(State(1, 0), (unsigned) DISTRICT_COUNTS_NONE);
    EXPECT_EQ(State(2, 0), (unsigned) DISTRICT_COUNTS_STALE);
    // Never answered counts as old.
    EXPECT_EQ(State(3, 0), (unsigned) DISTRICT_COUNTS_NONE);

    InText(DistrictCountsReset);
    EXPECT_EQ(State(2, 0), (unsigned) DISTRICT_COUNTS_NONE);
}

TEST_F(UiDistrictCounts, TheContract) {
    Request(10, 2);
    EXPECT_ASSERT(Count(10, 2, 11), "language < marrsize(DistrictCounts::QueryRecord, districtCounts)");
    EXPECT_ASSERT(Count(10, 3, 0), "queryRecord");
    EXPECT_ASSERT(InText(DistrictCountsCreate), "!DistrictCounts::s_context");
    InText(DistrictCountsDestroy);
    EXPECT_ASSERT(Request(10, 2), "DistrictCounts::s_context");
    InText(DistrictCountsCreate);
}

} // namespace
