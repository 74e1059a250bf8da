#pragma once
// The game screen's services to the rest of the UI: the game camera's
// settings, the camera placed at a map point, skill descriptions and the
// skill icon cache. Interactive thread only.

#include <cstdint>

#include "base/rtl/math.h"
#include "client/ui/game/indexmap/gmindexmap.h"
#include "engine/map/map.h"
#include "engine/text/text.h"

constexpr float GM_CAMERA_FOV_DEFAULT            = 75;  // degrees
constexpr float GM_CAMERA_ROTATION_SPEED_DEFAULT = 1;
constexpr float GM_CAMERA_ROTATION_SPEED_MIN     = 0.001f;
constexpr unsigned GM_SKILL_ICON_CACHE_KEEP      = 100;

void  GmApiSetCameraFov (float degrees);
float GmApiGetCameraFov ();
// speed at least GM_CAMERA_ROTATION_SPEED_MIN.
void  GmApiSetCameraRotationSpeed (float speed);
float GmApiGetCameraRotationSpeed ();
// Places the game camera behind the point, looking along angle (radians in
// the map plane) at it, and reports where it went. Needs a current map.
void  GmApiCameraFromMapPoint (const MapPoint & point, float angle, MathVec3 * eye, MathVec3 * target);
// Moves the game camera with the point it follows (a character's feet),
// keeping its distance and angle.
void  GmApiCameraFollow (const MathVec3 & point);
// The game camera; up is -z. While a cinematic holds the view, its camera.
void  GmApiGetCamera (MathVec3 * eye, MathVec3 * target);
// A cinematic's camera (field of view in degrees) in the game camera's place
// until it ends; the game camera keeps its own place for after.
void  GmApiSetCinematicCamera (const MathVec3 & eye, const MathVec3 & target, float fov);
void  GmApiEndCinematicCamera ();
// Turns the game camera about the point it looks at by turn radians in the
// map plane and raises it by tilt radians, and brings it nearer by zoom;
// never so near, so far, so low or so steep that the character it follows
// leaves the picture.
void  GmApiCameraOrbit (float turn, float tilt, float zoom);

// The seconds to show the text: longer texts stay longer.
float GmApiGetTextScale (const wchar_t * text);

// A mission's map type, or GM_TRAVEL_KIND_LOCKED while the own character
// can travel there neither by its port nor by an unlock. missionId < MISSIONS.
constexpr unsigned GM_TRAVEL_KIND_LOCKED = 10;
unsigned GmApiMissionTravelKind (unsigned missionId);

// The game camera's eye, target and field of view (degrees).
void GmCamGetView (MathVec3 * eye, MathVec3 * target, float * fov);
// Target minus eye of the game camera (kind 0) or of the observer's camera
// (kind 1), which looks through the game camera.
constexpr unsigned GM_CAM_VIEW_GAME     = 0;
constexpr unsigned GM_CAM_VIEW_OBSERVER = 1;
void GmCamGetViewVector (MathVec3 * vector, unsigned kind);

// Camera modes, each on or off; all off at start.
constexpr unsigned GM_CAM_MODES         = 32;
constexpr unsigned GM_CAM_MODE_OBSERVER = 8;  // the observer's automatic camera
bool GmCamGetMode (unsigned mode);
void GmCamSetMode (unsigned mode, bool on);

// The skill's concise (1) or long (0) description, an encoder result of the
// calling thread.
CodedText GmApiSkillDescription (unsigned skillId, unsigned concise);

void GmApiSkillIconCacheAddRef ();
void GmApiSkillIconCacheRelease ();
// Down to GM_SKILL_ICON_CACHE_KEEP unused icons.
void GmApiSkillIconCacheTrim ();
// fileIds may be null only when count is 0.
void GmApiSkillIconPreload (unsigned count, const uint32_t fileIds[]);

// The text naming an item type (100298 for none); the upgrades of filter
// flag 0x4000000 have a name of their own.
unsigned GmApiItemTypeTextId (unsigned itemType, uint32_t itemFlags);
