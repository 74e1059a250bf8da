#pragma once
// How much gold may move between the character and its storage: storage
// holds at most GM_GOLD_STORED_MAX, the character carries at most
// GM_GOLD_CARRIED_MAX.

constexpr unsigned GM_GOLD_STORED_MAX  = 1000000;
constexpr unsigned GM_GOLD_CARRIED_MAX = 100000;

unsigned GmGoldMaxDeposit ();
unsigned GmGoldMaxWithdraw ();
