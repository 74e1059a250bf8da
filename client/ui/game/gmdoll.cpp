// The doll's messages: building and dressing its composites, the handed-over
// models and the mouse.

#include "client/ui/game/gmdolllocal.h"

#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/uiart.h"
#include "client/ui/uicharmodel.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned GM_DOLL_CAPE_BYTES     = 28;
constexpr unsigned GM_DOLL_ITEM_ID_LIMIT  = 3803;
constexpr uint32_t GM_DOLL_CURSOR_ART     = 122693;
constexpr float    GM_DOLL_SCALED_HEIGHT  = 72;
constexpr float    GM_DOLL_TURN_PER_UNIT  = 0.002f;
constexpr float    GM_DOLL_ZOOM_PER_UNIT  = 0.001f;
constexpr uint32_t GM_DOLL_BUTTON_MIDDLE  = 2;  // button state bit that does not turn
constexpr unsigned GM_DOLL_SLOT_DISPLAY[] = { 4, 7, 8 };  // display flag bits 1, 2, 3

// Display flag bits 1 to 3 become the item call's flags 1, 4 and 8.
unsigned GmDollItemFlags (uint32_t display) {
    return (display & GM_DOLL_DISPLAY_NO_SLOT_4 ? UI_CHAR_MODEL_EMPTY_SLOT_4 : 0) |
           (display & GM_DOLL_DISPLAY_NO_SLOT_7 ? UI_CHAR_MODEL_EMPTY_SLOT_7 : 0) |
           (display & GM_DOLL_DISPLAY_NO_SLOT_8 ? UI_CHAR_MODEL_EMPTY_SLOT_8 : 0);
}

void GmDollSetMouseFlags (const GmDoll & doll) {
    uint32_t flags = doll.rotate ? 21 : 17;
    if (doll.focusPart != GM_DOLL_PARTS)
        flags |= FRAME_MOUSE_MIDDLE | FRAME_MOUSE_WHEEL;
    FrameSetMouseFlags(doll.frame, flags, ~flags);
}

void GmDollApplyAppearance (GmDoll * doll) {
    if (doll->displayFlags & GM_DOLL_DISPLAY_PLAIN)
        CpsInvalidate(doll->compositePlayer);
    else if (doll->cape)
        CpsSetTabard(doll->compositePlayer, doll->cape, doll->teamColor);
    else if (doll->teamColor)
        CpsSetTeamColor(doll->compositePlayer, doll->teamColor);
    else
        CpsInvalidate(doll->compositePlayer);
}

void GmDollPutItem (GmDoll * doll, unsigned slot, bool final) {
    if (!doll->compositeBasic)
        return;
    UI_ASSERT_NAMED(doll->model, "m_model");
    uint32_t items[CPS_SLOTS];
    memcpy(items, doll->item, sizeof(items));
    // A handed-over body shows only its weapons.
    if (GmDollHandedOver(*doll)) {
        for (unsigned s = 0; s < CPS_SLOTS; ++s) {
            if (!GmItemEquipMaskHasWeapon(1u << s))
                items[s] = 0;
        }
    }
    const unsigned flags = (final ? UI_CHAR_MODEL_STANCE_FLAG : 0) | GmDollItemFlags(doll->displayFlags);
    UiCharModelSetItem((HCompositePlayer) doll->compositeBasic, doll->model, items, doll->itemColor, slot, flags);
}

void GmDollSetItem (GmDoll * doll, const GmDollItem & put) {
    if (doll->styles & GM_DOLL_STYLE_NO_ITEMS)
        return;
    UI_ASSERT_NAMED(put.slot < CPS_SLOTS, "slot < CPS_SLOTS");
    doll->item[put.slot]      = put.item;
    doll->itemColor[put.slot] = put.color;
    GmDollPutItem(doll, put.slot, false);
}

void GmDollRefreshItems (GmDoll * doll) {
    if (doll->styles & GM_DOLL_STYLE_NO_ITEMS)
        return;
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot) {
        if (doll->item[slot] && !ItemCliValidate(doll->item[slot]))
            doll->item[slot] = 0;
        GmDollPutItem(doll, slot, false);
    }
    if ((doll->styles & GM_DOLL_STYLE_SCALED) && doll->model) {
        float radius = 0, top = 0, bottom = 0;
        ModelGetAxisExtent(doll->model, doll->cloned ? 1 : 0, &radius, &top, &bottom);
        const float height = top - bottom;
        if (height != 0)
            ModelSetScale(doll->model, GM_DOLL_SCALED_HEIGHT / height);
    }
    GmDollPutItem(doll, 0, true);
}

void GmDollRelease (GmDoll * doll) {
    HandleCloseSafe(doll->compositeBasic);
    HandleCloseSafe(doll->compositePlayer);
    HandleCloseSafe(doll->model);
    doll->compositeBasic  = nullptr;
    doll->compositePlayer = nullptr;
    doll->model           = nullptr;
    doll->posed           = false;
}

void GmDollSetPlayerValues (GmDoll * doll) {
    const uint32_t shown = ~doll->playerValues;
    CpsSetComponentMasks(doll->compositePlayer, shown, ~0u, shown, ~0u);
}

uint32_t GmDollAppearance (const GmDoll & doll) {
    return doll.appearance ? doll.appearance : CharCliAppearanceSlotPack(3, 1);
}

void GmDollBuildPlayer (GmDoll * doll) {
    UI_ASSERT_NAMED(!doll->compositeBasic, "!m_compositeBasic");
    UI_ASSERT_NAMED(!doll->compositePlayer, "!m_compositePlayer");
    UI_ASSERT_NAMED(!doll->model, "!m_model");
    const unsigned flags      = doll->styles & GM_DOLL_STYLE_ALT_BODY ? 7 : 6;
    const unsigned resolution = doll->styles & GM_DOLL_STYLE_HALF_RES ? 1 : 0;
    doll->compositePlayer = CpsCreatePlayer(flags, resolution, GmDollAppearance(*doll), { 0, 0, 0 }, &doll->model,
                                            nullptr);
    GmDollApplyAppearance(doll);
    if (doll->playerValues)
        GmDollSetPlayerValues(doll);
    doll->compositeBasic = (HComposite) HandleDuplicate(doll->compositePlayer);
    // A new body comes opaque: a faded doll fades it once it has loaded.
    doll->opacityPending = doll->opacity != 1;
    GmDollRefreshItems(doll);
}

void GmDollEnsurePlayer (GmDoll * doll) {
    if (!doll->compositePlayer)
        GmDollBuildPlayer(doll);
}

void GmDollSetAppearance (GmDoll * doll, uint32_t appearance) {
    const uint32_t old = doll->appearance;
    doll->appearance   = appearance;
    if (GmDollHandedOver(*doll))
        return;
    if (!doll->compositePlayer) {
        GmDollBuildPlayer(doll);
    }
    else if (!CpsApplyAppearance(doll->compositePlayer, GmDollAppearance(*doll), nullptr)) {
        GmDollRelease(doll);
        GmDollBuildPlayer(doll);
    }
    // A new height on the same profession: pose and frame it at once, so the
    // camera does not swing from the old size.
    const uint32_t changed = old ^ appearance;
    if ((changed & CharCliAppearanceSlotPack(3, ~0u)) || !(changed & CharCliAppearanceSlotPack(5, ~0u)) ||
        !ModelIsLoaded(doll->model))
        return;
    ModelDraw(doll->model, 0, &doll->drawList, 4);
    doll->drawList.ShrinkCount(0);
    if (doll->focusPart != GM_DOLL_PARTS)
        GmDollFocusCamera(doll);
    doll->fov.value    = doll->fov.target;
    doll->target.value = doll->target.target;
}

void GmDollShowModel (GmDoll * doll, const GmDollModel * shown) {
    const bool wasHandedOver = GmDollHandedOver(*doll);
    GmDollRelease(doll);
    if (shown && shown->composite) {
        doll->compositeBasic = (HComposite) HandleDuplicate(shown->composite);
        doll->model          = CpsGetModel(doll->compositeBasic);
        GmDollRefreshItems(doll);
    }
    else if (wasHandedOver) {
        GmDollBuildPlayer(doll);
    }
}

void GmDollSetCape (GmDoll * doll, const void * cape) {
    if (cape) {
        if (!doll->cape)
            doll->cape = new uint8_t[GM_DOLL_CAPE_BYTES];
        memcpy(doll->cape, cape, GM_DOLL_CAPE_BYTES);
    }
    else {
        delete[] doll->cape;
        doll->cape = nullptr;
    }
    if (doll->compositePlayer)
        GmDollApplyAppearance(doll);
}

void GmDollSetDisplay (GmDoll * doll, const GmDollDisplay & display) {
    const uint32_t flags   = (doll->displayFlags & ~display.mask) | display.value;
    const uint32_t changed = flags ^ doll->displayFlags;
    doll->displayFlags     = flags;
    if (!changed)
        return;
    if ((changed & GM_DOLL_DISPLAY_PLAIN) && doll->compositePlayer)
        GmDollApplyAppearance(doll);
    if (!doll->compositeBasic)
        return;
    for (unsigned i = 0; i < 3; ++i) {
        if (changed & (GM_DOLL_DISPLAY_NO_SLOT_4 << i))
            GmDollPutItem(doll, GM_DOLL_SLOT_DISPLAY[i], false);
    }
}

void GmDollSetCamera (GmDoll * doll, const GmDollCamera & camera) {
    doll->rotate    = camera.rotate != 0;
    doll->focusPart = camera.part;
    GmDollSetMouseFlags(*doll);
    if (camera.cursor)
        FrameSetCursorArt(doll->frame, UiArtName(GM_DOLL_CURSOR_ART), { 16, 16 });
    else
        FrameSetSystemCursor(doll->frame, 0);
}

void GmDollSetFade (GmDoll * doll, float opacity) {
    doll->opacity = opacity;
    GmDollApplyOpacity(doll);
    if (doll->background)
        doll->background->opacity = opacity;
}

void GmDollCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    GmDoll * doll = new GmDoll;
    *hdr.param    = doll;
    doll->frame   = hdr.frameId;
    doll->styles  = hdr.styles;
    const uint8_t black[3] = {};
    doll->lightZone        = GrLightZoneCreate(1);
    for (HGrLight & light : doll->light)
        light = GrLightCreateInZone(doll->lightZone, GR_LIGHT_DIRECTIONAL, black, 0);
    if (hdr.styles & GM_DOLL_STYLE_BACKGROUND)
        doll->background = GmDollRingCreate((hdr.styles & GM_DOLL_STYLE_OPAQUE) != 0);
    GmDollSetMouseFlags(*doll);
}

void GmDollDestroy (const FrameMsgHdr & hdr, GmDoll * doll) {
    for (HGrLight light : doll->light)
        HandleCloseSafe(light);
    HandleCloseSafe(doll->lightZone);
    GmDollRelease(doll);
    GmDollRingDestroy(doll->background);
    delete[] doll->cape;
    delete doll;
    *hdr.param = nullptr;
}

void GmDollGetStateOf (const GmDoll & doll, GmDollState * state) {
    *state = { doll.appearance, (int) doll.playerValues, doll.focusPart, doll.lastPart, doll.pendingPart,
               doll.opacity, doll.blend.value, doll.blend.target, doll.fov.value, doll.yaw.value,
               doll.target.value, doll.eye, doll.model, doll.compositePlayer,
               doll.background ? doll.background->model : nullptr, { doll.light[0], doll.light[1] }, {} };
    memcpy(state->items, doll.item, sizeof(state->items));
    state->ringColor = doll.background ? GmDollRingTargetColor(*doll.background) : 0;
}

// Messages 70 and up; false for the rest.
bool GmDollControl (GmDoll * doll, unsigned msgId, void * msg, void * reply) {
    switch (msgId) {
        case GM_DOLL_MSG_HOLD:
            doll->holdTime = *(const float *) msg;
            return true;
        case GM_DOLL_MSG_SET_APPEARANCE:
            GmDollSetAppearance(doll, *(const uint32_t *) msg);
            return true;
        case GM_DOLL_MSG_SET_RING_COLOR: {
            UI_ASSERT_NAMED(doll->styles & GM_DOLL_STYLE_BACKGROUND, "style & DOLL_STYLE_BACKGROUND");
            const auto & ring = *(const GmDollRingColor *) msg;
            GmDollRingSetColor(doll->background, ring.color, ring.snap != 0);
            return true;
        }
        case GM_DOLL_MSG_SET_VALUE: {
            const uint32_t value = (uint32_t) FrameMsgValue(msg);
            if (value == doll->playerValues)
                return true;
            doll->playerValues = value;
            if (!GmDollHandedOver(*doll)) {
                GmDollEnsurePlayer(doll);
                GmDollSetPlayerValues(doll);
            }
            return true;
        }
        case GM_DOLL_MSG_SHOW_CLONE:
            doll->cloned = true;
            [[fallthrough]];
        case GM_DOLL_MSG_SHOW_MODEL:
            GmDollShowModel(doll, (const GmDollModel *) msg);
            return true;
        case GM_DOLL_MSG_SET_ITEM:
            GmDollSetItem(doll, *(const GmDollItem *) msg);
            return true;
        case GM_DOLL_MSG_SET_CAMERA:
            GmDollSetCamera(doll, *(const GmDollCamera *) msg);
            return true;
        case GM_DOLL_MSG_SET_FADE:
            GmDollSetFade(doll, *(const float *) msg);
            return true;
        case GM_DOLL_MSG_SET_CAPE:
            GmDollSetCape(doll, msg);
            return true;
        case GM_DOLL_MSG_SET_TEAM_COLOR: {
            const uint32_t color = (uint32_t) FrameMsgValue(msg);
            if (color != doll->teamColor) {
                doll->teamColor = color;
                if (doll->compositePlayer)
                    GmDollApplyAppearance(doll);
            }
            return true;
        }
        case GM_DOLL_MSG_SET_DISPLAY:
            GmDollSetDisplay(doll, *(const GmDollDisplay *) msg);
            return true;
        case GM_DOLL_MSG_SET_VIEW: {
            const auto & view = *(const GmDollView *) msg;
            GmDollFocus(doll, view.part, view.snap != 0);
            return true;
        }
        case GM_DOLL_MSG_SET_ITEM_ID: {
            const auto & set = *(const GmDollItemId *) msg;
            if (GmDollHandedOver(*doll))
                return true;
            GmDollEnsurePlayer(doll);
            if (set.id < GM_DOLL_ITEM_ID_LIMIT)
                CpsSetItemById(doll->compositePlayer, set.id, set.dye, set.dyeByte);
            return true;
        }
        case GM_DOLL_MSG_GET_STATE:
            GmDollGetStateOf(*doll, (GmDollState *) reply);
            return true;
    }
    return false;
}

} // namespace

void GmDollApplyOpacity (GmDoll * doll) {
    doll->opacityPending = doll->model && !ModelIsLoaded(doll->model);
    if (doll->model && !doll->opacityPending)
        ModelSetOpacity(doll->model, (unsigned) std::floor(doll->opacity * 255));
}

int GmDollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // The class-wide messages come without a slot.
    GmDoll * doll = hdr.param ? (GmDoll *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            *((FrameClassBaseQuery *) msg)->styles |= FRAME_STYLE_UNIT_POINTS;
            break;
        case FRAME_MSG_CREATE:
            GmDollCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            GmDollDestroy(hdr, doll);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button <= 2 && doll->rotate)
                FrameCaptureMouse(mouse.button);
            FrameNotify(hdr.frameId, GM_DOLL_NOTIFY_MOUSE_DOWN, 0, msg);
            break;
        }
        case FRAME_MSG_MOUSE_HOVER:
            FrameNotify(hdr.frameId, GM_DOLL_NOTIFY_HOVER, FrameMsgValue(msg), nullptr);
            break;
        case FRAME_MSG_MOUSE_DELTA: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.buttonState & GM_DOLL_BUTTON_MIDDLE)
                break;
            doll->yaw.value -= mouse.x * GM_DOLL_TURN_PER_UNIT;
            doll->yaw.target -= mouse.x * GM_DOLL_TURN_PER_UNIT;
            if (doll->focusPart != GM_DOLL_PARTS)
                GmDollZoom(doll, mouse.y * GM_DOLL_ZOOM_PER_UNIT);
            return 1;
        }
        case FRAME_MSG_MOUSE_WHEEL:
            if (doll->focusPart != GM_DOLL_PARTS)
                GmDollZoom(doll, (float) (int32_t) ((const FrameMouseMsg *) msg)->button * GM_DOLL_ZOOM_PER_UNIT);
            return 1;
        case FRAME_MSG_RENDER:
            GmDollRender(doll, ((const FrameMsgRender *) msg)->elapsed);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            doll->size = ((const FrameMsgRectChanged *) msg)->clientSize;
            break;
        default:
            if (doll && hdr.msgId >= FRAME_MSG_EX && GmDollControl(doll, hdr.msgId, msg, reply))
                return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

GmDollState GmDollGetState (FrameId frameId) {
    GmDollState state = {};
    FrameSendMsg(frameId, GM_DOLL_MSG_GET_STATE, nullptr, &state);
    return state;
}
