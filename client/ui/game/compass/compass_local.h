#pragma once
// What the compass's files share: the radar geometry every layer uses, the
// frame's record and the layers it owns. Geometry runs in single precision
// on purpose: the aspect test of the radar rect holds in float only.

#include "client/ui/game/compass/compass.h"
#include "engine/gr/img/img.h"
#include "base/rtl/math.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grmodel.h"
#include "engine/services/mathsmooth.h"

constexpr float    COMPASS_DISC_RADIUS    = 0.40625f;    // of the radar's side
constexpr float    COMPASS_RIM_WORLD      = 4500;        // world units at the rim
constexpr float    COMPASS_RADAR_TO_WORLD = 11076.923f;  // COMPASS_RIM_WORLD / COMPASS_DISC_RADIUS
constexpr float    COMPASS_ASPECT         = 1.1f;        // height : width
constexpr unsigned COMPASS_FLAG_NONE      = AI_COMMAND_FLAGS;
constexpr unsigned COMPASS_RING_FLAGS     = 4;           // flag buttons on the ring: flags 0..3
constexpr unsigned COMPASS_RENDER_LAYER   = 6;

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

// ---------------------------------------------------------------------------
// Flags (compassint.cpp)
// ---------------------------------------------------------------------------

// Whether flag k (< AI_COMMAND_FLAGS) can be commanded now.
bool     CompassIsFlagAvailable (unsigned flag);
// Whether the server holds a position for flag k (< AI_COMMAND_FLAGS).
bool     CompassIsFlagPlaced (unsigned flag);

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
