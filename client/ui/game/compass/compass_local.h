#pragma once
// What the compass's files share: the radar geometry every layer uses, the
// frame's record and the layers it owns. Geometry runs in single precision
// on purpose: the aspect test of the radar rect holds in float only.

#include "client/ui/game/compass/compass.h"
#include "engine/gr/img/img.h"
#include "base/rtl/math.h"
#include "engine/frame/frdraw.h"
#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/sizedops.h"
#include "engine/gr/grmodel.h"
#include "engine/services/mathsmooth.h"
#include "engine/sound/snd.h"
#include "engine/path/path.h"

constexpr float    COMPASS_DISC_RADIUS    = 0.40625f;    // of the radar's side
constexpr float    COMPASS_RIM_WORLD      = 4500;        // world units at the rim
constexpr float    COMPASS_RADAR_TO_WORLD = 11076.923f;  // COMPASS_RIM_WORLD / COMPASS_DISC_RADIUS
constexpr float    COMPASS_ASPECT         = 1.1f;        // height : width
constexpr unsigned COMPASS_FLAG_NONE      = AI_COMMAND_FLAGS;
constexpr unsigned COMPASS_RING_FLAGS     = 4;           // flag buttons on the ring: flags 0..3
constexpr unsigned COMPASS_RENDER_LAYER   = 6;
constexpr float    COMPASS_DISC_R2        = COMPASS_DISC_RADIUS * COMPASS_DISC_RADIUS;
constexpr unsigned COMPASS_PREF_NORTH_UP  = 92;

// ---------------------------------------------------------------------------
// Radar geometry (compassgeom.cpp)
// ---------------------------------------------------------------------------

// The radar square of a frame of width x height: y from height - side to
// height; the strip from y = 0 to it holds the ring of buttons.
MathRect CompassRadarRect (float width, float height);
// The size the frame keeps: width : height = 1 : COMPASS_ASPECT.
MathVec2 CompassMeasure (const MathVec2 & size);
// rotation is (c, d), a unit vector; centre in world units. Radar points
// are in the frame's own coordinates.
MathVec2 CompassWorldToRadar (const MathRect & rect, const MathVec2 & centre, const MathVec2 & rotation,
                              const MathVec2 & world);
MathVec2 CompassRadarToWorld (const MathRect & rect, const MathVec2 & centre, const MathVec2 & rotation,
                              const MathVec2 & radar);
// Takes the horizontal part of the camera's view vector, normalised, unless
// the camera looks (nearly) straight down; false then, and *direction stays.
bool     CompassUpdateDirection (MathVec2 * direction, const MathVec3 & view);

// The offset of a world point from the centre in radar units, before the
// turn; the offset turned into the frame's coordinates; an offset scaled
// down to the radius when it reaches beyond it.
MathVec2 CompassWorldOffset (const MathVec2 & centre, const MathVec2 & world);
MathVec2 CompassOffsetToRadar (const MathRect & rect, const MathVec2 & rotation, const MathVec2 & offset);
MathVec2 CompassClipOffset (const MathVec2 & offset, float radius);

constexpr uint32_t COMPASS_MATERIAL_FLAGS  = 992;
constexpr unsigned COMPASS_LAYOUT_CENTRED  = 0;  // texture coordinates -1..1 over a built shape
constexpr unsigned COMPASS_ART_LAYERS_MAX  = 3;

// Texture matrix rows (d, c, 0, offset.x), (c, -d, 0, offset.y), (0, 0, 1, 0)
// after a uniform scale, stored as the model's texture transform index.
void CompassSetTextureTransform (HGrModel model, unsigned index, const MathVec2 & rotation, const MathVec2 & offset,
                                 float scale);

// A unit quad {0, 0}..{1, 1} on the compass's render layer, its layers
// sampling archive textures.
struct CompassArtLayers {
    unsigned       count;
    const uint32_t * fileIds;
    const unsigned * texOps;
    const uint32_t * layerFlags;
    const int *      transforms;  // texture transform of each layer
    uint32_t       textureFlags;
    unsigned       sortGroup;
};
HGrModel CompassCreateArtQuad (const CompassArtLayers & art);

// Vertices of the layers' dynamic geometry: position, colour, texture.
struct CompassColorVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
constexpr uint32_t COMPASS_FVF_COLOR_UV = 265;
constexpr float    COMPASS_CLIP_RADIUS  = 0.375f;  // pings and drawings stay inside it

// The quad (centre ± half) with the texture rect {u0, v0, u1, v1}: four
// vertices, v0 on the upper edge; its six indices as quad number quad.
void CompassWriteQuad (CompassColorVertex * vertices, const MathVec2 & centre, float half, uint32_t color,
                       const MathRect & uv);
void CompassWriteQuadIndices (uint16_t * indices, unsigned quad);
// A one-layer material over the texture, or over the archive file.
HGrMaterial CompassCreateMaterial (HGrTexture texture, unsigned texOp, uint32_t layerFlags, unsigned sortGroup);
HGrMaterial CompassLoadMaterial (uint32_t fileId, unsigned texOp, uint32_t layerFlags, unsigned sortGroup);
// A quad {-0.5, -0.5}..{0.5, 0.5} on the compass's render layer.
HGrModel CompassCreateSprite (uint32_t fileId, unsigned texOp, uint32_t layerFlags, unsigned sortGroup);
// A model over dynamic geometry on the compass's render layer; the material
// goes with it.
HGrModel CompassCreateDynaModel (HGrDynaset dynaset, HGrMaterial material);
// World transform 0: translation to the point, turn by angle about -z, then
// the uniform scale.
void     CompassPlaceModel (HGrModel model, const MathVec2 & point, float scale, float angle = 0);
// The bound every dynamic layer unlocks with.
void     CompassUnlockVertices (HGrDynaset dynaset, bool empty);

// ---------------------------------------------------------------------------
// Flags (compassint.cpp)
// ---------------------------------------------------------------------------

// Whether flag k (< AI_COMMAND_FLAGS) can be commanded now.
bool     CompassIsFlagAvailable (unsigned flag);
// Whether the server holds a position for flag k (< AI_COMMAND_FLAGS).
bool     CompassIsFlagPlaced (unsigned flag);
// The agent of hero record k = 1..7, 0 when there is none.
unsigned CompassGetFlagAgent (unsigned flag);
// The flag of the hero agent: its place 1..7 among the records, 0 beyond.
unsigned CompassGetHeroFlag (unsigned agent);

// ---------------------------------------------------------------------------
// The ring of flag buttons (compassaicontrol.cpp)
// ---------------------------------------------------------------------------

constexpr unsigned COMPASS_TOOLTIP_NONE = 7;

struct CompassAiControl {
    unsigned        hoveredButton = COMPASS_FLAG_NONE;  // 0..3
    unsigned        tooltipKind   = COMPASS_TOOLTIP_NONE;
    HFrameImageList buttonImages  = nullptr;
    bool            hoverClear    = false;
    float           width         = 0;
    float           height        = 0;
    HGrModel        ringModel     = nullptr;
};

// The ring button under a point: a flag button or COMPASS_FLAG_NONE, and
// whether the point is on the clear button while some flag is placed.
struct CompassRingHit {
    unsigned button;
    bool     clear;
};

CompassAiControl * CompassAiControlCreate (float size, HFrameImageList buttonImages);
void               CompassAiControlDestroy (CompassAiControl * control);
void               CompassAiControlSetSize (CompassAiControl * control, float size);
// The ring, the buttons and the tooltip; only the layers the paint asks for.
void               CompassAiControlDraw (CompassAiControl * control, FrameId frameId, uint32_t layerMask);
CompassRingHit     CompassAiControlButtonAt (const CompassAiControl & control, const MathVec2 & point);
// Rect of flag button 0..3, or of the clear button for COMPASS_RING_FLAGS.
MathRect           CompassAiControlButtonRect (const CompassAiControl & control, unsigned button);
// The image of flag button 0..3, or of the clear button for COMPASS_RING_FLAGS.
unsigned           CompassAiControlButtonImage (const CompassAiControl & control, FrameId frameId, unsigned button);
void               CompassAiControlUpdateHover (CompassAiControl * control, FrameId frameId, const MathVec2 & point);
void               CompassAiControlLeave (CompassAiControl * control, FrameId frameId);
// Any hover, or the point on the arc of buttons.
bool               CompassAiControlHitTest (const CompassAiControl & control, const MathVec2 & point);

// ---------------------------------------------------------------------------
// The ground under the radar (compassmap.cpp)
// ---------------------------------------------------------------------------

constexpr unsigned COMPASS_MAP_CHUNKS = 4;

struct CompassTexelRect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// A DXT1 picture and its size in texels.
struct CompassMapImage {
    ImgLevelChain bits = nullptr;
    Coord2u       dims = {};
};

struct CompassMapChunk {
    int32_t         x     = -1;
    int32_t         y     = -1;
    CompassMapImage image;
    uint32_t        stamp = 0;
};

struct CompassMap {
    ImgLevelChain    texels = nullptr;  // size x size texels of DXT1 blocks, one level
    uint8_t *        bits   = nullptr;  // its blocks, row-major
    unsigned         size = 0;
    CompassMapChunk  chunkCache[COMPASS_MAP_CHUNKS];
    CompassMapImage  missionImage;
    bool             missionImageTried = false;
    uint32_t         stamp = 0;
    uint32_t         world = 0;
    CompassMapImage  fillImage;
    HGrModel         disc = nullptr;
    MathRect         rect = {};
    CompassTexelRect gridRect = {};
    MathRect         mapRect = {};
    CompassTexelRect filled = {};
    unsigned         textureCount = 0;  // textures made so far
};

CompassMap * CompassMapCreate (const MathRect & rect);
void         CompassMapDestroy (CompassMap * map);
void         CompassMapSetRect (CompassMap * map, const MathRect & rect);
void         CompassMapUpdate (CompassMap * map, const MathVec2 & centre, const MathVec2 & rotation);

// ---------------------------------------------------------------------------
// The ring art over the radar (compassmodel.cpp)
// ---------------------------------------------------------------------------

struct CompassModel {
    HGrModel model = nullptr;
    MathRect rect  = {};
};

CompassModel * CompassModelCreate (const MathRect & rect);
void           CompassModelDestroy (CompassModel * model);
void           CompassModelSetRect (CompassModel * model, const MathRect & rect);
void           CompassModelUpdate (CompassModel * model, const MathVec2 & rotation);

// ---------------------------------------------------------------------------
// Map markers (compassmarker.cpp)
// ---------------------------------------------------------------------------

constexpr unsigned COMPASS_MARKER_PAGE_CELLS = 16;
constexpr uint32_t COMPASS_MARKER_NO_CELL    = 0xFFFFFFFF;

// One marker seen; centre is where it was last drawn on the radar.
struct CompassMarkerSlot {
    uint32_t markerId;
    uint32_t visible;
    uint32_t cell;
    MathVec2 centre;
};

// An icon atlas of 4 x 4 cells of 32 texels and the quads drawn from it.
struct CompassMarkerPage {
    HGrTexture texture;
    HGrDynaset dynaset;
    HGrModel   model;
};

struct CompassMarkers {
    MathRect                  rect = {};
    CompassTexelRect          gridOrigin = {};
    TArray<CompassMarkerSlot> slots{ 12 };  // ordered by marker id; ids come from the server
    TArray<CompassMarkerPage> pages{ 9 };
    unsigned                  nextCell = 0;
    uint32_t                  hoveredMarker = 0;
};

// What the pointer points at: a marker id (0 = none) and its world place.
struct CompassMarkerHit {
    uint32_t markerId;
    MathVec2 world;
};

CompassMarkers * CompassMarkersCreate (const MathRect & rect);
void             CompassMarkersDestroy (CompassMarkers * markers);
void             CompassMarkersSetRect (CompassMarkers * markers, const MathRect & rect);
// Only to the layers of layerMask that the content build asks for.
void             CompassMarkersAddModels (const CompassMarkers & markers, FrameId frameId, uint32_t layerMask);
void             CompassMarkersRefreshAll (CompassMarkers * markers);
void             CompassMarkersAddOrRefresh (CompassMarkers * markers, uint32_t markerId);
void             CompassMarkersLayout (CompassMarkers * markers, const MathVec2 & centre, const MathVec2 & rotation);
// The shown marker drawn nearest the radar point, within 0.046875 of the
// radar's height; the first on ties.
CompassMarkerHit CompassMarkersFindAt (const CompassMarkers & markers, const MathVec2 & point);
// The last shown marker within 0.046875 radar units of the world point.
uint32_t         CompassMarkersFindNear (const CompassMarkers & markers, const MathVec2 & world);
// The opacity of a marker at radar distance g (radar units) from the centre.
uint8_t          CompassMarkerAlpha (float distance, bool hovered);

// ---------------------------------------------------------------------------
// Agents, selection and quest target (compasstarget.cpp)
// ---------------------------------------------------------------------------

enum CompassDotStyle : uint8_t {
    COMPASS_DOT_PLAIN,
    COMPASS_DOT_DIMMED,
    COMPASS_DOT_SECOND_SHAPE,
};

struct CompassTarget {
    TArray<unsigned>        agents{ 64 };  // drawn this frame, in drawing order
    TArray<CompassDotStyle> styles{ 64 };  // of agents
    HGrDynaset              dotGeometry = nullptr;
    FrameId                 frameId = 0;
    TArray<unsigned>        found{ 64 };
    HGrModel                dotModel = nullptr;
    MathVec2                centre = {};
    MathVec2                facing = {};
    TArray<MathVec2>        dotPositions{ 32 };
    int32_t                 questId = -1;
    MathVec2                questPos = {};
    HGrModel                questModel = nullptr;
    float                   questAngle = 0;
    float                   questSize  = 0;  // size factor of the last update
    MathRect                rect = {};
    unsigned                highlighted = 0;
    bool                    selectionShown = false;
    bool                    ownArrowShown  = false;
    HGrModel                selectionModel = nullptr;
    HGrModel                ownArrowModel  = nullptr;
};

constexpr FrameChildCode COMPASS_CHILD_QUEST_EFFECT = 0;

CompassTarget * CompassTargetCreate (FrameId frameId, const MathRect & rect);
void            CompassTargetDestroy (CompassTarget * target);
void            CompassTargetSetRect (CompassTarget * target, const MathRect & rect);
void            CompassTargetAddModels (const CompassTarget & target, FrameId frameId, uint32_t layerMask);
// With the effect the compass gets the arrival mark as child 0 and a sound.
void            CompassTargetSetQuest (CompassTarget * target, int32_t questId, const MathVec2 & position, bool effect);
void            CompassTargetClearQuest (CompassTarget * target);
void            CompassTargetUpdate (CompassTarget * target, const MathVec2 & centre, const MathVec2 & rotation,
                                     const MathVec2 & facing, float seconds);
bool            CompassTargetHasQuest (const CompassTarget & target);

// ---------------------------------------------------------------------------
// The canvas: pings, drawings, the shown path and the flag icons
// (compasscanvas.cpp, compassstroke.cpp, compassflagcmd.cpp). Times are
// milliseconds of the caller's clock; points handed in are world points.
// ---------------------------------------------------------------------------

constexpr unsigned COMPASS_MAX_PINGS       = 8;
constexpr unsigned COMPASS_STROKE_IDS      = 8;     // own stroke ids queued at creation
constexpr int32_t  COMPASS_PATH_OWNER      = -1;    // owner and id of the shown path
constexpr uint32_t COMPASS_PING_RED        = 0xFFFF0000;
constexpr float    COMPASS_KNOT_WORLD      = 96;    // world units a step of a sent knot or ping
constexpr unsigned COMPASS_KNOTS_PER_STROKE = 256;  // kept; older ones give way
constexpr unsigned COMPASS_KNOTS_IN_ALL     = 2048;  // keeps the ribbon within 16-bit indices

struct CompassKnot {
    uint32_t time;  // shown from
    float    age;   // seconds
    float    x, y;
};

// A knot as sent: x, y in steps of 96 world units.
struct CompassKnotWord {
    int32_t xy[2];
};

// Keyed by {owner, stroke id}; the owner is the agent who drew it, 0 the
// player, COMPASS_PATH_OWNER the shown path.
struct CompassStroke : THashKey8 {
    CompassStroke (int32_t owner, int32_t id, uint32_t color)
    : THashKey8((uint32_t) owner, (uint32_t) id), color(color) {}

    int32_t Owner () const { return (int32_t) GetWords()[0]; }
    int32_t Id () const { return (int32_t) GetWords()[1]; }

    uint32_t            color;
    TArray<CompassKnot> knots{ 16 };
    THashLink           hashLink;
};

enum CompassPingKind : unsigned {
    COMPASS_PING_POINT,
    COMPASS_PING_AGENT,
};

struct CompassPing {
    float           age;
    unsigned        agent;
    uint32_t        color;
    HGrModel        icon;
    HGrModel        ring;
    MathVec2        world;
    HSound          sound;
    CompassPingKind kind;
};

struct CompassFlagIcon {
    HGrModel icon;
    MathVec2 world;
    unsigned image;  // of the flag images, for tests
};

struct CompassCanvas {
    CompassFlagIcon          flags[AI_COMMAND_FLAGS] = {};
    HGrDynaset               strokeGeometry = nullptr;
    FrameId                  frameId = 0;
    TArray<uint32_t>         freeStrokeIds{ 8 };  // taken from the front
    HFrameImageList          flagImages = nullptr;
    uint32_t                 lastKnotTime = 0;
    uint32_t                 lastUpdateTime = 0;
    HGrModel                 strokeModel = nullptr;
    bool                     drawing = false;
    uint32_t                 nextStrokeId = COMPASS_STROKE_IDS;
    TArray<CompassPing>      pings{ COMPASS_MAX_PINGS };
    MathRect                 rect = {};
    uint32_t                 currentStrokeId = 0;
    THash<CompassStroke, THashKey8> strokes{ &CompassStroke::hashLink };  // oldest first
    TArray<CompassKnotWord>  outgoingKnots{ 32 };
    int32_t                  sendCountdown = 250;
    TArray<MathVec2>         points{ 32 };
    TArray<float>            intensities{ 64 };
    TArray<uint32_t>         strokeColors{ 64 };
    TArray<uint32_t>         strokeKnotCounts{ 64 };
    unsigned                 vertexCount = 0;  // of the last rebuild
    unsigned                 indexCount  = 0;
};

CompassCanvas * CompassCanvasCreate (FrameId frameId, const MathRect & rect, HFrameImageList flagImages, uint32_t now);
void            CompassCanvasDestroy (CompassCanvas * canvas);
void            CompassCanvasSetRect (CompassCanvas * canvas, const MathRect & rect);
void            CompassCanvasAddModels (const CompassCanvas & canvas, FrameId frameId, uint32_t layerMask);
void            CompassCanvasUpdate (CompassCanvas * canvas, uint32_t now, const MathVec2 & centre,
                                     const MathVec2 & rotation);
void            CompassCanvasAddPing (CompassCanvas * canvas, const MathVec2 & world, uint32_t color, unsigned agent);

// Own drawing: begin, extend and end the stroke at world points.
void CompassCanvasBeginStroke (CompassCanvas * canvas, const MathVec2 & world, uint32_t now);
void CompassCanvasMoveStroke (CompassCanvas * canvas, const MathVec2 & world, uint32_t now);
void CompassCanvasEndStroke (CompassCanvas * canvas, const MathVec2 & world);
// A party member's knots, in steps of 96 world units.
void CompassCanvasAddMemberKnots (CompassCanvas * canvas, unsigned agent, uint32_t strokeId, unsigned count,
                                  const int32_t knots[][2], uint32_t now);
void CompassCanvasShowPath (CompassCanvas * canvas, unsigned count, const MathVec2 points[], uint32_t now);
// Steps the strokes by dt and rebuilds the ribbon; the points are the
// strokes' knots on the radar, y from the radar's top.
void CompassCanvasUpdateStrokes (CompassCanvas * canvas, uint32_t now, float dt, const MathVec2 & centre,
                                 const MathVec2 & rotation);
void CompassCanvasSendKnots (CompassCanvas * canvas, uint32_t elapsed);
CompassStroke * CompassCanvasFindStroke (const CompassCanvas & canvas, int32_t owner, int32_t id);
// The ribbon's centre line between knots i and i+1 of points at t (0..1),
// as a uniform Catmull-Rom spline with the ends repeated.
MathVec2 CompassStrokeSpline (const MathVec2 * points, unsigned count, unsigned i, float t);

// Flag commands, sent only on a game map; flag 0 is the party's.
void CompassCanvasSendFlag (unsigned flag, const MathVec2 & world, uint32_t plane);
void CompassCanvasPlaceFlagAtScreen (unsigned flag, const MathVec2 & screen);
void CompassCanvasClearFlag (unsigned flag);
void CompassCanvasClearAllFlags ();
// Shows flag n at the world point, or hides it for (+inf, +inf, plane 0).
void CompassCanvasShowFlag (CompassCanvas * canvas, unsigned flag, const MapPoint & point, bool onMarker);
// A flag the server held already: its plain icon, no sound.
void CompassCanvasShowPlacedFlag (CompassCanvas * canvas, unsigned flag, const MathVec2 & world);
void CompassCanvasUpdateFlags (CompassCanvas * canvas, const MathVec2 & centre, const MathVec2 & rotation);

// ---------------------------------------------------------------------------
// The frame (compass.cpp, compassflag.cpp)
// ---------------------------------------------------------------------------

struct Compass {
    uint32_t           selectedFlag = COMPASS_FLAG_NONE;
    MathVec2           direction    = { 0, 1 };  // last usable horizontal view direction
    bool               startDrag    = false;
    uint32_t           pendingFlag  = COMPASS_FLAG_NONE;  // hot key pressed once, timer running
    FrameId            frameId      = 0;
    SmoothVec2         centre;
    MathRect           rect = {};
    CompassAiControl * aiControl = nullptr;
    CompassModel *     model     = nullptr;
    CompassMap *       map       = nullptr;
    CompassMarkers *   markers   = nullptr;
    CompassTarget *    target    = nullptr;
    CompassCanvas *    canvas    = nullptr;
    uint32_t           hoverMarkerId = 0;
    HFrameImageList    buttonImages = nullptr;
    HFrameImageList    flagImages   = nullptr;
};

constexpr uint32_t COMPASS_TIMER_FLAG_KEY = 0;
constexpr float    COMPASS_FLAG_KEY_SECS  = 0.2f;

// The record of a compass frame (tests read it).
Compass * CompassGet (FrameId frameId);
void      CompassPreRender (Compass * compass, float seconds);
void      CompassOnFlagKey (Compass * compass, unsigned flag);
void      CompassOnFlagTimer (Compass * compass);
void      CompassOnDrop (Compass * compass, const struct FrameDragMsg & drop);
void      CompassOnMouseUp (Compass * compass, const MathVec2 & point);
void      CompassSelect (Compass * compass, unsigned flag);
void      CompassDeselect (Compass * compass);
bool      CompassIsOnDisc (const Compass & compass, const MathVec2 & point);
// The radar point in the world, turned as the camera looks now.
MathVec2  CompassPointToWorld (const Compass & compass, const MathVec2 & point);
// The selected flag, if any, at the radar point: on the marker there, else
// at the point when it lies on the disc.
void      CompassPlaceSelectedFlag (Compass * compass, const MathVec2 & point);

// ---------------------------------------------------------------------------
// The quest target's mark (compassquesteffect.cpp)
// ---------------------------------------------------------------------------

struct CompassQuestEffect {
    float       size    = 0;
    FrameId     frameId = 0;
    HGrModel    model   = nullptr;
    SmoothFloat scale;  // of both rings
    float       elapsed = 0;
};

// The record of an effect frame (tests read it).
CompassQuestEffect * CompassQuestEffectGet (FrameId frameId);
