#pragma once
// The map window's parts, for its own files and its tests: the view (zoom,
// centre, bounds and the conversions between frame units, map pixels and
// world units), the layer interface, the window record and the layers'
// factories.

#include "client/ui/game/map/gmmaphelpers.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmodel.h"
#include "engine/services/mathsmooth.h"

#include "base/rtl/array.h"

constexpr float GM_MAP_ZOOM_MIN        = 1.0f;
constexpr float GM_MAP_ZOOM_MAX        = 3.5f;
constexpr float GM_MAP_ZOOM_WHOLE_MAP  = 2.5f;
constexpr float GM_MAP_WHEEL_PER_ZOOM  = 240;
constexpr float GM_MAP_DRAG_ZOOM_SCALE = 0.25f;

class GmMapWindowView {
public:
    virtual ~GmMapWindowView () = default;
    // The visible size and centre (map pixels), in and out.
    virtual void  AdjustViewport (MathVec2 * size, MathVec2 * centre);
    virtual float GetZoom () const;
    virtual bool  IsPannable () const { return true; }
    virtual void  SetCenter (const MathVec2 & point, bool immediate);

    // {width, height} / zoom.
    MathVec2 VisibleSize () const;
    // Frame units (-1..1, y up) to map pixels.
    MathVec2 MouseToMap (const MathVec2 & mouse) const;
    MathVec2 MapToWorld (const MathVec2 & point) const;
    MathVec2 Clamp (const MathVec2 & point) const;
    // The camera agent's, else the followed marker's, else the last point.
    MathVec2 GetPlayerPoint ();
    // The view and projection stacks for a layer's scene.
    void     SetLayerTransforms ();
    bool     IsCellExplored (const MathVec2 & point) const;

    MathVec2     playerPoint{};
    FrameId      frameId = 0;
    float        width = 0, height = 0;
    SmoothVec2   centre;
    MapPixelRect bounds{};
    uint32_t     world = 0;
    MapPixelRect mapRect{};
};

class GmMapFixedView : public GmMapWindowView {
public:
    void  AdjustViewport (MathVec2 * size, MathVec2 * centre) override;
    float GetZoom () const override { return 1.0f; }
    bool  IsPannable () const override { return false; }
    void  SetCenter (const MathVec2 & point, bool immediate) override;
};

class GmMapLayer {
public:
    explicit GmMapLayer (GmMapWindowView * view) : m_view(view) {}
    virtual ~GmMapLayer () = default;
    virtual void Update (float) {}
    virtual int  OnMouseDown (const FrameMouseMsg &) { return 0; }
    virtual void OnMouseMove (const FrameMouseMsg &) {}
    virtual void OnUiMsg (unsigned, const void *) {}
    virtual void OnZoomChanged () {}
    virtual void Render () {}
    virtual void RenderOverlay () {}

protected:
    GmMapWindowView * m_view;
};

struct GmMapWindow {
    float                frameWidth = 0, frameHeight = 0;
    uint32_t             dragging = 0;
    MathVec2             lastMouse{};
    FrameId              frameId = 0;
    MathVec2             lastPlayerPoint{};
    TArray<GmMapLayer *> layers{ 64 };
    float                arrowAlphaFactor = 1.0f;
    HGrModel             arrow            = nullptr;
    float                followPause      = 0;  // seconds
    GmMapWindowView *    view             = nullptr;
    MathVec2             calloutPoint{};
};

// The window of a frame running MapWindowProc, null for any other.
GmMapWindow * GmMapWindowGet (FrameId frameId);

// A tooltip with the coded text for the hovered point (frame units), or
// none with a null text.
void GmMapSetHoverTip (const GmMapWindowView & view, const FrameMouseMsg & mouse, const wchar_t * codedText);
// The fixed view's callout to the parent's point (parent units), added to
// the frame's content layer 0 over the frame's rect.
void GmMapBuildCallout (FrameId frameId, const MathRect & rect, const MathVec2 & parentPoint);
// The callout's four corners (frame units) and its triangles' indices; 0 to
// 6 indices: none with the point inside the narrowed rect.
unsigned GmMapCalloutTriangles (const MathRect & rect, const MathVec2 & point, float vertices[4][3], uint16_t indices[6]);
// A quad of format position, colour, uv: four vertices appended at v.
struct GmMapColorVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
constexpr uint32_t GM_MAP_FVF_COLOR_UV = 265;
void GmMapAddQuadIndices (uint16_t * indices, unsigned quad);

// The minimap of whole-map mode is cut into DXT1 tiles of 256 x 256 texels.
constexpr unsigned GM_MAP_MINIMAP_TILE       = 256;
constexpr unsigned GM_MAP_MINIMAP_TILE_BLOCKS = GM_MAP_MINIMAP_TILE / 4;
constexpr unsigned GM_MAP_MINIMAP_TILE_BYTES  = GM_MAP_MINIMAP_TILE_BLOCKS * GM_MAP_MINIMAP_TILE_BLOCKS * 8;
// Tile (column, row) of the DXT1 blocks of a picture of dims texels, of
// which bytes are present: the blocks the picture holds, zero elsewhere.
void GmMapCutMinimapTile (const uint8_t * blocks, size_t bytes, unsigned width, unsigned height, unsigned column,
                          unsigned row, uint8_t tile[GM_MAP_MINIMAP_TILE_BYTES]);
