// Stand-ins of the window contexts until their windows are built: each
// only records the call.

#include "client/ui/game/gmsubcontext.h"

#include "engine/standin/standin.h"

#define GM_CONTEXT_STANDIN(name)                                   \
    void name##ContextCreate () { StandInLog(#name "ContextCreate"); } \
    void name##ContextReset () { StandInLog(#name "ContextReset"); }   \
    void name##ContextDestroy () { StandInLog(#name "ContextDestroy"); }

GM_CONTEXT_STANDIN(Ob)
