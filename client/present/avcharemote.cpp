// Emotes: a sequence the player chose, with the props of the character's
// profession in its hands, and the profession's own flourish.

#include "client/present/avcharview.h"

#include "client/present/avghost.h"
#include "client/present/avseq.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned AV_EMOTE_PRIORITY_MAX = 32;
constexpr unsigned AV_ANIM_EMOTE         = 12;
constexpr unsigned AV_ANIM_EMOTE_LOOP    = 13;
constexpr uint32_t AV_SEQ_DANCE          = 0x43394f1d;
constexpr uint32_t AV_SEQ_DANCE_PLAIN    = 0x31939cbb;
constexpr unsigned AV_LINK_EMOTE_PROP    = 5;

enum : uint32_t {
    AV_EMOTE_PROPS    = 0x1,
    AV_EMOTE_DANCER   = 0x2,
    AV_EMOTE_DANCE_FX = 0x4,
    AV_EMOTE_KEEP     = 0x8,  // the props and dancer of the emote before stay
    AV_EMOTE_LOOP     = 0x10,
};

constexpr unsigned AV_PROFESSIONS = 11;
constexpr uint32_t AV_EMOTE_PROP_FILES[AV_PROFESSIONS] = { 144780, 144781, 144782, 144780, 144779, 144776,
                                                           175338, 175337, 175343, 275022, 275021 };
// Professions 9 and 10 dance with their own effect on the body.
constexpr uint32_t AV_DANCE_FX_FILES[2] = { 272500, 272495 };

// By profession, with appearance slot 6 at 1 and otherwise.
constexpr uint32_t AV_PROFESSION_EMOTES[AV_PROFESSIONS][2] = {
    { 0x3730e023, 0x3730e023 }, { 0x3730e013, 0x3730e023 }, { 0x3730e013, 0x3730e013 },
    { 0x4ef90442, 0x51a96ba6 }, { 0x352ab742, 0x3730e013 }, { 0x4fa342d5, 0x352ab742 },
    { 0x51a96bb6, 0x3730e013 }, { 0x3730e015, 0x352ab742 }, { 0x3730e015, 0x3730e015 },
    { 0xd18c4b39, 0xd18c4b3a }, { 0xd559e6f2, 0xd559e6f2 },
};
constexpr uint32_t AV_PROFESSION_GHOSTS[2] = { 352171, 352174 };  // ghost index 1, and 2 and above
// The partner of professions 7 and 8, without and with the body variant.
constexpr uint32_t AV_DANCER_FILES[2][2] = { { 193187, 193192 }, { 193193, 193194 } };

struct AvDancer {
    unsigned  agent;
    AvGhost * ghost;
};
std::vector<AvDancer> s_dancers;  // by agent

std::vector<AvDancer>::iterator FindDancer (unsigned agent) {
    return std::lower_bound(s_dancers.begin(), s_dancers.end(), agent,
                            [](const AvDancer & d, unsigned a) { return d.agent < a; });
}

} // namespace

namespace IAgentView {

unsigned CCharData::EmoteProfession () const {
    unsigned profession = m_dataVisible.primaryProfession;
    if (!profession && (m_class.flags & AV_CLASS_FLAGS_OWN_PROFESSION))
        profession = m_class.profession;
    return profession < AV_PROFESSIONS ? profession : 0;
}

void CCharData::Emote (uint32_t seqId, uint32_t flags, unsigned variant) {
    if (CurrentPriority() > AV_EMOTE_PRIORITY_MAX)
        return;
    const unsigned animation = (flags & AV_EMOTE_LOOP) ? AV_ANIM_EMOTE_LOOP : AV_ANIM_EMOTE;
    if ((flags & AV_EMOTE_LOOP) && (flags & AV_EMOTE_KEEP) && seqId == m_seqId)
        return;
    if ((flags & AV_EMOTE_LOOP) && !(flags & AV_EMOTE_KEEP))
        m_charFlags |= AV_CHAR_FLAG_SEQ_RESTART;
    const unsigned profession = EmoteProfession();
    const bool     props      = (m_charFlags & AV_CHAR_FLAG_EMOTE_LINKS) || m_transformComposite;
    if (!(flags & AV_EMOTE_KEEP))
        EndDancer();
    if (seqId == AV_SEQ_DANCE) {
        const bool partner = (flags & AV_EMOTE_DANCER) && (profession == 7 || profession == 8) && !m_transformComposite;
        if (partner) {
            StartDancer(profession);
        } else if ((flags & AV_EMOTE_DANCE_FX) && (profession == 9 || profession == 10) && !props) {
            AttachLinkObject(AV_LINK_AURA, 0, AV_DANCE_FX_FILES[profession - 9], 0, 0);
            m_charFlags |= AV_CHAR_FLAG_EMOTE_LINKS;
        } else {
            seqId = AV_SEQ_DANCE_PLAIN;
        }
    }
    if ((flags & AV_EMOTE_PROPS) && seqId != AV_SEQ_DANCE && !props) {
        AttachLinkObject(AV_LINK_EMOTE_PROP, 0, AV_EMOTE_PROP_FILES[profession], 0, 0);
        m_charFlags |= AV_CHAR_FLAG_EMOTE_LINKS;
    }
    const int index = m_model ? SeqChooseIndex(m_model, seqId, variant) : -1;
    if (index < 0)
        PlayAnim(StanceAnimation());
    else
        PlayAnimation(animation, seqId, index, 0);
}

void CCharData::ProfessionEmote (unsigned ghost) {
    const bool     slot6 = (m_charFlags & AV_CHAR_FLAG_BODY_VARIANT) != 0;
    const uint32_t seqId = AV_PROFESSION_EMOTES[EmoteProfession()][slot6 ? 0 : 1];
    PlayAnimation(AV_ANIM_EMOTE, seqId, m_model ? SeqChooseIndex(m_model, seqId, 0) : -1, 0);
    if (ghost)
        SpawnGhost(AV_PROFESSION_GHOSTS[ghost >= 2], 0);
}

// A partner placed beside the character, dancing until the emote ends.
void CCharData::StartDancer (unsigned profession) {
    if (m_charFlags & AV_CHAR_FLAG_DANCER)
        return;
    const bool variant = (m_charFlags & AV_CHAR_FLAG_BODY_VARIANT) != 0;
    AvGhost *  ghost   = AvGhostCreate(AV_DANCER_FILES[profession - 7][variant], AV_SEQ_DANCE, INFINITY, m_position, 0);
    if (!ghost)
        return;
    AvGhostSetFacing(ghost, m_facing);
    s_dancers.insert(FindDancer(m_agentId), { m_agentId, ghost });
    m_charFlags |= AV_CHAR_FLAG_DANCER;
}

void CCharData::EndDancer () {
    if (!(m_charFlags & AV_CHAR_FLAG_DANCER))
        return;
    m_charFlags &= ~AV_CHAR_FLAG_DANCER;
    const auto found = FindDancer(m_agentId);
    if (found == s_dancers.end() || found->agent != m_agentId)
        return;
    AvGhostEnd(found->ghost, 0);
    s_dancers.erase(found);
}

// Update: the props and the partner leave with the emote.
void CCharData::EndEmoteProps () {
    if (m_animation == AV_ANIM_EMOTE || m_animation == AV_ANIM_EMOTE_LOOP)
        return;
    EndDancer();
    if (!(m_charFlags & AV_CHAR_FLAG_EMOTE_LINKS))
        return;
    RemoveLinkObject(AV_LINK_EMOTE_PROP, 0);
    RemoveLinkObject(AV_LINK_AURA, 0);
    m_charFlags &= ~AV_CHAR_FLAG_EMOTE_LINKS;
}

} // namespace IAgentView

// The ghosts went with the map's.
void AvCharDancersClear () {
    s_dancers.clear();
}
