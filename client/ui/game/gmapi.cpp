#include "client/ui/game/gmapi.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmsk.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// The camera stands this far behind and above the point it looks at, which
// is this high over the ground (altitudes grow toward -z).
constexpr float GM_CAMERA_DISTANCE      = 600;
constexpr float GM_CAMERA_HEIGHT        = 250;
constexpr float GM_CAMERA_TARGET_HEIGHT = 80;
// The player's orbit: nearer, the character fills the picture; farther, it
// shrinks to a few pixels. Low, the ground in front hides it; straight down,
// the view has no up.
constexpr float GM_CAMERA_DISTANCE_MIN  = 200;
constexpr float GM_CAMERA_DISTANCE_MAX  = 1500;
constexpr float GM_CAMERA_PITCH_MIN     = 0.1f;
constexpr float GM_CAMERA_PITCH_MAX     = 1.3f;

// Reached by its port, or unlocked by the character.
constexpr uint32_t GM_MISSION_FLAG_REACHED = 0x10000;

constexpr float GM_TEXT_SECONDS_BASE     = 1;
constexpr float GM_TEXT_SECONDS_PER_CHAR = 0.075f;

struct GmCamera {
    float    fov           = GM_CAMERA_FOV_DEFAULT;
    float    rotationSpeed = GM_CAMERA_ROTATION_SPEED_DEFAULT;
    MathVec3 eye           = { 0, -GM_CAMERA_DISTANCE, -GM_CAMERA_HEIGHT };
    MathVec3 target        = { 0, 0, -GM_CAMERA_TARGET_HEIGHT };
    uint32_t modes         = 0;
    // A cinematic's camera, in place of the game camera while it runs.
    bool     cinematic       = false;
    MathVec3 cinematicEye    = {};
    MathVec3 cinematicTarget = {};
    float    cinematicFov    = GM_CAMERA_FOV_DEFAULT;
};

GmCamera s_gmCamera;

} // namespace

void GmApiSetCameraFov (float degrees) {
    ASSERT(degrees > 0 && degrees < 180);
    s_gmCamera.fov = degrees;
}

float GmApiGetCameraFov () {
    return s_gmCamera.cinematic ? s_gmCamera.cinematicFov : s_gmCamera.fov;
}

void GmApiSetCameraRotationSpeed (float speed) {
    ASSERT(speed >= GM_CAMERA_ROTATION_SPEED_MIN);
    s_gmCamera.rotationSpeed = speed;
}

float GmApiGetCameraRotationSpeed () {
    return s_gmCamera.rotationSpeed;
}

void GmApiCameraFromMapPoint (const MapPoint & point, float angle, MathVec3 * eye, MathVec3 * target) {
    ASSERT(eye && target);
    ASSERT(MapIsCreated());
    const float ground = MapGetAltitude(point);
    s_gmCamera.target  = { point.x, point.y, ground - GM_CAMERA_TARGET_HEIGHT };
    s_gmCamera.eye     = { point.x - std::cos(angle) * GM_CAMERA_DISTANCE, point.y - std::sin(angle) * GM_CAMERA_DISTANCE,
                           ground - GM_CAMERA_HEIGHT };
    *eye    = s_gmCamera.eye;
    *target = s_gmCamera.target;
}

void GmApiCameraFollow (const MathVec3 & point) {
    const MathVec3 behind = { s_gmCamera.eye.x - s_gmCamera.target.x, s_gmCamera.eye.y - s_gmCamera.target.y,
                              s_gmCamera.eye.z - s_gmCamera.target.z };
    s_gmCamera.target     = { point.x, point.y, point.z - GM_CAMERA_TARGET_HEIGHT };
    s_gmCamera.eye        = { point.x + behind.x, point.y + behind.y, s_gmCamera.target.z + behind.z };
}

void GmApiCameraOrbit (float turn, float tilt, float zoom) {
    const MathVec3 & target = s_gmCamera.target;
    const MathVec3   behind = { s_gmCamera.eye.x - target.x, s_gmCamera.eye.y - target.y, s_gmCamera.eye.z - target.z };
    const float      across = std::hypot(behind.x, behind.y);
    const float      yaw    = std::atan2(behind.y, behind.x) + turn;
    const float      pitch  = std::clamp(std::atan2(-behind.z, across) + tilt, GM_CAMERA_PITCH_MIN, GM_CAMERA_PITCH_MAX);
    const float      length = std::clamp(std::hypot(across, behind.z) - zoom, GM_CAMERA_DISTANCE_MIN, GM_CAMERA_DISTANCE_MAX);
    s_gmCamera.eye = { target.x + std::cos(pitch) * length * std::cos(yaw), target.y + std::cos(pitch) * length * std::sin(yaw),
                       target.z - std::sin(pitch) * length };
}

void GmApiGetCamera (MathVec3 * eye, MathVec3 * target) {
    ASSERT(eye && target);
    *eye    = s_gmCamera.cinematic ? s_gmCamera.cinematicEye : s_gmCamera.eye;
    *target = s_gmCamera.cinematic ? s_gmCamera.cinematicTarget : s_gmCamera.target;
}

// A script's field of view outside the game camera's range keeps the last.
void GmApiSetCinematicCamera (const MathVec3 & eye, const MathVec3 & target, float fov) {
    s_gmCamera.cinematic       = true;
    s_gmCamera.cinematicEye    = eye;
    s_gmCamera.cinematicTarget = target;
    if (fov > 0 && fov < 180)
        s_gmCamera.cinematicFov = fov;
}

void GmApiEndCinematicCamera () {
    s_gmCamera.cinematic = false;
}

CodedText GmApiSkillDescription (unsigned skillId, unsigned concise) {
    return GmSkGetDescriptionAllRanks(skillId, concise != 0);
}

void GmApiSkillIconCacheAddRef () {
    SkillImageIconCacheAddRef();
}

void GmApiSkillIconCacheRelease () {
    SkillImageIconCacheRelease();
}

void GmApiSkillIconCacheTrim () {
    SkillImageIconCacheTrim(GM_SKILL_ICON_CACHE_KEEP);
}

void GmApiSkillIconPreload (unsigned count, const uint32_t fileIds[]) {
    ASSERT(fileIds || !count);
    SkillImagePreloadIcons(count, fileIds);
}

float GmApiGetTextScale (const wchar_t * text) {
    ASSERT(text);
    return GM_TEXT_SECONDS_BASE + GM_TEXT_SECONDS_PER_CHAR * (float) std::wcslen(text);
}

unsigned GmApiMissionTravelKind (unsigned missionId) {
    ASSERT(missionId < MISSIONS);
    const ConstMissionClientData & mission = ConstMissionGetClientData(missionId);
    if (!(mission.flags & GM_MISSION_FLAG_REACHED) && !CharCliGetUnlockBits()->BitTest(missionId))
        return GM_TRAVEL_KIND_LOCKED;
    return mission.mapType;
}

void GmCamGetView (MathVec3 * eye, MathVec3 * target, float * fov) {
    ASSERT(fov);
    GmApiGetCamera(eye, target);
    *fov = GmApiGetCameraFov();
}

void GmCamGetViewVector (MathVec3 * vector, unsigned kind) {
    ASSERT(vector);
    ASSERT(kind == GM_CAM_VIEW_GAME || kind == GM_CAM_VIEW_OBSERVER);
    *vector = { s_gmCamera.target.x - s_gmCamera.eye.x, s_gmCamera.target.y - s_gmCamera.eye.y,
                s_gmCamera.target.z - s_gmCamera.eye.z };
}

bool GmCamGetMode (unsigned mode) {
    ASSERT(mode < GM_CAM_MODES);
    return (s_gmCamera.modes >> mode) & 1;
}

void GmCamSetMode (unsigned mode, bool on) {
    ASSERT(mode < GM_CAM_MODES);
    s_gmCamera.modes = on ? s_gmCamera.modes | (1u << mode) : s_gmCamera.modes & ~(1u << mode);
}

unsigned GmApiItemTypeTextId (unsigned itemType, uint32_t itemFlags) {
    constexpr uint32_t GM_ITEM_FLAG_OWN_NAME  = 0x4000000;
    constexpr unsigned GM_TEXT_OWN_NAME_TYPES = 39906;
    return (itemFlags & GM_ITEM_FLAG_OWN_NAME) ? GM_TEXT_OWN_NAME_TYPES : ItemTypeGetTextId(itemType);
}
