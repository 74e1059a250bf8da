#pragma once
// The start menu's offer: whether an item is offered in the current map and
// mode. The start menu is not built yet: gmstartmenustandin.cpp stands in.

constexpr unsigned GM_START_MENU_ITEMS = 17;

bool GmStartMenuIsItemAvailable (unsigned item);
