#pragma once
// The page chain behind a multi-page flow: which state (page) is current and,
// per state, where "next" leads and where "back" returns. The chain knows
// nothing of what the states mean; each flow numbers its own from 0. Misuse
// (an invalid state, a link from a state to itself) fails an assertion:
// states are the flow's own constants, never outside data.

#include "base/rtl/array.h"

#include <cstdint>

class UiInterfaceState {
public:
    struct InitEmptyTag {};
    // A chain with no current state yet: SetState comes before any link use.
    static constexpr InitEmptyTag InitEmpty = {};

    UiInterfaceState (unsigned count, int32_t initialState);
    UiInterfaceState (unsigned count, InitEmptyTag);

    int32_t GetState () const { return m_state; }
    bool    ValidateState (int32_t state) const { return (uint32_t) state < m_count; }
    int32_t GetNextState () const;
    int32_t GetBackState () const;

    void SetState (int32_t newState);
    // The target is not validated: -1 clears the link.
    void SetNextState (int32_t toState);
    void SetNextStateOf (int32_t fromState, int32_t toState);
    void SetBackStateOf (int32_t fromState, int32_t toState);

    int32_t GoNext ();
    // Changes no link: a following GoNext leads to the page just left.
    int32_t GoBack ();
    // Replaces the current page by a sibling at the same depth: the back page
    // now leads to it. Answers 0 when it already was current.
    int SwitchState (int32_t newState);

private:
    struct Link {
        int32_t next;
        int32_t back;
    };

    const Link & CurrentLink () const;

    int32_t           m_state = -1;
    TArray<Link>      m_links;
    unsigned          m_count;
};
