#include "client/ui/game/gmviewreflect.h"

#include "client/ui/game/gmview.h"
#include "client/ui/game/gmviewmove.h"
#include "engine/map/map.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"

void GmViewReflectRegister (FrameId view) {
    FrameRegisterMsg(view, FRAME_MSG_PRE_RENDER);
}

void GmViewReflectPreRender (FrameId view, float elapsed) {
    if (!MapIsCreated())
        return;
    MathVec3 eye, target;
    GmViewLoadCamera(view, &eye, &target);
    MathVec3 direction;
    MapUpdate(elapsed, eye, target, GM_VIEW_UP, &direction);
    ModelViewSet(eye, direction);
    // The mirrored view is the reflection's alone.
    ModelViewPush();
    MapDrawReflection(elapsed, 0, nullptr);
    ModelViewPop();
}
