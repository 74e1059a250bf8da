// What marks a character out: the glow that tints its model and the NPC
// marker over its head. The server names both, so an id beyond its table
// is logged and dropped.

#include "client/present/avcharview.h"

#include "base/rtl/log.h"
#include "client/const/consteffect.h"
#include "client/present/avchar.h"

namespace {

constexpr unsigned AV_LINK_NPC_BANG      = 3;
constexpr uint32_t AV_CLASS_FLAG_BANG_A  = 0x40;
constexpr uint32_t AV_CLASS_FLAG_BANG_B  = 0x80;

} // namespace

namespace IAgentView {

void CCharData::SetGlow (uint32_t glow) {
    if (glow >= CONST_GLOWS) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) glow %u out of range", (int) m_agentId, glow);
        return;
    }
    m_charFlags |= AV_CHAR_FLAG_TINT | AV_CHAR_FLAG_GLOW;
    if (!m_model)
        return;
    const uint32_t rgb      = ConstGlowGet(glow)->color;
    const float    color[4] = { (rgb >> 16 & 0xFF) / 255.0f, (rgb >> 8 & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1 };
    ModelAddEffect(m_model, AV_EFFECT_TINT);
    ModelSetColorParam(m_model, AV_COLOR_EFFECT, color);
}

void CCharData::ShowNpcBang (uint32_t marker) {
    if (marker >= CONST_NPC_BANGS) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) NPC marker %u out of range", (int) m_agentId, marker);
        return;
    }
    const unsigned field = (m_class.flags & AV_CLASS_FLAG_BANG_A) ? 1 : (m_class.flags & AV_CLASS_FLAG_BANG_B) ? 2 : 0;
    LinkObject * next = nullptr;
    for (LinkObject * object = m_linkObjects.Head(); object; object = next) {
        next = m_linkObjects.Next(object);
        if (object->kind == AV_LINK_NPC_BANG && object->key != marker && !object->fading)
            DetachLinkObject(object, false);
    }
    AttachLinkObject(AV_LINK_NPC_BANG, marker, ConstNpcBangGet(marker)->files[field], 1,
                     AV_LINK_FLAG_UNIQUE | AV_LINK_FLAG_LOADING);
    m_charFlags |= AV_CHAR_FLAG_NPC_BANG;
    ManagerApplyDisplayFilters(this);
}

void CCharData::EndNpcBang () {
    LinkObject * next = nullptr;
    for (LinkObject * object = m_linkObjects.Head(); object; object = next) {
        next = m_linkObjects.Next(object);
        if (object->kind == AV_LINK_NPC_BANG && !object->fading)
            DetachLinkObject(object, false);
    }
    m_charFlags &= ~AV_CHAR_FLAG_NPC_BANG;
    ManagerApplyDisplayFilters(this);
}

} // namespace IAgentView

void AvCharSetGlow (unsigned agent, uint32_t glow) {
    if (CCharView * view = AvFindCharView(agent))
        view->SetGlow(glow);
}

void AvCharShowNpcBang (unsigned agent, uint32_t marker) {
    if (CCharView * view = AvFindCharView(agent))
        view->ShowNpcBang(marker);
}

void AvCharEndPendingEffects (unsigned agent) {
    if (CCharView * view = AvFindCharView(agent))
        view->EndNpcBang();
}
