// The card carousel. Cards sit at evenly spaced positions along a spline
// path; the scroll spring shifts them all along it, and only positions in
// 0..1 are drawn. Each frame's pre-render advances the springs and places the
// models; the render step draws them with the carousel's own camera.

#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr float    UI_CARDSEL_PI             = 3.14159265f;
constexpr float    UI_CARDSEL_EYE_DISTANCE   = 1.3032253f;  // 1 / tan 37.5 degrees
constexpr float    UI_CARDSEL_FAR            = 100;
constexpr float    UI_CARDSEL_CARD_INNER     = 0.875f;
constexpr float    UI_CARDSEL_PLATE_INSET    = 0.18036f;
constexpr float    UI_CARDSEL_FADE_SPREAD    = 0.5f;  // seconds from the first card's fade to the last's
constexpr float    UI_CARDSEL_EDGE           = 0.75f;
constexpr float    UI_CARDSEL_EDGE_SPEED     = 8;
constexpr float    UI_CARDSEL_SETTLED        = 0.001f;
constexpr float    UI_CARDSEL_BORDER_SPEED   = 0.5f;
constexpr float    UI_CARDSEL_SCALE_SELECTED = 1.2f;
constexpr float    UI_CARDSEL_SCALE_HIGH     = 1.1f;
constexpr float    UI_CARDSEL_PICK_RADIUS    = 0.01f;
constexpr unsigned UI_CARDSEL_CLEAR_DEPTH    = 2;
constexpr uint32_t UI_CARDSEL_SOUND_FADE     = 175326;
constexpr uint32_t UI_CARDSEL_SOUND_HIGHLIGHT = 175324;
constexpr uint32_t UI_CARDSEL_SOUND_SELECT   = 175330;

enum : uint32_t {
    UI_CARDSEL_KEY_DOWN  = 28,
    UI_CARDSEL_KEY_LEFT  = 29,
    UI_CARDSEL_KEY_RIGHT = 30,
    UI_CARDSEL_KEY_UP    = 31,
};

void UiCardSelSound (uint32_t fileId) {
    UiPlaySound(UiArtName(fileId), nullptr);
}

MathVec3 UiCardSelCross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

void UiCardSelSetTransform (unsigned count, const HGrModel models[]) {
    for (unsigned i = 0; i < count; ++i)
        GrModelSetWorldTransform(models[i], 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and messages
// ---------------------------------------------------------------------------

void UiCardSelect::QueryBase (FrameClassBaseQuery * query) {
    *query->styles |= FRAME_STYLE_UNIT_POINTS;
}

void UiCardSelect::OnCreate (void * msg) {
    m_params = *(const UiCardSelectParams *) *(void **) msg;
    // Two positions leave a path of one point, whose spacing divides by zero.
    UI_ASSERT_NAMED(m_params.visibleCards >= 3, "m_params.visibleCards >= 3");
    outerRect = { -m_params.cardWidth / 2, -m_params.cardHeight / 2, m_params.cardWidth / 2,
                  m_params.cardHeight / 2 };
    cardRect  = { outerRect.x0 * UI_CARDSEL_CARD_INNER, outerRect.y0 * UI_CARDSEL_CARD_INNER,
                  outerRect.x1 * UI_CARDSEL_CARD_INNER, outerRect.y1 * UI_CARDSEL_CARD_INNER };
    SetView({ 1, 1 });
    viewSize = {};
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
    FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
    for (uint32_t key : { UI_CARDSEL_KEY_DOWN, UI_CARDSEL_KEY_LEFT, UI_CARDSEL_KEY_RIGHT, UI_CARDSEL_KEY_UP })
        FrameRegisterKey(m_frameId, key, FRAME_KEY_IGNORE_MODIFIERS);
}

void UiCardSelect::OnDestroy () {
    Clear();
}

bool UiCardSelect::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    const unsigned index = (unsigned) FrameMsgValue(msg);
    *result              = 0;
    switch (hdr.msgId) {
        case UI_CARD_SELECT_MSG_ADD_CARD:
            AddCard(*(const UiCardSelectAddCard *) msg);
            return true;
        case UI_CARD_SELECT_MSG_CLEAR:
            Clear();
            return true;
        case UI_CARD_SELECT_MSG_DISABLE_CARD:
        case UI_CARD_SELECT_MSG_ENABLE_CARD:
            SetSelectable(index, hdr.msgId == UI_CARD_SELECT_MSG_ENABLE_CARD);
            return true;
        case UI_CARD_SELECT_MSG_GET_SELECTION:
            *(int32_t *) reply = selected;
            return true;
        case UI_CARD_SELECT_MSG_IS_CARD_VISIBLE: {
            UI_ASSERT_NAMED(index < m_cards.Count(), "index < m_count");
            const float t      = CardPos(index);
            *(int32_t *) reply = t >= 0 && t <= 1;
            return true;
        }
        case UI_CARD_SELECT_MSG_RESTART_FADE:
            UI_ASSERT_NAMED(m_fadeIn.Count() == m_cards.Count(), "m_fadeIn.Count() == m_cards.Count()");
            fadeState = 0;
            fadeClock = 0;
            for (unsigned i = 0; i < m_cards.Count(); ++i) {
                m_fadeIn[i].value  = 0;
                m_fadeIn[i].target = 1;
                m_cards[i]->flags &= ~UI_CARD_FADING;
            }
            return true;
        case UI_CARD_SELECT_MSG_SET_SELECTION:
            selected = (int32_t) (intptr_t) FrameMsgValue(msg);
            ScrollIntoView();
            return true;
        case UI_CARD_SELECT_MSG_SET_CARD_MATERIAL: {
            const auto & set = *(const UiCardSelectCardMaterial *) msg;
            UI_ASSERT_NAMED(set.index < m_cards.Count(), "msg.index < m_cards.Count()");
            GrModelSetSubmodelMaterial(m_cards[set.index]->pictureModel, 0, set.material);
            return true;
        }
        case UI_CARD_SELECT_MSG_SET_CARD_TITLE:
            SetTitle(*(const UiCardSelectCardTitle *) msg);
            return true;
    }
    return false;
}

void UiCardSelect::AddCard (const UiCardSelectAddCard & add) {
    m_cards.Add(UiCardSelectCardCreate(cardRect, add));
    m_fadeIn.Add({ 0.2f, 0, 1, 0 });
}

void UiCardSelect::Clear () {
    for (UiCardSelectCard * card : m_cards)
        UiCardSelectCardDestroy(card);
    m_cards.ShrinkCount(0);
    m_fadeIn.ShrinkCount(0);
}

void UiCardSelect::SetSelectable (unsigned index, bool selectable) {
    UI_ASSERT_NAMED(index < m_cards.Count(), "index < m_count");
    UiCardSelectCard * card = m_cards[index];
    card->flags             = selectable ? card->flags | UI_CARD_SELECTABLE : card->flags & ~UI_CARD_SELECTABLE;
    LayoutTitle(index);
    if (selectable || (int32_t) index != selected)
        return;
    const unsigned count = m_cards.Count();
    for (unsigned step = 1; step < count; ++step) {
        const unsigned next = (index + step) % count;
        if (m_cards[next]->flags & UI_CARD_SELECTABLE) {
            Select(next, 0);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// View and camera
// ---------------------------------------------------------------------------

float UiCardSelect::CardPos (unsigned index) const {
    return UiCardSelectCardPos(m_cards.Count(), m_params.visibleCards, index, scroll.value);
}

bool UiCardSelect::IsMouseOver () const {
    return FrameGetFrameUnderMouse() == m_frameId;
}

// Pushes the view and projection; the caller pops both.
void UiCardSelect::SetCamera () const {
    const float aspect = viewSize.x && viewSize.y ? viewSize.x / viewSize.y : 1;
    const float d      = UI_CARDSEL_FAR * std::tan(fov / 2);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, 0, -UI_CARDSEL_EYE_DISTANCE }, { 0, 0, 0 }, { 0, 1, 0 });
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyFrustum(GR_TRANSFORM_PROJECTION, { -d, -d / aspect, d, d / aspect }, UI_CARDSEL_FAR);
}

static void UiCardSelPopCamera () {
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

void UiCardSelect::SetView (MathVec2 size) {
    viewSize                    = size;
    const UiCardSelectView view = UiCardSelectViewFor(size.x / size.y, m_params.cardHeight);
    viewWidth                   = view.viewWidth;
    fov                         = view.fov;
    UiCardSelectBuildPath(&pathPoints, m_params.visibleCards, viewWidth, m_params.cardWidth,
                          m_params.pathDepthEnds, m_params.pathDepthMiddle);

    // The title box is the card's size on screen where the path is deepest:
    // a length L at distance z spans L / (z tan(fov / 2)) of the -1..1 view.
    const float distance = m_params.pathDepthMiddle + UI_CARDSEL_EYE_DISTANCE;
    const float halfTan  = std::tan(fov / 2);
    const float aspect   = size.x / size.y;
    const float spanX    = (cardRect.x1 - cardRect.x0) / (distance * halfTan);
    const float spanY    = (cardRect.y1 - cardRect.y0) * aspect / (distance * halfTan);
    textPixelSize        = { size.x * spanX / 2 / m_params.textScale, size.y * spanY / 2 / m_params.textScale };
    textUnitScale        = { (cardRect.x1 - cardRect.x0) / textPixelSize.x,
                             (cardRect.y1 - cardRect.y0) / textPixelSize.y, 1 };
    for (unsigned i = 0; i < m_cards.Count(); ++i)
        LayoutTitle(i);
}

void UiCardSelect::OnResize (void * msg) {
    const MathVec2 client = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    unit   = FrameGetPixelSize();
    if (client.x <= 0 || client.y <= 0 || unit <= 0)
        return;
    SetView({ client.x / unit, client.y / unit });
}

// ---------------------------------------------------------------------------
// Per-frame update
// ---------------------------------------------------------------------------

void UiCardSelect::UpdateFade (float dt) {
    const unsigned count = m_cards.Count();
    for (unsigned i = 0; i < count; ++i) {
        const float start = count > 1 ? UI_CARDSEL_FADE_SPREAD * (float) i / (float) (count - 1) : 0;
        if (!(fadeClock > start))
            continue;
        m_fadeIn[i].Update(dt);
        if (!(m_cards[i]->flags & UI_CARD_FADING)) {
            m_cards[i]->flags |= UI_CARD_FADING;
            UiCardSelSound(UI_CARDSEL_SOUND_FADE);
        }
    }
}

void UiCardSelect::EdgeScroll (float dt) {
    if (IsMouseOver() && std::fabs(scroll.value - scroll.target) < UI_CARDSEL_SETTLED) {
        const float x     = mousePoint.x;
        const float speed = UI_CARDSEL_EDGE_SPEED / (float) m_params.visibleCards * dt;
        float       move  = 0;
        if (x < -UI_CARDSEL_EDGE) {
            const float g = (-UI_CARDSEL_EDGE - x) * 4;
            move          = g * g * speed;
        } else if (x > UI_CARDSEL_EDGE) {
            const float g = (x - UI_CARDSEL_EDGE) * 4;
            move          = -g * g * speed;
        }
        scroll.value  += move;
        scroll.target  = scroll.value;
    }
    const unsigned count = m_cards.Count();
    const float    limit = UiCardSelectScrollLimit(count, m_params.visibleCards);
    if (limit < 0 || count + 2 <= m_params.visibleCards)
        scroll.value = scroll.target = 0;
    else if (scroll.value > limit)
        scroll.value = scroll.target = limit;
    else if (scroll.value < -limit)
        scroll.value = scroll.target = -limit;
}

void UiCardSelect::PlaceCard (UiCardSelectCard * card, float t, float fade) {
    MathVec3 position, tangent;
    UiCardSelectPathAt(pathPoints, t, &position, &tangent);
    if (tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z < 1e-8f)
        tangent = { 1, 0, 0 };
    MathNormalize3(&tangent);
    MathVec3 normal = UiCardSelCross(tangent, { 0, 1, 0 });
    MathNormalize3(&normal);
    const MathVec3 binormal = UiCardSelCross(normal, tangent);
    const float    rows[3][4] = { { tangent.x, binormal.x, normal.x, position.x },
                                  { tangent.y, binormal.y, normal.y, position.y },
                                  { tangent.z, binormal.z, normal.z, position.z } };
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    // A card rises from lying flat to upright as it fades in.
    GrTransformRotate(GR_TRANSFORM_WORLD, fade * UI_CARDSEL_PI / 2 - UI_CARDSEL_PI / 2, { 1, 0, 0 });
    GrTransformScale(GR_TRANSFORM_WORLD, card->scaleSpring.value);

    const MathRect & r         = card->rect;
    const float      in        = UI_CARDSEL_PLATE_INSET;
    const MathVec3   corners[] = { { r.x0 + in, r.y1 - in, 0 }, { r.x1 - in, r.y1 - in, 0 },
                                   { r.x0 + in, r.y0 + in, 0 }, { r.x1 - in, r.y0 + in, 0 } };
    for (unsigned group = 0; group < 4; ++group) {
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, corners[group]);
        GrModelSetWorldTransform(card->plateModel, group);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
    }
    GrModelSetWorldTransform(card->pictureModel, 0);
    GrModelSetWorldTransform(card->borderModel, 0);

    GrTransformScaleXyz(GR_TRANSFORM_WORLD, textUnitScale);
    GrTransformScale(GR_TRANSFORM_WORLD, 1 / card->textFit);
    const bool vertical = (card->flags & UI_CARD_VERTICAL) != 0;
    if (vertical && TextGetLanguage() == UI_CARD_STACKED_LANGUAGE && card->glyphRects.Count()) {
        const MathRect & first = card->glyphRects[0];
        GrTransformTranslate(GR_TRANSFORM_WORLD,
                             { card->textOffset.x + (first.x1 - first.x0) / 2, card->textOffset.y, 0 });
        for (unsigned i = 0; i < card->textModels.Count() && i < card->glyphRects.Count(); ++i) {
            const MathRect & glyph = card->glyphRects[i];
            GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, -(glyph.y1 - glyph.y0), 0 });
            GrModelSetWorldTransform(card->textModels[i], 0);
        }
    } else {
        if (vertical)
            GrTransformRotate(GR_TRANSFORM_WORLD, -UI_CARDSEL_PI / 2, { 0, 0, 1 });
        GrTransformTranslate(GR_TRANSFORM_WORLD, card->textOffset);
        UiCardSelSetTransform(card->textModels.Count(), card->textModels.Ptr());
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void UiCardSelect::UpdateCard (unsigned index, const MathVec3 & rayOrigin, const MathVec3 & rayDir, float dt) {
    UiCardSelectCard * card = m_cards[index];
    const float        t    = CardPos(index);
    if (t < 0 || t > 1) {
        card->flags &= ~UI_CARD_SHOWN;
        return;
    }
    const float fade = m_fadeIn[index].value;
    card->flags      = fade > 0 ? card->flags | UI_CARD_SHOWN : card->flags & ~UI_CARD_SHOWN;
    card->scaleSpring.target = (card->flags & UI_CARD_SELECTED)    ? UI_CARDSEL_SCALE_SELECTED
                             : (card->flags & UI_CARD_HIGHLIGHT) ? UI_CARDSEL_SCALE_HIGH
                                                                 : 1.0f;
    card->scaleSpring.Update(dt);
    card->borderPhase = std::fmod(card->borderPhase + UI_CARDSEL_BORDER_SPEED * dt, 1.0f);
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { -card->borderPhase, 0, 0 });
    GrModelSetTextureTransform(card->borderModel, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);

    PlaceCard(card, t, fade);

    float      dist    = FLT_MAX;
    const bool hit     = GrModelIntersectRay(card->pictureModel, rayOrigin, rayDir, UI_CARDSEL_PICK_RADIUS, &dist, 0);
    const bool byMouse = hit && IsMouseOver();
    const bool lit     = byMouse || selected == (int32_t) index;
    if (lit == ((card->flags & UI_CARD_HIGHLIGHT) != 0))
        return;
    card->flags ^= UI_CARD_HIGHLIGHT;
    UiCardSelectHighlight note = { byMouse, index };
    FrameNotify(m_frameId, UI_CARD_SELECT_NOTIFY_HIGHLIGHT, (uintptr_t) &note, nullptr);
    if (fadeState != 1)
        UiCardSelSound(UI_CARDSEL_SOUND_HIGHLIGHT);
}

void UiCardSelect::OnPreRender (void * msg) {
    const float dt = ((const FrameMsgPreRender *) msg)->elapsed;
    if (fadeState == 2)
        fadeClock += dt;
    else
        ++fadeState;
    UpdateFade(dt);

    SetCamera();
    const MathVec3 rayOrigin = GrTransformScreenToWorld(mousePoint.x, mousePoint.y, false);
    const MathVec3 rayDir    = GrTransformScreenToWorldDir(mousePoint.x, mousePoint.y);
    scroll.Update(dt);
    EdgeScroll(dt);
    for (unsigned i = 0; i < m_cards.Count(); ++i)
        UpdateCard(i, rayOrigin, rayDir, dt);
    UiCardSelPopCamera();
}

void UiCardSelect::OnRender (void *) {
    models.ShrinkCount(0);
    for (UiCardSelectCard * card : m_cards) {
        if (!(card->flags & UI_CARD_SHOWN))
            continue;
        models.Add(card->pictureModel);
        for (HGrModel text : card->textModels)
            models.Add(text);
        if (card->flags & UI_CARD_SELECTED)
            models.Add(card->borderModel);
        models.Add(card->plateModel);
    }
    SetCamera();
    GrModelArraySetFrustum(models.Count(), models.Ptr());
    const uint32_t zero = 0;
    GrDeviceClear(nullptr, UI_CARDSEL_CLEAR_DEPTH, &zero);
    GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
    UiCardSelPopCamera();
}

// ---------------------------------------------------------------------------
// Selection and input
// ---------------------------------------------------------------------------

void UiCardSelect::Select (unsigned index, uint32_t activate) {
    UiCardSelSound(UI_CARDSEL_SOUND_SELECT);
    selected                = (int32_t) index;
    UiCardSelectSelect note = { activate, index };
    FrameNotify(m_frameId, UI_CARD_SELECT_NOTIFY_SELECT, (uintptr_t) &note, nullptr);
    if (note.activate)
        return;
    for (UiCardSelectCard * card : m_cards)
        card->flags &= ~UI_CARD_SELECTED;
    if (index < m_cards.Count())
        m_cards[index]->flags |= UI_CARD_SELECTED;
    ScrollIntoView();
}

void UiCardSelect::ScrollIntoView () {
    if (selected < 0)
        return;
    int first = -1;
    for (unsigned i = 0; i < m_cards.Count() && first < 0; ++i) {
        const float t = CardPos(i);
        if (t >= 0 && t <= 1)
            first = (int) i;
    }
    const float ts   = CardPos((unsigned) selected);
    const auto  posAt = [&](int index) {
        return UiCardSelectCardPos(m_cards.Count(), m_params.visibleCards, 0, scroll.value) +
               (float) index / (float) (m_params.visibleCards - 1);
    };
    if (ts > 0.9f)
        scroll.target = scroll.value - (ts - posAt((int) m_params.visibleCards - 3 + first));
    else if (ts < 0.1f)
        scroll.target = scroll.value - (ts - posAt(first + 1));
}

// start is the card the search steps away from.
void UiCardSelect::StepSelection (int step, int start) {
    const int count = (int) m_cards.Count();
    for (int tries = 1; tries <= count; ++tries) {
        const int index = ((start + step * tries) % count + count) % count;
        if (m_cards[(unsigned) index]->flags & UI_CARD_SELECTABLE) {
            Select((unsigned) index, 0);
            return;
        }
    }
}

void UiCardSelect::OnKey (void * msg) {
    const int count = (int) m_cards.Count();
    if (!count)
        return;
    switch (((const FrameKeyMsg *) msg)->key) {
        case UI_CARDSEL_KEY_RIGHT:
        case UI_CARDSEL_KEY_UP:
            StepSelection(1, selected >= 0 ? selected : count - 1);
            break;
        case UI_CARDSEL_KEY_LEFT:
        case UI_CARDSEL_KEY_DOWN:
            StepSelection(-1, selected >= 0 ? selected : 0);
            break;
    }
}

void UiCardSelect::OnMouseDown (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    SetCamera();
    const MathVec3 origin = GrTransformScreenToWorld(mouse.x, mouse.y, false);
    const MathVec3 dir    = GrTransformScreenToWorldDir(mouse.x, mouse.y);
    UiCardSelPopCamera();
    for (unsigned i = 0; i < m_cards.Count(); ++i) {
        const float t = CardPos(i);
        if (t < 0 || t > 1)
            continue;
        float dist = FLT_MAX;
        if (!GrModelIntersectRay(m_cards[i]->pictureModel, origin, dir, UI_CARDSEL_PICK_RADIUS, &dist, 0))
            continue;
        if (m_cards[i]->flags & UI_CARD_SELECTABLE)
            Select(i, mouse.doubleClick & 1);
        else
            FrameNotify(m_frameId, UI_CARD_SELECT_NOTIFY_DISABLED_CLICK, i, nullptr);
        return;
    }
}

void UiCardSelect::OnMouseMove (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    mousePoint         = { mouse.x, mouse.y };
}

int UiCardSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<UiCardSelect>(hdr, msg, reply);
}
