// The instance last shown per tournament, for the game UI's life. Ids come
// from the server, so the instances are kept in a table keyed by id rather
// than in an array indexed by it.

#include "client/ui/game/gmsubcontext.h"
#include "client/ui/game/tourn/atn_local.h"

#include "base/rtl/array.h"
#include "base/rtl/mem.h"
#include "client/ui/controls/uictlinstance.h"

#include <new>

namespace {

struct AtnRemembered {
    uint32_t tournId;
    uint32_t instance;
};

struct AtnContext {
    TArray<AtnRemembered> instances{ 64 };
};

AtnContext * s_context;

AtnContext & AtnContextGet () {
    UI_ASSERT_NAMED(s_context, "s_context");
    return *s_context;
}

} // namespace

void AtnContextCreate () {
    UI_ASSERT_NAMED(!s_context, "!s_context");
    s_context = new (MEM_ALLOC(sizeof(AtnContext))) AtnContext();
}

void AtnContextDestroy () {
    if (!s_context)
        return;
    s_context->~AtnContext();
    MemFree(s_context);
    s_context = nullptr;
}

void AtnContextReset () {
    AtnContextGet().instances.SetCount(0);
}

uint32_t AtnContextGetInstance (uint32_t tournId) {
    for (const AtnRemembered & remembered : AtnContextGet().instances)
        if (remembered.tournId == tournId)
            return remembered.instance;
    return 0;
}

void AtnContextSetInstance (uint32_t tournId, uint32_t instance) {
    TArray<AtnRemembered> & instances = AtnContextGet().instances;
    for (AtnRemembered & remembered : instances)
        if (remembered.tournId == tournId) {
            remembered.instance = instance;
            return;
        }
    instances.Add({ tournId, instance });
}
