#include "client/ui/game/gmcontext.h"

#include "base/rtl/error.h"
#include "client/const/constskill.h"
#include "client/char/chcliquerysub.h"
#include "client/ui/game/gmsubcontext.h"
#include "engine/frame/frame.h"

#include <algorithm>

namespace {

constexpr float GM_MAP_ZOOM_DEFAULT = 1;

GmContext * s_gmContext;

void GmContextClear (GmContext * context) {
    context->mapZoom = GM_MAP_ZOOM_DEFAULT;
    std::fill_n(context->deckSelectedSkill, GM_DECK_AGENTS, SKILLS);
    for (unsigned slot = 0; slot < GM_HERO_COMMANDERS; ++slot)
        context->heroCommanders[slot] = { slot, 0 };
    context->battleType = GM_BATTLE_TYPE_NONE;
    for (wchar_t * name : context->battleNames)
        name[0] = 0;
    context->partySearchTab = 0;
}

} // namespace

void GmContextCreate () {
    ASSERT(!s_gmContext);
    s_gmContext = new GmContext;
    GmContextClear(s_gmContext);
    AtnContextCreate();
    GuildContextCreate();
    HelpGuideContextCreate();
    ObContextCreate();
    PersonContextCreate();
}

void GmContextDestroy () {
    ASSERT(s_gmContext);
    AtnContextDestroy();
    GuildContextDestroy();
    HelpGuideContextDestroy();
    ObContextDestroy();
    PersonContextDestroy();
    delete s_gmContext;
    s_gmContext = nullptr;
}

void GmContextReset () {
    GmContextClear(GmContextGet());
    AtnContextReset();
    GuildContextReset();
    HelpGuideContextReset();
    ObContextReset();
    PersonContextReset();
}

GmContext * GmContextGet () {
    ASSERT(s_gmContext);
    return s_gmContext;
}

void GmHeroCommanderRefresh () {
    GmHeroCommander * commanders = GmContextGet()->heroCommanders;
    unsigned          iterator   = 0;
    for (unsigned slot = 0; slot < GM_HERO_COMMANDERS; ++slot) {
        const CharHero * hero  = CharCliEnumHeroes(&iterator);
        const uint32_t   agent = hero ? hero->agent : 0;
        if (commanders[slot].heroAgent == agent)
            continue;
        commanders[slot].heroAgent = agent;
        if (agent) {
            UiMsgHeroCommanderSlot msg = { agent, slot };
            FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_SLOT, &msg, nullptr);
        }
    }
}

const GmHeroCommander * GmHeroCommanderFind (uint32_t heroAgent) {
    if (!heroAgent)
        return nullptr;
    for (const GmHeroCommander & commander : GmContextGet()->heroCommanders) {
        if (commander.heroAgent == heroAgent)
            return &commander;
    }
    return nullptr;
}
