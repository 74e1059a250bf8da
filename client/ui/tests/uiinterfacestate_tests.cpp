// Page chains: how next and back links are written as a flow moves along,
// and the assertions that guard the flows' own mistakes.

#include "client/ui/uiinterfacestate.h"
#include "testing/qvtest.h"

namespace {

struct UiIsLinks {
    int32_t next;
    int32_t back;
};

// The links of a state, read by making it current (links never change on SetState).
UiIsLinks UiIsLinksOf (UiInterfaceState & chain, int32_t state) {
    const int32_t current = chain.GetState();
    chain.SetState(state);
    const UiIsLinks links = { chain.GetNextState(), chain.GetBackState() };
    chain.SetState(current);
    return links;
}

TEST(UiInterfaceState, ConstructionSetsTheInitialStateAndNoLinks) {
    UiInterfaceState chain(7, 1);
    EXPECT_EQ(chain.GetState(), 1);
    for (int32_t state = 0; state < 7; ++state) {
        const UiIsLinks links = UiIsLinksOf(chain, state);
        EXPECT_EQ(links.next, -1) << state;
        EXPECT_EQ(links.back, -1) << state;
    }
    EXPECT_TRUE(chain.ValidateState(6));
    EXPECT_FALSE(chain.ValidateState(7));
    EXPECT_FALSE(chain.ValidateState(-1));
}

TEST(UiInterfaceState, AnEmptyChainHasNoCurrentState) {
    UiInterfaceState chain(24, UiInterfaceState::InitEmpty);
    EXPECT_EQ(chain.GetState(), -1);
    EXPECT_FALSE(chain.ValidateState(-1));
    chain.SetState(13);
    EXPECT_EQ(chain.GetState(), 13);
    EXPECT_EQ(chain.GetBackState(), -1);

    UiInterfaceState none(0, UiInterfaceState::InitEmpty);
    EXPECT_FALSE(none.ValidateState(0));
}

TEST(UiInterfaceState, NextBackAndSwitchWriteTheChain) {
    UiInterfaceState chain(3, 0);
    chain.SetNextState(1);
    EXPECT_EQ(chain.GoNext(), 1);
    EXPECT_EQ(chain.GetBackState(), 0);

    // A sibling replaces state 1: the page behind now leads to it.
    EXPECT_EQ(chain.SwitchState(2), 1);
    EXPECT_EQ(chain.GetState(), 2);
    const struct {
        int32_t   state;
        UiIsLinks links;
    } cases[] = {
        { 0, { 2, -1 } },
        { 1, { -1, 0 } },
        { 2, { -1, 0 } },
    };
    for (const auto & c : cases) {
        const UiIsLinks links = UiIsLinksOf(chain, c.state);
        EXPECT_EQ(links.next, c.links.next) << c.state;
        EXPECT_EQ(links.back, c.links.back) << c.state;
    }

    EXPECT_EQ(chain.GoBack(), 0);
    EXPECT_EQ(chain.GoNext(), 2);
    EXPECT_EQ(chain.SwitchState(2), 0);
    EXPECT_EQ(chain.GetState(), 2);
    EXPECT_EQ(chain.GetBackState(), 0);
    EXPECT_EQ(UiIsLinksOf(chain, 0).next, 2);
}

TEST(UiInterfaceState, SwitchingOnTheFirstPageSetsNoNextLink) {
    UiInterfaceState chain(3, 0);
    EXPECT_EQ(chain.SwitchState(1), 1);
    EXPECT_EQ(chain.GetBackState(), -1);
    for (int32_t state = 0; state < 3; ++state)
        EXPECT_EQ(UiIsLinksOf(chain, state).next, -1) << state;
}

TEST(UiInterfaceState, GoingBackKeepsTheWayForward) {
    UiInterfaceState chain(2, 0);
    chain.SetNextState(1);
    chain.GoNext();
    EXPECT_EQ(chain.GoBack(), 0);
    EXPECT_EQ(chain.GetNextState(), 1);
    EXPECT_EQ(UiIsLinksOf(chain, 1).back, 0);
}

TEST(UiInterfaceState, MisuseFailsItsAssertion) {
    EXPECT_ASSERT(UiInterfaceState(3, 3), "ValidateState(newState)");
    EXPECT_ASSERT(UiInterfaceState(0, 0), "ValidateState(newState)");
    EXPECT_ASSERT(UiInterfaceState(3, UiInterfaceState::InitEmpty).GetNextState(), "ValidateState(fromState)");
    EXPECT_ASSERT(UiInterfaceState(3, 1).SetNextState(1), "fromState != toState");
    // Following a link that was never set.
    EXPECT_ASSERT(UiInterfaceState(3, 0).GoNext(), "ValidateState(fromState)");
}

} // namespace
