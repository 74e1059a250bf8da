#pragma once
// The posse of the roster tests: the controlled character is agent 9 of
// player 3, its activated heroes agents 50 and 51. In the context's
// properties.

#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"

inline void GmTestPosse () {
    MissionCliGetContext()->playerId = 3;
    CharCliPlayerGrow(CharCliContextGet(), 3, "test")->agent = 9;
    for (uint32_t agent : { 50u, 51u }) {
        CharHero hero = {};
        hero.agent    = agent;
        CharCliContextGet()->hero.active.Add(hero);
    }
}
