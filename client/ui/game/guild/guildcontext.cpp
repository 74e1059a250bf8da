// The guild window's view state: the navigation page chosen last and the
// collapsed roster and alliance categories, kept between window instances.

#include "client/ui/game/guild/guild.h"

#include "base/rtl/mem.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmsubcontext.h"

namespace {

GuildContext * s_context;

} // namespace

void GuildContextCreate () {
    UI_ASSERT_NAMED(!s_context, "!s_context");
    s_context = (GuildContext *) MEM_ALLOC_ZERO(sizeof(GuildContext));
}

void GuildContextReset () {
    UI_ASSERT_NAMED(s_context, "s_context");
    *s_context = {};
}

void GuildContextDestroy () {
    MemFree(s_context);
    s_context = nullptr;
}

GuildContext * GuildContextGet () {
    UI_ASSERT_NAMED(s_context, "s_context");
    return s_context;
}
