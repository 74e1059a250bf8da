// The child checks of the test main: each check runs its own statement in its
// own child, and a child whose statement returns, or that fails another
// assertion, fails its check.

#include "testing/qvtest.h"
#include "base/rtl/error.h"

#include <gtest/gtest-spi.h>

#include <cstdlib>

namespace {

TEST(TestChild, EachCheckRunsItsOwnStatementInItsOwnChild) {
    EXPECT_CHILD_EXIT(std::_Exit(3), ::testing::ExitedWithCode(3));
    EXPECT_CHILD_EXIT(std::_Exit(4), ::testing::ExitedWithCode(4));
    EXPECT_ASSERT(ASSERT(2 + 2 == 5), "2 + 2 == 5");
}

TEST(TestChild, AStatementThatReturnsOrFailsAnotherAssertionFailsTheCheck) {
    EXPECT_NONFATAL_FAILURE(EXPECT_CHILD_EXIT((void) 0, ::testing::ExitedWithCode(0)), "exit code 125");
    EXPECT_NONFATAL_FAILURE(EXPECT_ASSERT(ASSERT(1 == 2), "2 + 2 == 5"), "Assertion: 2 + 2 == 5");
}

} // namespace
