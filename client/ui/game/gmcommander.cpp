// What the hero and pet commanders' buttons share.

#include "client/ui/game/gmcommanderlocal.h"

#include "client/char/charagent.h"
#include "client/present/av.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t COMMANDER_HIGHLIGHT_ART    = 152636;
constexpr int      COMMANDER_BUTTON_FORMAT    = 2;
constexpr uint32_t COMMANDER_BUTTON_FLAGS     = 0x12;
constexpr int      COMMANDER_HIGHLIGHT_FORMAT = 0x15;
constexpr unsigned COMMANDER_HIGHLIGHT_TEX_OP = 0xE;
constexpr uint32_t COMMANDER_HIGHLIGHT_FLAGS  = 0x100000;
constexpr unsigned COMMANDER_HIGHLIGHT_LAYER  = 5;
constexpr float    COMMANDER_IMAGE_SIDE       = 32;

constexpr unsigned COMMANDER_TEXT_NO_CHARACTER    = 704;
constexpr unsigned COMMANDER_ALLEGIANCE_FOE_FIRST = 2;
constexpr unsigned COMMANDER_ALLEGIANCE_FOE_LAST  = 3;

} // namespace

void CommanderImages::Init (uint32_t art, const Coord2u & artDims, unsigned count) {
    UI_ASSERT_NAMED(!buttons, "!sm_buttonImageList");
    UI_ASSERT_NAMED(!highlight, "!sm_highlightImageList");
    buttons   = FrameImageListCreateFromArt(COMMANDER_BUTTON_FORMAT, UI_ART_TEX_OP, COMMANDER_BUTTON_FLAGS, { 32, 32 }, artDims,
                                            UiArtName(art), count);
    highlight = FrameImageListCreateFromArt(COMMANDER_HIGHLIGHT_FORMAT, COMMANDER_HIGHLIGHT_TEX_OP, COMMANDER_HIGHLIGHT_FLAGS, { 32, 32 }, { 32, 32 },
                                            UiArtName(COMMANDER_HIGHLIGHT_ART), 1);
}

void CommanderImages::Shutdown () {
    UI_ASSERT_NAMED(buttons, "sm_buttonImageList");
    UI_ASSERT_NAMED(highlight, "sm_highlightImageList");
    HandleCloseSafe(buttons);
    HandleCloseSafe(highlight);
    buttons = highlight = nullptr;
}

void CommanderImages::Draw (FrameId frameId, const FrameMsgDraw & draw, unsigned image) const {
    const float    cx = (draw.rect.x0 + draw.rect.x1) / 2, cy = (draw.rect.y0 + draw.rect.y1) / 2;
    const MathRect rect = { cx - COMMANDER_IMAGE_SIDE / 2, cy - COMMANDER_IMAGE_SIDE / 2, cx + COMMANDER_IMAGE_SIDE / 2, cy + COMMANDER_IMAGE_SIDE / 2 };
    FrameDrawImage(frameId, rect, buttons, image, draw.layer, draw.out);
    if (FrameIsMouseOver(frameId))
        FrameDrawImage(frameId, rect, highlight, 0, COMMANDER_HIGHLIGHT_LAYER, nullptr);
}

std::wstring CommanderCharacterName (uint32_t agent) {
    const CodedText name = AvValidate(agent) && AvGetViewKind(agent) == AV_KIND_CHAR ? CharCliAgentGetName(agent) : nullptr;
    return name ? name : TextEncode(COMMANDER_TEXT_NO_CHARACTER);
}

uint32_t CommanderSelectedFoe () {
    const uint32_t selection = AvSelectGetCurrent();
    if (!selection || !AvValidate(selection) || AvGetViewKind(selection) != AV_KIND_CHAR)
        return 0;
    const unsigned allegiance = AvGetCharAllegiance(selection);
    return allegiance >= COMMANDER_ALLEGIANCE_FOE_FIRST && allegiance <= COMMANDER_ALLEGIANCE_FOE_LAST ? selection : 0;
}
