// Page chains of the multi-page flows (account creation and editing, the store).

#include "client/ui/uiinterfacestate.h"
#include "client/ui/controls/uictlinstance.h"

UiInterfaceState::UiInterfaceState (unsigned count, InitEmptyTag) : m_count(count) {
    if (!count)
        return;
    m_links.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        m_links[i] = { -1, -1 };
}

UiInterfaceState::UiInterfaceState (unsigned count, int32_t initialState) : UiInterfaceState(count, InitEmpty) {
    SetState(initialState);
}

const UiInterfaceState::Link & UiInterfaceState::CurrentLink () const {
    const int32_t fromState = m_state;
    UI_ASSERT_NAMED(ValidateState(fromState), "ValidateState(fromState)");
    return m_links[(unsigned) fromState];
}

int32_t UiInterfaceState::GetNextState () const {
    return CurrentLink().next;
}

int32_t UiInterfaceState::GetBackState () const {
    return CurrentLink().back;
}

void UiInterfaceState::SetState (int32_t newState) {
    UI_ASSERT_NAMED(ValidateState(newState), "ValidateState(newState)");
    m_state = newState;
}

void UiInterfaceState::SetNextState (int32_t toState) {
    SetNextStateOf(m_state, toState);
}

void UiInterfaceState::SetNextStateOf (int32_t fromState, int32_t toState) {
    UI_ASSERT_NAMED(ValidateState(fromState), "ValidateState(fromState)");
    UI_ASSERT_NAMED(fromState != toState, "fromState != toState");
    m_links[(unsigned) fromState].next = toState;
}

void UiInterfaceState::SetBackStateOf (int32_t fromState, int32_t toState) {
    UI_ASSERT_NAMED(ValidateState(fromState), "ValidateState(fromState)");
    UI_ASSERT_NAMED(fromState != toState, "fromState != toState");
    m_links[(unsigned) fromState].back = toState;
}

int32_t UiInterfaceState::GoNext () {
    const int32_t next = GetNextState();
    SetBackStateOf(next, m_state);
    SetState(next);
    return next;
}

int32_t UiInterfaceState::GoBack () {
    SetState(GetBackState());
    return m_state;
}

int UiInterfaceState::SwitchState (int32_t newState) {
    if (newState == m_state)
        return 0;
    const int32_t back = GetBackState();
    if (ValidateState(back))
        SetNextStateOf(back, newState);
    SetBackStateOf(newState, back);
    SetState(newState);
    return 1;
}
