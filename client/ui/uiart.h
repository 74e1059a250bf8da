#pragma once
// The game's common art and the small drawing helpers many screens share:
// banner, highlight frame, bottom bar, icon quads, the panel, marker and small
// button looks, and the anchor choice for placing a window. Art is named by
// archive file id; all calls run on the UI thread and, where they draw, only
// while the frame's layer paints.

#include "base/rtl/file.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grgeo.h"

// The archive art the UI draws (file ids; art sizes in texels).
enum : uint32_t {
    UI_ART_HIGHLIGHT                 = 122679,  // 16 x 16
    UI_ART_HIGHLIGHT_PRESSED         = 122681,
    UI_ART_HIGHLIGHT_PRESSED_HOVERED = 122683,
    UI_ART_BANNER                    = 164426,  // 256 x 64
    UI_ART_BOTTOM_BAR                = 205455,  // 512 x 256
    UI_ART_PANEL                     = 164437,  // 128 x 128
    UI_ART_SMALL_BUTTON              = 151338,  // 64 x 32: three 32 x 16 images
    UI_ART_MARKER                    = 192402,  // 16 x 16
    UI_ART_HOVER_GLOW                = 134700,  // 32 x 32, over a hovered button or drop list
};

// Material arguments of plain art: texture operation 7, no layer flags.
constexpr unsigned UI_ART_TEX_OP      = 7;
constexpr uint32_t UI_ART_LAYER_FLAGS = 0;
// The hover glow's: added on top of what lies below.
constexpr unsigned UI_ART_GLOW_TEX_OP      = 14;
constexpr uint32_t UI_ART_GLOW_LAYER_FLAGS = 0x100000;

// The game's text colours (ARGB).
constexpr Argb UI_TEXT_COLOR_NORMAL   = 0xfff0f0f0;
constexpr Argb UI_TEXT_COLOR_SELECTED = 0xffffeab8;  // also hovered
constexpr Argb UI_TEXT_COLOR_DISABLED = 0xffa0a0a0;
constexpr Argb UI_TEXT_COLOR_TITLE    = 0xffdcdcdc;

// The path the frame's art functions take for an archive file id (not 0).
class UiArtName {
public:
    explicit UiArtName (uint32_t fileId) { MakeArchiveFilePath(m_path, fileId); }
    operator const wchar_t * () const { return m_path; }

private:
    wchar_t m_path[FILE_ID_MAX_PATH];
};

// Nine-part frame art over rect and a whole-texture quad of art.
void UiArtDrawFrame (FrameId frameId, const MathRect & rect, uint32_t artId, const Coord2u & artDims, unsigned layer,
                     HGrModel * out = nullptr);
void UiArtDrawImage (FrameId frameId, const MathRect & rect, uint32_t artId, const Coord2u & artDims, unsigned layer,
                     unsigned texOp = UI_ART_TEX_OP, uint32_t layerFlags = UI_ART_LAYER_FLAGS, HGrModel * out = nullptr);

void UiArtDrawBanner (FrameId frameId, const MathVec2 & size, unsigned layer);

// A class-wide image list cut from one art file: made when the class's
// procedure first serves a frame (FRAME_MSG_CLASS_INIT, asserting the
// expression named when one exists) and closed at FRAME_MSG_CLASS_SHUTDOWN.
// True for those two messages, which the procedure then answers with 1.
struct UiArtImageList {
    int         format;
    unsigned    texOp;
    uint32_t    layerFlags;
    Coord2u     imgDims;
    Coord2u     artDims;
    uint32_t    artId;
    unsigned    imageCount;
    const char * notMade;  // the invariant's text, as "!s_iconImageList"
};
bool UiArtImageListClassMsg (unsigned msgId, const UiArtImageList & art, HFrameImageList * list);
// The highlight frame grown by 2 around rect; false, drawing nothing, when
// neither flag is set. out (may be null) receives the caller's handle.
bool UiArtDrawHighlight (FrameId frameId, const MathRect & rect, unsigned layer, bool pressed, bool highlighted,
                         HGrModel * out);
// A bar 128 units high along the bottom edge of size: the art's left part,
// a middle column stretched to fit and the left part mirrored on the right.
void UiArtAddBottomBar (FrameId frameId, const MathVec2 & size, unsigned layer);

// A strip of art along the bottom edge: an end piece, a middle column
// stretched to fit and the end mirrored on the right. When the two ends do
// not fit, each takes half the width and u at its inner edge becomes
// narrowU + its width x narrowUPerUnit.
struct UiArtStrip {
    uint32_t artId;
    uint32_t textureFlags;
    unsigned texOp;
    uint32_t layerFlags;
    uint32_t materialFlags;
    float    height;    // UI units
    float    endWidth;  // UI units
    float    outerU;    // u at the left edge
    float    rightU;    // u at the right edge
    float    innerU;    // u at the ends' inner edges at full width
    float    narrowU;
    float    narrowUPerUnit;
    float    bottomV;
    float    topV;
};
void UiArtAddStrip (FrameId frameId, const MathVec2 & size, unsigned layer, const UiArtStrip & strip);
// Three quads of the strip's art between xs[0..3], from bottom to top, with
// u us[i] at xs[i]; the strip's sizes and u values are not used.
void UiArtAddColumns (FrameId frameId, const UiArtStrip & strip, const float xs[4], const float us[4], float bottom,
                      float top, unsigned layer);
// One quad {0, 0}-size with setCount texture sets: set i maps origins[i] to
// origins[i] + extents[i]. The caller closes the geoset.
constexpr unsigned UI_ART_ICON_QUAD_MAX_SETS = 8;
HGrGeoset UiArtCreateIconQuad (const MathVec2 & size, unsigned setCount, const MathVec2 origins[],
                               const MathVec2 extents[]);

// A model of one quad covering the whole -1..1 orthographic view at depth z,
// with the material (the caller keeps its own handle).
HGrModel UiArtCreateScreenQuad (HGrMaterial material, float z);

// Anchor bits of a window in its container: per axis the nearer edge (x: 2
// near, 8 far; y: 4 near, 16 far), or 0 (centre) when the window's centre is
// closer still, unless noCentre.
enum : uint32_t {
    UI_ANCHOR_CENTRE = 0,
    UI_ANCHOR_X_NEAR = 2,
    UI_ANCHOR_Y_NEAR = 4,
    UI_ANCHOR_X_FAR  = 8,
    UI_ANCHOR_Y_FAR  = 16,
};
uint32_t UiPlacementChooseAnchor (const MathVec2 & position, const MathVec2 & size, const MathVec2 & containerSize,
                                  bool noCentre);
// Stores the frame's anchored position in its window preference, which
// keeps its open flag.
void UiPlacementStore (FrameId frameId, unsigned prefWindow);
// Gives the frame the position stored in its window preference; nothing
// while the preference holds its default.
void UiPlacementRestore (FrameId frameId, unsigned prefWindow);

// Looks other screens push: the panel frame, the marker beside a frame and
// the small 32 x 16 button (class-wide image list from class init to class
// shutdown).
int UiPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiMarkerProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiSmallButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
