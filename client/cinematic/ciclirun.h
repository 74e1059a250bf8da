#pragma once
// A cinematic's run time: the scenes' statements become events in four lists
// ordered by time (camera angle, field of view, generic statements, look-at),
// and each frame moves the clock, the camera keys and hands out the generic
// statements that are due.

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "client/cinematic/ciclicamera.h"
#include "client/cinematic/cicliscript.h"

#include <cstdint>

// The most events one script may schedule, Repeats included: a group with
// two Repeats would otherwise double its events with every count.
constexpr unsigned CINE_SCRIPT_EVENT_LIMIT = 16384;

struct CineGenericEvent {
    float    time;
    uint32_t statement;
    uint32_t tag;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

struct CineAngleEvent {
    float           time;
    uint32_t        statement;  // CameraAngle or CameraAngleRestore
    uint32_t        flags;
    CineCameraAngle angle;
};

struct CineFovEvent {
    float    time;
    uint32_t statement;  // CameraFov or CameraFovRestore
    uint32_t flags;
    float    fov;
    uint32_t blend;
};

struct CineLookAtEvent {
    float    time;
    uint32_t statement;  // LookAtCharacter to LookAtCharacterTrack
    uint32_t flags;
    uint32_t token;
    uint32_t blend;
    uint32_t token2;
    MathVec3 point;  // once resolved
};

// The game camera as the game view had it when the cinematic took over.
struct CineGameCamera {
    CineCameraAngle angle;
    float           fov;
    MathVec3        target;
};

// The head of each camera list is the event in force.
struct CineRun {
    CineScriptData           data;
    float                    time = {};  // seconds since the current time base
    CineCameraAngle          angle = {};
    float                    fov = {};
    MathVec3                 target = {};
    CineGameCamera           game = {};
    float                    heightOffset = {};  // taken from the eye's z
    bool                     cameraInit = {};
    bool                     lookAtBlend = {};
    bool                     ending = {};
    unsigned                 scheduled = {};  // events made, against CINE_SCRIPT_EVENT_LIMIT
    TArray<CineAngleEvent>   angleEvents;
    TArray<CineFovEvent>     fovEvents;
    TArray<CineGenericEvent> genericEvents;
    TArray<CineLookAtEvent>  lookAtEvents;
};

// The current map's id for log lines, 0 without a map.
unsigned CineRunMapId ();
// The game camera from its eye and target; the field of view is kept.
// The eye must not lie straight above or below the target (assertion).
CineGameCamera CineGameCameraFrom (const MathVec3 & eye, const MathVec3 & target, float fov);
// Takes the game camera over (the game's field of view becomes the default).
void CineRunBegin (CineRun * run, const CineGameCamera & game);
// Schedules a scene's statements from the current time; scene 1 restarts the
// clock from the game camera given; a scene the script lacks does nothing.
void CineRunStartScene (CineRun * run, unsigned scene, const CineGameCamera & game);
// Moves the clock and the camera's keys. Look-at keys on characters follow
// their agents' views; a token that cannot be resolved is logged and leaves
// the target where it was.
void CineRunUpdate (CineRun * run, float elapsedSeconds);
// The camera the game view gets: false, with a log line and the outputs
// untouched, while the angle's distance is 0. flags: bit 1 while the look-at
// blends.
bool CineRunGetCamera (const CineRun & run, MathVec3 * eye, MathVec3 * target, float * fov, unsigned * flags);
// Moves the next due generic statement out of its list: false when none is due.
bool CineRunTakeDue (CineRun * run, CineGenericEvent * event);
// Schedules the statements of a Repeat's tag group again after the repeat's
// own time, each Repeat among them with one count less.
void CineRunRepeat (CineRun * run, const CineGenericEvent & repeat);
// Empties every list and puts the game camera back: the cinematic ends at the
// next update.
void CineRunStop (CineRun * run);
