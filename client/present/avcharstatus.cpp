// A character's status as the player sees it: what each status bit shows on
// the view, death and resurrection, and the record's status word, which the
// party windows and the skill bar read with or without a view.

#include "client/present/avcharview.h"
#include "client/present/avlocal.h"

#include "base/rtl/log.h"
#include "client/present/av.h"
#include "engine/frame/frame.h"

namespace {

constexpr uint32_t AV_STATUS_MARKED    = 0x4;      // shows model effect 3
constexpr unsigned AV_EFFECT_MARKED    = 3;
// Gaining and losing a status bit each plays its animation.
constexpr struct {
    uint32_t status;
    unsigned gain, loss;
} AV_STATUS_ANIMS[] = { { CHAR_STATUS_IDLE_B, 10, 11 }, { CHAR_STATUS_IDLE_A, 8, 9 } };
constexpr unsigned AV_ANIM_POSE_BEGIN  = 14;
constexpr unsigned AV_ANIM_POSE_END    = 16;
constexpr unsigned AV_ANIM_REVIVE      = 34;
constexpr unsigned AV_ANIM_DEATH       = 62;
// A status bit shows a model while it is set.
constexpr uint32_t AV_STATUS_LINKED    = 0x200;
constexpr uint32_t AV_FILE_STATUS_LINK = 195371;

struct AvFlagsMsg {
    unsigned agent;
    uint32_t status;
    uint32_t changed;
};

} // namespace

namespace IAgentView {

void CharRecord::EndBars () {
    for (CharBar & bar : bars) {
        bar.rateB = 0;
        bar.fillB = 0;
    }
}

void CCharData::SetVisibleStatus (uint32_t status) {
    const uint32_t old     = m_dataVisible.status;
    const uint32_t changed = old ^ status;
    if ((changed & AV_STATUS_MARKED) && m_model)
        (status & AV_STATUS_MARKED) ? ModelAddEffect(m_model, AV_EFFECT_MARKED)
                                    : ModelRemoveEffect(m_model, AV_EFFECT_MARKED);
    if (changed & CHAR_STATUS_DEAD)
        (status & CHAR_STATUS_DEAD) ? Die() : Resurrect();
    if (changed & CHAR_STATUS_POSED) {
        if (status & CHAR_STATUS_POSED)
            PlayAnim(AV_ANIM_POSE_BEGIN);
        else if (!(m_charFlags & AV_CHAR_FLAG_POSE))
            PlayAnim(AV_ANIM_POSE_END);
    }
    for (const auto & bit : AV_STATUS_ANIMS) {
        if (changed & bit.status)
            PlayAnim((status & bit.status) ? bit.gain : bit.loss);
    }
    if (changed & AV_STATUS_LINKED) {
        if (status & AV_STATUS_LINKED)
            AttachLinkObject(AV_LINK_STATUS, 0, AV_FILE_STATUS_LINK, 0, 0);
        else
            RemoveLinkObject(AV_LINK_STATUS, 0);
    }
    m_dataVisible.status = status;
    if (changed & CHAR_STATUS_FORM)
        ApplyForm();
    if (changed & CHAR_STATUS_SHEATHED)
        ApplySheathed();
    if (changed & CHAR_STATUS_UI_MASK)
        AvCharTellStatus(m_agentId, status, changed);
}

// The death itself plays when the action pump reaches it (PlayDeath), so
// that the blows queued before it land first.
void CCharData::Die () {
    m_dataVisible.EndBars();
    RemoveLinkObjects(false, AV_LINK_AURA);
    EndHitFlash();
    // Monsters drop their weapons; players keep theirs.
    if (!IsPlayer()) {
        EmptyHand(AV_HAND_MAIN);
        EmptyHand(AV_HAND_OFF);
    }
    m_stateFlags &= ~AV_STATE_FLAG_BUSY;
    m_charFlags |= AV_CHAR_FLAG_DEATH_PENDING;
    EndWaterEffect();
    ApplyForm();
}

// Server data may revive a character with health left: logged and carried out.
void CCharData::Resurrect () {
    if (m_dataVisible.bars[AV_CHAR_STAT_HEALTH].Fraction() != 0)
        AvLogCoded(LOG_ERROR, AvCharGetHost().getName(m_agentId), "Health non-zero on resurrect (agent %u)", m_agentId);
    if (!IsPlayer()) {
        for (unsigned hand = AV_HAND_MAIN; hand < AV_HANDS; ++hand) {
            if (const uint32_t item = AvCharGetHost().getHeldItem(m_agentId, hand))
                HoldItem(hand, item);
        }
    }
    m_charFlags &= ~(AV_CHAR_FLAG_DEATH_PENDING | AV_CHAR_FLAG_DEAD);
    SetAlignGround(false);
    ManagerApplyDisplayFilters(this);
    if (m_overheadBar.bar)
        AvCharBarSetColor(m_overheadBar, GetNameColor(false));
    if (m_shadow)
        AvShadowFadeOut(m_shadow, 0);
    PlayAnim(AV_ANIM_REVIVE);
    if (m_charFlags & AV_CHAR_FLAG_CONTROLLED)
        AvBroadcastAgent(UI_MSG_CONTROLLED_CHAR_REVIVED, m_agentId);
    ApplyForm();
    RefreshNameLabel(m_flags, m_flags, true);
}

void CCharData::PlayDeath () {
    m_charFlags &= ~AV_CHAR_FLAG_DEATH_PENDING;
    m_stateFlags &= ~AV_STATE_FLAG_BUSY;
    LeaveCombat(true);
    m_charFlags |= AV_CHAR_FLAG_DEAD;
    ManagerApplyDisplayFilters(this);
    FlushActions();
    SetAlignGround(true);
    PlayAnim(AV_ANIM_DEATH);
    RefreshNameLabel(m_flags, m_flags, true);
}

} // namespace IAgentView

void AvCharTellStatus (unsigned agent, uint32_t status, uint32_t changed) {
    AvFlagsMsg msg = { agent, status & CHAR_STATUS_UI_MASK, changed & CHAR_STATUS_UI_MASK };
    FrameBroadcastMsg(UI_MSG_AGENT_FLAGS_CHANGED, &msg, nullptr);
}
