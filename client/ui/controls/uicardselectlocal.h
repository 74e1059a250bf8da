#pragma once
// What the carousel's files share: the path along which the cards sit, the
// view it is seen through, and the instance and card records.

#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/gr/grmodel.h"
#include "engine/services/mathsmooth.h"
#include "base/rtl/array.h"

// ---------------------------------------------------------------------------
// The path
// ---------------------------------------------------------------------------

// Where card index of count sits along the path: 0..1 is the visible arc,
// neighbours are 1 / (visible - 1) apart, the set is centred at scroll 0.
float UiCardSelectCardPos (unsigned count, unsigned visible, unsigned index, float scroll);
// How far the scroll may go either way; negative when every card fits.
float UiCardSelectScrollLimit (unsigned count, unsigned visible);

struct UiCardSelectView {
    float viewWidth;  // view units the camera shows across at depth 0
    float fov;        // horizontal, radians
};
UiCardSelectView UiCardSelectViewFor (float aspect, float cardHeight);

// visible - 1 control points on a half ellipse half a card beyond the view's
// edges, from depthEnds at its ends towards depthMiddle in its middle.
void UiCardSelectBuildPath (TArray<MathVec3> * points, unsigned visible, float viewWidth, float cardWidth,
                            float depthEnds, float depthMiddle);
// The Catmull-Rom spline through the points at t in 0..1 (asserted).
void UiCardSelectPathAt (const TArray<MathVec3> & points, float t, MathVec3 * position, MathVec3 * tangent);

// ---------------------------------------------------------------------------
// Cards
// ---------------------------------------------------------------------------

enum : uint32_t {
    UI_CARD_FADING     = 0x1,
    UI_CARD_SELECTABLE = 0x2,
    UI_CARD_HIGHLIGHT  = 0x4,
    UI_CARD_SELECTED   = 0x8,
    UI_CARD_VERTICAL   = 0x10,
    UI_CARD_SHOWN      = 0x20,
};

// The text language whose vertical titles stack one glyph model per character.
constexpr unsigned UI_CARD_STACKED_LANGUAGE = 7;

struct UiCardSelectCard {
    HGrModel          plateModel = nullptr;
    uint32_t          flags      = 0;
    HGrModel          pictureModel = nullptr;
    MathRect          rect{};
    SmoothFloat       scaleSpring{ 0.1f, 1, 1, 0 };
    float             borderPhase = 0;
    HGrModel          borderModel = nullptr;
    TArray<wchar_t>   text{ 128 };  // the coded title, then its decoded string
    TArray<MathRect>  glyphRects{ 16 };
    TArray<HGrModel>  textModels{ 16 };
    int32_t           decodedStart = -1;
    MathVec3          textOffset{};
    float             textFit = 1;  // the title's box over the card's: drawn that much smaller
};

// Builds the picture, border and plate models; the caller keeps its material.
UiCardSelectCard * UiCardSelectCardCreate (const MathRect & rect, const UiCardSelectAddCard & add);
void               UiCardSelectCardDestroy (UiCardSelectCard * card);
void               UiCardSelectCardCloseText (UiCardSelectCard * card);
// Live cards of every carousel.
unsigned           UiCardSelectCardCount ();
// The plate every card copies: built on first use, freed with the last card.
HGrModel           UiCardSelectPlateModel ();
void               UiCardSelectPlateFree ();

// ---------------------------------------------------------------------------
// The instance
// ---------------------------------------------------------------------------

class UiCardSelect : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query);
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnKey (void * msg) override;
    void OnTextScale (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseMove (void * msg) override;
    void OnPreRender (void * msg) override;
    void OnRender (void * msg) override;
    void OnResize (void * msg) override;
    void OnTextDecoded (void * msg) override;

    MathRect                    cardRect{};
    MathRect                    outerRect{};
    TArray<UiCardSelectCard *>  m_cards;
    MathVec2                    viewSize{};
    TArray<SmoothFloat>         m_fadeIn;
    float                       fov = 0;
    MathVec2                    mousePoint{};
    UiCardSelectParams          m_params{};
    TArray<HGrModel>            models{ 64 };
    int32_t                     selected = -1;
    SmoothFloat                 scroll{ 0.5f, 0, 0, 0 };
    TArray<MathVec3>            pathPoints;
    uint32_t                    fadeState = 0;
    MathVec2                    textPixelSize{};
    MathVec3                    textUnitScale{};
    float                       fadeClock = 0;
    float                       viewWidth = 0;

private:
    float CardPos (unsigned index) const;
    bool  IsMouseOver () const;
    void  SetCamera () const;
    void  SetView (MathVec2 size);
    void  AddCard (const UiCardSelectAddCard & add);
    void  Clear ();
    void  SetSelectable (unsigned index, bool selectable);
    void  Select (unsigned index, uint32_t activate);
    void  ScrollIntoView ();
    void  StepSelection (int step, int start);
    void  UpdateFade (float dt);
    void  EdgeScroll (float dt);
    void  UpdateCard (unsigned index, const MathVec3 & rayOrigin, const MathVec3 & rayDir, float dt);
    void  PlaceCard (UiCardSelectCard * card, float t, float fade);
    void  SetTitle (const UiCardSelectCardTitle & title);
    void  RequestTitle (unsigned index);
    void  LayoutTitle (unsigned index);
};
