// Stand-in of the start menu's offer until the start menu is built: every
// item is offered.

#include "client/ui/game/gmstartmenu.h"

#include "base/rtl/error.h"

bool GmStartMenuIsItemAvailable (unsigned item) {
    ASSERT(item < GM_START_MENU_ITEMS);
    return true;
}
