#include "client/ui/game/gmstartmenu.h"

#include "base/rtl/error.h"
#include "client/mission/mscli.h"

#include <cstdint>

namespace {

enum : uint8_t {
    WHERE_OUTPOST  = 0x1,
    WHERE_GAME     = 0x2,
    WHERE_OBSERVER = 0x4,
    WHERE_NOT_CH5  = 0x8,  // shut in chapter-5 missions
    WHERE_ANY      = WHERE_OUTPOST | WHERE_GAME | WHERE_OBSERVER,
    WHERE_PLAYING  = WHERE_OUTPOST | WHERE_GAME,
};

// By start-menu item: the places its window works in.
const uint8_t s_where[GM_START_MENU_ITEMS] = {
    /*  0 carried bags   */ WHERE_PLAYING | WHERE_NOT_CH5,
    /*  1 attributes     */ WHERE_PLAYING,
    /*  2 deck builder   */ WHERE_PLAYING,
    /*  3                */ 0,
    /*  4 friends        */ WHERE_ANY,
    /*  5 guild          */ WHERE_ANY,
    /*  6 help guide     */ WHERE_ANY,
    /*  7 inventory      */ WHERE_PLAYING | WHERE_NOT_CH5,
    /*  8                */ 0,
    /*  9 map            */ WHERE_ANY,
    /* 10 game selection */ WHERE_OUTPOST | WHERE_OBSERVER,
    /* 11                */ 0,
    /* 12                */ 0,
    /* 13                */ 0,
    /* 14 party search   */ WHERE_OUTPOST,
    /* 15 quest log      */ WHERE_PLAYING,
    /* 16 score chart    */ WHERE_GAME | WHERE_OBSERVER,
};

} // namespace

bool GmStartMenuIsItemAvailable (unsigned item) {
    ASSERT(item < GM_START_MENU_ITEMS);
    const unsigned map = MissionCliGetMap();
    if (map >= MISSION_MAPS)
        return false;
    const uint8_t where = s_where[item];
    if (MissionCliIsObserver())
        return (where & WHERE_OBSERVER) != 0;
    if (!(where & (map == MISSION_MAP_OUTPOST ? WHERE_OUTPOST : WHERE_GAME)))
        return false;
    return !(where & WHERE_NOT_CH5) || !MissionCliIsChapter5Mission();
}
