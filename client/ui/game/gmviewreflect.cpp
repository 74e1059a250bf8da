#include "client/ui/game/gmviewreflect.h"

#include "client/ui/game/gmview.h"
#include "client/ui/game/gmviewmove.h"
#include "engine/event/event.h"
#include "engine/gr/grmodel.h"
#include "engine/map/map.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"
#include "client/present/av.h"

namespace {

// The agents' models of the frame, collected before the interface draws and
// drawn by the view when it renders; whether they wait for the view.
TArray<HGrModel> s_gmViewAgentModels;
bool             s_gmViewAgentsWaiting = false;
MathVec3         s_gmViewLastEye, s_gmViewLastTarget;

bool SameCamera (const MathVec3 & a, const MathVec3 & b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void GmViewReflectRegister (FrameId view) {
    FrameRegisterMsg(view, FRAME_MSG_PRE_RENDER);
}

void GmViewReflectPreRender (FrameId view, float elapsed) {
    if (!MapIsCreated())
        return;
    MathVec3 eye, target;
    GmViewLoadCamera(view, &eye, &target);
    // A view that moves, following a walker say, keeps the frames coming
    // as the player's input would; one that stands still lets them rest.
    if (!SameCamera(eye, s_gmViewLastEye) || !SameCamera(target, s_gmViewLastTarget))
        EventNoteActivity();
    s_gmViewLastEye    = eye;
    s_gmViewLastTarget = target;
    MathVec3 direction;
    MapUpdate(elapsed, eye, target, GM_VIEW_UP, &direction);
    ModelViewSet(eye, direction);
    // The agents' models are collected once a frame: the water mirrors them
    // and the view draws them.
    AvSetCamera(eye, target);
    s_gmViewAgentModels.SetCount(0);
    unsigned first = 0, count = 0;
    AvCollectModels(elapsed, &s_gmViewAgentModels, &first, &count);
    s_gmViewAgentsWaiting = true;
    // The mirrored view is the reflection's alone.
    ModelViewPush();
    MapDrawReflection(elapsed, count, count ? s_gmViewAgentModels.Ptr() + first : nullptr);
    ModelViewPop();
}

// Every model collected is bound to the view here: the ghosts (the water's
// ripples among them) come without a frustum, and the mirror bound the rest
// to its own view.
void GmViewReflectAgentModels (float elapsed, TArray<HGrModel> * models) {
    const unsigned start = models->Count();
    if (s_gmViewAgentsWaiting) {
        for (HGrModel model : s_gmViewAgentModels)
            models->Add(model);
        s_gmViewAgentsWaiting = false;
    }
    else {
        unsigned first = 0, count = 0;
        AvCollectModels(elapsed, models, &first, &count);
    }
    GrModelArraySetFrustum(models->Count() - start, models->Ptr() + start);
}
