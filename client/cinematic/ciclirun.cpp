// Scheduling and playing a cinematic script's events.

#include "client/cinematic/ciclirun.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/cinematic/cicommand.h"
#include "client/present/av.h"
#include "engine/map/map.h"

#include <cmath>

namespace {

// A script has its events up to the limit; the first one past it is logged.
bool CineRunMayAdd (CineRun * run) {
    if (run->scheduled == CINE_SCRIPT_EVENT_LIMIT)
        LogPrintf(LOG_ERROR, "Cinematic script exceeds %u events: the rest are dropped", CINE_SCRIPT_EVENT_LIMIT);
    if (run->scheduled >= CINE_SCRIPT_EVENT_LIMIT) {
        run->scheduled = CINE_SCRIPT_EVENT_LIMIT + 1;
        return false;
    }
    ++run->scheduled;
    return true;
}

bool CineIsGeneric (uint32_t statement) {
    switch (statement) {
        case CINE_STMT_MARK:
        case CINE_STMT_CAMERA_HEIGHT_FROM_CHARACTER:
        case CINE_STMT_CAMERA_HEIGHT_RESET:
        case CINE_STMT_SUBTITLE:
        case CINE_STMT_CHARACTER_FADE:
        case CINE_STMT_CHARACTER_SAY:
        case CINE_STMT_CHARACTER_SAY_QUEUED:
        case CINE_STMT_CHARACTER_REFRESH_ITEMS:
        case CINE_STMT_TEXT_PANEL:
        case CINE_STMT_TERRAIN_ACTIVE:
        case CINE_STMT_REPEAT: return true;
        default:
            return (statement >= CINE_STMT_CINEMATIC_TIME && statement <= CINE_STMT_CINEMATIC_VALUE)
                || (statement >= CINE_STMT_CHARACTER_ANIMATE && statement <= CINE_STMT_CHARACTER_SEQUENCE_LOOP)
                || (statement >= CINE_STMT_SCREEN_FADE && statement <= CINE_STMT_SCREEN_TINT);
    }
}

bool CineIsRepeatable (uint32_t statement) {
    switch (statement) {
        case CINE_STMT_MARK:
        case CINE_STMT_CINEMATIC_TIME:
        case CINE_STMT_FADE:
        case CINE_STMT_FADE_COLOR:
        case CINE_STMT_SUBTITLE:
        case CINE_STMT_CHARACTER_SAY:
        case CINE_STMT_CHARACTER_SAY_QUEUED:
        case CINE_STMT_CHARACTER_ANIMATE:
        case CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN:
        case CINE_STMT_TEXT_PANEL:
        case CINE_STMT_TERRAIN_ACTIVE:
        case CINE_STMT_REPEAT: return true;
        default:
            return statement >= CINE_STMT_CHARACTER_ANIMATE_END && statement <= CINE_STMT_CHARACTER_SEQUENCE_LOOP;
    }
}

// Drops the events the clock has passed so that the head is the one in
// force: false while the head's time has not come.
template <class Event>
bool CineAdvance (TArray<Event> & events, float time) {
    if (!events.Count() || events[0].time > time)
        return false;
    while (events.Count() > 1 && events[1].time <= time)
        events.DeleteOrdered(0);
    return true;
}

void CineSchedule (CineRun * run, const CineStatement & statement, float time) {
    const uint32_t type = statement.type;
    if (type == CINE_STMT_CAMERA_ANGLE || type == CINE_STMT_CAMERA_ANGLE_RESTORE) {
        if (CineRunMayAdd(run))
            run->angleEvents.Add({ time, type, CineBlendFlags(statement.d.u, true),
                                   { statement.a.f, statement.b.f, statement.c.f, statement.d.u } });
    } else if (type == CINE_STMT_CAMERA_FOV || type == CINE_STMT_CAMERA_FOV_RESTORE) {
        if (CineRunMayAdd(run))
            run->fovEvents.Add({ time, type, CineBlendFlags(statement.b.u, false), statement.a.f, statement.b.u });
    } else if (type >= CINE_STMT_LOOK_AT_CHARACTER && type <= CINE_STMT_LOOK_AT_CHARACTER_TRACK) {
        uint32_t flags = CineBlendFlags(statement.b.u, false);
        if (type == CINE_STMT_LOOK_AT_CHARACTER)
            flags |= CINE_EVENT_RE_RESOLVE;
        else if (type == CINE_STMT_LOOK_AT_CHARACTER_TRACK)
            flags = CINE_EVENT_TRACK | CINE_EVENT_RE_RESOLVE;
        if (CineRunMayAdd(run))
            run->lookAtEvents.Add({ time, type, flags, statement.a.u, statement.b.u, statement.c.u, run->target });
    } else if (CineIsGeneric(type)) {
        if (CineRunMayAdd(run))
            run->genericEvents.Add({ time, type, statement.tag, statement.a.u, statement.b.u, statement.c.u });
    }
}

void CineRestoreAngle (const CineRun & run, CineAngleEvent * event) {
    if (event->statement == CINE_STMT_CAMERA_ANGLE_RESTORE) {
        event->statement = CINE_STMT_CAMERA_ANGLE;
        event->angle     = run.game.angle;
    }
}

void CineUpdateAngle (CineRun * run) {
    TArray<CineAngleEvent> & events = run->angleEvents;
    if (!CineAdvance(events, run->time))
        return;
    CineAngleEvent & current = events[0];
    if (!(current.flags & CINE_EVENT_RESOLVED) && current.statement == CINE_STMT_CAMERA_ANGLE_RESTORE) {
        CineRestoreAngle(*run, &current);
        current.flags = CINE_EVENT_RESOLVED;
    }
    if (events.Count() < 2 || !(events[1].flags & CINE_EVENT_BLEND)) {
        run->angle = current.angle;
        return;
    }
    CineAngleEvent & next = events[1];
    if (!(current.flags & next.flags & CINE_EVENT_RESOLVED)) {
        CineRestoreAngle(*run, &current);
        CineRestoreAngle(*run, &next);
        CinePrepareYaw(&current.angle.yaw, &next.angle.yaw, &next.flags);
        current.flags |= CINE_EVENT_RESOLVED;
        next.flags |= CINE_EVENT_RESOLVED;
    }
    const float t = CineBlendFactor(run->time, current.time, next.time, next.flags);
    run->angle    = { CineBlend(current.angle.distance, next.angle.distance, t),
                      CineBlend(current.angle.yaw, next.angle.yaw, t),
                      CineBlend(current.angle.pitch, next.angle.pitch, t), next.angle.blend };
}

void CineRestoreFov (const CineRun & run, CineFovEvent * event) {
    if (event->statement == CINE_STMT_CAMERA_FOV_RESTORE && !(event->flags & CINE_EVENT_RESOLVED)) {
        event->fov = run.game.fov;
        event->flags |= CINE_EVENT_RESOLVED;
    }
}

void CineUpdateFov (CineRun * run) {
    TArray<CineFovEvent> & events = run->fovEvents;
    if (!CineAdvance(events, run->time))
        return;
    CineRestoreFov(*run, &events[0]);
    float fov = events[0].fov;
    if (events.Count() > 1 && (events[1].flags & CINE_EVENT_BLEND)) {
        CineRestoreFov(*run, &events[1]);
        fov = CineBlend(fov, events[1].fov, CineBlendFactor(run->time, events[0].time, events[1].time, events[1].flags));
    }
    run->fov = CineKeyFov(fov);
}

// The agent of a character token when it has a view, else 0; bound says
// whether the token has an agent at all.
unsigned CineViewOf (const CineRun & run, uint32_t token, bool * bound) {
    const uint32_t agent = CineScriptFindAgent(run.data, token);
    *bound = agent != 0;
    return agent && AvGetViewKind(agent) ? agent : 0;
}

void CineResolveLookAt (CineRun * run, CineLookAtEvent * event) {
    event->point = run->target;
    bool bound;
    switch (event->statement) {
        case CINE_STMT_LOOK_AT_CHARACTER:
        case CINE_STMT_LOOK_AT_CHARACTER_TRACK: {
            const unsigned agent = CineViewOf(*run, event->token, &bound);
            if (!bound)
                LogPrintf(LOG_ERROR, "Character token %d unavailable for resolution", event->token);
            if (!agent)
                return;
            AvGetPosition(&event->point, agent);
            event->point.z -= 0.75f * AvGetHeight(agent);
            break;
        }
        case CINE_STMT_LOOK_AT_POSITION:
        case CINE_STMT_LOOK_AT_POSITION_RELATIVE: {
            const MathVec3 * point = CineScriptFindPosition(run->data, event->token);
            if (!point) {
                LogPrintf(LOG_ERROR, "Position token %d unavailable for resolution", event->token);
                return;
            }
            event->point = *point;
            if (event->statement == CINE_STMT_LOOK_AT_POSITION_RELATIVE) {
                const unsigned agent = CineViewOf(*run, event->token2, &bound);
                if (!bound)
                    LogPrintf(LOG_ERROR, "Relative token %d unavailable for resolution", event->token2);
                if (agent)
                    event->point.z -= AvGetHeight(agent);
            }
            break;
        }
        default: event->point = run->game.target; break;
    }
    event->flags |= CINE_EVENT_RESOLVED;
}

bool CineNeedsResolving (const CineLookAtEvent & event) {
    constexpr uint32_t follow = CINE_EVENT_TRACK | CINE_EVENT_RE_RESOLVE;
    return !(event.flags & CINE_EVENT_RESOLVED) || (event.flags & follow) == follow;
}

void CineUpdateLookAt (CineRun * run) {
    TArray<CineLookAtEvent> & events = run->lookAtEvents;
    if (!CineAdvance(events, run->time))
        return;
    CineLookAtEvent & current = events[0];
    if (CineNeedsResolving(current))
        CineResolveLookAt(run, &current);
    run->lookAtBlend = events.Count() > 1 && (events[1].flags & CINE_EVENT_BLEND);
    if (!run->lookAtBlend || (current.flags & CINE_EVENT_TRACK)) {
        run->target = current.point;
        return;
    }
    CineLookAtEvent & next = events[1];
    if (!(next.flags & CINE_EVENT_RESOLVED) || (next.flags & CINE_EVENT_RE_RESOLVE))
        CineResolveLookAt(run, &next);
    const float t = CineBlendFactor(run->time, current.time, next.time, next.flags);
    run->target   = { CineBlend(current.point.x, next.point.x, t), CineBlend(current.point.y, next.point.y, t),
                      CineBlend(current.point.z, next.point.z, t) };
}

} // namespace

unsigned CineRunMapId () {
    return MapIsCreated() ? MapGetId() : 0;
}

CineGameCamera CineGameCameraFrom (const MathVec3 & eye, const MathVec3 & target, float fov) {
    const MathVec3 v = { eye.x - target.x, eye.y - target.y, eye.z - target.z };
    ASSERT(v.x || v.y);
    const float distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float pitch    = CineAngleReduce(std::asin(-v.z / distance));
    const float yaw      = CineAngleReduce(std::atan2(v.y / distance, v.x / distance));
    return { { distance, yaw, pitch, 0 }, fov, target };
}

void CineRunBegin (CineRun * run, const CineGameCamera & game) {
    run->game     = game;
    run->game.fov = CINE_FOV_DEFAULT;
    run->angle    = run->game.angle;
    run->fov      = run->game.fov;
    run->target   = run->game.target;
}

void CineRunStartScene (CineRun * run, unsigned scene, const CineGameCamera & game) {
    if (scene >= run->data.scenes.Count())
        return;
    if (scene == 1) {
        run->time = 0;
        CineRunBegin(run, game);
        run->cameraInit = true;
    }
    if (scene) {
        // The scene starts from where the camera is now.
        if (CineRunMayAdd(run))
            run->angleEvents.Add({ run->time, CINE_STMT_CAMERA_ANGLE, 0, run->angle });
        if (CineRunMayAdd(run))
            run->fovEvents.Add({ run->time, CINE_STMT_CAMERA_FOV, 0, run->fov, 0 });
        if (CineRunMayAdd(run))
            run->lookAtEvents.Add({ run->time, CINE_STMT_LOOK_AT_POSITION, CINE_EVENT_RESOLVED, 0, 0, 0, run->target });
    }
    const CineScene & range = run->data.scenes[scene];
    for (unsigned i = range.first; i < range.first + range.count; ++i) {
        const CineStatement & statement = run->data.statements[i];
        CineSchedule(run, statement, run->time + statement.time);
    }
}

void CineRunUpdate (CineRun * run, float elapsedSeconds) {
    run->time += elapsedSeconds;
    CineUpdateAngle(run);
    CineUpdateFov(run);
    CineUpdateLookAt(run);
}

bool CineRunGetCamera (const CineRun & run, MathVec3 * eye, MathVec3 * target, float * fov, unsigned * flags) {
    if (!run.angle.distance) {
        const unsigned runFlags = (run.cameraInit ? 0x1 : 0) | (run.lookAtBlend ? 0x2 : 0) | (run.ending ? 0x10 : 0);
        LogPrintf(LOG_ERROR,
                  "Cinematic Camera: mission=%d, t=%g, lookAt=(%g,%g,%g) cam=(%g,%g,%d) lookAtStart=(%g,%g,%g), flags=%x",
                  CineRunMapId(), run.time, run.target.x, run.target.y, run.target.z, run.angle.yaw, run.angle.pitch,
                  run.angle.blend, run.game.target.x, run.game.target.y, run.game.target.z, runFlags);
        return false;
    }
    *target = run.target;
    *eye    = CineCameraEye(run.target, run.angle, run.heightOffset);
    *fov    = CineCameraFov(run.fov);
    *flags  = run.lookAtBlend ? 2 : 0;
    return true;
}

bool CineRunTakeDue (CineRun * run, CineGenericEvent * event) {
    if (!run->genericEvents.Count() || run->genericEvents[0].time > run->time)
        return false;
    *event = run->genericEvents[0];
    run->genericEvents.DeleteOrdered(0);
    return true;
}

void CineRunRepeat (CineRun * run, const CineGenericEvent & repeat) {
    if (!repeat.a)
        return;
    TArray<CineGenericEvent> & events = run->genericEvents;
    for (const CineStatement & statement : run->data.statements) {
        if (statement.tag != repeat.tag || !CineIsRepeatable(statement.type))
            continue;
        if (!CineRunMayAdd(run))
            return;
        CineGenericEvent event = { repeat.time + statement.time, statement.type, statement.tag,
                                   statement.a.u, statement.b.u, statement.c.u };
        if (event.statement == CINE_STMT_REPEAT)
            event.a = repeat.a - 1;
        unsigned at = events.Count();
        while (at && events[at - 1].time > event.time)
            --at;
        events.Insert(at, event);
    }
}

void CineRunStop (CineRun * run) {
    run->ending = true;
    run->angleEvents.SetCount(0);
    run->fovEvents.SetCount(0);
    run->genericEvents.SetCount(0);
    run->lookAtEvents.SetCount(0);
    run->angle  = run->game.angle;
    run->fov    = run->game.fov;
    run->target = run->game.target;
}
