#include "client/ui/game/gmcontext.h"

#include "base/rtl/error.h"
#include "client/const/constskill.h"
#include "client/ui/game/gmsubcontext.h"

#include <algorithm>

namespace {

constexpr float GM_MAP_ZOOM_DEFAULT = 1;

GmContext * s_gmContext;

void GmContextClear (GmContext * context) {
    context->mapZoom = GM_MAP_ZOOM_DEFAULT;
    std::fill_n(context->deckSelectedSkill, GM_DECK_AGENTS, SKILLS);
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
