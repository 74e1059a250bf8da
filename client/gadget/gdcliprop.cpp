// The gadget client's interactive map props and dialogue texts.

#include "client/gadget/gdcli.h"
#include "client/gadget/gdclilocal.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/const/constcolor.h"
#include "client/mission/mscliserver.h"
#include "client/present/cps.h"
#include "engine/frame/frame.h"
#include "engine/map/map.h"
#include "engine/text/text.h"

#include <cstring>
#include <iterator>

namespace {

// The message that opens the dialogue its fragments made.
constexpr unsigned GD_MSG_OPEN_TEXT = 267;

// The sequences message 269 selects by index.
constexpr uint32_t s_gadgetSequences[] = {
    0x00000000, 0x35E6AE29, 0x3D1F8A72, 0x31D3EDC8, 0x30502BC2, 0x30B261B9, 0x311497B0,
    0x3176CDA7, 0x31D9039E, 0x36F05E31, 0xF76334BD, 0xCC893A74, 0x30141DF7, 0x6EBF21C4,
    0x3036B0EC, 0x3036B0EC, 0x303419C9, 0x4AB1F342, 0xB303D4B2, 0x8B83B5DE, 0x33DCAD77,
    0x3CAF86A8, 0x45825FD9, 0x316D40A5, 0x3A4019D6, 0x4312F307,
};

enum : uint32_t {
    GD_PROP_FLAG_MODE_3 = 0x1,
    GD_PROP_FLAG_MODE_4 = 0x2,
};

enum : uint32_t {
    GD_SIGHT_STATE_OPEN   = 1,
    GD_SIGHT_STATE_CLOSED = 2,
};

PropColor PropColorFromTint (const ColorTint & tint) {
    return { tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness };
}

void ApplyTint (HGrTexture texture, unsigned color) {
    const ColorTint & tint = ConstColorGetTeamTint(color);
    GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
}

} // namespace

void GdCliPropPlaySequence (uint32_t prop, unsigned index, uint32_t flags) {
    if (index >= std::size(s_gadgetSequences)) {
        LogPrintf(LOG_ERROR, "Gadget prop %u: sequence index %u unknown", prop, index);
        return;
    }
    const unsigned mode = ((flags & GD_PROP_FLAG_MODE_3) ? 3 : 0) | ((flags & GD_PROP_FLAG_MODE_4) ? 4 : 0);
    MapPropPlaySequence(prop, s_gadgetSequences[index], mode);
}

void GdCliPropSetTeamColor (uint32_t prop, unsigned color) {
    if (color) {
        MapPropSetColor(prop, PropColorFromTint(ConstColorGetTeamTint(color)));
        return;
    }
    MapPropRestoreBlitTexture(prop, 1);
    MapPropRestoreBlitTexture(prop, 2);
}

void GdCliPropSetTeamCallback (uint32_t prop, uint32_t key) {
    MapPropSetCallback(prop, key, key ? GdCliPropTeamTexture : nullptr);
}

void GdCliPropTeamTexture (HGrTexture texture, uint32_t teamToken, uint32_t flag) {
    if (!MissionCliValidateTeam(teamToken)) {
        LogPrintf(LOG_ERROR, "Gadget prop texture: unknown team token 0x%x", teamToken);
        return;
    }
    const unsigned partyId = MissionCliGetTeamPartyId(teamToken, 0);
    if (!partyId) {
        LogPrintf(LOG_ERROR, "Gadget prop texture: team token 0x%x has no party", teamToken);
        return;
    }
    const unsigned   color = MissionCliGetPartyTeamColor(partyId);
    const uint32_t * cape  = MissionCliGetPartyGuildInfo(partyId);
    if (flag && cape)
        CpsBlitTexture(texture, 0, cape, color);
    else
        ApplyTint(texture, color);
}

void GdCliPropSetPaths (uint32_t prop, uint32_t values, uint32_t mask) {
    for (unsigned layer = 0; layer < 32; ++layer) {
        const uint32_t bit = 1u << layer;
        if (!(mask & bit))
            continue;
        const bool closed = (values & bit) != 0;
        MapPropSetPathEnabled(prop, layer, !closed);
        MapSightSetKeyState((int32_t) prop, closed ? GD_SIGHT_STATE_CLOSED : GD_SIGHT_STATE_OPEN);
    }
}

void GdCliAppendText (const wchar_t text[]) {
    TArray<wchar_t> & buffer = GdCliContextGet()->text;
    const unsigned    length = StrLen(text);
    // The terminator of the text so far is overwritten by the chunk.
    const unsigned    old    = buffer.Count() ? buffer.Count() - 1 : 0;
    if (old + length >= GD_CLI_TEXT_LIMIT) {
        LogPrintf(LOG_ERROR, "Gadget dialogue text past %u units: chunk dropped", GD_CLI_TEXT_LIMIT);
        return;
    }
    buffer.SetCount(old + length + 1);
    memcpy(buffer.Ptr() + old, text, (length + 1) * sizeof(wchar_t));
}

void GdCliOpenText (uint32_t value) {
    TArray<wchar_t> &    buffer = GdCliContextGet()->text;
    UiMsgOpenNpcInteract msg    = { 0, value, buffer.Count() > 1 ? buffer.Ptr() : nullptr };
    if (!msg.text || TextCheckCoded(msg.text, "Gadget dialogue", GD_MSG_OPEN_TEXT))
        FrameBroadcastMsg(UI_MSG_OPEN_NPC_INTERACT, &msg, nullptr);
    buffer.Destroy();
}
