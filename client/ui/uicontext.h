#pragma once
// The UI context: who is logged in and since when, for the whole UI's life.
// Created by UiInitialize, destroyed by UiDestroy; it owns the district
// counts and the game context. Interactive thread only; calls without a
// context are assertion failures.

#include <cstdint>

constexpr unsigned UI_ACCOUNT_WORDS = 4;

struct UiContext {
    uint32_t account[UI_ACCOUNT_WORDS];  // all zero until login
    unsigned sessionStartMinute;         // TimeGetMinutes of the login
    unsigned lastNoticeMinute;           // of the last play-time notice
};

void        UiContextCreate ();
void        UiContextDestroy ();
UiContext * UiContextGet ();
// A different account forgets the district counts and the game context and
// restarts both clocks; the same account changes nothing.
void        UiContextSetAccount (const uint32_t account[UI_ACCOUNT_WORDS]);
