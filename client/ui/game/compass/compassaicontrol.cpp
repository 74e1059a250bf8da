// The ring of command-flag buttons along the edge of the compass: flag 0
// (every hero and henchman), flags 1..3 (the first three heroes) and the
// clear button. It draws them by state, tells which one lies under a point
// of the arc, and shows their tooltips. Only available buttons take the
// hover, so a hero button's tooltip always finds its hero.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/char/charagent.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquerysub.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uitip.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t RING_ART         = 256680;
constexpr unsigned RING_TEX_OP      = 7;
constexpr uint32_t RING_LAYER_FLAGS = 2432;
constexpr unsigned RING_SORT        = 15;
constexpr unsigned LAYER_RING       = 4;
constexpr unsigned LAYER_FLAGS      = 5;
constexpr unsigned LAYER_CLEAR      = 2;
constexpr unsigned CLEAR_BUTTON     = COMPASS_RING_FLAGS;
constexpr float    BUTTON_ART_SIDE  = 256;  // the button geometry is given for a ring this wide

// The arc: a band of squared radius on the ring's side of the centre (y
// below it), cut by the cosine.
constexpr float ARC_R2_MIN   = 0.129150390625f;
constexpr float ARC_R2_MAX   = 0.234619140625f;
constexpr float ARC_BOUNDS[] = { -0.520667f, -0.251113f, 0.0528229f, 0.337979f, 0.619561f, 0.887481f };

enum : unsigned {
    IMAGE_HOVERED        = 4,
    IMAGE_PLACED         = 8,
    IMAGE_HOVERED_PLACED = 12,
    IMAGE_SELECTED       = 16,
    IMAGE_UNAVAILABLE    = 20,
    IMAGE_CLEAR          = 24,
    IMAGE_CLEAR_HOVERED  = 25,
    IMAGE_CLEAR_IDLE     = 26,
};

enum : unsigned {
    TIP_CLEAR       = 0,
    TIP_PLACED      = 1,
    TIP_ALL_MEMBER  = 2,
    TIP_ALL_LEADER  = 3,
    TIP_HERO_FIRST  = 4,
};
constexpr unsigned TIP_TEXTS[] = { 24, 51741, 50495, 51766, 50496, 50496, 50496 };
static_assert(std::size(TIP_TEXTS) == COMPASS_TOOLTIP_NONE);
constexpr unsigned TIP_HERO_NAME_PARAM = 10;

struct TipPlacement {
    uint32_t ownerAnchor;
    uint32_t tipAnchor;
    float    xSign;
};
constexpr TipPlacement TIP_RIGHT = { 3, 12, 1 };
constexpr TipPlacement TIP_LEFT  = { 5, 10, -1 };

void PlaceRing (CompassAiControl * control) {
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScale(GR_TRANSFORM_WORLD, std::min(control->width, control->height));
    GrModelSetWorldTransform(control->ringModel, 0);
}

unsigned SelectedFlag (FrameId frameId) {
    uint32_t flag = COMPASS_FLAG_NONE;
    FrameSendMsg(frameId, COMPASS_MSG_GET_SELECTED_FLAG, nullptr, &flag);
    return flag;
}

bool AnyRingFlagPlaced () {
    for (unsigned flag = 0; flag < COMPASS_RING_FLAGS; ++flag) {
        if (CompassIsFlagPlaced(flag))
            return true;
    }
    return false;
}

bool AnyFlagPlaced () {
    for (unsigned flag = 0; flag < AI_COMMAND_FLAGS; ++flag) {
        if (CompassIsFlagPlaced(flag))
            return true;
    }
    return false;
}

// The hero record behind flag button 1..3; the hover keeps it available.
const CharHero * ButtonHero (unsigned button) {
    unsigned         iterator = 0;
    const CharHero * hero     = nullptr;
    for (unsigned k = 0; k < button; ++k)
        hero = CharCliEnumHeroes(&iterator);
    ASSERT(hero);
    return hero;
}

unsigned TipKind (const CompassAiControl & control) {
    if (control.hoverClear)
        return TIP_CLEAR;
    if (control.hoveredButton >= COMPASS_RING_FLAGS)
        return COMPASS_TOOLTIP_NONE;
    if (CompassIsFlagPlaced(control.hoveredButton))
        return TIP_PLACED;
    if (!control.hoveredButton)
        return PartyCliIsLeader() ? TIP_ALL_LEADER : TIP_ALL_MEMBER;
    return TIP_HERO_FIRST + control.hoveredButton - 1;
}

void UpdateTooltip (CompassAiControl * control, FrameId frameId) {
    MathVec2 screen;
    FrameGetLayoutInfo(0, nullptr, &screen, nullptr, nullptr);
    const TipPlacement & placement = FrameMapPoint(frameId, { 0, 0 }, 0).x > screen.x / 4 ? TIP_RIGHT : TIP_LEFT;
    const unsigned       kind      = TipKind(*control);
    if (kind == COMPASS_TOOLTIP_NONE) {
        FrameClearTooltip(frameId);
        control->tooltipKind = COMPASS_TOOLTIP_NONE;
        return;
    }
    if (kind == control->tooltipKind && FrameHasTooltip(frameId))
        return;
    control->tooltipKind = kind;
    const CodedText text = kind >= TIP_HERO_FIRST
                               ? TextEncodeParams(TIP_TEXTS[kind],
                                                  { { TIP_HERO_NAME_PARAM,
                                                      CharCliAgentGetName(ButtonHero(control->hoveredButton)->agent) } })
                               : TextEncode(TIP_TEXTS[kind]);
    FrameSetTooltip(frameId, 0, UiTipTextProc, text, (unsigned) ((StrLen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipPlacement(frameId, placement.ownerAnchor, placement.tipAnchor,
                             { placement.xSign * control->width / 4, control->height * 0.1f });
}

// Whether the point lies on the arc of buttons; *cosine tells where along it.
bool OnArc (const CompassAiControl & control, const MathVec2 & point, float * cosine) {
    const float nx = point.x / control.width - 0.5f;
    const float ny = point.y / control.height - 0.5f;
    const float r2 = nx * nx + ny * ny;
    if (!(ARC_R2_MIN < r2 && r2 < ARC_R2_MAX && ny < 0))
        return false;
    *cosine = nx / std::sqrt(r2);
    return true;
}

} // namespace

CompassAiControl * CompassAiControlCreate (float size, HFrameImageList buttonImages) {
    auto * control         = new CompassAiControl;
    control->buttonImages  = buttonImages;
    control->width         = size;
    control->height        = size;
    const uint32_t fileId  = RING_ART;
    const unsigned op      = RING_TEX_OP;
    const uint32_t flags   = RING_LAYER_FLAGS;
    const int      xform   = 0;
    control->ringModel     = CompassCreateArtQuad({ 1, &fileId, &op, &flags, &xform, 0, RING_SORT });
    CompassSetTextureTransform(control->ringModel, 0, { 0, 1 }, { 0.5f, 0.5f }, 0.5f);
    PlaceRing(control);
    return control;
}

void CompassAiControlDestroy (CompassAiControl * control) {
    HandleClose(control->ringModel);
    HandleClose(control->buttonImages);
    delete control;
}

void CompassAiControlSetSize (CompassAiControl * control, float size) {
    control->width  = size;
    control->height = size;
    PlaceRing(control);
}

MathRect CompassAiControlButtonRect (const CompassAiControl & control, unsigned button) {
    const float s = control.width / BUTTON_ART_SIDE;
    if (button == CLEAR_BUTTON)
        return { 165 * s, 14 * s, 229 * s, 78 * s };
    ASSERT(button < COMPASS_RING_FLAGS);
    const float x = 32 * s * (float) button;
    return { 53 * s + x, -s, 117 * s + x, 63 * s };
}

unsigned CompassAiControlButtonImage (const CompassAiControl & control, FrameId frameId, unsigned button) {
    if (button == CLEAR_BUTTON) {
        if (!AnyRingFlagPlaced())
            return IMAGE_CLEAR_IDLE;
        return control.hoverClear ? IMAGE_CLEAR_HOVERED : IMAGE_CLEAR;
    }
    if (!CompassIsFlagAvailable(button))
        return button + IMAGE_UNAVAILABLE;
    const bool selected = SelectedFlag(frameId) == button;
    const bool placed   = CompassIsFlagPlaced(button);
    if (control.hoveredButton == button)
        return button + (placed || selected ? IMAGE_HOVERED_PLACED : IMAGE_HOVERED);
    if (selected)
        return button + IMAGE_SELECTED;
    return button + (placed ? IMAGE_PLACED : 0);
}

void CompassAiControlDraw (CompassAiControl * control, FrameId frameId, uint32_t layerMask) {
    if (layerMask & 1u << LAYER_RING)
        FrameAddModels(frameId, 1, &control->ringModel, LAYER_RING);
    if (layerMask & 1u << LAYER_FLAGS) {
        for (unsigned button = 0; button < COMPASS_RING_FLAGS; ++button)
            FrameDrawImage(frameId, CompassAiControlButtonRect(*control, button), control->buttonImages,
                           CompassAiControlButtonImage(*control, frameId, button), LAYER_FLAGS, nullptr);
    }
    if (layerMask & 1u << LAYER_CLEAR)
        FrameDrawImage(frameId, CompassAiControlButtonRect(*control, CLEAR_BUTTON), control->buttonImages,
                       CompassAiControlButtonImage(*control, frameId, CLEAR_BUTTON), LAYER_CLEAR, nullptr);
    UpdateTooltip(control, frameId);
}

CompassRingHit CompassAiControlButtonAt (const CompassAiControl & control, const MathVec2 & point) {
    float q;
    if (!OnArc(control, point, &q))
        return { COMPASS_FLAG_NONE, false };
    for (unsigned button = 0; button < COMPASS_RING_FLAGS; ++button) {
        if (ARC_BOUNDS[button] < q && q < ARC_BOUNDS[button + 1])
            return { button, false };
    }
    const bool clear = ARC_BOUNDS[CLEAR_BUTTON] < q && q < ARC_BOUNDS[CLEAR_BUTTON + 1] && AnyFlagPlaced();
    return { COMPASS_FLAG_NONE, clear };
}

void CompassAiControlUpdateHover (CompassAiControl * control, FrameId frameId, const MathVec2 & point) {
    const CompassRingHit hit = CompassAiControlButtonAt(*control, point);
    if (hit.button != COMPASS_FLAG_NONE && !CompassIsFlagAvailable(hit.button))
        return;
    if (hit.button == control->hoveredButton && hit.clear == control->hoverClear)
        return;
    control->hoveredButton = hit.button;
    control->hoverClear    = hit.clear;
    FrameInvalidate(frameId);
}

void CompassAiControlLeave (CompassAiControl * control, FrameId frameId) {
    control->hoveredButton = COMPASS_FLAG_NONE;
    control->hoverClear    = false;
    FrameInvalidate(frameId);
}

bool CompassAiControlHitTest (const CompassAiControl & control, const MathVec2 & point) {
    if (control.hoveredButton != COMPASS_FLAG_NONE || control.hoverClear)
        return true;
    float q;
    return OnArc(control, point, &q);
}
