// The base view's flags as the player sees them: the name label over the
// agent, the ring under it while hovered or selected, and the texts that
// float over it.

#include "client/present/avview.h"

#include <cmath>

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "client/present/avmgr.h"
#include "client/present/avselect.h"
#include "engine/frame/frame.h"

namespace {

constexpr uint32_t AV_LABEL_FLAGS = AV_FLAG_NEAR_POINTER | AV_FLAG_HOVER | AV_FLAG_SELECTED | AV_FLAG_AUTO_MARK |
                                    AV_FLAG_FILTER_A;

// The name-label rule's outputs for a flag word.
struct AvLabelRule {
    bool shown;
    bool nearbyOnly;

    bool operator== (const AvLabelRule &) const = default;
};

AvLabelRule AvLabelRuleOf (uint32_t flags) {
    if (flags & AV_FLAG_HIDDEN)
        return { false, false };
    if (flags & AV_LABEL_FLAGS)
        return { true, false };
    const bool nearby = (flags & AV_FLAG_FILTER_B) && (flags & AV_FLAG_NEAR_FOCUS) && !(flags & AV_FLAG_NO_NAME);
    return { nearby, nearby };
}

int AvLabelStyle (uint32_t flags) {
    if (flags & AV_FLAG_HOVER)
        return -4;
    return (flags & AV_FLAG_SELECTED) ? -5 : -6;
}

} // namespace

namespace IAgentView {

void CAgentData::SetFlag (uint32_t mask, bool on) {
    const uint32_t oldFlags = m_flags;
    const uint32_t newFlags = on ? oldFlags | mask : oldFlags & ~mask;
    if (newFlags == oldFlags)
        return;
    m_flags = newFlags;
    RefreshNameLabel(oldFlags, newFlags, false);
}

bool CAgentData::IsNameShown () const {
    return AvLabelRuleOf(m_flags).shown;
}

void CAgentData::RefreshNameLabel (uint32_t oldFlags, uint32_t newFlags, bool force) {
    const AvLabelRule before = AvLabelRuleOf(oldFlags);
    const AvLabelRule after  = AvLabelRuleOf(newFlags);
    if (before.shown && !after.shown) {
        AvBroadcastAgent(UI_MSG_AGENT_VIEW_DESTROYED, m_agentId);
        return;
    }
    const int style = AvLabelStyle(newFlags);
    if (!after.shown || (!force && before == after && style == AvLabelStyle(oldFlags)))
        return;
    const bool hovered  = (newFlags & AV_FLAG_HOVER) != 0;
    const bool selected = (newFlags & AV_FLAG_SELECTED) != 0;
    AvNameInfo record, extra = {};
    GetNameInfo(&record, hovered ? &extra : nullptr);
    if (!record.text)
        return;
    const uint32_t full = record.full || !after.nearbyOnly || selected;
    AvNameLabelMsg msg  = { m_agentId,
                            { full, full },
                            record.text,
                            style,
                            after.nearbyOnly && !selected ? record.nearColor : record.color,
                            record.value,
                            hovered ? 0x100u : 0u,
                            extra.text,
                            extra.color,
                            extra.value };
    FrameBroadcastMsg(before.shown ? UI_MSG_AGENT_NAME_UPDATE : UI_MSG_AGENT_NAME_SHOW, &msg, nullptr);
}

void CAgentData::SetHover (bool on) {
    const bool controlled = AvManagerGet().controlledAgent == m_agentId;
    if (on) {
        if (!controlled && m_model)
            ModelAddEffect(m_model, AV_EFFECT_HIGHLIGHT);
        if (!(m_flags & AV_FLAG_SELECTED))
            CreateSelectRing(false);
    } else {
        if (!controlled && m_model)
            ModelRemoveEffect(m_model, AV_EFFECT_HIGHLIGHT);
        if (!(m_flags & AV_FLAG_SELECTED)) {
            HandleCloseSafe(m_selectOverlay);
            m_selectOverlay = nullptr;
        }
    }
    SetFlag(AV_FLAG_HOVER, on);
}

void CAgentData::SetSelected (bool on) {
    if (on) {
        CreateSelectRing(true);
        SetFlag(AV_FLAG_SELECTED, true);
        return;
    }
    SetFlag(AV_FLAG_SELECTED, false);
    HandleCloseSafe(m_selectOverlay);
    m_selectOverlay = nullptr;
    if (m_flags & AV_FLAG_HOVER)
        CreateSelectRing(false);
}

// A ring made while another is up replaces it.
void CAgentData::CreateSelectRing (bool selected) {
    if (!AvAgentsShown())
        return;
    AvSelectArt art;
    GetSelectArt(selected, &art);
    HandleCloseSafe(m_selectOverlay);
    m_selectOverlay = AvSelectArtCreate(Radius(), art.art);
    MapOverlaySetPosition(m_selectOverlay, { m_position.x, m_position.y, m_plane, nullptr }, m_facing.y, m_facing.x);
    MapOverlaySetColor(m_selectOverlay, art.color);
}

bool CAgentData::TextAllowed () const {
    if (!AvAgentsShown() || m_baseAlpha < 2)
        return false;
    return AvDistanceToEye(m_position) <= AV_VIEW_DISTANCE;
}

void CAgentData::ShowText (unsigned kind, const wchar_t * text, uint32_t valueWord, uint32_t a, uint32_t b) {
    ASSERT(text);
    if (!TextAllowed())
        return;
    AvTextMsg msg = { m_agentId, kind, text, valueWord, a, b };
    FrameBroadcastMsg(UI_MSG_AGENT_TEXT_CREATE, &msg, nullptr);
}

void CAgentData::FloatNumber (unsigned kind, uint32_t a, uint32_t b) {
    if (!TextAllowed())
        return;
    AvFloatNumberMsg msg = { m_agentId, kind, { a, b } };
    FrameBroadcastMsg(UI_MSG_AGENT_FLOAT_NUMBER, &msg, nullptr);
}

void CAgentData::FloatSkillName (uint32_t skill, CodedText name, uint32_t a, uint32_t b, uint32_t c) {
    if (!TextAllowed())
        return;
    AvFloatSkillMsg msg = { m_agentId, AV_FLOAT_KIND_SKILL, name, skill, AvGetFloatTextStyle() ? 2u : 1u, { a, b, c } };
    FrameBroadcastMsg(UI_MSG_AGENT_FLOAT_NUMBER, &msg, nullptr);
}

void CAgentData::FloatText (const wchar_t * text, uint32_t a, uint32_t b, uint32_t c) {
    if (!TextAllowed())
        return;
    AvFloatTextMsg msg = { m_agentId, text, { a, b, c }, {} };
    FrameBroadcastMsg(UI_MSG_AGENT_FLOAT_TEXT, &msg, nullptr);
}

} // namespace IAgentView
