// The observer's sub-context of the game UI context. It carries no state;
// the shuffle bag goes with it.

#include "client/ui/game/gmsubcontext.h"
#include "client/ui/game/observe/oblocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct ObContext {
    uint8_t unused;
};

ObContext * s_context;

} // namespace

void ObContextCreate () {
    ASSERT(!s_context);
    s_context = (ObContext *) MEM_ALLOC_ZERO(sizeof(ObContext));
}

void ObContextReset () {
    ASSERT(s_context);
}

void ObContextDestroy () {
    MemFree(s_context);
    s_context = nullptr;
    ObShuffleBagClear();
}
