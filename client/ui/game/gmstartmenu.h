#pragma once
// The start menu's offer: whether an item is offered in the current map and
// mode. An item is offered where its window can work: nowhere without a map;
// while observing only the windows that show the observed game or the
// account (map, game selection, score chart, friends, guild, help guide);
// the game selection and the party search in outposts, the score chart on
// game maps; the bags and the inventory outside chapter-5 missions, whose
// bag keys stay shut. Items without a window of their own are not offered.

constexpr unsigned GM_START_MENU_ITEMS = 17;

bool GmStartMenuIsItemAvailable (unsigned item);
