// The cinematic client: its context, the server's commands, the frame update
// and the ends of a cinematic.

#include "client/cinematic/cinecli.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "client/cinematic/ciclilocal.h"
#include "client/cinematic/cicliui.h"
#include "client/download/download.h"
#include "client/net/cli/gcgame.h"
#include "client/present/av.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frame.h"
#include "engine/map/map.h"
#include "net/msg/msg.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr unsigned CINE_AGENTDEF    = 5;
constexpr uint32_t CINE_MSG_SKIP    = 97;

void CineAgentNotify (const AgentNotify & notify) {
    CineCliContext * context = CineCliContextGet();
    if (notify.kind == AGENT_NOTIFY_CREATED)
        context->agent = notify.agent;
    else if (notify.kind == AGENT_NOTIFY_REMOVED && context->agent == notify.agent)
        context->agent = 0;
}

void CineAgentCreate (unsigned agent, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    CineCliContextGet()->agent = agent;
    *notifyProc = CineAgentNotify;
    *userData   = nullptr;
}

void * CineCliContextCreate () {
    AgentDefRegister(CINE_AGENTDEF, CineAgentCreate);
    return new (MEM_ALLOC(sizeof(CineCliContext))) CineCliContext;
}

void CineCliContextDestroy (void * value) {
    CineCliContext * context = (CineCliContext *) value;
    if (context->script)
        CineScriptDestroy(context->script);
    context->~CineCliContext();
    MemFree(context);
}

// Runs as a static initializer, before any context is made.
struct CineCliRegisterContext {
    CineCliRegisterContext () {
        PropRegisterCreate(PROP_SLOT_CINEMATIC, CineCliContextCreate);
        PropRegisterDestroy(PROP_SLOT_CINEMATIC, CineCliContextDestroy);
    }
} s_cineCliRegisterContext;

// The game view's camera. Until a game view answers, the camera looks from
// the agent views' eye along their direction.
CineGameCamera CineCliCaptureGameCamera () {
    MathVec3 eye    = { HUGE_VALF, HUGE_VALF, HUGE_VALF };
    MathVec3 target = eye;
    float    fov    = HUGE_VALF;
    UiMsgCinematicCamera msg = { &eye, &fov, &target };
    FrameBroadcastMsg(UI_MSG_CINEMATIC_CAMERA, &msg, nullptr);
    if (eye.x == HUGE_VALF || target.x == HUGE_VALF) {
        eye = AvGetCameraEye();
        const MathVec2 dir = AvGetCameraDir2();
        target = { eye.x + dir.x, eye.y + dir.y, eye.z };
    }
    if (eye.x == target.x && eye.y == target.y)
        eye.x += 1;  // the angle needs a horizontal direction
    return CineGameCameraFrom(eye, target, fov == HUGE_VALF ? CINE_FOV_DEFAULT : fov);
}

void CineScriptBegin (CineCliScript * script) {
    script->begun = true;
    for (unsigned type = 0; type < SND_TYPES; ++type) {
        script->savedVolumes[type] = SndGetTypeVolume(type);
        SndSetTypeScale(type, 1, 0);
    }
    CineRunBegin(&script->run, CineCliCaptureGameCamera());
    unsigned flags;
    CineRunGetCamera(script->run, &script->eye, &script->target, &script->fov, &flags);
}

// The map and the views enter cinematic mode once per script: a second
// entry would save their cinematic settings as the ones to restore.
void CineCliEnter (CineCliScript * script, uintptr_t started) {
    if (!script->begun) {
        if (MapIsCreated())
            MapCinematicBegin();
        AvCinematicBegin();
    }
    CineScriptBegin(script);
    FrameBroadcastMsg(UI_MSG_CINEMATIC_START, (void *) started, nullptr);
    DownloadSetSuspended(true);
}

void CineCliEndScript (CineCliContext * context, bool broadcast) {
    CineCliScript * script = context->script;
    ASSERT(script);
    const bool begun = script->begun;
    if (script->volumeChanged) {
        for (unsigned type = 0; type < SND_TYPES; ++type) {
            SndSetTypeVolume(type, script->savedVolumes[type]);
            SndSetTypeScale(type, 1, 0);
        }
    }
    // A script that never began left the modes and the downloads alone.
    if (begun) {
        MapCinematicEnd();
        AvCinematicEnd();
    }
    context->script = nullptr;
    CineScriptDestroy(script);
    if (broadcast)
        FrameBroadcastMsg(UI_MSG_CINEMATIC_END, nullptr, nullptr);
    if (begun)
        DownloadSetSuspended(false);
}

// A new script ends the running one first.
void CineCliEndRunning (CineCliContext * context) {
    if (!context->script)
        return;
    LogPrintf(LOG_DEBUG, "Cinematic already running (map #%d)", CineRunMapId());
    CineRunStop(&context->script->run);
    CineCliEndScript(context, true);
}

// Server commands that need a script drop themselves without one.
CineCliScript * CineCliNeedScript (const char command[]) {
    CineCliScript * script = CineCliContextGet()->script;
    if (!script)
        LogPrintf(LOG_ERROR, "Cinematic %s without a script: dropped", command);
    return script;
}

} // namespace

CineCliContext * CineCliContextGet () {
    CineCliContext * context = (CineCliContext *) PropGet(PROP_SLOT_CINEMATIC);
    ASSERT(context);
    return context;
}

void CineCliStopScene () {
    if (CineCliScript * script = CineCliContextGet()->script)
        CineRunStop(&script->run);
}

void CineCliPostFlag (uint32_t a, uint32_t b) {
    CineCliScript * script = CineCliContextGet()->script;
    if (!script || !script->begun)
        return;
    UiMsgCinematicFlag msg = { a, b };
    FrameBroadcastMsg(UI_MSG_CINEMATIC_FLAG, &msg, nullptr);
}

void CineCliStartScene (uint32_t scene) {
    CineCliScript * script = CineCliNeedScript("scene start");
    if (!script)
        return;
    CineRun * run = &script->run;
    if (scene == 1 && scene < run->data.scenes.Count())
        CineRunStartScene(run, scene, CineCliCaptureGameCamera());
    else
        CineRunStartScene(run, scene, run->game);
}

void CineCliStart (uint32_t skippable) {
    CineCliContext * context = CineCliContextGet();
    CineCliEndRunning(context);
    context->script = CineScriptCreate(0, nullptr);
    context->buffer.SetCount(0);
    context->bufferOverflow = false;
    CineCliEnter(context->script, 0);
    if (skippable)
        FrameBroadcastMsg(UI_MSG_CINEMATIC_SKIPPABLE, nullptr, nullptr);
}

void CineCliAddCharacter (uint32_t token, uint32_t agentId, const wchar_t name[]) {
    CineCliScript * script = CineCliNeedScript("character");
    if (script && !CineScriptAddCharacter(&script->run.data, token, agentId, name)) {
        CineRunStop(&script->run);
        CineCliEndScript(CineCliContextGet(), true);
    }
}

void CineCliBegin () {
    if (CineCliScript * script = CineCliNeedScript("begin"))
        CineCliEnter(script, 1);
}

void CineCliReceiveScript (unsigned bytes, const uint8_t data[]) {
    CineCliContext * context = CineCliContextGet();
    CineCliEndRunning(context);
    TArray<uint8_t> & buffer = context->buffer;
    if (bytes) {
        if (context->bufferOverflow)
            return;
        if (buffer.Count() + bytes > CINE_SCRIPT_BYTE_LIMIT) {
            LogPrintf(LOG_ERROR, "Cinematic script exceeds %u bytes: dropped", CINE_SCRIPT_BYTE_LIMIT);
            context->bufferOverflow = true;
            buffer.Destroy();
            return;
        }
        const unsigned old = buffer.Count();
        buffer.SetCount(old + bytes);
        memcpy(buffer.Ptr() + old, data, bytes);
        return;
    }
    if (!context->bufferOverflow)
        context->script = CineScriptCreate(buffer.Count(), buffer.Ptr());
    buffer.SetCount(0);
    context->bufferOverflow = false;
}

void CineCliEnd () {
    if (CineCliScript * script = CineCliNeedScript("end"))
        script->run.ending = true;
}

bool CineCliIsRunning () {
    return CineCliContextGet()->script != nullptr;
}

void CineCliUpdate (float elapsedSeconds, MathVec3 * eye, MathVec3 * target, float * fov, unsigned * flags) {
    CineCliContext * context = CineCliContextGet();
    CineCliScript *  script  = context->script;
    ASSERT(script);
    CineRun * run = &script->run;
    CineRunUpdate(run, elapsedSeconds);
    CineGenericEvent event;
    while (context->script == script && CineRunTakeDue(run, &event))
        CineScriptExecute(script, event);

    // Until its begin the script has no camera of its own, and the game
    // view would get a degenerate one.
    if (!script->begun) {
        *flags = CINE_CLI_NO_CAMERA;
    } else {
        unsigned cameraFlags = 0;
        CineRunGetCamera(*run, &script->eye, &script->target, &script->fov, &cameraFlags);
        *eye    = script->eye;
        *target = script->target;
        *fov    = script->fov;
        *flags  = cameraFlags & CINE_CLI_LOOKAT_BLENDING;
    }
    if (run->ending && !run->genericEvents.Count()) {
        *flags |= CINE_CLI_ENDED;
        CineCliEndScript(context, true);
    }
}

void CineCliRequestSkip () {
    if (!CineCliContextGet()->script)
        return;
    MsgConn * conn = GcApiGetGameConnection();
    if (!conn)
        return;
    const uint32_t record = CINE_MSG_SKIP;
    MsgConnSendPacked(conn, sizeof(record), &record);
}

void CineCliReset () {
    CineCliContext * context = CineCliContextGet();
    if (context->script)
        CineCliEndScript(context, false);
    context->buffer.SetCount(0);
    context->bufferOverflow = false;
    context->agent = 0;
}
